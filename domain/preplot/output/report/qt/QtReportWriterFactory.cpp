/*
 * Creates the Qt-based writers behind the ReportWriter interface and registers the Gnostice one,
 * with the picture decoder, as hooks of the report library. The TMS and printer writers are not
 * registered here; they are made by calling their creators.
 */
#include "domain/preplot/output/report/qt/QtReportWriterFactory.h"
#include "domain/preplot/output/report/ReportBitmap.h"
#include "domain/preplot/output/report/ReportWriter.h"
#include "domain/preplot/output/report/ReportWriterFactory.h"
#include "domain/preplot/output/report/qt/ReportPictureBitmap.h"

#include "domain/preplot/output/report/qt/GnosticePDFWriter.h"
#include "domain/preplot/output/report/qt/PrinterReportWriter.h"
#include "domain/preplot/output/report/qt/TMSPDFWriter.h"

namespace App::ReportWriterFactory {

std::unique_ptr<ReportWriter> CreateGnosticePDFWriter(const std::string& outputPath)
{
    return std::make_unique<GnosticePDFWriter>(outputPath);
}

std::unique_ptr<ReportWriter> CreateTMSPDFWriter(const std::string& outputPath)
{
    return std::make_unique<TMSPDFWriter>(outputPath);
}

std::unique_ptr<ReportWriter> CreatePrinterReportWriter(QPrinter& printer)
{
    return std::make_unique<PrinterReportWriter>(printer);
}

void InstallQtReportBackEnds()
{
    // Neither lambda captures anything, so the hooks stay valid after this function returns.
    SetPdfWriterMaker([](const std::string& outputPath) { return CreateGnosticePDFWriter(outputPath); });
    SetPictureLoader([](const std::string& path, int height) { return LoadPictureBitmap(path, height); });
}

}  // namespace App::ReportWriterFactory
