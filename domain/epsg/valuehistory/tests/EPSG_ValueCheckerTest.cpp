/*
 * Checks the version lookup and text comparison of EPSG_ValueChecker against the real history
 * rows, so a change to that data can fail these tests without any change to the code. Two helpers
 * each build a short-lived checker and call CheckValue: Expected returns the value it wrote,
 * Matches returns its verdict. The remaining tests read the history and the version list directly,
 * and the last one exercises the two call counters.
 */
#include <gtest/gtest.h>

#include <string>

#include "domain/epsg/entities/FullVersion.h"
#include "domain/epsg/valuehistory/EPSG_ValueChecker.h"
#include "domain/epsg/valuehistory/ValueBaselines.h"
#include "domain/epsg/valuehistory/ValueBaselinesCopy.h"

using namespace Domain::EPSG;

namespace {

constexpr const char* CRS = "epsg_coordinatereferencesystem";
constexpr const char* ParmValue = "epsg_coordoperationparamvalue";
// Differs from the history values expected below, so getting it back shows that the history was
// not applied.
constexpr const char* Reference = "the reference value";

// The arguments that name one field, in CheckValue's order: for a parameter value the parameter,
// then the operation, then the method. Other tables leave the last two at 0.
struct Field {
    const char* table;
    const char* column;
    int code;
    int code2 = 0;
    int code3 = 0;
};

const Field CRS6893Name{CRS, "coord_ref_sys_name", 6893};
const Field CRS4151Datum{CRS, "datum_code", 4151};
const Field CRS3464Datum{CRS, "datum_code", 3464};
// Parameter 8656 of operation 9550 under method 9615.
const Field GridFile8656{ParmValue, "param_value_file_ref", 8656, 9550, 9615};
const Field Datum1294Date{"epsg_datum", "publication_date", 1294};
const Field Datum6277Date{"epsg_datum", "publication_date", 6277};
const Field Parameter1048{ParmValue, "parameter_value", 1048, 9276, 1081};
const Field Method9843Name{"epsg_coordoperationmethod", "coord_op_method_name", 9843};
// 1102 is the method code; the history does not tell the method's parameters apart, so this one
// field gathers the rows of all its usages.
const Field Method1102Order{"epsg_coordoperationparamusage", "sort_order", 1102};
const Field CRS4723Name{CRS, "coord_ref_sys_name", 4723};

// Three successive names of CRS 6893. The second drops the word "geoid" and the third turns the
// double blank after the plus sign into a single one, so the blanks in these literals matter.
const std::string Geoid = "WGS 84 / World Mercator +  EGM2008 geoid height";
const std::string TwoBlanks = "WGS 84 / World Mercator +  EGM2008 height";
const std::string OneBlank = "WGS 84 / World Mercator + EGM2008 height";

// Passes an empty found value and ignores the verdict. The starting text "not written" would show
// up in a failure if CheckValue left its output untouched, which an empty start could not reveal
// where "" is expected.
std::string Expected(const std::string& checkerVersion, const Field& field, const std::string& fileVersion,
                     const std::string& reference = Reference)
{
    std::string expected = "not written";
    EPSG_ValueChecker(checkerVersion)
        .CheckValue(fileVersion, field.table, field.column, field.code, "", reference, expected, field.code2,
                    field.code3);
    return expected;
}

// The store version is fixed at 10.076, so every file version used with it below is older than the
// store and the field's own history decides.
bool Matches(const Field& field, const std::string& fileVersion, const std::string& found,
             const std::string& reference = Reference)
{
    std::string expected;
    return EPSG_ValueChecker("10.076")
        .CheckValue(fileVersion, field.table, field.column, field.code, found, reference, expected, field.code2,
                    field.code3);
}

}  // namespace

// Each case asks for one field at one file version. A version between two entries takes the
// earlier one's value, as 9.0 does for CRS 6893, and one past the field's last entry falls back to
// the reference.
TEST(EPSG_ValueChecker, ExpectsTheValueOfTheFilesVersion)
{
    // The three parameter 1048 cases that expect the reference use permuted or zero codes. They
    // fix the role of each argument, because a lookup that mixed up operation, method and
    // parameter would find rows there.
    const struct {
        Field field;
        const char* fileVersion;
        std::string expected;
    } cases[] = {
        // Nothing below the first entry: its value holds for every older version.
        {CRS6893Name, "8.0", Geoid},
        {CRS6893Name, "8.7", Geoid},
        {CRS6893Name, "8.8", TwoBlanks},
        {CRS6893Name, "9.0", TwoBlanks},
        {CRS6893Name, "10.008", TwoBlanks},
        {CRS6893Name, "10.011", OneBlank},  // equal to the last entry is not above it
        {CRS6893Name, "10.013", Reference},
        {CRS6893Name, "10.075", Reference},
        {CRS6893Name, "10.076", Reference},  // as new as the reference store
        {CRS6893Name, "11.001", Reference},
        {CRS6893Name, "", Reference},
        {CRS6893Name, "no digits", Geoid},  // 0.0.0, below every entry
        {CRS6893Name, "EPSG v9.0 (2016)", TwoBlanks},
        {{CRS, "coord_ref_sys_name", 6893, 5, 7}, "8.8", TwoBlanks},  // code2 and code3 unused here
        {CRS4723Name, "8.0", "Grand Cayman 1959"},
        {CRS4723Name, "8.1", "Grand Cayman 1959"},
        {CRS4723Name, "8.2", "GCGD59"},
        // A value cleared and set again.
        {CRS4151Datum, "9.0", "6151"},
        {CRS4151Datum, "10.028", "6151"},
        {CRS4151Datum, "10.031", ""},
        {CRS4151Datum, "10.032", "6151"},
        {CRS4151Datum, "10.033", Reference},
        // Blanks count in full.
        {GridFile8656, "10.037", "NLCSRSV4A.GSB "},
        {GridFile8656, "10.038", "NLCSRSV4A.GSB"},
        // Datum dates from the history are given with colons.
        {Datum1294Date, "9.0", ""},
        {Datum1294Date, "9.9.1", ""},
        {Datum1294Date, "10.003", "2020:01:01"},
        {Datum1294Date, "10.005", "2020:01:01"},
        {Datum1294Date, "10.068", "2020:01:01"},
        {Datum1294Date, "10.074", "2020:06:01"},
        {Datum6277Date, "10.018", "1936:1962"},
        {Datum6277Date, "10.054", "1936:1962"},
        {Datum6277Date, "10.058", "1936:01:01"},
        {{"epsg_datum", "realization_epoch", 1294}, "10.003", Reference},  // no row holds that column
        // A parameter value under operation, method and parameter.
        {Parameter1048, "9.0", "4167.0"},
        {Parameter1048, "9.9.1", "4167.0"},
        {Parameter1048, "10.003", "4258.0"},
        {Parameter1048, "10.011", "4258.0"},
        {Parameter1048, "10.013", ""},
        {Parameter1048, "10.022", ""},
        {Parameter1048, "10.024", "4258.0"},
        {Parameter1048, "10.026", Reference},
        {{ParmValue, "parameter_value", 1048, 1081, 9276}, "9.9.1", Reference},
        {{ParmValue, "parameter_value", 9276, 1081, 1048}, "9.9.1", Reference},
        {{ParmValue, "parameter_value", 1048, 0, 0}, "9.9.1", Reference},
        // Letter case of the expected value is the history's.
        {Method9843Name, "8.7", "Geographic 2D CRS axis order reversal"},
        {Method9843Name, "8.8", "axis order reversal (2D)"},
        {Method9843Name, "9.1", "axis order reversal (2D)"},
        {Method9843Name, "9.2", "Axis Order Reversal (2D)"},
        // Parameter usages of one method share one field key.
        {Method1102Order, "10.008", "0"},
        {Method1102Order, "10.011", "5"},
        {Method1102Order, "10.012", "5"},
        {Method1102Order, "10.013", "6"},
        {Method1102Order, "10.015", Reference},
        {{"epsg_unitofmeasure", "factor_c", 1030}, "8.7", "3.1556925445e+16"},
        {{"epsg_unitofmeasure", "factor_b", 1029}, "8.8", "1.0"},
        // Fields without rows.
        {{CRS, "datum_code", 4326}, "8.0", Reference},
        {{"", "", 4326}, "8.0", Reference},
        {{"epsg_ellipsoid", "semi_major_axis", 7030}, "8.0", Reference},
        {{"EPSG_DATUM", "publication_date", 1294}, "10.003", Reference},  // names compare exactly
    };
    // EXPECT lets the remaining cases run after a mismatch, and the message names the field and
    // version because all cases share this line.
    for (const auto& c : cases)
        EXPECT_EQ(Expected("10.076", c.field, c.fileVersion), c.expected)
            << c.field.table << "." << c.field.column << " " << c.field.code << " at " << c.fileVersion;
}

// Only values taken from the history are rewritten with colons. Both calls bypass the history, the
// first because 10.075 is later than the field's last entry and the second because no file version
// is given.
TEST(EPSG_ValueChecker, ReferenceDatesKeepTheirHyphens)
{
    EXPECT_EQ(Expected("10.076", Datum1294Date, "10.075", "2020-06-01"), "2020-06-01");
    EXPECT_EQ(Expected("10.076", Datum1294Date, "", "2020-06-01"), "2020-06-01");
}

// A file must be strictly older than the store for the history to count. With a store at 10.054, a
// file at 10.051 still gets the historical value, while one at 10.054 gets the reference.
TEST(EPSG_ValueChecker, ReferenceStoreVersionCapsTheHistory)
{
    // The empty text is a real history value here, meaning the field was unset in that release; it
    // differs from both the reference and the helper's starting text.
    EXPECT_EQ(Expected("10.054", CRS3464Datum, "9.0"), "");
    EXPECT_EQ(Expected("10.054", CRS3464Datum, "10.051"), "");
    EXPECT_EQ(Expected("10.054", CRS3464Datum, "10.054"), Reference);
    EXPECT_EQ(Expected("10.054", CRS3464Datum, "10.068"), Reference);
    // A store without a readable version never uses the history.
    for (const char* version : {"<unknown>", ""}) {
        // CRS 6893 has history for 8.7, so only the store's version can be what keeps it from
        // being used. Even the lowest file version, 0.0.0 from "no digits", does not count as
        // older than such a store.
        EXPECT_EQ(Expected(version, CRS6893Name, "8.7"), Reference) << version;
        EXPECT_EQ(Expected(version, CRS6893Name, "no digits"), Reference) << version;
    }
}

TEST(EPSG_ValueChecker, ComparesTextsIgnoringLetterCaseOnly)
{
    EXPECT_TRUE(Matches(CRS6893Name, "9.0", "wgs 84 / WORLD MERCATOR +  egm2008 HEIGHT"));
    EXPECT_FALSE(Matches(CRS6893Name, "9.0", OneBlank));
    // An expected empty value is a value like any other: an empty field matches it and the former
    // code 6151 does not.
    EXPECT_TRUE(Matches(CRS4151Datum, "10.031", ""));
    EXPECT_FALSE(Matches(CRS4151Datum, "10.031", "6151"));
    // The history changes this name's letter case at 9.2, yet the same found text matches on both
    // sides of that change.
    for (const char* version : {"8.8", "9.0", "9.1", "9.2"})
        EXPECT_TRUE(Matches(Method9843Name, version, "AXIS ORDER REVERSAL (2d)")) << version;
    // At 8.7 the name still has its older wording, which differs in more than case.
    EXPECT_FALSE(Matches(Method9843Name, "8.7", "axis order reversal (2D)"));
    // The history value for 10.037 ends in a blank, and the found text lacks it.
    EXPECT_FALSE(Matches(GridFile8656, "10.037", "NLCSRSV4A.GSB"));
    EXPECT_TRUE(Matches(GridFile8656, "10.037", "nlcsrsv4a.gsb "));
    const Field factorC1030{"epsg_unitofmeasure", "factor_c", 1030};
    EXPECT_TRUE(Matches(factorC1030, "8.7", "3.1556925445E+16"));
    // The same number in another notation does not match, nor does an exponent without its plus
    // sign or "1" for "1.0".
    EXPECT_FALSE(Matches(factorC1030, "8.7", "31556925445000000"));
    EXPECT_FALSE(Matches(factorC1030, "8.7", "3.1556925445e16"));
    EXPECT_FALSE(Matches({"epsg_unitofmeasure", "factor_b", 1029}, "8.8", "1"));
    // Accented capitals are lowered too.
    EXPECT_TRUE(Matches({CRS, "coord_ref_sys_name", 6184}, "8.5",
                        "CAIS DA FIGUEIRINHA - ANGRA DO HERO\xC3\x8DSMO HEIGHT"));
    // Case folding does not strip accents, so a plain i is a different letter.
    EXPECT_FALSE(Matches({CRS, "coord_ref_sys_name", 6184}, "8.5", "Cais da Figueirinha - Angra do Heroismo height"));
    // Without history the reference value is compared.
    EXPECT_TRUE(Matches({"epsg_ellipsoid", "ellipsoid_name", 7030}, "8.0", "wgs 84", "WGS 84"));

    std::string expected;
    // The found text matches in capitals, but the value handed back keeps the history's spelling
    // and is not a copy of what was found.
    EPSG_ValueChecker("10.076").CheckValue("8.8", Method9843Name.table, Method9843Name.column, 9843,
                                           "AXIS ORDER REVERSAL (2D)", Reference, expected, 0, 0);
    EXPECT_EQ(expected, "axis order reversal (2D)");
}

TEST(EPSG_ValueChecker, GivesAFieldsHistoryInTableOrder)
{
    const auto history = EPSG_ValueChecker::GetValueHistory(Parameter1048.table, Parameter1048.column, 1048, 9276, 1081);
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& entry : history)
        entries.emplace_back(entry.version, entry.value);
    // Each change leaves two rows, the older release and the newer one, so these six are three
    // changes: set to 4258.0 in 10.003, cleared in 10.013 and restored in 10.024. The repeated
    // values are therefore expected.
    const std::vector<std::pair<std::string, std::string>> parameter1048 = {
        {"9.9.1", "4167.0"}, {"10.003", "4258.0"}, {"10.011", "4258.0"},
        {"10.013", ""},      {"10.022", ""},       {"10.024", "4258.0"}};
    EXPECT_EQ(entries, parameter1048);

    const auto usages = EPSG_ValueChecker::GetValueHistory(Method1102Order.table, Method1102Order.column, 1102, 0, 0);
    // Six usages with one change each, two rows apiece. The count is an ASSERT because the loop's
    // expectations make sense only for this layout.
    ASSERT_EQ(usages.size(), 12u);
    for (std::size_t i = 0; i < usages.size(); ++i) {
        EXPECT_EQ(usages[i].version, i % 2 ? "10.013" : "10.011");
        // Even rows hold the old order and odd rows the new one, which is one higher: rows 0 and 1
        // give 0 and 1, rows 10 and 11 give 5 and 6. So a file at 10.011 gets 5, from the last row
        // with that version.
        EXPECT_EQ(usages[i].value, std::to_string(i / 2 + i % 2));
    }
    EXPECT_TRUE(EPSG_ValueChecker::GetValueHistory(CRS, "datum_code", 4326, 0, 0).empty());
    EXPECT_EQ(EPSG_ValueChecker::GetValueHistory(CRS, "datum_code", 2000, 0, 0).size(), 4u);
}

TEST(EPSG_ValueChecker, KnowsTheDatasetVersionsInOrder)
{
    const auto versions = EPSG_ValueChecker::GetKnownVersions();
    // Also protects the fixed positions 26 and 62 used further down, 62 being the last of 63.
    ASSERT_EQ(versions.size(), 63u);
    EXPECT_EQ(versions.front(), "8.0");
    EXPECT_EQ(versions.back(), "10.076");
    EXPECT_EQ(versions.back(), BaselineDatasetVersion);
    // Starts at 1 to compare each version with its predecessor. Strictly less rules out duplicates
    // as well as wrong order.
    for (std::size_t i = 1; i < versions.size(); ++i)
        EXPECT_LT(FullVersion(versions[i - 1]), FullVersion(versions[i])) << versions[i];
    // Versions compare number by number, not as texts.
    EXPECT_LT(FullVersion("9.8.9"), FullVersion("9.8.15"));
    EXPECT_LT(FullVersion("9.8.15"), FullVersion("9.9.1"));
    EXPECT_LT(FullVersion("9.9.1"), FullVersion("10.003"));
    // Leading zeros do not count and a missing third number equals 0.
    EXPECT_EQ(FullVersion("10.003"), FullVersion("10.3.0"));

    const auto known = KnownDatasetVersions();
    EXPECT_EQ(known[26].Version, "9.8.15");
    EXPECT_EQ(known[26].ReleaseDate, "2020-07-26");
    EXPECT_EQ(known[62].ReleaseDate, "2022-08-30");
}

// The checker's count runs 0, -1, -2, -1, 0 while the copy's goes down and up once in between, so
// the interleaving would expose a shared counter.
TEST(EPSG_ValueChecker, BalancedInitializeAndFinalizeNest)
{
    using namespace Epsg_valuechecker;
    // The counter lives as long as the process, so this holds only if whatever ran earlier left
    // its calls balanced.
    EXPECT_FALSE(IsInitialized());
    Initialize();
    Epsg_valuecheckerbaselines::Initialize();
    Initialize();
    EXPECT_TRUE(IsInitialized());
    Finalize();
    // One Finalize has answered the inner Initialize only; the outer one is still open.
    EXPECT_TRUE(IsInitialized());
    Epsg_valuecheckerbaselines::Finalize();
    Finalize();
    EXPECT_FALSE(IsInitialized());
    EXPECT_FALSE(Epsg_valuecheckerbaselines::IsInitialized());
    // The rows are constant data, readable whatever the count.
    EXPECT_FALSE(ValueBaselines().empty());
}
