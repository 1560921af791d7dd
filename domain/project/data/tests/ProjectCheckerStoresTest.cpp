// The check of a project whose stores could not be opened, and of the version a
// run would write into.

#include "domain/project/data/CommonModuleData.h"
#include "domain/project/data/ProjectChecker.h"
#include "domain/project/model/KorvatelProject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A 3D project that passes every check of its own.
Domain::KorvatelProject CheckedStoresProject()
{
    Domain::KorvatelProject project;
    project.general.survey_type = Domain::SurveyType::ThreeD;
    project.geodetic.selected_crs_code = 32631;
    // The two sources stand 50 apart, so the checks on the number of sources and their separation
    // pass and add no errors of their own.
    project.vessel.sources = {Domain::SourceDefinition{1, -25.0, 0.0}, Domain::SourceDefinition{2, 25.0, 0.0}};
    project.output.root_file_name = "survey";
    return project;
}

TEST(ProjectCheckerStoresTest, AStoreThatCouldNotBeOpenedIsToldAloneWithoutClaimsAboutItsCRSs)
{
    Domain::CommonModuleData model("");
    model.project = CheckedStoresProject();
    const std::string fault = "attempt to write a readonly database";
    // The fault goes into the model before the check runs. The same project without it gets the
    // error about CRS 32631 in the next test, so comparing with a list of one proves that the
    // fault keeps that claim back.
    model.ReportDatabaseFault(fault);
    App::KorvatelProjectChecker checker;
    checker.CheckProject(model);
    EXPECT_EQ(checker.GetErrors(), std::vector<std::string>{fault});
}

TEST(ProjectCheckerStoresTest, AStoreThatOpenedWithoutTheSurveyCRSIsToldSo)
{
    Domain::CommonModuleData model("");
    model.project = CheckedStoresProject();
    App::KorvatelProjectChecker checker;
    checker.CheckProject(model);
    // Calling front() on an empty vector is undefined, hence ASSERT, which leaves the test here.
    // Later errors are not compared.
    ASSERT_FALSE(checker.GetErrors().empty());
    EXPECT_EQ(checker.GetErrors().front(), "Geodetic: Project CRS 32631 is not in the working EPSG database");
}

TEST(ProjectCheckerStoresTest, AVersionNumberBelowOneIsRefused)
{
    for (int version : {0, -1}) {
        Domain::KorvatelProject project = CheckedStoresProject();
        project.current_version = version;
        App::KorvatelProjectChecker checker;
        // Both flags are true so that no bin grid CRS error joins the one about the version.
        checker.CheckProject(project, true, true);
        EXPECT_EQ(checker.GetErrors(), std::vector<std::string>{"Version: current_version " + std::to_string(version) +
                                                                " is not a version number (1 or above)"});
    }
}

}  // namespace
