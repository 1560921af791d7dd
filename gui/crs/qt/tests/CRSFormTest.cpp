// The CRS detail form on a user store holding imports from the reference
// store, on the reference store itself and on an older-model store.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

#include <string>

#include "domain/epsg/crs/CRSManager.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/entities/Extents.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/CoordSys_EPSG_DAO.h"
#include "gui/crs/ListControlMediator.h"
#include "gui/crs/qt/ColumnMediators.h"
#include "gui/crs/qt/DBFormFactory.h"
#include "gui/crs/qt/EntityFrames.h"
#include "gui/crs/qt/TCRSDetails.h"
#include "gui/crs/qt/TypingLimits.h"
#include "gui/crs/qt/tests/DetailFormTestSupport.h"
#include "gui/crs/tests/OlderModelStore.h"

namespace {

using namespace Domain::EPSG;
using namespace DetailFormTest;
using Gui::TCRSDetails;

// Rows of the type list. They equal the stored kind numbers, as the type change test shows by
// comparing coord_ref_sys_kind with ProjectedIndex.
constexpr int CompoundIndex = 0;
constexpr int ProjectedIndex = 6;

// Reads the widget's own hidden state. isVisible would also depend on the ancestors being shown,
// and these tests never call show on the form.
bool Shown(const QWidget* widget)
{
    return !widget->isHidden();
}

class CRSFormTest : public ImportedStoreTest {
protected:
    // The form has no parent widget. The check inside is an EXPECT because gtest's ASSERT macros
    // cannot be used in a function that returns a value.
    TCRSDetails* OpenForm(std::int32_t code)
    {
        auto* form = new TCRSDetails(nullptr, store.get(), 10, 10, code);
        EXPECT_TRUE(form->HasEntity()) << code;
        return form;
    }

    // Reads the extent from the database table and not from the form, so a test can tell a stored
    // change from one that is merely displayed.
    std::int32_t StoredUsageExtent(std::int32_t code) const
    {
        return Count("select extent_code from epsg_usage where object_table_name = 'epsg_coordinatereferencesystem' "
                     "and object_code = " + std::to_string(code));
    }
};

// CRS 23031 is projected, so the base CRS, projection and coordinate system rows must show, while
// the datum, compound and transformation parts stay hidden.
TEST_F(CRSFormTest, AProjectedCRSShowsItsBaseCRSAndProjection)
{
    TCRSDetails* form = OpenForm(23031);
    const auto& ui = form->GetControls();
    EXPECT_EQ(form->windowTitle().toStdString(), "Coordinate Ref Sys: ED50 / UTM zone 31N");
    EXPECT_EQ(ui.type->currentText().toStdString(), "projected");
    EXPECT_EQ(ui.sourceCRS->currentText().toStdString(), "ED50");
    EXPECT_EQ(ui.projection->currentText().toStdString(), "UTM zone 31N");
    EXPECT_EQ(ui.extentLabel->text().toStdString(), "Extent:");
    EXPECT_TRUE(Shown(ui.projectionPanel));
    EXPECT_TRUE(Shown(ui.csPanel));
    EXPECT_FALSE(Shown(ui.datumPanel));
    EXPECT_FALSE(Shown(ui.compoundPanel));
    EXPECT_FALSE(Shown(ui.transformations));
    EXPECT_TRUE(form->IsEditable());
    EXPECT_TRUE(form->IsUnchanged());
    EXPECT_TRUE(ui.buttons.deleteBtn->isEnabled());
}

TEST_F(CRSFormTest, TheLongestCoordinateSystemNameDoesNotWidenTheForm)
{
    TCRSDetails* form = OpenForm(23031);
    const auto& ui = form->GetControls();
    const int nameWidth = ui.coordSys->fontMetrics().horizontalAdvance(ui.coordSys->currentText());
    // Guards the premise: unless the name alone is wider than 400 pixels, the width checks below
    // would prove little.
    ASSERT_GT(nameWidth, 400) << ui.coordSys->currentText().toStdString();
    EXPECT_LE(form->minimumSizeHint().width(), 640);
    // A layout whose minimum were larger would push the width back above 640.
    form->resize(640, 640);
    EXPECT_EQ(form->width(), 640);
}

TEST_F(CRSFormTest, ATypeChangeShowsTheKindsPanelsAtOnceWithoutRefilteringTheCoordinateSystems)
{
    TCRSDetails* form = OpenForm(4230);
    const auto& ui = form->GetControls();
    EXPECT_TRUE(Shown(ui.datumPanel));
    EXPECT_FALSE(Shown(ui.projectionPanel));
    // Taken while the stored kind is still geographic; the later checks compare against this count
    // to see whether the list was filtered again.
    const int systems = form->GetCoordSysMediator()->GetCount();
    ui.type->setCurrentIndex(ProjectedIndex);
    EXPECT_TRUE(Shown(ui.projectionPanel));
    EXPECT_TRUE(Shown(ui.csPanel));
    EXPECT_FALSE(Shown(ui.datumPanel));
    EXPECT_FALSE(Shown(ui.compoundPanel));
    // The type selection alone already counts as an edit, although nothing has been stored.
    EXPECT_FALSE(form->IsUnchanged());
    EXPECT_EQ(form->GetCoordSysMediator()->GetCount(), systems) << "the filter follows the stored kind";
    ui.type->setCurrentIndex(CompoundIndex);
    EXPECT_TRUE(Shown(ui.compoundPanel));
    EXPECT_FALSE(Shown(ui.csPanel));
    EXPECT_FALSE(Shown(ui.datumPanel));
    EXPECT_FALSE(Shown(ui.projectionPanel));
    EXPECT_FALSE(form->Validate()) << "a compound CRS needs its components";

    // Saved as projected, the list holds cartesian systems once the lists are filled again.
    ui.type->setCurrentIndex(ProjectedIndex);
    // The rows a projected CRS needs are filled in by hand, since changing the type neither
    // refilters the coordinate systems nor picks a base CRS or projection for the test.
    form->GetCoordSysMediator()->SelectCode(4400);
    QComboBox* source = ui.sourceCRS;
    ASSERT_GT(source->count(), 0);
    source->setCurrentIndex(0);
    ui.projection->setCurrentIndex(0);
    ASSERT_TRUE(form->SaveEntity());
    // The stored kind is now projected, so this refill applies the other filter and the count must
    // differ from the first one.
    form->FillAllLists();
    EXPECT_NE(form->GetCoordSysMediator()->GetCount(), systems);
    EXPECT_EQ(store->GetCoordRefSysDAO()->Get(4230)->coord_ref_sys_kind, ProjectedIndex);
    // The datum panel was hidden when saving, so the geographic CRS's former datum must not
    // survive in the record.
    EXPECT_EQ(store->GetCoordRefSysDAO()->Get(4230)->datum_code, 0) << "the hidden datum row is not read";
}

TEST_F(CRSFormTest, TheHorizontalSearchLooksForGeographicCRSsAndCancelClears)
{
    TCRSDetails* form = OpenForm(23031);
    // Only the type selection is changed; the record stays projected, which is enough to work with
    // the compound lists.
    form->GetControls().type->setCurrentIndex(CompoundIndex);
    auto* horizontal = form->GetHCompoundCRSMediator();
    horizontal->SelectCode(4230);
    // One answer for each of the two horizontal searches: first a code the list does not hold,
    // then 0, which stands for a cancelled search.
    runner.answers = {4979, 0};
    form->SelectHCompoundCRSButtonClick();
    ASSERT_EQ(runner.requests.size(), 1u);
    EXPECT_EQ(runner.requests[0].caption, "Select Horizontal Coordinate Reference System");
    EXPECT_EQ(runner.requests[0].scope, 1);
    EXPECT_TRUE(runner.requests[0].showDeprecated);
    // The selection made before the search must survive, so an answer missing from the list is
    // ignored instead of clearing it.
    EXPECT_EQ(horizontal->GetSelectedCode(), 4230) << "a geographic 3D CRS the list lacks changes nothing";
    form->SelectHCompoundCRSButtonClick();
    // Cancelling is different from an unknown code: it empties the selection, and 4230 is gone.
    EXPECT_EQ(horizontal->GetSelectedCode(), 0);
    runner.answers = {0};
    form->SelectVCompoundCRSButtonClick();
    EXPECT_EQ(runner.requests.back().caption, "Select Vertical Coordinate Reference System");
    EXPECT_EQ(runner.requests.back().scope, 5);
    form->SelectSourceCRSButtonClick();
    EXPECT_EQ(runner.requests.back().caption, "Select Source Coordinate Reference System");
    EXPECT_EQ(runner.requests.back().scope, 1);
}

TEST_F(CRSFormTest, AChangedExtentIsStoredInTheUsage)
{
    TCRSDetails* form = OpenForm(4230);
    const auto& ui = form->GetControls();
    // Remembered from the database so that the check after saving compares stored values.
    const std::int32_t before = StoredUsageExtent(4230);
    ASSERT_GT(ui.extent->count(), 1);
    // Picks a row that surely differs from the current one: row 1 if row 0 is selected, otherwise
    // row 0. The count check above makes sure that row 1 exists.
    ui.extent->setCurrentIndex(ui.extent->currentIndex() == 0 ? 1 : 0);
    const std::int32_t chosen = form->GetControls().extent->currentIndex();
    EXPECT_FALSE(form->IsUnchanged());
    ASSERT_TRUE(form->SaveEntity());
    EXPECT_NE(StoredUsageExtent(4230), before);
    // Saving must leave the chosen row selected, and the form then compares equal to the stored
    // record.
    EXPECT_EQ(form->GetControls().extent->currentIndex(), chosen);
    EXPECT_TRUE(form->IsUnchanged());
}

TEST_F(CRSFormTest, ACRSWithoutAUsageGetsOneWithANewScopeRow)
{
    // Removes the imported usage before the form opens, so saving has to insert a usage row and
    // cannot just update one.
    store->GetConnection()->Execute(
        "delete from epsg_usage where object_table_name = 'epsg_coordinatereferencesystem' and object_code = 4230");
    TCRSDetails* form = OpenForm(4230);
    const auto& ui = form->GetControls();
    ui.extent->setCurrentIndex(0);
    // Typed as free text, which the save must turn into a row of its own in epsg_scope, with the
    // usage referring to it by code.
    ui.scope->setPlainText("Survey planning.");
    ASSERT_TRUE(form->SaveEntity());
    const int scopeCode =
        Count("select scope_code from epsg_usage where object_table_name = 'epsg_coordinatereferencesystem' and "
              "object_code = 4230");
    // New rows are expected at 32768 or above, as is the copied CRS in the delete test; a lower
    // code would mean that an imported scope was reused.
    EXPECT_GE(scopeCode, 32768);
    EXPECT_NE(StoredUsageExtent(4230), 0);
    // Follows the code from the usage to the scope table, to prove that the new row really holds
    // the typed text.
    auto result = store->GetConnection()->Select("select scope from epsg_scope where scope_code = " +
                                                 std::to_string(scopeCode));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->GetText(0), "Survey planning.");
}

TEST_F(CRSFormTest, AGeographicCRSListsItsTransformationsAndOpensThem)
{
    std::vector<std::int32_t> opened;
    // Stands in for the coordinate operation form while in scope: it records the requested code
    // and returns null, so the test sees which form would open without building one.
    Gui::ScopedFormCreator operations(EntityType::CoordOp,
                                      [&](QWidget*, EPSG_DB*, int, int, std::int32_t code) -> Gui::DBForm* {
                                          opened.push_back(code);
                                          return nullptr;
                                      });
    TCRSDetails* form = OpenForm(4230);
    const auto& ui = form->GetControls();
    EXPECT_TRUE(Shown(ui.transformations));
    auto codes = form->GetTransformationsMediator()->GetItems();
    ASSERT_FALSE(codes.empty());
    bool has1133 = false;
    // The list may hold other operations too, so the test looks for the imported one instead of
    // expecting an exact list.
    for (const auto& summary : codes)
        has1133 = has1133 || summary.code == operationCode;
    EXPECT_TRUE(has1133);
    // Nothing is selected at first, so the test has to select a row before the double click.
    EXPECT_EQ(form->GetTransformationsMediator()->GetItemIndex(), -1);
    form->GetTransformationsMediator()->SelectCode(operationCode);
    form->TransformationsDblClick();
    EXPECT_EQ(opened, std::vector<std::int32_t>{operationCode});
    EXPECT_FALSE(ui.transformations->toolTip().isEmpty());
    // Puts the form in its embedded state, where the tooltip goes away together with the double
    // click it belongs to.
    form->HideDetailControls();
    EXPECT_TRUE(ui.transformations->toolTip().isEmpty());
    form->TransformationsDblClick();
    // The count stays at 1 from the earlier double click, although the same row is still selected.
    EXPECT_EQ(opened.size(), 1u) << "embedded, a double click opens nothing";
}

TEST_F(CRSFormTest, AConfirmedDeleteOfAnUnusedCRSClosesEveryFormShowingIt)
{
    TCRSDetails* form = OpenForm(4230);
    // Creates a copy of the CRS in a second form. The copy has no dependents, unlike 4230 itself,
    // on which the imported 23031 is based.
    form->NewCRS(form->GetCRS());
    auto forms = OpenForms<TCRSDetails>();
    ASSERT_EQ(forms.size(), 2u);
    // OpenForms promises no order here, so the copy is whichever form is not the original.
    const std::int32_t copy = forms[0] == form ? forms[1]->GetCode() : forms[0]->GetCode();
    ASSERT_GE(copy, 32768);
    // Two more forms on the same record. The guarded pointers turn null when the forms are
    // destroyed, which a plain pointer could not show.
    QPointer<TCRSDetails> first = OpenForm(copy);
    QPointer<TCRSDetails> second = OpenForm(copy);
    prompter.messageAnswers = {Gui::ResultNo};
    first->DeleteBtnClick();
    EXPECT_EQ(prompter.messages.back().text, "This record will be permanently deleted\n\n CONFIRM DELETE?");
    EXPECT_FALSE(first->IsReleased()) << "No keeps the form";
    prompter.messageAnswers = {Gui::ResultYes};
    first->DeleteBtnClick();
    // A closed form is released first and destroyed later; the pointers become null only after
    // this call.
    DeleteReleasedForms();
    EXPECT_TRUE(first.isNull());
    // The second form was never asked anything: deleting through the first one has to close it as
    // well.
    EXPECT_TRUE(second.isNull());
    EXPECT_FALSE(store->GetCoordRefSysDAO()->Exists(copy));
}

// A CRS whose transformation goes with it: the question names the transformation
// before anything is deleted, and No keeps both.
TEST_F(CRSFormTest, TheDeleteQuestionNamesTheOperationsThatGoWithTheCRS)
{
    using namespace Domain::EPSG;
    CRSManager manager;
    CRSOptions crs;
    crs.kind = 3;
    crs.name = "My OSGB36";
    // The sources are mixed on purpose: the coordinate system is already in the user store, while
    // the datum comes from the reference store.
    crs.coordinateSystem = EntitySource(6422, store.get());
    crs.geodeticDatum = EntitySource(6277, reference.get());
    ASSERT_TRUE(manager.CreateCRS(*store, crs)) << manager.GetLastError();
    // The code is assigned during creation, so it is read from the result and used as the source
    // of the transformation.
    const std::int32_t geographic = crs.createdCRS->coord_ref_sys_code;
    TransformationOptions shift;
    shift.name = "My OSGB36 to WGS 84";
    shift.sourceCRS = EntitySource(geographic, store.get());
    shift.targetCRS = EntitySource(4326, reference.get());
    shift.method = EntitySource(9603, store.get());
    // In the EPSG dataset 8605, 8606 and 8607 are the X, Y and Z axis translations, and 9001 is
    // the metre.
    shift.parameters[8605] = ParmOptions("446.448", 9001);
    shift.parameters[8606] = ParmOptions("-125.157", 9001);
    shift.parameters[8607] = ParmOptions("542.06", 9001);
    ASSERT_TRUE(manager.CreateTransformation(*store, shift)) << manager.GetLastError();
    const std::int32_t transformation = shift.createdOperation->coord_op_code;
    QPointer<TCRSDetails> form = OpenForm(geographic);
    prompter.messageAnswers = {Gui::ResultNo};
    form->DeleteBtnClick();
    ASSERT_EQ(prompter.messages.size(), 1u);
    const std::string& question = prompter.messages[0].text;
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // question begins with the usual text followed by the list heading.
    EXPECT_EQ(question.rfind(std::string(Gui::DBForm::DeleteQuestion) + "\n\nDeleted with it:\n\n", 0), 0u) << question;
    EXPECT_NE(question.find("Coordinate Operation: " + std::to_string(transformation) + " - My OSGB36 to WGS 84"),
              std::string::npos)
        << question;
    // The question was answered with No, so the transformation must still be there; the same form
    // then asks again and gets a Yes.
    EXPECT_TRUE(store->GetCoordOpDAO()->Exists(transformation));
    prompter.messageAnswers = {Gui::ResultYes};
    form->DeleteBtnClick();
    DeleteReleasedForms();
    EXPECT_FALSE(store->GetCoordRefSysDAO()->Exists(geographic));
    EXPECT_FALSE(store->GetCoordOpDAO()->Exists(transformation));
}

TEST_F(CRSFormTest, ADeleteRefusedForDependentsShowsTheManagersMessage)
{
    QPointer<TCRSDetails> form = OpenForm(4230);
    prompter.messageAnswers = {Gui::ResultYes};
    form->DeleteBtnClick();
    // The first message is the question, answered with Yes; the second is the refusal, which names
    // 23031 because that CRS is based on 4230.
    ASSERT_EQ(prompter.messages.size(), 2u);
    EXPECT_NE(prompter.messages[1].text.find("23031"), std::string::npos) << prompter.messages[1].text;
    EXPECT_EQ(prompter.messages[1].kind, Gui::MessageError);
    // Runs any pending destruction first, so a pointer that is still set proves the form was not
    // queued for deletion.
    DeleteReleasedForms();
    ASSERT_FALSE(form.isNull());
    EXPECT_FALSE(form->IsReleased());
    EXPECT_TRUE(store->GetCoordRefSysDAO()->Exists(4230));
}

class CRSFormReferenceStore : public ReferenceStoreTest {};

// Opens the form directly on the reference store, where the same CRS as in the first test must
// show the same title but accept no edits.
TEST_F(CRSFormReferenceStore, EveryControlIsReadOnlyAndBrowsingWorks)
{
    auto* form = new TCRSDetails(nullptr, reference.get(), 10, 10, 23031);
    ASSERT_TRUE(form->HasEntity());
    const auto& ui = form->GetControls();
    EXPECT_EQ(form->windowTitle().toStdString(), "Coordinate Ref Sys: ED50 / UTM zone 31N");
    EXPECT_FALSE(form->IsEditable());
    for (QPushButton* button : {ui.buttons.newBtn, ui.buttons.copyBtn, ui.buttons.saveBtn, ui.buttons.deleteBtn})
        EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(ui.scope->isReadOnly());
    EXPECT_TRUE(form->GetIDFrame()->GetName()->isReadOnly());
    for (QComboBox* list : {ui.type, ui.extent, ui.coordSys, ui.sourceCRS, ui.projection}) {
        const int index = list->currentIndex();
        // Tries a real change, to row 1 or row 0, because the lists are not disabled but return to
        // their locked row.
        list->setCurrentIndex(index == 0 ? 1 : 0);
        EXPECT_EQ(list->currentIndex(), index) << "the list snaps back";
    }
    // Moving the type list must not leave the panels of another kind behind after it has returned.
    EXPECT_TRUE(Shown(ui.projectionPanel)) << "the panels stay those of the kind";
    ui.buttons.nextBtn->click();
    auto forms = OpenForms<TCRSDetails>();
    // Browsing leaves a single form open, now on a higher code, and asks nothing because no edit
    // was made.
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_GT(forms[0]->GetCode(), 23031);
    EXPECT_TRUE(prompter.messages.empty());
    CloseAllForms();
}

TEST(CRSFormOlderModel, TheAreaOfUseAndTheScopeColumnAreShown)
{
    // This test has no fixture, and Qt needs an application object before the first widget is
    // created.
    QtTestSupport::Application();
    OlderModelStore::Fixture older;
    ASSERT_FALSE(older.Store()->HasError()) << older.Store()->GetErrorText();
    Gui::FakePrompterScope prompter;
    auto* form = new TCRSDetails(nullptr, older.Store(), 10, 10, 40000);
    ASSERT_TRUE(form->HasEntity());
    const auto& ui = form->GetControls();
    // The label differs from the "Extent:" of the current model, and the scope is read as plain
    // text from the older store.
    EXPECT_EQ(ui.extentLabel->text().toStdString(), "Area of Use:");
    EXPECT_EQ(ui.extent->currentText().toStdString(), "Gulf block");
    EXPECT_EQ(ui.scope->toPlainText().toStdString(), "Hydrography");
    EXPECT_FALSE(form->IsEditable());
    EXPECT_TRUE(form->IsUnchanged());
    // The form uses the older store, a local object destroyed at the end of this scope, so it has
    // to go first.
    delete form;
}

}  // namespace
