#pragma once
// The preplot report of a run, as a PDF document or a plain text file beside
// the output base path: a title page, the report text sections of the bundle
// under their headings, the survey sketch (PDF only) and the line lists on
// landscape pages. A PDF report that cannot be written leaves one error,
// "Failed to write report - file still open?"; a text report "Cannot write file: <path>".

#include "domain/preplot/output/PreplotFileWriter.h"

#include <memory>
#include <string>
#include <vector>

namespace App {
class ReportWriter;
}

namespace Domain {

class PreplotReportFileWriter : public PreplotFileWriter {
public:
    PreplotReportFileWriter(const PreplotFileWriterData& data, Logger* logger);
    ~PreplotReportFileWriter();

    // baseName + ".pdf" (pdf) or + ".txt".
    void Write(const std::string& baseName, bool pdf);
    // The report onto a writer made by the caller (used by Write; tests drive
    // it on a recording writer). False when it could not be written.
    bool WriteReport(App::ReportWriter& writer, bool pdf);

    // Texts of a PDF line list from this many on are not printed.
    static constexpr int MaxPrintedListTexts = 5000;
    static constexpr int LogoHeightPixels = 130;
    static constexpr const char* FailureText = "Failed to write report - file still open?";

private:
    void WriteTitlePage();
    // Alignment 0 left, 2 right. Nothing for an empty path, a missing file or
    // a picture that does not decode.
    void DrawLogo(const std::string& path, int alignment);
    void WriteSectionHeading(const std::string& text);
    void WritePlainSection(const std::string& heading, const std::vector<std::string>& texts);
    void WritePolygonSection();
    void WriteSketchSection();
    void WriteLineListSection(const std::string& title, const std::vector<std::string>& texts, bool pdf);
    // The first text as the column header, repeated at the top of every
    // further page, then the rows.
    void WriteTable(const std::vector<std::string>& texts, const std::string& headerStyle,
                    const std::string& bodyStyle);

    App::ReportWriter* reportWriter = nullptr;
};

}  // namespace Domain
