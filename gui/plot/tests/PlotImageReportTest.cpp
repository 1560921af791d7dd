/*
 * Follows a plot from its screen view to a PDF or printed page. PrintPlot sets up the page, has
 * the report draw the layers into a bitmap or onto the page canvas, and ends the document;
 * PrintToPdf and PrintToPrinter put the dialogs, the wait display and the error messages around
 * it. The writer, provider, layer and prompter here record what they are asked and can be told to
 * fail. No real PDF is produced, though the replace question is tested against real files in a
 * temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/AppTypes.h"
#include "domain/preplot/output/report/ReportBitmap.h"
#include "domain/preplot/output/report/ReportCanvas.h"
#include "domain/preplot/output/report/ReportWriter.h"
#include "gui/plot/DefaultPlotImageReport.h"
#include "gui/plot/PlotImageSetup.h"
#include "gui/plot/PlotSurfaceProvider.h"
#include "gui/plot/Plotter.h"
#include "gui/plot/PrintPlot.h"
#include "gui/plot/RecordingPlotterCanvas.h"

namespace {

using Texts = std::vector<std::string>;

// At this resolution one writer pixel equals one page pixel of 1/96 inch, so at factor 1 the
// bitmap has the size of the printable area.
constexpr int WriterPixelsPerInch = 96;

// A writer that keeps what the plot asks of it. Its page gives a printable area of
// printableWidth x printableHeight pixels under the plot's margins (0.3 in, top 0.5 in).
class RecordingWriter : public App::ReportWriter {
public:
    // The page size is worked back from the wanted area: 0.6 in for the left and right margins,
    // 0.8 in for top and bottom. The extra half pixel guards against truncation: 1000.5 pixels
    // become 1000, where an exact 1000 could come out as 999 after the trip through inches.
    explicit RecordingWriter(int printableWidth = 1000, int printableHeight = 700)
        : App::ReportWriter("recording.pdf"), width((printableWidth + 0.5) / WriterPixelsPerInch + 0.6),
          height((printableHeight + 0.5) / WriterPixelsPerInch + 0.8)
    {
    }

    struct Bitmap {
        int width = 0;
        int height = 0;
        double scale = 0;
        int alignment = -1;
        bool advance = false;
    };

    // The print functions create and destroy their writer themselves, so a test cannot look at it
    // afterwards. The destructor copies the bitmaps out; the vector behind keep must outlive the
    // writer.
    ~RecordingWriter() override
    {
        if (keep)
            *keep = bitmaps;
    }

    Texts calls;
    std::vector<Bitmap> bitmaps;
    std::vector<Bitmap>* keep = nullptr;  // gets the bitmaps when the writer goes
    // Null unless a test sets it, which stands for a page that cannot be drawn on directly. The
    // writer does not own it.
    App::ReportCanvas* canvas = nullptr;
    bool endResult = true;
    double width;
    double height;

    void SetDocumentInfo(const std::string&, const std::string&, const std::string&, const std::string&) override {}
    void BeginDocument() override { calls.push_back("BeginDocument"); }
    // Failure is reported twice, as the return value and as error text, because the caller shows
    // that text to the user.
    bool EndDocument() override
    {
        calls.push_back("EndDocument");
        if (!endResult)
            AddError("Cannot write file: recording.pdf");
        return endResult;
    }
    int InchesToPixels(double inches) const override { return static_cast<int>(inches * WriterPixelsPerInch); }
    double PixelsToInches(int pixels) const override { return pixels / double(WriterPixelsPerInch); }
    void WriteSeparator() override {}
    void NewPage(int) override {}
    void SetLandscape(int orientation) override { calls.push_back("SetLandscape(" + std::to_string(orientation) + ")"); }
    double PageWidthInches() const override { return width; }
    double PageHeightInches() const override { return height; }
    void WriteText(const std::string&) override {}
    void WriteLine(const std::string&) override {}
    void NewParagraph() override {}
    int LinesLeftOnPage() const override { return 0; }
    bool IncludeTextFile(const std::string&) override { return false; }
    bool IncludeRichTextFile(const std::string&) override { return false; }
    bool SupportsGraphics() const override { return true; }
    void DrawPictureFile(const std::string&, double, int, bool) override {}
    // Keeps only the figures, since the bitmap is a reference that need not live beyond the call.
    void DrawBitmap(const App::ReportBitmap& bitmap, double scale, int alignment, bool advance) override
    {
        calls.push_back("DrawBitmap");
        bitmaps.push_back({bitmap.Width(), bitmap.Height(), scale, alignment, advance});
    }
    App::ReportCanvas* GetCanvas() override { return canvas; }
    void AdvanceToPixelY(int) override {}
    void ApplyStyle(const std::string&) override {}
    void WriteContentsEntry(const std::string&, int) override {}
};

// Drawing goes to a recording canvas and is not turned into pixels. TakeBitmap hands out a new
// blank bitmap of the same size, so only the dimensions reach the writer.
class RecordingBitmap : public Gui::PlotBitmap {
public:
    RecordingBitmap(int width, int height) : m_Width(width), m_Height(height) {}
    Gui::PlotterCanvas& Canvas() override { return canvas; }
    int Width() const override { return m_Width; }
    int Height() const override { return m_Height; }
    std::unique_ptr<App::ReportBitmap> TakeBitmap() override
    {
        return std::make_unique<App::ReportBitmap>(m_Width, m_Height);
    }

    Gui::RecordingPlotterCanvas canvas;

private:
    int m_Width;
    int m_Height;
};

// Each request is noted before it can fail, so a refused size is recorded too. A null bitmap
// stands for an image too large for memory.
class RecordingProvider : public Gui::PlotSurfaceProvider {
public:
    bool allocationFails = false;
    std::vector<std::pair<int, int>> bitmapSizes;
    std::vector<std::pair<int, int>> pageSizes;

    std::unique_ptr<Gui::PlotterCanvas> CreatePageSurface(App::ReportCanvas&, int width, int height) override
    {
        pageSizes.emplace_back(width, height);
        return std::make_unique<Gui::RecordingPlotterCanvas>();
    }
    std::unique_ptr<Gui::PlotBitmap> CreateBitmap(int width, int height) override
    {
        bitmapSizes.emplace_back(width, height);
        if (allocationFails)
            return nullptr;
        return std::make_unique<RecordingBitmap>(width, height);
    }
};

// Keeps the transform and extent it was drawn with.
class ProbeLayer : public Gui::Plotter {
public:
    int draws = 0;
    extent_struct drawnExtent;
    int drawnWidth = 0;
    int drawnHeight = 0;
    // The transform has to be read during the draw: the report takes it away again when the page
    // is finished.
    void Draw() override
    {
        ++draws;
        drawnExtent = GetTransform()->GetExtent();
        drawnWidth = GetTransform()->GetImageWidth();
        drawnHeight = GetTransform()->GetImageHeight();
        MoveTo(0, 0);
        LineTo(100, 100);
    }
};

// Gives the answers set by the test and collects questions and errors. The wait count rises and
// falls with BeginWait and EndWait, so 0 at the end shows they were paired, on failing paths as
// well.
class ScriptedPrompter : public Gui::PlotPrintPrompter {
public:
    std::string chosenFile;
    bool chooses = true;
    bool answersYes = false;
    bool printConfirmed = true;
    Texts questions;
    Texts errors;
    int waits = 0;

    bool ChoosePdfFile(const std::string&, std::string& path) override
    {
        // The path is filled in even when the dialog is cancelled, so the caller has to go by the
        // return value.
        path = chosenFile;
        return chooses;
    }
    bool AskYesNo(const std::string& question) override
    {
        questions.push_back(question);
        return answersYes;
    }
    bool RunPrintDialog() override { return printConfirmed; }
    void ShowError(const std::string& text) override { errors.push_back(text); }
    void BeginWait() override { ++waits; }
    void EndWait() override { --waits; }
};

// A screen view of (0..1000, 0..1000) in a window of the given size.
struct Frame {
    // The view keeps pointers to the screen, layer and report of this same object. A copied Frame
    // would still point into the first one, so the tests construct each in place.
    Frame(int width, int height) : screen(width, height), report(&provider)
    {
        screen.SetExtent(0, 1000, 0, 1000);
        view.screenTransform = &screen;
        view.layers = {&layer};
        view.report = &report;
        view.headerTitle = "Plot title";
        view.headerSubtitle = "Sub";
    }
    Gui::PlotImageSetup screen;
    ProbeLayer layer;
    RecordingProvider provider;
    Gui::DefaultPlotImageReport report;
    Gui::PlotPrintView view;
};

TEST(PrintPlotTest, PdfNameGetsItsExtensionUnlessItHasOne)
{
    // Only the end of the name counts, in upper or lower case: "plot.txt" gets a second extension
    // instead of a changed one, and ".pdf" inside a folder name is not taken for the file's own.
    const std::pair<const char*, const char*> cases[] = {
        {"/tmp/plot", "/tmp/plot.pdf"},           {"/tmp/plot.txt", "/tmp/plot.txt.pdf"},
        {"/tmp/plot.pdf", "/tmp/plot.pdf"},       {"/tmp/plot.PDF", "/tmp/plot.PDF"},
        {"/tmp/plot.Pdf", "/tmp/plot.Pdf"},       {"/tmp/my.pdf.d/plot", "/tmp/my.pdf.d/plot.pdf"},
    };
    for (const auto& [chosen, expected] : cases)
        EXPECT_EQ(Gui::PdfExportPath(chosen), expected) << chosen;
    // Choice 1 doubles the resolution and choice 2 quadruples it; values outside that, 0 and 3
    // here, fall back to 1.
    EXPECT_EQ(Gui::PdfResolutionFactor(1), 2.0);
    EXPECT_EQ(Gui::PdfResolutionFactor(2), 4.0);
    EXPECT_EQ(Gui::PdfResolutionFactor(0), 1.0);
    EXPECT_EQ(Gui::PdfResolutionFactor(3), 1.0);
}

TEST(PrintPlotTest, PageSizeIsPrintableAreaTimesFactorInPagePixelsWithinTheCap)
{
    struct Case {
        int width, height;
        double pixelsPerInch, factor;
        int expectedWidth, expectedHeight;
    };
    // Size is printable pixels x 96 / pixels per inch x factor, so 12000 x 96 / 1200 gives 960.
    // For the capped case, 8000 x 4 = 32000 is cut to 16384, and the other side shrinks by the
    // same ratio: 24000 x 16384 / 32000 = 12288. A side of zero makes the whole size zero.
    const Case cases[] = {
        {1000, 700, 96, 4.0, 4000, 2800},
        {1000, 700, 96, 1.0, 1000, 700},
        {12000, 9000, 1200, 1.0, 960, 720},        // a 1200 dpi printer: pixels of 1/96 inch
        {8000, 6000, 96, 4.0, 16384, 12288},       // the longer side capped, the other in proportion
        {6000, 8000, 96, 4.0, 12288, 16384},
        {0, 700, 96, 4.0, 0, 0},
    };
    for (const Case& c : cases) {
        const Gui::PlotPageSize size = Gui::PlotPageSizeFor(c.width, c.height, c.pixelsPerInch, c.factor);
        EXPECT_EQ(size.width, c.expectedWidth) << c.width << " x " << c.height;
        EXPECT_EQ(size.height, c.expectedHeight) << c.width << " x " << c.height;
    }
}

TEST(PrintPlotTest, PdfPageAtFactorFourIsABitmapPlacedAtAQuarter)
{
    Frame frame(800, 600);
    RecordingWriter writer(1000, 700);
    // The bitmap is four times the printable 1000 x 700, so a placing scale of 1.0 / 4 = 0.25
    // brings it back to that area with four times the detail.
    ASSERT_TRUE(Gui::PrintPlot(frame.view, writer, 1.0, 4.0));
    // The orientation is set before the document begins, and the page consists of one bitmap.
    EXPECT_EQ(writer.calls, (Texts{"SetLandscape(1)", "BeginDocument", "DrawBitmap", "EndDocument"}));
    ASSERT_EQ(writer.bitmaps.size(), 1u);
    EXPECT_EQ(writer.bitmaps[0].width, 4000);
    EXPECT_EQ(writer.bitmaps[0].height, 2800);
    EXPECT_DOUBLE_EQ(writer.bitmaps[0].scale, 0.25);
    EXPECT_EQ(writer.bitmaps[0].alignment, 1);
    EXPECT_TRUE(writer.bitmaps[0].advance);
    EXPECT_EQ(frame.layer.draws, 1);
    EXPECT_EQ(frame.layer.drawnWidth, 4000);
    // Page set-up: margins, header.
    EXPECT_DOUBLE_EQ(writer.GetLeftMargin(), 0.3);
    EXPECT_DOUBLE_EQ(writer.GetBottomMargin(), 0.3);
    EXPECT_DOUBLE_EQ(writer.GetTopMargin(), 0.5);
    EXPECT_EQ(writer.GetHeaderTitleText(), "Plot title");
    // The layer gets its own transform back: the page transform is gone after the print.
    EXPECT_EQ(frame.layer.GetTransform(), nullptr);
}

TEST(PrintPlotTest, PrinterPagePlacesThePlotAtNineTenths)
{
    Frame frame(800, 600);
    ScriptedPrompter prompter;
    // Declared before the call because the writer fills it from its destructor, inside
    // PrintToPrinter.
    std::vector<RecordingWriter::Bitmap> printed;
    ASSERT_TRUE(Gui::PrintToPrinter(frame.view, prompter, [&] {
        auto writer = std::make_unique<RecordingWriter>(1000, 700);
        writer->keep = &printed;
        return std::unique_ptr<App::ReportWriter>(std::move(writer));
    }));
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].width, 1000);
    // The bitmap is made at factor 1, 1000 pixels wide, and shrunk only when it is placed.
    EXPECT_DOUBLE_EQ(printed[0].scale, 0.9);
    EXPECT_TRUE(prompter.errors.empty());
    EXPECT_EQ(prompter.waits, 0);

    // With the print dialog declined, not even a writer may be created, as that could already
    // start a print job.
    prompter.printConfirmed = false;
    bool made = false;
    EXPECT_FALSE(Gui::PrintToPrinter(frame.view, prompter, [&] {
        made = true;
        return std::unique_ptr<App::ReportWriter>();
    }));
    EXPECT_FALSE(made);
}

TEST(PrintPlotTest, WideAndSquareViewsPrintLandscapeTallOnesPortrait)
{
    // The choice follows the shape of the screen window, and a square one counts as wide.
    const std::pair<std::pair<int, int>, const char*> cases[] = {
        {{800, 600}, "SetLandscape(1)"}, {{600, 600}, "SetLandscape(1)"}, {{600, 800}, "SetLandscape(0)"}};
    for (const auto& [size, expected] : cases) {
        Frame frame(size.first, size.second);
        RecordingWriter writer;
        Gui::PrintPlot(frame.view, writer, 1.0, 1.0);
        // Calling front on an empty vector is undefined, so the test stops here if nothing was
        // recorded.
        ASSERT_FALSE(writer.calls.empty());
        EXPECT_EQ(writer.calls.front(), expected) << size.first << " x " << size.second;
    }
}

TEST(PrintPlotTest, PageShowsTheViewWithTwoAndAHalfPercentMoreOnEachSide)
{
    Frame frame(800, 600);
    RecordingWriter writer;
    ASSERT_TRUE(Gui::PrintPlot(frame.view, writer, 1.0, 1.0));
    // 2.5 percent of 1000 is 25, added on each side: -25 to 1025 in both directions.
    EXPECT_DOUBLE_EQ(frame.layer.drawnExtent.Emin, -25.0);
    EXPECT_DOUBLE_EQ(frame.layer.drawnExtent.Emax, 1025.0);
    EXPECT_DOUBLE_EQ(frame.layer.drawnExtent.Nmin, -25.0);
    EXPECT_DOUBLE_EQ(frame.layer.drawnExtent.Nmax, 1025.0);
}

TEST(PrintPlotTest, FailedBitmapOrWriterIsShownNotPassedAsDone)
{
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("korvatel-print-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(folder);

    Frame frame(800, 600);
    frame.provider.allocationFails = true;
    ScriptedPrompter prompter;
    prompter.chosenFile = folder + "/plot";
    // The bitmap request returns null, so the export must report failure and tell the user the
    // size it tried: 1000 x 700, the printable area at factor 1.
    EXPECT_FALSE(Gui::PrintToPdf(frame.view, prompter, [](const std::string& path) {
        return std::unique_ptr<App::ReportWriter>(new RecordingWriter());
    }));
    ASSERT_EQ(prompter.errors.size(), 1u);
    EXPECT_NE(prompter.errors[0].find("Not enough memory for a plot image of 1000 x 700 pixels."), std::string::npos);

    frame.provider.allocationFails = false;
    prompter.errors.clear();
    // Here the drawing succeeds and only the closing of the document fails. The writer's own error
    // text has to reach the user, with the newline that ends each entry.
    EXPECT_FALSE(Gui::PrintToPdf(frame.view, prompter, [](const std::string&) {
        auto writer = std::make_unique<RecordingWriter>();
        writer->endResult = false;
        return std::unique_ptr<App::ReportWriter>(std::move(writer));
    }));
    EXPECT_EQ(prompter.errors, Texts{"Cannot write file: recording.pdf\n"});
    // The wait display must be ended after both failures.
    EXPECT_EQ(prompter.waits, 0);
    std::filesystem::remove_all(folder);
}

TEST(PrintPlotTest, ReplaceQuestionIsAboutTheFileThatIsWritten)
{
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("korvatel-print-name-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(folder);
    // Each stream is a temporary that closes at the end of its statement, so both files exist
    // before the export looks for them.
    std::ofstream(folder + "/existing.pdf") << "old";
    std::ofstream(folder + "/bare") << "not a pdf";

    Frame frame(800, 600);
    ScriptedPrompter prompter;
    std::vector<std::string> written;
    // Notes the path each time a writer is made, so the vector shows both which file would be
    // written and whether one was started at all.
    const Gui::PdfWriterMaker maker = [&](const std::string& path) {
        written.push_back(path);
        return std::unique_ptr<App::ReportWriter>(new RecordingWriter());
    };

    // "existing" becomes "existing.pdf", which exists: asked, and No keeps it.
    prompter.chosenFile = folder + "/existing";
    EXPECT_FALSE(Gui::PrintToPdf(frame.view, prompter, maker));
    EXPECT_EQ(prompter.questions, Texts{"The file already exists, do you wish to replace it ?"});
    EXPECT_TRUE(written.empty());

    // Yes replaces it.
    prompter.answersYes = true;
    EXPECT_TRUE(Gui::PrintToPdf(frame.view, prompter, maker));
    EXPECT_EQ(written, Texts{folder + "/existing.pdf"});

    // "bare" exists but "bare.pdf" does not: nothing to ask about.
    prompter.questions.clear();
    prompter.chosenFile = folder + "/bare";
    EXPECT_TRUE(Gui::PrintToPdf(frame.view, prompter, maker));
    // The check has to use the name with its extension. Checking the chosen name would ask about
    // "bare", a file the export does not touch.
    EXPECT_TRUE(prompter.questions.empty());
    EXPECT_EQ(written.back(), folder + "/bare.pdf");

    // A cancelled dialog makes nothing; neither does a frame without a view.
    prompter.chooses = false;
    EXPECT_FALSE(Gui::PrintToPdf(frame.view, prompter, maker));
    prompter.chooses = true;
    Gui::PlotPrintView empty = frame.view;
    empty.screenTransform = nullptr;
    EXPECT_FALSE(Gui::PrintToPdf(empty, prompter, maker));
    // Still the two exports from above: the cancelled dialog and the view without a transform
    // return false before a writer is made, and neither shows an error.
    EXPECT_EQ(written.size(), 2u);
    EXPECT_TRUE(prompter.errors.empty());
    std::filesystem::remove_all(folder);
}

TEST(DefaultPlotImageReportTest, DirectDrawingPlotsOnThePageCanvasWithoutABitmap)
{
    // The report is given its page directly, without PrintPlot, so the surface must take its size,
    // 600 x 400, from this transform.
    Gui::PlotImageSetup page(600, 400);
    page.SetExtent(0, 1000, 0, 1000);
    ProbeLayer layer;
    RecordingProvider provider;
    Gui::DefaultPlotImageReport report(&provider);
    report.SetContents(&page, {&layer}, 1.0);
    report.SetDirectDrawing();

    // This writer has no canvas. Write must fail with a message and leave the layer undrawn, not
    // fall back to a bitmap.
    RecordingWriter writer;
    EXPECT_FALSE(report.Write(writer));
    EXPECT_EQ(writer.GetErrorText(), "The report page has no drawing surface for the plot.\n");
    EXPECT_EQ(layer.draws, 0);

    App::ReportCanvas canvas;
    RecordingWriter withCanvas;
    withCanvas.canvas = &canvas;
    EXPECT_TRUE(report.Write(withCanvas));
    EXPECT_EQ(layer.draws, 1);
    // One entry only: the refused write before it did not ask the provider for a surface.
    EXPECT_EQ(provider.pageSizes, (std::vector<std::pair<int, int>>{{600, 400}}));
    EXPECT_TRUE(provider.bitmapSizes.empty());
    EXPECT_TRUE(withCanvas.bitmaps.empty());
}

}  // namespace
