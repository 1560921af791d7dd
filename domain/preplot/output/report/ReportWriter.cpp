/*
 * Holds what the report back ends have in common: the style table, header and footer texts,
 * margins, indents and the logo. Most setters only store values for a back end to use when it
 * writes. Text operations such as headings and links are built from the basic write calls, and
 * SetStyle hands each style change to the back end through ApplyStyle. The constructor fills in
 * the styles and the default header and footer, so a writer is usable at once.
 */
#include "domain/preplot/output/report/ReportWriter.h"

#include "app/AppTypes.h"
#include "app/FileUtils.h"
#include "app/VersionInfo.h"
#include "domain/preplot/output/report/ReportBitmap.h"
#include "domain/preplot/output/report/ReportClock.h"

#include <cerrno>

namespace App {

namespace {

constexpr int Black = 0;
// Blue sits in the high byte and red in the low one, the order in which RTFWriter::ToRTF takes a
// colour apart.
constexpr int Blue = 0xFF0000;
constexpr const char* FixedFontName = "Consolas";

// One row of the table below, filled by position, so the field order must match the rows. Italic
// has no field; AddDefaultStyles passes false for it.
struct BuiltInStyle {
    const char* name;
    const char* fontName;
    int size;
    bool bold;
    int colour;
    int level;
};

// In the order they are added; none is italic.
constexpr BuiltInStyle BuiltInStyles[] = {
    {"DocumentTitle", DefaultFontName, 16, true, Black, 1},
    {"DocumentTitleBlue", DefaultFontName, 16, true, Blue, 1},
    {"Heading1", DefaultFontName, 12, true, Blue, 1},
    {"Heading2", DefaultFontName, 10, true, Black, 2},
    {"Heading3", DefaultFontName, 10, true, Black, 3},
    {"Heading4", DefaultFontName, 10, true, Black, 4},
    {"NormalLarge", DefaultFontName, 12, false, Black, 0},
    {"Normal", DefaultFontName, 10, false, Black, 0},
    {"NormalSmall", DefaultFontName, 8, false, Black, 0},
    {"NormalSmallBold", DefaultFontName, 8, true, Black, 0},
    {"NormalFixedLarge", FixedFontName, 12, false, Black, 0},
    {"NormalFixed", FixedFontName, 10, false, Black, 0},
    {"NormalFixedSmall", FixedFontName, 8, false, Black, 0},
    {"NormalFixedSmallBold", FixedFontName, 8, true, Black, 0},
    {"HeaderLarge", DefaultFontName, 12, false, Black, 1},
    {"HeaderLargeBoldBlue", DefaultFontName, 12, true, Blue, 1},
    {"Header", DefaultFontName, 10, false, Black, 2},
    {"HeaderSmall", DefaultFontName, 8, false, Black, 3},
    {"FooterLarge", DefaultFontName, 12, false, Black, 1},
    {"Footer", DefaultFontName, 10, false, Black, 2},
    {"FooterSmall", DefaultFontName, 8, false, Black, 3},
};

// The answer for a back end that does not measure text; it does not depend on the text.
constexpr double BaseTextWidth = 10.0;

}  // namespace

ReportWriter::ReportWriter(const std::string& outputPath) : outputPath(outputPath)
{
    AddDefaultStyles();
    SetDefaultHeaderFooter();
}

ReportWriter::~ReportWriter() = default;

void ReportWriter::SetPaperSize(int) {}

double ReportWriter::TextWidth(const std::string&) const { return BaseTextWidth; }

void ReportWriter::WriteHeadingText(const std::string& text) { WriteText(text); }

// The plain form for a back end without real links: the parts "See ", "Manual", "page 2" and the
// target "m.pdf" give "See Manual:m.pdf, page 2". It uses WriteText, so the line stays open.
void ReportWriter::WriteLink(const std::string& prefix, const std::string& linkText, const std::string& suffix,
                             const std::string& target)
{
    WriteText(prefix + linkText + ":" + target + ", " + suffix);
}

void ReportWriter::WriteLines(const std::vector<std::string>& texts)
{
    for (const std::string& text : texts)
        WriteLine(text);
}

void ReportWriter::SetIndents(double left, double right)
{
    leftIndent = left;
    rightIndent = right;
}

void ReportWriter::ClearIndents()
{
    leftIndent = 0.0;
    rightIndent = 0.0;
}

void ReportWriter::DrawRectangle(double, double, double, double) {}

// A name already in the table is overwritten, which lets a caller change a built-in style. Text
// already written is not affected; the new values apply from the next SetStyle.
void ReportWriter::AddStyle(const std::string& name, const std::string& fontName, int size, bool bold, bool italic,
                            int colour, int level)
{
    styles[name] = Style{fontName, size, bold, italic, colour, level};
}

// Looking up an unknown name adds a default-made style under it, so the call does not fail, but it
// can change the table and cannot be const.
Style ReportWriter::GetStyle(const std::string& name) { return styles[name]; }

void ReportWriter::SetStyle(const std::string& name)
{
    // The back ends call this before every write with the current name: once its
    // table entry is known to exist (styles are never removed) there is nothing to look up.
    if (&name != &currentStyleName) {
        // Reached only when the argument is a different string object. A caller passing
        // currentStyleName itself skips the copy and keeps the flag; an equal name in another
        // string just costs one more lookup.
        currentStyleName = name;
        currentStyleInTable = false;
    }
    if (!currentStyleInTable) {
        // Leaves an existing style alone and gives an unknown name a default-made entry.
        styles.try_emplace(currentStyleName);
        currentStyleInTable = true;
    }
    // Runs even when the name has not changed, because the style's values may have been replaced
    // by AddStyle in the meantime.
    ApplyStyle(currentStyleName);
}

void ReportWriter::AddDefaultStyles()
{
    for (const BuiltInStyle& style : BuiltInStyles)
        AddStyle(style.name, style.fontName, style.size, style.bold, false, style.colour, style.level);
}

// The footer stamp is taken here, during construction, so it shows when the writer was created and
// not when the report was saved. A fixed clock must be installed before the writer is made.
void ReportWriter::SetDefaultHeaderFooter()
{
    std::unique_ptr<ReportBitmap> picture = ReportBitmap::LoadBuiltInLogo();
    if (picture && !picture->IsEmpty())
        SetLogo(std::move(picture));
    SetHeaderLeft("Header", " " + Utils::GetProductName() + " " + Utils::GetVersionText());
    SetPageNumbering("Header", 1, 2);
    SetFooterLeft("FooterSmall", Publisher::CompanyAndWeb);
    SetFooterRight("FooterSmall", FormatReportStamp(ReportNow()));
}

void ReportWriter::SetLogo(std::unique_ptr<ReportBitmap> bitmap)
{
    logo = std::move(bitmap);
    // Kept in step with the pointer: passing null removes the logo and clears the flag.
    hasLogo = logo != nullptr;
}

void ReportWriter::SetHeaderLeft(const std::string& styleName, const std::string& text)
{
    headerLeftStyle = styleName;
    headerLeftText = text;
}

void ReportWriter::SetHeaderTitle(const std::string& styleName, const std::string& text)
{
    headerTitleStyle = styleName;
    headerTitleText = text;
}

void ReportWriter::SetHeaderSubtitle(const std::string& text) { headerSubtitleText = text; }

void ReportWriter::SetFooterLeft(const std::string& styleName, const std::string& text)
{
    footerLeftStyle = styleName;
    footerLeftText = text;
}

void ReportWriter::SetFooterRight(const std::string& styleName, const std::string& text)
{
    footerRightStyle = styleName;
    footerRightText = text;
}

void ReportWriter::SetPageNumbering(const std::string& styleName, int placement, int alignmentValue)
{
    pageNumberStyle = styleName;
    pageNumberPlacement = placement;
    pageNumberAlignment = alignmentValue;
}

// Only remembered here; a back end writes it after a page break. RTFWriter::NewPage treats an
// empty text as no heading.
void ReportWriter::SetRepeatedHeading(const std::string& styleName, const std::string& text)
{
    repeatedHeadingStyle = styleName;
    repeatedHeadingText = text;
}

void ReportWriter::AddContentsEntry(const std::string& text, int level)
{
    // While contents are switched off, entries are dropped, not kept for later.
    if (contentsEnabled)
        WriteContentsEntry(text, level);
}

void ReportWriter::WriteHeading(int level, const std::string& text)
{
    // Copied because SetStyle replaces currentStyleName; the text after the heading then continues
    // in the caller's style.
    const std::string remembered = currentStyleName;
    NewParagraph();
    // Level 2 selects "Heading2". The built-in table covers levels 1 to 4; for another level
    // SetStyle adds a default-made style unless the caller has defined one.
    SetStyle("Heading" + std::to_string(level));
    WriteLine(text);
    NewParagraph();
    SetStyle(remembered);
}

void ReportWriter::SetMargins(double inches)
{
    topMargin = leftMargin = rightMargin = bottomMargin = inches;
}

// The page size comes from the back end and the margins from here: a page 8.5 inches wide with
// margins of 1 leaves 6.5. The pixel versions convert only after the subtraction, so rounding
// happens once.
double ReportWriter::GetPrintableWidthInches() const { return PageWidthInches() - leftMargin - rightMargin; }

int ReportWriter::GetPrintableWidthPixels() const { return InchesToPixels(GetPrintableWidthInches()); }

int ReportWriter::GetPrintableHeightPixels() const
{
    return InchesToPixels(PageHeightInches() - topMargin - bottomMargin);
}

// Called straight after the failing call, whose errno tells why.
bool ReportWriter::ReportWriteFailure(const std::string& path)
{
    // Any library call placed before this could overwrite errno and change the reason reported.
    // The constant false lets a caller report and fail in one return statement, as
    // RTFWriter::EndDocument does.
    AddError(Utils::FileFailureText("Cannot write file", path, errno));
    return false;
}

}  // namespace App
