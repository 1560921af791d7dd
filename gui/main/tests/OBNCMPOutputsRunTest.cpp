// "korvatel --run" on copies of the OBN example with every CMP line output on:
// an OBN survey has no CMP lines (its sources shoot onto nodes, with no
// streamers), so the run computes none, writes no CMP file (one would hold its
// header only) and says why; its other files are those of a run without them.

#include "domain/preplot/compute/PreplotRunJournal.h"
#include "gui/main/tests/ExampleRun.h"

#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class OBNCMPOutputsRun : public ExampleRunSupport::ExampleRun {
protected:
    // The version's files and their sizes: a run's date and time take the same
    // room in every run (but in the compressed KMZ, left out). The hidden list
    // of the files the run placed is there too, by name only: it names the
    // copy's preplot database by its identity on the disk, of any length.
    std::map<std::string, std::uintmax_t> FileSizes() const
    {
        const std::string placedList = Domain::PreplotRunJournal::PlacedListName("obn.kvprj");
        std::map<std::string, std::uintmax_t> sizes;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder / "Output" / "Version_1")) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && entry.path().extension() != ".kmz")
                sizes[name] = name == placedList ? 0 : entry.file_size();
        }
        return sizes;
    }
    int StoredLines(int type) const
    {
        return Database().ExecuteScalar("select count(*) from preplot_line where version=1 and type=" +
                                        std::to_string(type));
    }
};

}  // namespace

TEST_F(OBNCMPOutputsRun, AnOBNRunWithTheCMPOutputsOnWritesNoCMPFileAndSaysWhy)
{
    for (const int type : {Domain::OutputFileType::P1, Domain::OutputFileType::SPS_S}) {
        SCOPED_TRACE(type == Domain::OutputFileType::P1 ? "P1" : "SPS S");
        std::map<std::string, std::uintmax_t> without;
        for (const bool cmpOutputs : {false, true}) {
            fs::remove_all(folder);
            fs::create_directories(folder);
            Copy("obn");
            Edit([&](Domain::KorvatelProject& project) {
                Domain::OutputParms& output = project.output;
                output.file_type = type;
                project.shot_points.instrument_code_src = 'A';  // SPS asks for one
                output.output_cmp_lines_p190 = output.output_cmp_lines_p111 = output.output_cmp_lines_sps = cmpOutputs;
                output.output_shapefile_polylineM_cmp = output.output_shapefile_pointM_cmp = cmpOutputs;
            });
            ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
            const std::string log = out.str();
            EXPECT_EQ(log.find("Computing CMP lines"), std::string::npos) << log;
            EXPECT_EQ(ExampleRunSupport::Occurrences(
                          log, "No CMP line files are written: an OBN survey has no CMP lines."),
                      cmpOutputs ? 1 : 0)
                << log;
            const std::map<std::string, std::uintmax_t> sizes = FileSizes();
            for (const auto& [name, size] : sizes)
                EXPECT_EQ(name.find(".CMP"), std::string::npos) << name;
            EXPECT_GT(StoredLines(0), 0);
            EXPECT_EQ(StoredLines(1), 0);
            if (!cmpOutputs)
                without = sizes;
            else
                EXPECT_EQ(sizes, without);
        }
        EXPECT_GE(without.size(), 5u);
    }
}
