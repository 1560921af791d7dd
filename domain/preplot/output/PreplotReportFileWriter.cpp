/*
 * Lays out the preplot report once and sends it to either a PDF or a text back end. Write picks
 * the back end by its pdf flag and passes it to WriteReport, which sets up styles and margins,
 * begins the document, writes the sections in order and ends it. The section texts come ready made
 * from the bundle's reportStrings, so Prepare must have run before. The section methods take no
 * writer: they share the reportWriter pointer, which is set only while WriteReport runs.
 */
#include "domain/preplot/output/PreplotReportFileWriter.h"

#include "app/Logger.h"
#include "app/MathUtils.h"
#include "app/StringUtils.h"
#include "domain/preplot/output/PreplotFileWriterData.h"
#include "domain/preplot/output/PreplotSketch.h"
#include "domain/preplot/output/report/ReportBitmap.h"
#include "domain/preplot/output/report/ReportWriter.h"
#include "domain/preplot/output/report/ReportWriterFactory.h"

#include <exception>
#include <filesystem>

namespace Domain {

namespace {

// Leaves two blanks after the longest fixed label, "Version description:" with its 20 characters,
// so the values start in one column of the fixed-width InfoText font.
constexpr int InfoLabelWidth = 22;
constexpr int Black = 0;
// The blue component sits in the high byte here; read in red-green-blue order the same number
// would be red.
constexpr int Blue = 0xFF0000;

}  // namespace

PreplotReportFileWriter::PreplotReportFileWriter(const PreplotFileWriterData& data, Logger* logger)
    : PreplotFileWriter(data, logger)
{
}

PreplotReportFileWriter::~PreplotReportFileWriter() = default;

void PreplotReportFileWriter::Write(const std::string& baseName, bool pdf)
{
    // Set before anything can fail, because the error texts below and in WriteReport name this
    // path.
    outputPath = baseName + (pdf ? ".pdf" : ".txt");
    LogWriting(pdf ? "PDF file" : "Text file");
    std::unique_ptr<App::ReportWriter> writer = pdf ? App::ReportWriterFactory::CreatePdfReportWriter(outputPath)
                                                    : App::ReportWriterFactory::CreateTextReportWriter(outputPath);
    // The result can be dropped: WriteReport has already added an error for a report that was not
    // written.
    if (writer)
        (void)WriteReport(*writer, pdf);
    else
        AddError(App::ReportWriterFactory::NoPdfBackEndText + outputPath);
}

bool PreplotReportFileWriter::WriteReport(App::ReportWriter& writer, bool pdf)
{
    // Borrowed from the caller for this call only. The section methods dereference it without a
    // check, so they may run only between here and the reset below.
    reportWriter = &writer;
    bool written = false;
    try {
        writer.AddStyle("InfoText", "Consolas", 12, false, false, Black, 0);
        writer.AddStyle("SectionText", "Consolas", 11, false, false, Black, 0);
        writer.AddStyle("HeaderRow", "Consolas", 11, true, false, Blue, 0);
        writer.AddStyle("LineListHeading", "Consolas", 8, false, false, Blue, 0);
        writer.AddStyle("LineListBody", "Consolas", 8, false, false, Black, 0);
        writer.SetTopMargin(1.0);
        writer.SetLeftMargin(0.5);
        writer.SetRightMargin(0.5);
        writer.SetBottomMargin(0.5);
        writer.SetHeaderTitle("HeaderLarge", "Preplot Report - " + data.projectName);
        writer.EnableContents();
        writer.BeginDocument();

        WriteTitlePage();
        writer.NewPage(1);
        const PreplotFileWriterData::ReportStrings& strings = data.reportStrings;
        WritePlainSection("GEODETIC PARAMETERS", strings.geodeticText);
        writer.WriteSeparator();
        WritePlainSection("GEOPHYSICAL PARAMETERS", strings.geophysicalText);
        writer.NewPage(1);
        WritePlainSection("PREPLOT PARAMETERS", strings.preplotParametersText);
        writer.NewPage(1);
        WritePolygonSection();
        writer.NewPage(1);
        WritePlainSection("COMPUTATION RESULT", strings.computationResultText);
        if (pdf) {
            writer.NewPage(1);
            WriteSketchSection();
        }
        // The break to the landscape pages ends the last portrait section: a
        // break of its own before it left a page without text.
        writer.SetLandscape(1);
        writer.NewPage(1);
        WriteLineListSection("SAIL LINES", strings.sailLineList, pdf);
        writer.NewPage(1);
        WriteLineListSection("RECEIVER LINES", strings.receiverLineList, pdf);
        written = writer.EndDocument();
    } catch (const std::exception&) {
        written = false;
    }
    // Reset after success and after a caught exception alike, so no pointer to the caller's writer
    // stays behind. The error handling below therefore uses the parameter. A text report gives the
    // writer's own first error if it has one; a PDF gives the fixed FailureText.
    reportWriter = nullptr;
    // A report that could not be saved was once silent and the run reported
    // success without its file.
    if (!written && !pdf && writer.HasErrors())
        AddError(writer.GetErrors().front());
    else if (!written)
        AddError(pdf ? std::string(FailureText) : "Cannot write file: " + outputPath);
    return written;
}

void PreplotReportFileWriter::WriteTitlePage()
{
    App::ReportWriter& writer = *reportWriter;
    const KorvatelProject& project = data.project;
    const double printableWidth = writer.GetPrintableWidthInches();
    writer.DrawRectangle(-0.2, 0.3, printableWidth + 0.2, 2.0);
    DrawLogo(project.output.logo_file_path_1, 0);
    DrawLogo(project.output.logo_file_path_2, 2);

    writer.SetAlignment(1);
    writer.SetStyle("DocumentTitleBlue");
    writer.SetIndents(2.0, 2.0);
    // A short header starts lower in the frame than a long one. An empty one
    // takes no line, whatever width a back end gives for no text.
    const std::string& header = project.output.report_header;
    // Estimates how many lines the header wraps to: its width over what the two 2.0 indents leave
    // of the printable width, rounded up. With 7.5 printable, 3.5 remain, so a header 8 wide gives
    // 2.29 and counts as 3 lines. The blank paragraphs before it follow from that: four for up to
    // 2 lines, three for 3 or 4, two from 5 on. The indents and the 4.0 must change together.
    const int lineCount =
        header.empty()
            ? 0
            : static_cast<int>(Utils::RoundUpToMultiple(writer.TextWidth(header) / (printableWidth - 4.0), 1.0));
    writer.NewParagraph();
    writer.NewParagraph();
    if (lineCount < 5)
        writer.NewParagraph();
    if (lineCount < 3)
        writer.NewParagraph();
    writer.WriteLine(project.output.report_header);
    for (int i = 0; i < 4; ++i)
        writer.NewParagraph();
    writer.SetAlignment(0);
    writer.ClearIndents();
    writer.NewParagraph();

    WriteSectionHeading("PREPLOT REPORT - " + data.projectName);
    writer.NewParagraph();
    writer.NewParagraph();
    for (const App::TextPair& info : project.info.general_info) {
        writer.SetStyle("InfoText");
        writer.WriteLine(Utils::PadText(info.title + ": ", InfoLabelWidth, false) + info.text);
    }
    writer.WriteSeparator();
    WriteSectionHeading("VERSION");
    writer.SetStyle("InfoText");
    writer.WriteLine(Utils::PadText("Version number:", InfoLabelWidth, false) + std::to_string(project.current_version));
    writer.WriteLine(Utils::PadText("Version description:", InfoLabelWidth, false) + project.general.version_description);
}

void PreplotReportFileWriter::DrawLogo(const std::string& path, int alignment)
{
    std::error_code error;
    // With the error code overload a path that cannot be examined counts as no file instead of
    // throwing, so a bad logo path costs the logo and not the report.
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return;
    // A picture that does not decode or has no height is left out.
    const std::unique_ptr<App::ReportBitmap> bitmap = App::ReportWriterFactory::LoadPicture(path, LogoHeightPixels);
    if (bitmap)
        reportWriter->DrawBitmap(*bitmap, 1.0, alignment, false);
}

void PreplotReportFileWriter::WriteSectionHeading(const std::string& text)
{
    reportWriter->AddContentsEntry(text, 1);
    reportWriter->SetStyle("Heading1");
    reportWriter->WriteLine(text);
}

void PreplotReportFileWriter::WritePlainSection(const std::string& heading, const std::vector<std::string>& texts)
{
    WriteSectionHeading(heading);
    reportWriter->SetStyle("SectionText");
    for (const std::string& text : texts)
        reportWriter->WriteLine(text);
}

void PreplotReportFileWriter::WritePolygonSection()
{
    App::ReportWriter& writer = *reportWriter;
    const std::vector<std::string>& texts = data.reportStrings.polygonText;
    // The first text is the column heading, so a single text means a table without rows; then the
    // section heading and its contents entry are left out too.
    if (texts.size() > 1) {
        WriteSectionHeading("POLYGON");
        writer.NewParagraph();
        WriteTable(texts, "HeaderRow", "SectionText");
    }
    // WriteTable leaves its column heading set as the repeated one. Clearing it keeps the polygon
    // columns from heading the pages of the sections that follow.
    writer.SetRepeatedHeading("", "");
}

void PreplotReportFileWriter::WriteSketchSection()
{
    WriteSectionHeading("SKETCH");
    reportWriter->NewParagraph();
    // Without a sketch the section keeps its heading and stays empty, and no error is added,
    // unlike in the map file, where the sketch is the whole content.
    if (std::unique_ptr<PreplotSketch> sketch = MakePreplotSketch(data)) {
        WarnOfMissingCoastline(data, *this, "PDF report");
        sketch->Draw(*reportWriter);
        AddWarnings(sketch->GetWarnings());
    }
}

void PreplotReportFileWriter::WriteLineListSection(const std::string& title, const std::vector<std::string>& texts,
                                                   bool pdf)
{
    // An empty list gets neither heading nor contents entry. The return also protects WriteTable,
    // which takes the first text without a check.
    if (texts.empty())
        return;
    App::ReportWriter& writer = *reportWriter;
    WriteSectionHeading(title);
    // Only the PDF is cut short; the text report writes every row at any length, which is what the
    // notice relies on.
    if (pdf && texts.size() >= static_cast<std::size_t>(MaxPrintedListTexts)) {
        writer.NewParagraph();
        writer.NewParagraph();
        writer.WriteLine(std::to_string(texts.size()) + " lines - too many to print.");
        writer.NewParagraph();
        writer.WriteLine("For the complete list, please refer to the .txt file.");
        return;
    }
    WriteTable(texts, "LineListHeading", "LineListBody");
}

void PreplotReportFileWriter::WriteTable(const std::vector<std::string>& texts, const std::string& headerStyle,
                                         const std::string& bodyStyle)
{
    App::ReportWriter& writer = *reportWriter;
    // The first text serves twice: as the heading the writer repeats and as the first row written
    // here. The rows therefore start at index 1.
    writer.SetRepeatedHeading(headerStyle, texts.front());
    writer.SetStyle(headerStyle);
    writer.WriteLine(texts.front());
    writer.SetStyle(bodyStyle);
    // A curved survey's line list has a row per chord, millions of them.
    for (std::size_t i = 1; i < texts.size(); ++i) {
        // An abort ends this table only. Control returns to WriteReport, which goes on with the
        // remaining sections and still calls EndDocument.
        if (AbortedAt(i))
            return;
        writer.WriteLine(texts[i]);
    }
}

}  // namespace Domain
