/*
 * Checks two setup pages that edit the project's info through tables, a header page with a grid
 * for each output type and a general information page with a growing list. Each test calls
 * MakeFrame first, at times with a lambda that alters the project, and then asks for a page. Data
 * goes from project to widgets when the frame is made or on ShowProject, and back on StoreProject;
 * typed comments reach the project without that call. The tests compare model->project.info, the
 * cell texts, the change notices in observer.kinds and the messages held by prompter.
 */
#include "gui/main/setup/qt/TGeneralInformationPage.h"
#include "gui/main/setup/qt/TPxHeaderPage.h"

#include "app/DateTime.h"
#include "domain/project/model/ProjectEnums.h"
#include "gui/main/setup/qt/tests/SetupPageFixture.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTableWidget>

#include <string>
#include <vector>

namespace {

using Gui::ProjectChangeKind;
using Gui::SetupPage;
using Gui::TGeneralInformationPage;
using Gui::TPxHeaderPage;
namespace D = Domain;

// A cell without an item reads as empty text, so a comparison with "" does not tell a missing item
// from a blank one.
std::string Cell(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item == nullptr ? std::string() : item->text().toStdString();
}

// Writes straight to the item, so the column's delegate and its editor are not involved. Text that
// an editor would refuse can reach the grid this way, which lets tests check what StoreProject
// does with it.
void SetCell(QTableWidget* grid, int row, int column, const char* text)
{
    QTableWidgetItem* item = grid->item(row, column);
    if (item == nullptr) {
        item = new QTableWidgetItem;
        // The grid owns the item from here on, so nothing deletes it by hand.
        grid->setItem(row, column, item);
    }
    item->setText(text);
}

// The locale for the scope, the one before put back.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* name) { QLocale::setDefault(QLocale(name)); }
    ~ScopedLocale() { QLocale::setDefault(previous); }

private:
    // Initialised before the constructor body runs, so it copies the default locale still in force
    // before setDefault replaces it.
    QLocale previous;
};

class TPxHeaderPageTest : public SetupTest::SetupPageTest {
protected:
    TPxHeaderPage& Page() const { return GetPage<TPxHeaderPage>(SetupPage::PxHeader); }
    TGeneralInformationPage& Information() const
    {
        return GetPage<TGeneralInformationPage>(SetupPage::GeneralInformation);
    }
    // The editor the grid opens on the cell.
    template <class Editor>
    Editor* OpenEditor(QTableWidget* grid, int row)
    {
        // The page is brought up first, because the editor is to be opened and typed into as a
        // user would do it.
        ShowPage(SetupPage::PxHeader);
        grid->setCurrentCell(row, 1);
        grid->editItem(grid->item(row, 1));
        QCoreApplication::processEvents();
        // Item views make their editors children of the viewport. The result is null when no
        // editor of the asked type is open, so callers must check it.
        return grid->viewport()->findChild<Editor*>();
    }
};

TEST_F(TPxHeaderPageTest, SPSOutputShowsTheSPSItemsWithTheSharedValues)
{
    MakeFrame("survey3d", [](D::KorvatelProject& project) {
        D::InfoParms& info = project.info;
        info.survey_area = "North Sea";
        info.client = "Client A";
        info.geophysical_contractor = "Geo B";
        info.positioning_contractor = "Pos C";
        info.position_processing_contractor = "Proc D";
        info.tape_version = "T7";
    });
    TPxHeaderPage& page = Page();
    // The project starts with an output type other than SPS, so the P1 grid is the visible one
    // until the choice below.
    EXPECT_EQ(frame->PageControl->tabText(static_cast<int>(SetupPage::PxHeader)), "Px Header");
    EXPECT_FALSE(page.PxHeaderP1->isHidden());
    EXPECT_TRUE(page.PxHeaderSPS->isHidden());
    EXPECT_EQ(page.PxHeaderP1->rowCount(), 15);
    EXPECT_EQ(page.PxHeaderSPS->rowCount(), 12);
    EXPECT_EQ(page.PxHeaderP1->horizontalHeaderItem(0)->text(), "Item");
    EXPECT_EQ(page.PxHeaderP1->horizontalHeaderItem(1)->text(), "Description");
    EXPECT_EQ(page.PxHeaderP1->columnWidth(0), 200);

    Choose(General().OutputFileType, "SPS S");
    EXPECT_EQ(frame->PageControl->tabText(static_cast<int>(SetupPage::PxHeader)), "SPS Header");
    EXPECT_TRUE(page.PxHeaderP1->isHidden());
    EXPECT_FALSE(page.PxHeaderSPS->isHidden());
    const QTableWidget* p1 = page.PxHeaderP1;
    const QTableWidget* sps = page.PxHeaderSPS;
    EXPECT_EQ(Cell(sps, 0, 0), "Description of survey area");
    EXPECT_EQ(Cell(sps, 0, 1), "North Sea");
    // The dates are compared with the P1 grid's cells instead of fixed texts, so the test does not
    // depend on how a date is written.
    EXPECT_EQ(Cell(sps, 1, 1), Cell(p1, 6, 1));  // date of survey
    EXPECT_EQ(Cell(sps, 2, 1), Cell(p1, 7, 1));  // date of issue
    EXPECT_EQ(Cell(sps, 3, 1), "T7");
    EXPECT_EQ(Cell(sps, 4, 1), "Client A");
    EXPECT_EQ(Cell(sps, 5, 1), "Geo B");
    EXPECT_EQ(Cell(sps, 6, 1), "Pos C");
    EXPECT_EQ(Cell(sps, 7, 1), "Proc D");
}

TEST_F(TPxHeaderPageTest, AnInvalidDateLeavesTheStoredDateWithoutAMessage)
{
    MakeFrame("survey3d");
    const App::TDateTime before = model->project.info.start_date;
    // Neither the month 31 nor the year "20x" can be read, so the store has no date to take over.
    SetCell(Page().PxHeaderP1, 6, 1, "31.31.20x");
    frame->StoreProject();
    EXPECT_EQ(model->project.info.start_date, before);
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(TPxHeaderPageTest, IntegerRowsTakeOnlyNumbers)
{
    MakeFrame("survey3d", [](D::KorvatelProject& project) { project.info.country_code_numeric = 44; });
    TPxHeaderPage& page = Page();
    EXPECT_EQ(Cell(page.PxHeaderP1, 4, 1), "44");
    auto* editor = OpenEditor<QLineEdit>(page.PxHeaderP1, 4);
    ASSERT_NE(editor, nullptr);
    editor->clear();
    QTest::keyClicks(editor, "ab12c");
    // Every key stays; the end of the edit refuses the text by the row's item.
    EXPECT_EQ(editor->text(), "ab12c");
    // Hands the typed text to the delegate directly, the step a view takes when an edit is
    // committed. The refusal happens here: one message, and the cell keeps 44.
    page.PxHeaderP1->itemDelegateForColumn(1)->setModelData(editor, page.PxHeaderP1->model(),
                                                            page.PxHeaderP1->model()->index(4, 1));
    // Closes the editor without committing its text again; the check below expects exactly one
    // message.
    page.PxHeaderP1->closePersistentEditor(page.PxHeaderP1->item(4, 1));
    QCoreApplication::processEvents();
    EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{"Numeric Country Code \"ab12c\" is not a number"});
    EXPECT_EQ(Cell(page.PxHeaderP1, 4, 1), "44");

    // Incomplete or foreign text is not stored.
    for (const char* text : {"-", "", "abc"}) {
        // These texts do land in the cell, so here it is the store that must turn them down. An
        // empty cell also leaves 44 standing and does not reset the number.
        SetCell(page.PxHeaderP1, 4, 1, text);
        frame->StoreProject();
        EXPECT_EQ(model->project.info.country_code_numeric, 44) << text;
    }
    SetCell(page.PxHeaderP1, 4, 1, "31");
    frame->StoreProject();
    EXPECT_EQ(model->project.info.country_code_numeric, 31);
}

TEST_F(TPxHeaderPageTest, DateRowsOpenADateEditor)
{
    MakeFrame("survey3d");
    struct Row {
        QTableWidget* grid;
        int row;
        bool date;
    };
    TPxHeaderPage& page = Page();
    for (const Row& row : std::vector<Row>{{page.PxHeaderP1, 6, true},
                                           {page.PxHeaderP1, 7, true},
                                           {page.PxHeaderP1, 8, false},
                                           {page.PxHeaderP1, 0, false},
                                           {page.PxHeaderSPS, 1, true},
                                           {page.PxHeaderSPS, 2, true},
                                           {page.PxHeaderSPS, 3, false}}) {
        QWidget* editor = row.grid->itemDelegateForColumn(1)->createEditor(row.grid->viewport(), {},
                                                                          row.grid->model()->index(row.row, 1));
        EXPECT_EQ(qobject_cast<QDateEdit*>(editor) != nullptr, row.date) << row.row;
        // The editor was made by hand, so the view does not manage it and the test must delete it.
        delete editor;
    }
}

TEST_F(TPxHeaderPageTest, OnlyTheDescriptionColumnIsEditable)
{
    MakeFrame("survey3d");
    for (const QTableWidget* grid : {Page().PxHeaderP1, Page().PxHeaderSPS}) {
        for (int row = 0; row < grid->rowCount(); ++row) {
            EXPECT_FALSE(grid->item(row, 0)->flags() & Qt::ItemIsEditable) << row;
            EXPECT_TRUE(grid->item(row, 1)->flags() & Qt::ItemIsEditable) << row;
        }
    }
}

TEST_F(TPxHeaderPageTest, EditsAndCommentsSendOutputOnly)
{
    MakeFrame("survey3d");
    SetCell(Page().PxHeaderP1, 0, 1, "PRJ-1");
    Page().PxHeaderComments->setPlainText("first\nsecond");
    // Exactly two notices, one for the cell and one for the comment text, so making the frame may
    // not leave any behind.
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>(2, ProjectChangeKind::OutputOnly));
    frame->StoreProject();
    EXPECT_EQ(model->project.info.project_id, "PRJ-1");
    EXPECT_EQ(model->project.info.header_client_comment, (std::vector<std::string>{"first", "second"}));
}

TEST_F(TPxHeaderPageTest, SurveyDateKeepsItsYearThroughShowAndStore)
{
    for (const char* locale : {"en_US", "de_DE"}) {
        // Must stand before MakeFrame, so that the page is built and filled under this locale. It
        // ends with each pass, so the second locale starts from the original default.
        const ScopedLocale scope(locale);
        MakeFrame("survey3d", [](D::KorvatelProject& project) {
            project.info.start_date = *App::TryEncodeDate(2023, 5, 2);
        });
        EXPECT_NE(Cell(Page().PxHeaderP1, 6, 1).find("2023"), std::string::npos) << locale;
        // Repeated rounds expose a loss in the text form: a year shown as "23" could be read back
        // as 1923.
        for (int round = 0; round < 10; ++round) {
            frame->ShowProject();
            frame->StoreProject();
        }
        EXPECT_EQ(model->project.info.start_date, *App::TryEncodeDate(2023, 5, 2)) << locale;
    }
}

TEST_F(TPxHeaderPageTest, GeneralInformationStoresFilledRowsAndShowsThemClosedUp)
{
    MakeFrame("survey3d", [](D::KorvatelProject& project) { project.info.general_info.clear(); });
    QTableWidget* grid = Information().GeneralInformation;
    EXPECT_EQ(grid->rowCount(), 10);
    SetCell(grid, 0, 0, "Vessel");
    SetCell(grid, 0, 1, "Ramform");
    // Row 1 stays blank and row 2 has no title. The store skips the blank row but keeps the
    // untitled one, giving two entries, so "Notes" moves up to row 1 when shown again.
    SetCell(grid, 2, 1, "Notes");
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>(3, ProjectChangeKind::OutputOnly));
    frame->StoreProject();
    ASSERT_EQ(model->project.info.general_info.size(), 2u);
    frame->ShowProject();
    EXPECT_EQ(Cell(grid, 0, 0), "Vessel");
    EXPECT_EQ(Cell(grid, 1, 1), "Notes");
    EXPECT_EQ(Cell(grid, 2, 1), "");
    EXPECT_TRUE(grid->item(1, 0)->flags() & Qt::ItemIsEditable);
}

TEST_F(TPxHeaderPageTest, GeneralInformationHoldsMoreThanTenEntries)
{
    MakeFrame("survey3d", [](D::KorvatelProject& project) {
        project.info.general_info.clear();
        for (int index = 0; index < 12; ++index)
            project.info.general_info.push_back({"Title " + std::to_string(index), "Text"});
    });
    QTableWidget* grid = Information().GeneralInformation;
    // Twelve entries take rows 0 to 11 and one empty row follows, making 13. The store leaves that
    // empty row out, hence 12 entries again.
    EXPECT_EQ(grid->rowCount(), 13);
    EXPECT_EQ(Cell(grid, 11, 0), "Title 11");
    frame->StoreProject();
    EXPECT_EQ(model->project.info.general_info.size(), 12u);
    // Filling the empty row adds the next one.
    SetCell(grid, 12, 0, "Title 12");
    // The edit itself adds the row, as neither ShowProject nor StoreProject runs in between.
    EXPECT_EQ(grid->rowCount(), 14);
    frame->StoreProject();
    EXPECT_EQ(model->project.info.general_info.size(), 13u);
}

}  // namespace

namespace {

// Delivers a focus-out event at once, without moving the real focus, so a test can pick the reason
// the widget sees.
void LeaveFocus(QWidget* widget, Qt::FocusReason reason)
{
    QFocusEvent event(QEvent::FocusOut, reason);
    QApplication::sendEvent(widget, &event);
}

TEST_F(TPxHeaderPageTest, TypedCommentsAreStoredAtOnceAndToldOncePerVisitOfTheirBox)
{
    MakeFrame("survey3d");
    QPlainTextEdit* comments = Page().PxHeaderComments;
    comments->setPlainText("");
    LeaveFocus(comments, Qt::TabFocusReason);
    // Setting the text may itself be told, so the visit is ended and the notices dropped; the
    // counts below start from zero.
    observer.kinds.clear();

    // Each keystroke stores the lines; only the first tells the change.
    QTest::keyClicks(comments, "abc");
    EXPECT_EQ(model->project.info.header_client_comment, std::vector<std::string>{"abc"});
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>{ProjectChangeKind::OutputOnly});
    // A box taking the focus for a while ends no visit.
    LeaveFocus(comments, Qt::ActiveWindowFocusReason);
    QTest::keyClicks(comments, "d");
    EXPECT_EQ(observer.kinds.size(), 1u);
    // The user going elsewhere does: the next visit's first keystroke is told again.
    LeaveFocus(comments, Qt::MouseFocusReason);
    // Return is the new visit's first keystroke and brings the second notice. The "e" after it
    // adds none, and lands on the line that Return opened.
    QTest::keyClick(comments, Qt::Key_Return);
    QTest::keyClicks(comments, "e");
    EXPECT_EQ(observer.kinds.size(), 2u);
    EXPECT_EQ(model->project.info.header_client_comment, (std::vector<std::string>{"abcd", "e"}));
}

}  // namespace
