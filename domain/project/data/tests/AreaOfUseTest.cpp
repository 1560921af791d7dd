// The distance of a grid position from its CRS's area of use, on the sphere,
// for areas on either side of the antimeridian, across it, round a pole and
// of a CRS off Greenwich; and the margin that refuses a position.

#include "domain/project/data/ModuleData.h"
#include "domain/epsg/crs/Importer.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/project/data/tests/ProjectFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

class AreaOfUseTest : public ProjectFixture::ProjectTest {
protected:
    // A model whose survey CRS is the code, imported from the reference store.
    std::unique_ptr<Domain::ModuleData> Open(int code)
    {
        using namespace Domain::EPSG;
        {
            auto reference = EPSG_DB::OpenReference(ProjectFixture::ReferenceStorePath(), folder.string());
            auto working = EPSG_DB::OpenWorking(project.GetGeodeticFilePath(), folder.string(), false);
            Importer importer(reference.get(), working.get());
            EXPECT_EQ(importer.Import(code, EntityType::CoordRefSys), code) << importer.GetLastError();
        }
        project.geodetic.selected_crs_code = code;
        auto model = std::make_unique<Domain::ModuleData>(folder.string());
        model->SetProject(project);
        return model;
    }
};

TEST_F(AreaOfUseTest, KilometresOutsideTheAreaAreTheSpheresAndTheMarginRefusesBeyond500)
{
    MakeWorkingStore();
    if (IsSkipped() || HasFatalFailure())
        return;
    struct Case {
        int code;
        double latitude, longitude;  // degrees, of the CRS's own geographic CRS (from its prime meridian)
        double kilometres;           // from the area of use, on the sphere of 6371.0088 km
        bool refused;
    };
    const Case cases[] = {
        // WGS 84 / UTM zone 31N: 0 to 6 E, 0 to 84 N.
        {32631, 51.7, 3.0, 0.0, false},
        {32631, 56.0, 7.63, 101.343, false},   // a survey across the zone edge
        {32631, 84.5, 3.0, 55.598, false},     // north of the area, along the meridian
        {32631, 51.7, 12.0, 413.032, false},
        {32631, 51.7, 14.0, 550.225, true},    // beyond the margin
        // WGS 84 / UTM zone 60N: 174 E to 180, a survey past 180.
        {32660, 51.7, -179.5, 34.458, false},
        // WGS 84 / PDC Mercator: 98.69 E across 180 to 68 W.
        {3832, 0.0, 180.0, 0.0, false},
        {3832, 0.0, -66.0, 222.390, false},
        // WGS 84 / Antarctic Polar Stereographic: south of 60 S.
        {3031, -58.0, 0.0, 222.390, false},
        {3031, -89.0, 120.0, 0.0, false},
        // NTF (Paris) / Lambert zone II: 4.87 W to 8.23 E from Greenwich; the
        // position 6 W of Greenwich is 8.3372 W of Paris.
        {27572, 46.38, -6.0 - 2.33722917, 86.680, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.latitude) + " " + std::to_string(c.longitude));
        const auto model = Open(c.code);
        double E = 0.0, N = 0.0;
        ASSERT_TRUE(model->GeographicToGrid(c.latitude * App::DegToRad, c.longitude * App::DegToRad, E, N));
        double latitude = 0.0, longitude = 0.0;
        EXPECT_NEAR(model->KilometresOutsideAreaOfUse(E, N, latitude, longitude), c.kilometres, 0.01);
        EXPECT_NEAR(latitude, c.latitude, 1e-6);
        const std::string fault = model->CheckGridPosition(E, N);
        EXPECT_EQ(!fault.empty(), c.refused) << fault;
        if (c.refused) {
            EXPECT_NE(fault.find(" km outside the area of use of the survey CRS WGS 84 / UTM zone 31N (32631) (latitude "
                                 "0 to 84, longitude 0 to 6), more than 500 km"),
                      std::string::npos)
                << fault;
        }
    }
}

}  // namespace
