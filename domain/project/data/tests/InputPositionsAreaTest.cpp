// Where a survey's inputs lie, as the pick of its transformation to WGS 84
// takes it: a curved survey covers its radius around its centres.

#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/project/data/InputPositions.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/data/tests/ProjectFixture.h"
#include "domain/project/model/ProjectEnums.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class InputPositionsAreaTest : public ProjectFixture::ProjectTest {};

TEST_F(InputPositionsAreaTest, CurvedSurveyCoversItsRadiusNotItsCentreAlone)
{
    MakeWorkingStore();
    if (IsSkipped() || HasFatalFailure())
        return;
    struct Case {
        const char* what;
        int surveyType;
        double radius;
        double south, north;  // degrees, two decimals as the log gives them
        double west, east;
    };
    // A centre at 491000, 5731000 (51.73 N 2.87 E in UTM zone 31N); a degree of
    // latitude is 111 km there, one of longitude 69 km.
    const Case cases[] = {
        {"circle of 1 km", Domain::SurveyType::Circle, 1000.0, 51.72, 51.74, 2.86, 2.88},
        {"spiral of 5 km", Domain::SurveyType::Spiral, 5000.0, 51.69, 51.78, 2.80, 2.94},
        // The coil's second centre 20 km east.
        {"coil of 1 km", Domain::SurveyType::Coil, 1000.0, 51.72, 51.74, 2.86, 3.17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        project.general.survey_type = c.surveyType;
        project.geometry.spiral_E0 = 491000.0;
        project.geometry.spiral_N0 = 5731000.0;
        project.geometry.spiral_E1 = 511000.0;
        project.geometry.spiral_N1 = 5731000.0;
        project.geometry.spiral_max_radius = c.radius;
        Domain::ModuleData model(folder.string());
        model.project = project;
        model.OpenGeodeticDB();
        ASSERT_FALSE(model.HasErrors()) << model.GetErrorText();
        const Domain::SurveyArea area = Domain::InputPositionsArea(model);
        ASSERT_TRUE(area.IsKnown());
        EXPECT_NEAR(area.South(), c.south, 0.006);
        EXPECT_NEAR(area.North(), c.north, 0.006);
        EXPECT_NEAR(area.West(), c.west, 0.006);
        EXPECT_NEAR(area.East(), c.east, 0.006);
        EXPECT_GT(area.North() - area.South(), 0.015);

        // The same through geodetics of the store's CRS given apart (a CRS just chosen).
        Domain::EPSG::EPSG_ModuleData geodetics(32631, folder.string());
        geodetics.DisablePopulate();
        ASSERT_TRUE(geodetics.SetWorkingDB(model.workingStore.get()));
        ASSERT_TRUE(geodetics.InitialiseCRS()) << geodetics.GetErrorText();
        const Domain::SurveyArea given = Domain::InputPositionsArea(model, &geodetics);
        EXPECT_NEAR(given.South(), area.South(), 1e-9);
        EXPECT_NEAR(given.East(), area.East(), 1e-9);
    }
}

}  // namespace
