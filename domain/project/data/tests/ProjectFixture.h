#pragma once
// A project in a scratch folder for the project model tests: the project file
// path (the preplot database and the geodetic file sit beside it), polygon
// files written on the spot, and a working EPSG store holding CRS 32631
// (WGS 84 / UTM zone 31N) imported from the reference store the set-up built.

#include "app/AppTypes.h"
#include "app/tests/TestSupport.h"
#include "domain/epsg/crs/Importer.h"
#include "domain/epsg/static/EPSG_DB_Populator.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/project/model/ExternalData.h"
#include "domain/project/model/KorvatelProject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace ProjectFixture {

using Points = std::vector<std::pair<double, double>>;

inline std::string ReferenceStorePath() { return App::DefaultDatabasesFolder() + "/EPSG/epsg_v10.db"; }

class ProjectTest : public TestSupport::FolderTest {
protected:
    void SetUp() override
    {
        TestSupport::FolderTest::SetUp();
        project.path = PathOf("survey.kvprj");
        project.general.survey_type = Domain::SurveyType::ThreeD;
        project.geodetic.selected_crs_code = 32631;
        project.output.root_file_name = "survey";
    }

    // An "E,N" polygon file in the scratch folder.
    Domain::ExdatParms PolygonFile(const std::string& name, const Points& points) const
    {
        std::string bytes;
        for (const auto& [E, N] : points)
            bytes += std::to_string(E) + "," + std::to_string(N) + "\n";
        Domain::ExdatParms parms;
        parms.Type = Domain::ExdatType::Coords;
        parms.format = "xy";
        parms.delimited = true;
        parms.delimiter = ",";
        parms.data_file_path = Write(name, bytes);
        return parms;
    }

    // An OBN survey over five nodes (a 100 m square and its centre) whose
    // source polygon is computed 50 m out.
    void MakeOBNSurvey()
    {
        project.general.survey_type = Domain::SurveyType::OBN;
        project.obn.nodefile_parms = PolygonFile("nodes.csv", {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {50, 50}});
        project.obn.max_rcvr_dist = 150.0;
        project.obn.offset_radius = 50.0;
        project.obn.angular_interpolation = 10.0;
        project.obn.source_polygon = Domain::SourcePolygonMode::Compute;
    }

    // The project's geodetic file with CRS 32631 and what it references;
    // the test is skipped when the set-up built no reference store.
    void MakeWorkingStore()
    {
        if (!std::filesystem::exists(ReferenceStorePath()))
            GTEST_SKIP() << "no reference store at " << ReferenceStorePath();
        using namespace Domain::EPSG;
        auto reference = EPSG_DB::OpenReference(ReferenceStorePath(), folder.string());
        ASSERT_FALSE(reference->HasError()) << reference->GetErrorText();
        auto working = EPSG_DB::OpenWorking(project.GetGeodeticFilePath(), folder.string(), false);
        ASSERT_FALSE(working->HasError()) << working->GetErrorText();
        EPSG_DB_Populator(*working).Run();
        Importer importer(reference.get(), working.get());
        ASSERT_EQ(importer.Import(32631, EntityType::CoordRefSys), 32631) << importer.GetLastError();
    }

    // A 10 km square round a point of UTM zone 31N.
    static Points SurveySquare()
    {
        return {{500000, 5600000}, {510000, 5600000}, {510000, 5610000}, {500000, 5610000}};
    }

    Domain::KorvatelProject project;
};

}  // namespace ProjectFixture
