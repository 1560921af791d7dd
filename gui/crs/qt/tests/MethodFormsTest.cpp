// The operation method and parameter forms on a populated user store (its
// built-in methods and parameters) and on the reference store.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/static/EPSG_DB_Populator.h"
#include "domain/epsg/store/CoordOpMethod_EPSG_DAO.h"
#include "domain/epsg/store/CoordOpParm_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/tests/StoreTestSupport.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/common/tests/FakePrompter.h"
#include "gui/crs/qt/DBFormFactory.h"
#include "gui/crs/qt/DetailForms.h"
#include "gui/crs/qt/EntityFrames.h"
#include "gui/crs/qt/TCoordOpMethodDetails.h"
#include "gui/crs/qt/TParmDetails.h"
#include "gui/crs/qt/tests/DetailFormTestSupport.h"
#include "gui/crs/tests/BuiltReferenceStore.h"

namespace {

using namespace Domain::EPSG;
using Gui::TCoordOpMethodDetails;
using Gui::TParmDetails;

using DetailFormTest::CloseAllForms;
using DetailFormTest::DeleteReleasedForms;
using DetailFormTest::OpenForms;

// Checks the method and parameter viewers against a user store made for each test in a temporary
// folder and filled by the populator, or against the reference store. Tests call the forms'
// handlers directly, set the grid's current cell first where a handler depends on it, and then
// look for the parameter forms that opened. Grid cells are read as text, and a cell without an
// item reads as empty, so a missing item and a blank one look alike. The forms keep a raw pointer
// to the store, so they have to be closed before it is freed.
std::string Cell(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text().toStdString() : std::string();
}

class MethodFormsTest : public QtTestSupport::ApplicationTest {
protected:
    void SetUp() override
    {
        // Needed before a test opens a form through DBFormFactory, by double click or embedded.
        Gui::RegisterDetailForms();
        store = EPSG_DB::OpenUser(folder.File("epsg_user_v10.db"), folder.Path(), false);
        // A fatal failure in SetUp makes gtest skip the test body, so no form is opened on a
        // broken store.
        ASSERT_FALSE(store->HasError()) << store->GetErrorText();
        EPSG_DB_Populator(*store).Run();
    }

    void TearDown() override
    {
        // Forms left open still point to the store, so they are closed before store.reset().
        CloseAllForms();
        store.reset();
        DeleteReleasedForms();
    }

    // A user method with the formula, without parameters.
    void AddMethod(std::int32_t code, const std::string& formula)
    {
        auto method = std::make_unique<CoordOpMethod>();
        method->coord_op_method_code = code;
        method->coord_op_method_name = "Method " + std::to_string(code);
        method->formula = formula;
        method->example = "An example.";
        method->reverse_op = true;
        method->metadata.dataSource = "USER";
        // release() hands the method over to the DAO, so the unique_ptr must not be used
        // afterwards. A failing ASSERT here leaves just this helper, and the calling test goes on.
        ASSERT_TRUE(store->GetCoordOpMethodDAO()->Create(method.release()));
    }

    // Declared before the store so that it is destroyed after it, as the database file lies in
    // this folder.
    StoreTest::TempFolder folder;
    std::unique_ptr<EPSG_DB> store;
    Gui::FakePrompterScope prompter;
};

TEST_F(MethodFormsTest, TransverseMercatorShowsItsOrderedParameters)
{
    TCoordOpMethodDetails form(nullptr, store.get(), 10, 10, 9807);
    ASSERT_TRUE(form.HasEntity());
    EXPECT_EQ(form.windowTitle().toStdString(), "Coord Operation Method: Transverse Mercator");
    const QTableWidget* grid = form.GetParmGrid();
    // Row 0 holds the column titles as ordinary cells, so five parameters make six rows and
    // parameter n stands in row n.
    ASSERT_EQ(grid->rowCount(), 6);
    EXPECT_EQ(Cell(grid, 0, 0), "Order");
    EXPECT_EQ(Cell(grid, 0, 1), "Code");
    EXPECT_EQ(Cell(grid, 0, 2), "Type");
    EXPECT_EQ(Cell(grid, 0, 3), "Sign Reversal");
    EXPECT_EQ(Cell(grid, 1, 0), "1");
    EXPECT_EQ(Cell(grid, 1, 1), "8801");
    EXPECT_EQ(Cell(grid, 1, 2), "Latitude of natural origin");
    EXPECT_EQ(Cell(grid, 1, 3), "No");
    EXPECT_EQ(Cell(grid, 5, 0), "5");
    EXPECT_EQ(Cell(grid, 5, 1), "8807");
    form.resize(700, 500);
    form.show();
    // The columns are sized when the resize and show events arrive, so these are processed before
    // the widths are read.
    QApplication::processEvents();
    EXPECT_EQ(grid->columnWidth(0), 40);
    EXPECT_EQ(grid->columnWidth(1), 40);
    // The type column takes the width that is left. The fixed columns use 40 + 40 + 90 = 170
    // pixels, and 10 more stay free.
    EXPECT_EQ(grid->columnWidth(2), grid->viewport()->width() - 180);
    EXPECT_EQ(grid->columnWidth(3), 90);
}

TEST_F(MethodFormsTest, AMethodWithoutParametersShowsTheHeaderAndOneEmptyRow)
{
    AddMethod(33001, "f");
    TCoordOpMethodDetails form(nullptr, store.get(), 10, 10, 33001);
    ASSERT_TRUE(form.HasEntity());
    const QTableWidget* grid = form.GetParmGrid();
    // Without parameters the grid keeps one blank row below the titles instead of shrinking to the
    // title row.
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(Cell(grid, 0, 1), "Code");
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(Cell(grid, 1, column), "");
    EXPECT_EQ(form.GetReversible()->currentText().toStdString(), "Yes");
}

TEST_F(MethodFormsTest, TheFormulaLineShowsFiftyCharactersWhole)
{
    const std::string fifty(50, 'a');
    // 47 + 4 = 51 characters, one over the limit. The line then shows the first 47 and three dots,
    // 50 in all, so even the "c" is gone. Exactly 50 characters stay whole.
    const std::string fiftyOne = std::string(47, 'b') + "cdef";
    const struct {
        std::int32_t code;
        std::string formula;
        std::string line;
    } cases[] = {{33001, fifty, fifty}, {33002, fiftyOne, std::string(47, 'b') + "..."}, {33003, "", ""}};
    for (const auto& c : cases) {
        AddMethod(c.code, c.formula);
        TCoordOpMethodDetails form(nullptr, store.get(), 10, 10, c.code);
        EXPECT_EQ(form.GetFormula()->GetLineText(), c.line) << c.code;
        // The shortening concerns the line alone, and the view keeps the full formula.
        EXPECT_EQ(form.GetFormula()->GetView()->toPlainText().toStdString(), c.formula) << c.code;
        EXPECT_FALSE(form.GetFormula()->IsOpen());
        form.GetFormula()->SetOpen(true);
        EXPECT_TRUE(form.GetFormula()->IsOpen());
        EXPECT_EQ(form.GetExample()->GetLineText(), "An example.");
    }
}

TEST_F(MethodFormsTest, TheCodeOfTheRowOpensTheParameterFormButTheHeaderRowNothing)
{
    TCoordOpMethodDetails form(nullptr, store.get(), 10, 10, 9807);
    // The handler takes the row from the current cell, not from a mouse event. Row 0 holds titles,
    // so there is no code to open.
    form.GetParmGrid()->setCurrentCell(0, 1);
    form.ParmGridDblClick();
    EXPECT_TRUE(OpenForms<TParmDetails>().empty());
    form.GetParmGrid()->setCurrentCell(2, 1);
    form.ParmGridDblClick();
    auto parameters = OpenForms<TParmDetails>();
    ASSERT_EQ(parameters.size(), 1u);
    EXPECT_EQ(parameters[0]->GetCode(), 8802);
    // As a child of the method form, the parameter form is destroyed together with it.
    EXPECT_EQ(parameters[0]->parentWidget(), &form) << "owned by the method form";
    EXPECT_EQ(parameters[0]->windowTitle().toStdString(), "Parameter Details");
    EXPECT_EQ(parameters[0]->GetDescription()->toPlainText().toStdString(),
              store->GetCoordOpParmDAO()->Get(8802)->description);
}

TEST_F(MethodFormsTest, EmbeddedTheDoubleClickOpensNothingAndThePopupItemIsHidden)
{
    QWidget host;
    Gui::DBForm* embedded =
        Gui::DBFormFactory::CreateEmbeddedForm(EntityType::CoordOpMethod, nullptr, &host, 9807, store.get());
    // The factory returns the base type, and the cast confirms that it built the method form for
    // this entity type.
    auto* form = dynamic_cast<TCoordOpMethodDetails*>(embedded);
    ASSERT_NE(form, nullptr);
    // Turns off the ways from an embedded form into further detail forms, which the next checks
    // try one by one.
    form->HideDetailControls();
    form->GetParmGrid()->setCurrentCell(1, 1);
    form->ParmGridDblClick();
    EXPECT_TRUE(OpenForms<TParmDetails>().empty());
    form->ParmGridPopupMenuPopup();
    // The item is hidden while the menu is being prepared, so the popup handler has to run before
    // this check.
    EXPECT_FALSE(form->GetParmGridPopupMenu()->actions().front()->isVisible());
    form->ParameterTypeDetailsClick();  // the popup item itself asks nothing of the details switch
    EXPECT_EQ(OpenForms<TParmDetails>().size(), 1u);
    delete form;
}

TEST_F(MethodFormsTest, BrowsingReplacesAnEditedViewerWithoutAsking)
{
    // On the heap, because Next leads to the form's deletion. A form on the stack would be
    // destroyed a second time at the end of the test.
    QPointer<TCoordOpMethodDetails> method = new TCoordOpMethodDetails(nullptr, store.get(), 10, 10, 9807);
    method->GetIDFrame()->GetName()->setText("Edited");
    method->GetFormula()->GetView()->setPlainText("edited");
    method->GetButtons().nextBtn->click();
    DeleteReleasedForms();
    EXPECT_TRUE(method.isNull());
    // One form is left, on a higher code, so Next replaced the edited viewer. Previous does the
    // same below towards a lower code.
    auto methods = OpenForms<TCoordOpMethodDetails>();
    ASSERT_EQ(methods.size(), 1u);
    EXPECT_GT(methods[0]->GetCode(), 9807);

    QPointer<TParmDetails> parameter = new TParmDetails(nullptr, store.get(), 10, 10, 8802);
    parameter->GetDescription()->setPlainText("edited");
    parameter->GetButtons().previousBtn->click();
    DeleteReleasedForms();
    EXPECT_TRUE(parameter.isNull());
    auto parameters = OpenForms<TParmDetails>();
    ASSERT_EQ(parameters.size(), 1u);
    EXPECT_LT(parameters[0]->GetCode(), 8802);
    EXPECT_TRUE(parameters[0]->close()) << "closing asks nothing";
    EXPECT_TRUE(prompter.messages.empty());
}

class MethodFormsReferenceStore : public DetailFormTest::ReferenceStoreTest {};

TEST_F(MethodFormsReferenceStore, EveryControlIsReadOnlyAndBrowsingWorks)
{
    auto* method = new TCoordOpMethodDetails(nullptr, reference.get(), 10, 10, 9807);
    ASSERT_TRUE(method->HasEntity());
    EXPECT_EQ(method->windowTitle().toStdString(), "Coord Operation Method: Transverse Mercator");
    EXPECT_TRUE(method->GetFormula()->GetView()->isReadOnly());
    EXPECT_TRUE(method->GetExample()->GetView()->isReadOnly());
    EXPECT_TRUE(method->GetIDFrame()->GetName()->isReadOnly());
    // The change comes from code and not from a user's click, and the list still has to return to
    // the stored value.
    method->GetReversible()->setCurrentIndex(0);
    EXPECT_EQ(method->GetReversible()->currentText().toStdString(), "Yes") << "the list snaps back";
    method->GetButtons().nextBtn->click();
    auto methods = OpenForms<TCoordOpMethodDetails>();
    ASSERT_EQ(methods.size(), 1u);
    EXPECT_GT(methods[0]->GetCode(), 9807);
    auto* parameter = new TParmDetails(nullptr, reference.get(), 10, 10, 8801);
    ASSERT_TRUE(parameter->HasEntity());
    EXPECT_TRUE(parameter->GetDescription()->isReadOnly());
    // Closing comes before the last check, so that a question asked on closing would be counted as
    // well.
    CloseAllForms();
    EXPECT_TRUE(prompter.messages.empty());
}

}  // namespace
