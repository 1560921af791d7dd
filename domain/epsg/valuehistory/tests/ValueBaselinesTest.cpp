/*
 * Checks the value baseline table as a list of pairs, where an even row holds a field's value
 * before a change and the odd row after it the value in the next known version. KeyOf tells
 * whether two rows belong to one field, and VersionPositions gives versions an order that can be
 * compared. The two tests on the full history skip themselves while the table is shorter, and the
 * rest run on the rows at hand. One test compares the table with its copy, and another runs the
 * generator again and compares its output with the stored files.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "app/tests/TestSupport.h"
#include "domain/epsg/valuehistory/ValueBaselines.h"
#include "domain/epsg/valuehistory/ValueBaselinesCopy.h"

using namespace Domain::EPSG;

namespace {

// Twice the 6625 pairs that the per-step counts below add up to. The skip tests for equality, so a
// table that outgrows this number is skipped as well until the constant and the expected counts
// are updated together.
constexpr std::size_t FullHistoryRows = 13250;

// Two levels above the test data directory. The path must not end in a slash, since the first
// parent_path would then drop only the slash.
const std::filesystem::path LibraryFolder = std::filesystem::path(KORVATEL_TEST_DATA_DIR).parent_path().parent_path();

using FieldKey = std::tuple<std::string_view, std::string_view, std::int32_t, std::int32_t, std::int32_t>;

// Version and value are left out, so the rows of one field compare equal across its whole history.
// The key holds views of the names, so the table's text must outlive it.
FieldKey KeyOf(const ValueBaseline& row) { return {row.tableName, row.columnName, row.key1, row.key2, row.key3}; }

// Versions can't be compared as text, where "10.003" sorts before "8.1", so their place in the
// known list serves as their order.
std::map<std::string_view, std::size_t> VersionPositions()
{
    std::map<std::string_view, std::size_t> positions;
    // The size is read before the insertion, so the first version gets 0 and the next 1. A
    // repeated version would be ignored and leave no gap in the numbers.
    for (const KnownDatasetVersion& known : KnownDatasetVersions())
        positions.emplace(known.Version, positions.size());
    return positions;
}

// Both ranges leave out their ends: 3576 and 32999 pass, while 0, 33000 and 60000000 fail.
bool IsDatasetCode(std::int32_t code) { return (code > 0 && code < 33000) || (code > 60000000 && code < 70000000); }

// The history until the full rows are supplied holds only the rows whose values are known.
#define SKIP_WITHOUT_FULL_HISTORY()                                                                          \
    if (ValueBaselines().size() != FullHistoryRows)                                                          \
    GTEST_SKIP() << "needs the full history of " << FullHistoryRows << " rows; the data file holds "        \
                 << ValueBaselines().size()

}  // namespace

TEST(ValueBaselines, RowsComeInPairsOfOneFieldOverConsecutiveVersions)
{
    const auto rows = ValueBaselines();
    const auto positions = VersionPositions();
    // An odd count stops the test here, because the loop steps by two and reads rows[i + 1].
    ASSERT_EQ(rows.size() % 2, 0u);
    std::map<FieldKey, const ValueBaseline*> newestOfField;
    std::pair<std::size_t, std::string_view> lastStep{0, ""};
    for (std::size_t i = 0; i < rows.size(); i += 2) {
        const ValueBaseline& older = rows[i];
        const ValueBaseline& newer = rows[i + 1];
        // Has to be fatal: the at() calls below throw on a version that is not in the known list.
        ASSERT_TRUE(positions.count(older.version) && positions.count(newer.version)) << "row " << i;
        EXPECT_EQ(KeyOf(older), KeyOf(newer)) << "row " << i;
        // Neighbours in the known list are meant, not neighbouring numbers: the table's last pair
        // goes from 10.068 to 10.074.
        EXPECT_EQ(positions.at(newer.version), positions.at(older.version) + 1) << "row " << i;
        // Pairs stand by change step, then by table name.
        const std::pair<std::size_t, std::string_view> step{positions.at(older.version), older.tableName};
        // Equal steps are allowed, since many pairs share both version and table.
        EXPECT_LE(lastStep, step) << "row " << i;
        lastStep = step;
        // A field's history is continuous from one change step to a later one.
        const auto previous = newestOfField.find(KeyOf(older));
        // One field may have several pairs within one step, as sort_order of 1102 has from 10.011
        // to 10.013. These all start from the same older version, so one's newer value need not be
        // the next one's older value. Across steps it must be, even when versions without a change
        // lie between them.
        if (previous != newestOfField.end() && previous->second->version != newer.version) {
            EXPECT_EQ(previous->second->value, older.value) << "row " << i;
        }
        newestOfField[KeyOf(older)] = &newer;
    }
}

TEST(ValueBaselines, KeysAndVersionsAreTheDatasets)
{
    for (const ValueBaseline& row : ValueBaselines()) {
        EXPECT_TRUE(IsDatasetCode(row.key1)) << row.key1;
        const bool parameterValue = row.tableName == "epsg_coordoperationparamvalue";
        // Only parameter values need three codes to name a field. The comparison works both ways:
        // such a row must have the extra keys, and a row of another table must not.
        EXPECT_EQ(row.key2 > 0, parameterValue) << row.tableName << " " << row.key1;
        EXPECT_EQ(row.key3 > 0, parameterValue) << row.tableName << " " << row.key1;
        if (parameterValue) {
            EXPECT_TRUE(IsDatasetCode(row.key2) && IsDatasetCode(row.key3)) << row.key1;
        }
        // Rows run from 8.1 to 10.074, so these versions outside that span must not turn up.
        EXPECT_NE(row.version, "8.0");
        EXPECT_NE(row.version, "10.075");
        EXPECT_NE(row.version, "10.076");
    }
}

TEST(ValueBaselines, FirstAndLastPairsAreTheTablesEnds)
{
    const auto rows = ValueBaselines();
    // Four rows make the first and the last pair two different pairs.
    ASSERT_GE(rows.size(), 4u);
    const ValueBaseline& first = rows[0];
    // The expected texts are views, so the tuples compare characters and not pointers.
    EXPECT_EQ(std::tie(first.tableName, first.columnName, first.key1, first.version, first.value),
              std::make_tuple(std::string_view("epsg_coordinatereferencesystem"), std::string_view("coord_sys_code"),
                              3576, std::string_view("8.1"), std::string_view("4462")));
    EXPECT_EQ(rows[1].version, "8.2");
    EXPECT_EQ(rows[1].value, "1035");
    // Counted from the end, so the check holds for the short table as well as the full one.
    const ValueBaseline& last = rows[rows.size() - 1];
    EXPECT_EQ(std::tie(last.tableName, last.columnName, last.key1, last.version, last.value),
              std::make_tuple(std::string_view("epsg_datum"), std::string_view("publication_date"), 1294,
                              std::string_view("10.074"), std::string_view("2020-06-01")));
    EXPECT_EQ(rows[rows.size() - 2].version, "10.068");
    EXPECT_EQ(rows[rows.size() - 2].value, "2020-01-01");
}

TEST(ValueBaselines, TextsAreTheDatasetsOwn)
{
    std::set<std::string_view> values;
    bool lineFeedOf6302 = false;
    bool identicalPairOf6302 = false;
    const auto rows = ValueBaselines();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        values.insert(rows[i].value);
        if (rows[i].key1 == 6302 && rows[i].columnName == "origin_description") {
            lineFeedOf6302 = lineFeedOf6302 || rows[i].value.find('\n') != std::string_view::npos;
            // An even row opens a pair, so i + 1 is its newer row. This pair has the same text on
            // both sides and must stay in the table although its value did not change.
            if (i % 2 == 0 && rows[i].version == "9.3")
                identicalPairOf6302 = rows[i + 1].version == "9.4" && rows[i + 1].value == rows[i].value;
        }
        // Line feeds are part of some texts, but carriage returns and tabs must not appear in any.
        EXPECT_EQ(rows[i].value.find('\r'), std::string_view::npos);
        EXPECT_EQ(rows[i].value.find('\t'), std::string_view::npos);
    }
    // Spelling counts to the last character: the file name is expected both with and without its
    // trailing blank, and the accented letter as its two UTF-8 bytes.
    for (const char* text : {"3.1556925445e+16", "NLCSRSV4A.GSB ", "NLCSRSV4A.GSB", "1936-1962", "", "4258.0",
                             "-3.411455", "Cais da Figueirinha - Angra do Hero\xC3\xADsmo height"})
        EXPECT_TRUE(values.count(text)) << text;
    EXPECT_TRUE(lineFeedOf6302);
    EXPECT_TRUE(identicalPairOf6302);
    // The same number with a capital E and no plus sign would mean that the text had been
    // reformatted.
    EXPECT_FALSE(values.count("3.1556925445E16"));
}

TEST(ValueBaselines, CopyEqualsTheHistoryRowByRowAndSharesNothing)
{
    const auto rows = ValueBaselines();
    const auto copy = ValueBaselinesCopy();
    ASSERT_EQ(copy.size(), rows.size());
    // Were both the same array, the comparison below would pass without proving anything.
    EXPECT_NE(copy.data(), rows.data());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(KeyOf(copy[i]), KeyOf(rows[i])) << "row " << i;
        EXPECT_EQ(copy[i].version, rows[i].version) << "row " << i;
        EXPECT_EQ(copy[i].value, rows[i].value) << "row " << i;
    }
}

TEST(ValueBaselines, AreGeneratedFromTheCurrentDataFiles)
{
    TestSupport::TempFolder out("korvatel-valuehistory");
    // The quotes keep paths with blanks in one piece for the shell. Only standard output is
    // discarded, so the script's errors still show.
    const std::string command = "/usr/bin/python3 '" + (LibraryFolder / "gen" / "generate_value_baselines.py").string() +
                                "' '" + out.Path().string() + "' > /dev/null";
    // A failed run ends the test before files that may not have been written are compared.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // The contents must match exactly, so a change made by hand in one of these files fails here.
    for (const char* file : {"KnownDatasetVersionsTable.cpp", "ValueBaselineRows.inc", "ValueBaselinesTable.cpp",
                             "ValueBaselinesCopyTable.cpp"})
        EXPECT_EQ(TestSupport::ReadFile(out.Path() / file), TestSupport::ReadFile(LibraryFolder / file))
            << file << " differs from a fresh run of the generator";
}

TEST(ValueBaselines, FullHistoryHasItsCounts)
{
    SKIP_WITHOUT_FULL_HISTORY();
    // An example of how the counts relate: coord_axis_orientation has 92 rows, which is 46 pairs
    // over 40 fields, so some fields changed more than once. Over all columns the rows add up to
    // 13250, the field keys to 4230 and the empty values to 5344, so a changed entry must be
    // matched in the totals below.
    const struct {
        const char* table;
        const char* column;
        std::size_t rows;
        std::size_t fieldKeys;
        std::size_t empty;
    } columnCounts[] = {
        {"epsg_coordinateaxis", "coord_axis_code", 74, 37, 0},
        {"epsg_coordinateaxis", "coord_sys_code", 70, 35, 0},
        {"epsg_coordinateaxis", "coord_axis_name_code", 70, 35, 0},
        {"epsg_coordinateaxis", "coord_axis_orientation", 92, 40, 0},
        {"epsg_coordinateaxis", "coord_axis_abbreviation", 96, 48, 0},
        {"epsg_coordinateaxis", "uom_code", 28, 14, 8},
        {"epsg_coordinateaxis", "coord_axis_order", 42, 21, 0},
        {"epsg_coordinatereferencesystem", "coord_ref_sys_code", 8, 4, 0},
        {"epsg_coordinatereferencesystem", "coord_ref_sys_name", 406, 202, 0},
        {"epsg_coordinatereferencesystem", "coord_ref_sys_kind", 4, 2, 0},
        {"epsg_coordinatereferencesystem", "coord_sys_code", 16, 8, 1},
        {"epsg_coordinatereferencesystem", "datum_code", 9710, 2618, 4854},
        {"epsg_coordinatereferencesystem", "projection_conv_code", 76, 35, 30},
        {"epsg_coordinatereferencesystem", "cmpd_horizcrs_code", 6, 3, 1},
        {"epsg_coordinatereferencesystem", "cmpd_vertcrs_code", 2, 1, 1},
        {"epsg_coordinatesystem", "coord_sys_name", 12, 6, 0},
        {"epsg_coordinatesystem", "coord_sys_type", 4, 2, 0},
        {"epsg_coordoperation", "coord_op_name", 390, 182, 0},
        {"epsg_coordoperation", "coord_op_type", 6, 3, 0},
        {"epsg_coordoperation", "source_crs_code", 30, 15, 0},
        {"epsg_coordoperation", "target_crs_code", 46, 16, 0},
        {"epsg_coordoperation", "coord_op_method_code", 16, 8, 0},
        {"epsg_coordoperationmethod", "coord_op_method_name", 56, 24, 0},
        {"epsg_coordoperationmethod", "reverse_op", 2, 1, 0},
        {"epsg_coordoperationparam", "parameter_name", 34, 13, 0},
        {"epsg_coordoperationparamusage", "sort_order", 20, 3, 0},
        {"epsg_coordoperationparamusage", "param_sign_reversal", 8, 3, 2},
        {"epsg_coordoperationparamvalue", "parameter_value", 312, 145, 135},
        {"epsg_coordoperationparamvalue", "param_value_file_ref", 348, 162, 135},
        {"epsg_coordoperationparamvalue", "uom_code", 234, 109, 115},
        {"epsg_datum", "datum_name", 82, 41, 0},
        {"epsg_datum", "datum_type", 106, 53, 0},
        {"epsg_datum", "origin_description", 240, 101, 9},
        {"epsg_datum", "publication_date", 550, 213, 49},
        {"epsg_datum", "ellipsoid_code", 8, 4, 2},
        {"epsg_datum", "prime_meridian_code", 4, 2, 2},
        {"epsg_primemeridian", "greenwich_longitude", 2, 1, 0},
        {"epsg_unitofmeasure", "uom_code", 6, 3, 0},
        {"epsg_unitofmeasure", "unit_of_meas_name", 12, 6, 0},
        {"epsg_unitofmeasure", "unit_of_meas_type", 6, 3, 0},
        {"epsg_unitofmeasure", "target_uom_code", 8, 4, 0},
        {"epsg_unitofmeasure", "factor_b", 4, 2, 0},
        {"epsg_unitofmeasure", "factor_c", 4, 2, 0},
    };
    // Pairs per change step, by the step's older version.
    const std::map<std::string_view, std::size_t> stepPairs = {
        {"8.1", 44}, {"8.2", 41}, {"8.3", 8}, {"8.4", 13}, {"8.5", 34}, {"8.6", 21}, {"8.7", 51}, {"8.8", 6},
        {"8.9", 101}, {"9.0", 4}, {"9.1", 15}, {"9.2", 47}, {"9.3", 17}, {"9.4", 29}, {"9.5", 9}, {"9.6", 9},
        {"9.7", 47}, {"9.8.2", 1}, {"9.8.3", 34}, {"9.8.7", 24}, {"9.8.9", 11}, {"9.8.11", 1}, {"9.8.12", 9},
        {"9.8.13", 19}, {"9.8.15", 8}, {"9.9.1", 373}, {"10.003", 7}, {"10.005", 2}, {"10.007", 8}, {"10.008", 34},
        {"10.011", 32}, {"10.013", 8}, {"10.015", 59}, {"10.018", 44}, {"10.019", 20}, {"10.021", 8}, {"10.022", 250},
        {"10.024", 3}, {"10.026", 12}, {"10.028", 193}, {"10.031", 2}, {"10.033", 47}, {"10.034", 8}, {"10.035", 6},
        {"10.037", 3}, {"10.038", 7}, {"10.039", 332}, {"10.047", 2}, {"10.051", 2246}, {"10.054", 4}, {"10.058", 1},
        {"10.059", 6}, {"10.063", 21}, {"10.068", 2284},
    };
    const auto rows = ValueBaselines();
    std::set<FieldKey> fieldKeys;
    std::map<std::pair<std::string_view, std::string_view>, std::set<FieldKey>> keysPerColumn;
    std::map<std::pair<std::string_view, std::string_view>, std::size_t> rowsPerColumn, emptyPerColumn;
    std::size_t empty = 0;
    std::map<std::string_view, std::size_t> pairsPerStep;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto column = std::make_pair(rows[i].tableName, rows[i].columnName);
        fieldKeys.insert(KeyOf(rows[i]));
        keysPerColumn[column].insert(KeyOf(rows[i]));
        ++rowsPerColumn[column];
        // Adds 0 or 1, so a column without empty values still gets its entry.
        emptyPerColumn[column] += rows[i].value.empty();
        empty += rows[i].value.empty();
        // Only the older row counts, which gives one count a pair under the step's older version.
        if (i % 2 == 0)
            ++pairsPerStep[rows[i].version];
    }
    EXPECT_EQ(rows.size() / 2, 6625u);
    EXPECT_EQ(fieldKeys.size(), 4230u);
    EXPECT_EQ(empty, 5344u);
    // Must come before the loop, whose lookups would add a listed column that the table lacks.
    // Together they catch a missing column and an unlisted one.
    EXPECT_EQ(rowsPerColumn.size(), std::size(columnCounts));
    for (const auto& c : columnCounts) {
        const auto column = std::make_pair(std::string_view(c.table), std::string_view(c.column));
        EXPECT_EQ(rowsPerColumn[column], c.rows) << c.table << "." << c.column;
        EXPECT_EQ(keysPerColumn[column].size(), c.fieldKeys) << c.table << "." << c.column;
        EXPECT_EQ(emptyPerColumn[column], c.empty) << c.table << "." << c.column;
    }
    // Comparing whole maps also catches a step that is missing or not expected.
    EXPECT_EQ(pairsPerStep, stepPairs);
}

TEST(ValueBaselines, FullHistoryHasTheTellingRowsInPlace)
{
    SKIP_WITHOUT_FULL_HISTORY();
    const auto rows = ValueBaselines();
    const struct {
        // The index follows from the pairs per step: 2063 pairs precede step 10.051, so its first
        // row is 4126. Likewise 4341 pairs precede step 10.068, which makes 8683 the newer row of
        // its first pair.
        std::size_t row;
        const char* column;
        std::int32_t key1;
        const char* version;
        const char* value;
    } cases[] = {
        {2, "coord_ref_sys_name", 4723, "8.1", "Grand Cayman 1959"},
        {3, "coord_ref_sys_name", 4723, "8.2", "GCGD59"},
        {72, "publication_date", 1077, "8.1", "2000-01-01"},
        {232, "coord_ref_sys_name", 6184, "8.5", "Cais da Figueirinha - Angra do Hero\xC3\xADsmo height"},
        {394, "uom_code", 1029, "8.7", "1029"},
        {403, "factor_b", 1029, "8.8", "1.0"},
        {432, "parameter_value", 5622, "8.8", "370.396"},
        {1150, "greenwich_longitude", 8905, "9.8.12", "-3.411658"},
        {2076, "sort_order", 1102, "10.011", "0"},
        {2087, "sort_order", 1102, "10.013", "6"},
        {2251, "publication_date", 6277, "10.018", "1936-1962"},
        {2408, "parameter_value", 9647, "10.022", ""},
        {2411, "param_value_file_ref", 9647, "10.024", ""},
        {4126, "datum_code", 2000, "10.051", ""},
        {8683, "datum_code", 2000, "10.074", ""},
        {8625, "publication_date", 6277, "10.058", "1936-01-01"},
        {13244, "datum_name", 1294, "10.068", "Indonesian Geoid 2020"},
    };
    for (const auto& c : cases) {
        // The skip above guarantees 13250 rows, so the highest index listed, 13244, is in range.
        EXPECT_EQ(rows[c.row].columnName, c.column) << "row " << c.row;
        EXPECT_EQ(rows[c.row].key1, c.key1) << "row " << c.row;
        EXPECT_EQ(rows[c.row].version, c.version) << "row " << c.row;
        EXPECT_EQ(rows[c.row].value, c.value) << "row " << c.row;
    }
}
