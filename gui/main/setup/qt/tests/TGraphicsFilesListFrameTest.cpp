/*
 * Drives the graphics file list frame without a user: a test fills it with SetFiles, acts through
 * its methods, popup actions or colour pickers, and reads the entries back with GetFiles. What the
 * frame reports lands in the recording observer, while the fake prompter answers file choosers and
 * collects messages. The frame's own row arguments count files from 1, with 0 for the title row,
 * whereas direct calls on the QTableWidget count from 0, so the third file is row 3 for the frame
 * and row 2 for the grid.
 */
#include "gui/main/setup/qt/TGraphicsFilesListFrame.h"

#include "gui/common/Prompter.h"
#include "gui/common/qt/ColourPicker.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/common/tests/FakePrompter.h"
#include "gui/main/setup/qt/tests/RecordingSetupObserver.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLayout>
#include <QTableWidget>

#include <memory>
#include <string>
#include <vector>

namespace {

using Gui::TGraphicsFilesListFrame;

class TGraphicsFilesListFrameTest : public QtTestSupport::ApplicationTest {
protected:
    // The frame gets plain pointers to the panel and the observer. Both are fixture members, so
    // they outlive a frame that a test holds in a local variable.
    std::unique_ptr<TGraphicsFilesListFrame> Make(bool checkColumn = true, bool secondFlag = true)
    {
        Gui::GraphicsFilesListFrameOptions options;
        options.InitialFolder = "/projects/north";
        options.ShowCheckColumn = checkColumn;
        options.CheckColumnTitle = "Output";
        // Selects the flag behind the check column: true ties the ticks to reportPlot, false ties
        // them to plot.
        options.CheckUsesSecondFlag = secondFlag;
        return std::make_unique<TGraphicsFilesListFrame>(&panel, &observer, options, &panel);
    }

    // Makes one entry per character, so "AB" gives /data/A.dxf and /data/B.dxf. Names turns such a
    // list back into the string, which lets a test compare a whole order at once.
    static std::vector<App::GraphicsFileAttributes> Files(const std::string& names)
    {
        std::vector<App::GraphicsFileAttributes> files;
        for (char name : names)
            files.push_back(Gui::NewGraphicsFile("/data/" + std::string(1, name) + ".dxf"));
        return files;
    }

    static std::string Names(const std::vector<App::GraphicsFileAttributes>& files)
    {
        std::string names;
        // The prefix "/data/" is six characters long, so the character at index 6 is the file's
        // letter. A path shorter than six characters would make substr throw.
        for (const App::GraphicsFileAttributes& file : files)
            names += file.path.substr(6, 1);
        return names;
    }

    static void SelectRows(TGraphicsFilesListFrame& frame, const std::vector<int>& rows)
    {
        QTableWidget* grid = frame.GraphicsFileList;
        // The Select flag adds to what is already selected, so the old selection has to go first
        // for the given rows to be the only ones.
        grid->clearSelection();
        // Rows come in counted from 1 and are shifted for the model. Indexing column 0 is enough,
        // because the Rows flag widens the selection to the whole row.
        for (int row : rows)
            grid->selectionModel()->select(grid->model()->index(row - 1, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    QWidget panel;
    SetupTest::RecordingGraphicsObserver observer;
    // Answers queued in openAnswers are handed to the choosers. With nothing queued a chooser
    // counts as cancelled.
    Gui::FakePrompterScope prompter;
};

TEST_F(TGraphicsFilesListFrameTest, GridShowsCheckFileColourAndTypeColumns)
{
    const auto frame = Make();
    std::vector<App::GraphicsFileAttributes> files = {Gui::NewGraphicsFile("/data/coast.dxf"),
                                                      Gui::NewGraphicsFile("/data/wells.CSV"),
                                                      Gui::NewGraphicsFile("/data/notes.txt")};
    // Only the flag shown by the default check column is switched off, so the second row must be
    // unticked while the first stays ticked.
    files[1].reportPlot = false;
    files[2].colour = 0x00FF00;
    frame->SetFiles(files);
    QTableWidget* grid = frame->GraphicsFileList;
    ASSERT_EQ(grid->columnCount(), 4);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "Output");
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "File");
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), "Colour");
    EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), "Type");
    EXPECT_EQ(grid->columnWidth(0), 60);
    EXPECT_EQ(grid->horizontalHeader()->sectionResizeMode(1), QHeaderView::Stretch);
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->item(0, 1)->text(), "coast.dxf");
    EXPECT_EQ(grid->item(0, 1)->toolTip(), "/data/coast.dxf");
    // An upper-case extension is recognised as well, and .txt leaves the type cell present but
    // empty.
    EXPECT_EQ(grid->item(1, 3)->text(), "CSV");
    EXPECT_EQ(grid->item(2, 3)->text(), "");
    EXPECT_EQ(grid->item(0, 0)->checkState(), Qt::Checked);
    EXPECT_EQ(grid->item(1, 0)->checkState(), Qt::Unchecked);
    // The third file has the changed colour and is row 3 here. Row 0 is the title and row 4 is
    // past the end, and both must give null rather than a neighbour's picker.
    ASSERT_NE(frame->ColourPickerAt(3), nullptr);
    EXPECT_EQ(frame->ColourPickerAt(3)->GetColour(), 0x00FF00);
    EXPECT_EQ(frame->ColourPickerAt(0), nullptr);
    EXPECT_EQ(frame->ColourPickerAt(4), nullptr);
}

TEST_F(TGraphicsFilesListFrameTest, WithoutCheckColumnFileColourAndTypeComeFirst)
{
    // Dropping the check column moves the others one place to the left, so column numbers have to
    // be asked from the frame and not assumed.
    const auto frame = Make(false);
    frame->SetFiles(Files("A"));
    EXPECT_EQ(frame->GraphicsFileList->columnCount(), 3);
    EXPECT_EQ(frame->GetFileColumn(), 0);
    EXPECT_EQ(frame->GetColourColumn(), 1);
    EXPECT_EQ(frame->GetTypeColumn(), 2);
    EXPECT_EQ(frame->GraphicsFileList->item(0, 0)->text(), "A.dxf");
}

TEST_F(TGraphicsFilesListFrameTest, SetFilesThenGetFilesGivesTheListWithoutNotice)
{
    const auto frame = Make();
    std::vector<App::GraphicsFileAttributes> files = Files("ABC");
    // Neither of these two fields is looked for in the grid here, so they show that an entry
    // survives whole and not just its visible part.
    files[1].plot = false;
    files[2].secondColour = 0x123456;
    frame->SetFiles(files);
    const std::vector<App::GraphicsFileAttributes> back = frame->GetFiles();
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(Names(back), "ABC");
    EXPECT_FALSE(back[1].plot);
    EXPECT_EQ(back[2].secondColour, 0x123456);
    // Filling the list from code is not a user's change and must stay silent.
    EXPECT_TRUE(observer.notices.empty());
}

TEST_F(TGraphicsFilesListFrameTest, AddingTwoNewFilesAndADuplicateWarnsOnceAndNotifiesOnce)
{
    const auto frame = Make();
    frame->SetFiles({Gui::NewGraphicsFile("/data/a.dxf")});
    // The duplicate stands between two new files, so the frame has to skip it and still go on to
    // the third.
    prompter.openAnswers.push_back({"/data/b.shp", "/data/a.dxf", "/data/c.csv"});
    EXPECT_TRUE(frame->AddFiles());
    const std::vector<App::GraphicsFileAttributes> files = frame->GetFiles();
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[1].path, "/data/b.shp");
    EXPECT_EQ(files[2].path, "/data/c.csv");
    // Files added through the chooser start with these two colours and with both plot flags on.
    EXPECT_EQ(files[2].colour, 0xFF0000);
    EXPECT_EQ(files[2].secondColour, 0xFFFFFF);
    EXPECT_TRUE(files[2].plot && files[2].reportPlot);
    ASSERT_EQ(prompter.messages.size(), 1u);
    // The message names the file without its folder.
    EXPECT_EQ(prompter.messages[0].text, "The file \"a.dxf\" is already in the list.");
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageWarning);
    EXPECT_EQ(prompter.messages[0].buttons, Gui::ButtonsOk);
    // One notice covers the whole batch, however many files were added.
    EXPECT_EQ(observer.notices, std::vector<std::string>{"GraphicsFilesChanged"});

    ASSERT_EQ(prompter.openChoosers.size(), 1u);
    const Gui::FileChooserParms& chooser = prompter.openChoosers[0];
    EXPECT_EQ(chooser.Title, "Select Graphics Files");
    EXPECT_TRUE(chooser.MultiSelect);
    EXPECT_EQ(chooser.Path, "");
    EXPECT_EQ(chooser.DefaultFolder, "/projects/north");
    EXPECT_EQ(chooser.Filters,
              (std::vector<std::string>{"Graphics files (*.dxf *.shp)", "CSV files (*.csv)", "All files (*)"}));
}

TEST_F(TGraphicsFilesListFrameTest, OnlyDuplicatesStillNotifyOnceAndCaseDifferentPathIsAdded)
{
    const auto frame = Make();
    frame->SetFiles({Gui::NewGraphicsFile("/data/a.dxf")});
    frame->SetInitialFolder("/projects/south");
    prompter.openAnswers.push_back({"/data/a.dxf"});
    // The result tells that the chooser was confirmed, not that the list grew: it is true although
    // the only file was a duplicate.
    EXPECT_TRUE(frame->AddFiles());
    EXPECT_EQ(frame->GetFiles().size(), 1u);
    EXPECT_EQ(observer.notices.size(), 1u);
    prompter.openAnswers.push_back({"/data/A.DXF"});
    EXPECT_TRUE(frame->AddFiles());
    EXPECT_EQ(frame->GetFiles().size(), 2u);
    // The one message stems from the first call. Paths are compared with regard to case, so A.DXF
    // is a new file next to a.dxf and gives no warning.
    EXPECT_EQ(prompter.messages.size(), 1u);
    // The folder set after construction replaces the one given in the options.
    EXPECT_EQ(prompter.openChoosers.back().DefaultFolder, "/projects/south");
}

TEST_F(TGraphicsFilesListFrameTest, CancelledChooserChangesNothing)
{
    const auto frame = Make();
    EXPECT_FALSE(frame->AddFiles());
    EXPECT_TRUE(frame->GetFiles().empty());
    EXPECT_TRUE(observer.notices.empty());
}

TEST_F(TGraphicsFilesListFrameTest, PopupItemsFollowTheListAndTheSelection)
{
    const auto frame = Make();
    EXPECT_FALSE(frame->PopupMenuRemoveSelectedFile->isEnabled());
    EXPECT_FALSE(frame->PopupMenuRemoveAllFiles->isEnabled());
    frame->SetFiles(Files("ABCDE"));
    // Remove All depends on the list having files, Remove Selected on a selection, so filling the
    // list enables just the first.
    EXPECT_FALSE(frame->PopupMenuRemoveSelectedFile->isEnabled());
    EXPECT_TRUE(frame->PopupMenuRemoveAllFiles->isEnabled());
    SelectRows(*frame, {1, 2, 3});
    EXPECT_EQ(frame->PopupMenuRemoveSelectedFile->text(), "Remove Selected Files");
    EXPECT_TRUE(frame->PopupMenuRemoveSelectedFile->isEnabled());
    SelectRows(*frame, {2});
    EXPECT_EQ(frame->PopupMenuRemoveSelectedFile->text(), "Remove Selected File");
    frame->PopupMenuRemoveAllFiles->trigger();
    EXPECT_TRUE(frame->GetFiles().empty());
    EXPECT_EQ(observer.notices, std::vector<std::string>{"GraphicsFilesChanged"});
    // Removing the files must refresh the menu state too, or the actions would stay enabled on an
    // empty list.
    EXPECT_FALSE(frame->PopupMenuRemoveSelectedFile->isEnabled());
    EXPECT_FALSE(frame->PopupMenuRemoveAllFiles->isEnabled());
}

TEST_F(TGraphicsFilesListFrameTest, RemoveSelectedRemovesExactlyTheSelectedRows)
{
    const auto frame = Make();
    frame->SetFiles(Files("ABCDE"));
    // With nothing selected the action is disabled, and triggering it leaves the list alone and
    // sends no notice.
    frame->PopupMenuRemoveSelectedFile->trigger();
    EXPECT_TRUE(observer.notices.empty());
    // The rows are apart on purpose. If B were removed first and row 4 then taken by its old
    // number, E would go instead of D and the result would be "ACD", not "ACE".
    SelectRows(*frame, {2, 4});
    frame->PopupMenuRemoveSelectedFile->trigger();
    EXPECT_EQ(Names(frame->GetFiles()), "ACE");
    EXPECT_EQ(frame->GraphicsFileList->rowCount(), 3);
    EXPECT_EQ(observer.notices, std::vector<std::string>{"GraphicsFilesChanged"});
}

TEST_F(TGraphicsFilesListFrameTest, DroppedRowsGoInFrontOfTheDropRow)
{
    // In the first case, taking B out of "ABCDE" leaves "ACDE", and putting it in front of D gives
    // "ACBDE". The drop row therefore means the file that stood there before the move, even when
    // the rows above it shift.
    const struct {
        std::vector<int> rows;
        int drop;
        const char* result;
        bool notified;
    } cases[] = {
        {{2}, 4, "ACBDE", true},     // B onto D
        {{4}, 2, "ADBCE", true},     // D onto B
        {{3}, 3, "ABCDE", false},    // its own row
        {{2}, 0, "ABCDE", false},    // the title row
        {{2}, -1, "ABCDE", false},   // below the last row
        {{}, 3, "ABCDE", false},     // dragged from elsewhere
    };
    for (const auto& c : cases) {
        // The observer is shared by all cases while each case gets a new frame, so earlier notices
        // must not count.
        observer.notices.clear();
        const auto frame = Make();
        frame->SetFiles(Files("ABCDE"));
        SelectRows(*frame, c.rows);
        frame->DropRows(c.rows, c.drop);
        EXPECT_EQ(Names(frame->GetFiles()), c.result) << c.drop;
        EXPECT_EQ(observer.notices.size(), c.notified ? 1u : 0u) << c.drop;
        if (c.notified) {
            EXPECT_EQ(frame->GraphicsFileList->selectionModel()->selectedIndexes().size(), 0);
            // Reads the second grid row as well, C.dxf in the first case, to see that the table
            // was redrawn and not just the list reordered.
            EXPECT_EQ(frame->GraphicsFileList->item(1, 1)->text().toStdString(),
                      std::string(1, c.result[1]) + ".dxf");
        }
    }
}

TEST_F(TGraphicsFilesListFrameTest, ColourPickedForARowChangesThatEntry)
{
    const auto frame = Make();
    frame->SetFiles(Files("ABC"));
    frame->ColourPickerAt(2)->PickColour(0x0000FF);
    const std::vector<App::GraphicsFileAttributes> files = frame->GetFiles();
    EXPECT_EQ(files[1].colour, 0x0000FF);
    EXPECT_EQ(files[0].colour, 0xFF0000);
    EXPECT_EQ(files[2].colour, 0xFF0000);
    // A changed attribute has its own notice, distinct from the one for added, removed or moved
    // files.
    EXPECT_EQ(observer.notices, std::vector<std::string>{"GraphicsFileAttributesChanged"});
    // Rows outside the list change nothing.
    frame->PickColour(0, 0x00FF00);
    frame->PickColour(4, 0x00FF00);
    EXPECT_EQ(observer.notices.size(), 1u);
}

TEST_F(TGraphicsFilesListFrameTest, TickSetsTheChosenFlagOfThatEntry)
{
    for (bool secondFlag : {true, false}) {
        observer.notices.clear();
        const auto frame = Make(true, secondFlag);
        frame->SetFiles(Files("ABC"));
        frame->SetChecked(3, false);
        const std::vector<App::GraphicsFileAttributes> files = frame->GetFiles();
        // With the second flag chosen, unticking clears reportPlot and leaves plot set; with the
        // first it is the other way round.
        EXPECT_EQ(files[2].reportPlot, !secondFlag);
        EXPECT_EQ(files[2].plot, secondFlag);
        EXPECT_TRUE(files[1].reportPlot && files[1].plot);
        EXPECT_EQ(observer.notices, std::vector<std::string>{"GraphicsFileAttributesChanged"});
        // Row 0 is the title and row 9 lies past the three files, so neither may add a notice.
        frame->SetChecked(0, false);
        frame->SetChecked(9, false);
        EXPECT_EQ(observer.notices.size(), 1u);
    }
}

TEST_F(TGraphicsFilesListFrameTest, FrameFillsItsParentPanel)
{
    const auto frame = Make();
    // The fixture's panel starts without a layout, so the one found here came from making the
    // frame.
    ASSERT_NE(panel.layout(), nullptr);
    EXPECT_EQ(panel.layout()->indexOf(frame.get()), 0);
}

}  // namespace
