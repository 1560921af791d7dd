// The parameter grid over a small user store, and over the reference store
// that the test run builds (skipped when it is absent).

#include <QAction>
#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QMenu>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "domain/epsg/entities/AngleTexts.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/crs/qt/DBFormFactory.h"
#include "gui/crs/qt/ParmGridMediator.h"
#include "gui/crs/tests/BuiltReferenceStore.h"
#include "gui/crs/tests/EntitySearchTestStore.h"

namespace {

using namespace Domain::EPSG;
using Gui::ParmGridMediator;

// Checks a parameter grid that shows a method's or an operation's parameters with a value and a
// unit each, lets them be edited and gives them back as options. The fixture makes a fresh small
// store, a bare table and the mediator over both. A test loads rows with ShowMethod or
// ShowOperation, types by setting item texts on the table, and compares the cells with what the
// mediator reports. Table row 0 holds the headings, so data starts at row 1, and a unit code of 0
// means no unit. The mediator works through pointers to the table and the store, so both have to
// exist before it.
struct Row {
    std::string type;
    std::string value;
    std::string units;
    std::int32_t unitCode;
    bool operator==(const Row&) const = default;
};

// googletest prints a Row through this operator when a comparison fails. It has to stay in the
// namespace of Row to be found by argument lookup.
std::ostream& operator<<(std::ostream& out, const Row& row)
{
    return out << row.type << " | " << row.value << " | " << row.units << " | " << row.unitCode;
}

// In the order in which the grid lists the parameters of method 9807: index i is table row i + 1,
// and the codes are 8801, 8802, 8805, 8806 and 8807.
const std::vector<std::string> UTMParameterNames = {"Latitude of natural origin", "Longitude of natural origin",
                                                    "Scale factor at natural origin", "False easting",
                                                    "False northing"};

class ParmGridMediatorTest : public QtTestSupport::ApplicationTest {
protected:
    void SetUp() override
    {
        store = SearchTestStore::Make(folder);
        // The width is set before the mediator is built, since the header test expects columns of
        // 100 from these 320 pixels. The reference store test expects 200 from 620.
        grid.resize(320, 200);
        mediator = std::make_unique<ParmGridMediator>(&grid, store.get());
    }

    // A cell without an item reads as an empty string, so a missing item and an empty text look
    // the same to the tests.
    std::string Cell(int row, int column) const
    {
        const QTableWidgetItem* item = grid.item(row, column);
        return item ? item->text().toStdString() : std::string();
    }
    std::vector<Row> DataRows() const
    {
        std::vector<Row> rows;
        // Starts below the heading row, so element 0 of the result is table row 1. The unit code
        // comes from the mediator, because the cell holds only the unit's name.
        for (int row = 1; row < grid.rowCount(); ++row)
            rows.push_back({Cell(row, 0), Cell(row, 1), Cell(row, 2), mediator->GetUnitCode(row)});
        return rows;
    }
    // The operation's own units, or the parameters' default units (angles in DMSH).
    static std::vector<Row> UTMRows(const std::vector<std::string>& values, bool defaultUnits = false)
    {
        const std::pair<std::string, std::int32_t> angle =
            defaultUnits ? std::pair<std::string, std::int32_t>{"degree minute second hemisphere", 9108}
                         : std::pair<std::string, std::int32_t>{"degree", 9102};
        // One entry per parameter in the order of UTMParameterNames: two angles, the scale factor
        // and two lengths. Only the angles differ between the two sets of units.
        const std::vector<std::pair<std::string, std::int32_t>> units = {
            angle, angle, {"unity", 9201}, {"metre", 9001}, {"metre", 9001}};
        std::vector<Row> rows;
        // Reads values by the same index without a check, so callers pass exactly five texts,
        // empty ones included.
        for (std::size_t i = 0; i < units.size(); ++i)
            rows.push_back({UTMParameterNames[i], values[i], units[i].first, units[i].second});
        return rows;
    }

    // Members are destroyed from the last to the first: the mediator goes while the table and the
    // store still exist, and the folder goes after the store that was made in it.
    EPSGTestStores::TempFolder folder;
    std::unique_ptr<EPSG_DB> store;
    QTableWidget grid;
    std::unique_ptr<ParmGridMediator> mediator;
};

TEST_F(ParmGridMediatorTest, TheHeaderRowNamesTheThreeColumnsOfEqualWidth)
{
    ASSERT_EQ(grid.columnCount(), 3);
    // With nothing shown the grid keeps the heading row and one empty data row, which makes 2 rows
    // and not 1.
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(Cell(0, 0), "Type");
    EXPECT_EQ(Cell(0, 1), "Value / File");
    EXPECT_EQ(Cell(0, 2), "Units");
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(grid.columnWidth(column), 100) << column;
    EXPECT_EQ(DataRows(), (std::vector<Row>{{"", "", "", 0}}));
    QStringList items;
    for (QAction* action : mediator->GetPopupMenu()->actions())
        items << action->text();
    // The order matters as well as the texts: the popup test triggers the unit entry by its index
    // 1.
    EXPECT_EQ(items, (QStringList{"Parameter Type Details", "Unit of Measure Details"}));
}

TEST_F(ParmGridMediatorTest, AMethodShowsItsParametersWithTheirDefaultUnits)
{
    mediator->ShowMethod(9807);
    EXPECT_EQ(grid.rowCount(), 6);
    // A method alone has no values, so the value column is empty while the units are already
    // filled in, with 9108 for the angles where operation 16031 uses 9102.
    EXPECT_EQ(DataRows(), UTMRows({"", "", "", "", ""}, true));
    EXPECT_EQ(Cell(0, 1), "Value / File");
}

TEST_F(ParmGridMediatorTest, AnOperationShowsItsValuesAndUnitsAndGivesThemBack)
{
    mediator->ShowOperation(16031);
    EXPECT_EQ(DataRows(), UTMRows({"0", "3", "0.9996", "500000", "0"}));
    const ParmOptionsMap options = mediator->GetParmOptions();
    ASSERT_EQ(options.size(), 5u);
    // The options are keyed by parameter code and not by row: table row 4, the false easting,
    // comes back under 8806.
    const std::vector<std::pair<std::int32_t, std::pair<std::string, std::int32_t>>> expected = {
        {8801, {"0", 9102}}, {8802, {"3", 9102}}, {8805, {"0.9996", 9201}}, {8806, {"500000", 9001}},
        {8807, {"0", 9001}}};
    for (const auto& [code, value] : expected) {
        ASSERT_EQ(options.count(code), 1u) << code;
        EXPECT_EQ(options.at(code).value, value.first) << code;
        EXPECT_EQ(options.at(code).uomCode, value.second) << code;
    }
    // Changes the cell behind the mediator's back, which shows that GetParmOptions reads the
    // present text and not the value loaded from the store.
    grid.item(4, 1)->setText("400000");
    EXPECT_EQ(mediator->GetParmOptions().at(8806).value, "400000");
}

TEST_F(ParmGridMediatorTest, AValueWithoutAUnitLeavesTheUnitEmpty)
{
    // Each triple is a parameter code, a value and a unit code. 8801 has a value with unit 0, and
    // 8805 to 8807 are left out altogether.
    EPSGTestStores::StoreBuilder().AddOperation(*store, 33200, "No units", 0, 9807, 0, 0,
                                                {{8801, 1.0, 0}, {8802, 2.0, 9102}});
    mediator->ShowOperation(33200);
    const std::vector<Row> rows = DataRows();
    ASSERT_EQ(rows.size(), 5u);
    // A stored value without a unit must not pick up the parameter's default: row 1 shows "1" with
    // code 0, not 9108. Only a parameter with no stored value, such as 8805, falls back to its
    // default unit.
    EXPECT_EQ(rows[0], (Row{UTMParameterNames[0], "1", "", 0}));
    EXPECT_EQ(rows[1], (Row{UTMParameterNames[1], "2", "degree", 9102}));
    EXPECT_EQ(rows[2], (Row{UTMParameterNames[2], "", "unity", 9201})) << "a parameter without value keeps its default";
}

// Angles stored in degree minute second hemisphere showed their decimal degrees: the
// CRS Manager gave latitude "0" and longitude "3" in that unit (3 seconds to it).
TEST_F(ParmGridMediatorTest, AnAngleInDegreeMinuteSecondHemisphereShowsInThatForm)
{
    // The store holds plain decimal degrees even when the unit is 9108, so -52.5 stands for 52
    // degrees 30 minutes south.
    EPSGTestStores::StoreBuilder().AddOperation(*store, 33201, "DMSH angles", 0, 9807, 0, 0,
                                                {{8801, -52.5, 9108}, {8802, 3.0, 9108}, {8805, 0.9996, 9201}});
    mediator->ShowOperation(33201);
    const std::vector<Row> rows = DataRows();
    ASSERT_GE(rows.size(), 3u);
    // The second argument picks the hemisphere letters: 1 gives north or south for the latitude, 2
    // gives east or west for the longitude.
    EXPECT_EQ(rows[0].value, Domain::EPSG::FormatDMSHemisphere(-52.5, 1));
    EXPECT_EQ(rows[1].value, Domain::EPSG::FormatDMSHemisphere(3.0, 2));
    EXPECT_NE(rows[1].value.find('E'), std::string::npos) << rows[1].value;
    EXPECT_NE(rows[0].value.find('S'), std::string::npos) << rows[0].value;
    EXPECT_EQ(rows[2].value, "0.9996");
    // What the grid gives back reads as the stored angles in their unit.
    const ParmOptionsMap options = mediator->GetParmOptions();
    EXPECT_DOUBLE_EQ(Domain::EPSG::ParseDMSHemisphere(options.at(8801).value), -52.5);
    EXPECT_DOUBLE_EQ(Domain::EPSG::ParseDMSHemisphere(options.at(8802).value), 3.0);
    EXPECT_EQ(options.at(8802).uomCode, 9108);
}

// Typed as bare numbers in the default unit, "0" and "3" stood in cells of degree
// minute second hemisphere: they show in that unit's form once typed; a text the unit
// refuses stays as typed, and plain units keep the typed number.
TEST_F(ParmGridMediatorTest, AnAngleTypedInDegreeMinuteSecondHemisphereShowsInThatForm)
{
    mediator->ShowMethod(9807);
    // The cases run in order on one grid, and row 1 is overwritten three times. "52 30 S" is read
    // as -52.5 and written again in the unit's full form, while "12,5" cannot be read and stays.
    const struct {
        int row;
        const char* typed;
        std::string shown;
    } cases[] = {{1, "0", Domain::EPSG::FormatDMSHemisphere(0.0, 1)},
                 {2, "3", Domain::EPSG::FormatDMSHemisphere(3.0, 2)},
                 {1, "52 30 S", Domain::EPSG::FormatDMSHemisphere(-52.5, 1)},
                 {1, "12,5", "12,5"},
                 {3, "0.9996", "0.9996"},
                 {4, "500000", "500000"}};
    for (const auto& c : cases) {
        grid.item(c.row, 1)->setText(c.typed);
        EXPECT_EQ(Cell(c.row, 1), c.shown) << c.typed;
    }
    // The loop left the refused "12,5" in row 1, so a readable latitude is put back before the
    // options are taken. Row 2 still holds the longitude 3 from the second case.
    grid.item(1, 1)->setText("0");
    const ParmOptionsMap options = mediator->GetParmOptions();
    EXPECT_DOUBLE_EQ(Domain::EPSG::ParseDMSHemisphere(options.at(8802).value), 3.0);
    EXPECT_EQ(options.at(8802).uomCode, 9108);
}

TEST_F(ParmGridMediatorTest, AMissingMethodOrOperationShowsOneEmptyRow)
{
    for (const auto& show : std::vector<std::function<void()>>{[&] { mediator->ShowMethod(1234); },
                                                               [&] { mediator->ShowOperation(99999); },
                                                               [&] { mediator->ShowEmpty(); }}) {
        // Fills the grid with five parameters first, so that rows or options left over from an
        // earlier operation would be noticed.
        mediator->ShowOperation(16031);
        show();
        EXPECT_EQ(grid.rowCount(), 2);
        EXPECT_EQ(DataRows(), (std::vector<Row>{{"", "", "", 0}}));
        EXPECT_TRUE(mediator->GetParmOptions().empty());
    }
}

TEST_F(ParmGridMediatorTest, OnlyValueAndUnitCellsOfDataRowsAreEditableAndNoneWhenReadOnly)
{
    mediator->ShowOperation(16031);
    // The second pass switches to read-only with the rows already in place, so SetReadOnly has to
    // update the flags of existing items and not just of later ones.
    for (bool readOnly : {false, true}) {
        mediator->SetReadOnly(readOnly);
        for (int row = 0; row < grid.rowCount(); ++row) {
            for (int column = 0; column < 3; ++column) {
                // Row 0 holds headings and column 0 the parameter names; neither can be edited in
                // either mode.
                const bool editable = !readOnly && row > 0 && column > 0;
                EXPECT_EQ(mediator->CanEdit(row, column), editable) << row << "," << column;
                EXPECT_EQ(grid.item(row, column)->flags().testFlag(Qt::ItemIsEditable), editable)
                    << row << "," << column;
            }
        }
    }
    mediator->SetReadOnly(true);
    mediator->ShowMethod(9807);
    EXPECT_FALSE(grid.item(1, 1)->flags().testFlag(Qt::ItemIsEditable)) << "a new method keeps the grid read-only";
}

TEST_F(ParmGridMediatorTest, ChoosingAUnitSetsThatRowsUnitCode)
{
    mediator->ShowOperation(16031);
    grid.show();
    grid.setCurrentCell(4, 2);
    grid.editItem(grid.item(4, 2));
    // The editor exists only once editItem has opened it, and it is found by its object name among
    // the table's children.
    auto* editor = grid.findChild<QComboBox*>("UnitEditor");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->currentText(), "metre") << "the editor starts on the row's unit";
    // The model keeps the unit code as text in column 0. The search goes through the codes because
    // the combo's own text is the unit's name; -1 remains if 9002 is not offered.
    int footRow = -1;
    for (int row = 0; row < editor->count(); ++row)
        if (editor->model()->index(row, 0).data().toString() == "9002")
            footRow = row;
    ASSERT_GE(footRow, 0) << "every unit of the store is offered";
    EXPECT_EQ(editor->count(), store->GetConnection()->ExecuteScalar("select count(*) from epsg_unitofmeasure"));
    // Choosing an entry is enough to set the code, without closing the editor. Row 5 also started
    // in metres and keeps 9001, so the choice belongs to one row.
    editor->setCurrentIndex(footRow);
    EXPECT_EQ(mediator->GetUnitCode(4), 9002);
    EXPECT_EQ(mediator->GetUnitCode(5), 9001);
    EXPECT_EQ(mediator->GetParmOptions().at(8806).uomCode, 9002);
}

TEST_F(ParmGridMediatorTest, ThePopupOpensNothingWithoutAMethodParametersOrUnitCode)
{
    std::vector<std::pair<EntityType, std::int32_t>> opened;
    // Makes a form creator that notes the type and code it was asked for and returns null, so the
    // test sees each request without a form being built. The type is captured by value because the
    // parameter is gone when the creator runs.
    const auto recorder = [&opened](EntityType type) {
        return [&opened, type](QWidget*, EPSG_DB*, int, int, std::int32_t code) -> Gui::DBForm* {
            opened.emplace_back(type, code);
            return nullptr;
        };
    };
    Gui::ScopedFormCreator parameters(EntityType::CoordOpParm, recorder(EntityType::CoordOpParm));
    Gui::ScopedFormCreator units(EntityType::UOM, recorder(EntityType::UOM));
    grid.setCurrentCell(1, 1);
    mediator->ShowParameterDetails();
    mediator->ShowUnitDetails();
    EXPECT_TRUE(opened.empty()) << "no method";
    mediator->ShowMethod(9659);
    // The details calls work on the current cell, so it is chosen again after new rows are shown.
    grid.setCurrentCell(1, 1);
    mediator->ShowParameterDetails();
    EXPECT_TRUE(opened.empty()) << "a method without parameters";

    EPSGTestStores::StoreBuilder().AddOperation(*store, 33200, "No units", 0, 9807, 0, 0, {{8801, 1.0, 0}});
    mediator->ShowOperation(33200);
    grid.setCurrentCell(1, 1);
    // Row 1 has parameter 8801 but unit code 0, so the same row yields nothing for the unit and
    // one entry for the parameter.
    mediator->ShowUnitDetails();
    EXPECT_TRUE(opened.empty()) << "a row without a unit code";
    mediator->ShowParameterDetails();
    grid.setCurrentCell(3, 2);
    // Goes through the menu action instead of the method. Row 3 is the scale factor, which has no
    // stored value here and so carries its default unit 9201.
    mediator->GetPopupMenu()->actions()[1]->trigger();
    // The heading row has neither a parameter nor a unit, so this call must not add a third entry
    // to the list.
    grid.setCurrentCell(0, 2);
    mediator->ShowUnitDetails();
    EXPECT_EQ(opened, (std::vector<std::pair<EntityType, std::int32_t>>{{EntityType::CoordOpParm, 8801},
                                                                          {EntityType::UOM, 9201}}));
}

TEST_F(ParmGridMediatorTest, AClosingStoreIsForgotten)
{
    mediator->ShowMethod(9807);
    store->ClearCaches();
    EXPECT_EQ(mediator->GetParmOptions().size(), 5u) << "the method is looked up again after the caches went";
    // Destroys the store while the mediator still points to it. From here on the mediator must not
    // touch it: GetMethod gives null, and ShowOperation shows the one empty row.
    store.reset();
    EXPECT_EQ(mediator->GetMethod(), nullptr);
    mediator->ShowOperation(16031);
    EXPECT_EQ(grid.rowCount(), 2);
    // Destroyed here and not at the end of the fixture, so that its destructor runs with the store
    // already gone.
    mediator.reset();
}

TEST(ParmGridReferenceStore, UTMZone31NShowsItsValuesInTheirUnits)
{
    // Qt needs the application object before the first widget. This test does without the fixture,
    // which would make the small store, and so asks for the application itself.
    QtTestSupport::Application();
    SKIP_WITHOUT_BUILT_REFERENCE_STORE();
    StoreTest::TempFolder folder;
    std::unique_ptr<EPSG_DB> reference = BuiltReferenceStore::Open(folder.Path());
    ASSERT_FALSE(reference->HasError());
    QTableWidget grid;
    grid.resize(620, 200);
    // Declared after the table and the store, so it is destroyed before both.
    ParmGridMediator mediator(&grid, reference.get());
    EXPECT_EQ(grid.columnWidth(0), 200);
    mediator.ShowMethod(9807);
    ASSERT_EQ(grid.rowCount(), 6);
    mediator.ShowOperation(16031);
    const ParmOptionsMap options = mediator.GetParmOptions();
    ASSERT_EQ(options.size(), 5u);
    EXPECT_EQ(options.at(8802).value, "3");
    EXPECT_EQ(options.at(8805).value, "0.9996");
    EXPECT_EQ(options.at(8805).uomCode, 9201);
    EXPECT_EQ(options.at(8806).value, "500000");
    EXPECT_EQ(options.at(8806).uomCode, 9001);
    EXPECT_EQ(grid.item(5, 0)->text(), "False northing");
    mediator.SetReadOnly(true);
    EXPECT_FALSE(mediator.CanEdit(1, 1));
}

}  // namespace

namespace {

TEST_F(ParmGridMediatorTest, ARefusedValueIsMarkedUntilItsTextChangesOrTheRowsGo)
{
    EXPECT_FALSE(mediator->MarkParameter(8806));  // no method
    mediator->ShowMethod(9807);
    EXPECT_FALSE(mediator->MarkParameter(8605));  // no parameter of the method
    // 0 stands for no mark, which cannot be mistaken for a data row because row 0 holds the
    // headings.
    EXPECT_EQ(mediator->GetMarkedRow(), 0);
    grid.item(4, 1)->setText("5oo");
    ASSERT_TRUE(mediator->MarkParameter(8806));
    EXPECT_EQ(mediator->GetMarkedRow(), 4);
    EXPECT_TRUE(mediator->IsValueCellMarked(4));
    EXPECT_EQ(grid.item(4, 1)->background().color(), QColor(Qt::red));
    // Marking also moves the current cell to the refused value and selects it, so the user lands
    // where the correction is due.
    EXPECT_EQ(grid.currentRow(), 4);
    EXPECT_EQ(grid.currentColumn(), ParmGridMediator::ValueColumn);
    EXPECT_TRUE(grid.item(4, 1)->isSelected());
    EXPECT_EQ(Cell(4, 1), "5oo");

    // Another mark takes its place; a changed text, new rows and ClearMark end one.
    const std::vector<std::pair<std::string, std::function<void()>>> endings = {
        {"another mark", [&] { mediator->MarkParameter(8801); }},
        {"changed text", [&] { grid.item(4, 1)->setText("500000"); }},
        {"rows of a method", [&] { mediator->ShowMethod(9807); }},
        {"no rows", [&] { mediator->ShowEmpty(); }},
        {"cleared", [&] { mediator->ClearMark(); }}};
    // Each way of ending a mark starts from new rows with row 4 marked. The cell is empty then, so
    // the mark comes from MarkParameter alone and not from a typed text.
    for (const auto& [ending, end] : endings) {
        mediator->ShowMethod(9807);
        ASSERT_TRUE(mediator->MarkParameter(8806)) << ending;
        end();
        EXPECT_FALSE(mediator->IsValueCellMarked(4)) << ending;
        // ShowEmpty leaves 2 rows, so there is no item in row 4 to look at. IsValueCellMarked has
        // to answer false for such a row too.
        if (grid.rowCount() > 4)
            EXPECT_EQ(grid.item(4, 1)->background().style(), Qt::NoBrush) << ending;
    }
    EXPECT_EQ(mediator->GetMarkedRow(), 0);
    mediator->ShowMethod(9807);
    grid.item(4, 1)->setText("5oo");
    mediator->MarkParameter(8806);
    grid.item(4, 1)->setText("5oo");  // the same text keeps the mark
    EXPECT_TRUE(mediator->IsValueCellMarked(4));
}

TEST_F(ParmGridMediatorTest, AMarkedValueShowsItsColourWhileSelected)
{
    mediator->ShowMethod(9807);
    // The grid is shown so that its rows and columns are laid out before the cell's rectangle is
    // taken.
    grid.show();
    grid.item(4, 1)->setText("5oo");
    ASSERT_TRUE(mediator->MarkParameter(8806));
    // Selection is the point of the test: a selected cell is normally painted in the highlight
    // colour, which would hide the red background.
    ASSERT_TRUE(grid.item(4, 1)->isSelected());
    const QRect cell = grid.visualItemRect(grid.item(4, 1));
    const QImage shot = grid.viewport()->grab().toImage();
    // The pixel lies near the right edge at mid-height, clear of the short text on the left and of
    // the grid line. Cell coordinates serve as image coordinates, which needs one image pixel per
    // widget pixel.
    EXPECT_EQ(shot.pixelColor(cell.right() - 3, cell.center().y()), QColor(Qt::red));
}

}  // namespace

namespace {

TEST_F(ParmGridMediatorTest, ARefusedValueSaysWhyInItsHintAndUnderTheGrid)
{
    QLabel reason;
    mediator->SetReasonLabel(&reason);
    mediator->ShowMethod(9807);
    EXPECT_TRUE(reason.isHidden());
    struct Typed {
        std::string text;
        std::string why;  // empty: taken
    };
    // Typed texts are judged as typed; an empty cell waits until a creation asks for its value.
    for (const Typed& typed : {Typed{"12,5", "False easting \"12,5\" is not a number"},
                               Typed{"1e", "False easting \"1e\" is not a number"}, Typed{"500000", ""},
                               Typed{"-87", ""}, Typed{"", ""}}) {
        SCOPED_TRACE(typed.text);
        // Setting the text is enough to have it judged; MarkParameter is not called. The order
        // covers a refusal replaced by another, then lifted by "500000".
        grid.item(4, 1)->setText(QString::fromStdString(typed.text));
        EXPECT_EQ(mediator->IsValueCellMarked(4), !typed.why.empty());
        // The same sentence has to reach the refusal, the cell's hint and the label, and an empty
        // one hides the label. The typed text itself is never altered.
        EXPECT_EQ(mediator->GetRefusal(4), typed.why);
        EXPECT_EQ(grid.item(4, 1)->toolTip().toStdString(), typed.why);
        EXPECT_EQ(reason.text().toStdString(), typed.why);
        EXPECT_EQ(reason.isHidden(), typed.why.empty());
        EXPECT_EQ(Cell(4, 1), typed.text);
    }
    // The last case left the cell empty, which passes while typing. MarkParameter is what turns
    // the missing value into a refusal, with a reason of its own.
    ASSERT_TRUE(mediator->MarkParameter(8806));
    EXPECT_EQ(reason.text().toStdString(), "False easting has no value");
    EXPECT_EQ(grid.item(4, 1)->toolTip().toStdString(), "False easting has no value");

    // Every refused cell says why, one line each, in the grid's order.
    grid.item(5, 1)->setText("north");
    // Rows 4 and 5 are refused together: typing in one cell does not lift the refusal of another,
    // unlike a second MarkParameter call.
    EXPECT_EQ(reason.text().toStdString(), "False easting has no value\nFalse northing \"north\" is not a number");
    grid.item(4, 1)->setText("500000");
    grid.item(5, 1)->setText("0");
    EXPECT_TRUE(reason.isHidden());
    EXPECT_EQ(mediator->GetMarkedRow(), 0);

    // A grid that shows stored values judges nothing.
    grid.item(5, 1)->setText("north");
    // The refused "north" is still in the cell when the grid turns read-only, so SetReadOnly has
    // to drop existing marks and hide the label.
    mediator->SetReadOnly(true);
    EXPECT_FALSE(mediator->IsValueCellMarked(5));
    EXPECT_TRUE(reason.isHidden());
}

}  // namespace
