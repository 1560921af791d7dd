/*
 * Lays the report out on PDF pages through the page engine, with remainingHeight holding the
 * inches of body still free. Lines lower that height as they are written, and WriteLine opens a
 * new page when it runs out. The header and footer are drawn when a page is finished, by NewPage
 * or EndDocument, from texts and positions copied beforehand. Paper, orientation and margins meant
 * for the first page must be set before BeginDocument. Styles steer the layout too, since line
 * height and text width come from the engine.
 */
#include "domain/preplot/output/report/qt/GnosticePDFWriter.h"

#include <QColor>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "domain/preplot/output/report/RTFReader.h"
#include "domain/preplot/output/report/ReportBitmap.h"
#include "domain/preplot/output/report/RichTextDocument.h"
#include "domain/preplot/output/report/qt/PdfPageEngine.h"
#include "domain/preplot/output/report/qt/ReportPageCanvas.h"
#include "domain/preplot/output/report/qt/ReportQtSupport.h"

namespace App {

namespace {

// Pixels per inch of pictures, bitmaps and the page canvas.
constexpr double SourceDPI = PdfPageEngine::CanvasPixelsPerInch;
// Heights are sums and differences of inches: "not greater than" allows for the
// rounding of those sums, so that a height equal to a line's counts as equal.
constexpr double HeightTolerance = 1e-9;
constexpr int AdvanceLimit = 100;
constexpr double LogoSide = 0.4;
constexpr double SubtitleLineFactor = 1.2;
constexpr const char* PageNumberSample = "Page 1";
// Blue, in the 0x00BBGGRR order of Style::colour.
constexpr int LinkColour = 0xFF0000;

}  // namespace

GnosticePDFWriter::GnosticePDFWriter(const std::string& outputPath)
    : QtReportWriter(outputPath), engine(std::make_unique<PdfPageEngine>())
{
    ApplyMarginSplit();
    // Within the constructor this reaches the ApplyStyle of this class, which hands the engine the
    // font and colour of the current style.
    SetStyle(currentStyleName);
    remainingHeight = BodyHeight();
    pageTopHeight = remainingHeight;
}

GnosticePDFWriter::~GnosticePDFWriter() = default;

// ---- Geometry ----------------------------------------------------------------

void GnosticePDFWriter::ApplyMarginSplit()
{
    // A top margin of 1.0 inch gives 0.25 of blank edge and 0.75 of header band, so the body still
    // begins exactly at the margin. DecoratePage and the body measures read these copies, not the
    // margins, so a margin changed in mid-page waits for the next call here.
    frame.top = 0.25 * topMargin;
    frame.header = 0.75 * topMargin;
    frame.footer = 0.75 * bottomMargin;
    frame.bottom = 0.25 * bottomMargin;
    frame.left = leftMargin;
    frame.right = rightMargin;
}

double GnosticePDFWriter::BodyHeight() const
{
    return engine->PageHeight() - frame.top - frame.bottom - frame.header - frame.footer;
}

double GnosticePDFWriter::BodyWidth() const { return engine->PageWidth() - frame.left - frame.right; }

double GnosticePDFWriter::LineHeight() const { return engine->TextHeight(); }

int GnosticePDFWriter::PageCount() const { return engine->PageCount(); }

double GnosticePDFWriter::AlignedPosition(double width, int alignmentValue) const
{
    // A text 2 inches wide in a 6 inch body starts at 2 when centred and at 4 when right-aligned.
    // Anything wider than the body gives a negative position.
    switch (alignmentValue) {
        case 1: return (BodyWidth() - width) / 2;
        case 2: return BodyWidth() - width;
        default: return 0.0;
    }
}

// ---- Document ------------------------------------------------------------------

void GnosticePDFWriter::SetDocumentInfo(const std::string& author, const std::string& keywords,
                                        const std::string& subject, const std::string& title)
{
    engine->SetDocumentInfo(author, keywords, subject, title);
}

void GnosticePDFWriter::BeginDocument()
{
    engine->SetLandscape(orientation == 1);
    ApplyMarginSplit();
    engine->Begin();
    engine->SetShowOutline(contentsEnabled);
    engine->SetViewerPreferences(true);
    // The first line goes to the top of the body of the page as begun, whatever
    // paper and orientation were set after construction.
    remainingHeight = BodyHeight();
    pageTopHeight = remainingHeight;
}

bool GnosticePDFWriter::EndDocument()
{
    // Without a NewPage the decoration copy was never taken, which left the only
    // page with an empty header and footer.
    if (decorationPending) {
        TakeDecorationCopy();
        decorationPending = false;
    }
    // A document that was never begun is begun here, so that there is a page to decorate and a
    // file to write.
    if (!engine->IsActive())
        engine->Begin();
    if (engine->IsActive())
        DecoratePage();
    std::string reason;
    return engine->Finish(outputPath, reason) || ReportWriteFailure(outputPath);
}

int GnosticePDFWriter::InchesToPixels(double inches) const { return static_cast<int>(SourceDPI * inches); }

double GnosticePDFWriter::PixelsToInches(int pixels) const { return pixels / SourceDPI; }

void GnosticePDFWriter::SetPaperSize(int index) { engine->SetPaperSize(index); }

// Only remembered here; BeginDocument and NewPage hand it to the engine, so the page in progress
// keeps its shape.
void GnosticePDFWriter::SetLandscape(int value) { orientation = value; }

double GnosticePDFWriter::PageWidthInches() const { return engine->PageWidth(); }

double GnosticePDFWriter::PageHeightInches() const { return engine->PageHeight(); }

// ---- Pages -----------------------------------------------------------------------

void GnosticePDFWriter::NewPage(int force)
{
    // The first page's texts are copied as late as possible, here or in EndDocument, so headers
    // set after BeginDocument still reach it.
    if (decorationPending) {
        TakeDecorationCopy();
        decorationPending = false;
    }
    if (force != 0 || !AtPageTop()) {
        // The page being finished is decorated in its own size: decorated after a
        // change of orientation, a portrait page had its footer placed as on a
        // landscape one.
        DecoratePage();
        // New margins and orientation count from here, and BodyHeight must be asked after both.
        ApplyMarginSplit();
        engine->SetLandscape(orientation == 1);
        engine->NewPage();
        remainingHeight = BodyHeight();
        // Copied at the start of the page, so a header or footer text changed later shows from the
        // following page on.
        TakeDecorationCopy();
        if (!repeatedHeadingText.empty()) {
            const std::string remembered = currentStyleName;
            SetStyle(repeatedHeadingStyle);
            WriteLine(repeatedHeadingText);
            SetStyle(remembered);
            // A page that holds only its repeated heading still counts as empty.
            engine->ClearPageUsed();
        }
    }
    pageTopHeight = remainingHeight;
    lineX = 0.0;
}

void GnosticePDFWriter::TakeDecorationCopy()
{
    decorationTexts = {headerLeftText, headerTitleText, headerSubtitleText, headerRightText,
                       footerLeftText, footerCentreText, footerRightText};
    // One entry per text in the order above, four for the header and three for the footer. The
    // loop needs PageNumber to be the index just after these seven.
    static constexpr int Alignments[] = {0, 1, 1, 2, 0, 1, 2};
    for (int i = 0; i < PageNumber; ++i)
        decorationPositions[i] = AlignedPosition(TextWidth(decorationTexts[i]), Alignments[i]);
    // The width of the sample stands for every number, so "Page 12" starts at the same x as "Page
    // 1".
    decorationPositions[PageNumber] = AlignedPosition(TextWidth(PageNumberSample), pageNumberAlignment);
}

// Draws the header and footer bands of the page being finished, with the texts
// of the last decoration copy.
void GnosticePDFWriter::DecoratePage()
{
    if (!engine->IsActive())
        return;
    const std::string pageNumberText = "Page " + std::to_string(engine->PageCount());
    const double bandLeft = frame.left;

    const double headerTop = frame.top;
    std::string remembered = currentStyleName;
    double logoOffset = 0.0;
    if (hasLogo && logo && !logo->IsEmpty()) {
        engine->DrawImageInBox(ToQImage(*logo), bandLeft, headerTop, bandLeft + LogoSide, headerTop + LogoSide);
        logoOffset = LogoSide;
    }
    SetStyle(headerLeftStyle);
    engine->DrawText(bandLeft + decorationPositions[HeaderLeft] + logoOffset, headerTop,
                     ToQString(decorationTexts[HeaderLeft]));
    SetStyle(headerTitleStyle);
    engine->DrawText(bandLeft + decorationPositions[HeaderTitle], headerTop, ToQString(decorationTexts[HeaderTitle]));
    if (!decorationTexts[HeaderSubtitle].empty())
        engine->DrawText(bandLeft + decorationPositions[HeaderSubtitle], headerTop + SubtitleLineFactor * LineHeight(),
                         ToQString(decorationTexts[HeaderSubtitle]));
    SetStyle(headerRightStyle);
    engine->DrawText(bandLeft + decorationPositions[HeaderRight], headerTop, ToQString(decorationTexts[HeaderRight]));
    if (pageNumberPlacement == 1) {
        SetStyle(pageNumberStyle);
        engine->DrawText(bandLeft + decorationPositions[PageNumber], headerTop, ToQString(pageNumberText));
    }
    SetStyle(remembered);

    remembered = currentStyleName;
    const double footerTop = engine->PageHeight() - frame.bottom - frame.footer;
    // The last line of the footer band: an 11 inch page, a 1.0 margin and a line of 0.2 give 10 +
    // 0.75 - 0.2 = 10.55. Computed before the footer styles are applied, so all parts share it.
    const double y = footerTop + frame.footer - LineHeight();
    const std::pair<const std::string*, int> footerParts[] = {
        {&footerLeftStyle, FooterLeft}, {&footerCentreStyle, FooterCentre}, {&footerRightStyle, FooterRight}};
    for (const auto& [style, part] : footerParts) {
        SetStyle(*style);
        engine->DrawText(bandLeft + decorationPositions[part], y, ToQString(decorationTexts[part]));
    }
    if (pageNumberPlacement == 2) {
        SetStyle(pageNumberStyle);
        engine->DrawText(bandLeft + decorationPositions[PageNumber], y, ToQString(pageNumberText));
    }
    SetStyle(remembered);
}

// ---- Lines -----------------------------------------------------------------------

void GnosticePDFWriter::WriteSeparator()
{
    if (AtPageTop())
        return;
    for (int i = 0; i < 3; ++i)
        NewParagraph();
}

double GnosticePDFWriter::TextWidth(const std::string& text) const { return engine->TextWidth(ToQString(text)); }

void GnosticePDFWriter::WriteText(const std::string& text)
{
    // Draws at lineX but moves neither lineX nor the remaining height; CloseLine later takes off
    // the height of the line.
    engine->DrawText(BodyLeft() + lineX, BodyTop() + UsedHeight(), ToQString(text));
    if (IsVisibleText(text))
        engine->MarkPageUsed();
    lineOpen = true;
}

void GnosticePDFWriter::WriteHeadingText(const std::string& text)
{
    engine->DrawHtml(BodyLeft() + lineX, BodyTop() + UsedHeight(), ToQString(text));
    if (IsVisibleText(text))
        engine->MarkPageUsed();
    lineOpen = true;
}

void GnosticePDFWriter::WriteLink(const std::string& prefix, const std::string& linkText, const std::string& suffix,
                                  const std::string& target)
{
    const double width = TextWidth(prefix + linkText + suffix);
    if (alignment == 0 || alignment == 1 || alignment == 2)
        lineX = AlignedPosition(width, alignment);
    WriteText(prefix);
    lineX += TextWidth(prefix);

    const QColor remembered = engine->Colour();
    engine->SetColour(ReportColour(LinkColour));
    const double linkLeft = lineX;
    WriteText(linkText);
    const double linkWidth = TextWidth(linkText);
    lineX += linkWidth;
    engine->SetColour(remembered);

    const double top = BodyTop() + UsedHeight();
    engine->AddLink(BodyLeft() + linkLeft, top, BodyLeft() + linkLeft + linkWidth, top + LineHeight(), target);
    engine->MarkPageUsed();
    WriteText(suffix);
}

void GnosticePDFWriter::WriteLine(const std::string& text)
{
    const std::string line = text.empty() ? std::string(" ") : text;
    // Must come before the height test, because closing an open line lowers the remaining height.
    CloseLine();
    // A line needs more than its own height: at 0.2 per line, 0.2 left starts a new page, while
    // 0.3 left takes the line and leaves 0.1.
    if (remainingHeight <= LineHeight() + HeightTolerance)
        NewPage(1);
    QTextLayout layout;
    engine->LayoutParagraph(ToQString(line), BodyWidth() - leftIndent - rightIndent, alignment, layout);
    for (int i = 0; i < layout.lineCount(); ++i) {
        // A paragraph longer than the page goes on on the next one.
        if (i > 0 && remainingHeight <= LineHeight() + HeightTolerance)
            NewPage(1);
        engine->DrawTextLine(layout, i, BodyLeft() + leftIndent, BodyTop() + UsedHeight());
        remainingHeight -= LineHeight();
    }
    if (IsVisibleText(line))
        engine->MarkPageUsed();
    lineX = 0.0;
}

void GnosticePDFWriter::NewParagraph()
{
    if (lineOpen)
        CloseLine();
    else
        WriteLine("");
}

void GnosticePDFWriter::CloseLine()
{
    if (!lineOpen)
        return;
    // Cleared first: AdvanceTo calls WriteLine, which calls this method again, and a flag still
    // set would recurse without end.
    lineOpen = false;
    AdvanceTo(remainingHeight - LineHeight());
}

// The target is a remaining height, not a distance. From 5.0 to a target of 4.5 with lines of 0.2,
// the height goes 4.8, 4.6, 4.4, so it may overshoot by part of a line. A target above the present
// height does nothing. A height greater than at the start means a new page was begun, which ends
// the loop. The limit ends it when the height does not shrink, as with a line height of zero.
void GnosticePDFWriter::AdvanceTo(double target)
{
    const double start = remainingHeight;
    for (int i = 0; i < AdvanceLimit; ++i) {
        if (remainingHeight <= target || std::abs(remainingHeight - target) < HeightTolerance ||
            remainingHeight > start)
            return;
        WriteLine("");
    }
}

int GnosticePDFWriter::LinesLeftOnPage() const
{
    const double lineHeight = LineHeight();
    // The tolerance keeps a height a hair under five lines from truncating to four.
    return lineHeight > 0 ? static_cast<int>((remainingHeight + HeightTolerance) / lineHeight) : 0;
}

bool GnosticePDFWriter::IncludeRichTextFile(const std::string& path)
{
    RichTextDocument included;
    std::string reason;
    if (!ReadRTFFile(path, included, &reason)) {
        // A file that opens but does not read as rich text is the caller's to know.
        if (QFileInfo::exists(ToQString(path)))
            AddError("Cannot read file: " + path + (reason.empty() ? "" : " (" + reason + ")"));
        return false;
    }
    engine->DrawRichText(BodyLeft(), BodyTop() + UsedHeight(), BodyWidth(),
                         engine->PageHeight() - frame.top - frame.bottom, RichTextToHtml(included));
    engine->MarkPageUsed();
    // Runs the height down to one line or less, so the next WriteLine opens a new page and does
    // not print over the included text.
    AdvanceTo(LineHeight());
    return true;
}

// ---- Graphics ----------------------------------------------------------------------

void GnosticePDFWriter::DrawPicture(const QImage& image, double scale, int alignmentValue, bool advance)
{
    const double height = image.height() * scale / SourceDPI;
    const double width = image.width() * scale / SourceDPI;
    if (!CheckPictureSize(width, height, 0.0))
        return;
    const double top = std::max(UsedHeight(), 0.0);
    const double left = std::max(AlignedPosition(width, alignmentValue), 0.0);
    engine->DrawImageInBox(image, BodyLeft() + left, BodyTop() + top, BodyLeft() + left + width,
                           BodyTop() + top + height);
    engine->MarkPageUsed();
    // In a 9 inch body, a picture 3 high placed 2 from the top asks for 9 - 2 - 3 = 4 inches left,
    // the level of its lower edge.
    if (advance)
        AdvanceTo(BodyHeight() - top - height);
}

ReportCanvas* GnosticePDFWriter::GetCanvas()
{
    // The caller draws on the canvas without passing through this writer, so handing it out
    // already counts as using the page.
    ReportPageCanvas* canvas = engine->Canvas();
    if (canvas)
        engine->MarkPageUsed();
    return canvas;
}

// Pixels count from the top of the body; a position above the present line does nothing.
void GnosticePDFWriter::AdvanceToPixelY(int pixels) { AdvanceTo(BodyHeight() - PixelsToInches(pixels)); }

void GnosticePDFWriter::DrawRectangle(double left, double top, double right, double bottom)
{
    engine->DrawRectangle(BodyLeft() + left, BodyTop() + top, BodyLeft() + right, BodyTop() + bottom);
    engine->MarkPageUsed();
}

void GnosticePDFWriter::ApplyStyle(const std::string& name)
{
    const Style style = GetStyle(name);
    engine->SetFont(ReportFont(style), ReportColour(style.colour));
}

// ---- Contents ------------------------------------------------------------------------

void GnosticePDFWriter::WriteContentsEntry(const std::string& text, int level)
{
    if (level != 1 && level != 2)
        return;
    if (level == 2 && lastLevel1Entry < 0)
        return;
    // The bookmark opens the page at the entry's line, or at its top.
    const double top = AtPageTop() ? 0.0 : BodyTop() + UsedHeight();
    // A level 1 entry has no parent (-1); a level 2 entry hangs under the latest level 1 entry,
    // and was dropped above when there is none yet.
    const int entry = engine->AddOutlineItem(text, level == 1 ? -1 : lastLevel1Entry, top);
    if (level == 1)
        lastLevel1Entry = entry;
    engine->MarkPageUsed();
}

}  // namespace App
