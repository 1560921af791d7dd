// The project check refuses bin number increments no survey has, naming the
// key and the accepted range.

#include "domain/project/data/ProjectChecker.h"

#include "domain/project/model/KorvatelProject.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// A 3D project that passes every check, its bin grid increments as given.
std::vector<std::string> CheckBinIncrements(double iIncrement, double jIncrement)
{
    Domain::KorvatelProject project;
    project.general.survey_type = Domain::SurveyType::ThreeD;
    project.geodetic.selected_crs_code = 23031;
    project.vessel.sources = {Domain::SourceDefinition{1, -25.0, 0.0}, Domain::SourceDefinition{2, 25.0, 0.0}};
    project.output.root_file_name = "survey";
    project.bin_grid.i_inc = iIncrement;
    project.bin_grid.j_inc = jIncrement;
    App::KorvatelProjectChecker checker;
    checker.CheckProject(project, true, true);
    return checker.GetErrors();
}

TEST(BinIncrementCheckTest, RefusesBinNumberIncrementsNoSurveyHasNamingTheKeyAndTheRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double iIncrement, jIncrement;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        // Shot point numbers near 1e299, and line starts never found.
        {1.0, 1e-300, {"Binning Grid: j_inc 1e-300 is outside 0.001 to 1000"}},
        {1e-300, 1.0, {"Binning Grid: i_inc 1e-300 is outside 0.001 to 1000"}},
        {1e308, 1.0, {"Binning Grid: i_inc 1e+308 is outside 0.001 to 1000"}},
        {nan, 1.0, {"Binning Grid: i_inc nan is outside 0.001 to 1000"}},
        {1.0, std::numeric_limits<double>::infinity(), {"Binning Grid: j_inc inf is outside 0.001 to 1000"}},
        // Not positive keeps the bin grid page's own words.
        {1.0, 0.0, {"Binning Grid: Bin number increment J must be a positive number"}},
        // The limits themselves, and the usual increments, pass.
        {0.001, 1000.0, {}},
        {1.0, 2.0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckBinIncrements(c.iIncrement, c.jIncrement), c.errors) << c.iIncrement << " " << c.jIncrement;
}

}  // namespace
