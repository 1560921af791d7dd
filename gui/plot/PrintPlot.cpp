/*
 * Prints the plot shown on screen to a PDF file or a printer through a report writer. Both entry
 * points let the user choose first, then make a writer and hand it to PrintPlot, which rebuilds
 * the screen's view on a transform sized for the page and has the report draw the layers with it.
 * The screen's own transform is only read. A failure is shown after PrintPlot has returned; a
 * cancelled choice gives false without a message.
 */
#include "gui/plot/PrintPlot.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/FileUtils.h"
#include "app/StringUtils.h"
#include "domain/preplot/output/report/ReportWriter.h"
#include "gui/plot/PlotImageReport.h"
#include "gui/plot/PlotImageSetup.h"
#include "gui/plot/PlotSurfaceProvider.h"

namespace Gui {

namespace {

constexpr double PageMargin = 0.3;      // inches
constexpr double PageTopMargin = 0.5;   // inches
constexpr double PagePixelsPerInch = 96.0;
constexpr double PageZoomDivisor = 40;  // 1/40 of the view more on each side
constexpr double PdfSizeFactor = 1.0;
constexpr double PrinterSizeFactor = 0.9;
constexpr const char* HeaderStyle = "Header";

// Ends the wait on every way out of the scope. Copying is barred because a copy would end it
// twice; a null prompter makes it do nothing.
class WaitScope {
public:
    explicit WaitScope(PlotPrintPrompter* prompter) : m_Prompter(prompter)
    {
        if (m_Prompter)
            m_Prompter->BeginWait();
    }
    ~WaitScope()
    {
        if (m_Prompter)
            m_Prompter->EndWait();
    }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;

private:
    PlotPrintPrompter* m_Prompter;
};

void ShowFailure(PlotPrintPrompter& prompter, const App::ReportWriter& writer)
{
    // The writer must still be alive here, as its own error text is preferred to the general one.
    const std::string text = writer.GetErrorText();
    prompter.ShowError(text.empty() ? PlotPrintFailure : text);
}

}  // namespace

std::string PdfExportPath(const std::string& chosen)
{
    // The case of the extension does not matter, and another extension is kept: plan.PDF stays,
    // plan.v2 becomes plan.v2.pdf.
    return Utils::UpperCase(Utils::GetExtension(chosen)) == "PDF" ? chosen : chosen + ".pdf";
}

double PdfResolutionFactor(int level)
{
    switch (level) {
    case 1:
        return 2.0;
    case 2:
        return 4.0;
    default:
        return 1.0;
    }
}

// A printable area of 4800 by 6600 at 600 pixels an inch becomes 768 by 1056 page pixels, and 1536
// by 2112 with a factor of 2. A density that is not positive and finite leaves the counts
// unscaled.
PlotPageSize PlotPageSizeFor(int printableWidth, int printableHeight, double writerPixelsPerInch,
                             double resolutionFactor)
{
    const double toPage =
        writerPixelsPerInch > 0 && std::isfinite(writerPixelsPerInch) ? PagePixelsPerInch / writerPixelsPerInch : 1.0;
    // Rounded first: 96 writer pixels an inch keep their count exactly.
    double width = std::round(printableWidth * toPage) * resolutionFactor;
    double height = std::round(printableHeight * toPage) * resolutionFactor;
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height))
        return {};
    // Both sides shrink by the same ratio, so the page keeps its shape.
    const double longer = std::max(width, height);
    if (longer > MaxPlotBitmapSide) {
        width = width * MaxPlotBitmapSide / longer;
        height = height * MaxPlotBitmapSide / longer;
    }
    return {static_cast<int>(width), static_cast<int>(height)};
}

bool PrintPlot(const PlotPrintView& view, App::ReportWriter& writer, double sizeFactor, double resolutionFactor,
               PlotPrintPrompter* prompter)
{
    if (!view.screenTransform || !view.report)
        return false;
    WaitScope wait(prompter);
    const PlotImageSetup& screen = *view.screenTransform;

    writer.SetMargins(PageMargin);
    writer.SetTopMargin(PageTopMargin);
    writer.SetHeaderTitle(HeaderStyle, view.headerTitle);
    writer.SetHeaderSubtitle(view.headerSubtitle);
    // A square image counts as landscape.
    writer.SetLandscape(screen.GetImageWidth() >= screen.GetImageHeight() ? 1 : 0);
    writer.BeginDocument();

    // Page pixels are 1/96 inch on every device, so pens and symbols keep their size
    // on a 1200 dpi printer as in a PDF.
    const double writerPixelsPerInch = writer.InchesToPixels(100.0) / 100.0;
    const PlotPageSize size = PlotPageSizeFor(writer.GetPrintableWidthPixels(), writer.GetPrintableHeightPixels(),
                                              writerPixelsPerInch, resolutionFactor);
    PlotImageSetup page(size.width, size.height);
    page.SetEqualScale(screen.IsEqualScale());
    page.SetOrientation(screen.GetOrientation(), view.orientationBearing);
    page.SetExtent(screen.GetExtent());
    // Comes after SetExtent, because it widens the extent just taken from the screen.
    page.Zoom(PageZoomDivisor);

    view.report->SetContents(&page, view.layers, sizeFactor);
    const bool drawn = view.report->Write(writer);
    // Called before the results are combined, so the document is closed even when the drawing
    // failed.
    const bool ended = writer.EndDocument();
    // The report keeps no pointer to the page transform past this call.
    view.report->SetContents(nullptr, {}, sizeFactor);
    return drawn && ended && !writer.HasErrors();
}

bool PrintToPdf(const PlotPrintView& view, PlotPrintPrompter& prompter, const PdfWriterMaker& makeWriter)
{
    if (!view.screenTransform || !view.report)
        return false;
    std::string chosen;
    if (!prompter.ChoosePdfFile(view.pdfFolder, chosen) || chosen.empty())
        return false;
    // The name is settled before the question, so the file asked about is the one written.
    const std::string path = PdfExportPath(chosen);
    std::error_code ignored;
    // With the error code the check does not throw; a path that cannot be examined counts as
    // absent and no question is asked.
    if (std::filesystem::exists(path, ignored) && !prompter.AskYesNo(PdfReplaceQuestion))
        return false;
    // An empty maker is treated like one that returns no writer.
    std::unique_ptr<App::ReportWriter> writer = makeWriter ? makeWriter(path) : nullptr;
    if (!writer) {
        prompter.ShowError(PlotPrintFailure);
        return false;
    }
    if (PrintPlot(view, *writer, PdfSizeFactor, PdfResolutionFactor(view.pdfResolutionLevel), &prompter))
        return true;
    // The wait ended when PrintPlot returned, so the message does not appear under it.
    ShowFailure(prompter, *writer);
    return false;
}

bool PrintToPrinter(const PlotPrintView& view, PlotPrintPrompter& prompter, const PrinterWriterMaker& makeWriter)
{
    // The dialog comes last in the test, so it does not open when there is nothing to print.
    if (!view.screenTransform || !view.report || !prompter.RunPrintDialog())
        return false;
    std::unique_ptr<App::ReportWriter> writer = makeWriter ? makeWriter() : nullptr;
    if (!writer) {
        prompter.ShowError(PlotPrintFailure);
        return false;
    }
    if (PrintPlot(view, *writer, PrinterSizeFactor, 1.0, &prompter))
        return true;
    ShowFailure(prompter, *writer);
    return false;
}

}  // namespace Gui
