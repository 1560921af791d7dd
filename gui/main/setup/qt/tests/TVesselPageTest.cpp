/*
 * Checks the vessel page's source and streamer tables, the boxes that supply streamer defaults,
 * and their effect on other pages. Edits go through real widgets: text typed into a box stays a
 * default until the update button builds the streamers, while a cell edit is committed when its
 * editor closes. Tests then compare the table texts, the project, the notices and the prompter's
 * messages. Table rows are counted with the header as row 0, both in the grid mediator and in the
 * cell editing helper.
 */
#include "gui/main/setup/qt/TBinGridPage.h"
#include "gui/main/setup/qt/TVesselPage.h"

#include "domain/project/model/ProjectEnums.h"
#include "app/StringUtils.h"
#include "gui/common/qt/AdvStringGridMediator.h"
#include "gui/main/setup/qt/tests/SetupPageFixture.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <string>
#include <vector>

namespace {

using Gui::ProjectChangeKind;
using Gui::SetupPage;
using Gui::TVesselPage;
namespace D = Domain;

class TVesselPageTest : public SetupTest::SetupPageTest {
protected:
    TVesselPage& Page() const { return GetPage<TVesselPage>(SetupPage::Vessel); }

    // The rows of a table, each as its cell texts.
    static std::vector<std::vector<std::string>> Cells(const Gui::AdvStringGridMediator& grid, int columns)
    {
        std::vector<std::vector<std::string>> rows;
        // Row 0 holds the column titles, so the data starts at 1. A table with only its header
        // gives an empty list.
        for (int row = 1; row < grid.GetRowCount(); ++row) {
            std::vector<std::string> cells;
            for (int column = 0; column < columns; ++column)
                cells.push_back(grid.GetCell(column, row));
            rows.push_back(cells);
        }
        return rows;
    }

    // The user types into a box (no Enter): the defaults have no notice to send.
    static void TypeInto(QLineEdit* edit, const char* text)
    {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // The user edits a cell: the editor opened, the keys typed, the cell left.
    // The editor's text as the keys left it.
    std::string EditCell(QTableWidget* grid, int row, int column, const char* keys, bool append = false)
    {
        ShowPage(SetupPage::Vessel);
        // The caller's row counts the header but the widget's items do not, so row 1 is item row
        // 0. The argument order also differs from GetCell, which takes the column first.
        QTableWidgetItem* item = grid->item(row - 1, column);
        EXPECT_NE(item, nullptr);
        grid->setCurrentItem(item);
        grid->editItem(item);
        // The editor opened by editItem is found through the cell's index; the cast gives null if
        // none is open or if it is not a line edit.
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->indexFromItem(item)));
        EXPECT_NE(editor, nullptr);
        // The helper returns a string, and GoogleTest's ASSERT macros work only in functions
        // returning void. So the failure is recorded by EXPECT and this return keeps the null
        // editor from being used.
        if (editor == nullptr)
            return {};
        // Typed over the text, or after it with append.
        if (append)
            editor->end(false);
        else
            editor->selectAll();
        QTest::keyClicks(editor, keys);
        // The text is copied now because the editor is on its way to deletion once it is closed.
        const std::string typed = editor->text().toStdString();
        // The user leaves the cell: its text is committed and the editor closed.
        QAbstractItemDelegate* delegate = grid->itemDelegate();
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
        // Closing only schedules the editor's deletion. Carrying that out here lets a later edit
        // of the same cell start with a new editor, and lets anything that waits for the old one
        // to go proceed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return typed;
    }
};

using Rows = std::vector<std::vector<std::string>>;

TEST_F(TVesselPageTest, ANewProjectShowsOneSourceAndOneStreamer)
{
    MakeFrame("survey3d", [](D::KorvatelProject& project) { project.vessel = D::VesselParms(); });
    TVesselPage& page = Page();
    EXPECT_EQ(page.VesselNumSources->currentText(), "1");
    EXPECT_EQ(page.VesselNumSources->count(), 10);
    EXPECT_EQ(Cells(page.SourcesGrid(), 3), (Rows{{"1", "0", "0"}}));
    EXPECT_EQ(Cells(page.StreamersGrid(), 4), (Rows{{"1", "0", "0", "0"}}));
    EXPECT_EQ(page.SourcesGrid().GetCell(0, 0), "Source ID");
    EXPECT_EQ(page.StreamersGrid().GetCell(3, 0), "Rx groups");
    EXPECT_EQ(page.VesselSources->toolTip(),
              "Offsets in grid units, across line starboard positive, along line forward positive");
    EXPECT_EQ(page.VesselId->text(), "1");
    EXPECT_EQ(page.VesselStreamerSep->text(), "100");
    EXPECT_EQ(page.VesselStreamerRxInterval->text(), "12.5");
    // The one source must be in the model too, not just drawn in the table, and showing a new
    // project must not count as a change.
    ASSERT_EQ(model->project.vessel.sources.size(), 1u);
    EXPECT_EQ(model->project.vessel.sources[0], (D::SourceDefinition{1, 0.0, 0.0}));
    EXPECT_TRUE(observer.notices.empty());
}

TEST_F(TVesselPageTest, ChoosingFourSourcesResetsTheTableAndTheLayback)
{
    MakeFrame("survey3d", [](D::KorvatelProject& project) {
        project.vessel.sources = {{1, -25.0, -150.0}, {2, 25.0, -150.0}};
        project.vessel.streamers = {{1, 480, -50.0, -300.0}, {2, 480, 50.0, -300.0}};
    });
    TVesselPage& page = Page();
    // The layback is the distance along the line from sources to streamers: 300 behind less 150
    // behind gives 150. After the choice below the sources are back at 0, so it becomes 300.
    EXPECT_EQ(page.VesselLaybackDerived->text(), "150");
    // A new count discards the offsets of the existing sources as well: sources 1 and 2 lose their
    // -25 and 25 and all four rows start at zero.
    Choose(page.VesselNumSources, "4");
    EXPECT_EQ(Cells(page.SourcesGrid(), 3), (Rows{{"1", "0", "0"}, {"2", "0", "0"}, {"3", "0", "0"}, {"4", "0", "0"}}));
    EXPECT_EQ(page.VesselLaybackDerived->text(), "300");
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>{ProjectChangeKind::Preplot});
    ASSERT_EQ(model->project.vessel.sources.size(), 4u);
    EXPECT_EQ(model->project.vessel.sources[3], (D::SourceDefinition{4, 0.0, 0.0}));
}

TEST_F(TVesselPageTest, UpdateMakesTheStreamersFromTheDefaults)
{
    MakeFrame("survey3d");
    TVesselPage& page = Page();
    // Kept to show that typing alone leaves the rows as they were; only the button may replace
    // them.
    const Rows before = Cells(page.StreamersGrid(), 4);
    TypeInto(page.VesselNumStreamers, "4");
    TypeInto(page.VesselStreamerStartId, "5");
    TypeInto(page.VesselStreamerSep, "100");
    TypeInto(page.VesselStreamerYOffset, "0");
    TypeInto(page.VesselStreamerNumRx, "240");
    page.VesselStreamerNumRx->clearFocus();
    QTest::keyClick(page.VesselStreamerNumRx, Qt::Key_Return);
    // Typing sends nothing and changes no row.
    EXPECT_TRUE(observer.notices.empty());
    EXPECT_EQ(Cells(page.StreamersGrid(), 4), before);

    page.StreamerSetupUpdateButton->click();
    // The streamers are centred on the vessel: four at a separation of 100 span 300, so the first
    // lies at -150 and each next one is 100 further. The IDs count up from the start ID 5.
    EXPECT_EQ(Cells(page.StreamersGrid(), 4), (Rows{{"5", "-150", "0", "240"},
                                                   {"6", "-50", "0", "240"},
                                                   {"7", "50", "0", "240"},
                                                   {"8", "150", "0", "240"}}));
    EXPECT_EQ(model->project.info.rx_groups_per_shot, 4 * 240);
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>{ProjectChangeKind::Preplot});
    // The length is the group count times the group interval: 240 groups at 12.5 make 3000.
    EXPECT_EQ(page.VesselStreamerLengthDerived->text(), "3000");
    // The header page shows the new count: a store keeps it.
    frame->StoreProject();
    EXPECT_EQ(model->project.info.rx_groups_per_shot, 4 * 240);

    // None: no streamer, the header row alone, no receiver groups.
    TypeInto(page.VesselNumStreamers, "0");
    page.StreamerSetupUpdateButton->click();
    EXPECT_EQ(page.StreamersGrid().GetRowCount(), 1);
    EXPECT_TRUE(model->project.vessel.streamers.empty());
    EXPECT_EQ(model->project.info.rx_groups_per_shot, 0);
    frame->StoreProject();
    EXPECT_TRUE(model->project.vessel.streamers.empty());
    EXPECT_EQ(model->project.vessel.dflt_num_streamers, 0);
}

TEST_F(TVesselPageTest, TheNumberAndReceiverBoxesTakeAtMost999And100000)
{
    MakeFrame("survey3d");
    TVesselPage& page = Page();
    // A null refusal marks a value that must be accepted; otherwise it is the exact message
    // expected.
    struct Case {
        QLineEdit* box;
        const char* typed;
        const char* refusal;
    };
    // The accepted limit comes before the refused value for the same box, so the refusal has a
    // known text to return to: 1000000000 goes back to 999, and 100001 back to 100000.
    for (const Case& c : {Case{page.VesselNumStreamers, "999", nullptr},
                          Case{page.VesselNumStreamers, "1000000000",
                               "Number of streamers \"1000000000\" is not a whole number from 0 to 999"},
                          Case{page.VesselStreamerNumRx, "100000", nullptr},
                          Case{page.VesselStreamerNumRx, "100001",
                               "Rx groups \"100001\" is not a whole number from 0 to 100000"}}) {
        // Messages pile up in the prompter, so they are cleared to let each row compare only its
        // own.
        prompter.messages.clear();
        const QString before = c.box->text();
        TypeInto(c.box, c.typed);
        // The box does not stop digits while they are typed; the range is checked when Return ends
        // the edit.
        EXPECT_EQ(c.box->text().toStdString(), c.typed) << "kept as typed";
        QTest::keyClick(c.box, Qt::Key_Return);
        if (c.refusal == nullptr) {
            EXPECT_TRUE(prompter.messages.empty()) << c.typed;
            EXPECT_EQ(c.box->text().toStdString(), c.typed);
        } else {
            EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{c.refusal});
            EXPECT_EQ(c.box->text(), before);
        }
    }

    // A project file's default beyond them builds no more than the boxes allow.
    model->project.vessel.dflt_num_streamers = 1000000000;
    model->project.vessel.dflt_num_rx_per_streamer = 2000000;
    frame->ShowProject();
    page.StreamerSetupUpdateButton->click();
    // The values were put straight into the model, past the checks in the boxes, so the limits
    // have to hold again when the streamers are built.
    EXPECT_EQ(model->project.vessel.GetNumStreamers(), 999);
    EXPECT_EQ(model->project.vessel.streamers[0].num_rx, 100000);
}

TEST_F(TVesselPageTest, ACellTakesOnlyNumbersAndStoresOnlyWholeOnes)
{
    MakeFrame("survey3d");
    TVesselPage& page = Page();
    const D::VesselParms before = model->project.vessel;
    // Every key stays; the end of the edit refuses a text that is not a number by
    // the column's title, once the editor has gone.
    EXPECT_EQ(EditCell(page.VesselSources, 1, 1, "a", true), "-25a");
    EXPECT_EQ(EditCell(page.VesselSources, 1, 1, "12,5"), "12,5");
    EXPECT_EQ(EditCell(page.VesselStreamers, 1, 3, "2.5"), "2.5");
    // The refusals are not expected until the event queue has run, so the messages are compared
    // only after this call.
    QCoreApplication::processEvents();
    EXPECT_EQ(prompter.MessageTexts(),
              (std::vector<std::string>{"Crossline offset from vessel \"-25a\" is not a number",
                                        "Crossline offset from vessel \"12,5\" is not a number",
                                        "Rx groups \"2.5\" is not a whole number of 0 or more"}));
    // The three refused edits must leave the whole vessel as it was, and the cell goes back to
    // showing the stored offset.
    EXPECT_EQ(model->project.vessel, before);
    EXPECT_EQ(page.SourcesGrid().GetCell(1, 1), Utils::FloatToStr(before.sources[0].X));

    EXPECT_EQ(EditCell(page.VesselSources, 1, 1, "-12.5"), "-12.5");
    EXPECT_EQ(model->project.vessel.sources[0].X, -12.5);
    // Table row 2 is the second streamer, index 1 in the project. Column 3 takes whole numbers
    // only, which is why 2.5 was refused there while -12.5 is a valid offset in column 1.
    EXPECT_EQ(EditCell(page.VesselStreamers, 2, 3, "360"), "360");
    EXPECT_EQ(model->project.vessel.streamers[1].num_rx, 360);
    // Exactly two notices for five edits: one for each accepted value and none for the refused
    // ones.
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>(2, ProjectChangeKind::Preplot));
}

TEST_F(TVesselPageTest, MoreThanTenSourcesAreShownAndStored)
{
    std::vector<D::SourceDefinition> sources;
    // Twelve is above the ten choices the box normally offers. The offsets 10 to 120 differ, so a
    // lost or swapped row would show up in the final comparison.
    for (int id = 1; id <= 12; ++id)
        sources.push_back({id, id * 10.0, -100.0});
    MakeFrame("survey3d", [&sources](D::KorvatelProject& project) { project.vessel.sources = sources; });
    TVesselPage& page = Page();
    // The list grows to fit the project, from 10 entries to 12. The table has 13 rows because the
    // header counts as one.
    EXPECT_EQ(page.VesselNumSources->count(), 12);
    EXPECT_EQ(page.VesselNumSources->currentText(), "12");
    EXPECT_EQ(page.SourcesGrid().GetRowCount(), 13);
    frame->StoreProject();
    EXPECT_EQ(model->project.vessel.sources, sources);
}

TEST_F(TVesselPageTest, TheStreamerGroupShowsForStreamerSurveysAsCablesForSPS)
{
    MakeFrame("survey3d");
    // isHidden reads the group's own state, so it can be checked without bringing the page to the
    // front; isVisible would also depend on the group's parents.
    EXPECT_FALSE(Page().StreamersGroupBox->isHidden());
    EXPECT_EQ(Page().StreamersGroupBox->title(), "Streamers");
    MakeFrame("survey3d", [](D::KorvatelProject& project) { project.output.file_type = D::OutputFileType::SPS_S; });
    EXPECT_EQ(Page().StreamersGroupBox->title(), "Cables");

    // 2D: hidden, its table stored unchanged.
    MakeFrame("lines2d", [](D::KorvatelProject& project) {
        project.vessel.streamers = {{3, 100, -20.0, -40.0}, {4, 100, 20.0, -40.0}};
    });
    EXPECT_TRUE(Page().StreamersGroupBox->isHidden());
    // Copied before the update and the store, so a hidden table that was emptied or rebuilt would
    // be noticed.
    const D::VesselParms before = model->project.vessel;
    frame->UpdateControls();
    frame->StoreProject();
    EXPECT_EQ(model->project.vessel, before);
}

TEST_F(TVesselPageTest, AChangedSourceOffsetChangesTheAutomaticBinWidth)
{
    MakeFrame("survey3d", [](D::KorvatelProject& project) {
        project.bin_grid.bin_wid_calc_mode = D::BinWidCalcMode::Auto;
    });
    auto& binGrid = GetPage<Gui::TBinGridPage>(SetupPage::BinGrid);
    // Only a change from this text is checked, followed by agreement with the model, so the test
    // does not depend on the width formula.
    const QString width = binGrid.BinGridBinWidth->text();
    EXPECT_TRUE(binGrid.BinGridBinWidth->isReadOnly());
    EXPECT_EQ(EditCell(Page().VesselSources, 2, 1, "40"), "40");
    // The edit is made on another page, so the controls are refreshed before the bin grid's box is
    // read.
    frame->UpdateControls();
    EXPECT_NE(binGrid.BinGridBinWidth->text(), width);
    EXPECT_EQ(binGrid.BinGridBinWidth->text().toStdString(), Utils::FloatToStr(model->project.bin_grid.bin_wid));
}

}  // namespace
