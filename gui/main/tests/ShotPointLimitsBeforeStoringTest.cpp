// Shot point numbers a selected format cannot hold are refused by "korvatel
// --run" once the lines are laid out, before their shot points are stored or
// written, for every survey type that lays out lines: 3D, 4D base, segmented,
// OBN and 2D. Numbers that reach the field's last one still run.

#include "gui/main/tests/ExampleRun.h"

#include <chrono>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ExampleRunSupport::Lines;

class ShotPointLimitsBeforeStoring : public ExampleRunSupport::ExampleRun {
protected:
    // The lowest and highest shot point numbers of the stored sail lines.
    std::pair<double, double> StoredSailLineRange()
    {
        DB::SQLite database = Database();
        auto rows = database.Select("select min(min(s.fsp, s.lsp)), max(max(s.fsp, s.lsp)) "
                                    "from preplot_line_segment s join preplot_line l "
                                    "on l.id = s.preplot_line_id where l.type = 0");
        EXPECT_TRUE(rows);
        return rows ? std::pair{rows->GetDouble(0), rows->GetDouble(1)} : std::pair{0.0, 0.0};
    }
    // The highest shot point number of the sail lines' P1/90 point records
    // (columns 20-25); an OBN survey's node files have longer names.
    double HighestP190Number()
    {
        std::vector<std::string> files = OutputFiles(".P190");
        std::sort(files.begin(), files.end(),
                  [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
        EXPECT_FALSE(files.empty());
        double highest = -1e300;
        if (files.empty())
            return highest;
        for (const std::string& line : Lines(TestSupport::ReadFile(files[0]))) {
            if (line.size() < 25 || line[0] == 'H' || line.starts_with("EOF"))
                continue;
            double number = 0.0;
            EXPECT_TRUE(Utils::TryStrToFloat(Utils::Trim(line.substr(19, 6)), number)) << line;
            highest = std::max(highest, number);
        }
        return highest;
    }
    int RunWithFirstNumber(double first)
    {
        Restart();
        Copy(name);
        ExampleRunSupport::SetProjectKeys(ProjectPath(), {{"first_num", Utils::FloatToStr(first)}});
        return Run();
    }
};

TEST_F(ShotPointLimitsBeforeStoring, NumbersOnePastTheP190FieldAreRefusedBeforeAnythingIsStoredOrWritten)
{
    for (const std::string example : {"survey3d", "base4d", "corridor", "obn", "lines2d"}) {
        SCOPED_TRACE(example);
        Restart();
        Copy(example);
        ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
        const auto [lowest, highest] = StoredSailLineRange();
        ASSERT_GT(highest, lowest);
        // Numbers follow the first number: the highest lands on 999999, the field's
        // last.
        const double inside = 1001.0 + (999999.0 - highest);
        ASSERT_EQ(RunWithFirstNumber(inside), Gui::ExitCode::Success) << out.str() << err.str();
        EXPECT_EQ(StoredSailLineRange().second, 999999.0);
        EXPECT_EQ(HighestP190Number(), 999999.0);
        EXPECT_EQ(out.str().find("P1/90: the shot point number field"), std::string::npos) << out.str();

        // One more and the last number does not fit: nothing is stored or written.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(RunWithFirstNumber(inside + 1.0), Gui::ExitCode::RunFailed) << out.str();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const std::string refusal = "P1/90: the shot point number field (columns 20-25) holds -99999 to 999999; the "
                                    "shot point numbers of this run would run from " +
                                    Utils::FloatToStr(lowest + (inside + 1.0 - 1001.0)) +
                                    " to 1000000: nothing is stored or written";
        EXPECT_NE(out.str().find(refusal), std::string::npos) << refusal << "\n" << out.str();
        EXPECT_EQ(ExampleRunSupport::Occurrences(out.str(), "P1/90: the shot point number field"), 1) << out.str();
        EXPECT_FALSE(fs::exists(folder / (name + ".db")));
        EXPECT_TRUE(NothingWritten());
        std::printf("%s refused in %.2f s\n", example.c_str(), seconds);
        EXPECT_LT(seconds, 5.0);
    }
}

TEST_F(ShotPointLimitsBeforeStoring, TwoDimensionalLineFileNumbersThatDoNotFitAreRefused)
{
    // Line 2001 numbered from the line file's first waypoint, near P1/90's last
    // number.
    for (const bool fits : {true, false}) {
        SCOPED_TRACE(fits);
        Restart();
        Copy("lines2d");
        ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
        const auto [lowest, highest] = StoredSailLineRange();
        Restart();
        Copy("lines2d");
        std::string text = TestSupport::ReadFile(PathOf("Input/lines.csv"));
        // Every line starts at 1001 in the example; line 2001 reaches the field's
        // end or one past it.
        const double first = 999999.0 - (highest - lowest) + (fits ? 0.0 : 1.0);
        const std::size_t at = text.find("2001,,");
        ASSERT_NE(at, std::string::npos);
        text.replace(at, 6, "2001," + Utils::FloatToStr(first) + ",");
        TestSupport::WriteFile(PathOf("Input/lines.csv"), text);
        const int status = Run();
        if (fits) {
            EXPECT_EQ(status, Gui::ExitCode::Success) << out.str() << err.str();
            EXPECT_LE(HighestP190Number(), 999999.0);
            continue;
        }
        EXPECT_EQ(status, Gui::ExitCode::RunFailed) << out.str();
        EXPECT_NE(out.str().find("P1/90: the shot point number field (columns "
                                 "20-25) holds -99999 to 999999; the "
                                 "shot point numbers of this run would run from "),
                  std::string::npos)
            << out.str();
        EXPECT_NE(out.str().find(": nothing is stored or written"), std::string::npos) << out.str();
        EXPECT_FALSE(fs::exists(folder / (name + ".db")));
        EXPECT_TRUE(NothingWritten());
    }
}

TEST_F(ShotPointLimitsBeforeStoring, NineMillionShotPointSurveyIsRefusedWithinSeconds)
{
    // 1500 sail lines of 6000 shot points from 999000 over a 150 km square:
    // refused once laid out, not after storing and writing 9 million points.
    Copy("survey3d");
    TestSupport::WriteFile(PathOf("Input/survey_polygon.csv"), "490000.00,5730000.00\r\n640000.00,5730000.00\r\n"
                                                              "640000.00,5880000.00\r\n490000.00,5880000.00\r\n");
    ExampleRunSupport::SetProjectKeys(ProjectPath(), {{"first_num", "999000"}});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Run(), Gui::ExitCode::RunFailed) << out.str();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_NE(out.str().find("P1/90: the shot point number field (columns 20-25) holds -99999 to 999999; the shot "
                             "point numbers of this run would run from 999000 to 1005000: nothing is stored or "
                             "written"),
              std::string::npos)
        << out.str();
    std::printf("refused in %.2f s\n", seconds);
    EXPECT_LT(seconds, 20.0);
    EXPECT_FALSE(fs::exists(folder / (name + ".db")));
    EXPECT_TRUE(NothingWritten());
}

}  // namespace
