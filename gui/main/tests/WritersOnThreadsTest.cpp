// The files of a line pass are written each by its writer on a thread of its
// own: every example run with every output on (but the PDF files) writes the
// same files, byte for byte, and the same preplot database as a run whose
// writers write one after the other, in each output file format, with source
// positions and dithered shot points, and in a KMZ.

#include "gui/main/tests/ExampleRun.h"

#include "domain/preplot/compute/PreplotProcess.h"
#include "domain/preplot/compute/PreplotWriterDataAssembly.h"
#include "domain/preplot/formats/PreplotOutputFiles.h"
#include "domain/preplot/formats/tests/PreplotP111FileWriterReadBack.h"
#include "domain/preplot/output/PreplotFileWriterData.h"
#include "gui/main/PreplotOutputInstall.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

namespace {

using namespace ExampleRunSupport;

// While it lives, runs write through the program's writers, each pass's
// writers one after the other on the run's thread.
class WritersInTurn {
public:
    WritersInTurn()
    {
        Domain::SetPreplotOutputStageMaker(
            [](Domain::PreplotProcess& process) -> std::unique_ptr<Domain::PreplotOutputStage> {
                auto bundle = Domain::MakePreplotWriterData(process.GetData(), process.GetProjectName(),
                                                            [&process] { return process.IsAborted(); });
                bundle->writersInTurn = true;
                return std::make_unique<Domain::PreplotOutputFiles>(std::move(bundle), process.GetLogger());
            });
    }
    ~WritersInTurn() { Gui::InstallPreplotOutput(); }
    WritersInTurn(const WritersInTurn&) = delete;
    WritersInTurn& operator=(const WritersInTurn&) = delete;
};

struct Case {
    const char* example;
    int fileType;
    bool sourcesAndDither;
    bool kmz;
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    static const char* const types[] = {"P1", "SPS_S", "SPS_R", "SPS_Pair"};
    return std::string(info.param.example) + "_" + types[info.param.fileType] +
           (info.param.sourcesAndDither ? "_SourcesDithered" : "") + (info.param.kmz ? "_KMZ" : "");
}

void EveryOutputOn(Domain::KorvatelProject& project, const Case& c)
{
    Domain::OutputParms& output = project.output;
    output.file_type = c.fileType;
    output.output_sail_lines_p190 = output.output_sail_lines_p111 = output.output_sail_lines_sps = true;
    output.output_cmp_lines_p190 = output.output_cmp_lines_p111 = output.output_cmp_lines_sps = true;
    output.output_line_length_p190 = output.output_feather_p190 = true;
    output.output_bin_definition_p698 = output.output_bin_definition_p611 = true;
    output.output_report_txt = true;
    output.output_report_pdf = output.output_map_pdf = false;
    output.output_shapefile_polylineM = output.output_shapefile_pointM = output.output_shapefile_polygon = true;
    output.output_shapefile_polylineM_cmp = output.output_shapefile_pointM_cmp = true;
    output.shapefile_output_sp_interval = 1;
    output.output_dxf = output.output_kml = output.output_seisintel = true;
    output.kml_point_interval = 3;
    output.kml_zip = c.kmz;
    project.shot_points.output_interval = 1;
    if (c.sourcesAndDither) {
        project.shot_points.record_type = Domain::OutputRecordType::Source;
        project.shot_points.dithering = true;
        project.shot_points.dither_range = 4.0;
    }
    if (project.shot_points.instrument_code_src == ' ')
        project.shot_points.instrument_code_src = '1';
}

// Every file of the run's output folder by its path there, with the times of
// writing blanked (an exchange file's or report's date and time, a DXF map's
// date) and so the placed-files list's mark of the copy's database, a zip
// archive as its entries' names and contents.
std::map<std::string, std::string> OutputFolderFiles(const fs::path& folder)
{
    static const std::regex date(
        "[0-9]{4}[-:][0-9]{2}[-:][0-9]{2}[ ,][0-9]{2}:[0-9]{2}:[0-9]{2}|"
        "[0-9]{2} (January|February|March|April|May|June|July|August|September|October|November|December) "
        "[0-9]{4}");
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder / "Output")) {
        if (!entry.is_regular_file())
            continue;
        const std::string path = entry.path().string();
        std::string content;
        if (path.ends_with(".kmz"))
            content = CommandOutput("/usr/bin/python3 -c \"import zipfile,sys; z=zipfile.ZipFile(sys.argv[1]); "
                                    "[sys.stdout.buffer.write(n.encode()+b'|'+z.read(n)) for n in z.namelist()]\" '" +
                                    path + "'");
        else
            content = TestSupport::ReadFile(path);
        content = std::regex_replace(content, date, "DATE");
        // The placed-files list names each copy's own preplot database by its
        // inode, and the date of the run that wrote it.
        if (entry.path().filename().string().rfind(".korvatel-placed-", 0) == 0) {
            content = std::regex_replace(content, std::regex("^/store\t[0-9.:]*\n"), "/store\tDATABASE\n");
            content = std::regex_replace(content, std::regex("\n/run\t[^\n]*\n"), "\n/run\tDATE\n");
        }
        files[fs::relative(entry.path(), folder).string()] = std::move(content);
    }
    return files;
}

// Where two texts first differ, with a little of each from there; empty when equal.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    if (a == b)
        return {};
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    const std::size_t from = at < 40 ? 0 : at - 40;
    return "at byte " + std::to_string(at) + ":\n" + a.substr(from, 120) + "\n---\n" + b.substr(from, 120);
}

// Every row of every table of the preplot database, as SQLite's own dump gives
// them, but the times the polygon files were last changed (each run's copy is new).
std::string DatabaseDump(const fs::path& database)
{
    return CommandOutput("/usr/bin/python3 -c \"import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); "
                         "c.execute('update preplot_polygon set file_stamp_time = 0'); "
                         "[print(line) for line in c.iterdump()]\" '" +
                         database.string() + "'");
}

class WritersOnThreads : public ExampleRun, public ::testing::WithParamInterface<Case> {
protected:
    // The example copied afresh, every output on, run: its files and its database.
    std::pair<std::map<std::string, std::string>, std::string> RunCopy()
    {
        Restart();
        Copy(GetParam().example);
        Edit([](Domain::KorvatelProject& project) {
            ReadBack::FillHeaderTexts(project.info);
            EveryOutputOn(project, GetParam());
        });
        EXPECT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
        return {OutputFolderFiles(folder), DatabaseDump(folder / (name + ".db"))};
    }
};

TEST_P(WritersOnThreads, WriteTheFilesAndDatabaseOfWritersInTurn)
{
    if (IsSkipped())
        return;
    const auto [threaded, threadedDatabase] = RunCopy();
    std::map<std::string, std::string> inTurn;
    std::string inTurnDatabase;
    {
        const WritersInTurn writers;
        std::tie(inTurn, inTurnDatabase) = RunCopy();
    }
    ASSERT_FALSE(threaded.empty());
    EXPECT_FALSE(threadedDatabase.empty());
    EXPECT_EQ(FirstDifference(threadedDatabase, inTurnDatabase), "") << "the preplot databases differ";
    ASSERT_EQ(threaded.size(), inTurn.size());
    for (const auto& [path, content] : inTurn) {
        const auto found = threaded.find(path);
        ASSERT_NE(found, threaded.end()) << path;
        EXPECT_FALSE(content.empty()) << path;
        EXPECT_EQ(FirstDifference(found->second, content), "") << path;
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, WritersOnThreads,
                         ::testing::Values(Case{"survey3d", Domain::OutputFileType::P1, true, false},
                                           Case{"survey3d", Domain::OutputFileType::SPS_Pair, false, true},
                                           Case{"obn", Domain::OutputFileType::P1, false, false},
                                           Case{"obn", Domain::OutputFileType::SPS_S, true, false},
                                           Case{"corridor", Domain::OutputFileType::P1, true, true},
                                           Case{"lines2d", Domain::OutputFileType::P1, false, false},
                                           Case{"lines2d", Domain::OutputFileType::SPS_R, true, false},
                                           Case{"circle", Domain::OutputFileType::P1, true, false},
                                           Case{"base4d", Domain::OutputFileType::P1, false, false},
                                           Case{"base4d", Domain::OutputFileType::SPS_Pair, true, true}),
                         CaseName);

}  // namespace
