// The coordinate operation detail form on a user store holding imports from
// the reference store, on the reference store itself and on an older-model store.

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/epsg/crs/tests/EPSGTestStores.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "gui/crs/qt/ColumnMediators.h"
#include "gui/crs/qt/DBFormFactory.h"
#include "gui/crs/qt/FillUtils.h"
#include "gui/crs/qt/TCoordOpDetails.h"
#include "gui/crs/qt/TParmDetails.h"
#include "gui/crs/qt/TypingLimits.h"
#include "gui/crs/qt/tests/DetailFormTestSupport.h"
#include "gui/crs/tests/OlderModelStore.h"
#include "gui/common/dialogs/qt/ListDialog.h"

namespace {

using namespace Domain::EPSG;
using namespace DetailFormTest;
using Gui::TCoordOpDetails;

// Compared character for character, including the blank line and the space before CONFIRM.
constexpr const char* DeleteQuestion = "This record will be permanently deleted\n\n CONFIRM DELETE?";

// A cell without an item reads as empty text. Row 0 of the grid holds the headings as ordinary
// cells, so the parameters start at row 1.
std::string Cell(const TCoordOpDetails* form, int row, int column)
{
    const QTableWidgetItem* item = form->GetControls().grid->item(row, column);
    return item ? item->text().toStdString() : std::string();
}

// The base fixture supplies the store with the imported records, the code of an imported
// transformation, the fake prompter and the search runner. The helpers add records to that store
// and open forms on it.
class CoordOpFormTest : public ImportedStoreTest {
protected:
    TCoordOpDetails* OpenForm(std::int32_t code)
    {
        auto* form = new TCoordOpDetails(nullptr, store.get(), 10, 10, code);
        // Not fatal: the form is returned even when the record was not found, and the failure
        // names the code.
        EXPECT_TRUE(form->HasEntity()) << code;
        return form;
    }

    // A concatenated operation of the given steps.
    void AddChain(std::int32_t code, std::vector<std::int32_t> stepCodes)
    {
        // Type 2 is a concatenated operation. It has no method and no parameters of its own, just
        // the steps set below.
        auto chain = EPSGTestStores::NewOperation(code, "Chain " + std::to_string(code), 2, 0, 4230, 4326, {});
        std::vector<CoordOp*> steps;
        // The steps are fetched by code, so they must be in the store before the chain is made.
        for (std::int32_t step : stepCodes)
            steps.push_back(store->GetCoordOpDAO()->Get(step));
        chain->SetSteps(steps);
        // release hands the object over to Save. A failed assertion leaves just this helper, and
        // the calling test goes on.
        ASSERT_TRUE(store->GetCoordOpDAO()->Save(chain.release()));
    }

    // Transformations from 4230 to 4326 of the codes, for chains of distinct steps.
    void AddTransformations(std::int32_t first, int count)
    {
        // Uses the codes from first to first + count - 1: 33200 with a count of 10 ends at 33209.
        // None of them may be taken already.
        for (int index = 0; index < count; ++index) {
            const std::int32_t code = first + index;
            // Type 1 is a transformation. Method 9603 takes three values, all given here in unit
            // 9001, the metre.
            ASSERT_TRUE(store->GetCoordOpDAO()->Save(
                EPSGTestStores::NewOperation(code, "Shift " + std::to_string(code), 1, 9603, 4230, 4326,
                                             {{8605, -87.0, 9001}, {8606, -98.0, 9001}, {8607, -121.0, 9001}})
                    .release()));
        }
    }

    TCoordOpDetails* NewForm(TCoordOpDetails* from, int type)
    {
        // NewCoordOp does not return the form it opens, so it is found as the one that was not
        // among the open forms before the call.
        const auto before = OpenForms<TCoordOpDetails>();
        from->NewCoordOp(type);
        for (TCoordOpDetails* form : OpenForms<TCoordOpDetails>())
            if (std::find(before.begin(), before.end(), form) == before.end())
                return form;
        // The null is for the caller to check, since this failure does not end the test.
        ADD_FAILURE() << "no new form";
        return nullptr;
    }

    int ValueCount(std::int32_t code) const
    {
        // Asks the database itself, so the count shows what was stored and not what the form
        // holds.
        return Count("select count(*) from epsg_coordoperationparamvalue where coord_op_code = " +
                     std::to_string(code));
    }
};

TEST_F(CoordOpFormTest, TheCaptionsOfTheThreeTypes)
{
    // The projection and the transformation come with the imports; a chain has to be made, and one
    // step is enough for it.
    AddChain(33100, {operationCode});
    EXPECT_EQ(OpenForm(16031)->windowTitle().toStdString(), "Projection: UTM zone 31N");
    EXPECT_EQ(OpenForm(operationCode)->windowTitle().toStdString(), "Datum Transformation: ED50 to WGS 84 (1)");
    EXPECT_EQ(OpenForm(33100)->windowTitle().toStdString(), "Concatenated Operation: Chain 33100");
}

TEST_F(CoordOpFormTest, AConversionWithoutCRSsHidesTheCRSRowAndAsksForNone)
{
    TCoordOpDetails* form = OpenForm(16031);
    const auto& ui = form->GetControls();
    // A conversion has no source or target CRS of its own, so the row for them is hidden, and so
    // are the panels for steps and units.
    EXPECT_TRUE(ui.crsPanel->isHidden());
    EXPECT_TRUE(ui.stepPanel->isHidden());
    EXPECT_TRUE(ui.uomPanel->isHidden());
    EXPECT_EQ(ui.type->text().toStdString(), "conversion");
    // One heading row and the method's five parameters.
    EXPECT_EQ(ui.grid->rowCount(), 6);
    EXPECT_EQ(Cell(form, 0, 0), "Type");
    EXPECT_EQ(Cell(form, 0, 1), "Value / File");
    EXPECT_EQ(Cell(form, 0, 2), "Units");
    EXPECT_EQ(Cell(form, 1, 0), "Latitude of natural origin");
    EXPECT_EQ(Cell(form, 4, 2), "metre");
    // The missing CRSs are no fault in a conversion, whereas a transformation without them is
    // refused on saving.
    EXPECT_TRUE(form->Validate());
    // Filling the controls while loading must not count as an edit.
    EXPECT_TRUE(form->IsUnchanged());
    // The form needs a real size and a finished layout before its column widths mean anything.
    form->resize(700, 700);
    form->show();
    QApplication::processEvents();
    // Ten pixels are set aside and the rest is cut into eighths, shared 3 to 2 to 3. A viewport of
    // 650 pixels gives parts of 80 and columns of 240, 160 and 240.
    const int part = (ui.grid->viewport()->width() - 10) / 8;
    EXPECT_EQ(ui.grid->columnWidth(0), 3 * part);
    EXPECT_EQ(ui.grid->columnWidth(1), 2 * part);
    EXPECT_EQ(ui.grid->columnWidth(2), 3 * part);
}

TEST_F(CoordOpFormTest, AMissingValueRowIsToldAndTheRestFilled)
{
    // Done before the form opens, so the method defines five parameters while the store has values
    // for four.
    store->GetConnection()->Execute(
        "delete from epsg_coordoperationparamvalue where coord_op_code = 16031 and parameter_code = 8807");
    TCoordOpDetails* form = OpenForm(16031);
    ASSERT_FALSE(prompter.messages.empty());
    EXPECT_EQ(prompter.messages[0].text,
              "Number of parameters defined by method: 5\nNumber of parameters found in value table: 4");
    // The values stay with their own parameters: the false easting is still in row 4, and the gap
    // shows as an empty cell in row 5.
    EXPECT_EQ(Cell(form, 4, 1), "500000");
    EXPECT_EQ(Cell(form, 5, 1), "");
}

TEST_F(CoordOpFormTest, StepsAreLimitedToTenAndRemovingTheOnlyStepEmptiesTheList)
{
    AddTransformations(33200, 10);
    std::vector<std::int32_t> ten;
    // Ten different operations bring the chain exactly to the limit, so the next step is the first
    // to be refused.
    for (std::int32_t code = 33200; code < 33210; ++code)
        ten.push_back(code);
    AddChain(33100, ten);
    TCoordOpDetails* full = OpenForm(33100);
    EXPECT_FALSE(full->GetControls().stepPanel->isHidden());
    EXPECT_EQ(full->GetStepMediator()->GetCount(), 10);
    full->AddStepBtnClick();
    // The refusal is a message, and the list keeps its ten steps.
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "Maximum 10 steps allowed");
    EXPECT_EQ(full->GetStepMediator()->GetCount(), 10);

    AddChain(33101, {operationCode});
    TCoordOpDetails* single = OpenForm(33101);
    EXPECT_TRUE(single->IsUnchanged());
    // The first step is selected on opening, and deleting acts on the selected step.
    EXPECT_EQ(single->GetStepMediator()->GetSelectedCode(), operationCode);
    single->DeleteStepBtnClick();
    EXPECT_EQ(single->GetStepMediator()->GetCount(), 0);
    // The step is gone from the form alone; the stored chain changes on saving, which Validate now
    // refuses.
    EXPECT_FALSE(single->IsUnchanged());
    EXPECT_FALSE(single->Validate()) << "a concatenated operation needs a step";
}

TEST_F(CoordOpFormTest, AStepIsPickedFromTheOperationsOfTheChainCRS)
{
    AddTransformations(33200, 1);
    AddChain(33101, {operationCode});
    TCoordOpDetails* form = OpenForm(33101);
    int width = 0;
    // Set up before the click, because AddStepBtnClick does not return until the list dialog has
    // been closed.
    QtTestSupport::WhenModal([&](QWidget* modal) {
        auto* dialog = dynamic_cast<Gui::TListDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // Taken while the dialog is open, as it cannot be asked after the call.
        width = dialog->width();
        ASSERT_GT(dialog->ListBox->count(), 0);
        // Finds the operation by its name, so the order of the list does not matter.
        for (int row = 0; row < dialog->ListBox->count(); ++row)
            if (dialog->ListBox->item(row)->text() == "Shift 33200")
                dialog->ListBox->setCurrentRow(row);
        dialog->OKBtn->click();
    });
    form->AddStepBtnClick();
    EXPECT_EQ(width, 300);
    EXPECT_EQ(form->GetStepMediator()->GetCount(), 2);
    // The new step goes to the end and becomes the selected one, index 1 of two.
    EXPECT_EQ(form->GetStepMediator()->GetItemIndex(), 1);
    EXPECT_FALSE(form->IsUnchanged());
    ASSERT_TRUE(form->SaveEntity());
    // Read back from the store, to see that the old step and the new one were both saved.
    EXPECT_EQ(store->GetCoordOpDAO()->Get(33101)->GetSteps().size(), 2u);
}

TEST_F(CoordOpFormTest, ANewOperationShowsTheMethodsParametersAndStoresOneRecordEach)
{
    TCoordOpDetails* from = OpenForm(operationCode);
    TCoordOpDetails* form = NewForm(from, 1);
    ASSERT_NE(form, nullptr);
    const auto& ui = form->GetControls();
    EXPECT_FALSE(ui.crsPanel->isHidden()) << "a new transformation can choose its CRSs";
    form->GetMethodMediator()->SelectCode(9603);
    // Fatal, since the row counts below mean nothing if the method is not in the list.
    ASSERT_EQ(form->GetMethodMediator()->GetSelectedCode(), 9603);
    EXPECT_EQ(ui.grid->rowCount(), 4);
    for (int row = 1; row < 4; ++row) {
        EXPECT_EQ(Cell(form, row, 1), "") << row;
        // The units are filled in ahead while the values stay empty, so a user has just the
        // numbers to type.
        EXPECT_EQ(Cell(form, row, 2), "metre") << row;
    }
    // A transformation needs both CRSs; once they are chosen below, the same form saves.
    EXPECT_FALSE(form->SaveEntity()) << "without CRSs";
    form->GetSourceCRSMediator()->SelectCode(4230);
    form->GetTargetCRSMediator()->SelectCode(4326);
    // Two of the three values are left empty on purpose. They are still stored, as 0 in metres, so
    // the method's set of records is complete.
    ui.grid->item(1, 1)->setText("-87");
    ASSERT_TRUE(form->SaveEntity());
    const std::int32_t code = form->GetCode();
    EXPECT_EQ(ValueCount(code), 3);
    EXPECT_EQ(Count("select count(*) from epsg_coordoperationparamvalue where coord_op_code = " +
                    std::to_string(code) + " and parameter_value = 0 and uom_code = 9001"),
              2)
        << "an empty value stays 0";
    EXPECT_TRUE(form->IsUnchanged());

    // A file parameter: value 0, unit 0, the file name.
    form->GetMethodMediator()->SelectCode(9615);
    // The same saved operation gets another method, which has a single parameter: a heading row
    // and one more.
    ASSERT_EQ(form->GetMethodMediator()->GetSelectedCode(), 9615);
    ASSERT_EQ(ui.grid->rowCount(), 2);
    ui.grid->item(1, 1)->setText("ntv2_0.gsb");
    ASSERT_TRUE(form->SaveEntity());
    // Saving replaces the records of the former method: the three values are gone and one remains.
    EXPECT_EQ(ValueCount(code), 1);
    EXPECT_EQ(Count("select count(*) from epsg_coordoperationparamvalue where coord_op_code = " +
                    std::to_string(code) + " and parameter_value = 0 and uom_code = 0 and "
                                           "param_value_file_ref = 'ntv2_0.gsb'"),
              1);
}

TEST_F(CoordOpFormTest, ANewConcatenatedOperationCanGetSteps)
{
    TCoordOpDetails* from = OpenForm(operationCode);
    TCoordOpDetails* form = NewForm(from, 2);
    ASSERT_NE(form, nullptr);
    // Steps can be added although the new operation has not been saved and has no step yet.
    EXPECT_FALSE(form->GetControls().stepPanel->isHidden());
    EXPECT_TRUE(form->GetControls().addStepBtn->isEnabled());
}

TEST_F(CoordOpFormTest, AValueThatDoesNotReadIsRefusedAndTheGridKeepsIt)
{
    TCoordOpDetails* form = OpenForm(16031);
    auto* grid = form->GetControls().grid;
    for (const std::string text : {"12,5", "abc"}) {
        // Starts each text with an empty list, so a message from the round before cannot satisfy
        // the check.
        prompter.messages.clear();
        grid->item(4, 1)->setText(QString::fromStdString(text));
        EXPECT_FALSE(form->SaveEntity()) << text;
        ASSERT_FALSE(prompter.messages.empty());
        // The message names the parameter and quotes the text as typed, so 12,5 is not cut down to
        // 12.
        EXPECT_EQ(prompter.messages.back().text, "UNABLE TO SAVE DATA\n\nFalse easting \"" + text + "\" is not a number");
        EXPECT_EQ(Cell(form, 4, 1), text);
        // The refused cell becomes the current one, which leads the user to it.
        EXPECT_EQ(grid->currentRow(), 4);
        EXPECT_EQ(grid->item(4, 1)->background().color(), QColor(Qt::red)) << "the cell is marked";
        EXPECT_EQ(grid->item(4, 1)->toolTip().toStdString(), "False easting \"" + text + "\" is not a number");
        // The store still has the old false easting, so the refused save wrote nothing for this
        // parameter.
        EXPECT_EQ(Count("select count(*) from epsg_coordoperationparamvalue where coord_op_code = 16031 and "
                        "parameter_code = 8806 and parameter_value = 500000"),
                  1);
    }
    // A value that reads takes the mark and its reason away.
    grid->item(4, 1)->setText("500001");
    // The same cell with a readable number is saved, and the red mark and the tool tip go away.
    EXPECT_TRUE(form->SaveEntity());
    EXPECT_EQ(grid->item(4, 1)->background().style(), Qt::NoBrush);
    EXPECT_TRUE(grid->item(4, 1)->toolTip().isEmpty());
}

TEST_F(CoordOpFormTest, ALatitudeConvertedToAnotherAngleUnitAndBackReadsTheSame)
{
    TCoordOpDetails* form = OpenForm(16031);
    const auto& ui = form->GetControls();
    // Keeps the displayed texts, as the way back has to give exactly the same characters and not
    // just a close number.
    const std::string before = Cell(form, 2, 1);
    const std::string unitBefore = Cell(form, 2, 2);
    ui.grid->setCurrentCell(2, 2);
    // Clicking a cell in the units column opens the unit list, which holds the row's unit from
    // then on.
    form->GridClick();
    ASSERT_FALSE(ui.parmUnit->isHidden());
    Gui::SelectComboObject(ui.parmUnit, 9105);
    // Converts the value along with the unit. For example, 3 degrees are 3.333... grads, which no
    // finite decimal holds, so rounding has to be dealt with on the way back.
    form->ParmUnitChange();
    EXPECT_EQ(Cell(form, 2, 2), "grad");
    EXPECT_NE(Cell(form, 2, 1), before);
    EXPECT_FALSE(form->IsUnchanged());
    Gui::SelectComboObject(ui.parmUnit, 9102);
    form->ParmUnitChange();
    EXPECT_EQ(Cell(form, 2, 1), before);
    EXPECT_EQ(Cell(form, 2, 2), unitBefore);
    // Once value and unit read as before, the form no longer counts as changed.
    EXPECT_TRUE(form->IsUnchanged());
}

TEST_F(CoordOpFormTest, TheUnitEditorOpensOnTheUnitsColumnAndLeavesWithEscapeOrAScroll)
{
    TCoordOpDetails* form = OpenForm(16031);
    const auto& ui = form->GetControls();
    form->show();
    form->activateWindow();
    // Keyboard focus needs an active window; without it the hasFocus check below would fail.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    ui.grid->setCurrentCell(4, 1);
    form->GridClick();
    // A click in the value column leaves the unit list hidden, as values are typed into the cell
    // itself.
    EXPECT_TRUE(ui.parmUnit->isHidden());
    ui.grid->setCurrentCell(4, 2);
    form->GridClick();
    ASSERT_FALSE(ui.parmUnit->isHidden());
    // The list opens on the unit the row has now, so leaving it untouched changes nothing.
    EXPECT_EQ(Gui::GetComboObject(ui.parmUnit), 9001);
    ui.grid->setFocus();
    QTest::keyClick(ui.grid, Qt::Key_Return);
    EXPECT_TRUE(ui.parmUnit->view()->isVisible()) << "Enter drops the editor's list down";
    // The dropped-down list is closed first, so that Escape reaches the editor and not its popup.
    ui.parmUnit->hidePopup();
    ui.parmUnit->setFocus();
    QTest::keyClick(ui.parmUnit, Qt::Key_Escape);
    // Escape gives the focus back to the grid and stops there; it is not passed on to close the
    // form.
    EXPECT_TRUE(ui.grid->hasFocus());
    EXPECT_FALSE(form->IsReleased()) << "Escape in the editor does not close the form";
    // Six rows may fit without scrolling, so the range is widened to make a move possible.
    ui.grid->verticalScrollBar()->setMaximum(10);
    ui.grid->verticalScrollBar()->setValue(1);
    // The editor lies over one cell and would stand over another after a scroll, so it is hidden.
    EXPECT_TRUE(ui.parmUnit->isHidden());
}

TEST_F(CoordOpFormTest, AChainsMethodIsLockedAndAPolynomialMethodShowsTheUnitPanel)
{
    AddChain(33101, {operationCode});
    TCoordOpDetails* chain = OpenForm(33101);
    const int index = chain->GetControls().method->currentIndex();
    // Picks some other entry, whichever one is current; the list has to go back to the chain's
    // own.
    chain->GetControls().method->setCurrentIndex(index == 0 ? 1 : 0);
    EXPECT_EQ(chain->GetControls().method->currentIndex(), index);
    EXPECT_FALSE(chain->GetControls().addStepBtn->isHidden());

    TCoordOpDetails* form = OpenForm(operationCode);
    EXPECT_TRUE(form->GetControls().uomPanel->isHidden());
    // A polynomial method needs units for its coordinates, so the panel that was hidden for the
    // first method appears.
    form->GetMethodMediator()->SelectCode(9651);
    ASSERT_EQ(form->GetMethodMediator()->GetSelectedCode(), 9651);
    EXPECT_FALSE(form->GetControls().uomPanel->isHidden());
    EXPECT_GT(form->GetControls().grid->rowCount(), 2);
}

TEST_F(CoordOpFormTest, BinGridMethodsSearchProjectedSourceAndEngineeringTarget)
{
    TCoordOpDetails* form = OpenForm(operationCode);
    form->GetMethodMediator()->SelectCode(9666);
    // The expected scopes below depend on whether the method could be chosen. The later check on
    // binGrid makes sure it was.
    const bool binGrid = form->GetMethodMediator()->GetSelectedCode() == 9666;
    form->SelectSourceCRSButtonClick();
    form->SelectTargetCRSButtonClick();
    // Fatal, because the two requests are read by index below. The runner records each search and
    // picks nothing.
    ASSERT_EQ(runner.requests.size(), 2u);
    EXPECT_EQ(runner.requests[0].caption, "Select Source Coordinate Reference System");
    EXPECT_EQ(runner.requests[1].caption, "Select Target Coordinate Reference System");
    // With a bin grid method the source search has scope 2 and the target search scope 6; for
    // other methods both have scope 1.
    EXPECT_EQ(runner.requests[0].scope, binGrid ? 2 : 1);
    EXPECT_EQ(runner.requests[1].scope, binGrid ? 6 : 1);
    EXPECT_TRUE(binGrid) << "9666 is in the transformation methods";
    EXPECT_EQ(form->GetSourceCRSMediator()->GetItemIndex(), -1) << "a cancelled search clears";
}

TEST_F(CoordOpFormTest, DoubleClicksOpenTheParameterButNotInAChainOrEmbedded)
{
    AddChain(33101, {operationCode});
    TCoordOpDetails* chain = OpenForm(33101);
    // Row 1 would be a parameter row in a single operation; in a chain a double click there opens
    // nothing.
    chain->GetControls().grid->setCurrentCell(1, 0);
    chain->GridDblClick();
    EXPECT_TRUE(OpenForms<Gui::TParmDetails>().empty());
    TCoordOpDetails* form = OpenForm(16031);
    form->GetControls().grid->setCurrentCell(0, 0);
    form->GridDblClick();
    EXPECT_TRUE(OpenForms<Gui::TParmDetails>().empty()) << "the header row";
    form->GetControls().grid->setCurrentCell(1, 0);
    form->GridDblClick();
    EXPECT_EQ(OpenForms<Gui::TParmDetails>().size(), 1u);
    // Puts the form into its embedded state, in which the details are out of reach by menu and by
    // double click.
    form->HideDetailControls();
    form->GridPopupMenuPopup();
    EXPECT_FALSE(form->GetControls().parmTypeDetails->isVisible());
    EXPECT_FALSE(form->GetControls().unitofMeasureDetails->isVisible());
    form->GridDblClick();
    // Still the one form opened before, so the embedded double click added none.
    EXPECT_EQ(OpenForms<Gui::TParmDetails>().size(), 1u);
}

TEST_F(CoordOpFormTest, TheFormStaysAfterNoAndAfterAFailedDelete)
{
    // The chain uses the operation as a step, which is what makes deleting that operation fail
    // below.
    AddChain(33101, {operationCode});
    // Guarded pointers, since a successful delete destroys the form and a plain pointer would then
    // dangle.
    QPointer<TCoordOpDetails> form = OpenForm(operationCode);
    prompter.messageAnswers = {Gui::ResultNo};
    form->DeleteBtnClick();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, DeleteQuestion);
    prompter.messageAnswers = {Gui::ResultYes};
    form->DeleteBtnClick();
    // The first question, answered No, the second, answered Yes, and the error that follows it.
    ASSERT_EQ(prompter.messages.size(), 3u);
    // rfind from position 0 tests for the beginning alone, so the reason that follows is left
    // open.
    EXPECT_EQ(prompter.messages[2].text.rfind("UNABLE TO DELETE DATA", 0), 0u) << prompter.messages[2].text;
    // Carries out any pending release first; a form still there afterwards was really kept.
    DeleteReleasedForms();
    ASSERT_FALSE(form.isNull());
    EXPECT_FALSE(form->IsReleased());
    EXPECT_TRUE(store->GetCoordOpDAO()->Exists(operationCode));

    QPointer<TCoordOpDetails> chain = OpenForm(33101);
    prompter.messageAnswers = {Gui::ResultYes};
    chain->DeleteBtnClick();
    DeleteReleasedForms();
    // No other operation uses the chain, so its record goes and its form with it.
    EXPECT_TRUE(chain.isNull());
    EXPECT_FALSE(store->GetCoordOpDAO()->Exists(33101));
}

class CoordOpFormReferenceStore : public ReferenceStoreTest {};

TEST_F(CoordOpFormReferenceStore, EveryListButStepSnapsBackAndAUnitChoiceRestoresTheGrid)
{
    auto* form = new TCoordOpDetails(nullptr, reference.get(), 10, 10, 1133);
    ASSERT_TRUE(form->HasEntity());
    const auto& ui = form->GetControls();
    EXPECT_EQ(form->windowTitle().toStdString(), "Datum Transformation: ED50 to WGS 84 (1)");
    // A read-only store takes no new, copied, changed or deleted records, so these buttons are off
    // while browsing still works.
    for (QPushButton* button : {ui.buttons.newBtn, ui.buttons.copyBtn, ui.buttons.saveBtn, ui.buttons.deleteBtn})
        EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(ui.version->isReadOnly());
    EXPECT_TRUE(ui.scope->isReadOnly());
    for (QComboBox* list : {ui.sourceCRS, ui.targetCRS, ui.extent, ui.method}) {
        // Chooses an entry that differs from the current one, so the snap back can be seen.
        const int index = list->currentIndex();
        list->setCurrentIndex(index == 0 ? 1 : 0);
        EXPECT_EQ(list->currentIndex(), index) << "the list snaps back";
    }
    const std::string value = Cell(form, 1, 1);
    ui.grid->setCurrentCell(1, 2);
    form->GridClick();
    Gui::SelectComboObject(ui.parmUnit, 9036);
    // The unit choice would convert the value. On a read-only record both the number and the unit
    // have to come back as they were.
    form->ParmUnitChange();
    EXPECT_EQ(Cell(form, 1, 1), value);
    EXPECT_EQ(Cell(form, 1, 2), "metre");
    EXPECT_FALSE(ui.grid->item(1, 1)->flags() & Qt::ItemIsEditable);
    ui.buttons.nextBtn->click();
    auto forms = OpenForms<TCoordOpDetails>();
    // Moving on leaves one open form, now on a record with a higher code. form and ui belong to
    // the first record and are not used after this.
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_GT(forms[0]->GetCode(), 1133);
    EXPECT_TRUE(prompter.messages.empty());
    CloseAllForms();
}

TEST(CoordOpFormOlderModel, TheAreaOfUseAndTheScopeColumnAreShown)
{
    QtTestSupport::Application();
    // Declared before the form is made, because the form works on the store this fixture owns.
    OlderModelStore::Fixture older;
    ASSERT_FALSE(older.Store()->HasError()) << older.Store()->GetErrorText();
    Gui::FakePrompterScope prompter;
    auto* form = new TCoordOpDetails(nullptr, older.Store(), 10, 10, 35000);
    ASSERT_TRUE(form->HasEntity());
    const auto& ui = form->GetControls();
    EXPECT_EQ(form->windowTitle().toStdString(), "Datum Transformation: A to B");
    // The older model has an area of use where the newer one has an extent, so the same list gets
    // another label.
    EXPECT_EQ(ui.extentLabel->text().toStdString(), "Area of Use:");
    EXPECT_EQ(ui.extent->currentText().toStdString(), "North Sea block");
    EXPECT_EQ(ui.scope->toPlainText().toStdString(), "Hydrography");
    EXPECT_FALSE(form->IsEditable());
    // Deleted while the store is still there; the fixture takes the store with it at the end of
    // the test.
    delete form;
}

}  // namespace
