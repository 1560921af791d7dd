// A run that the system refuses threads (pthread_create failing with EAGAIN
// from its N-th call on, as under a process or memory limit) ends as a run:
// it writes its files on the threads it has, or one after the other, or fails
// with exit status 1 and the project as before; it never aborts the program.
// The program runs as a child process with a library of the test's build
// loaded before the system's (LD_PRELOAD) that refuses the threads.

#include "gui/main/CommandLine.h"
#include "gui/main/tests/ChildRunExample.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using RunTestSupport::ChildRun;
using RunTestSupport::NamesStarting;

class RunWithoutThreadsTest : public RunTestSupport::ChildRunExample,
                              public ::testing::WithParamInterface<const char*> {
protected:
    std::string Example() const override { return GetParam(); }
    void SetUp() override
    {
        ChildRunExample::SetUp();
        if (IsSkipped())
            return;
        // Every output, the zipped KMZ and the PDF files with their drawing too.
        Edit([](Domain::KorvatelProject& project) {
            Domain::OutputParms& output = project.output;
            output.output_sail_lines_p190 = output.output_sail_lines_p111 = output.output_sail_lines_sps = true;
            output.output_cmp_lines_p190 = output.output_cmp_lines_p111 = output.output_cmp_lines_sps = true;
            output.output_bin_definition_p698 = output.output_bin_definition_p611 = true;
            output.output_report_txt = output.output_report_pdf = output.output_map_pdf = true;
            output.output_shapefile_polylineM = output.output_shapefile_pointM = true;
            output.output_shapefile_polygon = true;
            output.output_dxf = output.output_kml = true;
            output.kml_zip = true;
        });
    }
    // The run with threads refused from the call refusedFrom on (0: never);
    // its exit status, its log and standard error in log.
    int Run(int refusedFrom, std::string& log)
    {
        ChildRun run(ProjectPath(), PathOf("run.log"),
                     ChildOptions({}, {{"QT_QPA_PLATFORM", "offscreen"},
                                       {"LD_PRELOAD", KORVATEL_REFUSE_THREADS_LIBRARY},
                                       {"KORVATEL_TEST_REFUSE_THREADS_FROM", std::to_string(refusedFrom)}}));
        const int code = run.Wait();
        log = run.Log() + run.errorText;
        return code;
    }
    // Each file's size: a run's date and time take the same room in every run
    // (but in the compressed PDF and KMZ files, which are left out).
    std::map<std::string, std::size_t> FileSizes() const
    {
        std::map<std::string, std::size_t> sizes;
        for (const auto& [name, bytes] : TestSupport::FilesOf(VersionFolder()))
            if (fs::path(name).extension() != ".pdf" && fs::path(name).extension() != ".kmz")
                sizes[name] = bytes.size();
        return sizes;
    }
};

}  // namespace

TEST_P(RunWithoutThreadsTest, RunRefusedThreadsFromItsFirstToEighthOnEndsAsARunNeverAnAbort)
{
    std::string log;
    ASSERT_EQ(Run(0, log), Gui::ExitCode::Success) << log;
    const std::map<std::string, std::string> previous = TestSupport::FilesOf(VersionFolder());
    ASSERT_GE(previous.size(), 10u);
    // Lines 10 degrees round: a run that wrote anything would show.
    Edit([](Domain::KorvatelProject& project) { project.geometry.line_direction += 10.0; });
    int fellBack = 0;
    int failed = 0;
    std::vector<std::map<std::string, std::size_t>> writtenWithout;
    // The first is the run's own thread.
    for (int refusedFrom = 1; refusedFrom <= 8; ++refusedFrom) {
        SCOPED_TRACE("threads refused from call " + std::to_string(refusedFrom));
        const int code = Run(refusedFrom, log);
        std::printf("threads refused from call %d: exit %d\n", refusedFrom, code);
        ASSERT_TRUE(code == Gui::ExitCode::Success || code == Gui::ExitCode::RunFailed) << code << "\n" << log;
        EXPECT_EQ(log.find("terminate called"), std::string::npos) << log;
        if (code == Gui::ExitCode::RunFailed) {
            // Failed as a run: why, and the project as before it.
            ++failed;
            EXPECT_NE(log.find("Cannot start the run's thread: Resource temporarily unavailable"), std::string::npos)
                << log;
            EXPECT_TRUE(TestSupport::FilesOf(VersionFolder()) == previous);
        } else {
            EXPECT_NE(log.find("Processing finished."), std::string::npos) << log;
            writtenWithout.push_back(FileSizes());
        }
        if (log.find("Could not start a thread for ") != std::string::npos)
            ++fellBack;
        EXPECT_TRUE(NamesStarting(VersionFolder(), ".korvatel-run-").empty());
        EXPECT_TRUE(NamesStarting(folder, ".korvatel-journal-").empty());
    }
    // Both roads were taken: the run's own thread refused, and a thread of its work.
    EXPECT_GE(failed, 1);
    EXPECT_GE(fellBack, 1);
    ASSERT_EQ(Run(0, log), Gui::ExitCode::Success) << log;
    EXPECT_EQ(log.find("Could not start a thread for "), std::string::npos) << log;
    EXPECT_EQ(TestSupport::FilesOf(VersionFolder()).size(), previous.size());
    EXPECT_FALSE(TestSupport::FilesOf(VersionFolder()) == previous);
    // The files written without some threads are whole: as long as those written on them.
    for (const auto& sizes : writtenWithout)
        EXPECT_EQ(sizes, FileSizes());
}

INSTANTIATE_TEST_SUITE_P(Examples, RunWithoutThreadsTest, ::testing::Values("survey3d", "obn", "base4d", "corridor", "circle", "lines2d"));
