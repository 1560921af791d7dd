/*
 * Drives the page that creates a coordinate reference system through its own lists and buttons,
 * then checks the page, the messages and the user store. The fixture joins the page to a manager,
 * a listener and two stores; helpers fill in a geographic or a projected system, and the tests
 * press Next through steps 0 to 3, where the last press asks the manager to create. Success
 * empties the page and tells the listener the new code, while a refusal returns to step 0 with the
 * choices kept and the tables unchanged. The type has to be chosen before the lists that belong to
 * it, and a list's store before the code selected in it.
 */
#include "gui/crs/qt/TCreateCRSPage.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/operations/Projection.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/Datum_EPSG_DAO.h"
#include "domain/epsg/store/Ellipsoid_EPSG_DAO.h"

#include <cmath>
#include "gui/crs/qt/ColumnMediators.h"
#include "gui/crs/qt/ParmGridMediator.h"
#include "gui/crs/qt/TypingLimits.h"
#include "gui/crs/qt/tests/DetailFormTestSupport.h"

namespace {

using Gui::TCreateCRSPage;

// Keeps what the manager announces. The recorded code is how the tests find the new record in the
// user store, and an empty vector shows that a refused creation was not announced.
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
        // A skip or fatal failure in the base SetUp ends only that function, so it has to be asked
        // for here; otherwise the page would be built on stores that may not be open.
        if (IsSkipped() || HasFatalFailure())
            return;
        manager.SetOwner(&heard);
        // The reference store is handed over before the user store, the same order as the store
        // buttons of the lists: 0 is the reference store, 1 the user store.
        page = std::make_unique<TCreateCRSPage>(nullptr, &manager, reference.get(), store.get(), nullptr);
        page->show();
    }

    void TearDown() override
    {
        // The page was given plain pointers to the stores, so it goes before the base fixture
        // takes its own things down.
        page.reset();
        ImportedStoreTest::TearDown();
    }

    // The type is found by its tag and not by its place in the list. An unknown tag makes findData
    // return -1, which leaves no type chosen.
    void ChooseType(int tag) { page->CRSType->setCurrentIndex(page->CRSType->findData(tag)); }

    // On step 3 this same button creates the CRS, so one call too many in a test is a creation and
    // not a harmless click.
    void Next() { page->CRSWizardNextButton->click(); }
    void Back() { page->CRSWizardBackButton->click(); }

    int CRSCount() const { return Count("select count(*) from epsg_coordinatereferencesystem"); }

    // The grid row naming the parameter; 0 when none does.
    int RowOf(const QString& name) const
    {
        QTableWidget* grid = page->GetParmGrid()->GetGrid();
        // The search starts at row 1, which leaves 0 free to mean that no row matched.
        // GetMarkedRow uses 0 in the same way for a grid without a mark.
        for (int row = 1; row < grid->rowCount(); ++row)
            if (grid->item(row, Gui::ParmGridMediator::TypeColumn)->text() == name)
                return row;
        return 0;
    }

    // The value cell of the grid row naming the parameter.
    void SetParameter(const QString& name, const QString& value)
    {
        const int row = RowOf(name);
        // A missing row fails the test without ending it, and the value is not written to row 0.
        // The rows depend on the projection method, so that has to be selected first.
        if (row == 0) {
            ADD_FAILURE() << "no row " << name.toStdString();
            return;
        }
        page->GetParmGrid()->GetGrid()->item(row, Gui::ParmGridMediator::ValueColumn)->setText(value);
    }

    // A geographic 2D CRS on a datum of the reference store (OSGB 1936 unless given).
    void ChooseGeographic(const QString& name, std::int32_t datumCode = OSGB1936)
    {
        page->CRSName->setText(name);
        ChooseType(Gui::CRSTypeGeographic2D);
        TCreateCRSPage::EntityList& datum = page->List("GeodeticDatum");
        // The store comes first: the lists start on the user store, which does not hold the
        // default datum, so its code could not be found there.
        datum.storeChoice->button(0)->click();
        datum.mediator->SelectCode(datumCode);
        // SelectCode is checked by reading the selection back. A failed ASSERT leaves only this
        // helper, and the calling test carries on, so look at the first failure reported.
        ASSERT_EQ(datum.mediator->GetSelectedCode(), datumCode);
        // No store is chosen for this list: the coordinate system comes from the store in which
        // the CRS is made.
        page->List("GeographicCS").mediator->SelectCode(6422);
        ASSERT_EQ(page->List("GeographicCS").mediator->GetSelectedCode(), 6422);
    }

    // The default argument above can use this constant although it is declared later, because
    // default arguments are resolved once the class is complete.
    static constexpr std::int32_t OSGB1936 = 6277;

    // A projected CRS on 4326 of the reference store with a new Transverse
    // Mercator projection of UTM zone 31N; the changed parameter takes the
    // changed value instead of its own.
    void ChooseUTM31N(const QString& changedParameter = {}, const QString& changedValue = {})
    {
        page->CRSName->setText("Wizard UTM 31N");
        ChooseType(Gui::CRSTypeProjected);
        TCreateCRSPage::EntityList& base = page->List("BaseGeographicCRS");
        base.storeChoice->button(0)->click();
        base.mediator->SelectCode(4326);
        ASSERT_EQ(base.mediator->GetSelectedCode(), 4326);
        page->List("ProjectedCS").mediator->SelectCode(4400);
        ASSERT_EQ(page->List("ProjectedCS").mediator->GetSelectedCode(), 4400);
        // Leaves the details step for step 1, where the projection is named and its parameters are
        // typed. This relies on NewProjection being checked, as it is after a reset; otherwise the
        // page would go straight to step 3.
        Next();
        page->CRSProjectionName->setText("Wizard TM 3E");
        page->List("CRSProjectionMethod").mediator->SelectCode(9807);
        ASSERT_EQ(page->List("CRSProjectionMethod").mediator->GetSelectedCode(), 9807);
        // These are the standard UTM values for the zone: its central meridian is 31 * 6 - 183 = 3
        // degrees east. The names must equal the texts in the grid, since rows are found by them.
        const std::pair<QString, QString> values[] = {{"Latitude of natural origin", "0"},
                                                      {"Longitude of natural origin", "3"},
                                                      {"Scale factor at natural origin", "0.9996"},
                                                      {"False easting", "500000"},
                                                      {"False northing", "0"}};
        // With "False easting" and "12,5" given, that row gets "12,5" and the other four keep
        // their own values. The empty default name equals none of them, so the projection is then
        // left correct.
        for (const auto& [parameter, value] : values)
            SetParameter(parameter, parameter == changedParameter ? changedValue : value);
        Next();
        // Which extent it is does not matter to the tests; the first one listed is enough to pass
        // the step.
        page->List("CRSProjectionExtent").mediator->SetItemIndex(0);
        Next();
        // The helper stops on step 3 with everything filled in and nothing created. The caller
        // presses Next once more for the creation.
        page->List("CRSExtent").mediator->SetItemIndex(0);
    }

    // The page holds the address of the manager, and the manager that of the listener's object.
    // Members are destroyed in reverse order, so the page would go first even without the reset in
    // TearDown.
    Domain::EPSG::CRSManager manager;
    HeardCreation heard;
    std::unique_ptr<TCreateCRSPage> page;
};

TEST_F(CreateCRSPageTest, StartsResetOnTheDetailsStep)
{
    EXPECT_EQ(page->CRSName->text(), "new CRS");
    // A tag of -1 stands for no type chosen, which is also what the page returns to after a cancel
    // or a successful creation.
    EXPECT_EQ(page->GetCRSTypeTag(), -1);
    EXPECT_EQ(page->CRSType->count(), 6);
    EXPECT_EQ(page->CRSWizardLabel->text(), "New CRS - CRS Details");
    EXPECT_FALSE(page->CRSWizardBackButton->isEnabled());
    EXPECT_TRUE(page->NewProjection->isChecked());
    // A new projection and an existing one exclude each other: while NewProjection is checked, the
    // list of existing projections is disabled, and the click at the end of the test enables it.
    EXPECT_FALSE(page->List("Projection").combo->isEnabled());
    EXPECT_FALSE(page->CRSCreationDBSelection->button(1)->isEnabled());
    // The numbers of this group are not those of the lists' store buttons. Here 0 is checked while
    // the CRS goes to the user store, whereas in a list 0 is the reference store.
    EXPECT_EQ(page->CRSCreationDBSelection->checkedId(), 0);
    TCreateCRSPage::EntityList& datum = page->List("GeodeticDatum");
    // Lists that offer a choice of store begin on the user store, so a test wanting an entity of
    // the reference store must click button 0 itself.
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
    // A geographic CRS has no projection to describe, so one press goes from step 0 to step 3, and
    // Back returns the same way.
    EXPECT_EQ(page->GetStep(), 3);
    EXPECT_EQ(page->CRSWizardNextButton->text(), "Create CRS");
    // The type is locked away from step 0, since the steps already taken depend on it.
    EXPECT_FALSE(page->CRSType->isEnabled());
    EXPECT_TRUE(page->CRSWizardCRSInfoPanel->isVisible());
    Back();
    EXPECT_EQ(page->GetStep(), 0);

    ChooseType(Gui::CRSTypeProjected);
    // A projected CRS with a new projection passes through 1, 2 and 3, and Back must retrace them
    // one at a time.
    for (int step = 1; step <= 3; ++step) {
        Next();
        EXPECT_EQ(page->GetStep(), step);
    }
    EXPECT_EQ(page->CRSWizardLabel->text(), "New CRS - CRS General Information");
    for (int step = 2; step >= 0; --step) {
        Back();
        EXPECT_EQ(page->GetStep(), step);
    }
    // Without a new projection there is nothing to ask on steps 1 and 2, so even a projected CRS
    // goes directly from 0 to 3.
    page->NewProjection->click();
    Next();
    EXPECT_EQ(page->GetStep(), 3);
    page->CRSWizardCancelButton->click();
    EXPECT_EQ(page->GetStep(), 0);
    EXPECT_EQ(page->GetCRSTypeTag(), -1);
    // Neither the moves nor the cancel may ask or report anything, even though a type had been
    // chosen.
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(CreateCRSPageTest, TakenNameAsksOnceAndYesCreatesUnderIt)
{
    page->CRSName->setText("ED50 / UTM zone 31N");
    ChooseType(Gui::CRSTypeGeographic2D);
    // No answer has been set yet, and what the prompter returns then does not count as agreement,
    // so the page stays on step 0.
    Next();
    EXPECT_EQ(page->GetStep(), 0);
    prompter.messageAnswers = {Gui::ResultYes};
    Next();
    EXPECT_EQ(page->GetStep(), 3);
    // Two equal texts, one for each press: declining does not settle the matter, and the next
    // press asks again.
    EXPECT_EQ(prompter.MessageTexts(),
              std::vector<std::string>(2, "There is already a CRS with the name \"ED50 / UTM zone 31N\".\n\n"
                                          "Do you wish to continue?"));
    // The name can still be cleared on step 3, so it is checked again when the creation is asked
    // for.
    page->CRSName->clear();
    Next();
    EXPECT_EQ(prompter.MessageTexts().back(), "Please enter a name for the new CRS");
}

TEST_F(CreateCRSPageTest, CreatesAProjectedCRSWithANewProjectionAndResets)
{
    const int before = CRSCount();
    ChooseUTM31N();
    EXPECT_EQ(page->GetStep(), 3);
    Next();
    // The whole list of messages is compared, so an extra question would fail as well. The
    // manager's last error is printed because it tells why a creation was refused.
    ASSERT_EQ(prompter.MessageTexts(),
              std::vector<std::string>{"New CRS \"Wizard UTM 31N\" successfully created in User DB"})
        << manager.GetLastError();
    EXPECT_EQ(CRSCount(), before + 1);
    ASSERT_EQ(heard.crs.size(), 1u);
    // The listener is told kind 1 for the user store, and the code beside it leads to the record
    // read below.
    EXPECT_EQ(heard.crs[0].first, 1);
    const Domain::EPSG::CoordRefSys* created = store->GetCoordRefSysDAO()->Get(heard.crs[0].second);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->coord_ref_sys_name, "Wizard UTM 31N");
    EXPECT_EQ(Count("select count(*) from epsg_coordoperation where coord_op_name = 'Wizard TM 3E'"), 1);

    // It converts points as UTM zone 31N does, to the millimetre.
    std::string error;
    // Built from the record as stored, so a parameter lost or altered on its way from the grid to
    // the tables shows up as a difference in the coordinates.
    std::unique_ptr<Domain::EPSG::Projection> made = Domain::EPSG::Projection::Create(created, error);
    ASSERT_NE(made, nullptr) << error;
    std::unique_ptr<Domain::EPSG::Projection> utm =
        Domain::EPSG::Projection::Create(reference->GetCoordRefSysDAO()->Get(32631), error);
    ASSERT_NE(utm, nullptr) << error;
    // The conversion takes radians: this factor is pi / 180, so 52 degrees become about 0.9076.
    const double degree = std::acos(-1.0) / 180.0;
    // The first point lies on the equator and the central meridian, where easting is 500000 and
    // northing 0. The others lie off the meridian on either side, one north and one south of the
    // equator, so scale and signs count too.
    for (const auto& [lat, lon] : {std::pair{0.0, 3.0}, std::pair{52.0, 4.5}, std::pair{-33.0, 0.25}}) {
        double E1 = 0, N1 = 0, E2 = 0, N2 = 0;
        ASSERT_TRUE(made->GeogToGridMetres(lat * degree, lon * degree, E1, N1));
        ASSERT_TRUE(utm->GeogToGridMetres(lat * degree, lon * degree, E2, N2));
        EXPECT_NEAR(E1, E2, 0.001) << lat << " " << lon;
        EXPECT_NEAR(N1, N2, 0.001) << lat << " " << lon;
    }
    // After a success the page is back in its starting state, ready for another CRS, and keeps
    // none of the old choices.
    EXPECT_EQ(page->GetStep(), 0);
    EXPECT_EQ(page->CRSName->text(), "new CRS");
    EXPECT_EQ(page->GetCRSTypeTag(), -1);
    EXPECT_EQ(page->List("BaseGeographicCRS").mediator->GetItemIndex(), -1);
}

TEST_F(CreateCRSPageTest, ARefusedParameterStoresNothingAndKeepsTheChoices)
{
    const int before = CRSCount();
    // A decimal comma is not accepted as part of a number. The text is typed without complaint and
    // refused only when the CRS is created.
    ChooseUTM31N("False easting", "12,5");
    Next();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageError);
    // The page shows the manager's error unchanged behind its own sentence, so the wording of the
    // reason is the manager's.
    EXPECT_EQ(prompter.messages[0].text,
              "Unable to create new CRS in User DB, error message was:\n\n" + manager.GetLastError());
    EXPECT_NE(manager.GetLastError().find("value \"12,5\" of method parm 8806"), std::string::npos)
        << manager.GetLastError();
    // The count, the listener and the step are three separate signs of a refusal: nothing stored,
    // nothing announced, and the page back at the start with its input intact.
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
    // The single answer serves the first click. The second finds none, which counts as a cancelled
    // search and clears the selection instead of keeping 4230.
    runner.answers = {4230};
    base.selectButton->click();
    EXPECT_EQ(base.mediator->GetSelectedCode(), 4230);
    base.selectButton->click();
    EXPECT_EQ(base.mediator->GetItemIndex(), -1);
    ASSERT_EQ(runner.requests.size(), 2u);
    EXPECT_EQ(runner.requests[0].caption, "Select Base Geographic Coordinate Reference System");
    // No store button was clicked, so the search goes to the user store, the one the list starts
    // on.
    EXPECT_EQ(runner.requests[0].store, store.get());
}

}  // namespace

namespace {

TEST_F(CreateCRSPageTest, DisplayButtonsOpenTheSelectionFromItsStore)
{
    std::vector<std::tuple<Domain::EPSG::EntityType, Domain::EPSG::EPSG_DB*, std::int32_t>> shown;
    // Stands in for opening a real form, so the test sees exactly which entity type, store and
    // code the page would have shown.
    page->SetEntityFormShower([&](Domain::EPSG::EntityType type, Domain::EPSG::EPSG_DB* from, std::int32_t code) {
        shown.emplace_back(type, from, code);
    });
    ChooseType(Gui::CRSTypeProjected);
    TCreateCRSPage::EntityList& base = page->List("BaseGeographicCRS");
    // With no selection there is no code to show, and the button must do nothing.
    base.displayButton->click();
    EXPECT_TRUE(shown.empty());
    base.storeChoice->button(0)->click();
    base.mediator->SelectCode(4326);
    base.displayButton->click();
    page->List("ProjectedCS").mediator->SelectCode(4400);
    page->List("ProjectedCS").displayButton->click();
    ASSERT_EQ(shown.size(), 2u);
    // One page can show entities of both stores: the base CRS follows its list's store button,
    // while the coordinate system comes from the user store.
    EXPECT_EQ(shown[0], std::make_tuple(Domain::EPSG::EntityType::CoordRefSys, reference.get(), 4326));
    EXPECT_EQ(shown[1], std::make_tuple(Domain::EPSG::EntityType::CoordSys, store.get(), 4400));
}

}  // namespace

namespace {

using Domain::EPSG::EntityType;
using Gui::ParmGridMediator;

// Notes at each message which value cell of the grid is marked as it shows.
struct GridWatchingPrompter : Gui::FakePrompter {
    int ShowMessageBox(const std::string& text, int kind, int buttons) override
    {
        // Read before the message is passed on, so it records the grid as it is when the message
        // appears. A mark set only afterwards would be missed here, as it should be. Without a
        // grid the entry is -1, which cannot be confused with 0 for no mark.
        markedRows.push_back(grid ? grid->GetMarkedRow() : -1);
        return FakePrompter::ShowMessageBox(text, kind, buttons);
    }
    const ParmGridMediator* grid = nullptr;
    std::vector<int> markedRows;
};

TEST_F(CreateCRSPageTest, ARefusedParameterValueIsMarkedInTheGridAndNothingIsStored)
{
    GridWatchingPrompter watcher;
    watcher.grid = page->GetParmGrid();
    // From here to the end of the test messages go to watcher and not to the fixture's prompter,
    // so the checks read watcher. It is declared after watcher and therefore ends before it.
    Gui::ScopedPrompter watching(watcher);
    // Row counts by table, taken once before either refusal. Comparing them all finds a leftover
    // in a table the test does not name, such as a projection stored without its CRS.
    const std::map<std::string, int> before = TableCounts();
    const std::pair<QString, std::string> refusals[] = {
        {"", "no value for method parm 8801: Latitude of natural origin"},
        {"12,5", "value \"12,5\" of method parm 8801: Latitude of natural origin is not a number"}};
    QTableWidget* grid = page->CRSProjectionMethodParameters;
    // Kept outside the loop because the steps after it return to the cell marked by the last
    // refusal.
    int row = 0;
    for (const auto& [value, error] : refusals) {
        SCOPED_TRACE(value.toStdString());
        watcher.messages.clear();
        watcher.markedRows.clear();
        // Can be run twice in a row because a refusal leaves the page on step 0, where the helper
        // begins. It also writes the five parameters again, replacing the refused text.
        ChooseUTM31N("Latitude of natural origin", value);
        Next();
        ASSERT_EQ(watcher.messages.size(), 1u);
        EXPECT_EQ(watcher.messages[0].kind, Gui::MessageError);
        EXPECT_EQ(watcher.messages[0].text, "Unable to create new CRS in User DB, error message was:\n\n" + error);
        row = RowOf("Latitude of natural origin");
        // RowOf returns 0 when it finds nothing, and an unmarked grid also reports row 0, so
        // without this check a missing row could pass for a match.
        ASSERT_NE(row, 0);
        // Marked while the refusal shows, and after it: the refusal colour, current and selected, the text kept.
        EXPECT_EQ(watcher.markedRows, std::vector<int>{row});
        EXPECT_TRUE(page->GetParmGrid()->IsValueCellMarked(row));
        EXPECT_EQ(grid->currentRow(), row);
        EXPECT_EQ(grid->currentColumn(), ParmGridMediator::ValueColumn);
        EXPECT_TRUE(grid->item(row, ParmGridMediator::ValueColumn)->isSelected());
        EXPECT_EQ(grid->item(row, ParmGridMediator::ValueColumn)->text(), value);
        // The page words the reason more briefly than the message does, without the parameter's
        // code, and the tooltip of the cell must repeat the same text.
        const std::string why = value.isEmpty() ? "Latitude of natural origin has no value"
                                                : "Latitude of natural origin \"12,5\" is not a number";
        EXPECT_EQ(page->CRSProjectionParametersReason->text().toStdString(), why);
        EXPECT_EQ(grid->item(row, ParmGridMediator::ValueColumn)->toolTip().toStdString(), why);
        // The mark is on the one refused cell; another parameter with a good value is left alone.
        EXPECT_FALSE(page->GetParmGrid()->IsValueCellMarked(RowOf("False easting")));
        EXPECT_EQ(TableCounts(), before);
        EXPECT_TRUE(heard.crs.empty());
        EXPECT_EQ(page->GetStep(), 0);
        EXPECT_EQ(page->CRSName->text(), "Wizard UTM 31N");
    }
    // The projection's step shows the marked cell; typing another text ends the mark.
    Next();
    EXPECT_EQ(page->GetStep(), 1);
    EXPECT_TRUE(grid->isVisible());
    EXPECT_TRUE(page->GetParmGrid()->IsValueCellMarked(row));
    EXPECT_TRUE(page->CRSProjectionParametersReason->isVisible());
    // Changing the text ends the mark and hides the reason at once, without waiting for another
    // attempt to create.
    grid->item(row, ParmGridMediator::ValueColumn)->setText("0");
    EXPECT_FALSE(page->CRSProjectionParametersReason->isVisible());
    EXPECT_FALSE(page->GetParmGrid()->IsValueCellMarked(row));
    EXPECT_EQ(page->GetParmGrid()->GetMarkedRow(), 0);
}

TEST_F(CreateCRSPageTest, ADatumOfTheReferenceStoreIsCopiedIntoTheUserStore)
{
    const Domain::EPSG::Datum* original = reference->GetDatumDAO()->Get(OSGB1936);
    ASSERT_NE(original, nullptr);
    // The names are compared and not the codes, because the copied records are reached through
    // whatever codes they have in the user store.
    const std::string datumName = original->datum_name;
    const std::string ellipsoidName = reference->GetEllipsoidDAO()->Get(original->ellipsoid_code)->ellipsoid_name;
    // The datum must be absent beforehand; only then does the count of 1 at the end show that
    // creating the CRS brought it in, and just once.
    ASSERT_EQ(Count("select count(*) from epsg_datum where datum_name = 'Ordnance Survey of Great Britain 1936'"), 0);
    ChooseGeographic("Wizard OSGB");
    // The first press goes to step 3 and the second creates, as a geographic CRS has no projection
    // steps.
    Next();
    Next();
    ASSERT_EQ(prompter.MessageTexts(),
              std::vector<std::string>{"New CRS \"Wizard OSGB\" successfully created in User DB"})
        << manager.GetLastError();
    ASSERT_EQ(heard.crs.size(), 1u);
    const Domain::EPSG::CoordRefSys* created = store->GetCoordRefSysDAO()->Get(heard.crs[0].second);
    ASSERT_NE(created, nullptr);
    // The codes are followed inside the user store, from the CRS to the datum and on to its
    // ellipsoid. A datum copied without its ellipsoid would break this chain.
    const Domain::EPSG::Datum* copied = store->GetDatumDAO()->Get(created->datum_code);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->datum_name, datumName);
    const Domain::EPSG::Ellipsoid* ellipsoid = store->GetEllipsoidDAO()->Get(copied->ellipsoid_code);
    ASSERT_NE(ellipsoid, nullptr);
    EXPECT_EQ(ellipsoid->ellipsoid_name, ellipsoidName);
    EXPECT_EQ(Count("select count(*) from epsg_datum where datum_name = 'Ordnance Survey of Great Britain 1936'"), 1);
}

TEST_F(CreateCRSPageTest, AnExtentItsStoreLacksRefusesTheCRSAndKeepsTheChoices)
{
    // The extent listed in the reference store, then in the user store itself, is gone from it.
    for (int extentStore : {0, 1}) {
        SCOPED_TRACE(extentStore);
        prompter.messages.clear();
        // Taken anew in each pass, so each of the two refusals is measured against the tables just
        // before it.
        const std::map<std::string, int> before = TableCounts();
        ChooseGeographic("Wizard nowhere");
        Next();
        TCreateCRSPage::EntityList& extent = page->List("CRSExtent");
        extent.storeChoice->button(extentStore)->click();
        // This entry is put into the page's list only and not into a store. It can be selected
        // like any other, and the lookup fails only when the CRS is created.
        Domain::EPSG::EntitySummary lost;
        lost.code = 99999;
        lost.name = "Lost extent";
        extent.mediator->AddItem(lost);
        extent.mediator->SelectCode(lost.code);
        ASSERT_EQ(extent.mediator->GetSelectedCode(), lost.code);
        page->CRSScope->setPlainText("Nowhere.");
        Next();

        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0].kind, Gui::MessageError);
        EXPECT_EQ(prompter.messages[0].text,
                  "Unable to create new CRS in User DB, error message was:\n\n" + manager.GetLastError());
        // Only the word is looked for, since the test relies on the cause being the extent and not
        // on the exact sentence.
        EXPECT_NE(manager.GetLastError().find("extent"), std::string::npos) << manager.GetLastError();
        // The chosen datum belongs to the reference store and would have to be copied for this
        // CRS, so equal counts also show that no part of such a copy stays behind.
        EXPECT_EQ(TableCounts(), before);
        EXPECT_TRUE(heard.crs.empty());
        EXPECT_EQ(page->GetStep(), 0);
        EXPECT_EQ(page->CRSName->text(), "Wizard nowhere");
        EXPECT_EQ(page->GetCRSTypeTag(), Gui::CRSTypeGeographic2D);
        // The refusal keeps the store buttons as well as the selections. A code alone would not be
        // enough, since it has to be read together with the store it came from.
        EXPECT_EQ(page->List("GeodeticDatum").storeChoice->checkedId(), 0);
        EXPECT_EQ(page->List("GeodeticDatum").mediator->GetSelectedCode(), OSGB1936);
        EXPECT_EQ(page->List("GeographicCS").mediator->GetSelectedCode(), 6422);
        EXPECT_EQ(extent.storeChoice->checkedId(), extentStore);
        EXPECT_EQ(page->CRSScope->toPlainText(), "Nowhere.");
    }
}

TEST_F(CreateCRSPageTest, TakenNameAnsweredYesCreatesUnderIt)
{
    ChooseGeographic("ED50");
    // There is one answer because there is one question: it is asked on leaving the first page,
    // and the creation itself does not repeat it.
    prompter.messageAnswers = {Gui::ResultYes};
    Next();
    Next();
    EXPECT_EQ(prompter.MessageTexts(),
              (std::vector<std::string>{"There is already a CRS with the name \"ED50\".\n\nDo you wish to continue?",
                                        "New CRS \"ED50\" successfully created in User DB"}))
        << manager.GetLastError();
    ASSERT_EQ(heard.crs.size(), 1u);
    EXPECT_EQ(store->GetCoordRefSysDAO()->Get(heard.crs[0].second)->coord_ref_sys_name, "ED50");
    // The name may occur twice: the record that was there before stays, and the new one is added
    // beside it with its own code.
    EXPECT_EQ(Count("select count(*) from epsg_coordinatereferencesystem where coord_ref_sys_name = 'ED50'"), 2);
}

TEST_F(CreateCRSPageTest, EverySelectButtonSearchesItsListsStoreAndCancelClears)
{
    // A row names the list by the key that List takes, then the request its select button should
    // make and the code given back as the found entity.
    struct Case {
        int type;
        const char* list;
        const char* caption;
        EntityType searched;
        int scope;
        std::int32_t answer;
    };
    const Case cases[] = {
        {Gui::CRSTypeCompound, "HCompoundCRS", "Select Horizontal Coordinate Reference System",
         EntityType::CoordRefSys, 1, 4326},
        {Gui::CRSTypeCompound, "VCompoundCRS", "Select Vertical Coordinate Reference System", EntityType::CoordRefSys,
         5, 5703},
        {Gui::CRSTypeProjected, "BaseGeographicCRS", "Select Base Geographic Coordinate Reference System",
         EntityType::CoordRefSys, 1, 4230},
        {Gui::CRSTypeProjected, "Projection", "Select Projection", EntityType::CoordOp, 1, 16031},
    };
    page->NewProjection->click();  // an existing projection: its list and buttons are enabled
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        // The type is set before the list is used, as each list belongs to the options of a type.
        ChooseType(c.type);
        TCreateCRSPage::EntityList& list = page->List(c.list);
        // Moves the list from the user store, its default, to the reference store, which the
        // request must then name.
        list.storeChoice->button(0)->click();
        // The runner keeps its requests from one case to the next, so they are dropped here and
        // the two clicks below can be counted.
        runner.requests.clear();
        runner.answers = {c.answer};
        list.selectButton->click();
        EXPECT_EQ(list.mediator->GetSelectedCode(), c.answer);
        list.selectButton->click();  // cancelled: 0, the list cleared
        EXPECT_EQ(list.mediator->GetItemIndex(), -1);
        // Code 0 is what a list without a selection reports, so it cannot be taken for an entity.
        EXPECT_EQ(list.mediator->GetSelectedCode(), 0);
        ASSERT_EQ(runner.requests.size(), 2u);
        EXPECT_EQ(runner.requests[0].caption, c.caption);
        EXPECT_EQ(runner.requests[0].entityType, c.searched);
        EXPECT_EQ(runner.requests[0].scope, c.scope);
        EXPECT_EQ(runner.requests[0].store, reference.get());
        EXPECT_FALSE(runner.requests[0].showDeprecated);
    }
}

TEST_F(CreateCRSPageTest, EveryDisplayButtonOpensItsSelectionFromItsStore)
{
    std::vector<std::tuple<EntityType, Domain::EPSG::EPSG_DB*, std::int32_t>> shown;
    page->SetEntityFormShower([&](EntityType type, Domain::EPSG::EPSG_DB* from, std::int32_t code) {
        shown.emplace_back(type, from, code);
    });
    struct Case {
        int type;
        const char* list;
        EntityType shownType;
        std::int32_t code;
        // In the table this is false for the coordinate systems and the projection method, whose
        // lists follow the store the CRS is made in.
        bool fromReference;  // else the user store: the creation or default store, or the list's choice
    };
    const Case cases[] = {
        {Gui::CRSTypeCompound, "HCompoundCRS", EntityType::CoordRefSys, 4326, true},
        {Gui::CRSTypeCompound, "VCompoundCRS", EntityType::CoordRefSys, 5703, true},
        {Gui::CRSTypeGeographic2D, "GeodeticDatum", EntityType::Datum, OSGB1936, true},
        {Gui::CRSTypeGeographic2D, "GeographicCS", EntityType::CoordSys, 6422, false},
        {Gui::CRSTypeProjected, "BaseGeographicCRS", EntityType::CoordRefSys, 4326, true},
        {Gui::CRSTypeProjected, "Projection", EntityType::CoordOp, 16031, true},
        {Gui::CRSTypeProjected, "ProjectedCS", EntityType::CoordSys, 4400, false},
        {Gui::CRSTypeProjected, "CRSProjectionMethod", EntityType::CoordOpMethod, 9807, false},
        {Gui::CRSTypeProjected, "CRSProjectionExtent", EntityType::Extent, 1262, true},
        {Gui::CRSTypeVertical, "VerticalDatum", EntityType::Datum, 5103, true},
        {Gui::CRSTypeVertical, "VerticalCS", EntityType::CoordSys, 6499, false},
        {Gui::CRSTypeEngineering, "EngineeringCS", EntityType::CoordSys, 4400, false},
        {Gui::CRSTypeEngineering, "CRSExtent", EntityType::Extent, 1262, true},
    };
    // The first click turns the new projection off, since the display button of the Projection
    // list is among the controls it disables.
    page->NewProjection->click();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        ChooseType(c.type);
        // Lists are reached by key whatever step is showing, so those of later steps, such as
        // CRSExtent, can be tested without walking through the page.
        TCreateCRSPage::EntityList& list = page->List(c.list);
        shown.clear();
        // A list may come with a selection, so it is cleared first; the click that must show
        // nothing would otherwise depend on how the page fills its lists.
        list.mediator->SetItemIndex(-1);
        list.displayButton->click();
        EXPECT_TRUE(shown.empty());  // nothing without a selection
        // The pointer is null for a list that offers no choice of store. Such a list is left as it
        // is.
        if (list.storeChoice)
            list.storeChoice->button(c.fromReference ? 0 : 1)->click();
        list.mediator->SelectCode(c.code);
        ASSERT_EQ(list.mediator->GetSelectedCode(), c.code);
        list.displayButton->click();
        ASSERT_EQ(shown.size(), 1u);
        // The type, the store and the code are compared together, because the same code can exist
        // in both stores and showing it from the wrong one would otherwise go unnoticed.
        EXPECT_EQ(shown[0], std::make_tuple(c.shownType, c.fromReference ? reference.get() : store.get(), c.code));
    }
}

}  // namespace

namespace {

TEST_F(CreateCRSPageTest, TheStoreLegendStandsOverItsRadioButtonColumns)
{
    // A fixed size makes the positions compared below independent of the size the page happens to
    // open with.
    page->resize(900, 700);
    // Looked up by object name, so renaming the panel in the page makes this null.
    const QWidget* legend = page->findChild<QWidget*>("CRSDetailsDBImagePanel");
    const std::pair<int, const char*> kinds[] = {{Gui::CRSTypeCompound, "HCompoundCRS"},
                                                 {Gui::CRSTypeGeographic2D, "GeodeticDatum"},
                                                 {Gui::CRSTypeProjected, "BaseGeographicCRS"},
                                                 {Gui::CRSTypeVertical, "VerticalDatum"},
                                                 {Gui::CRSTypeEngineering, "EngineeringDatum"}};
    for (const auto& [tag, list] : kinds) {
        SCOPED_TRACE(list);
        ChooseType(tag);
        // Choosing a type changes which options are visible. The pending layout events have to run
        // before positions are read, or the old places would be compared.
        QApplication::processEvents();
        DetailFormTest::ExpectLegendOverColumn(legend, page->List(list).storeChoice);
    }
    // The information step's legend stands over its extent's store column.
    ChooseGeographic("Legend");
    // The legend of this step belongs to another panel and can be measured only once the step is
    // showing, which is why the page is filled in this far.
    Next();
    ASSERT_EQ(page->GetStep(), 3);
    QApplication::processEvents();
    DetailFormTest::ExpectLegendOverColumn(page->findChild<QWidget*>("CRSInfoDBImagePanel"),
                                           page->List("CRSExtent").storeChoice);
}

}  // namespace

namespace {

// A user store made new without its fixed tables, as the program once left it: the
// wizard says on its first page which list is empty, for each type whose coordinate
// system comes from the store the CRS is made in, instead of failing at the end with
// "code not given for ellipsoidal 2D coordinate system".
TEST_F(CreateCRSPageTest, AUserStoreWithoutCoordinateSystemsIsToldOnTheFirstPage)
{
    auto empty = Domain::EPSG::EPSG_DB::OpenUser(folder.File("empty_user.db"), folder.Path(), false);
    ASSERT_FALSE(empty->HasError()) << empty->GetErrorText();
    // Takes the place of the fixture's page: the new one is built first and the old one then
    // destroyed. The manager and the reference store stay the same, and only the user store is the
    // empty one.
    page = std::make_unique<TCreateCRSPage>(nullptr, &manager, reference.get(), empty.get(), nullptr);
    page->show();
    const std::string noCS = "The User DB offers no coordinate system for the new CRS: its table of coordinate "
                             "systems is empty.";
    // The expected text depends on which list is found empty first. Four types get past their
    // datum or base CRS and are stopped at the coordinate systems; the engineering type is stopped
    // earlier.
    const std::pair<int, std::string> cases[] = {
        {Gui::CRSTypeGeographic2D, noCS},
        {Gui::CRSTypeGeographic3D, noCS},
        {Gui::CRSTypeProjected, noCS},
        {Gui::CRSTypeVertical, noCS},
        // The reference store the tests build has no engineering datum: that list is told first.
        {Gui::CRSTypeEngineering, "The chosen database offers no engineering datum for the new CRS: choose another."}};
    for (const auto& [type, text] : cases) {
        // The message of the previous type is dropped, so each pass must produce exactly one of
        // its own.
        prompter.messages.clear();
        page->CRSName->setText("Mine");
        ChooseType(type);
        // The datums and base CRSs may come from the reference store.
        for (const char* list : {"GeodeticDatum", "BaseGeographicCRS", "VerticalDatum", "EngineeringDatum"})
            if (page->List(list).storeChoice)
                page->List(list).storeChoice->button(0)->click();
        Next();
        // The page must not move on: staying on step 0 shows that the lack is found before the
        // later steps are filled in.
        EXPECT_EQ(page->GetStep(), 0) << type;
        EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{text}) << type;
    }
    // Asked on the empty store's own connection, because the fixture's Count looks at the
    // fixture's user store.
    EXPECT_EQ(empty->GetConnection()->ExecuteScalar("select count(*) from epsg_coordinatereferencesystem"), 0);
    // The page points to the empty store, which is local to this test and gone before TearDown
    // runs, so the page has to be destroyed here. The later reset in TearDown then finds nothing
    // to do.
    page.reset();
}

}  // namespace
