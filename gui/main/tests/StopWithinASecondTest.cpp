// Stop ends a run within a second at every step, big partial files included:
// a run of a large survey with every output sent SIGTERM while it writes its
// files, once they are all written and after some were placed, exits 3 within
// a second, the version folder as before; the files it set aside go by the
// next opening's clean-up. A SIGTERM as the command starts ends it with exit
// status 3 as well. The program runs as a child process held at the step
// (KORVATEL_PAUSE_AT) until the test signals it.

#include "app/OwnedFolder.h"
#include "gui/main/CommandLine.h"
#include "gui/main/tests/ChildRunExample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using RunTestSupport::ChildRun;
using RunTestSupport::NamesStarting;

class StopWithinASecondTest : public RunTestSupport::ChildRunExample {
protected:
    // The program has begun its own work: past its loading (its command line
    // is the program's), it ignores SIGXFSZ, as it does at once.
    static bool IgnoresFileSizeSignal(pid_t pid)
    {
        const std::string proc = "/proc/" + std::to_string(pid);
        const std::string command = RunTestSupport::Program() + std::string(1, '\0') + "--run";
        if (TestSupport::ReadFile(proc + "/cmdline").rfind(command, 0) != 0)
            return false;
        const std::string status = TestSupport::ReadFile(proc + "/status");
        const std::size_t at = status.find("SigIgn:");
        if (at == std::string::npos)
            return false;
        const unsigned long long ignored = std::stoull(status.substr(at + 7), nullptr, 16);
        return (ignored >> (SIGXFSZ - 1)) & 1u;
    }
};

}  // namespace

TEST_F(StopWithinASecondTest, TermSignalWhileBigFilesAreWrittenOrPlacedEndsTheRunWithinASecond)
{
    // The example's survey 20 times as wide and as long (40 km square), every
    // line file at every shot point: half a gigabyte of files.
    ExampleRunSupport::RewriteCoordinates(folder / "Input" / "survey_polygon.csv", [](double E, double N) {
        return std::pair{490000.0 + (E - 490000.0) * 20.0, 5730000.0 + (N - 5730000.0) * 20.0};
    });
    Edit([](Domain::KorvatelProject& project) {
        Domain::OutputParms& output = project.output;
        output.output_sail_lines_p190 = output.output_sail_lines_p111 = output.output_sail_lines_sps = true;
        output.output_cmp_lines_p190 = output.output_cmp_lines_p111 = output.output_cmp_lines_sps = true;
        output.output_shapefile_pointM = output.output_shapefile_pointM_cmp = true;
        output.shapefile_output_sp_interval = 1;
        project.shot_points.output_interval = 1;
    });
    // Held while the files are written, once every file is written, and after the second file's move.
    for (const char* step : {"writing", "placing", "placing-2"}) {
        SCOPED_TRACE(step);
        // The stop waits on the disk for its few syncs (the journal, the store
        // put back), and the disk is the machine's: another program's writes
        // can hold one for a second. The best of three stops tells the
        // program's own part; a stop whose work grows with the files fails every time.
        double best = 1e9;
        for (int attempt = 1; attempt <= 3 && best >= 1.0; ++attempt) {
            SCOPED_TRACE("attempt " + std::to_string(attempt));
            ChildRun run(ProjectPath(), PathOf("run.log"), ChildOptions(step));
            ASSERT_TRUE(run.WaitForPause(step)) << run.errorText << run.Log();
            // While paused at writing the sail lines' files go on being written on their thread.
            const bool writing = std::string(step) == "writing";
            if (writing)
                std::this_thread::sleep_for(std::chrono::seconds(3));
            const std::uintmax_t written = App::OwnedFolder::BytesUnder(VersionFolder().string());
            const auto signalled = std::chrono::steady_clock::now();
            run.Signal(SIGTERM);
            EXPECT_EQ(run.Wait(), Gui::ExitCode::Aborted) << run.errorText << run.Log();
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
            std::printf("%s: %.0f MB written, exit %.3f s after SIGTERM\n", step, written / 1e6, seconds);
            best = std::min(best, seconds);
            EXPECT_GE(written, writing ? 100e6 : 400e6);
            // What the stopped run set aside, whole, waits beside the project
            // for the next opening; a run removes an earlier stopped run's first.
            const std::vector<std::string> left = NamesStarting(folder, ".korvatel-journal-");
            ASSERT_EQ(left.size(), 1u);
            EXPECT_GE(App::OwnedFolder::BytesUnder(PathOf(left[0])), written);
            EXPECT_NE(run.Log().find("Processing aborted."), std::string::npos) << run.Log();
            // Nothing placed of the stopped run.
            EXPECT_TRUE(!fs::exists(VersionFolder()) || TestSupport::FilesOf(VersionFolder(), true).empty());
        }
        // Well within the second: the program takes a small part of it.
        EXPECT_LT(best, 1.0);
    }
    // The next run removes what the stopped runs set aside, then runs whole.
    ChildRun run(ProjectPath(), PathOf("run.log"), ChildOptions());
    EXPECT_EQ(run.Wait(), Gui::ExitCode::Success) << run.errorText << run.Log();
    EXPECT_TRUE(NamesStarting(folder, ".korvatel-journal-").empty());
    EXPECT_TRUE(NamesStarting(VersionFolder(), ".korvatel-run-").empty());
    EXPECT_FALSE(TestSupport::FilesOf(VersionFolder()).empty());
}

TEST_F(StopWithinASecondTest, TermSignalFromTheFirstMillisecondEndsTheCommandAsAnAbort)
{
    // Before its first instruction the system loads the program and its
    // libraries (tens of milliseconds on a loaded machine), when a signal still
    // ends it as any program: the delays count from the first things it does
    // (its signals, SIGXFSZ the last of them).
    using Clock = std::chrono::steady_clock;
    // Not ignored from the start: the child takes it over from the test.
    const auto testsOwn = std::signal(SIGXFSZ, SIG_DFL);
    for (const int milliseconds : {0, 1, 15}) {
        SCOPED_TRACE(std::to_string(milliseconds) + " ms");
        ChildRun run(ProjectPath(), PathOf("run.log"), ChildOptions());
        const auto started = Clock::now();
        while (!IgnoresFileSizeSignal(run.Pid()) && Clock::now() - started < std::chrono::seconds(10))
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        run.Signal(SIGTERM);
        std::printf("%d ms after the program began, %.1f ms after its start\n", milliseconds,
                    std::chrono::duration<double, std::milli>(Clock::now() - started).count());
        EXPECT_EQ(run.Wait(), Gui::ExitCode::Aborted) << run.errorText << run.Log();
        EXPECT_NE(run.errorText.find("korvatel: the run was aborted"), std::string::npos) << run.errorText;
        // Nothing of the project was written, nor left beside it.
        EXPECT_FALSE(fs::exists(PathOf("survey3d.db")));
        EXPECT_FALSE(fs::exists(folder / "Output" / "Version_1"));
        EXPECT_TRUE(NamesStarting(folder, ".korvatel-journal-").empty());
    }
    std::signal(SIGXFSZ, testsOwn);
}
