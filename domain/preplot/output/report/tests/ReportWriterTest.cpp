// The behaviour every back end shares through the base: the style table, the
// default header and footer, headings, links, contents entries and margins.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "domain/preplot/output/report/RTFWriter.h"
#include "domain/preplot/output/report/ReportBitmap.h"
#include "domain/preplot/output/report/ReportWriterFactory.h"
#include "domain/preplot/output/report/TextReportWriter.h"
#include "domain/preplot/output/report/tests/ReportTestSupport.h"

using App::ReportWriter;
using App::Style;

namespace {

// Tests what the report back ends have in common: styles, header and footer texts, report dates,
// contents entries, margins, links and headings. A TextReportWriter serves where lines or settings
// are enough, and an RTFWriter on a local document where the format of a run matters. Styles are
// kept in the writer by name; SetStyle chooses the one that later text is written in, and headings
// borrow another for a moment. No test calls EndDocument, so the file names are placeholders.
std::unique_ptr<App::TextReportWriter> MakeTextWriter()
{
    return std::make_unique<App::TextReportWriter>("unused.txt");
}

TEST(ReportWriterTest, UnknownStyleIsTheDefaultAndIsAdded)
{
    auto writer = MakeTextWriter();
    // Asked before GetStyle, to show that asking does not add the style; the entry found
    // afterwards comes from GetStyle.
    ASSERT_FALSE(writer->HasStyle("NoSuchStyle"));
    const Style style = writer->GetStyle("NoSuchStyle");
    EXPECT_EQ(style, (Style{"Arial", 10, false, false, 0, 0}));
    EXPECT_TRUE(writer->HasStyle("NoSuchStyle"));
    // Keys are exact: another case is another style.
    EXPECT_FALSE(writer->HasStyle("nosuchstyle"));
}

TEST(ReportWriterTest, BuiltInStylesHaveTheirFontsSizesAndColours)
{
    auto writer = MakeTextWriter();
    struct Case {
        const char* name;
        Style style;
    };
    // A sample of the built-in styles, not the full list: Heading2, for one, is built in but left
    // out. 0xFF0000 is blue, as in the run formats.
    const Case cases[] = {
        {"DocumentTitle", {"Arial", 16, true, false, 0, 1}},
        {"DocumentTitleBlue", {"Arial", 16, true, false, 0xFF0000, 1}},
        {"Heading1", {"Arial", 12, true, false, 0xFF0000, 1}},
        {"Heading4", {"Arial", 10, true, false, 0, 4}},
        {"NormalFixed", {"Consolas", 10, false, false, 0, 0}},
        {"NormalFixedSmallBold", {"Consolas", 8, true, false, 0, 0}},
        {"HeaderLargeBoldBlue", {"Arial", 12, true, false, 0xFF0000, 1}},
        {"HeaderSmall", {"Arial", 8, false, false, 0, 3}},
        {"FooterSmall", {"Arial", 8, false, false, 0, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(writer->GetStyle(c.name), c.style) << c.name;
}

TEST(ReportWriterTest, AddStyleReplacesEveryMemberOfABuiltInStyle)
{
    App::RichTextDocument document;
    App::RTFWriter writer(&document, "");
    // The values differ from the default in each member, so a member that was not replaced would
    // show up in the comparison.
    writer.AddStyle("Normal", "Courier New", 14, true, true, 0x0000FF, 3);
    EXPECT_EQ(writer.GetStyle("Normal"), (Style{"Courier New", 14, true, true, 0x0000FF, 3}));
    // Chosen after the change, so the text is written with the new values. A run's format has five
    // members and leaves out the style's sixth.
    writer.SetStyle("Normal");
    writer.WriteLine("red text");
    const App::RichTextFormat& format = document.Paragraphs().back().runs.front().format;
    EXPECT_EQ(format, (App::RichTextFormat{"Courier New", 14, true, true, 0x0000FF}));
}

TEST(ReportWriterTest, DefaultHeaderAndFooterCarryProductMakerAndConstructionTime)
{
    // The clock is fixed before the writer exists, so the footer shows 13:07:05 whether the time
    // is read at construction or on request.
    ReportTest::FixedReportClock clock;
    auto writer = MakeTextWriter();
    EXPECT_EQ(writer->GetHeaderLeftText(), " Korvatel 1.15");
    // The title stays empty until SetHeaderTitle is called.
    EXPECT_EQ(writer->GetHeaderTitleText(), "");
    EXPECT_EQ(writer->GetFooterLeftText(), "Vorn Limited - www.vorn.example");
    EXPECT_EQ(writer->GetFooterRightText(), "2026-12-16 13:07:05");
    EXPECT_TRUE(writer->HasLogo());
    EXPECT_DOUBLE_EQ(writer->GetTopMargin(), 1.0);
    EXPECT_DOUBLE_EQ(writer->GetBottomMargin(), 1.0);
}

TEST(ReportWriterTest, ReportDateLinesUseEnglishNamesAndTheTwelveHourClock)
{
    struct Case {
        App::DateParts date;
        App::TimeParts time;
        const char* longDate;
    };
    // The cases sit on the edges of the twelve-hour clock: 00:05 is 12:05am and 12:00 is 12:00pm.
    // Day 2 is written as 02. 30 December 1899 is day zero of the classic TDateTime count, and the
    // day before it lies on the negative side.
    const Case cases[] = {
        {{2026, 12, 16}, {13, 7, 5, 0}, "Wednesday 16 December 2026 - 01:07pm"},
        {{2024, 2, 29}, {0, 5, 0, 0}, "Thursday 29 February 2024 - 12:05am"},
        {{2000, 1, 2}, {12, 0, 0, 0}, "Sunday 02 January 2000 - 12:00pm"},
        {{1899, 12, 30}, {11, 59, 0, 0}, "Saturday 30 December 1899 - 11:59am"},
        {{1899, 12, 29}, {23, 1, 0, 0}, "Friday 29 December 1899 - 11:01pm"},
    };
    for (const Case& c : cases) {
        // The result is dereferenced unchecked, so each case must be a valid date; 29 February
        // works because 2024 is a leap year.
        const App::TDateTime value = *App::TryEncodeDateTime(c.date, c.time);
        EXPECT_EQ(App::FormatReportLongDate(value), c.longDate);
    }
}

TEST(ReportWriterTest, ContentsEntryBeforeEnableContentsIsLost)
{
    App::TextReportWriter writer("unused.txt");
    // Contents are not yet enabled, so this entry is dropped and not kept for later. A caller has
    // to enable them before adding its first entry.
    writer.AddContentsEntry("Early", 1);
    writer.EnableContents();
    writer.BeginDocument();
    writer.AddContentsEntry("Late", 1);
    const std::vector<std::string>& lines = writer.GetLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Early"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Late"), 1);
}

TEST(ReportWriterTest, TextWidthIsTenInchesForAnyText)
{
    App::TextReportWriter text("unused.txt");
    App::RTFWriter rtf(nullptr, "");
    for (const char* sample : {"", "x", "a much longer text than ten inches"}) {
        // The width is a constant, not a measurement: the empty text gets the same 10 inches as
        // the long one, so it cannot be used to fit text.
        EXPECT_DOUBLE_EQ(text.TextWidth(sample), 10.0);
        EXPECT_DOUBLE_EQ(rtf.TextWidth(sample), 10.0);
    }
}

TEST(ReportWriterTest, MarginsReduceThePrintableArea)
{
    App::TextReportWriter writer("unused.txt");
    writer.SetMargins(0.5);
    // The margin is taken off on both sides: 8.3 - 2 * 0.5 = 7.3 inches.
    EXPECT_DOUBLE_EQ(writer.GetPrintableWidthInches(), 8.3 - 1.0);
    // 7.3 * 96 is 700.8, cut to 700 pixels; the height is 10.7 * 96 = 1027.2, cut to 1027.
    EXPECT_EQ(writer.GetPrintableWidthPixels(), static_cast<int>((8.3 - 1.0) * 96));
    EXPECT_EQ(writer.GetPrintableHeightPixels(), static_cast<int>((11.7 - 1.0) * 96));
    writer.SetLeftMargin(2.0);
    EXPECT_DOUBLE_EQ(writer.GetLeftMargin(), 2.0);
    // Only the left margin changed, so the right one still counts 0.5 and 2.0 + 0.5 = 2.5 comes
    // off.
    EXPECT_DOUBLE_EQ(writer.GetPrintableWidthInches(), 8.3 - 2.5);
}

TEST(ReportWriterTest, WriteLinkJoinsItsPartsIntoOnePlainText)
{
    App::TextReportWriter writer("unused.txt");
    // Leaves the line open, so the link has to join it instead of starting a new one.
    writer.WriteText("[");
    // The arguments are the text before, the link's name, the text after and the address. The
    // address comes out right behind the name with a colon, and the text after follows a comma.
    writer.WriteLink("See ", "manual", "page 3", "https://example.org/m");
    EXPECT_EQ(writer.GetLines(), (std::vector<std::string>{"[See manual:https://example.org/m, page 3"}));
}

TEST(ReportWriterTest, WriteHeadingWritesBetweenParagraphBreaksInItsStyleAndKeepsTheCurrentStyle)
{
    App::RichTextDocument document;
    App::RTFWriter writer(&document, "");
    writer.SetStyle("NormalFixed");
    writer.WriteLine("before");
    // "before" is already closed, so the break ahead of the heading adds an empty line; another
    // one follows the heading.
    writer.WriteHeading(2, "Section");
    writer.WriteText("after");
    EXPECT_EQ(document.Lines(), (std::vector<std::string>{"before", "", "Section", "", "after"}));
    EXPECT_EQ(writer.GetCurrentStyleName(), "NormalFixed");
    const App::RichTextFormat& heading = document.Paragraphs()[2].runs.front().format;
    // The style's name is made from the level, so level 2 takes Heading2: Arial 10, bold.
    EXPECT_EQ(heading, (App::RichTextFormat{"Arial", 10, true, false, 0}));
    EXPECT_EQ(document.Paragraphs()[4].runs.front().format.fontName, "Consolas");

    // A level without a built-in style gets the default style, which is added.
    writer.WriteHeading(7, "Deep");
    EXPECT_TRUE(writer.HasStyle("Heading7"));
    EXPECT_EQ(writer.GetStyle("Heading7"), Style{});
}

TEST(ReportWriterTest, FactoryMakesTheBackEndsItNames)
{
    std::unique_ptr<ReportWriter> text = App::ReportWriterFactory::CreateTextReportWriter("a.txt");
    // The factory returns the base type, so the cast is what shows which back end was made.
    EXPECT_NE(dynamic_cast<App::TextReportWriter*>(text.get()), nullptr);
    EXPECT_EQ(text->GetOutputPath(), "a.txt");
    App::RichTextDocument document;
    std::unique_ptr<ReportWriter> rtf = App::ReportWriterFactory::CreateRTFWriter(&document, "");
    auto* rtfWriter = dynamic_cast<App::RTFWriter*>(rtf.get());
    ASSERT_NE(rtfWriter, nullptr);
    // Compares addresses: the writer must work on the caller's document itself, since a copy would
    // leave the caller's empty.
    EXPECT_EQ(&rtfWriter->GetDocument(), &document);
}

TEST(ReportWriterTest, BuiltInLogoIsASmallPicture)
{
    std::unique_ptr<App::ReportBitmap> logo = App::ReportBitmap::LoadBuiltInLogo();
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->Width(), 100);
    EXPECT_EQ(logo->Height(), 94);
    // Four bytes for each pixel: 100 * 94 * 4 = 37600.
    EXPECT_EQ(logo->Pixels().size(), 100u * 94u * 4u);
    // Columns run from 0 to 99, so 100 is just outside. It reads as 0 and does not run on into the
    // next row.
    EXPECT_EQ(logo->GetPixel(100, 0), 0u);
}

}  // namespace
