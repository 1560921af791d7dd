#include "gui/crs/qt/TCreateCRSPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include <tuple>

#include "domain/epsg/operations/Projection.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"

#include <cmath>
#include "gui/crs/qt/ColumnMediators.h"
#include "gui/crs/qt/ParmGridMediator.h"
#include "gui/crs/qt/TypingLimits.h"
#include "gui/crs/qt/tests/DetailFormTestSupport.h"

namespace {

using Gui::TCreateCRSPage;

struct HeardCreation : Domain::EPSG::CRSManagerObserver {
    void CRSCreated(std::int32_t storeKind, std::int32_t code) override { crs.push_back({storeKind, code}); }
    void TransformationCreated(std::int32_t, std::int32_t) override {}
    std::vector<std::pair<std::int32_t, std::int32_t>> crs;
};

class CreateCRSPageTest : public DetailFormTest::ImportedStoreTest {
protected:
    void SetUp() override
    {
        ImportedStoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        manager.SetOwner(&heard);
        page = std::make_unique<TCreateCRSPage>(nullptr, &manager, reference.get(), store.get(), nullptr);
        page->show();
    }

    void TearDown() override
    {
        page.reset();
        ImportedStoreTest::TearDown();
    }

    void ChooseType(int tag) { page->CRSType->setCurrentIndex(page->CRSType->findData(tag)); }

    void Next() { page->CRSWizardNextButton->click(); }
    void Back() { page->CRSWizardBackButton->click(); }

    int CRSCount() const { return Count("select count(*) from epsg_coordinatereferencesystem"); }

    // The value cell of the grid row naming the parameter.
    void SetParameter(const QString& name, const QString& value)
    {
        QTableWidget* grid = page->GetParmGrid()->GetGrid();
        for (int row = 1; row < grid->rowCount(); ++row)
            if (grid->item(row, Gui::ParmGridMediator::TypeColumn)->text() == name) {
                grid->item(row, Gui::ParmGridMediator::ValueColumn)->setText(value);
                return;
            }
        ADD_FAILURE() << "no row " << name.toStdString();
    }

    // A projected CRS on 4326 of the reference store with a new Transverse Mercator projection of UTM zone 31N.
    void ChooseUTM31N(const QString& falseEasting)
    {
        page->CRSName->setText("Wizard UTM 31N");
        ChooseType(Gui::CRSTypeProjected);
        TCreateCRSPage::EntityList& base = page->List("BaseGeographicCRS");
        base.storeChoice->button(0)->click();
        base.mediator->SelectCode(4326);
        ASSERT_EQ(base.mediator->GetSelectedCode(), 4326);
        page->List("ProjectedCS").mediator->SelectCode(4400);
        ASSERT_EQ(page->List("ProjectedCS").mediator->GetSelectedCode(), 4400);
        Next();
        page->CRSProjectionName->setText("Wizard TM 3E");
        page->List("CRSProjectionMethod").mediator->SelectCode(9807);
        ASSERT_EQ(page->List("CRSProjectionMethod").mediator->GetSelectedCode(), 9807);
        SetParameter("Latitude of natural origin", "0");
        SetParameter("Longitude of natural origin", "3");
        SetParameter("Scale factor at natural origin", "0.9996");
        SetParameter("False easting", falseEasting);
        SetParameter("False northing", "0");
        Next();
        page->List("CRSProjectionExtent").mediator->SetItemIndex(0);
        Next();
        page->List("CRSExtent").mediator->SetItemIndex(0);
    }

    Domain::EPSG::CRSManager manager;
    HeardCreation heard;
    std::unique_ptr<TCreateCRSPage> page;
};

TEST_F(CreateCRSPageTest, StartsResetOnTheDetailsStep)
{
    EXPECT_EQ(page->CRSName->text(), "new CRS");
    EXPECT_EQ(page->GetCRSTypeTag(), -1);
    EXPECT_EQ(page->CRSType->count(), 6);
    EXPECT_EQ(page->CRSWizardLabel->text(), "New CRS - CRS Details");
    EXPECT_FALSE(page->CRSWizardBackButton->isEnabled());
    EXPECT_TRUE(page->NewProjection->isChecked());
    EXPECT_FALSE(page->List("Projection").combo->isEnabled());
    EXPECT_FALSE(page->CRSCreationDBSelection->button(1)->isEnabled());
    EXPECT_EQ(page->CRSCreationDBSelection->checkedId(), 0);
    TCreateCRSPage::EntityList& datum = page->List("GeodeticDatum");
    EXPECT_EQ(datum.storeChoice->checkedId(), 1);
    EXPECT_TRUE(datum.storeChoice->button(0)->isEnabled());
    EXPECT_FALSE(datum.storeChoice->button(2)->isEnabled());
    EXPECT_FALSE(page->ProjectedCRSOptionsPanel->isVisible());
    page->NewProjection->click();
    EXPECT_TRUE(page->List("Projection").combo->isEnabled());
}

TEST_F(CreateCRSPageTest, StepsFollowTheTypeAndNewProjection)
{
    ChooseType(Gui::CRSTypeGeographic2D);
    EXPECT_TRUE(page->GeographicCRSOptionsPanel->isVisible());
    Next();
    EXPECT_EQ(page->GetStep(), 3);
    EXPECT_EQ(page->CRSWizardNextButton->text(), "Create CRS");
    EXPECT_FALSE(page->CRSType->isEnabled());
    EXPECT_TRUE(page->CRSWizardCRSInfoPanel->isVisible());
    Back();
    EXPECT_EQ(page->GetStep(), 0);

    ChooseType(Gui::CRSTypeProjected);
    for (int step = 1; step <= 3; ++step) {
        Next();
        EXPECT_EQ(page->GetStep(), step);
    }
    EXPECT_EQ(page->CRSWizardLabel->text(), "New CRS - CRS General Information");
    for (int step = 2; step >= 0; --step) {
        Back();
        EXPECT_EQ(page->GetStep(), step);
    }
    page->NewProjection->click();
    Next();
    EXPECT_EQ(page->GetStep(), 3);
    page->CRSWizardCancelButton->click();
    EXPECT_EQ(page->GetStep(), 0);
    EXPECT_EQ(page->GetCRSTypeTag(), -1);
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(CreateCRSPageTest, TakenNameAsksOnceAndYesCreatesUnderIt)
{
    page->CRSName->setText("ED50 / UTM zone 31N");
    ChooseType(Gui::CRSTypeGeographic2D);
    Next();
    EXPECT_EQ(page->GetStep(), 0);
    prompter.messageAnswers = {Gui::ResultYes};
    Next();
    EXPECT_EQ(page->GetStep(), 3);
    EXPECT_EQ(prompter.MessageTexts(),
              std::vector<std::string>(2, "There is already a CRS with the name \"ED50 / UTM zone 31N\".\n\n"
                                          "Do you wish to continue?"));
    page->CRSName->clear();
    Next();
    EXPECT_EQ(prompter.MessageTexts().back(), "Please enter a name for the new CRS");
}

TEST_F(CreateCRSPageTest, CreatesAProjectedCRSWithANewProjectionAndResets)
{
    const int before = CRSCount();
    ChooseUTM31N("500000");
    EXPECT_EQ(page->GetStep(), 3);
    Next();
    ASSERT_EQ(prompter.MessageTexts(),
              std::vector<std::string>{"New CRS \"Wizard UTM 31N\" successfully created in User DB"})
        << manager.GetLastError();
    EXPECT_EQ(CRSCount(), before + 1);
    ASSERT_EQ(heard.crs.size(), 1u);
    EXPECT_EQ(heard.crs[0].first, 1);
    const Domain::EPSG::CoordRefSys* created = store->GetCoordRefSysDAO()->Get(heard.crs[0].second);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->coord_ref_sys_name, "Wizard UTM 31N");
    EXPECT_EQ(Count("select count(*) from epsg_coordoperation where coord_op_name = 'Wizard TM 3E'"), 1);

    // It converts points as UTM zone 31N does, to the millimetre.
    std::string error;
    std::unique_ptr<Domain::EPSG::Projection> made = Domain::EPSG::Projection::Create(created, error);
    ASSERT_NE(made, nullptr) << error;
    std::unique_ptr<Domain::EPSG::Projection> utm =
        Domain::EPSG::Projection::Create(reference->GetCoordRefSysDAO()->Get(32631), error);
    ASSERT_NE(utm, nullptr) << error;
    const double degree = std::acos(-1.0) / 180.0;
    for (const auto& [lat, lon] : {std::pair{0.0, 3.0}, std::pair{52.0, 4.5}, std::pair{-33.0, 0.25}}) {
        double E1 = 0, N1 = 0, E2 = 0, N2 = 0;
        ASSERT_TRUE(made->GeogToGridMetres(lat * degree, lon * degree, E1, N1));
        ASSERT_TRUE(utm->GeogToGridMetres(lat * degree, lon * degree, E2, N2));
        EXPECT_NEAR(E1, E2, 0.001) << lat << " " << lon;
        EXPECT_NEAR(N1, N2, 0.001) << lat << " " << lon;
    }
    EXPECT_EQ(page->GetStep(), 0);
    EXPECT_EQ(page->CRSName->text(), "new CRS");
    EXPECT_EQ(page->GetCRSTypeTag(), -1);
    EXPECT_EQ(page->List("BaseGeographicCRS").mediator->GetItemIndex(), -1);
}

TEST_F(CreateCRSPageTest, ARefusedParameterStoresNothingAndKeepsTheChoices)
{
    const int before = CRSCount();
    ChooseUTM31N("12,5");
    Next();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageError);
    EXPECT_EQ(prompter.messages[0].text,
              "Unable to create new CRS in User DB, error message was:\n\n" + manager.GetLastError());
    EXPECT_NE(manager.GetLastError().find("value \"12,5\" of method parm 8806"), std::string::npos)
        << manager.GetLastError();
    EXPECT_EQ(CRSCount(), before);
    EXPECT_TRUE(heard.crs.empty());
    EXPECT_EQ(page->GetStep(), 0);
    EXPECT_EQ(page->CRSName->text(), "Wizard UTM 31N");
    EXPECT_EQ(page->GetCRSTypeTag(), Gui::CRSTypeProjected);
    EXPECT_EQ(page->List("BaseGeographicCRS").mediator->GetSelectedCode(), 4326);
}

TEST_F(CreateCRSPageTest, SelectButtonsSearchTheChosenStoreAndCancelClears)
{
    ChooseType(Gui::CRSTypeProjected);
    TCreateCRSPage::EntityList& base = page->List("BaseGeographicCRS");
    runner.answers = {4230};
    base.selectButton->click();
    EXPECT_EQ(base.mediator->GetSelectedCode(), 4230);
    base.selectButton->click();
    EXPECT_EQ(base.mediator->GetItemIndex(), -1);
    ASSERT_EQ(runner.requests.size(), 2u);
    EXPECT_EQ(runner.requests[0].caption, "Select Base Geographic Coordinate Reference System");
    EXPECT_EQ(runner.requests[0].store, store.get());
}

}  // namespace

namespace {

TEST_F(CreateCRSPageTest, DisplayButtonsOpenTheSelectionFromItsStore)
{
    std::vector<std::tuple<Domain::EPSG::EntityType, Domain::EPSG::EPSG_DB*, std::int32_t>> shown;
    page->SetEntityFormShower([&](Domain::EPSG::EntityType type, Domain::EPSG::EPSG_DB* from, std::int32_t code) {
        shown.emplace_back(type, from, code);
    });
    ChooseType(Gui::CRSTypeProjected);
    TCreateCRSPage::EntityList& base = page->List("BaseGeographicCRS");
    base.displayButton->click();
    EXPECT_TRUE(shown.empty());
    base.storeChoice->button(0)->click();
    base.mediator->SelectCode(4326);
    base.displayButton->click();
    page->List("ProjectedCS").mediator->SelectCode(4400);
    page->List("ProjectedCS").displayButton->click();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], std::make_tuple(Domain::EPSG::EntityType::CoordRefSys, reference.get(), 4326));
    EXPECT_EQ(shown[1], std::make_tuple(Domain::EPSG::EntityType::CoordSys, store.get(), 4400));
}

}  // namespace
