// The full PDF back end: its page layout, page breaks, header and footer bands,
// bookmarks, links, document information, pictures and canvas, each read back from
// the written file with libqpdf and pdftotext.

#include <gtest/gtest.h>

#include <qpdf/QPDFOutlineDocumentHelper.hh>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

#include "domain/preplot/output/report/ReportBitmap.h"
#include "domain/preplot/output/report/qt/GnosticePDFWriter.h"
#include "domain/preplot/output/report/qt/QtReportWriterFactory.h"
#include "domain/preplot/output/report/qt/ReportPageCanvas.h"
#include "domain/preplot/output/report/qt/tests/PdfTestSupport.h"
#include "domain/preplot/output/report/tests/ReportTestSupport.h"

using App::GnosticePDFWriter;
using PdfTest::Contains;
using PdfTest::PdfDocument;

namespace {

TEST(GnosticePDFWriterTest, WritesLinesInOrderBetweenHeaderAndFooter)
{
    PdfTest::TempFolder folder;
    // The time stamp is compared as exact text below, so the clock has to be fixed before the
    // writer is created.
    ReportTest::FixedReportClock clock;
    const std::string path = folder.File("report.pdf");
    // The factory sets up this writer; the footer line and time stamp checked below are not set by
    // the test itself.
    auto writer = App::ReportWriterFactory::CreateGnosticePDFWriter(path);
    writer->SetHeaderTitle("HeaderLarge", "Preplot Report");
    writer->BeginDocument();
    // Without force, and with nothing written yet, this begins no page; the page count of 1 at the
    // end depends on it.
    writer->NewPage(0);
    writer->SetStyle("Normal");
    writer->WriteLine("First line");
    writer->WriteLine("Second line");
    writer->WriteHeading(1, "A heading");
    writer->WriteLine("Third line");
    ASSERT_TRUE(writer->EndDocument());

    const std::vector<std::string> lines = PdfTest::PdfTextLines(path);
    ASSERT_GE(lines.size(), 6u);
    std::vector<std::string> body;
    // The page text also holds the header and footer, so only the body lines are kept. The leading
    // space in " line" matches "First line" and its fellows, and the heading is matched whole.
    for (const std::string& line : lines)
        if (line.find(" line") != std::string::npos || line == "A heading")
            body.push_back(line);
    EXPECT_EQ(body, (std::vector<std::string>{"First line", "Second line", "A heading", "Third line"}));
    EXPECT_TRUE(Contains(lines, "Preplot Report"));
    EXPECT_TRUE(Contains(lines, "Page 1"));
    EXPECT_TRUE(Contains(lines, "Vorn Limited - www.vorn.example"));
    EXPECT_TRUE(Contains(lines, "2026-12-16 13:07:05"));
    EXPECT_EQ(PdfDocument(path).PageCount(), 1);
}

TEST(GnosticePDFWriterTest, EmptyLineWritesOneBlankLine)
{
    PdfTest::TempFolder folder;
    GnosticePDFWriter writer(folder.File("blank.pdf"));
    writer.BeginDocument();
    writer.WriteLine("above");
    // Heights are in inches. The difference across the call is the distance the cursor moved.
    const double before = writer.RemainingHeight();
    writer.WriteLine("");
    EXPECT_DOUBLE_EQ(before - writer.RemainingHeight(), writer.LineHeight());
    writer.WriteLine("below");
    ASSERT_TRUE(writer.EndDocument());
    const std::vector<std::string> lines = PdfTest::PdfLines(folder.File("blank.pdf"));
    std::size_t above = 0;
    // Header lines come first in the text, so the search finds where the body starts. If "above"
    // is not found, the index equals the size and the assertion after the loop stops the test
    // before it reads past the end.
    while (above < lines.size() && lines[above] != "above")
        ++above;
    ASSERT_LT(above + 2, lines.size());
    EXPECT_EQ(lines[above + 1], "");
    EXPECT_EQ(lines[above + 2], "below");
}

// The body is made exactly `lines` line heights high, or a little more.
void FitBodyToLines(GnosticePDFWriter& writer, int lines, double extra)
{
    // The bottom margin takes up whatever the body should not have. On a page 11 inches high with
    // lines of 0.2, ten lines give 11 - 1 - 2 = 8 inches, and an extra of 0.01 gives 7.99. The
    // line height is read at the time of the call, so a later change of style would spoil the fit.
    writer.SetTopMargin(1.0);
    writer.SetBottomMargin(writer.PageHeightInches() - 1.0 - lines * writer.LineHeight() - extra);
}

TEST(GnosticePDFWriterTest, RemainingHeightEqualToTheLineHeightBreaksThePageFirst)
{
    struct Case {
        double extra;
        int pagesAfterLastLine;
    };
    // After nine lines the space left is one line height plus the extra. With no extra the tenth
    // line goes to page 2; with 0.01 inch to spare it stays on page 1.
    for (const Case& c : {Case{0.0, 2}, Case{0.01, 1}}) {
        PdfTest::TempFolder folder;
        GnosticePDFWriter writer(folder.File("fit.pdf"));
        FitBodyToLines(writer, 10, c.extra);
        writer.BeginDocument();
        for (int i = 0; i < 9; ++i)
            writer.WriteLine("line " + std::to_string(i + 1));
        EXPECT_EQ(writer.PageCount(), 1);
        // Holds for both cases: the count says one line is left even where the next WriteLine
        // breaks the page first. Code that plans by this count has to allow for that.
        EXPECT_EQ(writer.LinesLeftOnPage(), 1);
        writer.WriteLine("line 10");
        EXPECT_EQ(writer.PageCount(), c.pagesAfterLastLine) << "extra " << c.extra;
        ASSERT_TRUE(writer.EndDocument());
        EXPECT_EQ(PdfDocument(folder.File("fit.pdf")).PageCount(), c.pagesAfterLastLine);
        // PdfTextLines counts pages from 1, so the page count is also the number of the last page.
        const std::vector<std::string> last = PdfTest::PdfTextLines(folder.File("fit.pdf"), c.pagesAfterLastLine);
        EXPECT_TRUE(Contains(last, "line 10"));
    }
}

TEST(GnosticePDFWriterTest, NewPageWithoutForceAfterABreakOrTheStartBeginsNoPage)
{
    PdfTest::TempFolder folder;
    GnosticePDFWriter writer(folder.File("pages.pdf"));
    writer.BeginDocument();
    // BeginDocument has already opened page 1, and an unforced call at its top adds nothing.
    writer.NewPage(0);
    EXPECT_EQ(writer.PageCount(), 1);
    writer.WriteLine("one");
    // Text is on the page now, so the same unforced call does begin page 2.
    writer.NewPage(0);
    EXPECT_EQ(writer.PageCount(), 2);
    // Page 2 is still untouched: neither the unforced break nor the separator may move on from it.
    writer.NewPage(0);
    writer.WriteSeparator();
    EXPECT_EQ(writer.PageCount(), 2);
    writer.WriteLine("two");
    // Force begins a page even from an empty one. The first call opens page 3 and the second page
    // 4, so page 3 stays blank in the body.
    writer.NewPage(1);
    writer.NewPage(1);
    EXPECT_EQ(writer.PageCount(), 4);
    writer.WriteLine("four");
    ASSERT_TRUE(writer.EndDocument());
    PdfDocument document(folder.File("pages.pdf"));
    ASSERT_EQ(document.PageCount(), 4);
    // The first NewPage began no empty page and the second after the break began no other:
    // "one" is on page 1 and "two" on page 2.
    EXPECT_TRUE(Contains(PdfTest::PdfTextLines(folder.File("pages.pdf"), 1), "one"));
    EXPECT_FALSE(Contains(PdfTest::PdfTextLines(folder.File("pages.pdf"), 1), "two"));
    EXPECT_TRUE(Contains(PdfTest::PdfTextLines(folder.File("pages.pdf"), 2), "two"));
    EXPECT_FALSE(Contains(PdfTest::PdfTextLines(folder.File("pages.pdf"), 2), "one"));
    EXPECT_FALSE(Contains(PdfTest::PdfTextLines(folder.File("pages.pdf"), 3), "two"));
    // The blank page in the middle is kept and still carries its own number.
    EXPECT_TRUE(Contains(PdfTest::PdfTextLines(folder.File("pages.pdf"), 3), "Page 3"));
    EXPECT_TRUE(Contains(PdfTest::PdfTextLines(folder.File("pages.pdf"), 4), "four"));
}

TEST(GnosticePDFWriterTest, PaperSizesAndOrientationReachEachPage)
{
    struct Case {
        int index;
        double width;
        double height;
    };
    // Sizes are in points, 72 to the inch, for an upright page. Indexes 9 and -1 lie outside the
    // list and must give the same 595 by 842 page as index 4.
    const Case cases[] = {{0, 2384, 3370}, {1, 1684, 2384}, {2, 1191, 1684}, {3, 842, 1191},
                          {4, 595, 842},   {9, 595, 842},   {-1, 595, 842}};
    for (const Case& c : cases) {
        PdfTest::TempFolder folder;
        GnosticePDFWriter writer(folder.File("paper.pdf"));
        writer.SetPaperSize(c.index);
        writer.SetLandscape(1);
        writer.BeginDocument();
        writer.WriteLine("landscape");
        // Page 1 is already open and keeps its landscape shape; the change shows from the forced
        // page on.
        writer.SetLandscape(0);
        writer.NewPage(1);
        writer.WriteLine("portrait");
        ASSERT_TRUE(writer.EndDocument());
        PdfDocument document(folder.File("paper.pdf"));
        ASSERT_EQ(document.PageCount(), 2);
        // On the landscape page the two sides are swapped: index 4 gives 842 wide and 595 high.
        EXPECT_NEAR(document.Width(0), c.height, 1) << c.index;
        EXPECT_NEAR(document.Height(0), c.width, 1) << c.index;
        EXPECT_NEAR(document.Width(1), c.width, 1) << c.index;
        EXPECT_NEAR(document.Height(1), c.height, 1) << c.index;
        // The page box itself has the turned shape. A page turned by its rotation entry would give
        // a value other than 0 here.
        EXPECT_EQ(document.Rotation(0), 0);
        EXPECT_EQ(document.Rotation(1), 0);
        // The writer reports the page it is on, the upright second one: 595 / 72 is about 8.26
        // inches.
        EXPECT_NEAR(writer.PageWidthInches(), c.width / 72, 0.01);
    }
}

TEST(GnosticePDFWriterTest, ContentsEntriesBecomeTheOutlineWithDestinations)
{
    PdfTest::TempFolder folder;
    const std::string path = folder.File("contents.pdf");
    GnosticePDFWriter writer(path);
    // Entries are kept only once contents are enabled; the next test shows them ignored without
    // this call.
    writer.EnableContents();
    writer.BeginDocument();
    // A level 2 entry with no level 1 entry before it has no parent and must not appear in the
    // outline.
    writer.AddContentsEntry("Orphan", 2);
    writer.AddContentsEntry("Introduction", 1);
    writer.WriteHeading(1, "Introduction");
    writer.AddContentsEntry("Scope", 2);
    writer.WriteLine("scope text");
    // The outline has two levels, so a level 3 entry is left out and "Scope" stays the only child.
    writer.AddContentsEntry("Too deep", 3);
    writer.NewPage(1);
    writer.AddContentsEntry("Results", 1);
    writer.WriteLine("results text");
    ASSERT_TRUE(writer.EndDocument());

    PdfDocument document(path);
    EXPECT_EQ(document.Root().getKey("/PageMode").getName(), "/UseOutlines");
    EXPECT_TRUE(document.Root().getKey("/ViewerPreferences").getKey("/FitWindow").getBoolValue());
    QPDFOutlineDocumentHelper outline(document.Pdf());
    std::vector<QPDFOutlineObjectHelper> top = outline.getTopLevelOutlines();
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].getTitle(), "Introduction");
    EXPECT_EQ(top[1].getTitle(), "Results");
    // PageIndexOf counts from 0, unlike the page numbers given to PdfTextLines.
    EXPECT_EQ(document.PageIndexOf(top[0].getDestPage()), 0);
    EXPECT_EQ(document.PageIndexOf(top[1].getDestPage()), 1);
    std::vector<QPDFOutlineObjectHelper> kids = top[0].getKids();
    ASSERT_EQ(kids.size(), 1u);
    EXPECT_EQ(kids[0].getTitle(), "Scope");
    EXPECT_TRUE(top[1].getKids().empty());
    // The entry after the heading opens below the top of the page; a page-top entry at the top.
    const double pageTop = document.Height(0);
    // Item 3 of the destination is its top coordinate, and PDF measures y upwards from the bottom,
    // so lower on the page means a smaller number. On a page 842 points high the "Scope" entry
    // must lie below 770, which is more than an inch down.
    EXPECT_LT(kids[0].getDest().getArrayItem(3).getNumericValue(), pageTop - 72);
    // An entry added right after a page break points at the very edge of the page, not at the top
    // of the body.
    EXPECT_DOUBLE_EQ(top[1].getDest().getArrayItem(3).getNumericValue(), pageTop);
}

TEST(GnosticePDFWriterTest, ContentsOffLeavesNoOutline)
{
    PdfTest::TempFolder folder;
    GnosticePDFWriter writer(folder.File("plain.pdf"));
    writer.BeginDocument();
    writer.AddContentsEntry("Ignored", 1);
    writer.WriteLine("text");
    ASSERT_TRUE(writer.EndDocument());
    PdfDocument document(folder.File("plain.pdf"));
    // Both keys have to be absent: a page mode asking for the outline pane would make a viewer
    // open an empty one.
    EXPECT_FALSE(document.Root().hasKey("/Outlines"));
    EXPECT_FALSE(document.Root().hasKey("/PageMode"));
}

TEST(GnosticePDFWriterTest, LinkIsBlueTextUnderAUriAnnotation)
{
    PdfTest::TempFolder folder;
    const std::string path = folder.File("link.pdf");
    GnosticePDFWriter writer(path);
    writer.BeginDocument();
    writer.SetStyle("Normal");
    // The three pieces run together on one line, so the spaces around the link text belong to the
    // first and last pieces.
    writer.WriteLink("See ", "the site", " for more.", "https://www.vorn.example/help");
    writer.NewParagraph();
    writer.WriteLine("next line");
    ASSERT_TRUE(writer.EndDocument());

    EXPECT_TRUE(Contains(PdfTest::PdfTextLines(path), "See the site for more."));
    PdfDocument document(path);
    QPDFObjectHandle annotations = document.Page(0).getKey("/Annots");
    ASSERT_TRUE(annotations.isArray());
    // Only the middle piece is a link, so the page has a single annotation.
    ASSERT_EQ(annotations.getArrayNItems(), 1);
    QPDFObjectHandle link = annotations.getArrayItem(0);
    EXPECT_EQ(link.getKey("/Subtype").getName(), "/Link");
    EXPECT_EQ(link.getKey("/A").getKey("/S").getName(), "/URI");
    EXPECT_EQ(link.getKey("/A").getKey("/URI").getStringValue(), "https://www.vorn.example/help");
    // The rectangle covers the words "the site".
    const auto words = PdfTest::PdfWords(path);
    const PdfTest::WordBox* the = PdfTest::FindWord(words, "the");
    const PdfTest::WordBox* site = PdfTest::FindWord(words, "site");
    // Both words are dereferenced below, so the test must stop here if either was not found.
    ASSERT_TRUE(the && site);
    // The rectangle is measured from the bottom of the page and the word boxes from the top, so
    // the checks below subtract from the page height. On a page 842 high, a word from 72 to 84
    // down lies between 758 and 770 in the rectangle's terms. The margins allow for a link area
    // somewhat larger or smaller than the letters.
    const QPDFObjectHandle::Rectangle rect = link.getKey("/Rect").getArrayAsRectangle();
    EXPECT_NEAR(rect.llx, the->xMin, 1.0);
    EXPECT_NEAR(rect.urx, site->xMax, 1.5);
    const double height = document.Height(0);
    EXPECT_LT(rect.lly, height - the->yMax + 3);
    EXPECT_GT(rect.ury, height - the->yMin - 3);
}

TEST(GnosticePDFWriterTest, DocumentInfoCarriesEveryPropertyAndTheCreator)
{
    PdfTest::TempFolder folder;
    const std::string path = folder.File("info.pdf");
    auto writer = App::ReportWriterFactory::CreateGnosticePDFWriter(path);
    // The order is author, keywords, subject, title. Four different texts make a swapped pair show
    // up, and the letter outside ASCII checks that the subject's encoding survives the trip
    // through the file.
    writer->SetDocumentInfo("Ann Surveyor", "preplot, Nordkapp", "Survey ÅB-12", "Preplot Report");
    writer->BeginDocument();
    writer->WriteLine("text");
    ASSERT_TRUE(writer->EndDocument());
    PdfDocument document(path);
    EXPECT_EQ(document.Info("/Title"), "Preplot Report");
    EXPECT_EQ(document.Info("/Author"), "Ann Surveyor");
    EXPECT_EQ(document.Info("/Subject"), "Survey ÅB-12");
    EXPECT_EQ(document.Info("/Keywords"), "preplot, Nordkapp");
    // Not among the values passed in above, so it has to come from the writer's own set-up.
    EXPECT_EQ(document.Info("/Creator"), "Vorn Limited");
}

TEST(GnosticePDFWriterTest, DocumentWithoutNewPageStillHasItsHeaderAndFooter)
{
    PdfTest::TempFolder folder;
    const std::string path = folder.File("single.pdf");
    GnosticePDFWriter writer(path);
    // Set before BeginDocument, so the first page already has both texts.
    writer.SetHeaderTitle("HeaderLarge", "Change Log");
    writer.SetFooterLeft("FooterSmall", "Footer left text");
    writer.BeginDocument();
    writer.WriteLine("only line");
    ASSERT_TRUE(writer.EndDocument());
    const std::vector<std::string> lines = PdfTest::PdfTextLines(path);
    EXPECT_TRUE(Contains(lines, "Change Log"));
    EXPECT_TRUE(Contains(lines, "Footer left text"));
    // "Page 1" is right-aligned at the body's right edge.
    const auto words = PdfTest::PdfWords(path);
    // "Page 1" splits into two words, and the number is the one that touches the right edge. The
    // side margin is an inch, so on a page 595 points wide it ends near 523.
    const PdfTest::WordBox* number = PdfTest::FindWord(words, "1");
    ASSERT_NE(number, nullptr);
    EXPECT_NEAR(number->xMax, PdfDocument(path).Width(0) - 72, 1.5);
}

// Each page shows the texts copied at the page break before the one that finishes it.
TEST(GnosticePDFWriterTest, HeaderTextsShowFromThePageAfterTheNextBreak)
{
    PdfTest::TempFolder folder;
    const std::string path = folder.File("titles.pdf");
    GnosticePDFWriter writer(path);
    writer.SetHeaderTitle("HeaderLarge", "First title");
    writer.BeginDocument();
    writer.WriteLine("page one");
    writer.NewPage(1);
    // Page 2 is already open with the first title, so this text waits for the next break and first
    // shows on page 3.
    writer.SetHeaderTitle("HeaderLarge", "Second title");
    writer.WriteLine("page two");
    writer.NewPage(1);
    writer.WriteLine("page three");
    ASSERT_TRUE(writer.EndDocument());
    EXPECT_TRUE(Contains(PdfTest::PdfTextLines(path, 1), "First title"));
    EXPECT_TRUE(Contains(PdfTest::PdfTextLines(path, 2), "First title"));
    EXPECT_TRUE(Contains(PdfTest::PdfTextLines(path, 3), "Second title"));
}

TEST(GnosticePDFWriterTest, LastPageThatABreakLeftEmptyIsDropped)
{
    struct Case {
        bool writeAfterBreak;
        bool repeatedHeading;
        int pages;
    };
    // The cases are a bare break, a break followed by text, and a break followed by a repeated
    // heading. Only the second puts content of its own on page 2 and keeps it.
    for (const Case& c : {Case{false, false, 1}, Case{true, false, 2}, Case{false, true, 1}}) {
        PdfTest::TempFolder folder;
        const std::string path = folder.File("trailing.pdf");
        GnosticePDFWriter writer(path);
        if (c.repeatedHeading)
            writer.SetRepeatedHeading("Heading2", "Line list (continued)");
        writer.BeginDocument();
        writer.WriteLine("content");
        writer.NewPage(1);
        // A blank line moves the cursor but is not content, so it must not save the page from
        // being dropped.
        writer.NewParagraph();
        if (c.writeAfterBreak)
            writer.WriteLine("more content");
        ASSERT_TRUE(writer.EndDocument());
        EXPECT_EQ(PdfDocument(path).PageCount(), c.pages);
    }
}

TEST(GnosticePDFWriterTest, RepeatedHeadingOpensEveryNewPage)
{
    PdfTest::TempFolder folder;
    const std::string path = folder.File("repeat.pdf");
    GnosticePDFWriter writer(path);
    writer.SetRepeatedHeading("Heading2", "Line list");
    // The heading is set before this call, and the style for the rows after it, so each break has
    // to switch to the heading's style and back again.
    writer.BeginDocument();
    writer.SetStyle("Normal");
    writer.WriteLine("row 1");
    writer.NewPage(1);
    writer.WriteSeparator();  // nothing: the page holds only its heading
    writer.WriteLine("row 2");
    ASSERT_TRUE(writer.EndDocument());
    const std::vector<std::string> page = PdfTest::PdfTextLines(path, 2);
    // Header and footer lines are filtered out, which leaves the order of heading and row to
    // compare.
    std::vector<std::string> body;
    for (const std::string& line : page)
        if (line == "Line list" || line.rfind("row", 0) == 0)
            body.push_back(line);
    EXPECT_EQ(body, (std::vector<std::string>{"Line list", "row 2"}));
    // The heading is drawn in its style, the rows in the current one.
    EXPECT_EQ(writer.GetCurrentStyleName(), "Normal");
}

TEST(GnosticePDFWriterTest, FailedSaveIsReportedAndLeavesNoTemporaryFile)
{
    PdfTest::TempFolder folder;
    // The parent folder does not exist, so the file cannot be created. The earlier calls go
    // through, and the failure shows only when EndDocument saves.
    const std::string missing = folder.File("no-such-folder/report.pdf");
    GnosticePDFWriter writer(missing);
    writer.BeginDocument();
    writer.WriteLine("text");
    EXPECT_FALSE(writer.EndDocument());
    ASSERT_EQ(writer.GetErrors().size(), 1u);
    // The last part is the POSIX message for a path that does not exist, so this exact text is
    // tied to such a system.
    EXPECT_EQ(writer.GetErrors()[0], "Cannot write file: " + missing + ": No such file or directory");

    // A folder in the way of the file: the folder stays, nothing else is left behind.
    const std::string blocked = folder.File("blocked.pdf");
    std::filesystem::create_directory(blocked);
    // The file inside makes the folder non-empty and gives the test something whose survival it
    // can check.
    std::ofstream(blocked + "/inside.txt") << "kept";
    GnosticePDFWriter second(blocked);
    second.BeginDocument();
    second.WriteLine("text");
    EXPECT_FALSE(second.EndDocument());
    EXPECT_TRUE(std::filesystem::exists(blocked + "/inside.txt"));
    // The iterator does not go into subfolders, so the only entry should be the blocking folder
    // itself. A leftover temporary file, or a folder created for the first path, would raise the
    // count.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(GnosticePDFWriterTest, SavingReplacesAnEarlierFileWhole)
{
    PdfTest::TempFolder folder;
    const std::string path = folder.File("again.pdf");
    // The temporary stream closes at the end of this statement, so the old content is on disk
    // before the writer starts.
    std::ofstream(path) << "an older file of the same name";
    GnosticePDFWriter writer(path);
    writer.BeginDocument();
    writer.WriteLine("the new report");
    ASSERT_TRUE(writer.EndDocument());
    EXPECT_TRUE(Contains(PdfTest::PdfTextLines(path), "the new report"));
    // Reading the page count also shows that the result parses as a PDF, with the older text gone
    // from its start.
    EXPECT_EQ(PdfDocument(path).PageCount(), 1);
}

QImage TestPicture(int width, int height)
{
    // A new QImage has undefined pixels, so it must be filled before it is saved.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return image;
}

TEST(GnosticePDFWriterTest, PicturesDecodeFromBitmapJpegAndPng)
{
    PdfTest::TempFolder folder;
    const std::string path = folder.File("pictures.pdf");
    GnosticePDFWriter writer(path);
    writer.BeginDocument();
    for (const char* format : {"bmp", "jpg", "png"}) {
        const std::string picture = folder.File(std::string("picture.") + format);
        ASSERT_TRUE(TestPicture(96, 48).save(QString::fromStdString(picture), format));
        const double before = writer.RemainingHeight();
        // The picture is centred and the cursor moves past it. The drop may exceed the half inch
        // by up to one line height, and the tiny addition to the tolerance absorbs floating-point
        // error.
        writer.DrawPictureFile(picture, 1.0, 1, true);
        // Half an inch high at 96 pixels per inch: the next line starts below it.
        EXPECT_NEAR(before - writer.RemainingHeight(), 0.5, writer.LineHeight() + 1e-9) << format;
    }
    EXPECT_FALSE(writer.HasErrors());
    ASSERT_TRUE(writer.EndDocument());
    PdfDocument document(path);
    // Three pictures and the header logo.
    EXPECT_EQ(document.ImageCount(0), 4);
}

// A bitmap in one plain colour, so that a single pixel of the rendered page tells whether the
// picture covers that point.
App::ReportBitmap RedBitmap(int width, int height)
{
    App::ReportBitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, y, 255, 0, 0);
    return bitmap;
}

TEST(GnosticePDFWriterTest, BitmapWiderThanTheBodyStartsAtItsLeftEdge)
{
    // At 96 pixels to the inch the bitmap is about 10.4 inches wide. Centring or right alignment
    // would push its left edge out past the margin, while left alignment starts at the margin
    // anyway and is not tried.
    for (int alignment : {1, 2}) {
        PdfTest::TempFolder folder;
        const std::string path = folder.File("wide.pdf");
        GnosticePDFWriter writer(path);
        writer.BeginDocument();
        writer.WriteLine("above");
        // The top margin of one inch plus the line already written gives the top of the bitmap.
        const double top = 1.0 + writer.LineHeight();
        writer.DrawBitmap(RedBitmap(1000, 96), 1.0, alignment, true);
        ASSERT_TRUE(writer.EndDocument());
        const QImage page = PdfTest::RenderPage(path, 1);
        ASSERT_FALSE(page.isNull());
        // Half an inch into a bitmap one inch high, in a rendering with one pixel to the point.
        // With a line height of 0.2 this is (1.2 + 0.5) * 72, cut to 122.
        const int y = static_cast<int>((top + 0.5) * 72);
        // The margin edge is at pixel 72. Two pixels inside must be red and three pixels outside
        // must not; the small gaps keep the test clear of blurred edges.
        EXPECT_TRUE(PdfTest::IsRed(page.pixel(72 + 2, y))) << alignment;
        EXPECT_FALSE(PdfTest::IsRed(page.pixel(72 - 3, y))) << alignment;
    }
}

TEST(GnosticePDFWriterTest, PictureThatCannotBeDrawnFailsThatCallOnly)
{
    PdfTest::TempFolder folder;
    const std::string path = folder.File("bad.pdf");
    const std::string notAPicture = folder.File("notes.png");
    // The name ends in .png but the content is plain text, so the file opens and then fails to
    // decode.
    std::ofstream(notAPicture) << "not a picture";
    GnosticePDFWriter writer(path);
    writer.BeginDocument();
    writer.DrawPictureFile(notAPicture, 1.0, 0, true);
    writer.DrawPictureFile(folder.File("missing.png"), 1.0, 0, true);
    // A bitmap without width, then one drawn at scale zero: both have no area, and each adds one
    // error of its own.
    writer.DrawBitmap(App::ReportBitmap(0, 10), 1.0, 0, true);
    writer.DrawBitmap(App::ReportBitmap(10, 10), 0.0, 0, true);
    writer.WriteLine("still written");
    ASSERT_EQ(writer.GetErrors().size(), 4u);
    EXPECT_EQ(writer.GetErrors()[0], "Cannot read picture file: " + notAPicture);
    EXPECT_EQ(writer.GetErrors()[1], "Cannot read picture file: " + folder.File("missing.png"));
    // Recorded errors do not make the document fail. A caller who needs complete pictures has to
    // look at GetErrors as well as this result.
    EXPECT_TRUE(writer.EndDocument());
    EXPECT_TRUE(Contains(PdfTest::PdfTextLines(path), "still written"));
}

TEST(GnosticePDFWriterTest, CanvasWorksInPixelsFromThePageCorner)
{
    PdfTest::TempFolder folder;
    const std::string path = folder.File("canvas.pdf");
    GnosticePDFWriter writer(path);
    writer.BeginDocument();
    // GetCanvas returns the general canvas type, and the painter is reached through the Qt one.
    // The cast gives null if the writer hands out another kind.
    auto* canvas = dynamic_cast<App::ReportPageCanvas*>(writer.GetCanvas());
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->PixelsPerInch(), 96);
    EXPECT_EQ(writer.InchesToPixels(2.0), 192);
    // A reference to the page's own painter: the font and pen set here are left in place on
    // purpose, to see whether the writer's next line picks them up.
    QPainter& painter = canvas->Painter();
    QFont font("DejaVu Sans");
    font.setPixelSize(20);
    painter.setFont(font);
    painter.setPen(Qt::red);
    // The point is the start of the baseline, 2 inches across and 5 inches down from the page
    // corner, with the margins not added.
    painter.drawText(QPointF(192, 480), "Sketch");
    writer.WriteLine("after the sketch");
    ASSERT_TRUE(writer.EndDocument());
    const auto words = PdfTest::PdfWords(path);
    const PdfTest::WordBox* sketch = PdfTest::FindWord(words, "Sketch");
    ASSERT_NE(sketch, nullptr);
    EXPECT_NEAR(sketch->xMin, 2.0 * 72, 2.0);
    // Five inches are 360 points. The word box reaches a little below the baseline, which the
    // wider tolerance allows for.
    EXPECT_NEAR(sketch->yMax, 5.0 * 72, 4.0);
    // The writer's own text keeps its font and colour.
    const PdfTest::WordBox* after = PdfTest::FindWord(words, "after");
    ASSERT_NE(after, nullptr);
    EXPECT_NEAR(after->xMin, 72, 1.0);
    // The canvas font of 20 pixels is 15 points at 96 to the inch, so a lower box shows that the
    // line was set in the writer's smaller font.
    EXPECT_LT(after->yMax - after->yMin, 15);
}

TEST(GnosticePDFWriterTest, HeadingTextRendersItsInlineMarkup)
{
    PdfTest::TempFolder folder;
    const std::string path = folder.File("html.pdf");
    GnosticePDFWriter writer(path);
    writer.BeginDocument();
    // The tags must act as formatting and not be printed, and the entity must come out as a plain
    // ampersand.
    writer.WriteHeadingText("<b>Survey</b> <i>North</i> &amp; South");
    writer.NewParagraph();
    writer.WriteLine("after");
    ASSERT_TRUE(writer.EndDocument());
    const std::vector<std::string> lines = PdfTest::PdfTextLines(path);
    EXPECT_TRUE(Contains(lines, "Survey North & South"));
    EXPECT_FALSE(Contains(lines, "<b>"));
}

TEST(GnosticePDFWriterTest, FixedPitchColumnsStayAligned)
{
    PdfTest::TempFolder folder;
    const std::string path = folder.File("columns.pdf");
    GnosticePDFWriter writer(path);
    writer.BeginDocument();
    writer.SetStyle("NormalFixed");
    // The columns are lined up with spaces alone, which works only if each character has the same
    // width. The last row mixes wide and narrow letters, so a proportional font would shift its
    // edges.
    const std::vector<std::string> rows = {
        "Line        First SP    Last SP        Easting       Northing",
        "1001            1001       1800      500000.00     6000000.00",
        "1002            1001       1799      500012.50     6000025.00",
        "WWWW            iiii       MMMM      111111.11     0000000.00",
    };
    writer.WriteLines(rows);
    ASSERT_TRUE(writer.EndDocument());
    // Every word ends where its column ends: the right edges agree from row to row.
    const auto words = PdfTest::PdfWords(path);
    std::map<long, std::vector<double>> rowsByTop;  // pdftotext may list a table column by column
    // Words are grouped into rows by their top in tenths of a point, so 99.96 and 100.04 both land
    // on key 1000. The map is ordered by that key, which puts the title row first.
    for (const PdfTest::WordBox& word : words)
        if (word.yMin > 72 && word.yMin < 72 * 4)  // below the header band
            rowsByTop[std::lround(word.yMin * 10)].push_back(word.xMax);
    std::vector<std::vector<double>> rightEdges;
    for (auto& [top, edges] : rowsByTop) {
        // Left to right, whatever order the words were listed in.
        std::sort(edges.begin(), edges.end());
        rightEdges.push_back(edges);
    }
    ASSERT_EQ(rightEdges.size(), rows.size());
    // "First SP" and "Last SP" are two words each in the title row.
    std::vector<double> titleColumns = rightEdges[0];
    // The title row has seven edges: Line, First, SP, Last, SP, Easting, Northing. Erasing index 1
    // removes First, which moves Last to index 2 for the second erase. The five left match the
    // data rows; the other order of erasing would need other indexes.
    titleColumns.erase(titleColumns.begin() + 1);
    titleColumns.erase(titleColumns.begin() + 2);
    for (std::size_t row = 1; row < rightEdges.size(); ++row) {
        ASSERT_EQ(rightEdges[row].size(), titleColumns.size());
        for (std::size_t column = 0; column < titleColumns.size(); ++column)
            EXPECT_NEAR(rightEdges[row][column], titleColumns[column], 0.05) << "row " << row << " column " << column;
    }
}

TEST(GnosticePDFWriterTest, FontsAreTheEmbeddedDejaVuFaces)
{
    PdfTest::TempFolder folder;
    const std::string path = folder.File("fonts.pdf");
    GnosticePDFWriter writer(path);
    writer.BeginDocument();
    writer.SetStyle("Normal");
    writer.WriteLine("proportional");
    writer.SetStyle("NormalFixed");
    writer.WriteLine("fixed pitch");
    ASSERT_TRUE(writer.EndDocument());
    const std::string fonts = PdfTest::RunCommand("pdffonts '" + path + "'");
    // The trailing space matters: without it the name would also match the fixed-pitch face.
    EXPECT_NE(fonts.find("DejaVuSans "), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("DejaVuSansMono"), std::string::npos) << fonts;
    int fontsListed = 0;
    // Each match is one font row. In the output of pdffonts the column after the encoding tells
    // whether the font is embedded; "Identity-H" is 10 characters long, so the search for that
    // column starts just past it.
    for (std::size_t at = fonts.find("DejaVu"); at != std::string::npos; at = fonts.find("DejaVu", at + 1)) {
        const std::size_t encoding = fonts.find("Identity-H", at);
        ASSERT_NE(encoding, std::string::npos);
        EXPECT_EQ(fonts.compare(fonts.find_first_not_of(' ', encoding + 10), 3, "yes"), 0) << fonts;
        ++fontsListed;
    }
    // Two faces for the whole document, header and footer included; text falling back to another
    // DejaVu face would raise the count.
    EXPECT_EQ(fontsListed, 2);
}

TEST(GnosticePDFWriterTest, LongParagraphWrapsWithinTheIndents)
{
    PdfTest::TempFolder folder;
    const std::string path = folder.File("wrap.pdf");
    GnosticePDFWriter writer(path);
    writer.BeginDocument();
    writer.SetStyle("Normal");
    // Indents add to the margins of one inch, so the text has to stay between 144 points and the
    // page width less 144.
    writer.SetIndents(1.0, 1.0);
    const double before = writer.RemainingHeight();
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "word" + std::to_string(i) + " ";
    writer.WriteLine(text);
    // The height used divided by the line height is the number of lines. It is rounded because the
    // quotient of two doubles may fall just short of a whole number.
    const int wrapped = static_cast<int>(std::lround((before - writer.RemainingHeight()) / writer.LineHeight()));
    EXPECT_GE(wrapped, 3);
    // Without this the right-aligned word would end two inches from the page edge instead of one.
    writer.ClearIndents();
    writer.SetAlignment(2);
    writer.WriteLine("right");
    ASSERT_TRUE(writer.EndDocument());
    const auto words = PdfTest::PdfWords(path);
    for (const auto& word : words)
        if (word.text.rfind("word", 0) == 0) {
            EXPECT_GE(word.xMin, 2 * 72 - 1) << word.text;
            EXPECT_LE(word.xMax, PdfDocument(path).Width(0) - 2 * 72 + 1) << word.text;
        }
    const PdfTest::WordBox* right = PdfTest::FindWord(words, "right");
    ASSERT_NE(right, nullptr);
    EXPECT_NEAR(right->xMax, PdfDocument(path).Width(0) - 72, 1.5);
}

TEST(GnosticePDFWriterTest, AdvanceStopsAtThePageBreak)
{
    PdfTest::TempFolder folder;
    GnosticePDFWriter writer(folder.File("advance.pdf"));
    writer.BeginDocument();
    for (const char* line : {"one", "two", "three"})
        writer.WriteLine(line);
    // Far more than a page: the cursor must stop near the top of page 2 and not run on through
    // further pages.
    writer.AdvanceToPixelY(1000000);
    EXPECT_EQ(writer.PageCount(), 2);
    EXPECT_LT(writer.BodyHeight() - writer.RemainingHeight(), 2 * writer.LineHeight() + 1e-9);
    // 96 pixels are one inch, counted down the body and not from the page corner as on the canvas.
    // The cursor may land up to a line height away from it.
    writer.AdvanceToPixelY(96);
    EXPECT_NEAR(writer.BodyHeight() - writer.RemainingHeight(), 1.0, writer.LineHeight());
    EXPECT_TRUE(writer.EndDocument());
}

TEST(GnosticePDFWriterTest, IncludedFiles)
{
    PdfTest::TempFolder folder;
    const std::string path = folder.File("include.pdf");
    const std::string text = folder.File("notes.txt");
    const std::string rich = folder.File("notes.rtf");
    // The lines end in CR LF. Each stream here is a temporary, so its file is closed and complete
    // before the writer reads it.
    std::ofstream(text) << "note one\r\nnote two\r\n";
    // A raw string keeps the backslashes of the RTF commands. The bold word splits the first
    // paragraph into three runs, which must still come out as one line.
    std::ofstream(rich) << R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0\fs20 Rich {\b bold} text\par second paragraph\par})";
    GnosticePDFWriter writer(path);
    writer.BeginDocument();
    // A file that does not exist gives false and, as HasErrors shows at the end, records no error,
    // unlike a picture file that cannot be read. The caller learns of it from the return value
    // alone.
    EXPECT_FALSE(writer.IncludeTextFile(folder.File("missing.txt")));
    EXPECT_TRUE(writer.IncludeTextFile(text));
    EXPECT_FALSE(writer.IncludeRichTextFile(folder.File("missing.rtf")));
    EXPECT_TRUE(writer.IncludeRichTextFile(rich));
    writer.WriteLine("after the insert");
    ASSERT_TRUE(writer.EndDocument());
    EXPECT_FALSE(writer.HasErrors());
    const std::vector<std::string> first = PdfTest::PdfTextLines(path, 1);
    EXPECT_TRUE(Contains(first, "note one"));
    EXPECT_TRUE(Contains(first, "note two"));
    EXPECT_TRUE(Contains(first, "Rich bold text"));
    EXPECT_TRUE(Contains(first, "second paragraph"));
    // The insert takes the rest of its page.
    EXPECT_TRUE(Contains(PdfTest::PdfTextLines(path, 2), "after the insert"));
}

}  // namespace
