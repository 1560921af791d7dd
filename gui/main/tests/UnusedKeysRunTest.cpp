// "korvatel --run" on copies of the examples holding values in keys their
// survey type never uses (a 3D survey's spiral centre at 0, 0, a minimum
// segment gap below a metre): they run, in the survey CRS and the secondary
// one; the same values in a survey type that uses them are refused. A refusal
// names the key the user set and a range whose printed bounds are accepted.

#include "gui/main/tests/ExampleRun.h"

#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ExampleRunSupport::SetProjectKeys;

using Keys = std::vector<std::pair<std::string, std::string>>;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class UnusedKeysRun : public ExampleRunSupport::ExampleRun {
protected:
    std::string Log() const { return out.str() + err.str(); }
    // Every file the survey CRS's set holds has its twin in the secondary set.
    void ExpectBothSets(const std::string& surveyId, const std::string& secondaryId)
    {
        int twins = 0;
        for (const std::string& file : OutputFiles("")) {
            if (!Contains(file, "_" + surveyId + "_V1"))
                continue;
            ++twins;
            EXPECT_TRUE(fs::exists(Utils::ReplaceAll(file, "_" + surveyId + "_V1", "_" + secondaryId + "_V1")))
                << file;
        }
        EXPECT_GT(twins, 3) << Log();
    }
    void ExpectRefusedWith(const std::string& text)
    {
        const std::string project = TestSupport::ReadFile(ProjectPath());
        EXPECT_EQ(Run(), Gui::ExitCode::RunFailed) << Log();
        EXPECT_TRUE(Contains(out.str(), text)) << out.str();
        EXPECT_FALSE(Contains(out.str(), "Launching")) << out.str();
        EXPECT_EQ(TestSupport::ReadFile(ProjectPath()), project);
        EXPECT_FALSE(fs::exists(folder / (name + ".db")));
        EXPECT_TRUE(NothingWritten());
    }
    // The run succeeds and writes its files when refusal is empty, else it is refused with it.
    void ExpectRunsOrRefusedWith(const std::string& refusal)
    {
        if (!refusal.empty()) {
            ExpectRefusedWith(refusal);
            return;
        }
        EXPECT_EQ(Run(), Gui::ExitCode::Success) << Log();
        EXPECT_FALSE(NothingWritten());
    }
    struct KeysCase {
        const char* example;
        Keys keys;
        std::string refusal;  // empty: the run succeeds
    };
    // Each case's keys set in a fresh copy of its example, which then runs or is refused.
    void ExpectEachRunsOrIsRefused(std::span<const KeysCase> cases)
    {
        for (const KeysCase& c : cases) {
            SCOPED_TRACE(std::string(c.example) + " " + c.keys.back().first + "=" + c.keys.back().second);
            Restart();
            Copy(c.example);
            SetProjectKeys(ProjectPath(), c.keys);
            ExpectRunsOrRefusedWith(c.refusal);
        }
    }
};

TEST_F(UnusedKeysRun, ThreeDSurveyInLambertIIWithALambert93SecondaryRunsWithItsSpiralKeysAtZero)
{
    Copy("survey3d");
    // The 2 km square moved to 221960 to 225960 E, 2140800 to 2144800 N and doubled.
    ExampleRunSupport::RewriteCoordinates(folder / "Input" / "survey_polygon.csv", [](double E, double N) {
        return std::pair{221960.0 + (E - 490000.0) * 2.0, 2140800.0 + (N - 5730000.0) * 2.0};
    });
    SetProjectKeys(ProjectPath(), {{"selected_crs_code", "27572"},
                                   {"crs_id_1", "LII"},
                                   {"selected_crs_code_2", "2154"},
                                   {"crs_id_2", "L93"},
                                   {"selected_op_code", "7811"},
                                   {"second_crs_active", "1"},
                                   {"origin_E", "221960.000000"},
                                   {"origin_N", "2140800.000000"}});
    const std::string project = TestSupport::ReadFile(ProjectPath());
    for (const char* key : {"spiral_E0=0.000000", "spiral_N0=0.000000", "spiral_E1=0.000000", "spiral_N1=0.000000"})
        ASSERT_TRUE(Contains(project, key)) << key;

    ASSERT_EQ(Run(), Gui::ExitCode::Success) << Log();
    EXPECT_FALSE(Contains(Log(), "Unable to output secondary CRS")) << Log();
    EXPECT_FALSE(Contains(Log(), "Cannot convert")) << Log();
    ExpectBothSets("LII", "L93");
    // The keys are left as they were.
    const std::string after = TestSupport::ReadFile(ProjectPath());
    EXPECT_TRUE(Contains(after, "\nspiral_E0=0.000000")) << after;
    EXPECT_TRUE(Contains(after, "\nspiral_N1=0.000000")) << after;
}

TEST_F(UnusedKeysRun, CentreNoConversionReachesFailsOnlyTheSurveyTypesThatUseIt)
{
    // A centre 100,000 km east: within the keys' range, converted by no CRS.
    const Keys farCentres = {{"spiral_E0", "99999999"}, {"spiral_N0", "5731000"},
                             {"spiral_E1", "99999999"}, {"spiral_N1", "5731000"}};
    const Keys secondary = {{"selected_crs_code_2", "32632"}, {"crs_id_2", "UTM32"}, {"second_crs_active", "1"}};
    // The 2D, OBN and 3D segmented surveys never use a centre: both sets are written.
    for (const char* example : {"lines2d", "obn", "corridor"}) {
        SCOPED_TRACE(example);
        Restart();
        Copy(example);
        Keys keys = farCentres;
        keys.insert(keys.end(), secondary.begin(), secondary.end());
        SetProjectKeys(ProjectPath(), keys);
        const std::string crsId = Contains(TestSupport::ReadFile(ProjectPath()), "\ncrs_id_1=UTM31") ? "UTM31" : "";
        ASSERT_FALSE(crsId.empty());
        ASSERT_EQ(Run(), Gui::ExitCode::Success) << Log();
        EXPECT_FALSE(Contains(Log(), "Unable to output secondary CRS")) << Log();
        ExpectBothSets(crsId, "UTM32");
    }
    // A circle's centre is its own: refused before the run, naming it.
    Restart();
    Copy("circle");
    Keys keys = farCentres;
    keys.insert(keys.end(), secondary.begin(), secondary.end());
    SetProjectKeys(ProjectPath(), keys);
    ExpectRefusedWith("Geometry: spiral_E0, spiral_N0: position 99999999 5731000");
}

TEST_F(UnusedKeysRun, MinimumSegmentGapBelowAMetreRunsAndOnlyASegmentedSurveyRefusesNone)
{
    struct Case {
        const char* example;
        const char* gap;
        bool runs;
    };
    const Case cases[] = {{"survey3d", "0.5", true}, {"survey3d", "0", true},        {"survey3d", "1e308", true},
                          {"obn", "-4", true},       {"corridor", "0.5", true},      {"corridor", "0", false},
                          {"corridor", "1e308", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.example) + " min_segment_gap=" + c.gap);
        Restart();
        Copy(c.example);
        SetProjectKeys(ProjectPath(), {{"min_segment_gap", c.gap}});
        if (c.runs) {
            EXPECT_EQ(Run(), Gui::ExitCode::Success) << Log();
            EXPECT_FALSE(NothingWritten());
        } else {
            ExpectRefusedWith(std::string(c.gap) == "0"
                                  ? "Geometry: Minimum segment gap between lines must be a positive number"
                                  : "Geometry: min_segment_gap 1e+308 is outside 0 to 100000");
        }
    }
}

TEST_F(UnusedKeysRun, KeysOfAnotherSurveyTypeRunAndTheirOwnTypesStillRefuseThem)
{
    const KeysCase cases[] = {
        // A 2D line never lays out a bin grid, a circle nor a node boundary.
        {"lines2d", {{"bin_len", "1e308"}, {"orientation", "1e17"}, {"offset_radius", "1e17"}}, ""},
        {"circle", {{"i_max", "1e308"}, {"sail_line_separation", "1e308"}, {"range", "1e17"}}, ""},
        {"obn", {{"spiral_max_radius", "1e308"}, {"spiral_coil_spacing", "-1e308"}, {"orientation", "1e17"}}, ""},
        {"corridor", {{"spiral_azimuth", "1e17"}, {"angular_interpolation", "1e9"}}, ""},
        {"survey3d", {{"spiral_spacing", "1e308"}, {"max_rcvr_dist", "1e17"}, {"segment_border_calculation_type", "7"}},
         ""},
        // Each of them where its survey type uses it.
        {"survey3d", {{"bin_len", "1e308"}}, "Binning Grid: bin_len 1e+308 is outside 0.5 to 10000"},
        {"corridor", {{"orientation", "1e17"}},
         "Binning Grid: orientation 1e+17 is outside -6.283185307179586 to 6.283185307179586"},
        {"obn", {{"offset_radius", "1e17"}}, "OBN: offset_radius 1e+17 is outside 0 to 100000"},
        {"circle", {{"spiral_max_radius", "1e308"}}, "Geometry: spiral_max_radius 1e+308 is outside 1 to 100000"},
        {"obn", {{"i_max", "1e308"}}, "Binning Grid: i_max 1e+308 is outside 0.001 to 10000000"},
        {"corridor", {{"segment_border_calculation_type", "7"}},
         "Geometry: segment_border_calculation_type 7 is not one of its choices"},
        {"lines2d", {{"line_direction", "1e17"}}, "Geometry: line_direction 1e+17 is outside -360 to 360"},
    };
    ExpectEachRunsOrIsRefused(cases);
}

TEST_F(UnusedKeysRun, TextInKeysOfAnotherSurveyTypeRunsAndTheirOwnTypesRefuseIt)
{
    const KeysCase cases[] = {
        // Left alone whatever they hold: no number, no whole number, no choice.
        {"survey3d", {{"spiral_E0", "nan"}}, ""},
        {"survey3d", {{"spiral_E0", "abc"}, {"spiral_N1", "1.5e"}}, ""},
        {"survey3d", {{"source_polygon", "1.5"}, {"spiral_dir", "yes"}}, ""},
        {"lines2d", {{"bin_wid", "abc"}, {"segment_border_calculation_type", "1.5"}}, ""},
        {"obn", {{"spiral_max_radius", "nan"}, {"min_segment_gap", "abc"}}, ""},
        {"corridor", {{"offset_radius", "abc"}, {"spiral_E1", "nan"}}, ""},
        // Where the survey type uses them.
        {"circle", {{"spiral_E0", "nan"}}, "Geometry: spiral_E0 \"nan\" is not a number"},
        {"circle", {{"survey_type", "4"}, {"spiral_E0", "abc"}}, "Geometry: spiral_E0 \"abc\" is not a number"},
        {"obn", {{"source_polygon", "1.5"}}, "OBN: source_polygon \"1.5\" is not a whole number"},
        {"survey3d", {{"bin_wid", "abc"}}, "Binning Grid: bin_wid \"abc\" is not a number"},
    };
    ExpectEachRunsOrIsRefused(cases);
}

TEST_F(UnusedKeysRun, TextInKeysOfAnotherSurveyTypeRunsInAVersionOtherThanTheCurrentOne)
{
    struct Case {
        const char* example;
        std::string refusal;  // empty: the run succeeds
    };
    const Case cases[] = {{"survey3d", ""}, {"circle", "Geometry: spiral_E0 \"nan\" is not a number"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.example);
        Restart();
        Copy(c.example);
        // Version 2 made, version 1 the current one again; the centre's key of
        // version 2 alone holds text.
        Domain::KorvatelProject project;
        Domain::KorvatelProjectManager manager;
        ASSERT_TRUE(manager.ReadProject(ProjectPath(), project)) << manager.GetErrorText();
        ASSERT_TRUE(manager.CreateNewVersion(project)) << manager.GetErrorText();
        ASSERT_TRUE(manager.SetCurrentVersion(project, 1)) << manager.GetErrorText();
        std::string text = TestSupport::ReadFile(ProjectPath());
        const std::size_t section = text.find("[2_GEOMETRY]");
        ASSERT_NE(section, std::string::npos);
        const std::size_t key = text.find("\nspiral_E0=", section) + 1;
        text.replace(key, text.find('\r', key) - key, "spiral_E0=nan");
        TestSupport::WriteFile(ProjectPath(), text);

        // korvatel --run PROJECT --version 2
        out.str("");
        err.str("");
        Gui::CommandLineOptions options;
        options.run = true;
        options.projectPath = ProjectPath();
        options.version = 2;
        Gui::BatchRunController controller(out, err, false);
        const fs::path written = folder / "Output" / "Version_2";
        if (c.refusal.empty()) {
            EXPECT_EQ(controller.Run(options), Gui::ExitCode::Success) << Log();
            EXPECT_TRUE(fs::exists(written) && !fs::is_empty(written));
        } else {
            EXPECT_EQ(controller.Run(options), Gui::ExitCode::RunFailed) << Log();
            EXPECT_TRUE(Contains(out.str(), c.refusal)) << out.str();
            EXPECT_EQ(TestSupport::ReadFile(ProjectPath()), text);
            EXPECT_FALSE(fs::exists(written) && !fs::is_empty(written));
        }
    }
}

TEST_F(UnusedKeysRun, CoastlineBorderTakesWholeDegreesFromZeroTo180)
{
    struct Case {
        const char* border;
        std::string refusal;  // empty: the run succeeds
    };
    const Case cases[] = {
        {"180", ""},
        {"0", ""},
        {"180.000000", ""},
        {"180.9", "Map: coastlines_auto_limit_border_deg 180.9 is outside 0 to 180"},
        {"-0.9", "Map: coastlines_auto_limit_border_deg -0.9 is outside 0 to 180"},
        {"181", "Map: coastlines_auto_limit_border_deg 181 is outside 0 to 180"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.border);
        Restart();
        Copy("survey3d");
        SetProjectKeys(ProjectPath(), {{"coastlines_auto_limit_border_deg", c.border}});
        ExpectRunsOrRefusedWith(c.refusal);
    }
}

TEST_F(UnusedKeysRun, RefusalsNameTheKeyTheUserSetWithARangeThatHoldsItsPrintedBounds)
{
    struct Case {
        Keys keys;
        std::string message;
    };
    const Case cases[] = {
        {{{"definition_source", "1"}, {"origin_coords_type", "0"}, {"origin_lat", "1.5707963267949"}},
         "Binning Grid: origin_lat 1.5707963267949 is outside -1.5707963267948966 to 1.5707963267948966"},
        {{{"inc", "1000001000"}}, "Shotpoints: inc 1000001000 is outside 0.000001 to 1000000000"},
        {{{"streamer_sep", "0.5"}},
         "Vessel: streamer_sep 0.5 gives an automatic Bin width acrossline of 0.25, outside 0.5 to 10000: widen the "
         "spacing, or choose Manual and enter the width on the Binning Grid page"},
        {{{"i_offset", "2147483647"}}, "Binning Grid: i_offset 2147483647 puts the automatic bin grid origin at "},
        {{{"current_version", "abc"}}, "Version: current_version \"abc\" is not a number"},
        {{{"current_version", "1.5"}}, "Version: current_version \"1.5\" is not a whole number"},
        {{{"current_version", "2147483648"}},
         "Version: current_version 2147483648 is out of range: a whole number from 1 to 2147483647"},
        {{{"coastlines_auto_limit_border_deg", "nan"}}, "Map: coastlines_auto_limit_border_deg \"nan\" is not a number"},
        {{{"coastlines_auto_limit_border_deg", "-5"}}, "Map: coastlines_auto_limit_border_deg -5 is outside 0 to 180"},
        // As written, not rounded onto the bound it passes.
        {{{"line_direction", "360.00000000000006"}},
         "Geometry: line_direction 360.00000000000006 is outside -360 to 360"},
        {{{"range", "-100000.00000000001"}}, "Survey Offset: range -100000.00000000001 is outside -100000 to 100000"},
        // Under the caption of the page that edits it.
        {{{"first_sail_line_number", "1e17"}},
         "Line Naming: first_sail_line_number 1e+17 is outside -1000000000 to 1000000000"},
        {{{"pos", "abc"}}, "Line Naming: pos \"abc\" is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.back().first + "=" + c.keys.back().second);
        Restart();
        Copy("survey3d");
        SetProjectKeys(ProjectPath(), c.keys);
        ExpectRefusedWith(c.message);
        // Only the key the user set is named.
        EXPECT_FALSE(Contains(out.str(), "bin_wid 0.25")) << out.str();
        EXPECT_FALSE(Contains(out.str(), "origin_E -")) << out.str();
    }
}

}  // namespace
