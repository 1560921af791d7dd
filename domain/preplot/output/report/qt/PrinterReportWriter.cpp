/*
 * Prints a report by running one QPainter over the pages of a QPrinter while a pixel cursor (x, y)
 * moves down the body. BeginDocument must come before any writing: it opens the painter and turns
 * the inch margins into the pixel margins that placement relies on. WriteLine calls NewPage when
 * the cursor nears the bottom margin, and NewPage redraws header, footer and repeated heading.
 * Report text and canvas graphics share the painter, so canvas drawing is closed before the writer
 * draws or changes its font. If the job does not start, layout carries on without output and
 * EndDocument reports the failure.
 */
#include "domain/preplot/output/report/qt/PrinterReportWriter.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>

#include "domain/preplot/output/report/ReportBitmap.h"
#include "domain/preplot/output/report/qt/ReportPageCanvas.h"
#include "domain/preplot/output/report/qt/ReportQtSupport.h"

namespace App {

namespace {

// Line pitch as a multiple of the font height: a 50 pixel font moves y down by 75.
constexpr double LineSpacing = 1.5;
// In inches. At 600 pixels an inch the logo comes out about 300 pixels wide, whatever the size of
// its bitmap.
constexpr double LogoWidth = 0.5;

}  // namespace

PrinterReportWriter::PrinterReportWriter(QPrinter& printer)
    : QtReportWriter(std::string()), printer(printer), painter(std::make_unique<QPainter>()),
      font(std::make_unique<QFont>(ReportFont(Style{})))
{
    // The canvas keeps a reference to the painter, so the painter has to exist first. A device
    // scale of 1.0 makes canvas pixels equal to printer pixels.
    canvas = std::make_unique<ReportPageCanvas>(*painter, 1.0, PixelsPerInch());
}

PrinterReportWriter::~PrinterReportWriter()
{
    // The canvas may still hold a saved painter state; it is restored before the painter ends.
    canvas->EndDrawing();
    if (painter->isActive())
        painter->end();
}

// ---- Device ----------------------------------------------------------------------

int PrinterReportWriter::PixelsPerInch() const { return printer.logicalDpiY(); }

int PrinterReportWriter::PageWidthPixels() const { return printer.width(); }

int PrinterReportWriter::PageHeightPixels() const { return printer.height(); }

// Measuring against the printer gives device pixels; metrics without it would be for the screen.
int PrinterReportWriter::TextHeight() const { return QFontMetrics(*font, &printer).height(); }

int PrinterReportWriter::TextWidthPixels(const std::string& text) const
{
    return QFontMetrics(*font, &printer).horizontalAdvance(ToQString(text));
}

std::string PrinterReportWriter::TargetName() const
{
    const QString file = printer.outputFileName();
    return (file.isEmpty() ? printer.printerName() : file).toStdString();
}

QPainter& PrinterReportWriter::Painter()
{
    // Closing the canvas brings back the writer's own font, pen and transform, so whatever is
    // drawn next does not inherit the canvas settings.
    canvas->EndDrawing();
    return *painter;
}

void PrinterReportWriter::DrawAt(int left, int top, const std::string& text)
{
    if (!painter->isActive() || text.empty())
        return;
    QPainter& target = Painter();
    // drawText places the baseline, so the ascent is added to make top the upper edge of the text.
    target.drawText(QPointF(left, top + QFontMetrics(*font, &printer).ascent()), ToQString(text));
}

// ---- Document ------------------------------------------------------------------

void PrinterReportWriter::SetDocumentInfo(const std::string&, const std::string&, const std::string&,
                                          const std::string& title)
{
    printer.setDocName(ToQString(title));
}

void PrinterReportWriter::BeginDocument()
{
    SetStyle(currentStyleName);
    // Set before begin so that the first page already has this orientation.
    printer.setPageOrientation(orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    jobFailed = !painter->begin(&printer);
    if (!jobFailed) {
        // begin resets the painter to default settings, so font and pen are set again after it.
        painter->setFont(*font);
        painter->setPen(ReportColour(fontColour));
    }
    topMarginPx = InchesToPixels(topMargin);
    leftMarginPx = InchesToPixels(leftMargin);
    bottomMarginPx = InchesToPixels(bottomMargin);
    rightMarginPx = InchesToPixels(rightMargin);
    y = topMarginPx;
    x = leftMarginPx;
    DrawHeader();
    DrawFooter();
    // Header and footer leave y alone, so this is the top margin. NewPage and WriteSeparator
    // compare y with it to tell whether the body is still empty.
    pageTopY = y;
}

bool PrinterReportWriter::EndDocument()
{
    canvas->EndDrawing();
    // A painter that is not active counts as a failure, which covers a job that never started.
    const bool ended = painter->isActive() ? painter->end() : false;
    if (jobFailed || !ended) {
        jobFailed = false;
        return ReportWriteFailure(TargetName());
    }
    return true;
}

// Fractions of a pixel are cut off: 0.125 inch at 300 pixels an inch is 37.5 and gives 37.
int PrinterReportWriter::InchesToPixels(double inches) const { return static_cast<int>(PixelsPerInch() * inches); }

double PrinterReportWriter::PixelsToInches(int pixels) const { return pixels / double(PixelsPerInch()); }

void PrinterReportWriter::SetLandscape(int value) { orientation = value; }

double PrinterReportWriter::PageWidthInches() const { return PixelsToInches(PageWidthPixels()); }

double PrinterReportWriter::PageHeightInches() const { return PixelsToInches(PageHeightPixels()); }

// ---- Pages -----------------------------------------------------------------------

void PrinterReportWriter::NewPage(int force)
{
    // An unforced call on an untouched page does nothing. Canvas drawing does not move y, so it
    // needs its own flag to mark the page as used.
    if (force != 0 || y != pageTopY || drawnOnCanvas) {
        canvas->EndDrawing();
        // Qt's printer takes the orientation of the page that follows.
        printer.setPageOrientation(orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
        ++pageNumber;
        if (painter->isActive())
            printer.newPage();
        y = topMarginPx;
        x = leftMarginPx;
        DrawHeader();
        DrawFooter();
        if (!repeatedHeadingText.empty()) {
            const std::string remembered = currentStyleName;
            SetStyle(repeatedHeadingStyle);
            WriteLine(repeatedHeadingText);
            SetStyle(remembered);
        }
        drawnOnCanvas = false;
    }
    // After a repeated heading y is already below it, so a page holding just that heading still
    // counts as empty. When no page was started, y equals pageTopY and this changes nothing.
    pageTopY = y;
}

// Integer division truncates toward zero, as the page arithmetic always has.
int PrinterReportWriter::AlignedPosition(const std::string& text, int alignmentValue) const
{
    // Centring uses the whole page width, not the space between the margins. On a page of 4800
    // pixels with a right margin of 300, a text 1000 wide starts at 1900 when centred and at 3500
    // when right-aligned.
    const int width = TextWidthPixels(text);
    switch (alignmentValue) {
        case 0: return leftMarginPx;
        case 1: return (PageWidthPixels() - width) / 2;
        case 2: return PageWidthPixels() - rightMarginPx - width;
        default: return 0;
    }
}

void PrinterReportWriter::DrawHeader()
{
    const int height = TextHeight();
    int logoWidth = 0;
    if (hasLogo && logo && !logo->IsEmpty()) {
        // One factor for both sides keeps the proportions: a 400 by 200 bitmap drawn 300 pixels
        // wide has factor 0.75 and is 150 high.
        const double factor = double(InchesToPixels(LogoWidth)) / logo->Width();
        logoWidth = static_cast<int>(logo->Width() * factor);
        const int logoHeight = static_cast<int>(logo->Height() * factor);
        if (logoWidth > 0 && logoHeight > 0 && painter->isActive()) {
            const QImage scaled =
                ToQImage(*logo).scaled(logoWidth, logoHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            // Centred in the corner where the left and top margins meet; a logo larger than a
            // margin starts at the page edge instead of at a negative position.
            Painter().drawImage(
                QPoint(std::max(0, (leftMarginPx - logoWidth) / 2), std::max(0, (topMarginPx - logoHeight) / 2)),
                scaled);
        }
    }
    // The subtitle is not printed.
    const BandPart parts[3] = {{&headerLeftStyle, &headerLeftText},
                               {&headerTitleStyle, &headerTitleText},
                               {&headerRightStyle, &headerRightText}};
    // Centres the band in the top margin: a margin of 450 and a text height of 50 give 200. The
    // left text moves right by the logo's width, and the final 1 is the placement value that puts
    // the page number here.
    DrawBand(parts, (topMarginPx - height) / 2, logoWidth, 1);
}

void PrinterReportWriter::DrawFooter()
{
    const BandPart parts[3] = {{&footerLeftStyle, &footerLeftText},
                               {&footerCentreStyle, &footerCentreText},
                               {&footerRightStyle, &footerRightText}};
    // The middle of the text falls on the middle of the bottom margin: page height 6600, margin
    // 400 and text height 50 give a top of 6375, so the text is centred on 6400.
    DrawBand(parts, PageHeightPixels() - (TextHeight() + bottomMarginPx) / 2, 0, 2);
}

// The three texts aligned left, centre and right, placed in the font current on
// entry, each drawn in its own style; then the page number when it goes here.
void PrinterReportWriter::DrawBand(const BandPart (&parts)[3], int top, int leftShift, int placementShown)
{
    const std::string remembered = currentStyleName;
    int positions[3];
    // All positions are computed before the drawing loop, because SetStyle there changes the font
    // that the widths are measured in.
    for (int i = 0; i < 3; ++i)
        positions[i] = AlignedPosition(*parts[i].text, i);
    positions[0] += leftShift;
    for (int i = 0; i < 3; ++i) {
        SetStyle(*parts[i].style);
        DrawAt(positions[i], top, *parts[i].text);
    }
    if (pageNumberPlacement == placementShown) {
        SetStyle(pageNumberStyle);
        const std::string text = "Page " + std::to_string(pageNumber);
        // Unlike the three texts, the page number is measured after its own style is set.
        DrawAt(AlignedPosition(text, pageNumberAlignment), top, text);
    }
    SetStyle(remembered);
}

// ---- Lines -----------------------------------------------------------------------

void PrinterReportWriter::WriteSeparator()
{
    if (y == pageTopY)
        return;
    for (int i = 0; i < 3; ++i)
        NewParagraph();
}

void PrinterReportWriter::WriteText(const std::string& text)
{
    DrawAt(x, y, text);
    // Only x moves, so further text continues on the same line; WriteLine and a new page put x
    // back at the left margin.
    x += TextWidthPixels(text);
}

void PrinterReportWriter::WriteLine(const std::string& text)
{
    // The line must fit above the bottom margin: with page height 6600, margin 400 and text height
    // 50, a y of 6150 or more goes to a new page.
    if (y >= PageHeightPixels() - bottomMarginPx - TextHeight())
        NewPage(1);
    x = leftMarginPx;
    DrawAt(x, y, text);
    y += static_cast<int>(LineSpacing * TextHeight());
}

void PrinterReportWriter::NewParagraph() { WriteLine(""); }

int PrinterReportWriter::LinesLeftOnPage() const { return 0; }

// A printed page cannot show a rich-text file; it names the file instead.
bool PrinterReportWriter::IncludeRichTextFile(const std::string& path)
{
    WriteLine("");
    WriteLine("<Please see file :" + path + ">");
    WriteLine("");
    return false;
}

// ---- Graphics --------------------------------------------------------------------

void PrinterReportWriter::DrawPicture(const QImage& image, double scale, int alignmentValue, bool advance)
{
    const double width = image.width() * scale;
    const double height = image.height() * scale;
    // The scaled copy has whole pixels.
    if (!CheckPictureSize(width, height, 1.0))
        return;
    const QImage scaled = image.scaled(static_cast<int>(width), static_cast<int>(height), Qt::IgnoreAspectRatio,
                                       Qt::SmoothTransformation);
    const int between = PageWidthPixels() - leftMarginPx - rightMarginPx;
    // Centre and right are taken between the margins: with a page of 4800 and margins of 300, a
    // picture 1200 wide starts at 1800 or 3300.
    int left = alignmentValue == 1   ? (between - scaled.width()) / 2 + leftMarginPx
               : alignmentValue == 2 ? between - scaled.width() + leftMarginPx
                                     : 0;
    // A picture wider than the body could start left of the page; it is held at the edge.
    left = std::max(left, 0);
    if (painter->isActive())
        Painter().drawImage(QPoint(left, y), scaled);
    // Leaves one text height below the picture. If y passes the bottom margin, the next WriteLine
    // starts a new page.
    if (advance)
        y += TextHeight() + scaled.height();
}

ReportCanvas* PrinterReportWriter::GetCanvas()
{
    // Set on handing out the canvas, since the writer does not see what is drawn on it.
    drawnOnCanvas = true;
    return canvas.get();
}

void PrinterReportWriter::AdvanceToPixelY(int) {}

void PrinterReportWriter::ApplyStyle(const std::string& name)
{
    const Style style = GetStyle(name);
    *font = ReportFont(style);
    fontColour = style.colour;
    if (painter->isActive()) {
        // Must come before the new font and pen: a later restore would bring back the old ones.
        canvas->EndDrawing();
        painter->setFont(*font);
        painter->setPen(ReportColour(fontColour));
    }
}

void PrinterReportWriter::WriteContentsEntry(const std::string&, int) {}

}  // namespace App
