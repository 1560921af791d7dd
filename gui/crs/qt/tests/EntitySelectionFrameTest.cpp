// The entity selection row over a small user store, an empty in-memory
// working store and an empty in-memory reference store.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Filter.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/crs/EntitySearchRunner.h"
#include "gui/crs/qt/DBFormFactory.h"
#include "gui/crs/qt/TEPSG_EntitySelectionFrame.h"
#include "gui/crs/tests/AnsweringSearchRunner.h"
#include "gui/crs/tests/EntitySearchTestStore.h"

namespace {

using Domain::EPSG::EntityType;
using Domain::EPSG::EPSG_DB;
using Domain::EPSG::StoreKind;
using Gui::TEPSG_EntitySelectionFrame;

// Works the selection row through its public controls and records what its owner is told. The row
// reads from up to three stores, numbered 0 for reference, 1 for user and 2 for working; just the
// user store has rows here, so an empty box often means that another store is selected. The
// observer notes each notice in order, which separates the user's actions, expected to be
// reported, from calls made by the program, expected to be silent. Searches are answered by an
// installed runner and detail forms by a replaced creator, so neither opens a window.
class RecordingObserver : public Gui::EPSG_EntitySelectionFrameObserver {
public:
    void EntitySelectionChanged(EntityType type) override { selections.push_back(type); }
    void UseEntityChanged(bool used) override { uses.push_back(used); }
    std::vector<EntityType> selections;
    std::vector<bool> uses;
};

class EntitySelectionFrameTest : public QtTestSupport::ApplicationTest {
protected:
    void SetUp() override
    {
        user = SearchTestStore::Make(folder);
        working = EPSG_DB::CreateInMemory(folder.Path());
        reference = std::make_unique<EPSG_DB>(StoreKind::Reference, std::string{}, folder.Path(), true, false);
        // A fatal failure in SetUp keeps the test body from running, so no test works on a store
        // that failed to open.
        ASSERT_FALSE(user->HasError() || working->HasError() || reference->HasError());
        panel.resize(700, 30);
    }

    TEPSG_EntitySelectionFrame* MakeRow(EntityType type)
    {
        // The row is made with new and belongs to the panel, which deletes it. The last argument
        // is the width for the label, 140 pixels.
        return new TEPSG_EntitySelectionFrame(&panel, &observer, type, "Input CRS:", 140);
    }

    // Visible within the panel, whether or not the panel is shown.
    static bool Shown(const QWidget* control) { return !control->isHidden(); }

    // Declared before the stores, so it is removed after they are closed.
    EPSGTestStores::TempFolder folder;
    std::unique_ptr<EPSG_DB> user;
    std::unique_ptr<EPSG_DB> working;
    std::unique_ptr<EPSG_DB> reference;
    // Declared after the stores and so destroyed before them: the rows in it go while the stores
    // they point to still exist.
    QWidget panel;
    RecordingObserver observer;
};

TEST_F(EntitySelectionFrameTest, WithoutAStoreTheRadioItemsAreDisabledAndNothingIsChosen)
{
    TEPSG_EntitySelectionFrame* row = MakeRow(EntityType::CoordRefSys);
    for (QAbstractButton* button : row->EntityDBGroup->buttons())
        EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(row->Entity->count(), 0);
    EXPECT_EQ(row->GetStore(), nullptr);
    // The working store is the starting kind even when there is no store, so the kind alone does
    // not tell that GetStore gives one.
    EXPECT_EQ(row->GetStoreKind(), 2);
    EXPECT_EQ(row->GetCode(), 0);
    EXPECT_EQ(row->EntityLabel->text(), "Input CRS:");
    // The width applies to the widget around the label, not to the label itself.
    EXPECT_EQ(row->EntityLabel->parentWidget()->width(), 140);
    EXPECT_EQ(row->GetCRSSearchCaption(), "Select Coordinate Reference System");
    // The defaults for a row whose search was never set up: kind 0 for a CRS and type 2 for an
    // operation.
    EXPECT_EQ(row->GetCRSSearchKind(), 0);
    EXPECT_EQ(row->GetCoordOpSearchCaption(), "Select Coordinate Operation");
    EXPECT_EQ(row->GetCoordOpSearchType(), 2);
    EXPECT_TRUE(row->GetFilter().IsEmpty());

    // Stores given and then taken away again.
    row->SetStores(reference.get(), user.get(), working.get());
    // Taking the stores away must bring the row back to its first state, kind 2 with an empty box,
    // without a notice, since no user chose anything.
    row->SetStores(nullptr, nullptr, nullptr);
    EXPECT_EQ(row->GetStore(), nullptr);
    EXPECT_EQ(row->GetStoreKind(), 2);
    EXPECT_EQ(row->Entity->count(), 0);
    EXPECT_TRUE(observer.selections.empty());
}

TEST_F(EntitySelectionFrameTest, SetStoresSelectsTheLastStoreGiven)
{
    struct Case {
        bool reference, user, working;
        // Expected kind: the highest numbered store among those given.
        int kind;
        bool listed;  // the user store has the rows
    };
    // In the first case all three are given, so the empty working store is selected and nothing is
    // listed. In the second the working store is missing, the choice falls to the user store, kind
    // 1, and its rows appear.
    const Case cases[] = {
        {true, true, true, 2, false},
        {true, true, false, 1, true},
        {true, false, false, 0, false},
        {false, true, false, 1, true},
    };
    // One row serves all cases, so each one also tests the change from the stores of the case
    // before.
    TEPSG_EntitySelectionFrame* row = MakeRow(EntityType::CoordRefSys);
    for (const Case& c : cases) {
        row->SetStores(c.reference ? reference.get() : nullptr, c.user ? user.get() : nullptr,
                       c.working ? working.get() : nullptr);
        EXPECT_EQ(row->GetStoreKind(), c.kind);
        // The radio buttons have the store kinds as their ids, and a button is enabled exactly
        // when its store was given.
        EXPECT_EQ(row->EntityDBGroup->button(0)->isEnabled(), c.reference);
        EXPECT_EQ(row->EntityDBGroup->button(1)->isEnabled(), c.user);
        EXPECT_EQ(row->EntityDBGroup->button(2)->isEnabled(), c.working);
        EXPECT_EQ(row->Entity->count() > 0, c.listed) << c.kind;
    }
    // A kind the row lacks leaves the choice.
    row->SelectStoreKind(2);
    // The last case gave just the user store, so the request for kind 2 has nothing to switch to.
    EXPECT_EQ(row->GetStore(), user.get());
}

TEST_F(EntitySelectionFrameTest, TheSelectButtonShowsForCRSsAndOperationsWhenEditable)
{
    struct Case {
        EntityType type;
        bool readOnly;
        bool shown;
    };
    // Being editable is not enough: datums and ellipsoids have no search, so their button stays
    // hidden in either mode.
    const Case cases[] = {
        {EntityType::CoordRefSys, false, true}, {EntityType::CoordOp, false, true},
        {EntityType::CoordRefSys, true, false}, {EntityType::CoordOp, true, false},
        {EntityType::Datum, false, false},      {EntityType::Ellipsoid, false, false},
    };
    for (const Case& c : cases) {
        QWidget host;
        // Made without an observer, which the row has to accept. It is declared after its parent
        // and so destroyed first, which keeps the parent from deleting an object on the stack.
        TEPSG_EntitySelectionFrame row(&host, nullptr, c.type, "Entity:", 100);
        row.SetReadOnly(c.readOnly);
        EXPECT_EQ(Shown(row.EntitySelectButton), c.shown) << static_cast<int>(c.type) << " " << c.readOnly;
        EXPECT_TRUE(Shown(row.EntityDisplayButton));
        // The box with its store choice and the saved panel exclude each other: one pair is for
        // choosing, the other for showing a fixed selection.
        EXPECT_EQ(Shown(row.Entity), !c.readOnly);
        EXPECT_EQ(Shown(row.EntityDB), !c.readOnly);
        EXPECT_EQ(Shown(row.EntitySavedPanel), c.readOnly);
    }
}

TEST_F(EntitySelectionFrameTest, ReadOnlyShowsTheCodeAndNameOrEmptyTextsForNone)
{
    TEPSG_EntitySelectionFrame* row = MakeRow(EntityType::CoordRefSys);
    row->SetStores(nullptr, user.get(), nullptr);
    // Set before the code is selected, so the labels must follow a selection made in read-only
    // mode.
    row->SetReadOnly(true);
    row->SelectCode(23031);
    EXPECT_EQ(row->GetCode(), 23031);
    EXPECT_EQ(row->EntityCodeLabel->text(), "23031");
    EXPECT_EQ(row->EntityNameLabel->text(), "ED50 / UTM zone 31N");
    // frameStyle joins shape and shadow in one value, so both are compared at once.
    EXPECT_EQ(row->EntitySavedPanel->frameStyle(), QFrame::Panel | QFrame::Sunken);

    // Code 0 means none and must give empty labels, not the text "0".
    row->SelectCode(0);
    EXPECT_EQ(row->GetCode(), 0);
    EXPECT_EQ(row->EntityCodeLabel->text(), "");
    EXPECT_EQ(row->EntityNameLabel->text(), "");
}

TEST_F(EntitySelectionFrameTest, AnUncheckedUseOptionLeavesTheLabelAndBoxEditableAndNothingReadOnly)
{
    TEPSG_EntitySelectionFrame* row = MakeRow(EntityType::CoordRefSys);
    // The check box stays hidden until a caller turns the option on.
    EXPECT_FALSE(Shown(row->UseEntity));
    row->EnableUseOption();
    // An unused row keeps its label and check box, so that the user can take it into use again;
    // the rest is hidden.
    row->SetEntityUsed(false);
    row->UpdateDisplay();
    EXPECT_TRUE(Shown(row->EntityLabel));
    EXPECT_TRUE(Shown(row->UseEntity));
    // The casts give the list a single element type, without which the loop would not compile.
    for (QWidget* control : {static_cast<QWidget*>(row->Entity), static_cast<QWidget*>(row->EntityDisplayButton),
                             row->EntityDB, static_cast<QWidget*>(row->EntitySelectButton),
                             static_cast<QWidget*>(row->EntitySavedPanel)})
        EXPECT_FALSE(Shown(control));

    // Read-only and unused together leave nothing to show or to tick, so even the label and the
    // check box go.
    row->SetReadOnly(true);
    for (QWidget* control : {static_cast<QWidget*>(row->Entity), row->EntityDB,
                             static_cast<QWidget*>(row->EntitySelectButton)})
        EXPECT_FALSE(Shown(control));
    EXPECT_FALSE(Shown(row->EntityLabel));
    EXPECT_FALSE(Shown(row->UseEntity));
    EXPECT_FALSE(Shown(row->EntitySavedPanel));
    EXPECT_FALSE(Shown(row->EntityDisplayButton));

    // The user ticks the box: the row is in use and the owner hears of it.
    row->SetReadOnly(false);
    // Acts like the user's click, so it toggles the box and reaches the observer.
    row->UseEntity->click();
    EXPECT_TRUE(row->IsEntityUsed());
    EXPECT_TRUE(Shown(row->Entity));
    // A single entry also shows that SetEntityUsed(false) above sent no notice.
    EXPECT_EQ(observer.uses, std::vector<bool>{true});
}

TEST_F(EntitySelectionFrameTest, ACancelledSearchLeavesTheSelectionAndSendsNoNotice)
{
    // No answer is set, which the row has to treat like a cancelled search.
    SearchTest::AnsweringRunner runner;
    Gui::ScopedEntitySearchRunner installed(runner);
    TEPSG_EntitySelectionFrame* row = MakeRow(EntityType::CoordRefSys);
    row->SetCRSSearch("Select Input Coordinate Reference System", 2);
    row->SetStores(nullptr, user.get(), nullptr);
    row->SelectCode(23031);

    // The request must carry the caption and scope set above and the selected store, while the old
    // code stays and the observer hears nothing.
    row->EntitySelectButton->click();
    EXPECT_EQ(row->GetCode(), 23031);
    EXPECT_TRUE(observer.selections.empty());
    ASSERT_EQ(runner.requests.size(), 1u);
    EXPECT_EQ(runner.requests[0].caption, "Select Input Coordinate Reference System");
    EXPECT_EQ(runner.requests[0].entityType, EntityType::CoordRefSys);
    EXPECT_EQ(runner.requests[0].scope, 2);
    EXPECT_EQ(runner.requests[0].store, user.get());
    EXPECT_TRUE(runner.requests[0].showDeprecated);

    // The same row and runner, now with an answer. One notice in the list shows that the cancelled
    // search before added none.
    runner.answer = 32631;
    row->EntitySelectButton->click();
    EXPECT_EQ(row->GetCode(), 32631);
    EXPECT_EQ(observer.selections, std::vector<EntityType>{EntityType::CoordRefSys});
}

TEST_F(EntitySelectionFrameTest, TheOperationSearchUsesItsOwnCaptionAndType)
{
    SearchTest::AnsweringRunner runner;
    runner.answer = 1133;
    Gui::ScopedEntitySearchRunner installed(runner);
    TEPSG_EntitySelectionFrame* row = MakeRow(EntityType::CoordOp);
    // The scope passed here, 4, has to arrive in the request in place of the default 2.
    row->SetCoordOpSearch("Select Transformation", 4);
    row->SetStores(nullptr, user.get(), nullptr);
    row->EntitySelectButton->click();
    ASSERT_EQ(runner.requests.size(), 1u);
    EXPECT_EQ(runner.requests[0].caption, "Select Transformation");
    EXPECT_EQ(runner.requests[0].entityType, EntityType::CoordOp);
    EXPECT_EQ(runner.requests[0].scope, 4);
    EXPECT_EQ(row->GetCode(), 1133);
    // The notice names the type of the row, so that an owner of several rows can tell them apart.
    EXPECT_EQ(observer.selections, std::vector<EntityType>{EntityType::CoordOp});
}

TEST_F(EntitySelectionFrameTest, ARefillKeepsTheSelectedCodeOrSelectsNothing)
{
    TEPSG_EntitySelectionFrame* row = MakeRow(EntityType::CoordOp);
    row->SetStores(nullptr, user.get(), nullptr);
    row->SelectCode(33100);
    ASSERT_EQ(row->GetCode(), 33100);
    row->SetSimpleFilter(13);  // transformations and concatenated operations
    EXPECT_EQ(row->GetCode(), 33100);
    // Operation 33100 passes this filter too, so it must still be selected after the list is
    // filled anew.
    row->SetFilter(Domain::EPSG::FilterCoordOpBySourceAndTargetCRS(4230, 4326));
    EXPECT_EQ(row->GetCode(), 33100);
    // A list without the chosen operation selects none, never another operation.
    row->SetFilter(Domain::EPSG::FilterFieldByCode("coord_op_code", 1133));
    // The one remaining entry is 1133. Selecting it would silently swap the user's operation for
    // another, therefore the code becomes 0.
    EXPECT_EQ(row->Entity->count(), 1);
    EXPECT_EQ(row->GetCode(), 0);
    // Changes of the list are not choices of the user, even when the selection is lost through
    // them.
    EXPECT_TRUE(observer.selections.empty());
}

TEST_F(EntitySelectionFrameTest, TheUsersChoicesTellTheObserver)
{
    TEPSG_EntitySelectionFrame* row = MakeRow(EntityType::CoordRefSys);
    // With all three stores given the empty working store is selected, so the box has no entries
    // until the user store is clicked.
    row->SetStores(reference.get(), user.get(), working.get());
    EXPECT_EQ(row->Entity->count(), 0);
    // Changing the store changes what is selected, so this click alone sends the first notice.
    row->EntityDBGroup->button(1)->click();
    EXPECT_EQ(row->GetStore(), user.get());
    EXPECT_GT(row->Entity->count(), 0);
    const int index = row->Entity->findText("ED50 / UTM zone 31N");
    ASSERT_GE(index, 0);
    row->Entity->setCurrentIndex(index);
    EXPECT_EQ(observer.selections.size(), 1u) << "a programmatic change tells nobody";
    // QComboBox emits activated for a user's choice and not for setCurrentIndex. The test
    // therefore emits it to complete the imitation of a choice.
    emit row->Entity->activated(index);
    EXPECT_EQ(row->GetCode(), 23031);
    // One notice for the store and one for the entry; the change made by setCurrentIndex is not
    // among them.
    EXPECT_EQ(observer.selections, (std::vector<EntityType>{EntityType::CoordRefSys, EntityType::CoordRefSys}));
}

// The search opened on an empty "RECENTLY USED" right after the project's CRS was
// chosen: a code chosen from the list, or in use when the search opens, is recently used.
TEST_F(EntitySelectionFrameTest, TheCodeChosenOrInUseIsRecentlyUsedWhenTheSearchOpens)
{
    SearchTest::AnsweringRunner runner;
    Gui::ScopedEntitySearchRunner installed(runner);
    TEPSG_EntitySelectionFrame* row = MakeRow(EntityType::CoordRefSys);
    row->SetStores(nullptr, user.get(), nullptr);
    // Starts with no recently used codes, so whatever is found later was put there by the row.
    ASSERT_TRUE(SearchTestStore::ReadRecentCodes(*user, EntityType::CoordRefSys).empty());
    const int index = row->Entity->findText("ED50 / UTM zone 31N");
    ASSERT_GE(index, 0);
    row->Entity->setCurrentIndex(index);
    // This signal is what records 23031; moving the index alone is not a choice.
    emit row->Entity->activated(index);
    EXPECT_EQ(SearchTestStore::ReadRecentCodes(*user, EntityType::CoordRefSys), (std::vector<std::int32_t>{23031}));

    // Set from the project, not chosen: recently used once the search opens.
    row->SelectCode(32631);
    // Selecting by program leaves the record as it was.
    EXPECT_EQ(SearchTestStore::ReadRecentCodes(*user, EntityType::CoordRefSys), (std::vector<std::int32_t>{23031}));
    // The runner has no answer, so the new first entry can come only from opening the search: the
    // code in use, 32631, goes in front of 23031.
    row->EntitySelectButton->click();
    ASSERT_EQ(runner.requests.size(), 1u);
    EXPECT_EQ(SearchTestStore::ReadRecentCodes(*user, EntityType::CoordRefSys),
              (std::vector<std::int32_t>{32631, 23031}));
}

TEST_F(EntitySelectionFrameTest, TheDetailButtonOpensTheFormOfTheChosenCodeInTheChosenStore)
{
    std::vector<std::int32_t> codes;
    std::vector<EPSG_DB*> stores;
    Gui::ScopedFormCreator creator(EntityType::CoordRefSys,
                                   [&](QWidget*, EPSG_DB* store, int, int, std::int32_t code) -> Gui::DBForm* {
                                       codes.push_back(code);
                                       stores.push_back(store);
                                       return nullptr;
                                   });
    TEPSG_EntitySelectionFrame* row = MakeRow(EntityType::CoordRefSys);
    row->EntityDisplayButton->click();  // no store: nothing
    row->SetStores(nullptr, user.get(), nullptr);
    row->SelectCode(32631);
    row->EntityDisplayButton->click();
    // A single code although the button was clicked twice: the first click, without a store, never
    // reached the creator.
    EXPECT_EQ(codes, std::vector<std::int32_t>{32631});
    // The form has to open on the store selected in the row, since a code alone does not say which
    // store it belongs to.
    EXPECT_EQ(stores, std::vector<EPSG_DB*>{user.get()});
}

}  // namespace
