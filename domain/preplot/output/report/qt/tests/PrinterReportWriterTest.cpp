// The printer back end on a QPrinter that writes a PDF file (the stand-in for a
// physical printer): page numbers, page breaks, the repeated heading, pictures and
// the rich-text reference line, read back from the printed file.

#include <gtest/gtest.h>

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <fstream>

#include "domain/preplot/output/report/ReportBitmap.h"
#include "domain/preplot/output/report/qt/PrinterReportWriter.h"
#include "domain/preplot/output/report/qt/QtReportWriterFactory.h"
#include "domain/preplot/output/report/qt/ReportPageCanvas.h"
#include "domain/preplot/output/report/qt/tests/PdfTestSupport.h"

using App::PrinterReportWriter;
using PdfTest::Contains;
using PdfTest::PdfDocument;

namespace {

// A printer writing a PDF file on A4 at 600 pixels per inch, the whole sheet printable.
std::unique_ptr<QPrinter> FilePrinter(const std::string& path)
{
    // The printer is returned to the test, which must keep it alive longer than its writer,
    // because the writer works on it by reference. Declaring the printer first gives that order.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(path));
    // The pixel numbers in the tests below rest on this resolution: half an inch is 300 pixels,
    // and 72 / 600 turns pixels into PDF points.
    printer->setResolution(600);
    printer->setPageSize(QPageSize(QPageSize::A4));
    // With the full page on, positions count from the paper's corner and width() and height() span
    // the sheet. Otherwise they would describe the printable area, and the inch positions checked
    // below would shift.
    printer->setFullPage(true);
    printer->setPageMargins(QMarginsF(0, 0, 0, 0));
    return printer;
}

TEST(PrinterReportWriterTest, PageNumberReadsPageOneRightAlignedInTheHeader)
{
    PdfTest::TempFolder folder;
    const std::string path = folder.File("printed.pdf");
    auto printer = FilePrinter(path);
    {
        auto writer = App::ReportWriterFactory::CreatePrinterReportWriter(*printer);
        writer->SetHeaderTitle("Header", "Plot print");
        writer->BeginDocument();
        writer->WriteLine("a line of the body");
        // The file is read back only after this call has succeeded, since a PDF is complete only
        // once its job has ended.
        ASSERT_TRUE(writer->EndDocument());
    }
    const auto words = PdfTest::PdfWords(path);
    const PdfTest::WordBox* page = PdfTest::FindWord(words, "Page");
    const PdfTest::WordBox* number = PdfTest::FindWord(words, "1");
    // FindWord matches whole words and returns null when there is none, as when pdftotext gives no
    // output, so both pointers are checked before use.
    ASSERT_TRUE(page && number);
    const double pageWidth = PdfDocument(path).Width(0);
    // The right edge of the number counts, not its left. On A4, about 595 points wide, it must end
    // near 595 - 72 = 523.
    EXPECT_NEAR(number->xMax, pageWidth - 72, 1.0);  // at the right margin of 1 inch
    EXPECT_LT(page->yMax, 72);                        // inside the top margin
    const std::vector<std::string> lines = PdfTest::PdfTextLines(path);
    EXPECT_TRUE(Contains(lines, "Plot print"));
    EXPECT_TRUE(Contains(lines, "a line of the body"));
    EXPECT_TRUE(Contains(lines, "Vorn Limited - www.vorn.example"));
}

TEST(PrinterReportWriterTest, PageWidthComesFromThePrinterPixels)
{
    PdfTest::TempFolder folder;
    auto printer = FilePrinter(folder.File("size.pdf"));
    // A sheet of whole inches replaces A4 so that the sizes come out exact: 8 x 600 = 4800 pixels
    // across and 10 x 600 = 6000 down.
    printer->setPageSize(QPageSize(QSizeF(8.0, 10.0), QPageSize::Inch));
    PrinterReportWriter writer(*printer);
    // Checks the printer's own width first, so that a failure here points to the page setup and
    // not to the writer's conversion.
    ASSERT_EQ(printer->width(), 4800);
    EXPECT_DOUBLE_EQ(writer.PageWidthInches(), 8.0);
    EXPECT_DOUBLE_EQ(writer.PageHeightInches(), 10.0);
    EXPECT_EQ(writer.InchesToPixels(0.5), 300);
    EXPECT_DOUBLE_EQ(writer.PixelsToInches(150), 0.25);
}

// An existing file and a missing one are treated alike: the call returns false, a line naming the
// path is printed, and the job still ends well.
TEST(PrinterReportWriterTest, RichTextFileIsNamedNotShown)
{
    PdfTest::TempFolder folder;
    const std::string path = folder.File("rich.pdf");
    const std::string rich = folder.File("notes.rtf");
    std::ofstream(rich) << R"({\rtf1 rich text})";
    auto printer = FilePrinter(path);
    PrinterReportWriter writer(*printer);
    writer.BeginDocument();
    EXPECT_FALSE(writer.IncludeRichTextFile(rich));
    EXPECT_FALSE(writer.IncludeRichTextFile(folder.File("missing.rtf")));
    ASSERT_TRUE(writer.EndDocument());
    const std::vector<std::string> lines = PdfTest::PdfTextLines(path);
    EXPECT_TRUE(Contains(lines, "<Please see file :" + rich + ">"));
    EXPECT_TRUE(Contains(lines, "<Please see file :" + folder.File("missing.rtf") + ">"));
    // The reference lines hold the path but not these words, so a match could come only from the
    // contents of the file.
    EXPECT_FALSE(Contains(lines, "rich text"));
}

TEST(PrinterReportWriterTest, EmptyPageTakesNoSeparatorAndNoUnforcedBreak)
{
    PdfTest::TempFolder folder;
    const std::string path = folder.File("breaks.pdf");
    auto printer = FilePrinter(path);
    PrinterReportWriter writer(*printer);
    writer.SetRepeatedHeading("Heading2", "Line list");
    writer.BeginDocument();
    // The line position of an untouched first page is the yardstick: a call that leaves the page
    // empty must not move it.
    const int top = writer.LineY();
    writer.WriteSeparator();
    writer.NewPage(0);
    EXPECT_EQ(writer.LineY(), top);
    EXPECT_EQ(writer.PageNumber(), 1);
    writer.WriteLine("row");
    writer.WriteSeparator();
    EXPECT_GT(writer.LineY(), top);
    // The row has made the page non-empty, so the same unforced call that did nothing above now
    // breaks to page 2.
    writer.NewPage(0);
    EXPECT_EQ(writer.PageNumber(), 2);
    // A page holding only its repeated heading is empty.
    EXPECT_GT(writer.LineY(), top);
    // Page 2 lies lower than the first page's start because of the heading, yet neither an
    // unforced break nor a separator may count that as content.
    writer.NewPage(0);
    writer.WriteSeparator();
    EXPECT_EQ(writer.PageNumber(), 2);
    // The canvas handed out counts as content.
    writer.GetCanvas();
    writer.NewPage(0);
    EXPECT_EQ(writer.PageNumber(), 3);
    // Page 3 holds nothing but its heading, so only the forcing argument 1 can move the writer on
    // to page 4.
    writer.NewPage(1);
    EXPECT_EQ(writer.PageNumber(), 4);
    ASSERT_TRUE(writer.EndDocument());
    PdfDocument document(path);
    EXPECT_EQ(document.PageCount(), 4);
    EXPECT_TRUE(Contains(PdfTest::PdfTextLines(path, 2), "Line list"));
    EXPECT_TRUE(Contains(PdfTest::PdfTextLines(path, 4), "Page 4"));
}

TEST(PrinterReportWriterTest, LineThatWouldCrossTheBottomMarginStartsANewPage)
{
    PdfTest::TempFolder folder;
    const std::string path = folder.File("flow.pdf");
    auto printer = FilePrinter(path);
    PrinterReportWriter writer(*printer);
    writer.SetRepeatedHeading("Heading2", "Continued");
    writer.BeginDocument();
    // The bottom margin is one inch, 600 pixels. A4 is about 7016 pixels high, which puts the
    // limit near 6416.
    const int bottom = printer->height() - writer.InchesToPixels(1.0);
    int rows = 0;
    // Stops as soon as a row has landed on page 2, so the final value of rows is the number of the
    // row that caused the break.
    while (writer.PageNumber() == 1)
        writer.WriteLine("row " + std::to_string(++rows));
    EXPECT_GT(writer.LineY(), writer.PageTopY() - 1);
    ASSERT_TRUE(writer.EndDocument());
    // The page's text also contains its header and footer, so only the heading and the rows are
    // kept for the comparison.
    const std::vector<std::string> second = PdfTest::PdfTextLines(path, 2);
    std::vector<std::string> body;
    for (const std::string& line : second)
        if (line == "Continued" || line.rfind("row", 0) == 0)
            body.push_back(line);
    // Comparing the whole list checks the order too: the heading comes first, then the one row
    // that did not fit, neither lost nor written twice.
    EXPECT_EQ(body, (std::vector<std::string>{"Continued", "row " + std::to_string(rows)}));
    // Every row of the first page lies above the bottom margin.
    for (const auto& word : PdfTest::PdfWords(path))
        if (word.page == 1 && word.text == "row") {
            // The limit is turned from printer pixels into points, about 6416 x 72 / 600 = 770,
            // the unit of the word boxes.
            EXPECT_LT(word.yMin, bottom * 72.0 / 600);
        }
}

TEST(PrinterReportWriterTest, BitmapsArePlacedByAlignmentAndAdvanceTheLine)
{
    PdfTest::TempFolder folder;
    const std::string path = folder.File("bitmaps.pdf");
    auto printer = FilePrinter(path);
    PrinterReportWriter writer(*printer);
    writer.BeginDocument();
    const int before = writer.LineY();
    App::ReportBitmap bitmap(300, 150);
    writer.DrawBitmap(bitmap, 2.0, 1, true);
    // The bitmap is 150 pixels high and drawn with factor 2.0, so the line must move by more than
    // 300 pixels.
    EXPECT_GT(writer.LineY(), before + 300);
    // Far wider than the sheet's roughly 4960 pixels, yet it is drawn without an error. The two
    // errors expected below come from the bitmap of zero width and the missing file.
    writer.DrawBitmap(App::ReportBitmap(100000, 10), 1.0, 1, false);
    writer.DrawBitmap(App::ReportBitmap(0, 5), 1.0, 1, true);
    writer.DrawPictureFile(folder.File("missing.png"), 1.0, 0, true);
    ASSERT_EQ(writer.GetErrors().size(), 2u);
    EXPECT_EQ(writer.GetErrors()[1], "Cannot read picture file: " + folder.File("missing.png"));
    ASSERT_TRUE(writer.EndDocument());
    EXPECT_GE(PdfDocument(path).ImageCount(0), 3);  // two bitmaps and the logo
}

TEST(PrinterReportWriterTest, CanvasDrawsInPrinterPixels)
{
    PdfTest::TempFolder folder;
    const std::string path = folder.File("canvas.pdf");
    auto printer = FilePrinter(path);
    PrinterReportWriter writer(*printer);
    writer.BeginDocument();
    // GetCanvas returns a more general type. The cast gives null if the canvas is of another kind,
    // which the next check catches before the painter is used.
    auto* canvas = dynamic_cast<App::ReportPageCanvas*>(writer.GetCanvas());
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->PixelsPerInch(), 600);
    QPainter& painter = canvas->Painter();
    QFont font("DejaVu Sans");
    font.setPointSize(14);
    painter.setFont(font);
    // At 600 pixels per inch the point (1200, 3000) is 2 inches from the left and 5 inches from
    // the top, or 144 and 360 points.
    painter.drawText(QPointF(1200, 3000), "Sketch");
    writer.WriteLine("after");
    ASSERT_TRUE(writer.EndDocument());
    const auto words = PdfTest::PdfWords(path);
    const PdfTest::WordBox* sketch = PdfTest::FindWord(words, "Sketch");
    ASSERT_NE(sketch, nullptr);
    EXPECT_NEAR(sketch->xMin, 2.0 * 72, 2.0);
    // The text was placed by its baseline, while yMax is the bottom of the word's box and includes
    // the descent, hence a wider tolerance than for xMin.
    EXPECT_NEAR(sketch->yMax, 5.0 * 72, 5.0);
}

TEST(PrinterReportWriterTest, JobThatCannotStartIsReported)
{
    PdfTest::TempFolder folder;
    // The parent folder is never created, so the output file cannot be opened.
    const std::string path = folder.File("no-such-folder/printed.pdf");
    auto printer = FilePrinter(path);
    PrinterReportWriter writer(*printer);
    writer.BeginDocument();
    writer.WriteLine("lost");
    EXPECT_FALSE(writer.EndDocument());
    // Beginning, writing and ending all ran on the failed job, but the failure is recorded once.
    ASSERT_EQ(writer.GetErrors().size(), 1u);
    EXPECT_EQ(writer.GetErrors()[0], "Cannot write file: " + path + ": No such file or directory");
}

TEST(PrinterReportWriterTest, WriterDestroyedWhilePrintingEndsTheJob)
{
    PdfTest::TempFolder folder;
    const std::string path = folder.File("unfinished.pdf");
    auto printer = FilePrinter(path);
    {
        // The inner block destroys the writer without EndDocument while the printer lives on, so
        // the destructor has to finish the file. An unfinished one would give pdftotext nothing to
        // read.
        PrinterReportWriter writer(*printer);
        writer.BeginDocument();
        writer.WriteLine("written before the writer went");
    }
    EXPECT_TRUE(Contains(PdfTest::PdfTextLines(path), "written before the writer went"));
}

}  // namespace
