// A 2D line file's lines as entered: edits of the computed lines carried onto
// the waypoints, undone to no edit, and written back in place over the file.

#include "domain/project/data/EnteredLines.h"

#include "app/tests/TestSupport.h"
#include "domain/project/data/CoordsFiles.h"
#include "domain/project/data/CoordsFilesModel.h"
#include "domain/project/model/ExternalData.h"
#include "domain/project/model/KorvatelProject.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using Domain::PreplotLine;

// Gives CoordsFiles a model held in memory, so a test can read a file, change the lines and write
// them back without the rest of the program. The members stay public because the tests set the
// format through project and edit through entered directly.
class LinesModel : public Domain::CoordsFilesModel {
public:
    const Domain::KorvatelProject& GetProjectParms() const override { return project; }
    Domain::PreplotPolygon& GetSurveyPolygon() override { return polygon; }
    std::vector<PreplotLine>& GetSailLines() override { return sailLines; }
    NodeVec& GetObnNodes() override { return nodes; }
    void SetLineFileHasFSP(bool hasFSP) override { lineFileHasFSP = hasFSP; }
    bool GetLineFileHasFSP() const override { return lineFileHasFSP; }
    // Returns the model's own object. Separate CoordsFiles instances therefore work on the same
    // entered lines, and an edit made between a read and a save reaches the writer through here.
    Domain::EnteredLines* GetEnteredLines() override { return &entered; }
    // No conversion from degrees to grid is available in this model; the coordinates in the tests'
    // files are grid eastings and northings.
    bool GeographicToGrid(double, double, double&, double&) const override { return false; }
    bool CheckGeodetics(std::string&) override { return true; }

    Domain::KorvatelProject project;
    Domain::PreplotPolygon polygon;
    std::vector<PreplotLine> sailLines;
    NodeVec nodes;
    bool lineFileHasFSP = false;
    Domain::EnteredLines entered;
};

// The 2D example's file: no shot points, one line ending with CR LF, a header line.
const std::string FileText = "name,sp,x,y\n"
                             "2001,,490250.00,5730000.00\n"
                             "2001,,490250.00,5732010.00\n"
                             "2002,,490750.00,5730000.00\r\n"
                             "2002,,490750.00,5732010.00\n"
                             "2004,,491750.00,5730000.00\n"
                             "2004,,491750.00,5731000.00\n"
                             "2004,,491850.00,5732000.00\n";

// Joins consecutive nodes, so n nodes give n - 1 segments, each starting where the one before it
// ended. Computed2004 has three nodes: segments[0] runs from node 0 to node 1 and segments[1] from
// node 1 to node 2, which is why the tests move the end node through segments[1].E2 and N2. Fewer
// than two nodes give a line without segments.
PreplotLine Line(int num, const std::string& name, const std::vector<coord_struct>& nodes)
{
    PreplotLine line;
    line.num = num;
    line.name = name;
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        Domain::PreplotLineSegment segment;
        segment.E1 = nodes[i - 1].E;
        segment.N1 = nodes[i - 1].N;
        segment.E2 = nodes[i].E;
        segment.N2 = nodes[i].N;
        line.segments.push_back(segment);
    }
    return line;
}

// What a run computes of the file: ends snapped to whole 25 m intervals, 2002 cut
// at an exclusion zone into 2002 and 2002B.
const PreplotLine Computed2001 = Line(2001, "2001", {{490250.0, 5730000.0}, {490250.0, 5732000.0}});
// The file's 2002 runs unbroken from 5730000 to 5732010. The 200 m between 5730900 and 5731100 is
// missing from the computed pieces, so their two inner ends match no waypoint. Both pieces keep
// the number 2002; the name tells them apart.
const PreplotLine Computed2002 = Line(2002, "2002", {{490750.0, 5730000.0}, {490750.0, 5730900.0}});
const PreplotLine Computed2002B = Line(2002, "2002B", {{490750.0, 5731100.0}, {490750.0, 5732000.0}});
const PreplotLine Computed2004 =
    Line(2004, "2004", {{491750.0, 5730000.0}, {491750.0, 5731000.0}, {491849.504, 5731995.037}});

// Each test starts with the example file on disk and its three lines already read into
// model.entered. Tests that need another layout call ReadFixedWidth, which replaces both the file
// and the format settings.
class EnteredLinesTest : public TestSupport::FolderTest {
protected:
    // The format settings have to be in place before ReadFileText, because the reader takes them
    // from linefile_parms. Reading starts at record 2 since record 1 is the header.
    void SetUp() override
    {
        TestSupport::FolderTest::SetUp();
        model.project.path = PathOf("survey.kvprj");
        Domain::ExdatParms& parms = model.project.geometry.linefile_parms;
        parms.Type = Domain::ExdatType::Lines;
        parms.format = "npxy";
        parms.delimited = true;
        parms.delimiter = ",";
        parms.start_record = 2;
        ReadFileText();
    }
    // The example's file written afresh and read.
    void ReadFileText()
    {
        // Read as a project opened anew reads it: nothing held from before.
        model.entered.Clear();
        model.project.geometry.linefile_parms.data_file_path = Write("lines.csv", FileText);
        Domain::CoordsFiles read(model);
        // A fatal assertion returns from this helper alone. When a test body calls it, the test
        // goes on after a failed read, with the failure recorded.
        ASSERT_TRUE(read.ReadLineFile()) << read.GetErrorText();
    }
    // The lines written over the file; false with the reason on failure.
    bool Save()
    {
        // A new CoordsFiles is made for each save, so whatever the writer knows of the earlier
        // read has to come from the model or from the file on disk.
        Domain::CoordsFiles files(model);
        const bool written = files.WriteLineFile(model.project.geometry.linefile_parms);
        // EXPECT is used because ASSERT cannot be used in a function that returns a value. Callers
        // wrap the call in ASSERT_TRUE to stop there. Tests that expect a refusal call
        // WriteLineFile themselves, as this check would fail them.
        EXPECT_TRUE(written) << files.GetErrorText();
        return written;
    }
    std::string Saved() const { return TestSupport::ReadFile(PathOf("lines.csv")); }
    // The text written as a fixed-width line file of the format (from its first line) and read.
    void ReadFixedWidth(const std::string& format, const std::string& text)
    {
        // A reference into the model, so the format set here also holds for later saves and reads
        // in the same test.
        Domain::ExdatParms& parms = model.project.geometry.linefile_parms;
        parms.format = format;
        parms.delimited = false;
        parms.start_record = 1;
        parms.data_file_path = Write("lines.csv", text);
        // Without this, text equal to what was last read or saved would keep the lines and the
        // undo of the case before, since reading an unchanged file again keeps its edits.
        model.entered.Clear();
        Domain::CoordsFiles read(model);
        ASSERT_TRUE(read.ReadLineFile()) << read.GetErrorText();
    }

    LinesModel model;
};

// Each case starts from a fresh file, makes one edit, saves and compares the whole text. Comparing
// everything shows that records outside the edit keep their decimals, their empty shot point
// column and the one CR LF.
TEST_F(EnteredLinesTest, EditsOfTheComputedLinesMoveAddAndDeleteOnlyTheirWaypointsInTheFile)
{
    struct Case {
        std::string name;
        std::function<void(Domain::EnteredLines&)> edit;
        std::string expected;
    };
    // Three decimals are given on purpose: the file has two, so 491900.123 is expected as
    // 491900.12 and 5732100.456 as 5732100.46.
    PreplotLine moved2004 = Computed2004;
    moved2004.segments[1].E2 = 491900.123;
    moved2004.segments[1].N2 = 5732100.456;
    // The new node stands between the first and the middle one. The last node is still the
    // computed 491849.504, 5731995.037, yet the file must keep 491850.00, 5732000.00, because that
    // node did not move between the two lines passed to CarryEdit.
    PreplotLine added2004 =
        Line(2004, "2004", {{491750.0, 5730000.0}, {491700.0, 5730500.0}, {491750.0, 5731000.0}, {491849.504, 5731995.037}});
    PreplotLine deleted2004 = Line(2004, "2004", {{491750.0, 5730000.0}, {491849.504, 5731995.037}});
    // Line 2001 as a run that turned it shows it (the file has it north-bound).
    const PreplotLine reversed2001 = Line(2001, "2001", {{490250.0, 5732000.0}, {490250.0, 5730000.0}});
    // The nodes run southward here while the file runs northward. The added node must still land
    // between the two records, giving northings 5730000, 5731000 and 5732010 in the file's own
    // order.
    const PreplotLine added2001 =
        Line(2001, "2001", {{490250.0, 5732000.0}, {490300.0, 5731000.0}, {490250.0, 5730000.0}});
    PreplotLine movedCut = Computed2002B;
    movedCut.segments[0].N1 = 5731200.0;
    // Passed with a null line before the edit, which makes it an addition. Its records go to the
    // end of the file in the layout of the others, with an empty shot point and two decimals.
    const PreplotLine newLine = Line(2005, "2005", {{492000.0, 5730000.0}, {492000.0, 5731000.5}});
    const std::vector<Case> cases = {
        {"the end node of 2004 moved",
         [&](Domain::EnteredLines& lines) { lines.CarryEdit(&Computed2004, &moved2004, 37.5); },
         "name,sp,x,y\n2001,,490250.00,5730000.00\n2001,,490250.00,5732010.00\n2002,,490750.00,5730000.00\r\n"
         "2002,,490750.00,5732010.00\n2004,,491750.00,5730000.00\n2004,,491750.00,5731000.00\n"
         "2004,,491900.12,5732100.46\n"},
        {"a node added to 2004",
         [&](Domain::EnteredLines& lines) { lines.CarryEdit(&Computed2004, &added2004, 37.5); },
         "name,sp,x,y\n2001,,490250.00,5730000.00\n2001,,490250.00,5732010.00\n2002,,490750.00,5730000.00\r\n"
         "2002,,490750.00,5732010.00\n2004,,491750.00,5730000.00\n2004,,491700.00,5730500.00\n"
         "2004,,491750.00,5731000.00\n2004,,491850.00,5732000.00\n"},
        {"a node added to 2001, which the run turned: between its two waypoints",
         [&](Domain::EnteredLines& lines) { lines.CarryEdit(&reversed2001, &added2001, 37.5); },
         "name,sp,x,y\n2001,,490250.00,5730000.00\n2001,,490300.00,5731000.00\n2001,,490250.00,5732010.00\n"
         "2002,,490750.00,5730000.00\r\n2002,,490750.00,5732010.00\n2004,,491750.00,5730000.00\n"
         "2004,,491750.00,5731000.00\n2004,,491850.00,5732000.00\n"},
        {"the middle node of 2004 deleted",
         [&](Domain::EnteredLines& lines) { lines.CarryEdit(&Computed2004, &deleted2004, 37.5); },
         "name,sp,x,y\n2001,,490250.00,5730000.00\n2001,,490250.00,5732010.00\n2002,,490750.00,5730000.00\r\n"
         "2002,,490750.00,5732010.00\n2004,,491750.00,5730000.00\n2004,,491850.00,5732000.00\n"},
        {"a piece's cut at the exclusion zone moved: no waypoint there",
         [&](Domain::EnteredLines& lines) { lines.CarryEdit(&Computed2002B, &movedCut, 37.5); }, FileText},
        {"a new line", [&](Domain::EnteredLines& lines) { lines.CarryEdit(nullptr, &newLine, 37.5); },
         FileText + "2005,,492000.00,5730000.00\n2005,,492000.00,5731000.50\n"},
        {"the end node of 2004 moved, then undone",
         [&](Domain::EnteredLines& lines) {
             // No save lies between the edit and its undo, so the lines equal the file again and
             // IsEdited must be false. The next test covers an undo made after a save.
             lines.CarryEdit(&Computed2004, &moved2004, 37.5);
             lines.UndoEdit();
         },
         FileText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadFileText();
        c.edit(model.entered);
        // A case whose expected text is the unchanged file must also report no edit, so the table
        // needs no separate flag for it.
        EXPECT_EQ(model.entered.IsEdited(), c.expected != FileText);
        ASSERT_TRUE(Save());
        EXPECT_EQ(Saved(), c.expected);
        EXPECT_FALSE(model.entered.IsEdited());
        // Read back by the reader: the lines as entered, with the edit.
        Domain::CoordsFiles again(model);
        // The text has been compared already; this adds that the reader accepts what the writer
        // produced.
        ASSERT_TRUE(again.ReadLineFile()) << again.GetErrorText();
    }
}

// Each case saves twice: once with the edit and once after its undo. The second save must restore
// the original text exactly, including parts a computed line does not carry, such as line ends and
// the two-decimal coordinates as entered.
TEST_F(EnteredLinesTest, AnEditSavedAndThenUndoneIsAnEditWhoseSaveWritesTheFileBackAsEntered)
{
    struct Case {
        std::string name;
        std::function<void(Domain::EnteredLines&)> edit;
    };
    PreplotLine moved2004 = Computed2004;
    moved2004.segments[1].E2 = 491900.123;
    moved2004.segments[1].N2 = 5732100.456;
    const PreplotLine added2004 =
        Line(2004, "2004", {{491750.0, 5730000.0}, {491700.0, 5730500.0}, {491750.0, 5731000.0}, {491849.504, 5731995.037}});
    const PreplotLine middleDeleted = Line(2004, "2004", {{491750.0, 5730000.0}, {491849.504, 5731995.037}});
    // Leaves out node 0, so the line begins at the former middle node and has a single segment.
    const PreplotLine firstDeleted = Line(2004, "2004", {{491750.0, 5731000.0}, {491849.504, 5731995.037}});
    const PreplotLine newLine = Line(2005, "2005", {{492000.0, 5730000.0}, {492000.0, 5731000.5}});
    const std::vector<Case> cases = {
        {"a node moved", [&](Domain::EnteredLines& lines) { lines.CarryEdit(&Computed2004, &moved2004, 37.5); }},
        {"a node moved by differences",
         [&](Domain::EnteredLines& lines) {
             // Nodes count from 0, so 2 is the end node of 2004. CarryShift takes the computed
             // line and the shift itself, where CarryEdit takes the line before and after.
             lines.CarryShift(Computed2004, 2, Domain::PointShift{Domain::PointShift::Delta, 10.0, 0.0}, 37.5);
         }},
        {"a node added", [&](Domain::EnteredLines& lines) { lines.CarryEdit(&Computed2004, &added2004, 37.5); }},
        {"an inner node deleted",
         [&](Domain::EnteredLines& lines) { lines.CarryEdit(&Computed2004, &middleDeleted, 37.5); }},
        {"a line's first node deleted",
         [&](Domain::EnteredLines& lines) { lines.CarryEdit(&Computed2004, &firstDeleted, 37.5); }},
        // Its shot point column and its line end (CR LF) come back with it.
        {"the line in the middle of the file deleted",
         [&](Domain::EnteredLines& lines) { lines.CarryEdit(&Computed2002, nullptr, 37.5); }},
        {"the file's first line deleted",
         [&](Domain::EnteredLines& lines) { lines.CarryEdit(&Computed2001, nullptr, 37.5); }},
        {"a line added", [&](Domain::EnteredLines& lines) { lines.CarryEdit(nullptr, &newLine, 37.5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadFileText();
        c.edit(model.entered);
        ASSERT_TRUE(Save());
        // Makes sure the first save changed the file. Otherwise the comparison after the undo
        // would pass even if neither the edit nor the undo had done anything.
        ASSERT_NE(Saved(), FileText);
        EXPECT_FALSE(model.entered.IsEdited());
        // The undo differs from the file: an edit to save.
        ASSERT_TRUE(model.entered.CanUndo());
        model.entered.UndoEdit();
        EXPECT_TRUE(model.entered.IsEdited());
        ASSERT_TRUE(Save());
        EXPECT_EQ(Saved(), FileText);
        EXPECT_FALSE(model.entered.IsEdited());
        // A second undo has nothing left to undo.
        EXPECT_FALSE(model.entered.CanUndo());
        Domain::CoordsFiles again(model);
        ASSERT_TRUE(again.ReadLineFile()) << again.GetErrorText();
        // The three lines are 2001, 2002 and 2004. The pieces 2002 and 2002B of a run are one
        // entered line.
        EXPECT_EQ(model.entered.Get().size(), 3u);
    }
}

// The inputs are read again after every save (and after one refused): the file as
// it was read or saved keeps the lines as edited and the edit to undo; a file
// changed since gives its own lines.
TEST_F(EnteredLinesTest, TheFileReadAgainAsItWasSavedKeepsTheEditsAndTheirUndo)
{
    PreplotLine moved2004 = Computed2004;
    moved2004.segments[1].E2 = 491900.0;
    // Unlike ReadFileText this does not clear the entered lines first, because what the reader
    // keeps of them is what the test checks.
    const auto readAgain = [this] {
        Domain::CoordsFiles read(model);
        ASSERT_TRUE(read.ReadLineFile()) << read.GetErrorText();
    };
    model.entered.CarryEdit(&Computed2004, &moved2004, 37.5);
    ASSERT_TRUE(Save());
    readAgain();
    ASSERT_TRUE(model.entered.CanUndo());
    model.entered.UndoEdit();
    // The file still holds the moved node at this point, so the undone lines differ from it and
    // need a save.
    EXPECT_TRUE(model.entered.IsEdited());
    // Not saved yet: read again, the undone edit is still to be saved.
    readAgain();
    EXPECT_TRUE(model.entered.IsEdited());
    ASSERT_TRUE(Save());
    EXPECT_EQ(Saved(), FileText);

    // Changed on disk since: its own lines, nothing to undo.
    model.entered.CarryEdit(&Computed2004, &moved2004, 37.5);
    Write("lines.csv", "name,sp,x,y\n2001,,490250.00,5730000.00\n2001,,490250.00,5732000.00\n");
    readAgain();
    EXPECT_FALSE(model.entered.IsEdited());
    EXPECT_FALSE(model.entered.CanUndo());
    EXPECT_EQ(model.entered.Get().size(), 1u);
}

// The text after the first save is kept as the reference. Undoing the second edit must lead back
// to that text, not to the file as first read.
TEST_F(EnteredLinesTest, OfTwoSavedEditsTheUndoTakesBackTheLastOnly)
{
    PreplotLine moved2004 = Computed2004;
    moved2004.segments[1].E2 = 491900.0;
    const PreplotLine added2001 = Line(2001, "2001", {{490250.0, 5730000.0}, {490200.0, 5731000.0}, {490250.0, 5732000.0}});
    model.entered.CarryEdit(&Computed2001, &added2001, 37.5);
    ASSERT_TRUE(Save());
    const std::string first = Saved();
    model.entered.CarryEdit(&Computed2004, &moved2004, 37.5);
    ASSERT_TRUE(Save());
    model.entered.UndoEdit();
    ASSERT_TRUE(Save());
    EXPECT_EQ(Saved(), first);
    // Confirms that the reference really contains the first edit; without it, equal texts would
    // not show that the first edit survived the undo.
    EXPECT_NE(first.find("2001,,490200.00,5731000.00\n"), std::string::npos) << first;
}

// The shift is applied to the entered waypoint, not to the computed node. A delta of 10 m east
// gives 491860.00, 5732000.00; counted from the computed node it would give 491859.50, 5731995.04.
TEST_F(EnteredLinesTest, AMoveByAShiftMovesTheWaypointFromItsOwnPlace)
{
    // 2004's end node lies where the run snapped it (491849.504, 5731995.037); its
    // waypoint is at 491850, 5732000.
    struct Case {
        Domain::PointShift shift;
        const char* written;
    };
    // The two numbers depend on the kind of shift: differences in east and north, a distance with
    // a bearing in degrees, or the new coordinates. A range of 100 at bearing 90 points due east,
    // so 491850 becomes 491950 and the northing stays.
    const Case cases[] = {
        {{Domain::PointShift::Delta, 10.0, 0.0}, "2004,,491860.00,5732000.00"},
        {{Domain::PointShift::Delta, 0.0, -20.0}, "2004,,491850.00,5731980.00"},
        {{Domain::PointShift::RangeBearing, 100.0, 90.0}, "2004,,491950.00,5732000.00"},
        {{Domain::PointShift::Absolute, 491900.0, 5732100.0}, "2004,,491900.00,5732100.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        ReadFileText();
        model.entered.CarryShift(Computed2004, 2, c.shift, 37.5);
        ASSERT_TRUE(Save());
        // The expected text is everything before the last record of 2004, found by searching from
        // the end, followed by the moved record.
        EXPECT_EQ(Saved(), FileText.substr(0, FileText.rfind("2004,,491850")) + c.written + "\n");
    }
    // A shift of nothing is no edit.
    ReadFileText();
    model.entered.CarryShift(Computed2004, 2, Domain::PointShift{Domain::PointShift::Delta, 0.0, 0.0}, 37.5);
    EXPECT_FALSE(model.entered.IsEdited());
}

TEST_F(EnteredLinesTest, ANewLineWhoseNameIsWiderThanTheNameFieldIsRefusedAndTheFileKept)
{
    // Lines up to 9999 in four columns: a line named 10000 would move every field after
    // the name (or, with the name last, be read as line 1000).
    struct Case {
        const char* format;
        std::string text;
        const char* refusal;
        bool changedSinceRead;
    };
    const Case cases[] = {
        {"nnnnxxxxxxxxyyyyyyyyy", "9999  491750  5730000\n9999  491750  5731000\n",
         "The line name 10000 does not fit in its field (columns 1 to 4); the file was not changed", false},
        {"xxxxxxxxyyyyyyyyynnnn", "  491750  57300009999\n  491750  57310009999\n",
         "The line name 10000 does not fit in its field (columns 18 to 21); the file was not changed", false},
        // Changed on disk since it was read: written whole, and refused as well.
        {"nnnnxxxxxxxxyyyyyyyyy", "9999  491750  5730000\n9999  491750  5731000\n",
         "Record 3: the line name \"10000\" does not fit in its field (columns 1 to 4); the file was not changed",
         true},
    };
    const PreplotLine newLine = Line(10000, "10000", {{491875.4, 5730000.0}, {491875.4, 5732000.0}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        ReadFixedWidth(c.format, c.text);
        // The edit itself is accepted in memory; the width of the name is checked when the file is
        // written.
        model.entered.CarryEdit(nullptr, &newLine, 37.5);
        // Changed: the first waypoint's easting is no longer the one read.
        if (c.changedSinceRead)
            Write("lines.csv", "9999  491751  5730000\n9999  491750  5731000\n");
        // Taken after the possible change on disk, so the check below is that a refused save
        // leaves the file as it now is, not as it was read.
        const std::string onDisk = Saved();
        Domain::CoordsFiles files(model);
        EXPECT_FALSE(files.WriteLineFile(model.project.geometry.linefile_parms));
        EXPECT_NE(files.GetErrorText().find(c.refusal), std::string::npos) << files.GetErrorText();
        EXPECT_EQ(Saved(), onDisk);
        // A refused save must not count as saved, or the new line would be lost without notice.
        EXPECT_TRUE(model.entered.IsEdited());
    }
    // Named within the field, it is written in the first line's layout and reads again.
    ReadFixedWidth("nnnnxxxxxxxxyyyyyyyyy", "9999  491750  5730000\n9999  491750  5731000\n");
    const PreplotLine fits = Line(9998, "9998", {{491875.4, 5730000.0}, {491875.4, 5732000.0}});
    model.entered.CarryEdit(nullptr, &fits, 37.5);
    ASSERT_TRUE(Save());
    // The new records fill their columns without a blank: 9998 takes four, 491875.4 eight and
    // 5730000.0 nine. The two records of 9999 keep their whole numbers and blanks.
    EXPECT_EQ(Saved(), "9999  491750  5730000\n9999  491750  5731000\n9998491875.45730000.0\n9998491875.45732000.0\n");
    Domain::CoordsFiles again(model);
    ASSERT_TRUE(again.ReadLineFile()) << again.GetErrorText();
    ASSERT_EQ(model.entered.Get().size(), 2u);
    EXPECT_EQ(model.entered.Get()[1].name, "9998");
    EXPECT_EQ(model.entered.Get()[1].waypoints[1].N, 5732000.0);
}

// The first edit adds a record, which pushes the end of 2004 from record 8 to record 9 of the
// file. Record 8 now holds its middle node, so a save going by the positions of the first read
// would overwrite the wrong waypoint.
TEST_F(EnteredLinesTest, ASecondEditAfterASaveWritesOverTheFileAsItNowIs)
{
    PreplotLine moved2004 = Computed2004;
    moved2004.segments[1].E2 = 491900.0;
    PreplotLine added2001 = Line(2001, "2001", {{490250.0, 5730000.0}, {490200.0, 5731000.0}, {490250.0, 5732000.0}});
    model.entered.CarryEdit(&Computed2001, &added2001, 37.5);
    ASSERT_TRUE(Save());
    model.entered.CarryEdit(&Computed2004, &moved2004, 37.5);
    ASSERT_TRUE(Save());
    // Just the easting was edited, but a moved node takes both coordinates from the edited line.
    // The northing therefore becomes the computed 5731995.04 and not the entered 5732000.00.
    EXPECT_EQ(Saved(), "name,sp,x,y\n2001,,490250.00,5730000.00\n2001,,490200.00,5731000.00\n"
                       "2001,,490250.00,5732010.00\n2002,,490750.00,5730000.00\r\n2002,,490750.00,5732010.00\n"
                       "2004,,491750.00,5730000.00\n2004,,491750.00,5731000.00\n2004,,491900.00,5731995.04\n");
}

TEST_F(EnteredLinesTest, AFixedWidthFileKeepsItsColumnsAndTheMovedWaypointTakesItsOwn)
{
    // Name 5, shot point 5, easting 11 and northing 12 characters; shot points given.
    const auto row = [](const char* name, const char* sp, const char* e, const char* n) {
        // The widths add up to 33 characters, well within the buffer. They are minimum widths, so
        // a longer value would shift the columns after it; the values used here all fit.
        char text[64];
        std::snprintf(text, sizeof text, "%-5s%5s%11s%12s", name, sp, e, n);
        return std::string(text);
    };
    const std::string text = row("2004", "1001", "491750.0", "5730000.0") + "\n" +
                             row("2004", "", "491750.0", "5731000.0") + "\n" +
                             row("2004", "", "491850.0", "5732000.0") + "\n";
    ReadFixedWidth("nnnnnpppppxxxxxxxxxxxyyyyyyyyyyyy", text);
    ASSERT_EQ(model.entered.Get().size(), 1u);
    // The shot point stands in the first record alone; the blank ones after it do not disturb the
    // line's first shot point.
    EXPECT_EQ(model.entered.Get()[0].firstSP, 1001.0);
    PreplotLine moved2004 = Computed2004;
    moved2004.segments[1].E2 = 491900.123;
    moved2004.segments[1].N2 = 5732100.456;
    model.entered.CarryEdit(&Computed2004, &moved2004, 37.5);
    ASSERT_TRUE(Save());
    // The moved values are written with two decimals and set to the right of their 11 and 12
    // columns. The other records keep their one decimal, and the shot point 1001 stays.
    EXPECT_EQ(Saved(), row("2004", "1001", "491750.0", "5730000.0") + "\n" + row("2004", "", "491750.0", "5731000.0") +
                           "\n" + row("2004", "", "491900.12", "5732100.46") + "\n");
}

TEST_F(EnteredLinesTest, AFixedWidthFieldWithoutBlanksBetweenKeepsTheMovedValueWithinItsColumns)
{
    // Name 4, easting 8 and northing 9 columns, no blank between the fields, two spare columns in each.
    const std::string first = "2004  491750  5730000";
    const std::string second = "2004  491750  5731000";
    const std::string text = first + "\n" + second + "\n2004  491850  5732000\n";
    struct Case {
        double e;
        double n;
        const char* written;  // the moved waypoint's record; empty: refused
    };
    // Eight columns hold six digits, the point and one decimal; 491900.37 with both decimals would
    // need nine and run into the northing. Rounding may carry into the whole metres: 491900.96
    // becomes 491901.0 and still fills exactly eight.
    const Case cases[] = {
        // One decimal is what the field has room for beside six (seven) digits.
        {491900.0, 5732100.0, "2004491900.05732100.0"},
        {491900.37, 5732100.44, "2004491900.45732100.4"},
        {491900.96, 5732099.95, "2004491901.05732100.0"},
        // Nine digits do not fit in eight columns: refused, the file as it was.
        {123456789.0, 5732100.0, ""},
    };
    for (const Case& c : cases) {
        ReadFixedWidth("nnnnxxxxxxxxyyyyyyyyy", text);
        const Domain::ExdatParms& parms = model.project.geometry.linefile_parms;
        PreplotLine moved2004 = Computed2004;
        moved2004.segments[1].E2 = c.e;
        moved2004.segments[1].N2 = c.n;
        model.entered.CarryEdit(&Computed2004, &moved2004, 37.5);
        Domain::CoordsFiles files(model);
        const bool written = files.WriteLineFile(parms);
        if (std::string(c.written).empty()) {
            EXPECT_FALSE(written) << c.e;
            // The message gives the full value with two decimals, along with the line and the
            // columns, so the user can find the waypoint that does not fit.
            EXPECT_NE(files.GetErrorText().find("easting 123456789.00 of line 2004 does not fit in its field "
                                                "(columns 5 to 12); the file was not changed"),
                      std::string::npos)
                << files.GetErrorText();
            EXPECT_EQ(Saved(), text);
            EXPECT_TRUE(model.entered.IsEdited());
            continue;
        }
        ASSERT_TRUE(written) << files.GetErrorText();
        EXPECT_EQ(Saved(), first + "\n" + second + "\n" + c.written + "\n");
        // It reads again in its format, the moved waypoint within its fields' tenth.
        Domain::CoordsFiles again(model);
        ASSERT_TRUE(again.ReadLineFile()) << again.GetErrorText();
        const Domain::EnteredWaypoint& waypoint = model.entered.Get()[0].waypoints[2];
        // One decimal can be off by half a tenth. The northing 5732099.95 is written as 5732100.0
        // and uses up all of that 0.05, so the small extra term allows for floating-point error.
        EXPECT_NEAR(waypoint.E, c.e, 0.05 + 1e-9);
        EXPECT_NEAR(waypoint.N, c.n, 0.05 + 1e-9);
    }
}

TEST_F(EnteredLinesTest, AFileChangedSinceItWasReadTakesTheEditedLinesWhole)
{
    // Changed outside the program, its edits kept over it: the lines as entered, with the edit.
    Write("lines.csv", "name,sp,x,y\n2001,,1.00,2.00\n2001,,3.00,4.00\n");
    // The file is not read again before this edit. The model still holds the three lines of the
    // example, and these are what the save has to write in place of the foreign line.
    PreplotLine moved2004 = Computed2004;
    moved2004.segments[1].E2 = 491900.0;
    model.entered.CarryEdit(&Computed2004, &moved2004, 37.5);
    ASSERT_TRUE(Save());
    EXPECT_EQ(Saved().find("1.00,2.00"), std::string::npos) << Saved();
    // Searching backward from position 0 can match at the start alone, so this checks that the
    // file still begins with its header.
    EXPECT_EQ(Saved().rfind("name,sp,x,y\n", 0), 0u) << Saved();
    Domain::CoordsFiles again(model);
    ASSERT_TRUE(again.ReadLineFile()) << again.GetErrorText();
    const std::vector<Domain::EnteredLine>& read = model.entered.Get();
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].waypoints[1].N, 5732010.0);
    EXPECT_EQ(read[2].waypoints[2].E, 491900.0);
    EXPECT_FALSE(model.entered.IsEdited());
}

TEST_F(EnteredLinesTest, AFileOfLatitudesAndLongitudesIsRefusedAnEditAndStaysAsItWas)
{
    PreplotLine moved2004 = Computed2004;
    moved2004.segments[1].E2 = 491900.0;
    model.entered.CarryEdit(&Computed2004, &moved2004, 37.5);
    // The same fields as degrees of latitude and longitude.
    model.project.geometry.linefile_parms.format = "npDd";
    Domain::CoordsFiles files(model);
    EXPECT_FALSE(files.WriteLineFile(model.project.geometry.linefile_parms));
    EXPECT_NE(files.GetErrorText().find("latitude or longitude"), std::string::npos) << files.GetErrorText();
    EXPECT_EQ(Saved(), FileText);
    EXPECT_TRUE(model.entered.IsEdited());
}

TEST_F(EnteredLinesTest, TheLinesToRunAreTheLinesAsEnteredWithTheirFirstShotPoints)
{
    PreplotLine moved2004 = Computed2004;
    moved2004.segments[1].E2 = 491900.0;
    moved2004.segments[1].N2 = 5732100.0;
    model.entered.CarryEdit(&Computed2004, &moved2004, 37.5);
    const std::vector<PreplotLine> lines = model.entered.ToPreplotLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].name, "2002");
    ASSERT_EQ(lines[1].segments.size(), 1u);
    EXPECT_EQ(lines[1].segments[0].N2, 5732010.0);
    // Three waypoints give two segments, so the moved end node is the end of segments[1].
    ASSERT_EQ(lines[2].segments.size(), 2u);
    EXPECT_EQ(lines[2].segments[1].E2, 491900.0);
    EXPECT_EQ(lines[2].segments[1].N2, 5732100.0);
}

}  // namespace
