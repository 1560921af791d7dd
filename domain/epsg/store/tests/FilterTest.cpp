/*
 * Pins the SQL that the filter classes produce, first as text and then by running it. A filter
 * yields a text, the values to bind to its "?" marks and a clause ready to append to a select.
 * Condition texts get " where " put before them in the clause, while join texts carry their own
 * "where", and combined filters must keep the two forms apart. The later tests pass filters to a
 * summary list over an in-memory SQLite table, so that escaping, binding and joining are proved by
 * the codes that come back.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/db/SQLite.h"
#include "domain/epsg/entities/EntityRecords.h"
#include "domain/epsg/store/EPSGSchema.h"
#include "domain/epsg/store/EPSG_DAO.h"
#include "domain/epsg/store/Filter.h"

namespace {

using namespace Domain::EPSG;

// This join text already holds a "where", so a further condition has to be attached with "and".
// The extent and combination tests share it, and a change in the generated join shows up in both.
const std::string extent1262 =
    "join epsg_usage on (coord_ref_sys_code = epsg_usage.object_code) where extent_code = 1262 and "
    "epsg_usage.object_table_name = 'epsg_coordinatereferencesystem'";

// The text must not be null: the loop below reads its first character to tell an empty condition
// from a real one.
struct SimpleCase {
    int type;
    const char* text;
};

TEST(SimpleFilterTexts, GiveTheFixedConditions)
{
    // Types 16 to 20 are left out because their text depends on method code lists, which the next
    // test covers. Types 0, 31 and -1 show that a number without a condition gives an empty text
    // instead of an error. Blanks count too: type 2 is expected with one at its end.
    const std::vector<SimpleCase> cases = {
        {0, ""},
        {1, "lower(coord_ref_sys_kind) = 'geographic 2d' or lower(coord_ref_sys_kind) = 'geographic 3d'"},
        {2, "lower(coord_ref_sys_kind) = 'geographic 2d' "},
        {3, "lower(coord_ref_sys_kind) = 'geographic 3d'"},
        {4, "lower(coord_ref_sys_kind) = 'projected'"},
        {5, "lower(coord_ref_sys_kind) = 'vertical'"},
        {6, "lower(coord_ref_sys_kind) = 'engineering'"},
        {7, "lower(coord_ref_sys_kind) = 'geographic 2d' or coord_ref_sys_kind = 'projected'"},
        {8, "lower(coord_ref_sys_kind) = 'vertical'"},
        {9, "lower(coord_ref_sys_kind) = 'compound'"},
        {10, "lower(coord_op_type) = 'conversion'"},
        {11, "lower(coord_op_type) = 'transformation'"},
        {12, "lower(coord_op_type) = 'concatenated operation'"},
        {13, "lower(coord_op_type) = 'transformation' or lower(coord_op_type) = 'concatenated operation' or "
             "coord_op_method_code = 9659"},
        {14, "(lower(coord_op_type) = 'transformation') and (coord_op_method_code=1049 or coord_op_method_code=9666)"},
        {15, "((coord_op_method_code!=1049 and coord_op_method_code!=9666) or coord_op_method_code is null)"},
        {21, "lower(coord_sys_type) = 'cartesian' and dimension = 2"},
        {22, "lower(coord_sys_type) = 'ellipsoidal' and dimension = 2"},
        {23, "lower(coord_sys_type) = 'ellipsoidal' and dimension = 3"},
        {24, "lower(coord_sys_type) = 'vertical' and dimension = 1"},
        {25, "lower(datum_type) = 'geodetic'"},
        {26, "lower(datum_type) = 'vertical'"},
        {27, "lower(datum_type) = 'engineering'"},
        {28, "lower(unit_of_meas_type) = 'length'"},
        {29, "lower(unit_of_meas_type) = 'angle'"},
        {30, "deprecated = 0"},
        {31, ""},
        {-1, ""},
    };
    for (const SimpleCase& c : cases) {
        SimpleFilter filter(c.type);
        EXPECT_EQ(filter.GetText(), c.text) << c.type;
        EXPECT_TRUE(filter.IsConditionForm());
        EXPECT_TRUE(filter.GetValues().empty());
        // An empty text must give an empty clause, since a bare "where" is not valid SQL. Type 30
        // gives " where deprecated = 0", with a leading blank so that it can follow a table name
        // directly.
        EXPECT_EQ(filter.GetClause(), c.text[0] ? std::string(" where ") + c.text : std::string()) << c.type;
    }
}

TEST(SimpleFilterTexts, MethodListsFollowTheEntityModelsOrder)
{
    // No blank follows the comma; the literal here fixes the list format that the expectations
    // below reuse.
    EXPECT_EQ(Filter::BuildInList({9601, 9602}), "in (9601,9602)");
    EXPECT_EQ(SimpleFilter(16).GetText(), "coord_op_method_code " + Filter::BuildInList(GetSupportedMethodCodes()));
    EXPECT_EQ(SimpleFilter(17).GetText(),
              "coord_op_method_code " + Filter::BuildInList(GetSupportedProjectionMethodCodes()));
    EXPECT_EQ(SimpleFilter(18).GetText(),
              "coord_op_method_code " + Filter::BuildInList(GetSupportedTransformationMethodCodes()));
    EXPECT_EQ(SimpleFilter(19).GetText(), "coord_op_method_code " + Filter::BuildInList(GetConversionMethodCodes()));
    EXPECT_EQ(SimpleFilter(20).GetText(),
              "coord_op_method_code " + Filter::BuildInList(GetTransformationMethodCodes()));
    // rfind with start position 0 is a "starts with" test. The checks above build both sides from
    // the same code lists, so a reordered list would pass them; these literal first codes would
    // catch it.
    EXPECT_EQ(SimpleFilter(18).GetText().rfind("coord_op_method_code in (1031,1035,", 0), 0u);
}

TEST(KindAndTypeFilters, GiveTheirConditions)
{
    // Kinds 0 and 7 lie on either side of the accepted range 1 to 6 and give an empty text, which
    // means no restriction.
    const std::vector<std::pair<int, std::string>> kinds = {
        {0, ""},
        {1, "lower(coord_ref_sys_kind) in ('geographic 2d','geographic 3d')"},
        {2, "lower(coord_ref_sys_kind) = 'projected'"},
        {3, "lower(coord_ref_sys_kind) in ('projected','geographic 2d')"},
        {4, "lower(coord_ref_sys_kind) in ('projected','geographic 2d','geographic 3d')"},
        {5, "lower(coord_ref_sys_kind) = 'vertical'"},
        {6, "lower(coord_ref_sys_kind) = 'engineering'"},
        {7, ""},
    };
    for (const auto& [kind, text] : kinds)
        EXPECT_EQ(FilterCRS(kind).GetText(), text) << kind;
    EXPECT_EQ(FilterCoordOp(1).GetText(), "lower(coord_op_type) = 'conversion'");
    EXPECT_EQ(FilterCoordOp(2).GetText(), "lower(coord_op_type) = 'transformation'");
    EXPECT_EQ(FilterCoordOp(3).GetText(), "lower(coord_op_type) like '%concatenated%'");
    // As with the CRS kinds, the numbers just outside 1 to 3 add no condition.
    EXPECT_EQ(FilterCoordOp(0).GetText(), "");
    EXPECT_EQ(FilterCoordOp(4).GetText(), "");
}

// Codes are integers and go straight into the text, unlike user text, which is bound. The negative
// code shows that the sign is kept.
TEST(CodeFilters, WriteCodesAsDecimalIntegers)
{
    EXPECT_EQ(FilterCRSByArea(1262).GetText(), "area_of_use_code = 1262");
    EXPECT_EQ(FilterCoordOpByArea(-5).GetText(), "area_of_use_code = -5");
    EXPECT_EQ(FilterCoordOpBySourceOrTargetCRS(4326).GetText(), "source_crs_code = 4326 or target_crs_code = 4326");
    // The pair is matched in both directions, so an operation from 4258 to 4326 is found as well
    // as one from 4326 to 4258. The two blanks after the inner "and" belong to the expected text.
    EXPECT_EQ(FilterCoordOpBySourceAndTargetCRS(4326, 4258).GetText(),
              "(source_crs_code = 4326 and  target_crs_code = 4258) or (source_crs_code = 4258 and  "
              "target_crs_code = 4326)");
    EXPECT_EQ(FilterFieldByCode("datum_ensemble_code", 6326).GetText(), "datum_ensemble_code = 6326");
}

TEST(ExtentFilters, UseTheJoinForm)
{
    const FilterCRSByExtent crs(1262);
    EXPECT_FALSE(crs.IsConditionForm());
    // Just a blank is put before a join text. Adding " where " here, as for a condition, would
    // place a "where" in front of "join" and break the statement.
    EXPECT_EQ(crs.GetClause(), " " + extent1262);
    const FilterCoordOpByExtent op(1262);
    EXPECT_FALSE(op.IsConditionForm());
    EXPECT_EQ(op.GetText(), "join epsg_usage on (coord_op_code = epsg_usage.object_code) where extent_code = 1262 "
                            "and epsg_usage.object_table_name = 'epsg_coordoperation'");
}

TEST(TextFilters, BindTheUsersTextInsteadOfWritingIt)
{
    // The apostrophe is neither doubled nor escaped, because the value reaches SQLite through a
    // bind and is never parsed as SQL.
    const FilterByExactCRSName exact("O'Brien's grid");
    EXPECT_EQ(exact.GetText(), "coord_ref_sys_name = ?");
    // ASSERT stops the test when the count is wrong, so the index on the next line cannot read
    // past the end.
    ASSERT_EQ(exact.GetValues().size(), 1u);
    EXPECT_EQ(std::get<std::string>(exact.GetValues()[0]), "O'Brien's grid");
    EXPECT_EQ(FilterByExactCoordOpName("x").GetText(), "coord_op_name = ?");
    EXPECT_EQ(FilterFieldByString("object_table_name", "epsg_datum").GetText(), "object_table_name = ?");

    struct PartialCase {
        // Held by value as a plain Filter, so the text and the bound values have to survive the
        // conversion from the concrete filter type.
        Filter filter;
        std::string text;
    };
    const std::vector<PartialCase> cases = {
        {FilterByPartialCRSNameOrCode("50%_x"),
         "coord_ref_sys_name like ? escape '\\' or coord_ref_sys_code like ? escape '\\'"},
        {FilterByPartialCoordOpNameOrCode("50%_x"),
         "coord_op_name like ? escape '\\' or coord_op_code like ? escape '\\'"},
        {FilterByPartialAreaNameOrCode("50%_x"), "area_name like ? escape '\\' or area_code like ? escape '\\'"},
        {FilterByPartialExtentNameOrCode("50%_x"),
         "extent_name like ? escape '\\' or extent_code like ? escape '\\'"},
    };
    for (const PartialCase& c : cases) {
        EXPECT_EQ(c.filter.GetText(), c.text);
        ASSERT_EQ(c.filter.GetValues().size(), 2u);
        // The typed "50%_x" becomes %50\%\_x%: its own % and _ get a backslash, which the "escape"
        // part of the text declares, and the outer % signs allow a match anywhere. The same
        // pattern is bound twice, once for the name column and once for the code column.
        for (const DB::SQLValue& value : c.filter.GetValues())
            EXPECT_EQ(std::get<std::string>(value), "%50\\%\\_x%");
    }
}

TEST(TextFilters, RefuseAColumnNameThatIsNoIdentifier)
{
    // A column name cannot be bound, so it is written into the SQL and has to be checked first.
    // Blanks, quotes and an empty name throw, while a table-qualified name with a dot is accepted.
    EXPECT_THROW(FilterFieldByCode("x = 1 or 1", 3), std::invalid_argument);
    EXPECT_THROW(FilterFieldByString("name'--", "a"), std::invalid_argument);
    EXPECT_THROW(FilterFieldByCode("", 3), std::invalid_argument);
    EXPECT_NO_THROW(FilterFieldByCode("epsg_usage.object_code", 3));
}

TEST(CombinedFilters, JoinConditionsInOrder)
{
    const CombinedFilter two(SimpleFilter(4), SimpleFilter(30));
    // Both sides get parentheses because a condition may contain "or", which binds more loosely
    // than "and" and would otherwise change the meaning.
    EXPECT_EQ(two.GetText(), "(lower(coord_ref_sys_kind) = 'projected') and (deprecated = 0)");
    EXPECT_TRUE(two.IsConditionForm());
    // An empty side drops out completely, leaving the other text without parentheses or a dangling
    // "and".
    EXPECT_EQ(CombinedFilter(NoFilter(), SimpleFilter(30)).GetText(), "deprecated = 0");
    EXPECT_EQ(CombinedFilter(SimpleFilter(30), NoFilter()).GetText(), "deprecated = 0");
    EXPECT_EQ(CombinedFilter(NoFilter(), NoFilter()).GetText(), "");

    // Four filters are combined as two pairs. The empty ones vanish, leaving the join text and
    // "deprecated = 0". No blank stands before "and" in this result; the quote that ends the join
    // text already separates the two for SQLite.
    const CombinedFilter four(FilterCRSByExtent(1262), FilterCRS(0), SimpleFilter(30), NoFilter());
    EXPECT_EQ(four.GetText(), extent1262 + "and (deprecated = 0)");
    EXPECT_FALSE(four.IsConditionForm());

    // With three filters the last two are joined first and then attached to the first, hence the
    // nested parentheses. The join text stays in front, outside them, and makes the whole result a
    // join form.
    const CombinedFilter three(FilterCRSByExtent(1262), SimpleFilter(4), SimpleFilter(30));
    EXPECT_EQ(three.GetText(),
              extent1262 + " and ((lower(coord_ref_sys_kind) = 'projected') and (deprecated = 0))");
    EXPECT_FALSE(three.IsConditionForm());
}

TEST(CombinedFilters, KeepBoundValuesInPlaceholderOrder)
{
    // SQLite fills "?" marks by position, so values must be collected in text order. The four
    // filters supply 1, 0, 1 and 2 values: the code filter writes its 5 into the text and adds
    // none. Index 3 is therefore the second copy of the pattern "%c%".
    const CombinedFilter filter(FilterFieldByString("object_table_name", "epsg_datum"), FilterFieldByCode("object_code", 5),
                                FilterByExactCRSName("B"), FilterByPartialCRSNameOrCode("c"));
    EXPECT_EQ(filter.GetText(), "((object_table_name = ?) and (object_code = 5)) and ((coord_ref_sys_name = ?) and "
                                "(coord_ref_sys_name like ? escape '\\' or coord_ref_sys_code like ? escape '\\'))");
    ASSERT_EQ(filter.GetValues().size(), 4u);
    EXPECT_EQ(std::get<std::string>(filter.GetValues()[0]), "epsg_datum");
    EXPECT_EQ(std::get<std::string>(filter.GetValues()[1]), "B");
    EXPECT_EQ(std::get<std::string>(filter.GetValues()[3]), "%c%");
}

// A small CRS table queried through the summary list, as the search does.
class CRSSearch : public ::testing::Test {
protected:
    // Gives the tests a concrete list class; it adds no state, so there is nothing for ClearCache
    // to drop.
    class CRSList : public EPSG_DAO {
    public:
        explicit CRSList(DB::SQLite* db)
            : EPSG_DAO(db, "epsg_coordinatereferencesystem", "coord_ref_sys_code", "coord_ref_sys_name",
                       "coord_ref_sys_kind", true, 40000)
        {
        }
        void ClearCache() override {}
    };

    void SetUp() override
    {
        // The schema has to exist before the inserts. The rows are chosen as near misses: 27700 is
        // the one deprecated entry, and the two O'Neill names differ just where an unescaped % or
        // _ would match either of them.
        db.ExecuteScript(Domain::EPSG::EPSGSchemaScript);
        AddCRS(4326, "WGS 84", "geographic 2D", 0);
        AddCRS(32631, "WGS 84 / UTM zone 31N", "projected", 0);
        AddCRS(27700, "OSGB36 / British National Grid", "projected", 1);
        AddCRS(41230, "O'Neill 50% grid_a", "projected", 0);
        AddCRS(41231, "O'Neill 50x gridXa", "projected", 0);
        db.Execute("insert into epsg_usage values (1, 'epsg_coordinatereferencesystem', 32631, 1262, 1)");
        // Uses the same extent as the row above and a code that is also a CRS code, but belongs to
        // the datum table. If the join ignored object_table_name, 27700 would wrongly turn up in
        // the extent search.
        db.Execute("insert into epsg_usage values (2, 'epsg_datum', 27700, 1262, 1)");
    }

    void AddCRS(int code, const std::string& name, const std::string& kind, int deprecated)
    {
        auto query = db.GetQuery("insert into epsg_coordinatereferencesystem (coord_ref_sys_code, coord_ref_sys_name, "
                                 "coord_ref_sys_kind, data_source, revision_date, deprecated, show_crs) "
                                 "values (?, ?, ?, 'EPSG', '2020-01-01', ?, 1)");
        // The binds take no index, so their order must follow the "?" marks: code, name, kind,
        // deprecated.
        query->BindInt(code);
        query->BindText(name);
        query->BindText(kind);
        query->BindInt(deprecated);
        db.ExecuteQuery(*query);
    }

    // Keeps the order in which the list delivers its rows, so the comparisons below check order as
    // well as content.
    std::vector<int> Codes(const Filter& filter)
    {
        std::vector<EntitySummary> list;
        crs.GetSummaries(list, filter);
        std::vector<int> codes;
        for (const EntitySummary& summary : list)
            codes.push_back(summary.code);
        return codes;
    }

    // Must be declared before crs, which takes its address: members are built in this order and
    // destroyed in reverse. GoogleTest creates a new fixture for each test, so each starts with
    // its own empty database.
    DB::SQLite db{":memory:", DB::SQLite::ModeReadWrite};
    CRSList crs{&db};
};

TEST_F(CRSSearch, PartialTextMatchesNamesAndCodesIgnoringAsciiCase)
{
    EXPECT_EQ(Codes(FilterByPartialCRSNameOrCode("wgs")), (std::vector<int>{4326, 32631}));
    // No name contains "277", so this hit comes from the code column alone.
    EXPECT_EQ(Codes(FilterByPartialCRSNameOrCode("277")), (std::vector<int>{27700}));
}

TEST_F(CRSSearch, WildcardsAndQuotesTypedByTheUserMatchOnlyThemselves)
{
    // Unescaped, the typed % would match any text and bring in 41231 too; in the same way the _ in
    // the next search would match the X in "gridXa".
    EXPECT_EQ(Codes(FilterByPartialCRSNameOrCode("50%")), (std::vector<int>{41230}));
    EXPECT_EQ(Codes(FilterByPartialCRSNameOrCode("grid_a")), (std::vector<int>{41230}));
    EXPECT_EQ(Codes(FilterByPartialCRSNameOrCode("O'Neill")), (std::vector<int>{41230, 41231}));
    EXPECT_EQ(Codes(FilterByExactCRSName("O'Neill 50x gridXa")), (std::vector<int>{41231}));
    // Written into the SQL, this text would make the condition true for each row. Bound, it is
    // just a name that no row has.
    EXPECT_TRUE(Codes(FilterByExactCRSName("x' or '1'='1")).empty());
}

TEST_F(CRSSearch, ExtentJoinCombinesWithConditionsAndSeesOnlyItsObjectTable)
{
    EXPECT_EQ(Codes(FilterCRSByExtent(1262)), (std::vector<int>{32631}));
    EXPECT_EQ(Codes(CombinedFilter(FilterCRSByExtent(1262), SimpleFilter(4), SimpleFilter(30))),
              (std::vector<int>{32631}));
    // Runs the four-filter form against SQLite, with a join, an empty filter and bound values
    // together. "utm" finds 32631 through its name despite the different case.
    EXPECT_EQ(Codes(CombinedFilter(FilterCRSByExtent(1262), FilterCRS(0), SimpleFilter(30),
                                   FilterByPartialCRSNameOrCode("utm"))),
              (std::vector<int>{32631}));
    // 4326 is dropped because it is not projected, and 27700 because it is deprecated.
    EXPECT_EQ(Codes(CombinedFilter(SimpleFilter(4), SimpleFilter(30))), (std::vector<int>{32631, 41230, 41231}));
}

}  // namespace
