#pragma once
// The report writers that need Qt: the two PDF back ends and the printer. They
// join the text and RTF creators of App::ReportWriterFactory; each returns a new
// writer that the caller owns. A QGuiApplication must exist while they are used.

#include <memory>
#include <string>

class QPrinter;

namespace App {

class ReportWriter;

namespace ReportWriterFactory {

std::unique_ptr<ReportWriter> CreateGnosticePDFWriter(const std::string& outputPath);
std::unique_ptr<ReportWriter> CreateTMSPDFWriter(const std::string& outputPath);
// The printer is the GUI's: it sets the device, the copies and any output file
// before the writer is made, and keeps the printer alive while the writer lives.
std::unique_ptr<ReportWriter> CreatePrinterReportWriter(QPrinter& printer);

// Installs the Gnostice PDF writer and the QImage picture decoder as the report
// library's PDF back end and picture loader.
void InstallQtReportBackEnds();

}  // namespace ReportWriterFactory
}  // namespace App
