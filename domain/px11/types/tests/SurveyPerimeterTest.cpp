/*
 * Checks the names and defaults of the survey perimeter, and the counting of how often objects are
 * referred to by others. CountObjectReferences reaches a record only through three accessors, so a
 * small local record is enough to try it.
 */
#include "domain/px11/types/SurveyPerimeter.h"
#include "domain/px11/types/Px11Utils.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Domain;

TEST(SurveyPerimeter, TypeNamesAndDefaults)
{
    EXPECT_EQ(SurveyPerimeter::GetTypeName(0), "None");
    EXPECT_EQ(SurveyPerimeter::GetTypeName(6), "Merged Survey Outline");
    EXPECT_EQ(SurveyPerimeter::GetTypeName(7), "");
    EXPECT_EQ(SurveyPerimeter::GetTypeName(-1), "");
    const SurveyPerimeter p;
    EXPECT_TRUE(p.import);
    EXPECT_TRUE(p.nodes.empty());
    EXPECT_EQ(p.nodeCount, 0);
}

namespace {

struct ObjectRecord {
    int number;
    std::vector<int> towedBy;
    int towedCount;
};

// The last accessor returns a reference because the count is written through it.
void Count(std::vector<ObjectRecord>& objects)
{
    Domain::Px11::CountObjectReferences(
        objects, [](const ObjectRecord& o) { return o.number; },
        [](const ObjectRecord& o) -> const std::vector<int>& { return o.towedBy; },
        [](ObjectRecord& o) -> int& { return o.towedCount; });
}

}  // namespace

TEST(CountObjectReferences, CountsTowingEntries)
{
    // The odd starting counts 7, 5 and -1 prove that old counts are replaced, not added to.
    // Objects 2 and 3 both name object 1, which ends at 2.
    std::vector<ObjectRecord> vesselAndSources = {{1, {}, 7}, {2, {1}, 5}, {3, {1}, -1}};
    Count(vesselAndSources);
    EXPECT_EQ(vesselAndSources[0].towedCount, 2);
    EXPECT_EQ(vesselAndSources[1].towedCount, 0);
    EXPECT_EQ(vesselAndSources[2].towedCount, 0);

    // A number listed twice by one object counts twice, and 99, which no record has, must do no
    // harm.
    std::vector<ObjectRecord> twice = {{1, {}, 0}, {2, {1, 1}, 0}, {3, {99}, 0}};
    Count(twice);
    EXPECT_EQ(twice[0].towedCount, 2);

    std::vector<ObjectRecord> self = {{4, {4}, 0}};
    Count(self);
    EXPECT_EQ(self[0].towedCount, 1);

    std::vector<ObjectRecord> none;
    Count(none);
    EXPECT_TRUE(none.empty());
}
