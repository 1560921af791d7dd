/*
 * Checks the lookup by name and ellipsoid against known codes, then the two tables it searches,
 * and last that those tables equal what their generator writes. The table tests read the spans
 * directly and check what the lookup builds on: normalised row names that are unique, and aliases
 * that need one step only. The last test starts a separate process and needs /usr/bin/python3 and
 * the generator script in the source tree.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <set>
#include <string>

#include "app/StringUtils.h"
#include "app/tests/TestSupport.h"
#include "domain/epsg/identify/CRSIdentifier.h"
#include "domain/epsg/identify/CRSTables.h"

using namespace Domain::EPSG;

namespace {

// Two levels above the test data folder, where the generated tables and gen/ lie. The configured
// path must come without a trailing slash, or the first parent_path would strip only that slash.
const std::filesystem::path LibraryFolder = std::filesystem::path(KORVATEL_TEST_DATA_DIR).parent_path().parent_path();

// Repeats CRSIdentifier::NormaliseName, which is private; both must treat names alike for the
// uniqueness check below to say anything about the lookup.
std::string Normalised(const std::string& name) { return Utils::ReplaceChars(name, CRS_NameIgnoredChars, ""); }

struct Ellipsoid {
    double a;
    double inverseFlattening;
};
// Same axis as GRS1980, with an inverse flattening 1.462e-6 larger: above the strict tolerance of
// 1e-6, below the lenient 1e-5. That is why NAD83 with these numbers gives 0 when strict and 4269
// when lenient.
constexpr Ellipsoid WGS84{6378137, 298.257223563};
constexpr Ellipsoid GRS1980{6378137, 298.257222101};
constexpr Ellipsoid International1924{6378388, 297};
constexpr Ellipsoid Clarke1866{6378206.4, 294.978698213898};
constexpr Ellipsoid Clarke1880RGS{6378249.145, 293.465};
constexpr Ellipsoid Airy1830{6377563.396, 299.3249646};

}  // namespace

TEST(CRSIdentifier, IdentifiesByNameAndEllipsoid)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Code 0 stands for the empty summary, that is, no match. With an axis tolerance of 0.01,
    // 6378388.009 still finds ED50 and 6378388.02 does not. A NaN fails the comparison even when
    // lenient. For "NZMG" the ellipsoid picks the row: International 1924 gives 4272, GRS 1980
    // gives 4167.
    const struct {
        const char* name;
        Ellipsoid ellipsoid;
        bool lenient;
        int code;
    } cases[] = {
        {"WGS 84", WGS84, false, 4326},
        {"WGS84", WGS84, false, 4326},
        {"WGS-84", WGS84, false, 4326},
        {"WGS_84", WGS84, false, 4326},
        {"WGS/84", WGS84, false, 4326},
        {"wgs 84", WGS84, false, 0},  // letter case counts
        {"WGS\t84", WGS84, false, 0},  // only the six characters are removed
        {"Abidjan 87", Clarke1880RGS, false, 4143},
        {"Jamaica 1969", Clarke1866, false, 4242},
        {"Camacupa", Clarke1880RGS, false, 4220},
        {"NZMG", International1924, false, 4272},
        {"New Zealand", International1924, false, 4272},
        {"NZMG", GRS1980, false, 4167},
        {"NZMG", WGS84, false, 0},
        {"NZGD 2000", GRS1980, false, 4167},
        {"NZGD00", GRS1980, false, 4167},
        {"NAD83", WGS84, false, 0},
        {"NAD83", WGS84, true, 4269},
        {"ED50", {6378388.009, 297}, false, 4230},
        {"ED50", {6378388.02, 297}, false, 0},
        {"ED50", {nan, 297}, false, 0},
        {"ED50", {6378388, nan}, true, 0},
        {"WGS 84 (deg)", WGS84, false, 63266405},
        {"WGS84(deg)", WGS84, false, 63266405},
        {"ED50", WGS84, false, 0},  // the name's row has another ellipsoid: no other row is tried
        {"", WGS84, false, 0},
        {"OSGB36", Airy1830, false, 4277},  // not hidden by the alias "OSGB 36" of the absent "OSGB 1936"
        {"OSGB 36", Airy1830, false, 4277},
        {"M'poraloko", {6378249.2, 293.466021293627}, false, 4266},
        {"Mporaloko", {6378249.2, 293.466021293627}, false, 4266},
        {"PD83", {6377397.155, 299.1528128}, false, 4746},
        {"Hong Kong 1963", {20926348, 294.260676369261}, false, 4738},  // the axis in the ellipsoid's feet
    };
    const CRSIdentifier identifier;
    for (const auto& c : cases) {
        EXPECT_EQ(identifier.Identify(c.name, c.ellipsoid.a, c.ellipsoid.inverseFlattening, c.lenient).coord_ref_sys_code,
                  c.code)
            << c.name << (c.lenient ? " lenient" : " strict");
    }
}

TEST(CRSIdentifier, AnswersWithTheWholeRow)
{
    const CRSIdentifier identifier;
    const CRS_Summary ed50 = identifier.Identify("ED50", 6378388, 297, false);
    EXPECT_EQ(ed50.coord_ref_sys_name, "ED50");
    EXPECT_EQ(ed50.datum_code, 6230);
    EXPECT_EQ(ed50.datum_name, "European Datum 1950");
    EXPECT_EQ(ed50.realization_epoch, "");
    EXPECT_EQ(ed50.publication_date, "1950-06-30");
    EXPECT_EQ(ed50.frame_reference_epoch, 0.0);
    EXPECT_EQ(ed50.ellipsoid_code, 7022);
    EXPECT_EQ(ed50.ellipsoid_name, "International 1924");
    EXPECT_EQ(ed50.semi_major_axis, 6378388.0);
    EXPECT_EQ(ed50.inv_flattening, 297.0);

    const CRS_Summary itrf = identifier.Identify("ITRF2014", 6378137, 298.257222101, false);
    EXPECT_EQ(itrf.datum_code, 1165);
    EXPECT_EQ(itrf.publication_date, "2016-01-22");
    EXPECT_EQ(itrf.frame_reference_epoch, 2010.0);
    EXPECT_EQ(identifier.Identify("NAD27", 6378206.4, 294.978698213898, false).publication_date, "1927");

    // The same arguments give the same answer, whatever came in between.
    const CRS_Summary again = identifier.Identify("ED50", 6378388, 297, false);
    EXPECT_EQ(again.coord_ref_sys_code, ed50.coord_ref_sys_code);
    EXPECT_EQ(again.datum_name, ed50.datum_name);

    const CRS_Summary empty;
    EXPECT_EQ(empty.coord_ref_sys_code, 0);
    EXPECT_TRUE(empty.coord_ref_sys_name.empty() && empty.datum_name.empty() && empty.ellipsoid_name.empty() &&
                empty.publication_date.empty() && empty.realization_epoch.empty());
    EXPECT_EQ(empty.semi_major_axis + empty.inv_flattening + empty.frame_reference_epoch, 0.0);
}

TEST(CRSTables, HoldTheirRowsInOrder)
{
    const auto summaries = CRS_SummaryTable();
    ASSERT_EQ(summaries.size(), 554u);
    EXPECT_EQ(summaries[0].coord_ref_sys_code, 4258);
    EXPECT_EQ(summaries[1].coord_ref_sys_code, 4326);
    EXPECT_EQ(summaries[3].coord_ref_sys_name, "WGS 84 (deg)");
    EXPECT_EQ(summaries.back().coord_ref_sys_name, "fk89");
    // Rows 4 to 10 carry consecutive codes, 63266406 to 63266412, and share the datum of row 3,
    // "WGS 84 (deg)".
    for (std::size_t i = 4; i < 11; ++i) {
        EXPECT_EQ(summaries[i].coord_ref_sys_code, 63266402 + static_cast<int>(i));
        EXPECT_EQ(summaries[i].datum_name, summaries[3].datum_name);
        EXPECT_EQ(summaries[i].ellipsoid_code, 7030);
    }
    std::set<std::string> normalisedNames;
    std::set<int> ellipsoids;
    for (std::size_t i = 0; i < summaries.size(); ++i) {
        // insert reports false for a name already present. Identify returns the first matching
        // row, so a repeated normalised name with the same ellipsoid numbers would make the later
        // row unreachable.
        EXPECT_TRUE(normalisedNames.insert(Normalised(summaries[i].coord_ref_sys_name)).second)
            << summaries[i].coord_ref_sys_name;
        ellipsoids.insert(summaries[i].ellipsoid_code);
        // The order by name starts at row 11, so the first comparison is row 12 against row 11. It
        // goes by character code, which is why "fk89" comes last, after the capitals.
        if (i > 11) {
            EXPECT_LT(summaries[i - 1].coord_ref_sys_name, summaries[i].coord_ref_sys_name);
        }
    }
    EXPECT_EQ(ellipsoids.size(), 42u);

    const auto aliases = CRS_AliasTable();
    ASSERT_EQ(aliases.size(), 190u);
    EXPECT_EQ(aliases[0].alias_name, "Abidjan 87");
    EXPECT_EQ(aliases[189].alias_name, "Jamaica 2001");
    std::set<std::string> aliasNames;
    int withoutRow = 0;
    for (const CRS_Alias& alias : aliases) {
        aliasNames.insert(Normalised(alias.alias_name));
        // Adds 1 for an alias whose canonical name is no row; BuildAliasMap leaves those out.
        withoutRow += normalisedNames.count(Normalised(alias.canonical_name)) == 0;
        // An alias never leads to a further alias.
        EXPECT_EQ(normalisedNames.count(Normalised(alias.alias_name)) && alias.alias_name != "OSGB 36", 0)
            << alias.alias_name;
    }
    // Two of the 190 aliases normalise to a name that another one already has. In the alias map
    // the later of such aliases overwrites the earlier, provided its canonical name is a row.
    EXPECT_EQ(aliasNames.size(), 188u);
    EXPECT_EQ(withoutRow, 12);
}

TEST(CRSTables, AreGeneratedFromTheCurrentDataFiles)
{
    TestSupport::TempFolder out("korvatel-identify");
    // The quotes keep a folder name with blanks in one argument. Only standard output is
    // discarded, so the script's error messages still appear.
    const std::string command = "/usr/bin/python3 '" +
                                (LibraryFolder / "gen" / "generate_identify_tables.py").string() + "' '" +
                                out.Path().string() + "' > /dev/null";
    // A failed run ends the test here, before output that may be absent is compared.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const char* file : {"CRSSummaryTable.cpp", "CRSAliasTable.cpp"})
        EXPECT_EQ(TestSupport::ReadFile(out.Path() / file), TestSupport::ReadFile(LibraryFolder / file))
            << file << " differs from a fresh run of the generator";
}
