// The plain PDF back end: pages begun on every NewPage once one has begun, the
// header and footer drawn as a page begins, A4 whatever the paper size asked for,
// and what it leaves out (text widths, canvas, rich text, bookmarks).

#include <gtest/gtest.h>

#include <QImage>
#include <fstream>

#include "domain/preplot/output/report/ReportBitmap.h"
#include "domain/preplot/output/report/qt/QtReportWriterFactory.h"
#include "domain/preplot/output/report/qt/TMSPDFWriter.h"
#include "domain/preplot/output/report/qt/tests/PdfTestSupport.h"

using App::TMSPDFWriter;
using PdfTest::Contains;
using PdfTest::PdfDocument;

namespace {

TEST(TMSPDFWriterTest, NewPageWithoutForceBeginsAPageOnceOneHasBegun)
{
    PdfTest::TempFolder folder;
    const std::string path = folder.File("pages.pdf");
    TMSPDFWriter writer(path);
    // Before BeginDocument neither a break nor a separator starts a page, so the count stays 0.
    writer.NewPage(0);
    writer.WriteSeparator();
    EXPECT_EQ(writer.PageCount(), 0);
    writer.BeginDocument();
    EXPECT_EQ(writer.PageCount(), 1);
    // Page 1 is still empty here, and the unforced break adds a page all the same.
    // PrinterReportWriter would stay on the page.
    writer.NewPage(0);
    EXPECT_EQ(writer.PageCount(), 2);
    writer.NewPage(0);
    EXPECT_EQ(writer.PageCount(), 3);
    writer.WriteLine("on the third page");
    ASSERT_TRUE(writer.EndDocument());
    PdfDocument document(path);
    ASSERT_EQ(document.PageCount(), 3);
    EXPECT_TRUE(Contains(PdfTest::PdfTextLines(path, 3), "on the third page"));
    // Nothing was written to page 2, yet it reaches the file with its page number.
    EXPECT_TRUE(Contains(PdfTest::PdfTextLines(path, 2), "Page 2"));
}

TEST(TMSPDFWriterTest, HeaderAndFooterShowTheTextsOfThePageStart)
{
    PdfTest::TempFolder folder;
    const std::string path = folder.File("titles.pdf");
    auto writer = App::ReportWriterFactory::CreateTMSPDFWriter(path);
    writer->SetHeaderTitle("Header", "Plot one");
    writer->SetHeaderSubtitle("Area north");
    writer->SetFooterLeft("FooterSmall", "Left footer");
    writer->BeginDocument();
    writer->WriteLine("first page");
    // Page 1 has already begun with the old title, so this one first shows on the page started by
    // the next call.
    writer->SetHeaderTitle("Header", "Plot two");
    writer->NewPage(1);
    writer->WriteLine("second page");
    ASSERT_TRUE(writer->EndDocument());
    const std::vector<std::string> first = PdfTest::PdfTextLines(path, 1);
    EXPECT_TRUE(Contains(first, "Plot one"));
    EXPECT_TRUE(Contains(first, "Area north"));
    EXPECT_TRUE(Contains(first, "Left footer"));
    EXPECT_TRUE(Contains(first, "Page 1"));
    EXPECT_TRUE(Contains(PdfTest::PdfTextLines(path, 2), "Plot two"));
    // Header line 5 units (of 96 to the inch) below the page's top edge.
    const auto words = PdfTest::PdfWords(path);
    // The search is limited to page 1 because the title of page 2 also contains the word "Plot".
    const PdfTest::WordBox* plot = PdfTest::FindWord(words, "Plot", 1);
    ASSERT_NE(plot, nullptr);
    // 5 units of 1/96 inch are 3.75 points. The tolerance leaves room for the gap between the
    // line's top and the word's box.
    EXPECT_NEAR(plot->yMin, 5 * 72.0 / 96, 1.5);
}

// The plot's PDF export: the logo stands in the page's top left corner, 0.4 inch
// square; the header's left text ("Korvatel 1.15") starts right of it, never under it.
TEST(TMSPDFWriterTest, TheHeadersLeftTextStartsRightOfTheLogo)
{
    PdfTest::TempFolder folder;
    const std::string path = folder.File("logo.pdf");
    auto writer = App::ReportWriterFactory::CreateTMSPDFWriter(path);
    writer->SetMargins(0.3);  // as the plot export sets them
    writer->SetHeaderLeft("Header", " Korvatel 1.15");
    writer->BeginDocument();
    writer->WriteLine("page");
    ASSERT_TRUE(writer->EndDocument());
    const auto words = PdfTest::PdfWords(path);
    const PdfTest::WordBox* product = PdfTest::FindWord(words, "Korvatel", 1);
    ASSERT_NE(product, nullptr);
    // The logo's right edge is at 0.4 x 72 = 28.8 points, but the margin of 0.3 inch is only 21.6,
    // so text starting at the margin would run under the logo.
    EXPECT_GE(product->xMin, 0.4 * 72.0) << product->xMin;
}

TEST(TMSPDFWriterTest, PaperSizeIsIgnoredAndOrientationFollowsThePageBreaks)
{
    PdfTest::TempFolder folder;
    const std::string path = folder.File("paper.pdf");
    TMSPDFWriter writer(path);
    writer.SetPaperSize(0);
    // Set before BeginDocument so that the first page already takes it.
    writer.SetLandscape(1);
    writer.BeginDocument();
    writer.WriteLine("landscape");
    // The page in progress stays landscape; the change takes effect with the page that the next
    // call begins.
    writer.SetLandscape(0);
    writer.NewPage(1);
    writer.WriteLine("portrait");
    ASSERT_TRUE(writer.EndDocument());
    PdfDocument document(path);
    ASSERT_EQ(document.PageCount(), 2);
    // A4 is 595 by 842 points, so the landscape page has the two sides swapped.
    EXPECT_NEAR(document.Width(0), 842, 1);
    EXPECT_NEAR(document.Height(0), 595, 1);
    EXPECT_NEAR(document.Width(1), 595, 1);
    EXPECT_NEAR(document.Height(1), 842, 1);
    // The writer measures in units of 1/96 inch: 210 mm are 793.7 units, cut to 793. The value is
    // that of the portrait page, the orientation set last.
    EXPECT_DOUBLE_EQ(writer.PageWidthInches(), 793 / 96.0);
}

TEST(TMSPDFWriterTest, LeavesOutWhatItDoesNotSupport)
{
    PdfTest::TempFolder folder;
    const std::string path = folder.File("narrow.pdf");
    const std::string rich = folder.File("notes.rtf");
    std::ofstream(rich) << R"({\rtf1 rich})";
    TMSPDFWriter writer(path);
    writer.EnableContents();
    writer.BeginDocument();
    // The width is a fixed 10.0 whatever the text, even for an empty one, so callers cannot lay
    // out columns by it.
    EXPECT_DOUBLE_EQ(writer.TextWidth("anything"), 10.0);
    EXPECT_DOUBLE_EQ(writer.TextWidth(""), 10.0);
    EXPECT_EQ(writer.GetCanvas(), nullptr);
    EXPECT_FALSE(writer.IncludeRichTextFile(rich));
    EXPECT_EQ(writer.LinesLeftOnPage(), 0);
    // The entry is accepted although it has no effect: even with EnableContents called, the file
    // gets no outline.
    writer.AddContentsEntry("Section", 1);
    // The link becomes plain text: a colon and the address follow the link's text, then a comma
    // and the closing words.
    writer.WriteLink("See ", "site", " now", "https://www.vorn.example");
    writer.NewParagraph();
    ASSERT_TRUE(writer.EndDocument());
    PdfDocument document(path);
    EXPECT_FALSE(document.Root().hasKey("/Outlines"));
    QPDFObjectHandle annotations = document.Page(0).getKey("/Annots");
    // A page without links may lack the annotation array or have an empty one; both pass.
    EXPECT_TRUE(!annotations.isArray() || annotations.getArrayNItems() == 0);
    EXPECT_TRUE(Contains(PdfTest::PdfTextLines(path), "See site:https://www.vorn.example, now"));
    EXPECT_EQ(document.Info("/Creator"), "Vorn Limited");
}

TEST(TMSPDFWriterTest, LineBreaksToANewPageWhenTheBodyLeftIsOneLine)
{
    PdfTest::TempFolder folder;
    const std::string path = folder.File("break.pdf");
    TMSPDFWriter writer(path);
    writer.BeginDocument();
    // The line y starts below the header band and the top margin.
    EXPECT_DOUBLE_EQ(writer.LineY(), 72 + 24);
    int lines = 0;
    while (writer.PageCount() == 1) {
        // The position is taken before the row is written, because the check needs the room the
        // row found.
        const double before = writer.LineY();
        writer.WriteLine("row " + std::to_string(++lines));
        if (writer.PageCount() == 1) {
            // A row may stay only if the room left was greater than its own height. With exactly
            // 20 units left, a row of 20 units has to go to the next page.
            EXPECT_GT(writer.BodyHeight() - before, writer.LineY() - before);
        }
    }
    ASSERT_TRUE(writer.EndDocument());
    EXPECT_TRUE(Contains(PdfTest::PdfTextLines(path, 2), "row " + std::to_string(lines)));
    // This row has the highest number, so the substring search cannot hit an earlier row by
    // mistake.
    EXPECT_FALSE(Contains(PdfTest::PdfTextLines(path, 1), "row " + std::to_string(lines)));
}

TEST(TMSPDFWriterTest, PicturesAndBitmapsAreDrawnAndEmptyOnesReported)
{
    PdfTest::TempFolder folder;
    const std::string path = folder.File("pictures.pdf");
    const std::string picture = folder.File("picture.png");
    QImage image(200, 100, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so it is filled before it is saved.
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(QString::fromStdString(picture)));
    TMSPDFWriter writer(path);
    writer.BeginDocument();
    const double before = writer.LineY();
    writer.DrawPictureFile(picture, 0.5, 1, true);
    // The picture is 100 pixels high and drawn with factor 0.5, so the line moves by exactly 50
    // units.
    EXPECT_DOUBLE_EQ(writer.LineY() - before, 50.0);
    App::ReportBitmap bitmap(2000, 10);
    writer.DrawBitmap(bitmap, 1.0, 2, false);
    writer.DrawBitmap(App::ReportBitmap(0, 0), 1.0, 0, true);
    writer.DrawPictureFile(folder.File("missing.png"), 1.0, 0, true);
    // The bitmap 2000 wide is not among the errors although the page is only 793 units wide; the
    // empty bitmap and the missing file are.
    ASSERT_EQ(writer.GetErrors().size(), 2u);
    EXPECT_EQ(writer.GetErrors()[1], "Cannot read picture file: " + folder.File("missing.png"));
    ASSERT_TRUE(writer.EndDocument());
    PdfDocument document(path);
    EXPECT_EQ(document.ImageCount(0), 3);  // the picture, the bitmap and the logo
}

// The picture starts at the page's edge and ends where it would have ended unclamped.
TEST(TMSPDFWriterTest, BitmapWiderThanThePageKeepsItsRightEdge)
{
    PdfTest::TempFolder folder;
    const std::string path = folder.File("wide.pdf");
    TMSPDFWriter writer(path);
    writer.BeginDocument();
    // Taken before the drawing, which may move the line, so that it marks the bitmap's upper edge.
    const double top = writer.LineY();
    App::ReportBitmap bitmap(2000, 96);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 2000; ++x)
            bitmap.SetPixel(x, y, 255, 0, 0);
    // The right edge belongs one inch from the page's edge, at 793 - 96 = 697 units. Unclamped,
    // the left edge would be at 697 - 2000 = -1303, so it is the left side that gives way.
    writer.DrawBitmap(bitmap, 1.0, 2, true);
    ASSERT_TRUE(writer.EndDocument());
    const QImage page = PdfTest::RenderPage(path, 1);
    // The image is null if pdftoppm wrote no picture, and its pixels could not be read then.
    ASSERT_FALSE(page.isNull());
    // Half of the 96 units of height gives the bitmap's middle row, and 72 / 96 turns units into
    // rendered pixels. From a top of 96 this is (96 + 48) x 0.75 = 108.
    const int y = static_cast<int>((top + 48) * 72 / 96);
    const int rightEdge = static_cast<int>((writer.PageWidthInches() - 1.0) * 72);
    EXPECT_TRUE(PdfTest::IsRed(page.pixel(2, y)));
    // The samples lie 3 pixels inside and 3 outside the expected edge, about pixel 522, so that
    // rounding or a blended edge pixel does not decide the result.
    EXPECT_TRUE(PdfTest::IsRed(page.pixel(rightEdge - 3, y)));
    EXPECT_FALSE(PdfTest::IsRed(page.pixel(rightEdge + 3, y)));
}

}  // namespace
