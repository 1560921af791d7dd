#pragma once
// The document writer behind every report: named text styles, margins, a page
// header and footer, an optional table of contents, and the operations a report
// producer drives. The producer never knows which back end it holds (plain text,
// RTF, PDF, printer); it creates one through App::ReportWriterFactory, owns it and
// deletes it through the virtual destructor.
//
// Back ends report a document they could not write through the writer's error
// list ("Cannot write file: <path>") and a false result of EndDocument.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ModuleErrorHandler.h"

namespace App {

class ReportBitmap;
class ReportCanvas;

constexpr const char* DefaultFontName = "Arial";

// One named text style. The level is carried with the style (1 to 4 for the
// headings, 1 to 3 for header and footer styles, 0 for body text); no output reads it.
struct Style {
    std::string fontName = DefaultFontName;
    int size = 10;
    bool bold = false;
    bool italic = false;
    int colour = 0;  // Windows colour value 0x00BBGGRR
    int level = 0;

    bool operator==(const Style&) const = default;
};

class ReportWriter : public ModuleErrorHandler {
public:
    virtual ~ReportWriter();
    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;

    // ---- Operations every back end implements or may replace --------------
    virtual void SetDocumentInfo(const std::string& author, const std::string& keywords, const std::string& subject,
                                 const std::string& title) = 0;
    virtual void BeginDocument() = 0;
    // Finishes the document and writes it to the output path. False, with the
    // failure in the error list, when the document could not be written.
    virtual bool EndDocument() = 0;
    // Truncated toward zero.
    virtual int InchesToPixels(double inches) const = 0;
    virtual double PixelsToInches(int pixels) const = 0;
    // Index of App::GetPaperSizeName (0 A0 to 4 A4); the base ignores it.
    virtual void SetPaperSize(int index);
    virtual void WriteSeparator() = 0;
    // force 0: only when the current page holds something; otherwise always.
    virtual void NewPage(int force) = 0;
    // 1 landscape, anything else portrait, from the next page start.
    virtual void SetLandscape(int orientation) = 0;
    virtual double PageWidthInches() const = 0;
    virtual double PageHeightInches() const = 0;
    // The base answers 10.0 for every text.
    virtual double TextWidth(const std::string& text) const;
    // Continues the open line in the current style.
    virtual void WriteText(const std::string& text) = 0;
    virtual void WriteHeadingText(const std::string& text);
    // The base writes prefix + link text + ":" + target + ", " + suffix as plain text.
    virtual void WriteLink(const std::string& prefix, const std::string& linkText, const std::string& suffix,
                           const std::string& target);
    // Writes a whole line and closes it.
    virtual void WriteLine(const std::string& text) = 0;
    virtual void WriteLines(const std::vector<std::string>& texts);
    // Closes the open line, or adds an empty line when no line is open.
    virtual void NewParagraph() = 0;
    // 0 where the back end does not know.
    virtual int LinesLeftOnPage() const = 0;
    virtual void SetIndents(double left, double right);
    virtual void ClearIndents();
    // False, writing nothing, when the file does not exist.
    virtual bool IncludeTextFile(const std::string& path) = 0;
    virtual bool IncludeRichTextFile(const std::string& path) = 0;
    virtual bool SupportsGraphics() const = 0;
    // alignment: 0 left, 1 centre, 2 right; advance moves the text position below the picture.
    virtual void DrawPictureFile(const std::string& path, double scale, int alignment, bool advance) = 0;
    virtual void DrawBitmap(const ReportBitmap& bitmap, double scale, int alignment, bool advance) = 0;
    // The drawing surface of the current page; null where the back end has none.
    virtual ReportCanvas* GetCanvas() = 0;
    virtual void AdvanceToPixelY(int pixels) = 0;
    // Inches; the base ignores it.
    virtual void DrawRectangle(double left, double top, double right, double bottom);
    // Makes the named style the output font.
    virtual void ApplyStyle(const std::string& name) = 0;
    // Producers call AddContentsEntry, never this.
    virtual void WriteContentsEntry(const std::string& text, int level) = 0;

    // ---- Styles ------------------------------------------------------------
    // Adds the style, or replaces every member of the style already there.
    void AddStyle(const std::string& name, const std::string& fontName, int size, bool bold, bool italic, int colour,
                  int level);
    // A name not in the table is first added with the default style.
    Style GetStyle(const std::string& name);
    // Makes the style current (adding it when missing) and applies it.
    void SetStyle(const std::string& name);
    const std::string& GetCurrentStyleName() const { return currentStyleName; }
    bool HasStyle(const std::string& name) const { return styles.count(name) != 0; }
    void AddDefaultStyles();

    // ---- Header, footer, page numbers, contents ---------------------------
    void SetDefaultHeaderFooter();
    void SetLogo(std::unique_ptr<ReportBitmap> bitmap);
    bool HasLogo() const { return hasLogo; }
    void SetHeaderLeft(const std::string& styleName, const std::string& text);
    void SetHeaderTitle(const std::string& styleName, const std::string& text);
    void SetHeaderSubtitle(const std::string& text);
    void SetFooterLeft(const std::string& styleName, const std::string& text);
    void SetFooterRight(const std::string& styleName, const std::string& text);
    // placement 1 header, 2 footer, else none; alignment 0 left, 1 centre, 2 right.
    void SetPageNumbering(const std::string& styleName, int placement, int alignment);
    // An empty text stops the repetition.
    void SetRepeatedHeading(const std::string& styleName, const std::string& text);
    void SetAlignment(int value) { alignment = value; }
    // Must come before BeginDocument; never switched off again.
    void EnableContents() { contentsEnabled = true; }
    bool IsContentsEnabled() const { return contentsEnabled; }
    // Ignored while the contents are off: such an entry is not written later either.
    void AddContentsEntry(const std::string& text, int level);
    // Heading<level> between two paragraph breaks; the current style is kept.
    void WriteHeading(int level, const std::string& text);

    const std::string& GetHeaderLeftText() const { return headerLeftText; }
    const std::string& GetHeaderTitleText() const { return headerTitleText; }
    const std::string& GetFooterLeftText() const { return footerLeftText; }
    const std::string& GetFooterRightText() const { return footerRightText; }
    const std::string& GetOutputPath() const { return outputPath; }

    // ---- Margins (inches) --------------------------------------------------
    void SetTopMargin(double inches) { topMargin = inches; }
    void SetLeftMargin(double inches) { leftMargin = inches; }
    void SetRightMargin(double inches) { rightMargin = inches; }
    void SetBottomMargin(double inches) { bottomMargin = inches; }
    double GetTopMargin() const { return topMargin; }
    double GetLeftMargin() const { return leftMargin; }
    double GetRightMargin() const { return rightMargin; }
    double GetBottomMargin() const { return bottomMargin; }
    void SetMargins(double inches);
    double GetPrintableWidthInches() const;
    int GetPrintableWidthPixels() const;
    int GetPrintableHeightPixels() const;

protected:
    // Only the back ends construct the base.
    explicit ReportWriter(const std::string& outputPath);

    // "Cannot write file: <path>" into the error list; returns false for the caller to pass on.
    bool ReportWriteFailure(const std::string& path);

    std::string currentStyleName;
    std::string headerLeftStyle, headerTitleStyle, headerRightStyle;
    std::string footerLeftStyle, footerCentreStyle, footerRightStyle;
    std::string repeatedHeadingStyle;
    std::string pageNumberStyle;
    double topMargin = 1.0;
    double leftMargin = 1.0;
    double rightMargin = 1.0;
    double bottomMargin = 1.0;
    std::string repeatedHeadingText;
    std::string headerLeftText, headerTitleText, headerSubtitleText, headerRightText;
    std::string footerLeftText, footerCentreText, footerRightText;
    bool hasLogo = false;
    std::unique_ptr<ReportBitmap> logo;
    int pageNumberPlacement = 0;
    int pageNumberAlignment = 0;
    int alignment = 0;
    double leftIndent = 0.0;
    double rightIndent = 0.0;
    double lineX = 0.0;
    bool contentsEnabled = false;
    std::string outputPath;
    std::map<std::string, Style> styles;

private:
    bool currentStyleInTable = false;  // the table holds currentStyleName
};

}  // namespace App
