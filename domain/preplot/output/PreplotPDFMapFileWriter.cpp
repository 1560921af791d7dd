/*
 * Puts the survey sketch into a PDF document of its own. Write sets the output path, stops early
 * when no map layer is selected, and otherwise hands a newly made PDF writer to WriteMap. WriteMap
 * makes the sketch, sets up the page, draws and closes the document; a missing back end, a missing
 * sketch or a failed save each end as an added error.
 */
#include "domain/preplot/output/PreplotPDFMapFileWriter.h"

#include "app/Logger.h"
#include "domain/preplot/output/PreplotFileWriterData.h"
#include "domain/preplot/output/PreplotReportFileWriter.h"
#include "domain/preplot/output/PreplotSketch.h"
#include "domain/preplot/output/report/ReportWriterFactory.h"
#include "domain/preplot/output/report/ReportWriter.h"

#include <exception>

namespace Domain {

PreplotPDFMapFileWriter::PreplotPDFMapFileWriter(const PreplotFileWriterData& data, Logger* logger)
    : PreplotFileWriter(data, logger)
{
}

void PreplotPDFMapFileWriter::Write(const std::string& baseName)
{
    outputPath = baseName + "_map.pdf";
    if (!data.project.map.AnyLayerSelected()) {
        // A map without layers counts as no failure: it is logged if there is a logger, and no
        // error is added.
        if (logger)
            logger->Write(NoLayersText);
        return;
    }
    LogWriting("PDF map file");
    std::unique_ptr<App::ReportWriter> writer = App::ReportWriterFactory::CreatePdfReportWriter(outputPath);
    if (writer)
        WriteMap(*writer);
    else
        AddError(App::ReportWriterFactory::NoPdfBackEndText + outputPath);
}

void PreplotPDFMapFileWriter::WriteMap(App::ReportWriter& writer)
{
    // The sketch is made first: a program without the plot layers writes no
    // empty map.
    std::unique_ptr<PreplotSketch> sketch = MakePreplotSketch(data);
    if (!sketch) {
        AddError(NoSketchText);
        return;
    }
    WarnOfMissingCoastline(data, *this, "PDF map");
    bool written = false;
    try {
        writer.SetTopMargin(1.0);
        writer.SetLeftMargin(0.5);
        writer.SetRightMargin(0.5);
        writer.SetBottomMargin(0.5);
        writer.SetHeaderTitle("HeaderLarge", "Preplot Report - " + data.projectName);
        writer.SetPaperSize(data.project.map.paper_size);
        writer.BeginDocument();
        writer.NewParagraph();
        sketch->Draw(writer);
        // Read after Draw, so that warnings raised while drawing are included.
        AddWarnings(sketch->GetWarnings());
        writer.NewPage(1);
        written = writer.EndDocument();
    } catch (const std::exception&) {
        // A std::exception from setup, drawing or closing ends like a false from EndDocument, in
        // one FailureText error.
        written = false;
    }
    if (!written)
        AddError(PreplotReportFileWriter::FailureText);
}

}  // namespace Domain
