/*
 * Checks a most-recent-first list of codes that is kept in an INI file, with one section for each
 * kind of entity. The tests change the list through RecentCodes and then look at it from two
 * sides: the raw keys, read through a separate settings object, and the list as a newly made
 * RecentCodes reads it back. Together they pin down the file format, the order, the limit of a
 * hundred codes and the reading of a section without a count.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/IniSettings.h"
#include "app/tests/TestSupport.h"
#include "domain/epsg/crs/RecentCodes.h"

namespace fs = std::filesystem;
using Domain::EPSG::EntityType;
using Domain::EPSG::RecentCodes;

namespace {

class RecentCodesTest : public TestSupport::FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        path = PathOf("recent_codes.ini");
    }

    // The fallback "<missing>" is no valid code or count, so an absent key fails the comparison
    // visibly instead of passing as an empty value.
    std::string ReadValue(const std::string& section, const std::string& key) const
    {
        App::IniSettings ini(path, true);
        return ini.ReadString(section, key, "<missing>");
    }

    std::string path;
};

}  // namespace

TEST_F(RecentCodesTest, WritesNewestFirstUnderCodesCountAndIndexedKeys)
{
    {
        // The block ends this object's life before the file is read, so the checks on the keys
        // look at what is left on disk and not at its memory.
        RecentCodes recent(path, EntityType::CoordRefSys);
        EXPECT_TRUE(recent.GetCodes().empty());
        recent.AddCode(23031);
        recent.AddCode(4326);
        recent.AddCode(32631);
        EXPECT_EQ(recent.GetSectionName(), "RECENT_CRS");
    }
    EXPECT_EQ(ReadValue("RECENT_CRS", "Codes_Count"), "3");
    EXPECT_EQ(ReadValue("RECENT_CRS", "Codes_0"), "32631");
    EXPECT_EQ(ReadValue("RECENT_CRS", "Codes_1"), "4326");
    EXPECT_EQ(ReadValue("RECENT_CRS", "Codes_2"), "23031");
    RecentCodes again(path, EntityType::CoordRefSys);
    EXPECT_EQ(again.GetCodes(), (std::vector<std::int32_t>{32631, 4326, 23031}));
}

TEST_F(RecentCodesTest, AddingListedCodeMovesItToTheFront)
{
    RecentCodes recent(path, EntityType::CoordRefSys);
    for (int code : {23031, 4326, 32631})
        recent.AddCode(code);
    // After the loop the list is 32631, 4326, 23031. Adding 23031 again must move it and not add a
    // second entry, so the length stays three.
    recent.AddCode(23031);
    EXPECT_EQ(recent.GetCodes(), (std::vector<std::int32_t>{23031, 32631, 4326}));
}

TEST_F(RecentCodesTest, KeepsTheNewestHundredCodes)
{
    RecentCodes recent(path, EntityType::Ellipsoid);
    for (int code = 1; code <= 100; ++code)
        recent.AddCode(code);
    // The list is full with 100 down to 1. Code 7030 is the 101st, so the oldest, 1, drops off the
    // end and 2 becomes the last.
    recent.AddCode(7030);
    const std::vector<std::int32_t> codes = recent.GetCodes();
    ASSERT_EQ(codes.size(), 100u);
    EXPECT_EQ(codes.front(), 7030);
    EXPECT_EQ(codes[1], 100);
    EXPECT_EQ(codes.back(), 2);
}

TEST_F(RecentCodesTest, RemovesCodesAndStillWritesWhenCodeAbsent)
{
    RecentCodes recent(path, EntityType::Datum);
    recent.AddCode(6326);
    recent.AddCode(6230);
    recent.RemoveCode(6326);
    EXPECT_EQ(recent.GetCodes(), std::vector<std::int32_t>{6230});
    // The file is deleted so that its return proves a write: removing the unlisted 1234 changes
    // nothing in the list, yet the whole list is saved again.
    fs::remove(path);
    recent.RemoveCode(1234);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(recent.GetCodes(), std::vector<std::int32_t>{6230});
}

TEST_F(RecentCodesTest, KindsLiveInSeparateSectionsOfOneFile)
{
    {
        RecentCodes crs(path, EntityType::CoordRefSys);
        crs.AddCode(4326);
    }
    {
        RecentCodes ops(path, EntityType::CoordOp);
        ops.AddCode(1311);
        EXPECT_EQ(ops.GetSectionName(), "RECENT_CoordOp");
    }
    RecentCodes crs(path, EntityType::CoordRefSys);
    EXPECT_EQ(crs.GetCodes(), std::vector<std::int32_t>{4326});
    RecentCodes ops(path, EntityType::CoordOp);
    EXPECT_EQ(ops.GetCodes(), std::vector<std::int32_t>{1311});
}

TEST_F(RecentCodesTest, SectionWithoutCountReadsItsEntriesInIndexOrder)
{
    {
        std::ofstream out(path);
        // There is no Codes_Count, the indices have a gap, and index 5 stands before index 0. The
        // expected order 9102, 9001 therefore follows the index and not the place in the file.
        out << "[RECENT_UOM]\nCodes_5=9001\nCodes_0=9102\n";
    }
    RecentCodes recent(path, EntityType::UOM);
    EXPECT_EQ(recent.GetCodes(), (std::vector<std::int32_t>{9102, 9001}));
}
