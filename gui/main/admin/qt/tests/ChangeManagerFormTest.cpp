// "Change Log" over a preplot database written by the test: the versions shown,
// the grid's texts and hints, and the changes report through the PDF writer, read
// back with pdftotext.

#include "gui/main/admin/qt/ChangeManagerForm.h"
#include "gui/main/admin/tests/ChangeRows.h"

#include "app/AppUtils.h"
#include "app/DateTime.h"
#include "app/tests/TestSupport.h"
#include "domain/project/data/PreplotDB.h"
#include "domain/project/model/ProjectSection.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/common/tests/FakePrompter.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using ChangeRows::Change;
using Domain::ProjectParmChange;
using Domain::ProjectSection;

// Takes the place of the desktop opener, so a test can see which report would be opened without
// starting a viewer. An empty argument list makes at(0) throw.
class RecordingOpener : public Utils::DesktopOpener {
public:
    int Open(const std::vector<std::string>& arguments) override
    {
        opened.push_back(arguments.at(0));
        return 0;
    }
    std::vector<std::string> opened;
};

// Runs pdftotext with its output on the pipe. -layout keeps the cells of a table row on one line,
// which the searches for whole rows rely on. If the tool cannot run, the result is empty and the
// caller's checks fail.
std::string PdfText(const std::string& path)
{
    std::string output;
    FILE* pipe = ::popen(("pdftotext -layout '" + path + "' - 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return output;
    std::array<char, 4096> buffer;
    std::size_t count;
    // The buffer has no terminating zero, so count says how much to append. An output of 5000
    // bytes comes as 4096, then 904, then 0, which ends the loop.
    while ((count = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), count);
    ::pclose(pipe);
    return output;
}

// The lines of the text with text, blanks at both ends removed and runs of blanks made one.
std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    // Ends the current line: trims it, keeps it unless it is empty, and starts a new one.
    auto finish = [&] {
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
        line.clear();
    };
    for (char c : text) {
        // A form feed ends a line as well, since pdftotext puts one between pages.
        if (c == '\n' || c == '\f') {
            finish();
            continue;
        }
        // Drops a blank at the start or after another blank, so "  5   Shot Points" becomes "5
        // Shot Points" and column widths do not matter to the tests.
        if (c == ' ' && (line.empty() || line.back() == ' '))
            continue;
        line += c;
    }
    // Keeps a last line that has no line break after it.
    finish();
    return lines;
}

// Gives each test its own folder with a filled database, a recorded opener and captured messages.
// A test calls Open itself, after any change to the files it needs.
class ChangeManagerFormTest : public TestSupport::FolderTest {
protected:
    void SetUp() override
    {
        // Qt needs the application object before the first widget.
        QtTestSupport::Application();
        FolderTest::SetUp();
        // Settings kept under XDG_CONFIG_HOME go to the test's folder, so no test sees those of
        // another or of the user. PathOf is used after the base SetUp, which prepares that folder.
        config = std::make_unique<TestSupport::ScopedEnvironment>("XDG_CONFIG_HOME", PathOf("config").c_str());
        Utils::SetDesktopOpener(&opener);
        // A TDateTime counts days, so adding 0.5 gives 12:00:00 on that date.
        const App::TDateTime noon = *App::TryEncodeDate(2024, 3, 5) + 0.5;
        // Shot Points is stored before General to show that the grid sorts by section. Version 2
        // has no change and serves as the empty case, and the name of 21 characters is one the
        // report has to shorten. The time 0.0 stands for none.
        Store({Change(5, ProjectSection::ShotPoints, "line_spacing", "25", "50", "anna", noon),
               Change(5, ProjectSection::General, "survey_type", "0", "1", "a_user_name_of_21_chr", 0.0),
               Change(4, ProjectSection::BinningGrid, "grid_bearing", "30°", "45°", "bob", noon),
               Change(3, ProjectSection::Vessel, "rx_interval", "12.5", "6.25", "bob", noon),
               Change(1, ProjectSection::Map, "scale", "1", "2", "bob", noon)});
    }
    void TearDown() override
    {
        // The form goes first, while the opener and the settings folder are still in place. If the
        // window has already been deleted, the QPointer is null and the delete does nothing.
        delete form.data();
        Utils::SetDesktopOpener(nullptr);
        config.reset();
        FolderTest::TearDown();
    }

    // A failed ASSERT leaves just this function, but as SetUp calls it, gtest then skips the test
    // body.
    void Store(const std::vector<ProjectParmChange>& changes)
    {
        DB::PreplotDB database(PathOf("North.db"));
        ASSERT_FALSE(database.HasErrors()) << database.GetErrorText();
        // Each change is copied, so Insert works on the copy and the caller's list stays as it is.
        for (ProjectParmChange change : changes)
            ASSERT_TRUE(database.projectParmChangeDao->Insert(change));
    }

    void Open(const std::string& databasePath = {})
    {
        // The versions are passed highest first and fill both combo boxes in that order, so index
        // i is version 5 - i. An empty path means the database written by SetUp.
        form = Gui::ShowChangeLog(nullptr, {5, 4, 3, 2, 1}, PathOf("Reports"),
                                  databasePath.empty() ? PathOf("North.db") : databasePath, "North");
        // Lets the show and layout events run before a test looks at the window.
        QApplication::processEvents();
    }

    std::vector<std::string> GridColumn(int column) const
    {
        std::vector<std::string> texts;
        for (int row = 0; row < form->ChangesGrid->rowCount(); ++row) {
            const QTableWidgetItem* item = form->ChangesGrid->item(row, column);
            // A cell without an item counts as empty text. Rows are those below the header, so a
            // grid without changes gives an empty vector.
            texts.push_back(item != nullptr ? item->text().toStdString() : std::string());
        }
        return texts;
    }

    void ChooseRange(int secondIndex)
    {
        // A point 5 pixels from the left hits the box itself. The middle of a wide check box can
        // lie beyond its text, where Qt ignores the click.
        QTest::mouseClick(form->ShowVersion2, Qt::LeftButton, {}, QPoint(5, form->ShowVersion2->height() / 2));
        form->Version2->setCurrentIndex(secondIndex);
    }

    std::unique_ptr<TestSupport::ScopedEnvironment> config;
    RecordingOpener opener;
    Gui::FakePrompterScope prompter;
    // Turns null by itself when the window is deleted.
    QPointer<Gui::TChangeManagerForm> form;
};

TEST_F(ChangeManagerFormTest, OpensOnTheHighestVersion)
{
    Open();
    EXPECT_EQ(form->windowTitle(), "Change Log");
    EXPECT_EQ(form->size(), QSize(984, 561));
    EXPECT_EQ(form->Header->text(), "Project: North");
    EXPECT_EQ(form->VersionLabel->text(), "Show changes from version:");
    EXPECT_EQ(form->ShowVersion2->text(), "Show changes to version:");
    for (QComboBox* combo : {form->Version, form->Version2}) {
        ASSERT_EQ(combo->count(), 5);
        EXPECT_EQ(combo->itemText(0), "Version 5");
        EXPECT_EQ(combo->itemText(4), "Version 1");
        EXPECT_EQ(combo->itemData(2).toInt(), 3);
        EXPECT_EQ(combo->currentIndex(), 0);
    }
    EXPECT_FALSE(form->ShowVersion2->isChecked());
    EXPECT_FALSE(form->Version2->isEnabled());
    ASSERT_EQ(form->ChangesGrid->columnCount(), 7);
    const char* headers[] = {"Version", "Section", "Change", "Old value", "New value", "Username", "Timestamp"};
    for (int column = 0; column < 7; ++column)
        EXPECT_EQ(form->ChangesGrid->horizontalHeaderItem(column)->text(), headers[column]);
    EXPECT_EQ(GridColumn(0), (std::vector<std::string>{"5", "5"}));
    // General comes first although it was stored second.
    EXPECT_EQ(GridColumn(1), (std::vector<std::string>{"General", "Shot Points"}));
    EXPECT_EQ(GridColumn(2), (std::vector<std::string>{"survey type", "line spacing"}));
    // The grid shows the user whole; no time stamp gives an empty cell.
    EXPECT_EQ(GridColumn(5), (std::vector<std::string>{"a_user_name_of_21_chr", "anna"}));
    EXPECT_EQ(GridColumn(6), (std::vector<std::string>{"", "2024-03-05 12:00:00"}));
    EXPECT_EQ(form->ChangesGrid->item(0, 5)->toolTip(), "a_user_name_of_21_chr");
    EXPECT_EQ(form->ChangesGrid->item(1, 2)->toolTip(), "line spacing");
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(ChangeManagerFormTest, EveryCellShowsItsWholeTextAcrossTheGrid)
{
    Open();
    // The columns get their final widths with the window on screen, so measuring earlier could
    // compare against widths not yet laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.data()));
    QTableWidget* grid = form->ChangesGrid;
    const QFontMetrics metrics = grid->fontMetrics();
    int total = 0;
    for (int column = 0; column < grid->columnCount(); ++column) {
        // The width must exceed the text, not just equal it. Each cell needs an item here, the
        // empty time stamp included.
        for (int row = 0; row < grid->rowCount(); ++row)
            EXPECT_GT(grid->columnWidth(column), metrics.horizontalAdvance(grid->item(row, column)->text()))
                << "row " << row << ", column " << column;
        total += grid->columnWidth(column);
    }
    EXPECT_EQ(total, grid->viewport()->width()) << "the columns fill the grid together";
}

TEST_F(ChangeManagerFormTest, ARangeListsEveryVersionBetweenHighestFirst)
{
    Open();
    // Index 2 is version 3, so the range is 5 to 3 and version 1 stays out.
    ChooseRange(2);
    EXPECT_TRUE(form->ShowVersion2->isChecked());
    EXPECT_TRUE(form->Version2->isEnabled());
    EXPECT_EQ(GridColumn(0), (std::vector<std::string>{"5", "5", "4", "3"}));
    // Index 3 is version 2, now below the second choice of 3. The range is taken as 2 to 3 either
    // way round, and since version 2 has no changes, one row is left.
    form->Version->setCurrentIndex(3);
    EXPECT_EQ(GridColumn(0), (std::vector<std::string>{"3"}));
    // Without the range, version 2 alone is shown, and the grid has no rows.
    form->ShowVersion2->click();
    EXPECT_FALSE(form->Version2->isEnabled());
    EXPECT_EQ(GridColumn(0), (std::vector<std::string>{}));
    EXPECT_EQ(form->ChangesGrid->rowCount(), 0);
}

TEST_F(ChangeManagerFormTest, TheReportOfARangeIsNamedAfterBothVersions)
{
    Open();
    ChooseRange(2);
    form->ReportsButton->click();
    // The file name has the versions in the order chosen, 5 then 3, while the heading in the
    // report names the lower one first.
    const std::string path = PathOf("Reports/North_changes_V5_V3.pdf");
    ASSERT_TRUE(std::filesystem::exists(path)) << testing::PrintToString(prompter.MessageTexts());
    EXPECT_EQ(opener.opened, (std::vector<std::string>{path}));
    const std::vector<std::string> lines = Words(PdfText(path));
    // Looks for the text anywhere in a line, so a row can be checked by its beginning.
    auto has = [&](const std::string& text) {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(has("Korvatel Changelog - Project:North")) << testing::PrintToString(lines);
    EXPECT_TRUE(has("Changes between version 3 and version 5"));
    EXPECT_TRUE(has("Version Section Parameter Old value New value Username Date"));
    // The 21 characters are cut to 17 and three dots, 20 in all.
    EXPECT_TRUE(has("5 General survey type 0 1 a_user_name_of_21..."));
    EXPECT_TRUE(has("5 Shot Points line spacing 25 50 anna 2024-03-05 12:00:00")) << testing::PrintToString(lines);
    EXPECT_TRUE(has("4 Binning Grid grid bearing 30° 45° bob 2024-03-05 12:00:00"));
    EXPECT_TRUE(has("3 Vessel rx interval 12.5 6.25 bob"));
    EXPECT_FALSE(has("a_user_name_of_21_chr"));
    // Map is the section of the one change in version 1, outside the range.
    EXPECT_FALSE(has("Map"));
}

TEST_F(ChangeManagerFormTest, TheReportOfOneVersionAndOfAVersionWithoutChanges)
{
    Open();
    form->Version->setCurrentIndex(1);
    form->ReportsButton->click();
    const std::vector<std::string> four = Words(PdfText(PathOf("Reports/North_changes_V4.pdf")));
    // Unlike the search in the range test, this needs the whole line to be equal.
    EXPECT_NE(std::find(four.begin(), four.end(), "Changes in version 4"), four.end()) << testing::PrintToString(four);

    form->Version->setCurrentIndex(3);
    EXPECT_EQ(form->ChangesGrid->rowCount(), 0);
    form->ReportsButton->click();
    const std::vector<std::string> two = Words(PdfText(PathOf("Reports/North_changes_V2.pdf")));
    const auto heading = std::find(two.begin(), two.end(), "Changes in version 2");
    ASSERT_NE(heading, two.end()) << testing::PrintToString(two);
    // Makes sure there is a line after the heading before heading[1] reads it.
    ASSERT_NE(heading + 1, two.end());
    EXPECT_EQ(heading[1], "Version Section Parameter Old value New value Username Date");
    // Nothing but the page decoration follows the column line.
    for (auto line = heading + 2; line != two.end(); ++line)
        EXPECT_EQ(line->find("bob"), std::string::npos) << *line;
}

TEST_F(ChangeManagerFormTest, AReportThatCannotBeWrittenSaysSoAndChangesNothing)
{
    // The reports folder's path is taken by a plain file (CI runs as root, so
    // permissions would not stop the write).
    TestSupport::WriteFile(PathOf("Reports"), "not a folder");
    Open();
    form->ReportsButton->click();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageError);
    // The message ends with the system's own text for a path that leads through a plain file.
    EXPECT_EQ(prompter.messages[0].text, "Failed to write report - file still open?\n\nCannot write file: " +
                                             PathOf("Reports/North_changes_V5.pdf") + ": Not a directory");
    EXPECT_TRUE(opener.opened.empty());
    // The failed report leaves the grid and the open window as they were.
    EXPECT_EQ(GridColumn(0), (std::vector<std::string>{"5", "5"}));
    EXPECT_TRUE(form->isVisible());
}

TEST_F(ChangeManagerFormTest, AnUnreadableChangeLogIsToldOnceAndShowsTheHeaderAlone)
{
    TestSupport::WriteFile(PathOf("Blocked"), "a file, not a folder");
    // The path leads through a plain file, so no database can be opened or created there.
    Open(PathOf("Blocked/North.db"));
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageWarning);
    // rfind with position 0 tests whether the text starts with these words; what follows may vary.
    EXPECT_EQ(prompter.messages[0].text.rfind("Unable to read the change log:\n\n", 0), 0u) << prompter.messages[0].text;
    EXPECT_NE(prompter.messages[0].text.find(PathOf("Blocked/North.db")), std::string::npos)
        << prompter.messages[0].text;
    EXPECT_EQ(form->ChangesGrid->rowCount(), 0);
    // Choosing another version must not bring the warning up again, so the count stays at 1.
    form->Version->setCurrentIndex(1);
    EXPECT_EQ(prompter.messages.size(), 1u);
}

}  // namespace
