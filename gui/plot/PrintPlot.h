#pragma once
// Printing and PDF export of the plot window's view: the steps of the Print to PDF and
// Print buttons, for the frame to call with its own dialogs behind PlotPrintPrompter
// and its own report writers behind a maker function. The page shows what the window
// shows, 2.5 % wider on each side, turned as the window is, under the writer's header.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace App {
class ReportWriter;
}

namespace Gui {

class PlotImageReport;
class PlotImageSetup;
class Plotter;

constexpr const char* PdfReplaceQuestion = "The file already exists, do you wish to replace it ?";
constexpr const char* PlotPrintFailure = "The plot could not be printed.";

// What the frame shows and how it prints.
struct PlotPrintView {
    const PlotImageSetup* screenTransform = nullptr;  // null: nothing to print
    std::vector<Plotter*> layers;                     // in drawing order, not owned
    PlotImageReport* report = nullptr;                // the frame's report, not owned
    double orientationBearing = 0.0;                  // degrees, for the transform's orientation kind
    std::string pdfFolder;
    std::string headerTitle;
    std::string headerSubtitle;
    int pdfResolutionLevel = 0;  // 1 double, 2 four times the printable pixels
};

// The dialogs and the wait cursor of the frame.
class PlotPrintPrompter {
public:
    virtual ~PlotPrintPrompter() = default;
    // The save dialog opened on the folder with an empty name; false when cancelled.
    virtual bool ChoosePdfFile(const std::string& folder, std::string& path) = 0;
    // A warning with Yes and No; true for Yes.
    virtual bool AskYesNo(const std::string& question) = 0;
    // The print dialog (printer and copies); false when cancelled.
    virtual bool RunPrintDialog() = 0;
    virtual void ShowError(const std::string& text) = 0;
    virtual void BeginWait() {}
    virtual void EndWait() {}
};

using PdfWriterMaker = std::function<std::unique_ptr<App::ReportWriter>(const std::string& path)>;
using PrinterWriterMaker = std::function<std::unique_ptr<App::ReportWriter>()>;

// The chosen name with ".pdf" appended unless its extension is PDF in any case.
std::string PdfExportPath(const std::string& chosen);
// Level 1 gives 2.0, level 2 gives 4.0, any other 1.0.
double PdfResolutionFactor(int level);

struct PlotPageSize {
    int width = 0;
    int height = 0;
};
// The page bitmap in page pixels (1/96 inch): the printable area times the resolution
// factor, truncated, with the longer side cut to MaxPlotBitmapSide and the other in
// proportion. writerPixelsPerInch converts the writer's printable pixels.
PlotPageSize PlotPageSizeFor(int printableWidth, int printableHeight, double writerPixelsPerInch,
                             double resolutionFactor);

// Sets up one page on the writer, draws the view through the report and ends the
// document. False when there is nothing to print, or the report or the writer failed
// (their texts are in the writer's error list).
bool PrintPlot(const PlotPrintView& view, App::ReportWriter& writer, double sizeFactor, double resolutionFactor,
               PlotPrintPrompter* prompter = nullptr);

// Asks for the file (and whether to replace it, about the name that is written),
// writes the PDF and shows a failure. True when a file was written; false at once,
// asking nothing, when the view has no transform or no report.
bool PrintToPdf(const PlotPrintView& view, PlotPrintPrompter& prompter, const PdfWriterMaker& makeWriter);
// Runs the print dialog, then prints at 0.9 of the printable area. The maker gives the
// writer over the printer the dialog set up (its copies included).
bool PrintToPrinter(const PlotPrintView& view, PlotPrintPrompter& prompter, const PrinterWriterMaker& makeWriter);

}  // namespace Gui
