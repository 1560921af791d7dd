// "korvatel --run" on copies of the examples whose enumerated keys hold none
// of their choices, whose list counts differ from the entries present, or
// whose 2D line file has a waypoint far from the others: the run is refused
// naming the page and key (or the file and record), exits 1 and writes nothing.

#include "gui/main/tests/ExampleRun.h"

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ExampleRunSupport::Lines;

// Fixture for runs that must be refused. A test copies an example, spoils one value in its project
// or input file, and passes the expected message to ExpectRefusedWith, which does the run and
// makes all the checks.
class KeyChoicesRun : public ExampleRunSupport::ExampleRun {
protected:
    // Call this after the example is copied and edited, since it starts the run itself. The text
    // is matched as a substring of the output, so a caller may give only the start of a long
    // message. The checks are EXPECTs, so one failure doesn't hide the others.
    void ExpectRefusedWith(const std::string& text)
    {
        // Read before the run and after the test's own edit, so the comparison below shows whether
        // the run rewrote the project file, spoiled value included.
        const std::string project = TestSupport::ReadFile(ProjectPath());
        EXPECT_EQ(Run(), Gui::ExitCode::RunFailed) << out.str();
        EXPECT_NE(out.str().find(text), std::string::npos) << out.str();
        // The refusal must come before the output reports any launch, not part way through
        // processing.
        EXPECT_EQ(out.str().find("Launching"), std::string::npos) << out.str();
        EXPECT_EQ(TestSupport::ReadFile(ProjectPath()), project);
        EXPECT_FALSE(fs::exists(folder / (name + ".db")));
        EXPECT_TRUE(NothingWritten());
    }
};

TEST_F(KeyChoicesRun, KeyHoldingNoneOfItsChoicesOrACountNotMatchingItsEntriesIsRefusedNamingTheKey)
{
    // One key of one example set to one bad value, with the message, or the start of it, that the
    // run must print.
    struct Case {
        const char* example;
        const char* key;
        const char* value;
        std::string message;
    };
    // The values cover different ways to be wrong. shooting_point 3 lies inside the span of the
    // choices but in a gap, as they go 0, 1, 2, 4, 5. survey_type 2147483648 is one more than a
    // signed 32-bit integer holds, so it must be reported as out of range and not wrapped to a
    // negative number. Counts are tried both just above the entries present (3 against 2) and well
    // above (12 against 2).
    const Case cases[] = {
        {"survey3d", "record_type", "42",
         "Shotpoints: record_type 42 is not one of its choices: 0 (CMP), 1 (Source), 2 (Vessel), 3 (Other)"},
        {"survey3d", "file_type", "9",
         "Output: file_type 9 is not one of its choices: 0 (P1), 1 (SPS S), 2 (SPS R), 3 (SPS Pair)"},
        {"survey3d", "file_type", "99", "Output: file_type 99 is not one of its choices"},
        {"survey3d", "SourceDefinitionCount", "11", "Vessel: SourceDefinitionCount 11 does not match the 2 entries present"},
        {"survey3d", "StreamerDefinitionCount", "3",
         "Vessel: StreamerDefinitionCount 3 does not match the 2 entries present"},
        {"survey3d", "StreamerDefinitionCount", "12",
         "Vessel: StreamerDefinitionCount 12 does not match the 2 entries present"},
        {"lines2d", "excl_polyfile_parms_count", "2",
         "Geometry: excl_polyfile_parms_count 2 does not match the 1 entry present"},
        {"survey3d", "coastline_resolution", "99",
         "Map: coastline_resolution 99 is not one of its choices: 0 (Low), 1 (Medium), 2 (High)"},
        {"survey3d", "survey_type", "99",
         "General: survey_type 99 is not one of its choices: 0 (3D), 1 (2D), 2 (OBN), 3 (3D Segmented), 4 (Spiral), "
         "5 (Circle), 6 (Coil)"},
        {"survey3d", "survey_type", "2147483648",
         "General: survey_type 2147483648 is out of range, not one of its choices: 0 (3D), 1 (2D)"},
        {"survey3d", "selected_crs_code", "99999999999",
         "Geodetic: selected_crs_code 99999999999 is out of range: a whole number from -2147483648 to 2147483647"},
        {"survey3d", "distance_mode", "7", "Shotpoints: distance_mode 7 is not one of its choices: 0 (Ellipsoid), 1 (Grid)"},
        {"survey3d", "dmm", "9", "Output: dmm \"9\" is not one of its choices: 0 (off), 1 (on)"},
        {"survey3d", "shooting_point", "3",
         "Shotpoints: shooting_point 3 is not one of its choices: 0 (Vessel Reference), 1 (Mean Gun Position (no skew "
         "correction)), 2 (Mean Receiver Position), 4 (Mean CMP), 5 (Mean Gun Position (with skew correction))"},
        {"survey3d", "shooting_point", "42", "Shotpoints: shooting_point 42 is not one of its choices"},
        {"survey3d", "info_pos", "-3", "Map: info_pos -3 is not one of its choices: 0 (Automatic), 1 (Side), 2 (Bottom)"},
        {"survey3d", "bin_wid_calc_mode", "-1",
         "Binning Grid: bin_wid_calc_mode -1 is not one of its choices: 0 (Auto), 1 (Manual)"},
        {"obn", "source_polygon", "-1", "OBN: source_polygon -1 is not one of its choices: 0 (Compute), 1 (From file)"},
        {"corridor", "segment_border_calculation_type", "2",
         "Geometry: segment_border_calculation_type 2 is not one of its choices: 0 (Node angle bisection), 1 (Nearest "
         "opposite node)"},
        {"survey3d", "paper_size", "5", "Map: paper_size 5 is not one of its choices: 0 (A0), 1 (A1), 2 (A2), 3 (A3), 4 (A4)"},
        // The Line Naming page's keys under its caption, as the manual's table names them.
        {"survey3d", "pos", "9", "Line Naming: pos 9 is not one of its choices: 0 (Prefix), 1 (Suffix)"},
        {"survey3d", "cmp_for_line_numbering", "2",
         "Line Naming: cmp_for_line_numbering 2 is not one of its choices: 0 (High), 1 (Low)"},
    };
    for (const Case& c : cases) {
        // All cases share one test body, so the trace names the example, key and value in any
        // failure.
        SCOPED_TRACE(std::string(c.example) + " " + c.key + "=" + c.value);
        // Each case starts over with a new copy, so that a value spoiled by the previous case
        // can't cause the refusal.
        Restart();
        Copy(c.example);
        ExampleRunSupport::SetProjectKeys(ProjectPath(), {{c.key, c.value}});
        ExpectRefusedWith(c.message);
    }
}

TEST_F(KeyChoicesRun, TwoDLineFileWaypointFarFromTheOthersIsRefusedNamingTheRecord)
{
    // Zero, a negative and a tiny positive northing each put the waypoint about 5,730 km south of
    // its neighbours, so all three give the same distance in whole kilometres. They stay as text
    // because the message must show the number as written here, such as 1e-12.
    for (const std::string& northing : {std::string("0"), std::string("-1"), std::string("1e-12")}) {
        SCOPED_TRACE(northing);
        Restart();
        Copy("lines2d");
        const fs::path input = PathOf("Input/lines.csv");
        std::vector<std::string> lines = Lines(TestSupport::ReadFile(input));
        // The first line is already data, which is why the message says record 1. Field 3 is the
        // northing that follows the easting 490250; at() throws if the line is too short instead
        // of writing out of bounds.
        std::vector<std::string> fields = Utils::Split(lines.at(0), ',', false);
        fields.at(3) = northing;
        lines[0] = Utils::Join(fields, ",");
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        TestSupport::WriteFile(input, text);
        // The message names the file by its resolved path, so the expected text resolves it the
        // same way; a symbolic link in the test folder's path would otherwise break the match.
        ExpectRefusedWith("Record 1 of " + fs::weakly_canonical(input).string() + ": waypoint 490250 " +
                          (northing == "1e-12" ? "1e-12" : northing) +
                          " lies 5730 km from the nearest other waypoint, more than 1000 km: a waypoint lies far "
                          "from the others");
    }
}

}  // namespace
