/*
 * Runs the report writer and the PDF map writer on a small bundle and checks the files, log lines
 * and errors they give. Some tests call Write with a base name and read back the finished PDF or
 * text file. Others pass a recording back end to WriteReport, which shows the order of pages,
 * paragraphs and lines that a finished file would hide. The sketch comes from a factory installed
 * for the whole process, so the fixture clears it before and after each test. A test that needs a
 * sketch installs one that counts how often it is drawn.
 */
#include "domain/preplot/output/PreplotPDFMapFileWriter.h"
#include "domain/preplot/output/PreplotReportFileWriter.h"

#include "app/Cp1252.h"
#include "app/Logger.h"
#include "domain/preplot/output/tests/RecordingLog.h"
#include "domain/preplot/output/PreplotFileWriterData.h"
#include "domain/preplot/output/PreplotSketch.h"
#include "domain/preplot/output/report/ReportWriter.h"
#include "domain/preplot/output/report/TextReportWriter.h"
#include "domain/preplot/output/report/qt/tests/PdfTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

// The text back end with the calls the report makes recorded, in order.
class CallRecordingWriter : public App::TextReportWriter {
public:
    // Each recorded call but DrawRectangle is passed on to the text back end, so a text file is
    // opened at the given path as well.
    explicit CallRecordingWriter(const std::string& path) : App::TextReportWriter(path) {}
    void NewPage(int force) override
    {
        calls.push_back("NewPage " + std::to_string(force));
        App::TextReportWriter::NewPage(force);
    }
    void SetLandscape(int value) override
    {
        calls.push_back("SetLandscape " + std::to_string(value));
        App::TextReportWriter::SetLandscape(value);
    }
    void NewParagraph() override
    {
        calls.push_back("NewParagraph");
        // The text back end makes its paragraph break of blank lines.
        inParagraph = true;
        App::TextReportWriter::NewParagraph();
        inParagraph = false;
    }
    void WriteLine(const std::string& text) override
    {
        // An empty line that the report itself writes is still recorded, as "WriteLine " with
        // nothing after the space.
        if (!inParagraph)
            calls.push_back("WriteLine " + text);
        App::TextReportWriter::WriteLine(text);
    }
    void DrawRectangle(double, double, double, double) override { calls.push_back("DrawRectangle"); }
    std::vector<std::string> calls;
    bool inParagraph = false;
};

// Binary mode keeps the carriage returns, which the line ending checks depend on.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Compares whole entries, so "WriteLine POLYGON" does not match a longer line that starts the same
// way.
bool Has(const std::vector<std::string>& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// A sketch that frames the square it was given.
class FrameSketch : public Domain::PreplotSketch {
public:
    void Draw(App::ReportWriter& writer) override
    {
        ++drawn;
        writer.DrawRectangle(0.0, 0.0, 1.0, 1.0);
    }
    // Static because the factory makes the sketch and hands it over, leaving the test no object to
    // ask. The count carries over between tests, so a test that reads it sets it to zero first.
    static inline int drawn = 0;
};

class ReportFileTest : public ::testing::Test {
protected:
    // Builds a bundle in which each report section has some text. The first row of polygonText and
    // of sailLineList is a column heading, so a list with one row holds no data.
    void SetUp() override
    {
        logger.AddStream(new RecordingLog(logLines));
        project.general.survey_type = Domain::SurveyType::ThreeD;
        project.path = folder.File("survey.kvprj");
        project.output.report_header = "North Sea 3D";
        project.info.general_info = {{"Client", "Caf\xC3\xA9 Oil"}, {"A title of twenty chars", "text"}};
        data = std::make_unique<Domain::PreplotFileWriterData>(project, folder.Path().string());
        data->projectName = "survey";
        Domain::PreplotFileWriterData::ReportStrings& strings = data->reportStrings;
        strings.geodeticText = {"Projection                         UTM zone 31N"};
        strings.geophysicalText = {"Bin width                          12.5 m"};
        strings.preplotParametersText = {"Line direction                     30.0\xC2\xB0"};
        strings.polygonText = {"  No  Easting  Northing", "   1  500000.0 5600000.0"};
        strings.computationResultText = {"Sail lines                         2"};
        strings.sailLineList = {"Line  FSP  LSP", "Row1001", "Row1002"};
        // Without a factory there is no sketch to draw; tests that want one install it themselves.
        Domain::SetPreplotSketchFactory(nullptr);
    }
    // The factory outlives the fixture, so it is cleared here for whatever test runs next.
    void TearDown() override { Domain::SetPreplotSketchFactory(nullptr); }

    // Has no extension: the writers add ".pdf", ".txt" or "_map.pdf" to it.
    std::string Base() const { return folder.File("survey_V1"); }

    PdfTest::TempFolder folder;
    Domain::KorvatelProject project;
    std::unique_ptr<Domain::PreplotFileWriterData> data;
    Logger logger{false};
    std::vector<std::string> logLines;
};

// No sketch is installed here, so the PDF has its SKETCH heading even without a drawing, while the
// text report leaves the heading out.
TEST_F(ReportFileTest, PdfAndTextShareTheBaseNameAndOnlyThePdfHasASketch)
{
    Domain::PreplotReportFileWriter pdfWriter(*data, &logger);
    pdfWriter.Write(Base(), true);
    EXPECT_FALSE(pdfWriter.HasErrors()) << pdfWriter.GetErrorText();
    Domain::PreplotReportFileWriter textWriter(*data, &logger);
    textWriter.Write(Base(), false);
    EXPECT_FALSE(textWriter.HasErrors()) << textWriter.GetErrorText();

    // The whole log is compared, so each run must log exactly one line, with the full path of its
    // file.
    EXPECT_EQ(logLines, (std::vector<std::string>{"Writing PDF file: " + Base() + ".pdf",
                                                  "Writing Text file: " + Base() + ".txt"}));
    const std::vector<std::string> pdfLines = PdfTest::PdfTextLines(Base() + ".pdf");
    EXPECT_TRUE(PdfTest::Contains(pdfLines, "SKETCH"));
    EXPECT_TRUE(PdfTest::Contains(pdfLines, "GEODETIC PARAMETERS"));
    EXPECT_NE(PdfTest::PdfText(Base() + ".pdf").find("Row1002"), std::string::npos);
    const std::string text = ReadFile(Base() + ".txt");
    EXPECT_EQ(text.find("SKETCH"), std::string::npos);
    EXPECT_NE(text.find("COMPUTATION RESULT"), std::string::npos);
    EXPECT_NE(text.find("Row1002\r\n"), std::string::npos);
}

TEST_F(ReportFileTest, TextReportIsUtf8WithCRLF)
{
    Domain::PreplotReportFileWriter writer(*data, &logger);
    writer.Write(Base(), false);
    const std::string text = ReadFile(Base() + ".txt");
    // Titles padded to 22 characters; a longer one is followed directly by ": ".
    EXPECT_TRUE(Utils::IsValidUtf8(text));
    // "Client:" takes 7 characters and 15 spaces fill it up to 22. The other title has 23
    // characters, already past that width, so a colon and one space follow it.
    EXPECT_NE(text.find("Client:               Caf\xC3\xA9 Oil\r\n"), std::string::npos);
    EXPECT_NE(text.find("A title of twenty chars: text\r\n"), std::string::npos);
    EXPECT_NE(text.find("30.0\xC2\xB0\r\n"), std::string::npos);
    EXPECT_NE(text.find("Version number:       1\r\n"), std::string::npos);
    // Looks at each line feed in turn. The test for at > 0 comes first, so that a line feed at the
    // very start fails instead of reading before the text.
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << "bare line feed at " << at;
}

TEST_F(ReportFileTest, LongPdfLineListGivesTheNoteAndTheTextReportListsEveryLine)
{
    std::vector<std::string>& list = data->reportStrings.sailLineList;
    // The heading plus rows 1 to 4999 make 5000 entries. That is the number in the PDF note, so
    // the heading is counted, and it is enough to have the list replaced by the note.
    list = {"Line  FSP  LSP"};
    for (int i = 1; i < 5000; ++i)
        list.push_back("L" + std::to_string(i) + "  1  11");
    Domain::PreplotReportFileWriter pdfWriter(*data, &logger);
    pdfWriter.Write(Base(), true);
    const std::vector<std::string> pdfLines = PdfTest::PdfTextLines(Base() + ".pdf");
    EXPECT_TRUE(PdfTest::Contains(pdfLines, "SAIL LINES"));
    EXPECT_TRUE(PdfTest::Contains(pdfLines, "5000 lines - too many to print."));
    EXPECT_TRUE(PdfTest::Contains(pdfLines, "For the complete list, please refer to the .txt file."));
    EXPECT_FALSE(PdfTest::Contains(pdfLines, "L4999  1  11"));

    Domain::PreplotReportFileWriter textWriter(*data, &logger);
    textWriter.Write(Base(), false);
    const std::string text = ReadFile(Base() + ".txt");
    EXPECT_NE(text.find("L4999  1  11\r\n"), std::string::npos);
    EXPECT_EQ(text.find("too many to print"), std::string::npos);
}

// The other side of the limit: 4999 entries are still printed. Passing true asks for the PDF form
// of the report, although the back end writes text, so that the rows can be counted as calls.
TEST_F(ReportFileTest, ListBelowTheLimitIsPrintedInThePdf)
{
    Domain::PreplotReportFileWriter writer(*data, &logger);
    CallRecordingWriter recording(Base() + ".txt");
    // The list already holds a heading and two rows. Growing it to 4999 adds 4999 - 3 = 4996
    // copies of "row".
    data->reportStrings.sailLineList.resize(4999, "row");
    ASSERT_TRUE(writer.WriteReport(recording, true));
    EXPECT_EQ(std::count(recording.calls.begin(), recording.calls.end(), "WriteLine row"), 4996);
}

// The text back end that asks for the run's abort once it has written a given row.
class AbortingWriter : public CallRecordingWriter {
public:
    // Must be given the same bundle as the report writer, since the abort is passed through its
    // abortRequested flag. The bundle is held by reference and has to outlive this object.
    AbortingWriter(const std::string& path, Domain::PreplotFileWriterData& data, std::string abortAfter)
        : CallRecordingWriter(path), data(data), abortAfter(std::move(abortAfter))
    {
    }
    void WriteLine(const std::string& text) override
    {
        // The row is written and recorded before the abort is requested, so the row that triggers
        // it is part of the count.
        CallRecordingWriter::WriteLine(text);
        // The whole text must match: "Chord 100" does not fire on "Chord 1000".
        if (text == abortAfter)
            data.abortRequested = true;
    }

private:
    Domain::PreplotFileWriterData& data;
    const std::string abortAfter;
};

TEST_F(ReportFileTest, AnAbortPartWayThroughALongLineListEndsIt)
{
    // A curved survey's list: a row per chord of its one line.
    std::vector<std::string>& list = data->reportStrings.sailLineList;
    list = {"Line  FSP  LSP"};
    // Three times the test interval leaves plenty of rows after the stop, so a writer that ignored
    // the abort would give a much larger count.
    for (int i = 1; i <= 3 * static_cast<int>(Domain::StepsPerAbortTest); ++i)
        list.push_back("Chord " + std::to_string(i));
    Domain::PreplotReportFileWriter writer(*data, &logger);
    // The request must come before the first row at which the flag is read, so the expected count
    // holds just while StepsPerAbortTest is above 100.
    AbortingWriter recording(Base() + ".txt", *data, "Chord 100");
    (void)writer.WriteReport(recording, false);
    // A prefix test that counts the chord rows and leaves out the heading and the other sections.
    const auto rows = std::count_if(recording.calls.begin(), recording.calls.end(),
                                    [](const std::string& call) { return call.rfind("WriteLine Chord ", 0) == 0; });
    // The abort is read at every StepsPerAbortTest-th row.
    EXPECT_EQ(rows, static_cast<long>(Domain::StepsPerAbortTest) - 1);
}

TEST_F(ReportFileTest, SurveyWithoutPolygonKeepsThePageBreakButNoHeading)
{
    // A heading with no rows under it counts as no polygon.
    data->reportStrings.polygonText = {"  No  Easting  Northing"};
    Domain::PreplotReportFileWriter writer(*data, &logger);
    CallRecordingWriter withoutPolygon(Base() + ".txt");
    ASSERT_TRUE(writer.WriteReport(withoutPolygon, false));
    EXPECT_FALSE(Has(withoutPolygon.calls, "WriteLine POLYGON"));
    EXPECT_FALSE(Has(withoutPolygon.calls, "WriteLine RECEIVER LINES"));

    data->reportStrings.polygonText.push_back("   1  500000.0 5600000.0");
    // Uses a second file name because the first recording writer still exists at this point.
    CallRecordingWriter withPolygon(Base() + "-2.txt");
    ASSERT_TRUE(writer.WriteReport(withPolygon, false));
    EXPECT_TRUE(Has(withPolygon.calls, "WriteLine POLYGON"));
    // Counts breaks recorded with the value 1; a NewPage with another value is left out.
    auto forcedBreaks = [](const std::vector<std::string>& calls) {
        return std::count(calls.begin(), calls.end(), "NewPage 1");
    };
    // Title, geodetic/geophysical, parameters, polygon, result (to the landscape
    // pages), sail lines.
    EXPECT_EQ(forcedBreaks(withoutPolygon.calls), 6);
    EXPECT_EQ(forcedBreaks(withPolygon.calls), 6);
    // Landscape is set before the break that ends the result section, and no
    // second break follows it.
    const auto landscape = std::find(withPolygon.calls.begin(), withPolygon.calls.end(), "SetLandscape 1");
    // Both checks stop the test before the entry at, or just after, the landscape call is
    // dereferenced.
    ASSERT_NE(landscape, withPolygon.calls.end());
    ASSERT_NE(landscape + 1, withPolygon.calls.end());
    EXPECT_EQ(*(landscape + 1), "NewPage 1");
    EXPECT_NE(*(landscape - 1), "NewPage 1");
}

TEST_F(ReportFileTest, EmptyReportHeaderCountsAsNoLines)
{
    project.output.report_header.clear();
    data->project.output.report_header.clear();
    Domain::PreplotReportFileWriter writer(*data, &logger);
    CallRecordingWriter recording(Base() + ".txt");
    ASSERT_TRUE(writer.WriteReport(recording, false));
    // With no header lines the title page still writes one empty line, with four paragraph breaks
    // before it and five after.
    const std::vector<std::string> expected = {"DrawRectangle", "NewParagraph", "NewParagraph", "NewParagraph",
                                               "NewParagraph",  "WriteLine ",   "NewParagraph", "NewParagraph",
                                               "NewParagraph",  "NewParagraph", "NewParagraph"};
    const auto frame = std::find(recording.calls.begin(), recording.calls.end(), "DrawRectangle");
    // Also covers a missing frame: the distance to the end is then 0, less than the 11 expected
    // entries, and the test stops before the slice is copied.
    ASSERT_GE(recording.calls.end() - frame, static_cast<std::ptrdiff_t>(expected.size()));
    EXPECT_EQ(std::vector<std::string>(frame, frame + expected.size()), expected);
}

// The folder "missing" is not created beforehand, so neither format can save its file. The full
// error list is compared, which allows one error per run, and the writer must not create the
// folder.
TEST_F(ReportFileTest, ReportThatCannotBeSavedGivesTheFailureError)
{
    const std::string base = folder.File("missing/survey_V1");
    for (bool pdf : {false, true}) {
        Domain::PreplotReportFileWriter writer(*data, &logger);
        writer.Write(base, pdf);
        const std::string expected =
            pdf ? "Failed to write report - file still open?" : "Cannot write file: " + base + ".txt" + ": No such file or directory";
        EXPECT_EQ(writer.GetErrors(), App::StringList{expected}) << pdf;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.File("missing")));
}

TEST_F(ReportFileTest, OnlyLogosThatDecodeAreDrawn)
{
    Domain::PreplotReportFileWriter plain(*data, &logger);
    plain.Write(Base(), true);
    // The number of images on the first page without logos is the baseline, so the checks below
    // depend on the difference and not on what else the page shows.
    const int imagesWithoutLogos = PdfTest::PdfDocument(Base() + ".pdf").ImageCount(0);
    const std::string broken = folder.File("broken.png");
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // the report reads it. One logo path is thus a file that is no picture, and the other names no
    // file.
    std::ofstream(broken) << "not a picture";
    data->project.output.logo_file_path_1 = broken;
    data->project.output.logo_file_path_2 = folder.File("nothing.png");
    Domain::PreplotReportFileWriter writer(*data, &logger);
    writer.Write(Base(), true);
    EXPECT_FALSE(writer.HasErrors()) << writer.GetErrorText();
    EXPECT_EQ(PdfTest::PdfDocument(Base() + ".pdf").ImageCount(0), imagesWithoutLogos);

    // A picture that decodes is drawn.
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(folder.File("logo.png"))));
    // The second path still names a file that does not exist, so the one extra image comes from
    // this logo.
    data->project.output.logo_file_path_1 = folder.File("logo.png");
    Domain::PreplotReportFileWriter withLogo(*data, &logger);
    withLogo.Write(Base(), true);
    EXPECT_FALSE(withLogo.HasErrors()) << withLogo.GetErrorText();
    EXPECT_EQ(PdfTest::PdfDocument(Base() + ".pdf").ImageCount(0), imagesWithoutLogos + 1);
}

// A sketch is installed, which leaves the empty layer selection as the reason for writing nothing.
// That case is logged and raises no message.
TEST_F(ReportFileTest, PdfMapWithoutLayersWritesNothing)
{
    data->project.map.layer.fill(false);
    Domain::SetPreplotSketchFactory([](const Domain::PreplotFileWriterData&) { return std::make_unique<FrameSketch>(); });
    Domain::PreplotPDFMapFileWriter writer(*data, &logger);
    writer.Write(Base());
    EXPECT_FALSE(writer.HasMessages());
    EXPECT_EQ(logLines, std::vector<std::string>{"PDF map file not written: no layers selected"});
    EXPECT_FALSE(std::filesystem::exists(Base() + "_map.pdf"));
}

// No factory is installed after SetUp, and here the missing sketch is reported as an error instead
// of a log line.
TEST_F(ReportFileTest, PdfMapWithoutSketchIsAnError)
{
    Domain::PreplotPDFMapFileWriter writer(*data, &logger);
    writer.Write(Base());
    EXPECT_EQ(writer.GetErrors(), App::StringList{Domain::PreplotPDFMapFileWriter::NoSketchText});
    EXPECT_FALSE(std::filesystem::exists(Base() + "_map.pdf"));
}

TEST_F(ReportFileTest, PdfMapIsOneA4PageForPaperSizesFourAndSeven)
{
    Domain::SetPreplotSketchFactory([](const Domain::PreplotFileWriterData&) { return std::make_unique<FrameSketch>(); });
    for (int paper : {4, 7}) {
        data->project.map.paper_size = paper;
        // Reset for each paper size, so that a value of 1 means one drawing per map.
        FrameSketch::drawn = 0;
        Domain::PreplotPDFMapFileWriter writer(*data, &logger);
        writer.Write(Base());
        EXPECT_FALSE(writer.HasErrors()) << writer.GetErrorText();
        EXPECT_EQ(FrameSketch::drawn, 1);
        PdfTest::PdfDocument pdf(Base() + "_map.pdf");
        ASSERT_EQ(pdf.PageCount(), 1) << paper;
        // PDF sizes are in points, 72 to the inch: A4 is 210 x 297 mm, about 595 x 842 points in
        // portrait.
        EXPECT_NEAR(pdf.Width(0), 595.0, 1.5) << paper;
        EXPECT_NEAR(pdf.Height(0), 842.0, 1.5) << paper;
    }
    EXPECT_EQ(logLines.back(), "Writing PDF map file: " + Base() + "_map.pdf");
    // Both sizes write to the same path, so this reads the map made last. Its title uses the
    // project name.
    EXPECT_NE(PdfTest::PdfText(Base() + "_map.pdf").find("Preplot Report - survey"), std::string::npos);
}

TEST_F(ReportFileTest, PdfMapAndReportTitleTheProjectAsTheOtherFilesNameIt)
{
    // A project file named beyond ASCII: the run names it "Etudes" in every file.
    data->project.path = folder.File("\u00C9tudes.kvprj");
    // The path and the project name now differ, so the search below shows which of them the titles
    // use: the name must appear and the accented form from the path must not.
    data->projectName = "Etudes";
    Domain::SetPreplotSketchFactory([](const Domain::PreplotFileWriterData&) { return std::make_unique<FrameSketch>(); });
    Domain::PreplotPDFMapFileWriter map(*data, &logger);
    map.Write(Base());
    Domain::PreplotReportFileWriter report(*data, &logger);
    report.Write(Base(), true);
    for (const std::string& pdf : {Base() + "_map.pdf", Base() + ".pdf"}) {
        SCOPED_TRACE(pdf);
        const std::string text = PdfTest::PdfText(pdf);
        EXPECT_NE(text.find("Preplot Report - Etudes"), std::string::npos) << text;
        EXPECT_EQ(text.find("\u00C9tudes"), std::string::npos) << text;
    }
}

// The count rises to 1 with the PDF and stays there for the text report, so the sketch is drawn
// for the PDF alone, even when one writer makes both.
TEST_F(ReportFileTest, PdfReportSketchSectionDrawsTheInstalledSketch)
{
    Domain::SetPreplotSketchFactory([](const Domain::PreplotFileWriterData&) { return std::make_unique<FrameSketch>(); });
    FrameSketch::drawn = 0;
    Domain::PreplotReportFileWriter writer(*data, &logger);
    writer.Write(Base(), true);
    EXPECT_EQ(FrameSketch::drawn, 1);
    writer.Write(Base(), false);
    EXPECT_EQ(FrameSketch::drawn, 1);
}

}  // namespace
