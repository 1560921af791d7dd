#include "domain/preplot/output/report/ReportWriterFactory.h"

#include "domain/preplot/output/report/RTFWriter.h"
#include "domain/preplot/output/report/TextReportWriter.h"

namespace App::ReportWriterFactory {

std::unique_ptr<ReportWriter> CreateTextReportWriter(const std::string& outputPath)
{
    return std::make_unique<TextReportWriter>(outputPath);
}

std::unique_ptr<ReportWriter> CreateRTFWriter(RichTextDocument* document, const std::string& outputPath)
{
    return std::make_unique<RTFWriter>(document, outputPath);
}

}  // namespace App::ReportWriterFactory
