/*
 * Writes a report straight onto the pages of a PdfPageEngine, keeping one downward cursor, lineY,
 * in page units of 96 to the inch. BeginDocument sets the style and opens the first page, each
 * WriteLine draws at the cursor and moves it one line down, and EndDocument has the engine write
 * the file. NewPage lays out the margins, draws the header and footer and puts the cursor below
 * the header, so drawing must come after BeginDocument. Lengths turn into inches just before they
 * reach the engine and back into units when the engine reports a size.
 */
#include "domain/preplot/output/report/qt/TMSPDFWriter.h"

#include <algorithm>

#include <QColor>
#include <QFont>
#include <QImage>
#include <cmath>

#include "domain/preplot/output/report/ReportBitmap.h"
#include "domain/preplot/output/report/qt/PdfPageEngine.h"
#include "domain/preplot/output/report/qt/ReportQtSupport.h"

namespace App {

namespace {

constexpr double UnitsPerInch = PdfPageEngine::CanvasPixelsPerInch;
// The header line and the footer line keep this many units from the page edge.
constexpr double DecorationInset = 5.0;
// In inches, unlike the inset above; DrawPageHeader converts it, and 0.4 inch becomes 38 whole
// units.
constexpr double LogoSide = 0.4;
// Measured in place of the real number, so "Page 9" and "Page 10" start at the same x.
constexpr const char* PageNumberSample = "Page X";

// The engine takes inches: 48 units become 0.5.
double ToInches(double units) { return units / UnitsPerInch; }

}  // namespace

TMSPDFWriter::TMSPDFWriter(const std::string& outputPath)
    : QtReportWriter(outputPath), engine(std::make_unique<PdfPageEngine>())
{
}

// Defined here, where PdfPageEngine is a complete type; the header only forward-declares it, and
// the unique_ptr needs the full type to delete it.
TMSPDFWriter::~TMSPDFWriter() = default;

int TMSPDFWriter::PageCount() const { return engine->PageCount(); }

// ---- Geometry ----------------------------------------------------------------

void TMSPDFWriter::ApplyMarginSplit()
{
    // Three quarters of the top and bottom margins become the header and footer bands, and the
    // outer quarter stays blank. A one-inch top margin gives 96 units: marginTop 24 and headerSize
    // 72. Each part is cut to whole units, so 50 units split into 12 and 37 and one unit is lost.
    const int top = InchesToPixels(topMargin);
    const int bottom = InchesToPixels(bottomMargin);
    marginTop = static_cast<int>(top * 0.25);
    headerSize = static_cast<int>(top * 0.75);
    footerSize = static_cast<int>(bottom * 0.75);
    marginBottom = static_cast<int>(bottom * 0.25);
    marginLeft = InchesToPixels(leftMargin);
    marginRight = InchesToPixels(rightMargin);
}

double TMSPDFWriter::PageWidthUnits() const { return engine->PageWidth() * UnitsPerInch; }

double TMSPDFWriter::PageHeightUnits() const { return engine->PageHeight() * UnitsPerInch; }

double TMSPDFWriter::TextHeightUnits() const { return engine->TextHeight() * UnitsPerInch; }

double TMSPDFWriter::TextWidthUnits(const std::string& text) const
{
    return engine->TextWidth(ToQString(text)) * UnitsPerInch;
}

double TMSPDFWriter::AlignedPosition(double width, int alignmentValue) const
{
    // Alignment 1 centres between the side margins, 2 is flush right, and other values mean left.
    // A width greater than the space between the margins gives an x left of the left margin for 1
    // and 2.
    const double between = PageWidthUnits() - marginLeft - marginRight;
    switch (alignmentValue) {
        case 1: return marginLeft + (between - width) / 2;
        case 2: return marginLeft + between - width;
        default: return marginLeft;
    }
}

void TMSPDFWriter::DrawAt(double x, double y, const std::string& text)
{
    engine->DrawText(ToInches(x), ToInches(y), ToQString(text));
}

// ---- Document ------------------------------------------------------------------

void TMSPDFWriter::SetDocumentInfo(const std::string& author, const std::string& keywords, const std::string& subject,
                                   const std::string& title)
{
    engine->SetDocumentInfo(author, keywords, subject, title);
}

void TMSPDFWriter::BeginDocument()
{
    ApplyMarginSplit();
    SetStyle(currentStyleName);
    NewPage(1);
}

bool TMSPDFWriter::EndDocument()
{
    std::string reason;
    // The failure report runs only when Finish returns false, and its result is then the return
    // value.
    return engine->Finish(outputPath, reason) || ReportWriteFailure(outputPath);
}

int TMSPDFWriter::InchesToPixels(double inches) const { return static_cast<int>(UnitsPerInch * inches); }

double TMSPDFWriter::PixelsToInches(int pixels) const { return pixels / UnitsPerInch; }

// Only stored; it takes effect when NewPage passes it to the engine, so a page already open keeps
// its shape. Only the value 1 means landscape.
void TMSPDFWriter::SetLandscape(int value) { orientation = value; }

// The width is cut to a whole unit first: 793.7 units are reported as 793 / 96, about 8.26 inches.
double TMSPDFWriter::PageWidthInches() const { return PixelsToInches(static_cast<int>(PageWidthUnits())); }

double TMSPDFWriter::PageHeightInches() const { return PixelsToInches(static_cast<int>(PageHeightUnits())); }

// ---- Pages ---------------------------------------------------------------------

void TMSPDFWriter::NewPage(int force)
{
    // Only before the first page is the writer at the top of one.
    if (force == 0 && lineY == 0.0)
        return;
    // Margins and orientation may have changed since the last page, so both are taken up here,
    // before the engine opens the page and its height is read for bodyHeight.
    ApplyMarginSplit();
    engine->SetLandscape(orientation == 1);
    engine->NewPage();
    lineY = headerSize + marginTop;
    bodyHeight = PageHeightUnits() - marginTop - marginBottom - headerSize - footerSize;
    DrawPageHeader();
    DrawPageFooter();
    if (!repeatedHeadingText.empty()) {
        // A copy, because currentStyleName is meant to change while the heading is written and
        // must be put back after it.
        const std::string remembered = currentStyleName;
        SetStyle(repeatedHeadingStyle);
        WriteLine(repeatedHeadingText);
        SetStyle(remembered);
    }
    // WriteLine marks the page used for a visible repeated heading; clearing the mark last means
    // only what the caller writes afterwards counts.
    engine->ClearPageUsed();
}

void TMSPDFWriter::DrawPageHeader()
{
    const std::string remembered = currentStyleName;
    double leftTextX = AlignedPosition(TextWidthUnits(headerLeftText), 0);
    if (hasLogo && logo && !logo->IsEmpty()) {
        const double side = InchesToPixels(LogoSide);
        engine->DrawImage(ToQImage(*logo), 0.0, 0.0, ToInches(side), ToInches(side));
        // The left header text starts right of the logo, never under it.
        leftTextX = std::max(leftTextX, side + DecorationInset);
    }
    SetStyle(headerLeftStyle);
    DrawAt(leftTextX, DecorationInset, headerLeftText);
    SetStyle(headerTitleStyle);
    // Each text is measured after its own style is set, since the width depends on the engine's
    // current font.
    DrawAt(AlignedPosition(TextWidthUnits(headerTitleText), 1), DecorationInset, headerTitleText);
    if (!headerSubtitleText.empty())
        DrawAt(AlignedPosition(TextWidthUnits(headerSubtitleText), 1), TextHeightUnits() + DecorationInset,
               headerSubtitleText);
    SetStyle(headerRightStyle);
    DrawAt(AlignedPosition(TextWidthUnits(headerRightText), 2), DecorationInset, headerRightText);
    if (pageNumberPlacement == 1) {
        SetStyle(pageNumberStyle);
        DrawAt(AlignedPosition(TextWidthUnits(PageNumberSample), pageNumberAlignment), DecorationInset,
               "Page " + std::to_string(engine->PageCount()));
    }
    SetStyle(remembered);
}

void TMSPDFWriter::DrawPageFooter()
{
    const std::string remembered = currentStyleName;
    // One y serves all footer parts, taken from the line height of the style in force on entry.
    const double y = PageHeightUnits() - TextHeightUnits() - DecorationInset;
    // The order matters: the index of each pair is its alignment, 0 left, 1 centre, 2 right.
    const std::pair<const std::string*, const std::string*> parts[] = {
        {&footerLeftStyle, &footerLeftText}, {&footerCentreStyle, &footerCentreText},
        {&footerRightStyle, &footerRightText}};
    int partAlignment = 0;
    for (const auto& [style, text] : parts) {
        SetStyle(*style);
        DrawAt(AlignedPosition(TextWidthUnits(*text), partAlignment++), y, *text);
    }
    if (pageNumberPlacement == 2) {
        SetStyle(pageNumberStyle);
        DrawAt(AlignedPosition(TextWidthUnits(PageNumberSample), pageNumberAlignment), y,
               "Page " + std::to_string(engine->PageCount()));
    }
    SetStyle(remembered);
}

// ---- Lines -----------------------------------------------------------------------

void TMSPDFWriter::WriteSeparator()
{
    if (lineY == 0.0)
        return;
    for (int i = 0; i < 3; ++i)
        NewParagraph();
}

void TMSPDFWriter::WriteText(const std::string& text)
{
    // Leaves lineY alone, so a second call draws over the same line; WriteLine is the one that
    // advances.
    DrawAt(marginLeft, lineY, text);
    if (IsVisibleText(text))
        engine->MarkPageUsed();
}

void TMSPDFWriter::WriteLine(const std::string& text)
{
    // A space exactly one line high already breaks the page. Empty text still moves the cursor,
    // which is how NewParagraph makes a blank line.
    const double height = TextHeightUnits();
    if (bodyHeight - lineY <= height)
        NewPage(1);
    WriteText(text);
    lineY += height;
}

void TMSPDFWriter::NewParagraph() { WriteLine(""); }

int TMSPDFWriter::LinesLeftOnPage() const { return 0; }

bool TMSPDFWriter::IncludeRichTextFile(const std::string&) { return false; }

// ---- Graphics --------------------------------------------------------------------

// Bitmap pixels are page units.
void TMSPDFWriter::DrawPicture(const QImage& image, double scale, int alignmentValue, bool advance)
{
    const double height = image.height() * scale;
    const double width = image.width() * scale;
    if (!CheckPictureSize(width, height, 0.0))
        return;
    // Example: with 816 units of page, margins of 96 and a centred picture 1000 wide, x is 96 +
    // (624 - 1000) / 2 = -92 and the right edge 908. Clamping x to 0 then squeezes the picture
    // into 908 units.
    const double between = PageWidthUnits() - marginLeft - marginRight;
    double x = alignmentValue == 1   ? marginLeft + (between - width) / 2
               : alignmentValue == 2 ? marginLeft + between - width
                                     : marginLeft;
    // The right edge stays where the unclamped picture would end.
    const double right = x + width;
    if (x < 0)
        x = 0;
    // Corners are cut to whole units, while the cursor below moves by the exact height. No page
    // break is made for a tall picture.
    engine->DrawImage(image, ToInches(std::trunc(x)), ToInches(std::trunc(lineY)), ToInches(std::trunc(right)),
                      ToInches(std::trunc(lineY + height)));
    engine->MarkPageUsed();
    if (advance)
        lineY += height;
}

// Callers must test for null before drawing.
ReportCanvas* TMSPDFWriter::GetCanvas() { return nullptr; }

void TMSPDFWriter::AdvanceToPixelY(int) {}

// The library's font size unit is a point at its own resolution; drawn here at the
// style's point size.
void TMSPDFWriter::ApplyStyle(const std::string& name)
{
    const Style style = GetStyle(name);
    engine->SetFont(ReportFont(style), ReportColour(style.colour));
}

void TMSPDFWriter::WriteContentsEntry(const std::string&, int) {}

}  // namespace App
