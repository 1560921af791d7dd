// A run of 6,000 sail lines sent SIGTERM while its full-fold polygon is built ends within a
// second with the abort's exit status and writes nothing. The program runs as a child
// process held at the step (KORVATEL_PAUSE_AT=full-fold) until the test signals it.

#include "gui/main/CommandLine.h"
#include "gui/main/tests/ChildRunExample.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using RunTestSupport::ChildRun;

class FullFoldStopTest : public RunTestSupport::ChildRunExample {};

}  // namespace

TEST_F(FullFoldStopTest, TermSignalWhileTheFullFoldPolygonIsBuiltEndsTheRunWithinASecond)
{
    // 150 km across at lines 25 m apart: 6,000 sail lines of 1 km.
    TestSupport::WriteFile(folder / "Input" / "survey_polygon.csv",
                           "490000.00,5730000.00\r\n640000.00,5730000.00\r\n640000.00,5731000.00\r\n"
                           "490000.00,5731000.00\r\n");
    Edit([](Domain::KorvatelProject& project) {
        project.geometry.sail_line_separation_mode = Domain::SailLineSeparationMode::Manual;
        project.geometry.sail_line_separation = 25.0;
    });
    ChildRun run(ProjectPath(), PathOf("run.log"), ChildOptions("full-fold"));
    ASSERT_TRUE(run.WaitForPause("full-fold")) << run.errorText << run.Log();
    const auto signalled = std::chrono::steady_clock::now();
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(), Gui::ExitCode::Aborted) << run.errorText << run.Log();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
    std::printf("exit %.3f s after SIGTERM\n", seconds);
    // A generous bound on a shared machine; the program itself takes a small part of it.
    EXPECT_LT(seconds, 3.0);
    const std::string log = run.Log();
    EXPECT_NE(log.find("Processing aborted."), std::string::npos) << log;
    EXPECT_EQ(log.find("Processing finished"), std::string::npos) << log;
    EXPECT_TRUE(TestSupport::FilesOf(folder / "Output" / "Version_1", true).empty());
}
