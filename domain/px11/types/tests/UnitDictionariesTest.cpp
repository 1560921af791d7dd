/*
 * Guards the two unit tables and the lookups over them. The first tests fix the size, some row
 * positions and the form of the keys; the last one checks which spellings each lookup accepts.
 */
#include "domain/px11/types/UnitDictionaries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

using namespace Domain;

TEST(UnitDictionaries, RowCounts)
{
    EXPECT_EQ(POSC_UOMTable.size(), 1290u);
    // Edition 1.0.1 of the Energistics dictionary: the 1442 units of 1.0 and nine more.
    EXPECT_EQ(ENERGISTICS_UOMTable.size(), 1451u);
    // Rows at the start, middle and end also catch a row that was moved or swapped while the size
    // stayed the same.
    EXPECT_STREQ(POSC_UOMTable[0].id, "1PH");
    EXPECT_STREQ(POSC_UOMTable[151].id, "%");
    EXPECT_STREQ(POSC_UOMTable[1289].id, "yr(100k)");
    EXPECT_STREQ(ENERGISTICS_UOMTable[0].symbol, "%");
}

TEST(UnitDictionaries, KeysAreUniqueAndShort)
{
    std::set<std::string> ids;
    for (const POSC_UOM& row : POSC_UOMTable) {
        // The set holds std::string, so duplicates are found by content and not by pointer; second
        // is false when the id was already there.
        EXPECT_TRUE(ids.insert(row.id).second) << row.id;
        EXPECT_LE(std::strlen(row.id), 15u);
        EXPECT_EQ(std::strpbrk(row.id, "/. "), nullptr) << row.id;
    }
    std::set<std::string> symbols;
    for (const ENERGISTICS_UOM& row : ENERGISTICS_UOMTable) {
        EXPECT_TRUE(symbols.insert(row.symbol).second) << row.symbol;
        EXPECT_LE(std::strlen(row.symbol), 25u);
    }
}

TEST(UnitDictionaries, Lookups)
{
    struct Case {
        const char* code;
        bool posc;
        bool energistics;
    };
    // The match is exact: case counts ("MS" is in one table, "mS" in both), and so does a blank,
    // inside the code or before it. The last code has 28 characters, longer than the 15 and 25
    // that the keys may have.
    const Case cases[] = {
        {"kgfPcm2", true, false},
        {"kgf/cm2", false, true},
        {"mPs", true, false},
        {"m/s", false, true},
        {"ms", true, true},
        {"mS", true, true},
        {"MS", false, true},
        {"MA", true, true},
        {"mA", true, true},
        {"Ma", true, false},
        {"%", true, true},
        {"1E6 (ft3/d)/(bbl/d)", false, true},
        {"1E6(ft3/d)/(bbl/d)", false, false},
        {" m", false, false},
        {"m", true, true},
        {"metre", false, false},
        {"", false, false},
        {"kgfPcm2kgfPcm2kgfPcm2kgfPcm2", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(IsPOSCUnitId(c.code), c.posc);
        EXPECT_EQ(IsEnergisticsUnitSymbol(c.code), c.energistics);
    }
}
