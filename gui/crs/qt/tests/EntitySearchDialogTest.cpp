// The entity search dialog and the selection operations on a small user store.

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/common/tests/FakePrompter.h"
#include "gui/crs/EntitySearch.h"
#include "gui/crs/EntitySearchRunner.h"
#include "gui/crs/qt/ColumnMediators.h"
#include "gui/crs/qt/TEntitySearchDialog.h"
#include "gui/crs/qt/tests/TestForms.h"
#include "gui/crs/tests/AnsweringSearchRunner.h"
#include "gui/crs/tests/EntitySearchTestStore.h"

namespace {

using namespace Domain::EPSG;
using Codes = std::vector<std::int32_t>;
using Gui::TEntitySearchDialog;

// Runs the search dialog on a small store and reads the result back through its list mediators,
// its chosen code and the recently used codes kept in the store. The first tests own the dialog
// and work its controls directly; the later ones call the blocking Select functions and act on the
// modal dialog from a callback registered beforehand. Messages go to a fake prompter that records
// them, so a refused OK can be checked by its exact text, this constant. A search may also be
// answered by an installed runner, in which case no dialog appears.
constexpr const char* NothingSelected = "No Coordinate Reference System selected\n\n";

class EntitySearchDialogTest : public QtTestSupport::ApplicationTest {
protected:
    void SetUp() override { store = SearchTestStore::Make(folder); }
    void TearDown() override
    {
        // Carries out pending deletions while the store still exists, so that no widget waiting to
        // be deleted outlives the store it works on.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        store.reset();
    }

    // The codes in row order, so the comparisons in the tests check the sorting as well as the
    // contents.
    static Codes Shown(const TEntitySearchDialog& dialog)
    {
        Codes codes;
        for (const EntitySummary& item : dialog.GetEntityMediator().GetItems())
            codes.push_back(item.code);
        return codes;
    }
    static void ChooseCategory(TEntitySearchDialog& dialog, const QString& category)
    {
        // An exact match, because one category name could be part of another.
        const QList<QListWidgetItem*> found = dialog.GetSelectionList()->findItems(category, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << category.toStdString();
        // Making the item current has the same effect as the user choosing the category: the
        // entity list is filled anew.
        dialog.GetSelectionList()->setCurrentItem(found[0]);
    }
    static void ClickRow(QTableView* table, std::int32_t code, Gui::ListControlMediator& mediator)
    {
        // Makes the row current first, so that its cell can be found through currentIndex; the
        // mouse click then takes the route of a real one and triggers the dialog's reaction.
        mediator.SelectCode(code);
        const QModelIndex index = table->currentIndex();
        ASSERT_TRUE(index.isValid());
        // Item views receive mouse events on their viewport, and visualRect is in viewport
        // coordinates too.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
    }

    // Must outlive the store, whose files lie in it; members are destroyed in reverse order.
    EPSGTestStores::TempFolder folder;
    std::unique_ptr<EPSG_DB> store;
    Gui::FakePrompterScope prompter;
};

TEST_F(EntitySearchDialogTest, ANewDialogStartsOnRecentlyUsedAndOkWithoutARowStaysOpen)
{
    std::vector<std::unique_ptr<TEntitySearchDialog>> dialogs;
    dialogs.push_back(TEntitySearchDialog::ForCRS(false, store.get(), 0, "Choose a CRS"));
    dialogs.push_back(TEntitySearchDialog::ForCoordOp(false, store.get(), 0, "Choose an operation"));
    for (const auto& dialog : dialogs) {
        // Drops what the dialog before recorded, so that the comparison below sees exactly one
        // message for each dialog.
        prompter.messages.clear();
        dialog->show();
        EXPECT_EQ(dialog->GetSelectionList()->currentItem()->text(), "RECENTLY USED");
        EXPECT_EQ(dialog->GetEntityMediator().GetCount(), 0);
        dialog->GetOkBtn()->click();
        EXPECT_EQ(prompter.MessageTexts(), (std::vector<std::string>{NothingSelected}));
        EXPECT_EQ(prompter.messages[0].kind, Gui::MessageError);
        EXPECT_TRUE(dialog->isVisible());
        // Code 0 stands for nothing chosen.
        EXPECT_EQ(dialog->GetChosenCode(), 0);
    }
}

TEST_F(EntitySearchDialogTest, TheDialogShowsItsCaptionTitleAndNoCloseButton)
{
    // Scope 4 decides which categories an operation dialog offers, checked below together with
    // their order.
    auto dialog = TEntitySearchDialog::ForCoordOp(false, store.get(), 4, "Choose a transformation");
    EXPECT_EQ(dialog->windowTitle(), "Choose a transformation");
    EXPECT_EQ(dialog->GetEntityHeaderLabel()->text(), "Coordinate Operation");
    // With this flag absent the title bar asks for no close button, which leaves the dialog's own
    // buttons and keys.
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    QStringList categories;
    for (int row = 0; row < dialog->GetSelectionList()->count(); ++row)
        categories << dialog->GetSelectionList()->item(row)->text();
    EXPECT_EQ(categories, (QStringList{"TRANSFORMATION", "CONCATENATED", "RECENTLY USED", "ALL"}));
    ChooseCategory(*dialog, "ALL");
    EXPECT_EQ(Shown(*dialog), (Codes{1133, 33100}));
}

TEST_F(EntitySearchDialogTest, TheTextFilterFindsTheSameRowsInEitherCase)
{
    // Scope 2 narrows even "ALL": 4326 is in the store and appears with scope 0 in the extent
    // test, but is missing here.
    auto dialog = TEntitySearchDialog::ForCRS(false, store.get(), 2, "Choose a CRS");
    ChooseCategory(*dialog, "ALL");
    EXPECT_EQ(Shown(*dialog), (Codes{23031, 32631, 33000, 33001}));
    dialog->GetEntityFilter()->setText("ED50");
    // Setting the text filters at once, without Enter. The result is kept to compare it with the
    // lower-case search.
    const Codes upper = Shown(*dialog);
    dialog->GetEntityFilter()->setText("ed50");
    EXPECT_EQ(Shown(*dialog), upper);
    EXPECT_EQ(upper, (Codes{23031}));
    EXPECT_EQ(dialog->GetEntityMediator().GetItemIndex(), 0) << "the first row is chosen";
    // The cursor stands behind the text, so the filter becomes "ed50x", which matches nothing.
    QTest::keyClicks(dialog->GetEntityFilter(), "x");
    EXPECT_TRUE(Shown(*dialog).empty());
    dialog->ClearEntityFilterButtonClick();
    EXPECT_EQ(dialog->GetEntityFilter()->text(), "");
    EXPECT_EQ(Shown(*dialog).size(), 4u);
}

TEST_F(EntitySearchDialogTest, FilterByExtentWithoutAnExtentLeavesTheResultsAndAnExtentNarrowsThem)
{
    auto dialog = TEntitySearchDialog::ForCRS(false, store.get(), 0, "Choose a CRS");
    dialog->show();
    ChooseCategory(*dialog, "ALL");
    const Codes all = Shown(*dialog);
    EXPECT_FALSE(dialog->GetExtentPanel()->isVisible());
    EXPECT_FALSE(dialog->GetExtentHeaderLabel()->isEnabled());
    dialog->GetFilterByExtent()->click();
    EXPECT_TRUE(dialog->GetExtentPanel()->isVisible());
    EXPECT_TRUE(dialog->GetExtentHeaderLabel()->isEnabled());
    ASSERT_EQ(dialog->GetExtentMediator().GetCount(), 2);
    // Index -1 takes away the extent row. The handler is called directly because there is no row
    // to click, and it must leave the results alone instead of filtering them down to none.
    dialog->GetExtentMediator().SetItemIndex(-1);
    dialog->ExtentListClick();
    EXPECT_EQ(Shown(*dialog), all);
    // Extent 1262 leaves 4326 and 32631 of the full list.
    ClickRow(dialog->GetExtentList(), 1262, dialog->GetExtentMediator());
    EXPECT_EQ(Shown(*dialog), (Codes{4326, 32631}));
    // This filter works on the list of extents: of the two, 1297 remains.
    dialog->GetExtentFilter()->setText("eur");
    EXPECT_EQ(dialog->GetExtentMediator().GetItems().size(), 1u);
    EXPECT_EQ(dialog->GetExtentMediator().GetCode(0), 1297);
    dialog->ClearExtentFilterButtonClick();
    EXPECT_EQ(dialog->GetExtentMediator().GetCount(), 2);
    // Switching the option off must lift the extent filter too, not merely hide the panel, so the
    // full list returns.
    dialog->GetFilterByExtent()->click();
    EXPECT_FALSE(dialog->GetExtentPanel()->isVisible());
    EXPECT_EQ(Shown(*dialog), all);
}

TEST_F(EntitySearchDialogTest, OkPutsTheChosenCodeFirstAndTheNextDialogListsItFirst)
{
    // One code is already remembered, which lets the test see that a new choice goes in front of
    // it and does not replace it.
    SearchTestStore::SetRecentCodes(*store, EntityType::CoordRefSys, {4326});
    auto dialog = TEntitySearchDialog::ForCRS(false, store.get(), 0, "Choose a CRS");
    ChooseCategory(*dialog, "ALL");
    ClickRow(dialog->GetEntityList(), 32631, dialog->GetEntityMediator());
    dialog->GetOkBtn()->click();
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(dialog->GetChosenCode(), 32631);
    EXPECT_EQ(dialog->GetChosenName(), "WGS 84 / UTM zone 31N");
    // The chosen 32631 moves ahead of 4326.
    EXPECT_EQ(SearchTestStore::ReadRecentCodes(*store, EntityType::CoordRefSys), (Codes{32631, 4326}));
    auto next = TEntitySearchDialog::ForCRS(false, store.get(), 0, "Choose a CRS");
    // No category is chosen here: a new dialog starts on the recently used codes, in the stored
    // order.
    EXPECT_EQ(Shown(*next), (Codes{32631, 4326}));
}

// Enter in the text filter neither filtered nor accepted: on a fresh "RECENTLY USED"
// it looks for the text in "ALL" and chooses the first row, a second Enter takes it as
// OK does; Enter in the extent filter filters the extents.
TEST_F(EntitySearchDialogTest, EnterInTheFilterFindsTheTextAndAcceptsTheChosenRow)
{
    auto dialog = TEntitySearchDialog::ForCRS(false, store.get(), 0, "Choose a CRS");
    dialog->show();
    ASSERT_EQ(dialog->GetSelectionList()->currentItem()->text(), "RECENTLY USED");
    QTest::keyClicks(dialog->GetEntityFilter(), "32631");
    // Nothing has been used yet, so the typed text finds no row in the starting category.
    EXPECT_TRUE(Shown(*dialog).empty());
    // The first Enter moves the search to "ALL", keeps the text and chooses the row found. It must
    // not accept yet, hence the visible dialog and code 0 below.
    QTest::keyClick(dialog->GetEntityFilter(), Qt::Key_Return);
    EXPECT_EQ(dialog->GetSelectionList()->currentItem()->text(), "ALL");
    EXPECT_EQ(Shown(*dialog), (Codes{32631}));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->GetChosenCode(), 0);
    // Now a row is chosen, so the same key accepts it, closes the dialog and records the code as
    // recently used.
    QTest::keyClick(dialog->GetEntityFilter(), Qt::Key_Return);
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->GetChosenCode(), 32631);
    EXPECT_EQ(SearchTestStore::ReadRecentCodes(*store, EntityType::CoordRefSys), (Codes{32631}));

    // Nothing anywhere: the dialog stays, without a message.
    auto other = TEntitySearchDialog::ForCRS(false, store.get(), 0, "Choose a CRS");
    other->show();
    ChooseCategory(*other, "ALL");
    QTest::keyClicks(other->GetEntityFilter(), "no such name");
    // Key_Enter is the keypad key, Key_Return the main one; the filter has to treat both alike.
    QTest::keyClick(other->GetEntityFilter(), Qt::Key_Enter);
    EXPECT_TRUE(other->isVisible());
    EXPECT_TRUE(prompter.messages.empty());

    other->GetFilterByExtent()->click();
    QTest::keyClicks(other->GetExtentFilter(), "eur");
    // Enter in this field must stay with the extents and neither accept nor close the dialog.
    QTest::keyClick(other->GetExtentFilter(), Qt::Key_Return);
    EXPECT_EQ(other->GetExtentMediator().GetItems().size(), 1u);
    EXPECT_TRUE(other->isVisible());
}

TEST_F(EntitySearchDialogTest, ADoubleClickOpensTheDetailFormAndTheDialogStays)
{
    int opened = 0;
    // Replaces the creator of CRS forms for this test. The form gets the dialog as its owner,
    // which is how it is found among the children below and why nobody deletes it here.
    Gui::ScopedFormCreator creator(EntityType::CoordRefSys,
                                   [&opened](QWidget* owner, EPSG_DB* on, int left, int top, std::int32_t code) {
                                       ++opened;
                                       return new TestForms::TestCRSForm(owner, on, left, top, code);
                                   });
    auto dialog = TEntitySearchDialog::ForCRS(false, store.get(), 0, "Choose a CRS");
    dialog->show();
    ChooseCategory(*dialog, "ALL");
    dialog->GetEntityMediator().SelectCode(32631);
    QTableView* table = dialog->GetEntityList();
    const QRect cell = table->visualRect(table->currentIndex());
    // A double click is a press and release followed by the double-click press.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    // Exactly one form: the single click before must not open one, and the double click must not
    // open two.
    EXPECT_EQ(opened, 1);
    TestForms::TestCRSForm* form = nullptr;
    for (QObject* child : dialog->children())
        if (auto* candidate = dynamic_cast<TestForms::TestCRSForm*>(child))
            form = candidate;
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetCode(), 32631);
    EXPECT_TRUE(form->isVisible());
    // Twenty pixels lower and right, as far as the screen leaves room (a form wider
    // than the test's small screen even at its least width starts at its left edge).
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(form->pos().y(), dialog->pos().y() + 20);
    // QRect::right() is the last pixel inside, hence the + 1. On a screen from 0 to 799 with a
    // form 300 wide and the dialog at 600, min(620, 800 - 300) gives 500. A form 900 wide gives
    // -100, which max raises to the left edge, 0.
    EXPECT_EQ(form->pos().x(), std::max(screen.left(), std::min(dialog->pos().x() + 20,
                                                            screen.right() + 1 - form->frameGeometry().width())));
    EXPECT_TRUE(dialog->isVisible());
    // Without a current row the details handler has no code to open, so the counter stays at 1.
    dialog->GetEntityMediator().SetItemIndex(-1);
    dialog->DetailsBtnClick();
    EXPECT_EQ(opened, 1) << "nothing opens without a row";
}

TEST_F(EntitySearchDialogTest, AnAllChangedNoticeRebuildsTheCategoriesAndLists)
{
    auto dialog = TEntitySearchDialog::ForCRS(false, store.get(), 0, "Choose a CRS");
    ChooseCategory(*dialog, "ALL");
    store->NotifyEntitiesChanged(EntityType::CoordRefSys);
    EXPECT_EQ(dialog->GetSelectionList()->currentItem()->text(), "ALL") << "a notice of one type changes nothing";
    // After such a notice nothing kept from before can be relied on, so the dialog goes back to
    // its starting category.
    store->NotifyAllChanged();
    EXPECT_EQ(dialog->GetSelectionList()->currentItem()->text(), "RECENTLY USED");
}

// ---------------------------------------------------------------------------
// The selection operations

TEST_F(EntitySearchDialogTest, SelectCRSAnswersTheCodeChosenWithOkAndZeroOtherwise)
{
    // Registered before the call because SelectCRS blocks until its dialog ends; the callback runs
    // while the dialog is open and has to end it.
    QtTestSupport::WhenModal([](QWidget* modal) {
        auto* dialog = dynamic_cast<TEntitySearchDialog*>(modal);
        // Inside the callback an ASSERT leaves just the callback, not the test.
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Output CRS");
        ChooseCategory(*dialog, "ALL");
        dialog->GetEntityMediator().SelectCode(23031);
        dialog->GetOkBtn()->click();
    });
    EXPECT_EQ(Gui::SelectCRS("Output CRS", 2, store.get(), false), 23031);
    // Escape and the Cancel button must both give 0, the value for no choice.
    QtTestSupport::WhenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_EQ(Gui::SelectCRS("Output CRS", 2, store.get(), false), 0);
    QtTestSupport::WhenModal([](QWidget* modal) {
        auto* dialog = dynamic_cast<TEntitySearchDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->GetCancelBtn()->click();
    });
    EXPECT_EQ(Gui::SelectCoordOp("Transformation", 4, store.get(), false), 0);
    // No callback is registered for this call: without a store it has to return before any dialog
    // opens.
    EXPECT_EQ(Gui::SelectCRS("Output CRS", 2, nullptr, false), 0);
}

TEST_F(EntitySearchDialogTest, AStoreClosingWhileTheDialogIsOpenEndsItAndSelectCRSAnswersZero)
{
    QtTestSupport::WhenModal([this](QWidget* modal) {
        EXPECT_NE(dynamic_cast<TEntitySearchDialog*>(modal), nullptr);
        // Destroys the store in the middle of the modal loop. The dialog has to end itself,
        // otherwise the call below would never return.
        store.reset();
    });
    EXPECT_EQ(Gui::SelectCRS("Output CRS", 0, store.get(), false), 0);
    EXPECT_EQ(store, nullptr);
    // The loop must not leave a modal window behind that blocks the rest of the program.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(EntitySearchDialogTest, SelectCoordOpFromListOffersOnlyTheGivenOperations)
{
    EntitySummary transformation{1133, "ED50 to WGS 84 (1)"};
    EntitySummary old{1134, "ED50 to WGS 84 (2)"};
    // A deprecated operation must be offered as well when the caller lists it.
    old.deprecated = true;
    QtTestSupport::WhenModal([](QWidget* modal) {
        auto* dialog = dynamic_cast<TEntitySearchDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        ChooseCategory(*dialog, "ALL");
        // The store also holds operation 33100; its absence shows that the rows come from the
        // given list.
        EXPECT_EQ(Shown(*dialog), (Codes{1133, 1134}));
        dialog->GetEntityMediator().SelectCode(1134);
        dialog->GetOkBtn()->click();
    });
    EXPECT_EQ(Gui::SelectCoordOpFromList("Transformation", 4, {transformation, old}, store.get()), 1134);
}

TEST_F(EntitySearchDialogTest, AnInstalledRunnerAnswersWithoutADialog)
{
    // Gives 4326 to whatever is asked and records the requests.
    SearchTest::AnsweringRunner runner(4326);
    Gui::ScopedEntitySearchRunner installed(runner);
    EXPECT_EQ(Gui::SelectCRS("Input CRS", 3, store.get(), true), 4326);
    // The runner's answer is passed on as it is, even though 4326 is not among the candidates.
    EXPECT_EQ(Gui::SelectCoordOpFromList("Transformation", 4, {EntitySummary{1133, "t"}}, store.get()), 4326);
    EXPECT_EQ(Gui::SelectCoordOp("Transformation", 4, nullptr, false), 0) << "no store, no question";
    // Two requests for three calls: the one without a store never reached the runner.
    ASSERT_EQ(runner.requests.size(), 2u);
    EXPECT_EQ(runner.requests[0].caption, "Input CRS");
    EXPECT_EQ(runner.requests[0].entityType, EntityType::CoordRefSys);
    EXPECT_EQ(runner.requests[0].scope, 3);
    EXPECT_TRUE(runner.requests[0].showDeprecated);
    EXPECT_EQ(runner.requests[1].entityType, EntityType::CoordOp);
    // This call has no argument for deprecated entries, so the function itself asks for them to be
    // shown.
    EXPECT_TRUE(runner.requests[1].showDeprecated);
    ASSERT_EQ(runner.requests[1].candidates.size(), 1u);
    EXPECT_EQ(runner.requests[1].candidates[0].code, 1133);
}

}  // namespace
