// The parameter grid rules of the operation form on a populated user store.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "domain/epsg/crs/tests/EPSGTestStores.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/store/CoordOpMethod_EPSG_DAO.h"
#include "domain/epsg/store/CoordOpParm_EPSG_DAO.h"
#include "domain/epsg/store/CoordOpParmVal_EPSG_DAO.h"
#include "domain/epsg/store/UOM_EPSG_DAO.h"
#include "gui/crs/OperationParmRows.h"

namespace {

using namespace Domain::EPSG;
using namespace EPSGTestStores;

// Google Test builds a new fixture object for each test, so each starts from its own temporary
// folder and freshly filled store. That is why several tests can use operation code 33001 without
// meeting each other's rows.
class OperationParmRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = EPSG_DB::OpenUser(folder.File("epsg_user_v10.db"), folder.Path(), false);
        // A fatal failure in SetUp also keeps the test body from running, so no test goes on with
        // a store that did not open.
        ASSERT_FALSE(store->HasError()) << store->GetErrorText();
        EPSG_DB_Populator(*store).Run();
    }

    // Saves an operation of method 9807 with the given parameter values. The ASSERT returns from
    // this helper only; a failed save is recorded, but the calling test goes on.
    void AddOperation(std::int32_t code, std::vector<ParameterSpec> parameters)
    {
        ASSERT_TRUE(store->GetCoordOpDAO()->Save(NewOperation(code, "UTM 31", 0, 9807, 0, 0, parameters).release()));
    }

    // Reads the stored values anew at each call, for comparison with edited rows. The method code
    // is the one AddOperation saves with, so the two must change together.
    std::vector<CoordOpParmVal*> Values(std::int32_t code)
    {
        std::vector<CoordOpParmVal*> values;
        store->GetCoordOpParmValDAO()->GetValues(code, 9807, values);
        return values;
    }

    // Declared before the store so that it is destroyed after it: members go in reverse order, and
    // the database is released before its folder.
    StoreTest::TempFolder folder;
    std::unique_ptr<EPSG_DB> store;
};

TEST_F(OperationParmRowsTest, StoredValuesShowInTheirUnitsAndMatch)
{
    AddOperation(33001, UTMParameters(3.0));
    Gui::ParmRows rows = Gui::ReadParmRows(*store, 33001, 9807);
    ASSERT_NE(rows.method, nullptr);
    EXPECT_TRUE(rows.error.empty());
    // Fatal, since the indexes up to 4 used here and below would otherwise run past the rows.
    ASSERT_EQ(rows.rows.size(), 5u);
    EXPECT_EQ(rows.rows[0].parameterCode, 8801);
    EXPECT_EQ(rows.rows[0].name, "Latitude of natural origin");
    EXPECT_EQ(rows.rows[0].unitCode, 9102);
    EXPECT_EQ(rows.rows[3].unitCode, 9001);
    EXPECT_EQ(rows.rows[3].unitName, "metre");
    EXPECT_TRUE(Gui::ParmRowsMatch(*store, *rows.method, Values(33001), rows.rows));
    // One hundredth of a metre more than the stored 500000, far above the tolerance, so this
    // single edit must make the rows differ.
    rows.rows[3].value = "500000.01";
    EXPECT_FALSE(Gui::ParmRowsMatch(*store, *rows.method, Values(33001), rows.rows));
}

TEST_F(OperationParmRowsTest, ADegreeValueIsUnchangedWithin1e8AndOthersWithin1e9)
{
    AddOperation(33001, UTMParameters(3.0));
    const Gui::ParmRows rows = Gui::ReadParmRows(*store, 33001, 9807);
    // Each limit is tried from both sides. For 3 degrees, 3.000000005 is 5e-9 away and within
    // 1e-8, while 3.00000002 is 2e-8 away and outside. For the scale 0.9996, 0.9996000005 is 5e-10
    // away and within 1e-9, while 0.999600002 is 2e-9 away and outside.
    const struct {
        std::size_t row;
        std::string text;
        bool same;
    } cases[] = {
        {1, "3.000000005", true}, {1, "3.00000002", false}, {2, "0.9996000005", true}, {2, "0.999600002", false},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that one changed value is compared and earlier edits do
        // not add up.
        auto changed = rows.rows;
        changed[c.row].value = c.text;
        EXPECT_EQ(Gui::ParmRowsMatch(*store, *rows.method, Values(33001), changed), c.same) << c.text;
    }
}

TEST_F(OperationParmRowsTest, AMissingValueRowIsToldAndWhatMatchesIsFilled)
{
    std::vector<ParameterSpec> four = UTMParameters(3.0);
    // Drops the fifth value, so the store holds four values for a method that defines five
    // parameters.
    four.pop_back();
    AddOperation(33001, four);
    const Gui::ParmRows rows = Gui::ReadParmRows(*store, 33001, 9807);
    EXPECT_EQ(rows.error, "Number of parameters defined by method: 5\nNumber of parameters found in value table: 4");
    // The rows follow the method's parameters, not the stored values, so the one without a value
    // still has its row.
    ASSERT_EQ(rows.rows.size(), 5u);
    EXPECT_EQ(rows.rows[3].unitCode, 9001);
    EXPECT_FALSE(rows.rows[3].value.empty());
    EXPECT_EQ(rows.rows[4].value, "");
    // With some values stored, the row that lacks one gets unit 0. With no operation at all the
    // default units are shown instead, as the next test checks.
    EXPECT_EQ(rows.rows[4].unitCode, 0);
    // Nothing was edited here, yet five rows cannot match four stored values, so the form counts
    // as changed.
    EXPECT_FALSE(Gui::ParmRowsMatch(*store, *rows.method, Values(33001), rows.rows));
}

TEST_F(OperationParmRowsTest, WithoutValuesTheDefaultUnitsShowAndTheRecordsFollowTheRows)
{
    // Operation code 0 has no stored values, which leaves the rows of method 9807 with empty texts
    // and their default units.
    const Gui::ParmRows rows = Gui::ReadParmRows(*store, 0, 9807);
    ASSERT_EQ(rows.rows.size(), 5u);
    for (const Gui::ParmRow& row : rows.rows) {
        EXPECT_EQ(row.value, "");
        EXPECT_NE(row.unitCode, 0) << row.name;
    }
    auto edited = rows.rows;
    edited[3].value = "500000";
    std::vector<std::unique_ptr<CoordOpParmVal>> values;
    std::size_t bad = 99;
    // The new records take the operation code from the argument, the method code from the method
    // and the unit from the edited row.
    ASSERT_TRUE(Gui::MakeParmValues(*store, 33005, *rows.method, edited, values, bad));
    ASSERT_EQ(values.size(), 5u);
    EXPECT_EQ(values[0]->parameter_value, 0.0) << "an empty value stays 0";
    EXPECT_EQ(values[3]->parameter_value, 500000.0);
    EXPECT_EQ(values[3]->coord_op_code, 33005);
    EXPECT_EQ(values[3]->coord_op_method_code, 9807);
    EXPECT_EQ(values[3]->uom_code, edited[3].unitCode);
}

TEST_F(OperationParmRowsTest, AValueThatDoesNotReadInItsUnitIsRefused)
{
    const Gui::ParmRows rows = Gui::ReadParmRows(*store, 0, 9807);
    // Row 3 gets a decimal comma and then plain letters; row 0 gets a text that starts as a number
    // but ends in a letter. Reading just the leading digits would wrongly accept the first and the
    // last.
    for (const auto& [row, text] : std::vector<std::pair<std::size_t, std::string>>{
             {3, "12,5"}, {3, "abc"}, {0, "51 3x"}}) {
        auto edited = rows.rows;
        edited[row].value = text;
        edited[0].unitCode = 9102;  // the latitude in degrees
        std::vector<std::unique_ptr<CoordOpParmVal>> values;
        // Starts outside the five rows, so the check below passes only when the call itself has
        // set the index of the refused row.
        std::size_t bad = 99;
        EXPECT_FALSE(Gui::MakeParmValues(*store, 33005, *rows.method, edited, values, bad)) << text;
        EXPECT_EQ(bad, row) << text;
        // No partial result: when row 3 is refused, the records of the rows before it must not be
        // left in the list.
        EXPECT_TRUE(values.empty());
    }
}

TEST_F(OperationParmRowsTest, AFileParameterStoresItsNameWithValueAndUnitZero)
{
    // NTv2 (9615): one file parameter, 8656.
    const Gui::ParmRows rows = Gui::ReadParmRows(*store, 0, 9615);
    ASSERT_NE(rows.method, nullptr);
    ASSERT_EQ(rows.rows.size(), 1u);
    auto edited = rows.rows;
    edited[0].value = "ntv2_0.gsb";
    std::vector<std::unique_ptr<CoordOpParmVal>> values;
    std::size_t bad = 99;
    ASSERT_TRUE(Gui::MakeParmValues(*store, 33005, *rows.method, edited, values, bad));
    ASSERT_EQ(values.size(), 1u);
    // The text goes into the file reference and is not read as a number, which would have refused
    // it as it does "abc" in a number's row.
    EXPECT_EQ(values[0]->param_value_file_ref, "ntv2_0.gsb");
    EXPECT_EQ(values[0]->parameter_value, 0.0);
    EXPECT_EQ(values[0]->uom_code, 0);
}

TEST_F(OperationParmRowsTest, UnitChangesAndTheirRefusals)
{
    UOM* degree = store->GetUOMDAO()->Get(9102);
    UOM* dmsh = store->GetUOMDAO()->Get(9108);
    UOM* grad = store->GetUOMDAO()->Get(9105);
    ASSERT_TRUE(degree && dmsh && grad);
    CoordOpParm* evaluationPoint = store->GetCoordOpParmDAO()->Get(8617);
    CoordOpParm* latitude = store->GetCoordOpParmDAO()->Get(8801);
    ASSERT_TRUE(evaluationPoint && latitude);
    // For this parameter a change between units 9102 and 9108 is refused in both directions, even
    // for a text as plain as "1".
    EXPECT_FALSE(Gui::ConvertParmText(evaluationPoint, degree, *dmsh, "1").has_value());
    EXPECT_FALSE(Gui::ConvertParmText(evaluationPoint, dmsh, *degree, "1").has_value());
    // 51.5 degrees are 57.222... grads, which no finite text holds exactly. The way back must
    // still give the same text, so the loss has to stay below the digits that degrees show.
    const std::string text = degree->FormatValue(51.5, 1);
    const auto there = Gui::ConvertParmText(latitude, degree, *grad, text);
    ASSERT_TRUE(there.has_value());
    const auto back = Gui::ConvertParmText(latitude, grad, *degree, *there);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, text);
    // A copy, so that the zero factor does not reach the unit object the DAO returned.
    UOM zero = *degree;
    zero.factor_c = 0.0;
    CoordOpParm* scale = store->GetCoordOpParmDAO()->Get(8805);
    ASSERT_NE(scale, nullptr);
    EXPECT_FALSE(Gui::ConvertParmText(scale, degree, zero, "1").has_value());
    // Without a parameter the text comes back unchanged, although the two units differ.
    EXPECT_EQ(Gui::ConvertParmText(nullptr, degree, *grad, "7"), std::optional<std::string>("7"));
}

}  // namespace

namespace {

TEST_F(OperationParmRowsTest, WholeNumbersShowWithoutDecimalsAndFractionsKeepTheirDigits)
{
    struct Shown {
        std::int32_t unitCode;
        double value;
        int hemisphereKind;
        std::string text;
    };
    // Whether a value is whole is judged at the decimals its unit shows: 2.9999999999999996
    // degrees at eight decimals is 3.00000000 and becomes "3", while 51.5 keeps all eight.
    // Negative zero loses its sign.
    const Shown cases[] = {
        {9001, -87.0, 0, "-87"},          {9001, 500000.0, 0, "500000"}, {9001, -87.5, 0, "-87.500"},
        {9001, -0.0, 0, "0"},             {9201, 1.0, 0, "1"},           {9201, 0.9996, 0, "0.999600"},
        {9102, 3.0, 2, "3"},              {9102, 51.5, 1, "51.50000000"}, {1024, 8.0, 0, "8"},
        {9104, 5.0, 0, "5"},              {9104, 0.1, 0, "0.1"},
        // A value the unit's decimals show whole, such as 3 degrees back from grads.
        {9102, 2.9999999999999996, 1, "3"},
    };
    for (const Shown& shown : cases) {
        // Names the unit and expected text in a failure, also when the unit itself is not found.
        SCOPED_TRACE(std::to_string(shown.unitCode) + " " + shown.text);
        const UOM* unit = store->GetUOMDAO()->Get(shown.unitCode);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(Gui::ParmValueText(*unit, shown.value, shown.hemisphereKind), shown.text);
    }
    // A sexagesimal or hemisphere text is the unit's own, whole or not.
    const UOM* dmsh = store->GetUOMDAO()->Get(9108);
    ASSERT_NE(dmsh, nullptr);
    EXPECT_EQ(Gui::ParmValueText(*dmsh, 3.0, 2), dmsh->FormatValue(3.0, 2));

    // The stored values of an operation and a unit change show so.
    AddOperation(33001, UTMParameters(3.0));
    const Gui::ParmRows rows = Gui::ReadParmRows(*store, 33001, 9807);
    ASSERT_EQ(rows.rows.size(), 5u);
    EXPECT_EQ(rows.rows[1].value, "3");
    EXPECT_EQ(rows.rows[3].value, "500000");
    const UOM* metre = store->GetUOMDAO()->Get(9001);
    const UOM* kilometre = store->GetUOMDAO()->Get(9036);
    ASSERT_TRUE(metre && kilometre);
    CoordOpParm* easting = store->GetCoordOpParmDAO()->Get(8806);
    // 500000 metres divided by 1000 are 500 kilometres, and 0.5 kilometres times 1000 are 500
    // metres; both results are whole and so show no decimals.
    EXPECT_EQ(Gui::ConvertParmText(easting, metre, *kilometre, "500000"), std::optional<std::string>("500"));
    EXPECT_EQ(Gui::ConvertParmText(easting, kilometre, *metre, "0.5"), std::optional<std::string>("500"));
}

}  // namespace
