#include "gui/crs/qt/TCreateTransformationPage.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "gui/crs/qt/ColumnMediators.h"
#include "gui/crs/qt/ParmGridMediator.h"
#include "gui/crs/qt/TypingLimits.h"
#include "gui/crs/qt/tests/DetailFormTestSupport.h"

namespace {

using Gui::TCreateTransformationPage;

struct HeardCreation : Domain::EPSG::CRSManagerObserver {
    void CRSCreated(std::int32_t storeKind, std::int32_t code) override { crs.push_back({storeKind, code}); }
    void TransformationCreated(std::int32_t storeKind, std::int32_t code) override
    {
        operations.push_back({storeKind, code});
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> crs;
    std::vector<std::pair<std::int32_t, std::int32_t>> operations;
};

class CreateTransformationPageTest : public DetailFormTest::ImportedStoreTest {
protected:
    void SetUp() override
    {
        ImportedStoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        manager.SetOwner(&heard);
        page = std::make_unique<TCreateTransformationPage>(nullptr, &manager, reference.get(), store.get(), nullptr);
        page->SetStepChooser([this](QWidget*, const std::vector<std::string>& names) {
            offered.push_back(names);
            if (chosen.empty())
                return -1;
            const int index = chosen.front();
            chosen.pop_front();
            return index;
        });
        page->show();
    }

    void TearDown() override
    {
        page.reset();
        ImportedStoreTest::TearDown();
    }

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

    void SelectMethod(std::int32_t code)
    {
        page->GetMethodMediator()->SelectCode(code);
        ASSERT_EQ(page->GetMethodMediator()->GetSelectedCode(), code);
    }

    int Operations() const { return Count("select count(*) from epsg_coordoperation"); }

    Domain::EPSG::CRSManager manager;
    HeardCreation heard;
    std::unique_ptr<TCreateTransformationPage> page;
    std::vector<std::vector<std::string>> offered;
    std::deque<int> chosen;
};

TEST_F(CreateTransformationPageTest, StartsResetOnTheDetailsStep)
{
    EXPECT_EQ(page->TransformationName->text(), "new Transformation");
    EXPECT_TRUE(page->TransformationTypeTrans->isChecked());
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
    page->TransformationName->setText("ED50 to WGS 84 (1)");
    page->TransformationWizardNextButton->click();
    EXPECT_EQ(page->GetStep(), 0);
    EXPECT_EQ(prompter.MessageTexts(),
              (std::vector<std::string>{"Please enter a name for the new Transformation",
                                        "There is already a transformation with the name \"ED50 to WGS 84 (1)\".\n\n"
                                        "Do you wish to continue?"}));
}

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
    runner.answers = {23031};
    page->TransformationSelectSourceCRSButton->click();
    EXPECT_EQ(page->GetSourceCRSMediator()->GetSelectedCode(), 23031);
    page->TransformationSelectSourceCRSButton->click();
    EXPECT_EQ(page->GetSourceCRSMediator()->GetItemIndex(), -1);
    page->TransformationSelectTargetCRSButton->click();
    ASSERT_EQ(runner.requests.size(), 3u);
    EXPECT_EQ(runner.requests[0].caption, "Select Source Coordinate Reference System");
    EXPECT_EQ(runner.requests[0].scope, 2);
    EXPECT_EQ(runner.requests[2].caption, "Select Target Coordinate Reference System");
    EXPECT_EQ(runner.requests[2].scope, 6);
    EXPECT_TRUE(runner.requests[0].showDeprecated);
}

TEST_F(CreateTransformationPageTest, ConcatenatedStepsChainAndShowTheirValuesReadOnly)
{
    page->TransformationTypeConcat->click();
    EXPECT_TRUE(page->TransformationStepPanel->isVisible());
    page->TransformationDeleteStepBtn->click();
    page->TransformationAddStepBtn->click();
    EXPECT_EQ(page->GetStepMediator()->GetCount(), 0);
    ASSERT_EQ(offered.size(), 1u);
    const std::vector<std::string> firstOffer = offered[0];
    EXPECT_NE(std::find(firstOffer.begin(), firstOffer.end(), "ED50 to WGS 84 (1)"), firstOffer.end());

    const auto at = std::find(firstOffer.begin(), firstOffer.end(), "ED50 to WGS 84 (1)");
    chosen = {static_cast<int>(at - firstOffer.begin())};
    page->TransformationAddStepBtn->click();
    ASSERT_EQ(page->GetStepMediator()->GetCount(), 1);
    EXPECT_EQ(page->GetStepMediator()->GetSelectedCode(), operationCode);
    EXPECT_EQ(page->GetMethodMediator()->GetSelectedCode(), 9603);
    EXPECT_TRUE(page->GetParmGrid()->IsReadOnly());
    EXPECT_EQ(page->GetParmGrid()->GetGrid()->item(1, Gui::ParmGridMediator::ValueColumn)->text(), "-87");

    // The second offer holds only operations touching 4326, the first step's target.
    page->TransformationAddStepBtn->click();
    ASSERT_EQ(offered.size(), 3u);
    std::vector<Domain::EPSG::EntitySummary> touching;
    store->GetCoordOpDAO()->GetSummariesForCRS(4326, touching, true);
    EXPECT_EQ(offered[2].size(), touching.size());

    for (int step = 1; step < Gui::MaxTransformationSteps; ++step) {
        chosen = {0};
        page->TransformationAddStepBtn->click();
    }
    EXPECT_EQ(page->GetStepMediator()->GetCount(), Gui::MaxTransformationSteps);
    prompter.messages.clear();
    page->TransformationAddStepBtn->click();
    EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{"Maximum 10 steps allowed"});
    EXPECT_EQ(page->GetStepMediator()->GetCount(), Gui::MaxTransformationSteps);

    page->TransformationDeleteStepBtn->click();
    EXPECT_EQ(page->GetStepMediator()->GetCount(), Gui::MaxTransformationSteps - 1);
    EXPECT_EQ(page->GetStepMediator()->GetItemIndex(), Gui::MaxTransformationSteps - 2);
}

TEST_F(CreateTransformationPageTest, CreatesTheTransformationAndResets)
{
    // The store stands in as the working store too: "Create In" then starts on "Working DB".
    page = std::make_unique<TCreateTransformationPage>(nullptr, &manager, reference.get(), store.get(), store.get());
    EXPECT_EQ(page->TransformationCreationDBSelection->checkedId(), 1);
    EXPECT_TRUE(page->TransformationCreationDBSelection->button(1)->isEnabled());
    const int before = Operations();
    page->TransformationName->setText("ED50 to WGS 84 (wizard)");
    SelectMethod(9603);
    page->GetSourceCRSMediator()->SelectCode(4230);
    page->GetTargetCRSMediator()->SelectCode(4326);
    QTableWidget* grid = page->GetParmGrid()->GetGrid();
    ASSERT_EQ(grid->rowCount(), 4);
    for (int row = 1; row <= 3; ++row)
        grid->item(row, Gui::ParmGridMediator::ValueColumn)->setText(QString::number(-80 - row));
    page->TransformationWizardNextButton->click();
    page->GetExtentMediator()->SetItemIndex(0);
    page->TransformationScope->setPlainText("Testing.");
    page->TransformationWizardNextButton->click();

    ASSERT_EQ(prompter.MessageTexts(),
              std::vector<std::string>{"New transformation \"ED50 to WGS 84 (wizard)\" successfully created in Working DB"})
        << manager.GetLastError();
    EXPECT_EQ(Operations(), before + 1);
    ASSERT_EQ(heard.operations.size(), 1u);
    EXPECT_EQ(heard.operations[0].first, 1);
    EXPECT_NE(store->GetCoordOpDAO()->Get(heard.operations[0].second), nullptr);
    EXPECT_EQ(page->GetStep(), 0);
    EXPECT_EQ(page->TransformationName->text(), "new Transformation");
    EXPECT_TRUE(page->TransformationTypeTrans->isChecked());
    EXPECT_EQ(page->GetStepMediator()->GetCount(), 0);
    EXPECT_EQ(page->GetSourceCRSMediator()->GetItemIndex(), -1);
    EXPECT_EQ(page->GetMethodMediator()->GetItemIndex(), -1);
}

TEST_F(CreateTransformationPageTest, RefusedCreationStoresNothingAndKeepsTheChoices)
{
    const int before = Operations();
    page->TransformationName->setText("no method");
    page->GetSourceCRSMediator()->SelectCode(4230);
    page->TransformationWizardNextButton->click();
    page->TransformationWizardNextButton->click();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageError);
    EXPECT_EQ(prompter.messages[0].text,
              "Unable to create new transformation in User DB, error message was:\n\n" + manager.GetLastError());
    EXPECT_EQ(Operations(), before);
    EXPECT_TRUE(heard.operations.empty());
    EXPECT_EQ(page->GetStep(), 0);
    EXPECT_EQ(page->TransformationName->text(), "no method");
    EXPECT_EQ(page->GetSourceCRSMediator()->GetSelectedCode(), 4230);
}

}  // namespace
