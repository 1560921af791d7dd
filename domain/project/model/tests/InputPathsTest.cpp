#include "domain/project/model/InputPaths.h"

#include <gtest/gtest.h>

namespace {

TEST(ResolveInputPathTest, RelativePathsAreTakenFromTheProjectFolder)
{
    struct Case {
        const char* folder;
        const char* stored;
        const char* resolved;
    };
    const Case cases[] = {
        {"/work/survey3d", "Input/survey_polygon.csv", "/work/survey3d/Input/survey_polygon.csv"},
        {"/work/survey3d", "Input\\survey_polygon.csv", "/work/survey3d/Input/survey_polygon.csv"},
        {"/work/survey3d", "../shared/coast.csv", "/work/shared/coast.csv"},
        {"/work/survey3d", "/data/polygon.csv", "/data/polygon.csv"},
        {"/work/survey3d", "", ""},
        {"", "Input/survey_polygon.csv", "Input/survey_polygon.csv"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Domain::ResolveInputPath(c.folder, c.stored), c.resolved) << c.stored;
}

}  // namespace
