/*
 * Drives the two-step page for creating coordinate transformations through its real buttons and
 * lists, then checks what the page shows and what reached the EPSG stores. The base fixture opens
 * an imported store plus a reference store and scripts the dialogs: the prompter collects
 * messages, the runner answers searches. On top of that the page gets a scripted step chooser, and
 * the manager gets an observer that records announced creations. A test fills the details step,
 * clicks Next twice to attempt a creation, then compares messages, row counts and the page's
 * state. Answers have to be queued before the click that uses them.
 */
#include "gui/crs/qt/TCreateTransformationPage.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "domain/epsg/crs/tests/CRSTestStores.h"
#include "domain/epsg/crs/tests/EPSGTestStores.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "gui/common/qt/NumberFields.h"
#include "gui/crs/qt/ColumnMediators.h"
#include "gui/crs/qt/ParmGridMediator.h"
#include "gui/crs/qt/TypingLimits.h"
#include "gui/crs/qt/tests/DetailFormTestSupport.h"

namespace {

using Gui::TCreateTransformationPage;

// Records the store kind and code of each creation the manager announces, in order. Tests read it
// to tell a creation that was announced once from a refused one, which must leave the list empty.
struct HeardCreation : Domain::EPSG::CRSManagerObserver {
    void CRSCreated(std::int32_t storeKind, std::int32_t code) override { crs.push_back({storeKind, code}); }
    void TransformationCreated(std::int32_t storeKind, std::int32_t code) override
    {
        operations.push_back({storeKind, code});
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> crs;
    std::vector<std::pair<std::int32_t, std::int32_t>> operations;
};

// Gives each test a visible page over freshly imported stores, wired to the recorder and to a step
// chooser that answers from a queue. The page holds raw pointers to the manager and the stores, so
// it has to go before them.
class CreateTransformationPageTest : public DetailFormTest::ImportedStoreTest {
protected:
    void SetUp() override
    {
        ImportedStoreTest::SetUp();
        // GoogleTest still calls TearDown after a skipped or failed SetUp, but not the test body.
        // The page then stays null, and resetting a null pointer does no harm.
        if (IsSkipped() || HasFatalFailure())
            return;
        manager.SetOwner(&heard);
        // The last argument is the working store. With null there, "Create In" offers only the
        // user store and button 1 stays disabled; CreatesTheTransformationAndResets passes a store
        // instead.
        page = std::make_unique<TCreateTransformationPage>(nullptr, &manager, reference.get(), store.get(), nullptr);
        // Runs in place of the step selection dialog. The names are recorded before the answer is
        // looked up, so a cancelled offer counts in the offered list too. An empty queue answers
        // -1, which the page takes as Cancel.
        page->SetStepChooser([this](QWidget*, const std::vector<std::string>& names) {
            offered.push_back(names);
            if (chosen.empty())
                return -1;
            const int index = chosen.front();
            chosen.pop_front();
            return index;
        });
        // Qt reports a child widget as not visible while its window is hidden, so the isVisible
        // checks below depend on this call.
        page->show();
    }

    void TearDown() override
    {
        // Destroyed before the base class tears down the stores the page points to.
        page.reset();
        ImportedStoreTest::TearDown();
    }

    // Reads the codes in list order, so a test can look for a CRS by code without knowing its
    // position.
    std::vector<std::int32_t> Codes(Gui::ListControlMediator* list) const
    {
        std::vector<std::int32_t> codes;
        for (int index = 0; index < list->GetCount(); ++index)
            codes.push_back(list->GetCode(index));
        return codes;
    }

    static bool Holds(const std::vector<std::int32_t>& codes, std::int32_t code)
    {
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    }

    // The assertion ends only this helper, not the calling test: on a failed selection the test is
    // marked as failed but goes on with its next line.
    void SelectMethod(std::int32_t code)
    {
        page->GetMethodMediator()->SelectCode(code);
        ASSERT_EQ(page->GetMethodMediator()->GetSelectedCode(), code);
    }

    // Counts the rows of the operation table; tests compare the number before and after a
    // creation.
    int Operations() const { return Count("select count(*) from epsg_coordoperation"); }

    Domain::EPSG::CRSManager manager;
    HeardCreation heard;
    std::unique_ptr<TCreateTransformationPage> page;
    // One entry per offer, in the order the page asked, cancelled offers included. A test that
    // indexes this list has to count every click on Add Step that reached the chooser.
    std::vector<std::vector<std::string>> offered;
    // Positions in the offered list, used up from the front, one per offer.
    std::deque<int> chosen;
};

TEST_F(CreateTransformationPageTest, StartsResetOnTheDetailsStep)
{
    EXPECT_EQ(page->TransformationName->text(), "new Transformation");
    EXPECT_TRUE(page->TransformationTypeTrans->isChecked());
    // Button id 0 is the user store and id 1 the working store. No working store was given, so 0
    // is checked and 1 is disabled.
    EXPECT_EQ(page->TransformationCreationDBSelection->checkedId(), 0);
    EXPECT_FALSE(page->TransformationCreationDBSelection->button(1)->isEnabled());
    EXPECT_EQ(page->TransformationWizardLabel->text(), "New Transformation - Details");
    EXPECT_FALSE(page->TransformationWizardBackButton->isEnabled());
    EXPECT_EQ(page->TransformationWizardNextButton->text(), "Next >>");
    EXPECT_TRUE(page->TransformationWizardDetailsPanel->isVisible());
    EXPECT_FALSE(page->TransformationWizardInfoPanel->isVisible());
    EXPECT_FALSE(page->TransformationStepPanel->isVisible());
    EXPECT_EQ(page->GetStepMediator()->GetCount(), 0);
    EXPECT_EQ(page->GetSourceCRSMediator()->GetItemIndex(), -1);
    EXPECT_EQ(page->GetTransformationCreationStore(), store.get());
}

// Going back and forth changes only the step, while Cancel also resets the typed name and asks
// nothing. The default name is enough to leave the first step.
TEST_F(CreateTransformationPageTest, NextBackAndCancelWalkTheTwoSteps)
{
    page->TransformationWizardNextButton->click();
    EXPECT_EQ(page->GetStep(), 1);
    EXPECT_EQ(page->TransformationWizardLabel->text(), "New Transformation - General Information");
    EXPECT_EQ(page->TransformationWizardNextButton->text(), "Create Transformation");
    EXPECT_TRUE(page->TransformationWizardInfoPanel->isVisible());
    EXPECT_FALSE(page->TransformationWizardDetailsPanel->isVisible());
    page->TransformationWizardBackButton->click();
    EXPECT_EQ(page->GetStep(), 0);
    page->TransformationName->setText("kept until Cancel");
    page->TransformationWizardNextButton->click();
    page->TransformationWizardCancelButton->click();
    EXPECT_EQ(page->GetStep(), 0);
    EXPECT_EQ(page->TransformationName->text(), "new Transformation");
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(CreateTransformationPageTest, EmptyOrTakenNameKeepsTheDetailsStep)
{
    page->TransformationName->clear();
    page->TransformationWizardNextButton->click();
    EXPECT_EQ(page->GetStep(), 0);
    // This name belongs to an operation already imported. No answer is queued for the question,
    // and the page stays on its first step; TakenNameAnsweredYesCreatesUnderIt covers the Yes.
    page->TransformationName->setText("ED50 to WGS 84 (1)");
    page->TransformationWizardNextButton->click();
    EXPECT_EQ(page->GetStep(), 0);
    EXPECT_EQ(prompter.MessageTexts(),
              (std::vector<std::string>{"Please enter a name for the new Transformation",
                                        "There is already a transformation with the name \"ED50 to WGS 84 (1)\".\n\n"
                                        "Do you wish to continue?"}));
}

// The chosen method decides which kinds of CRS both lists hold. Geographic 4230 is a source at the
// start, gives way to projected 23031 under method 9666, and returns with method 9603.
TEST_F(CreateTransformationPageTest, BinGridMethodListsProjectedSourcesAndEngineeringTargets)
{
    EXPECT_TRUE(Holds(Codes(page->GetSourceCRSMediator()), 4230));
    SelectMethod(9666);
    const std::vector<std::int32_t> sources = Codes(page->GetSourceCRSMediator());
    EXPECT_TRUE(Holds(sources, 23031));
    EXPECT_FALSE(Holds(sources, 4230));
    EXPECT_FALSE(Holds(Codes(page->GetTargetCRSMediator()), 4230));
    SelectMethod(9603);
    EXPECT_TRUE(Holds(Codes(page->GetSourceCRSMediator()), 4230));
    EXPECT_FALSE(Holds(Codes(page->GetSourceCRSMediator()), 23031));
    EXPECT_TRUE(Holds(Codes(page->GetTargetCRSMediator()), 4326));
}

TEST_F(CreateTransformationPageTest, SelectButtonsSearchWhatTheListsHoldAndCancelClears)
{
    SelectMethod(9666);
    // One answer for three searches: the first picks 23031, the second finds the queue empty and
    // counts as cancelled, which clears the source chosen before. The third is cancelled as well
    // and only adds its request.
    runner.answers = {23031};
    page->TransformationSelectSourceCRSButton->click();
    EXPECT_EQ(page->GetSourceCRSMediator()->GetSelectedCode(), 23031);
    page->TransformationSelectSourceCRSButton->click();
    EXPECT_EQ(page->GetSourceCRSMediator()->GetItemIndex(), -1);
    page->TransformationSelectTargetCRSButton->click();
    ASSERT_EQ(runner.requests.size(), 3u);
    EXPECT_EQ(runner.requests[0].caption, "Select Source Coordinate Reference System");
    // The search gets a scope that fits the list under method 9666: 2 for the projected sources
    // and 6 for the engineering targets.
    EXPECT_EQ(runner.requests[0].scope, 2);
    EXPECT_EQ(runner.requests[2].caption, "Select Target Coordinate Reference System");
    EXPECT_EQ(runner.requests[2].scope, 6);
    EXPECT_TRUE(runner.requests[0].showDeprecated);
}

TEST_F(CreateTransformationPageTest, ConcatenatedStepsChainAndShowTheirValuesReadOnly)
{
    page->TransformationTypeConcat->click();
    EXPECT_TRUE(page->TransformationStepPanel->isVisible());
    // Deleting with no step in the list must do nothing. The Add that follows is cancelled because
    // the queue is empty, yet it leaves the first offer for the test to search.
    page->TransformationDeleteStepBtn->click();
    page->TransformationAddStepBtn->click();
    EXPECT_EQ(page->GetStepMediator()->GetCount(), 0);
    ASSERT_EQ(offered.size(), 1u);
    const std::vector<std::string> firstOffer = offered[0];
    EXPECT_NE(std::find(firstOffer.begin(), firstOffer.end(), "ED50 to WGS 84 (1)"), firstOffer.end());

    // The chooser answers by position, so the name is turned into its index in the earlier offer.
    // With no step added since, the next offer has the same order.
    const auto at = std::find(firstOffer.begin(), firstOffer.end(), "ED50 to WGS 84 (1)");
    chosen = {static_cast<int>(at - firstOffer.begin())};
    page->TransformationAddStepBtn->click();
    ASSERT_EQ(page->GetStepMediator()->GetCount(), 1);
    // A newly added step becomes the selected one, and the method and the grid follow it. The
    // values are those of a stored operation, so the grid is read-only.
    EXPECT_EQ(page->GetStepMediator()->GetSelectedCode(), operationCode);
    EXPECT_EQ(page->GetMethodMediator()->GetSelectedCode(), 9603);
    EXPECT_TRUE(page->GetParmGrid()->IsReadOnly());
    EXPECT_EQ(page->GetParmGrid()->GetGrid()->item(1, Gui::ParmGridMediator::ValueColumn)->text(), "-87");

    // The second offer holds only operations touching 4326, the first step's target.
    page->TransformationAddStepBtn->click();
    // Three offers so far: the cancelled first one, the one that added the step, and this one,
    // cancelled because the queue was used up.
    ASSERT_EQ(offered.size(), 3u);
    std::vector<Domain::EPSG::EntitySummary> touching;
    store->GetCoordOpDAO()->GetSummariesForCRS(4326, touching, true);
    EXPECT_EQ(offered[2].size(), touching.size());

    // One step is there already, so the loop starts at 1 and adds nine more to reach the limit of
    // ten. Taking index 0 needs no knowledge of what is offered.
    for (int step = 1; step < Gui::MaxTransformationSteps; ++step) {
        chosen = {0};
        page->TransformationAddStepBtn->click();
    }
    EXPECT_EQ(page->GetStepMediator()->GetCount(), Gui::MaxTransformationSteps);
    // Drops earlier messages so that the comparison below sees only the one about the limit.
    prompter.messages.clear();
    page->TransformationAddStepBtn->click();
    EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{"Maximum 10 steps allowed"});
    EXPECT_EQ(page->GetStepMediator()->GetCount(), Gui::MaxTransformationSteps);

    page->TransformationDeleteStepBtn->click();
    EXPECT_EQ(page->GetStepMediator()->GetCount(), Gui::MaxTransformationSteps - 1);
    // With ten steps, nine remain and index 8 is selected, which is the new last step. Another
    // Delete therefore has a step to work on.
    EXPECT_EQ(page->GetStepMediator()->GetItemIndex(), Gui::MaxTransformationSteps - 2);
}

TEST_F(CreateTransformationPageTest, CreatesTheTransformationAndResets)
{
    // The store stands in as the working store too: "Create In" then starts on "Working DB".
    page = std::make_unique<TCreateTransformationPage>(nullptr, &manager, reference.get(), store.get(), store.get());
    EXPECT_EQ(page->TransformationCreationDBSelection->checkedId(), 1);
    EXPECT_TRUE(page->TransformationCreationDBSelection->button(1)->isEnabled());
    // Taken before the creation, as the imported store already holds operations.
    const int before = Operations();
    page->TransformationName->setText("ED50 to WGS 84 (wizard)");
    SelectMethod(9603);
    page->GetSourceCRSMediator()->SelectCode(4230);
    page->GetTargetCRSMediator()->SelectCode(4326);
    QTableWidget* grid = page->GetParmGrid()->GetGrid();
    ASSERT_EQ(grid->rowCount(), 4);
    // The three values sit in rows 1 to 3 of the four rows and become -81, -82 and -83. Row 0
    // takes none.
    for (int row = 1; row <= 3; ++row)
        grid->item(row, Gui::ParmGridMediator::ValueColumn)->setText(QString::number(-80 - row));
    // This click only moves on to the general information; the second Next, after extent and scope
    // are filled in, creates the transformation.
    page->TransformationWizardNextButton->click();
    page->GetExtentMediator()->SetItemIndex(0);
    page->TransformationScope->setPlainText("Testing.");
    page->TransformationWizardNextButton->click();

    ASSERT_EQ(prompter.MessageTexts(),
              std::vector<std::string>{"New transformation \"ED50 to WGS 84 (wizard)\" successfully created in Working DB"})
        << manager.GetLastError();
    EXPECT_EQ(Operations(), before + 1);
    ASSERT_EQ(heard.operations.size(), 1u);
    // The announced store kind is 1, the same number as the checked "Working DB" button. The
    // announced code must also lead to a stored operation, which the next check reads back.
    EXPECT_EQ(heard.operations[0].first, 1);
    EXPECT_NE(store->GetCoordOpDAO()->Get(heard.operations[0].second), nullptr);
    // After a success the page is back in its starting state, with lists and steps empty, ready
    // for another transformation.
    EXPECT_EQ(page->GetStep(), 0);
    EXPECT_EQ(page->TransformationName->text(), "new Transformation");
    EXPECT_TRUE(page->TransformationTypeTrans->isChecked());
    EXPECT_EQ(page->GetStepMediator()->GetCount(), 0);
    EXPECT_EQ(page->GetSourceCRSMediator()->GetItemIndex(), -1);
    EXPECT_EQ(page->GetMethodMediator()->GetItemIndex(), -1);
}

// Leaves out the method, which the first Next accepts and only the creation itself refuses. The
// page must then return to the details step with the name and source still there, so the user can
// complete them.
TEST_F(CreateTransformationPageTest, RefusedCreationStoresNothingAndKeepsTheChoices)
{
    const int before = Operations();
    page->TransformationName->setText("no method");
    page->GetSourceCRSMediator()->SelectCode(4230);
    page->TransformationWizardNextButton->click();
    page->TransformationWizardNextButton->click();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageError);
    // Built from the manager's own last error, so the check is that the page passes the reason on
    // unchanged, whatever its wording.
    EXPECT_EQ(prompter.messages[0].text,
              "Unable to create new transformation in User DB, error message was:\n\n" + manager.GetLastError());
    EXPECT_EQ(Operations(), before);
    EXPECT_TRUE(heard.operations.empty());
    EXPECT_EQ(page->GetStep(), 0);
    EXPECT_EQ(page->TransformationName->text(), "no method");
    EXPECT_EQ(page->GetSourceCRSMediator()->GetSelectedCode(), 4230);
}

}  // namespace

namespace {

using Domain::EPSG::EntityType;
using Gui::ParmGridMediator;

// Adds helpers that fill in a complete ED50 to WGS 84 transformation and check that it survived a
// refusal. It inherits the page setup, so its tests start from the same reset page.
class CreateTransformationWizardTest : public CreateTransformationPageTest {
protected:
    // ED50 to WGS 84 with the given X-axis translation, the other values typed too.
    void ChooseED50ToWGS84(const std::string& name, const QString& xTranslation)
    {
        page->TransformationName->setText(QString::fromStdString(name));
        // The method comes first because it decides what the CRS lists hold: under 9666, for
        // example, 4230 could not be selected as source.
        SelectMethod(9603);
        page->GetSourceCRSMediator()->SelectCode(4230);
        page->GetTargetCRSMediator()->SelectCode(4326);
        ASSERT_EQ(page->GetSourceCRSMediator()->GetSelectedCode(), 4230);
        ASSERT_EQ(page->GetTargetCRSMediator()->GetSelectedCode(), 4326);
        ASSERT_EQ(Grid()->rowCount(), 4);
        // Only the first value varies between tests. Array index 0 goes to grid row 1, hence the
        // row - 1 below.
        const QString values[] = {xTranslation, "-98", "-121"};
        for (int row = 1; row <= 3; ++row)
            Grid()->item(row, ParmGridMediator::ValueColumn)->setText(values[row - 1]);
    }

    QTableWidget* Grid() const { return page->GetParmGrid()->GetGrid(); }
    QString Value(int row) const { return Grid()->item(row, ParmGridMediator::ValueColumn)->text(); }

    // The page keeps the refused choices on its first step.
    void ExpectChoicesKept(const std::string& name, const QString& xTranslation)
    {
        // A refusal happens on the second step, so being on step 0 shows that the page went back.
        EXPECT_EQ(page->GetStep(), 0);
        EXPECT_EQ(page->TransformationName->text().toStdString(), name);
        EXPECT_EQ(page->GetMethodMediator()->GetSelectedCode(), 9603);
        EXPECT_EQ(page->GetSourceCRSMediator()->GetSelectedCode(), 4230);
        EXPECT_EQ(page->GetTargetCRSMediator()->GetSelectedCode(), 4326);
        EXPECT_EQ(Value(1), xTranslation);
        // Rows 2 and 3 are compared with the fixed values ChooseED50ToWGS84 types, so the two
        // helpers have to change together.
        EXPECT_EQ(Value(2), "-98");
        EXPECT_EQ(Value(3), "-121");
    }
};

// A bad parameter value passes the first Next and is refused at creation. The page then returns to
// the grid, marks just the offending cell, selects it and gives the reason in two places.
TEST_F(CreateTransformationWizardTest, ARefusedParameterValueIsMarkedInTheGridAndNothingIsStored)
{
    // Compares whole table counts rather than operations alone, so rows left behind in another
    // counted table by a half-done creation would show up too.
    const std::map<std::string, int> before = TableCounts();
    // An empty value and a decimal comma are refused with different reasons, so each round builds
    // its expected texts from the value.
    for (const QString& value : {QString(""), QString("12,5")}) {
        SCOPED_TRACE(value.toStdString());
        prompter.messages.clear();
        ChooseED50ToWGS84("Wizard refused", value);
        page->TransformationWizardNextButton->click();
        page->TransformationWizardNextButton->click();
        const std::string error = value.isEmpty()
                                      ? "no value for method parm 8605: X-axis translation"
                                      : "value \"12,5\" of method parm 8605: X-axis translation is not a number";
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0].kind, Gui::MessageError);
        EXPECT_EQ(prompter.messages[0].text,
                  "Unable to create new transformation in User DB, error message was:\n\n" + error);
        ExpectChoicesKept("Wizard refused", value);
        EXPECT_TRUE(Grid()->isVisible());
        EXPECT_TRUE(page->GetParmGrid()->IsValueCellMarked(1));
        EXPECT_FALSE(page->GetParmGrid()->IsValueCellMarked(2));
        EXPECT_EQ(Grid()->currentRow(), 1);
        EXPECT_EQ(Grid()->currentColumn(), ParmGridMediator::ValueColumn);
        EXPECT_TRUE(Grid()->item(1, ParmGridMediator::ValueColumn)->isSelected());
        // The reason stands under the grid and in the cell's hint.
        const std::string why = value.isEmpty() ? "X-axis translation has no value"
                                                : "X-axis translation \"12,5\" is not a number";
        EXPECT_TRUE(page->TransformationParametersReason->isVisible());
        EXPECT_EQ(page->TransformationParametersReason->text().toStdString(), why);
        EXPECT_EQ(Grid()->item(1, ParmGridMediator::ValueColumn)->toolTip().toStdString(), why);
        EXPECT_EQ(TableCounts(), before);
        EXPECT_TRUE(heard.operations.empty());
    }
    // Typing a valid number over "12,5" from the last round clears both the mark and the reason at
    // once, without another click on Next.
    Grid()->item(1, ParmGridMediator::ValueColumn)->setText("-87");
    EXPECT_FALSE(page->GetParmGrid()->IsValueCellMarked(1));
    EXPECT_FALSE(page->TransformationParametersReason->isVisible());
    // The three columns share the grid's width.
    const int columns = Grid()->columnWidth(0) + Grid()->columnWidth(1) + Grid()->columnWidth(2);
    // The tolerance of two pixels leaves room for rounding when the width is split.
    EXPECT_NEAR(columns, Grid()->viewport()->width(), 2);
    EXPECT_NEAR(Grid()->columnWidth(0), Grid()->columnWidth(2), 2);
}

TEST_F(CreateTransformationWizardTest, AnExtentItsStoreLacksRefusesTheTransformationAndKeepsTheChoices)
{
    // The extent listed in the reference store, then in the user store itself, is gone from it.
    for (int extentStore : {0, 1}) {
        SCOPED_TRACE(extentStore);
        prompter.messages.clear();
        // Counted afresh in each round, just before the attempt.
        const std::map<std::string, int> before = TableCounts();
        ChooseED50ToWGS84("Wizard nowhere", "-87");
        page->TransformationWizardNextButton->click();
        // The store is chosen before the lost extent is added, because clicking a store button
        // refreshes the page.
        page->TransformationExtentDB->button(extentStore)->click();
        Domain::EPSG::EntitySummary lost;
        // Puts an entry straight into the list that the store has no record for, as if the extent
        // had been removed after the list was filled. The page can select it, but the creation
        // can't find it.
        lost.code = 99999;
        lost.name = "Lost extent";
        page->GetExtentMediator()->AddItem(lost);
        page->GetExtentMediator()->SelectCode(lost.code);
        ASSERT_EQ(page->GetExtentMediator()->GetSelectedCode(), lost.code);
        page->TransformationScope->setPlainText("Nowhere.");
        page->TransformationWizardNextButton->click();

        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0].kind, Gui::MessageError);
        EXPECT_EQ(prompter.messages[0].text,
                  "Unable to create new transformation in User DB, error message was:\n\n" + manager.GetLastError());
        // Makes sure the refusal is about the extent and not about some other part of the choices.
        EXPECT_NE(manager.GetLastError().find("extent"), std::string::npos) << manager.GetLastError();
        EXPECT_EQ(TableCounts(), before);
        EXPECT_TRUE(heard.operations.empty());
        ExpectChoicesKept("Wizard nowhere", "-87");
        EXPECT_EQ(page->TransformationExtentDB->checkedId(), extentStore);
        EXPECT_EQ(page->TransformationScope->toPlainText(), "Nowhere.");
    }
}

TEST_F(CreateTransformationWizardTest, TakenNameAnsweredYesCreatesUnderIt)
{
    ChooseED50ToWGS84("ED50 to WGS 84 (1)", "-87");
    // Queued before Next, which asks about the taken name. The message list below shows the
    // question once, so the second Next creates without asking again.
    prompter.messageAnswers = {Gui::ResultYes};
    page->TransformationWizardNextButton->click();
    page->TransformationWizardNextButton->click();
    EXPECT_EQ(prompter.MessageTexts(),
              (std::vector<std::string>{
                  "There is already a transformation with the name \"ED50 to WGS 84 (1)\".\n\nDo you wish to continue?",
                  "New transformation \"ED50 to WGS 84 (1)\" successfully created in User DB"}))
        << manager.GetLastError();
    ASSERT_EQ(heard.operations.size(), 1u);
    // Names need not be unique: the imported operation and the new one now share this name.
    EXPECT_EQ(Count("select count(*) from epsg_coordoperation where coord_op_name = 'ED50 to WGS 84 (1)'"), 2);
}

// A refresh of the page must not wipe what was typed into the grid. Choosing another method does
// replace it: four rows become eight, and row 1 is empty again.
TEST_F(CreateTransformationWizardTest, TypedValuesStayWhileTheMethodAndStoreStay)
{
    ChooseED50ToWGS84("Wizard typed", "-87");
    page->TransformationWizardNextButton->click();
    page->TransformationExtentDB->button(0)->click();  // refreshes the page
    page->TransformationWizardBackButton->click();
    EXPECT_EQ(Value(1), "-87");
    EXPECT_EQ(Value(3), "-121");
    SelectMethod(9606);
    EXPECT_EQ(Grid()->rowCount(), 8);
    EXPECT_EQ(Value(1), "");
}

TEST_F(CreateTransformationWizardTest, BinGridMethodTurnsTheTargetListToEngineeringCRSs)
{
    constexpr std::int32_t BinGrid = 33010;
    // Stored after the page was built, so finding it below shows that choosing a method reads the
    // list from the store again.
    CRSTest::Put(store->GetCoordRefSysDAO(), EPSGTestStores::NewCRS(BinGrid, "Bin grid", 1, 4400, 0, 0, 0));
    SelectMethod(9666);
    EXPECT_TRUE(Holds(Codes(page->GetTargetCRSMediator()), BinGrid));
    EXPECT_FALSE(Holds(Codes(page->GetTargetCRSMediator()), 4326));
    EXPECT_FALSE(Holds(Codes(page->GetSourceCRSMediator()), BinGrid));
    EXPECT_TRUE(Holds(Codes(page->GetSourceCRSMediator()), 23031));
    SelectMethod(9603);
    EXPECT_FALSE(Holds(Codes(page->GetTargetCRSMediator()), BinGrid));
    EXPECT_TRUE(Holds(Codes(page->GetTargetCRSMediator()), 4326));
    EXPECT_FALSE(Holds(Codes(page->GetSourceCRSMediator()), 23031));
}

TEST_F(CreateTransformationWizardTest, TheFirstStepOffersEveryTransformationAndTheGridShowsTheSelectedStep)
{
    // Brings a second operation into the store, so that the grid has two different steps to switch
    // between. The result is its code there; 0 means the import failed.
    const std::int32_t second = Domain::EPSG::CRSManager().ImportEntity(*reference, *store, EntityType::CoordOp, 1149);
    ASSERT_NE(second, 0);
    page->TransformationTypeConcat->click();
    page->TransformationAddStepBtn->click();  // cancelled: nothing added
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(page->GetStepMediator()->GetCount(), 0);
    // With no step yet there is nothing to chain to, so the first offer has as many names as the
    // store has operations of type transformation.
    EXPECT_EQ(static_cast<int>(offered[0].size()),
              Count("select count(*) from epsg_coordoperation where coord_op_type = 'transformation'"));
    // Turns a name into its position in an offer. A missing name gives -1, which the page treats
    // as Cancel, so the step count checked later would fall short.
    auto choose = [&](const std::vector<std::string>& names, const std::string& name) {
        const auto at = std::find(names.begin(), names.end(), name);
        return at == names.end() ? -1 : static_cast<int>(at - names.begin());
    };
    chosen = {choose(offered[0], "ED50 to WGS 84 (1)")};
    page->TransformationAddStepBtn->click();
    page->TransformationAddStepBtn->click();  // the offer of what touches 4326; cancelled
    ASSERT_EQ(offered.size(), 3u);
    // The positions come from the cancelled third offer. The next click makes the same offer
    // again, as the steps haven't changed in between.
    chosen = {choose(offered[2], "ETRS89 to WGS 84 (1)")};
    page->TransformationAddStepBtn->click();
    ASSERT_EQ(page->GetStepMediator()->GetCount(), 2);

    // Read from the store instead of written out here; the operation's first parameter is the one
    // shown in grid row 1.
    const std::string secondValue =
        store->GetCoordOpDAO()->Get(second)->GetParameterValues().at(0)->GetValueText();
    for (const auto& [index, code, value] : {std::tuple{0, operationCode, std::string("-87")},
                                             std::tuple{1, second, secondValue}}) {
        SCOPED_TRACE(index);
        // Selecting a step by hand must bring back its values, though the second step was added
        // last.
        page->GetStepMediator()->SetItemIndex(index);
        EXPECT_EQ(page->GetStepMediator()->GetSelectedCode(), code);
        EXPECT_EQ(page->GetMethodMediator()->GetSelectedCode(), 9603);
        EXPECT_EQ(Value(1).toStdString(), value);
        EXPECT_TRUE(page->GetParmGrid()->IsReadOnly());
        EXPECT_FALSE(Grid()->item(1, ParmGridMediator::ValueColumn)->flags() & Qt::ItemIsEditable);
    }
    // If both steps had the same first value, the loop could not show that the grid follows the
    // selection.
    EXPECT_NE(secondValue, "-87");
}

TEST_F(CreateTransformationWizardTest, EveryDisplayButtonOpensItsSelectionFromItsStore)
{
    std::vector<std::tuple<EntityType, Domain::EPSG::EPSG_DB*, std::int32_t>> shown;
    // Replaces the opening of a form with a record of the type, the store and the code asked for.
    page->SetEntityFormShower([&](EntityType type, Domain::EPSG::EPSG_DB* from, std::int32_t code) {
        shown.emplace_back(type, from, code);
    });
    // Nothing without a selection.
    for (QToolButton* button : {page->TransformationDisplaySourceCRSButton, page->TransformationDisplayTargetCRSButton,
                                page->TransformationDisplayMethodButton, page->TransformationExtentButton,
                                page->TransformationStepBtn})
        button->click();
    EXPECT_TRUE(shown.empty());

    ChooseED50ToWGS84("Wizard shown", "-87");
    // Takes the extent from the reference store while the rest comes from the user store, so the
    // comparison can tell whether each button passes the right one.
    page->TransformationExtentDB->button(0)->click();
    page->GetExtentMediator()->SelectCode(1262);
    page->TransformationDisplaySourceCRSButton->click();
    page->TransformationDisplayTargetCRSButton->click();
    page->TransformationDisplayMethodButton->click();
    page->TransformationExtentButton->click();
    // A step can only be added to a concatenated operation, so the step button is tried last.
    page->TransformationTypeConcat->click();
    chosen = {0};
    page->TransformationAddStepBtn->click();
    ASSERT_EQ(page->GetStepMediator()->GetCount(), 1);
    page->TransformationStepBtn->click();
    using Shown = std::tuple<EntityType, Domain::EPSG::EPSG_DB*, std::int32_t>;
    // Entries stand in the order of the clicks. The step's code is read from the page, because the
    // test picked whatever was offered first.
    EXPECT_EQ(shown, (std::vector<Shown>{{EntityType::CoordRefSys, store.get(), 4230},
                                         {EntityType::CoordRefSys, store.get(), 4326},
                                         {EntityType::CoordOpMethod, store.get(), 9603},
                                         {EntityType::Extent, reference.get(), 1262},
                                         {EntityType::CoordOp, store.get(),
                                          page->GetStepMediator()->GetCode(0)}}));
}

}  // namespace

namespace {

TEST_F(CreateTransformationWizardTest, SourceAndTargetAreMarkedWhileNoneIsChosen)
{
    // A code of 0 stands for no choice, and missing is the reason expected under the lists, empty
    // when both are chosen.
    struct Choice {
        std::int32_t source;
        std::int32_t target;
        std::string missing;
    };
    const Choice choices[] = {{0, 0, "Source CRS: none chosen\nTarget CRS: none chosen"},
                              {4230, 0, "Target CRS: none chosen"},
                              {0, 4326, "Source CRS: none chosen"},
                              {4230, 4326, ""}};
    for (const Choice& choice : choices) {
        SCOPED_TRACE(choice.missing);
        page->GetSourceCRSMediator()->SelectCode(choice.source);
        page->GetTargetCRSMediator()->SelectCode(choice.target);
        // Rounds share one page, so a list meant to be empty is cleared explicitly. In the third
        // round, for instance, the source still held 4230 from the second.
        if (choice.source == 0)
            page->GetSourceCRSMediator()->SetItemIndex(-1);
        if (choice.target == 0)
            page->GetTargetCRSMediator()->SetItemIndex(-1);
        EXPECT_EQ(Gui::IsFieldMarked(page->TransformationSourceCRS), choice.source == 0);
        EXPECT_EQ(Gui::IsFieldMarked(page->TransformationTargetCRS), choice.target == 0);
        EXPECT_EQ(page->TransformationCRSReason->text().toStdString(), choice.missing);
        // The reason label is hidden when it has nothing to say, not just left blank.
        EXPECT_EQ(page->TransformationCRSReason->isVisible(), !choice.missing.empty());
    }
    // Cancel empties both again.
    page->TransformationWizardCancelButton->click();
    EXPECT_TRUE(Gui::IsFieldMarked(page->TransformationSourceCRS));
    EXPECT_TRUE(Gui::IsFieldMarked(page->TransformationTargetCRS));
    EXPECT_TRUE(page->TransformationCRSReason->isVisible());
}

}  // namespace

namespace {

TEST_F(CreateTransformationWizardTest, TheExtentsStoreLegendStandsOverItsRadioButtons)
{
    // A fixed window size keeps the measured layout independent of the default one.
    page->resize(900, 700);
    ChooseED50ToWGS84("Legend", "-87");
    page->TransformationWizardNextButton->click();
    ASSERT_EQ(page->GetStep(), 1);
    // Lets Qt handle the pending layout events after the step change, so the positions compared
    // below are the final ones.
    QApplication::processEvents();
    DetailFormTest::ExpectLegendOverColumn(page->TransformationExtentDBPanel, page->TransformationExtentDB);
}

}  // namespace
