// The change log's grid texts and its report, written by the plain-text report
// writer and read back line by line: headings, the fixed columns by characters,
// cut values and dates.

#include "gui/main/admin/ChangeReport.h"
#include "gui/main/admin/tests/ChangeRows.h"

#include "app/DateTime.h"
#include "app/tests/TestSupport.h"
#include "domain/preplot/output/report/ReportWriter.h"
#include "domain/preplot/output/report/ReportWriterFactory.h"
#include "domain/project/model/ProjectSection.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ChangeRows::Change;
using Domain::ProjectParmChange;

// Builds an expected report line from exactly seven texts. The widths are minimums and count
// bytes, so callers pass values already cut and in plain ASCII. A 19-character time stamp runs
// past its 15 columns whole, and an empty one leaves 15 blanks at the end.
std::string Printed(const std::vector<std::string>& t)
{
    char line[512];
    std::snprintf(line, sizeof line, "%-10s %-20s %-25s %-25s %-25s %-20s %-15s", t[0].c_str(), t[1].c_str(),
                  t[2].c_str(), t[3].c_str(), t[4].c_str(), t[5].c_str(), t[6].c_str());
    return line;
}

// Drops a carriage return at the end of a line, so files with either line ending compare alike.
// Empty lines are kept, as Body sorts them out.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

TEST(ChangeReport, CellTextsOfEachColumn)
{
    // A time is a day number plus a fraction of a day, so 0.5 is 12:00:00.
    const App::TDateTime noon = *App::TryEncodeDate(2024, 3, 5) + 0.5;
    const ProjectParmChange change = Change(4, Domain::ProjectSection::ShotPoints, "line_spacing", "25", "37.5",
                                            "a_user_name_of_21_chr", noon);
    EXPECT_EQ(Gui::GetChangeColumnHeaders(),
              (std::vector<std::string>{"Version", "Section", "Change", "Old value", "New value", "Username",
                                        "Timestamp"}));
    // The grid text turns the underscores of the parameter name into blanks but leaves the user
    // name whole, all 21 characters of it; cutting belongs to the report line.
    const std::vector<std::string> expected{"4",    "Shot Points", "line spacing", "25", "37.5",
                                            "a_user_name_of_21_chr", "2024-03-05 12:00:00"};
    for (int column = 0; column < Gui::ChangeColumnCount; ++column)
        EXPECT_EQ(Gui::GetChangeCellText(change, column), expected[static_cast<std::size_t>(column)]) << column;
    // One past the last column and one before the first give an empty text, not a failure.
    EXPECT_EQ(Gui::GetChangeCellText(change, 7), "");
    EXPECT_EQ(Gui::GetChangeCellText(change, -1), "");
    // Zero and negative times both count as no time at all and show nothing, instead of a date at
    // the start of the calendar.
    for (App::TDateTime none : {0.0, -1.5}) {
        ProjectParmChange untimed = change;
        untimed.dt = none;
        EXPECT_EQ(Gui::GetChangeCellText(untimed, 6), "");
    }
}

TEST(ChangeReport, FileNamesAndHeadingsKeepTheChosenVersions)
{
    // The braces hold a version, whether a second one is compared, and that second version. With
    // false the last number is ignored, so {4, false, 2} names version 4 alone.
    EXPECT_EQ(Gui::GetChangesReportPath("/p/Reports", "North", {5, true, 3}), "/p/Reports/North_changes_V5_V3.pdf");
    EXPECT_EQ(Gui::GetChangesReportPath("/p/Reports", "North", {4, false, 2}), "/p/Reports/North_changes_V4.pdf");
    EXPECT_EQ(Gui::GetChangesHeading({5, true, 3}), "Changes between version 3 and version 5");
    // The heading puts the lower version first whichever way they were chosen, while the file name
    // above keeps the chosen order, V5_V3.
    EXPECT_EQ(Gui::GetChangesHeading({3, true, 5}), "Changes between version 3 and version 5");
    EXPECT_EQ(Gui::GetChangesHeading({4, false, 2}), "Changes in version 4");
}

TEST(ChangeReport, LinesArePaddedAndCutByCharacters)
{
    EXPECT_EQ(Gui::FormatChangeLine({"Version", "Section", "Parameter", "Old value", "New value", "Username", "Date"}),
              Printed({"Version", "Section", "Parameter", "Old value", "New value", "Username", "Date"}));

    // The name has 21 characters for a column of 20, so 17 are kept and three dots fill it up:
    // "a_user_name_of_21...".
    const ProjectParmChange user = Change(5, Domain::ProjectSection::Vessel, "streamer_sep", "100", "75",
                                          "a_user_name_of_21_chr", 0.0);
    EXPECT_EQ(Gui::GetChangeReportLine(user),
              Printed({"5", "Vessel", "streamer sep", "100", "75", "a_user_name_of_21...", ""}));

    // A degree sign is one column: 22 blanks fill "30°" to 25 characters.
    const ProjectParmChange bearing = Change(3, Domain::ProjectSection::BinningGrid, "grid_bearing", "30°", "45°",
                                             "anna", 0.0);
    // Spelled out by hand because Printed counts bytes, and the degree sign takes two in UTF-8.
    // "grid bearing" has 12 characters: 13 blanks fill the column and one parts it from the next,
    // hence 14. For "30°" it is 22 and one, hence 23.
    EXPECT_NE(Gui::GetChangeReportLine(bearing).find("grid bearing" + std::string(14, ' ') + "30°" +
                                                     std::string(23, ' ') + "45°" + std::string(23, ' ') + "anna"),
              std::string::npos)
        << Gui::GetChangeReportLine(bearing);
}

TEST(ChangeReport, LongValuesAreCutToTwentyTwoCharactersAndAnEllipsis)
{
    const ProjectParmChange change = Change(2, Domain::ProjectSection::Output, "a_very_long_parameter_name_here",
                                            "abcdefghijklmnopqrstuvwxyz", "øøøøøøøøøøøøøøøøøøøøøøøøøøøøøø", "bob", 0.0);
    const std::string line = Gui::GetChangeReportLine(change);
    // A column of 25 leaves 22 characters before the dots. The 22nd here is the blank after
    // "parameter", and it is kept, so a blank stands before the dots.
    EXPECT_NE(line.find("a very long parameter ..."), std::string::npos) << line;
    EXPECT_NE(line.find("abcdefghijklmnopqrstuv... "), std::string::npos) << line;
    std::string cut;
    // 22 letters of two bytes each make 44 bytes. A cut by bytes would keep too few of them, and
    // could split one.
    for (int i = 0; i < 22; ++i)
        cut += "ø";
    EXPECT_NE(line.find(cut + "... bob"), std::string::npos) << line;
}

class ChangeReportFile : public TestSupport::FolderTest {
protected:
    // Writes a report to a text file and returns its lines. The writer still exists when the file
    // is read, so WriteChangesReport itself has to bring the text to disk.
    std::vector<std::string> Write(const Gui::ChangeVersions& versions, const std::vector<ProjectParmChange>& changes)
    {
        const std::string path = PathOf("changes.txt");
        auto writer = App::ReportWriterFactory::CreateTextReportWriter(path);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(Gui::WriteChangesReport(*writer, "North", versions, changes)) << writer->GetErrorText();
        EXPECT_EQ(writer->GetHeaderTitleText(), "Korvatel Changelog - Project:North");
        return Lines(TestSupport::ReadFile(path));
    }

    // The written lines from the title on, without the empty ones and the page rules.
    static std::vector<std::string> Body(const std::vector<std::string>& lines)
    {
        std::vector<std::string> body;
        bool started = false;
        for (const std::string& line : lines) {
            // Lines before the title are skipped; once it is found, started stays true for the
            // rest.
            started = started || line == "Korvatel Changelog - Project:North";
            if (started && !line.empty() && line.find("===") == std::string::npos)
                body.push_back(line);
        }
        // pop_back on an empty vector is undefined, and the vector is empty when the title was not
        // found. One line is taken off, which fits a report with a single footer.
        if (!body.empty())
            body.pop_back();  // the footer
        return body;
    }

    // The report heads its columns "Parameter" and "Date" where the grid says "Change" and
    // "Timestamp".
    static std::string ColumnLine()
    {
        return Printed({"Version", "Section", "Parameter", "Old value", "New value", "Username", "Date"});
    }
};

TEST_F(ChangeReportFile, OneLinePerChangeUnderTheColumnLine)
{
    const App::TDateTime time = *App::TryEncodeDate(2024, 3, 5) + 0.25;
    const std::vector<ProjectParmChange> changes{
        Change(5, Domain::ProjectSection::ShotPoints, "line_spacing", "25", "50", "anna", time),
        Change(4, Domain::ProjectSection::Vessel, "rx_interval", "12.5", "6.25", "a_user_name_of_21_chr", 0.0),
        Change(3, Domain::ProjectSection::General, "survey_type", "0", "1", "bob", time)};
    // The changes are printed in the order given. The quarter day reads 06:00:00, and the change
    // without a time ends in blanks.
    EXPECT_EQ(Body(Write({5, true, 3}, changes)),
              (std::vector<std::string>{
                  "Korvatel Changelog - Project:North", "Changes between version 3 and version 5", ColumnLine(),
                  Printed({"5", "Shot Points", "line spacing", "25", "50", "anna", "2024-03-05 06:00:00"}),
                  Printed({"4", "Vessel", "rx interval", "12.5", "6.25", "a_user_name_of_21...", ""}),
                  Printed({"3", "General", "survey type", "0", "1", "bob", "2024-03-05 06:00:00"})}));
}

TEST_F(ChangeReportFile, AVersionWithoutChangesHasItsHeadingAndColumnLineOnly)
{
    // An empty list of changes is still a successful report, as Write expects true from it.
    EXPECT_EQ(Body(Write({4, false, 2}, {})),
              (std::vector<std::string>{"Korvatel Changelog - Project:North", "Changes in version 4", ColumnLine()}));
}

TEST_F(ChangeReportFile, AReportThatCannotBeWrittenSaysSo)
{
    // The folder is not created, so the file cannot be opened. The writer keeps the reason, which
    // ends in the system's own text for a missing path.
    auto writer = App::ReportWriterFactory::CreateTextReportWriter(PathOf("missing/folder/changes.txt"));
    EXPECT_FALSE(Gui::WriteChangesReport(*writer, "North", {1, false, 1}, {}));
    EXPECT_EQ(writer->GetErrors(), (std::vector<std::string>{"Cannot write file: " + PathOf("missing/folder/changes.txt") +
                                                          ": No such file or directory"}));
}

}  // namespace
