// The plot report's Qt surfaces, and the plot printed to real PDF files: the PDF
// export's bitmap page, a page drawn straight onto the PDF map writer's canvas, and
// a print on a QPrinter that writes a PDF file. Every file is read back with libqpdf
// and pdftotext.

#include <gtest/gtest.h>

#include <qpdf/Pl_Buffer.hh>

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <fstream>

#include "app/AppTypes.h"
#include "domain/preplot/output/report/ReportBitmap.h"
#include "domain/preplot/output/report/ReportWriter.h"
#include "domain/preplot/output/report/qt/QtReportWriterFactory.h"
#include "domain/preplot/output/report/qt/ReportPageCanvas.h"
#include "domain/preplot/output/report/qt/tests/PdfTestSupport.h"
#include "gui/plot/DefaultPlotImageReport.h"
#include "gui/plot/GraphicsFilePlotter.h"
#include "gui/plot/PlotImageSetup.h"
#include "gui/plot/PrintPlot.h"
#include "gui/plot/qt/QtPlotSurfaceProvider.h"

namespace {

using PdfTest::PdfDocument;

// Answers the print code's questions without a user: it hands out a path set beforehand, agrees to
// everything and collects error texts, so a test can check that there were none.
class Prompter : public Gui::PlotPrintPrompter {
public:
    std::string file;
    std::vector<std::string> errors;
    bool ChoosePdfFile(const std::string&, std::string& path) override
    {
        path = file;
        return true;
    }
    bool AskYesNo(const std::string&) override { return true; }
    bool RunPrintDialog() override { return true; }
    void ShowError(const std::string& text) override { errors.push_back(text); }
};

// The plot window's state for one print: a view of one overlay triangle.
struct Frame {
    // The view and the report keep pointers to members of this same object, so a Frame must not be
    // copied or moved, and must outlive the print that uses it.
    explicit Frame(const PdfTest::TempFolder& folder)
        : screen(900, 600), overlay({}), report(&provider)
    {
        const std::string csv = folder.File("outline.csv");
        // The stream is a temporary that closes at the end of this statement, so the outline is
        // completely written before the overlay is given the file.
        std::ofstream(csv) << "100,100\n100,900\n900,100\n";
        overlay.SetFiles({App::GraphicsFileAttributes(csv, true, 0x0000FF, 0xFFFFFF)}, true);
        screen.SetExtent(0, 1000, 0, 1000);
        view.screenTransform = &screen;
        view.layers = {&overlay};
        view.report = &report;
        view.headerTitle = "Survey overlay plot";
    }
    Gui::PlotImageSetup screen;
    Gui::GraphicsFilePlotter overlay;
    // Declared before the report because members are built in this order and the report is handed
    // the provider's address.
    Gui::QtPlotSurfaceProvider provider;
    Gui::DefaultPlotImageReport report;
    Gui::PlotPrintView view;
};

// The sizes of a page's images, the header logo (100 x 94) left out.
std::vector<std::pair<int, int>> PlotImageSizes(PdfDocument& document, int page)
{
    std::vector<std::pair<int, int>> sizes;
    for (auto& [name, image] : QPDFPageObjectHelper(document.Page(page)).getImages()) {
        // These are the image's own pixels as stored in the PDF, not the size at which the page
        // shows it.
        const std::pair<int, int> size{image.getDict().getKey("/Width").getIntValueAsInt(),
                                       image.getDict().getKey("/Height").getIntValueAsInt()};
        // The logo is known by its size alone, so a plot image of exactly 100 by 94 would be
        // dropped as well.
        if (size != std::make_pair(100, 94))
            sizes.push_back(size);
    }
    return sizes;
}

std::string PageContents(PdfDocument& document, int page)
{
    Pl_Buffer buffer("contents");
    QPDFPageObjectHelper(document.Page(page)).pipeContents(&buffer);
    const auto data = buffer.getBufferSharedPointer();
    // The length is passed along because content data may hold zero bytes, at which a plain C
    // string would end.
    return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

TEST(QtPlotSurfaceProviderTest, BitmapIsWhiteAndHandsOverWhatWasDrawn)
{
    Gui::QtPlotSurfaceProvider provider;
    // A side over the limit and a side of zero are refused before any image is made.
    EXPECT_EQ(provider.CreateBitmap(Gui::MaxPlotBitmapSide + 1, 10), nullptr);
    EXPECT_EQ(provider.CreateBitmap(0, 10), nullptr);
    auto bitmap = provider.CreateBitmap(40, 30);
    ASSERT_NE(bitmap, nullptr);
    bitmap->Canvas().SetPenColor(0x0000FF);
    bitmap->Canvas().MoveTo(0, 10);
    bitmap->Canvas().LineTo(39, 10);
    // Taking the pixels ends the bitmap's life as a surface: its canvas is destroyed and its image
    // moved out, so Canvas() must not be called afterwards.
    const auto pixels = bitmap->TakeBitmap();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->Width(), 40);
    EXPECT_EQ(pixels->Height(), 30);
    // The bytes are 255, 0, 0, 255 for red, green, blue and alpha. Swapping red and blue on the
    // way would give a different value.
    EXPECT_EQ(pixels->GetPixel(20, 10), 0xFF0000FFu);  // red, opaque
    EXPECT_EQ(pixels->GetPixel(20, 20), 0xFFFFFFFFu);  // white
}

TEST(QtPlotSurfaceProviderTest, PageSurfaceDrawsInPixelsOfOneNinetySixthInch)
{
    // A page canvas at 192 pixels per inch: one page pixel is two device pixels.
    QImage device(400, 300, QImage::Format_RGB32);
    device.fill(Qt::white);
    QPainter painter(&device);
    App::ReportPageCanvas canvas(painter, 1.0, 192);
    Gui::QtPlotSurfaceProvider provider;
    {
        // The scale is 192 / 96 = 2, so a page of 200 by 150 fills the device of 400 by 300.
        auto surface = provider.CreatePageSurface(canvas, 200, 150);
        ASSERT_NE(surface, nullptr);
        surface->SetPenColor(0x000000);
        surface->MoveTo(10, 50);
        surface->LineTo(100, 50);
    }
    // The surface's block has ended by now, so the painter has its own scale back before the page
    // canvas finishes with it.
    canvas.EndDrawing();
    painter.end();
    EXPECT_EQ(device.pixelColor(150, 100), QColor(Qt::black));  // page pixel (75, 50)
    // Device pixel (150, 50) is page pixel (75, 25), well above the line.
    EXPECT_EQ(device.pixelColor(150, 50), QColor(Qt::white));
    EXPECT_EQ(device.pixelColor(250, 100), QColor(Qt::white));  // beyond page pixel 100

    // Not a page canvas of the Qt writers: no surface.
    App::ReportCanvas plain;
    // A page surface needs the painter that a ReportPageCanvas holds; the cast fails for a plain
    // ReportCanvas, and the caller gets null instead of a surface.
    EXPECT_EQ(provider.CreatePageSurface(plain, 200, 150), nullptr);
}

TEST(QtPlotSurfaceProviderTest, PdfExportHoldsOnePageWithOneImageAtFourTimesThePrintablePixels)
{
    PdfTest::TempFolder folder;
    Frame frame(folder);
    // Level 2 is expected to give four times the printable pixels in each direction, so sixteen
    // times as many in all.
    frame.view.pdfResolutionLevel = 2;
    Prompter prompter;
    // The name is given without an extension, and the result is read from plot.pdf below.
    prompter.file = folder.File("plot");
    int printableWidth = 0;
    int printableHeight = 0;
    ASSERT_TRUE(Gui::PrintToPdf(frame.view, prompter, [&](const std::string& path) {
        // A writer of the same kind under the plot's margins gives the printable area.
        auto probe = App::ReportWriterFactory::CreateTMSPDFWriter(folder.File("probe.pdf"));
        // Margins and orientation have to match those of the plot and be set before the document
        // begins, or the area measured here would not be the one that the export fills.
        probe->SetMargins(0.3);
        probe->SetTopMargin(0.5);
        probe->SetLandscape(1);
        probe->BeginDocument();
        printableWidth = probe->GetPrintableWidthPixels();
        printableHeight = probe->GetPrintableHeightPixels();
        return App::ReportWriterFactory::CreateTMSPDFWriter(path);
    }));
    EXPECT_TRUE(prompter.errors.empty());
    const std::string path = folder.File("plot.pdf");
    PdfDocument document(path);
    ASSERT_EQ(document.PageCount(), 1);
    EXPECT_GT(document.Width(0), document.Height(0));  // landscape
    EXPECT_EQ(PlotImageSizes(document, 0), (std::vector<std::pair<int, int>>{{4 * printableWidth, 4 * printableHeight}}));
    // The title is found as text, so it is written on the page and not merely painted into the
    // image.
    EXPECT_TRUE(PdfTest::Contains(PdfTest::PdfTextLines(path), "Survey overlay plot"));
}

TEST(QtPlotSurfaceProviderTest, DirectPageHoldsPathsAndNoImage)
{
    PdfTest::TempFolder folder;
    Frame frame(folder);
    const std::string path = folder.File("map.pdf");
    {
        auto writer = App::ReportWriterFactory::CreateGnosticePDFWriter(path);
        // The page's pixels are those of the plot surface: 1/96 inch.
        EXPECT_EQ(writer->InchesToPixels(1.0), 96);
        EXPECT_EQ(App::ReportWriterFactory::CreateTMSPDFWriter(folder.File("other.pdf"))->InchesToPixels(1.0), 96);
        writer->BeginDocument();
        // A setup of its own, sized to the page, replaces the screen's, so the layers are laid out
        // for the paper and not for the window.
        Gui::PlotImageSetup page(writer->GetPrintableWidthPixels(), writer->GetPrintableHeightPixels());
        page.SetExtent(0, 1000, 0, 1000);
        frame.report.SetContents(&page, frame.view.layers, 1.0);
        frame.report.SetDirectDrawing();
        ASSERT_TRUE(frame.report.Write(*writer));
        // The document has to be ended before the file is read back, and the writer's error text
        // explains a failure.
        ASSERT_TRUE(writer->EndDocument()) << writer->GetErrorText();
    }
    PdfDocument document(path);
    ASSERT_EQ(document.PageCount(), 1);
    EXPECT_TRUE(PlotImageSizes(document, 0).empty());
    const std::string contents = PageContents(document, 0);
    // In PDF content the operator l adds a line segment and m starts a new path; together with the
    // missing image they show that the outline was drawn as vectors.
    EXPECT_NE(contents.find(" l\n"), std::string::npos);  // line segments of the outline
    EXPECT_NE(contents.find(" m\n"), std::string::npos);
}

TEST(QtPlotSurfaceProviderTest, PrintOnAPdfPrinterPlacesThePlotAtNineTenthsOfTheWidth)
{
    PdfTest::TempFolder folder;
    Frame frame(folder);
    const std::string path = folder.File("printed.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    printer.setResolution(300);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // With the full page the coordinates start at the paper's edge, so the printer's own margins
    // do not shrink the area reckoned below.
    printer.setFullPage(true);
    Prompter prompter;
    ASSERT_TRUE(Gui::PrintToPrinter(frame.view, prompter,
                                    [&] { return App::ReportWriterFactory::CreatePrinterReportWriter(printer); }))
        << (prompter.errors.empty() ? "" : prompter.errors[0]);
    PdfDocument document(path);
    ASSERT_EQ(document.PageCount(), 1);
    EXPECT_GT(document.Width(0), document.Height(0));  // the wide window prints landscape
    // The printer places the plot in its own pixels: the widest image of the page.
    int widest = 0;
    // The logo is not filtered out here, as taking the widest image passes over it anyway.
    for (auto& [name, image] : QPDFPageObjectHelper(document.Page(0)).getImages())
        widest = std::max(widest, image.getDict().getKey("/Width").getIntValueAsInt());
    // PDF sizes are in points, 72 to an inch, and 0.6 inch goes to the two side margins. A4 on its
    // side is about 11.69 inches wide, which leaves 11.09 inches or some 3328 pixels at 300 per
    // inch; nine tenths of that is about 2995. The tolerance of 3 absorbs rounding.
    const double printableWidth = (document.Width(0) / 72.0 - 0.6) * 300;
    EXPECT_NEAR(widest, 0.9 * printableWidth, 3.0);
    EXPECT_TRUE(PdfTest::Contains(PdfTest::PdfTextLines(path), "Survey overlay plot"));
}

}  // namespace
