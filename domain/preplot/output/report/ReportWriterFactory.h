#pragma once
// The ways to make a report writer. Each function returns a new writer that the
// caller owns. The back ends that need the GUI toolkit (PDF, printer) add their
// functions to this namespace from their own library and header.

#include <memory>
#include <string>

namespace App {

class ReportWriter;
class RichTextDocument;

namespace ReportWriterFactory {

std::unique_ptr<ReportWriter> CreateTextReportWriter(const std::string& outputPath);
// A null document: the writer keeps its own, so only a saved file remains.
std::unique_ptr<ReportWriter> CreateRTFWriter(RichTextDocument* document, const std::string& outputPath);

}  // namespace ReportWriterFactory
}  // namespace App
