// Version 1.0 lines become lines of the current layout; every other line passes unchanged.
#include "domain/px11/records/Px11VersionConverter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Domain::Px11VersionConverter;

// Lines are recognised by their exact leading fields, and some changes also depend on how many
// fields there are. The converter does not detect a line it has already changed in all cases, so
// converting twice can add a field twice.
TEST(Px11VersionConverter, UpgradesTheLinesOfVersionOne)
{
    struct Case {
        std::string before;
        std::string after;
    };
    // The Aux line with eleven fields gains an empty seventh field and a "1" before 9001; with
    // twelve fields it gains just the empty one. A Base Geographic CRS line that already has nine
    // fields stays as it is, even when the ninth is empty. Semicolons or lower case in the leading
    // fields prevent a match.
    const Case cases[] = {
        {"HC,1,4,1,Compound Horizontal CRS,3,1,Name", "HC,1,4,1,Compound Horizontal CRS,3,1,,Name"},
        {"HC,1,4,2,Compound Vertical CRS,3,2,Name", "HC,1,4,2,Compound Vertical CRS,3,2,,Name"},
        {"HC,1,4,3,Base Geographic CRS,1,2,4230", "HC,1,4,3,Base Geographic CRS,1,2,4230,Base Geographic CRS"},
        {"HC,1,4,4,Geodetic Datum,1,6230,Name", "HC,1,4,4,Geodetic Datum,1,6230,Name,"},
        {"HC,2,1,2,Aux,1,5,A,Hydrophone,9001,metre", "HC,2,1,2,Aux,1,,5,A,Hydrophone,1,9001,metre"},
        {"HC,2,1,2,Aux,1,,5,A,Hydrophone,9001,metre", "HC,2,1,2,Aux,1,,,5,A,Hydrophone,9001,metre"},
        {"H1,3,0,0,Relation Record Definition,2,X", "H1,3,0,0,Relation Record Definition,1,1,1,2,X"},
        {"T2,1,1,0,1,5,12.5", "T2,1,1,0,1,,5,12.5"},
        {"T2,1,1,0,1,,5,12.5", "T2,1,1,0,1,,,5,12.5"},
        {"HC,1,4,3,Base Geographic CRS,1,2,4230,", "HC,1,4,3,Base Geographic CRS,1,2,4230,"},
        {"HC,1,4,1,Compound Horizontal CRS", "HC,1,4,1,Compound Horizontal CRS,"},
        {"HC;1;4;1;Compound Horizontal CRS,3,1,Name", "HC;1;4;1;Compound Horizontal CRS,3,1,Name"},
        {"hc,1,4,1,Compound Horizontal CRS,3,1,Name", "hc,1,4,1,Compound Horizontal CRS,3,1,Name"},
        {"P1,,L1,,1,,,,,,,,,,,,,,,,,,,,,,", "P1,,L1,,1,,,,,,,,,,,,,,,,,,,,,,"},
        {"OGP,File,1,1.0,1,2024:01:01,12:00:00,a.p11,Vorn", "OGP,File,1,1.0,1,2024:01:01,12:00:00,a.p11,Vorn"},
        {"CC,1,0,0,HC,1,4,1", "CC,1,0,0,HC,1,4,1"},
        {"", ""},
        {"HC,1,4", "HC,1,4"},
    };
    const Px11VersionConverter converter(1);
    for (const Case& test : cases) {
        // A copy, because ConvertLine edits in place and the original is needed for the failure
        // message.
        std::string line = test.before;
        converter.ConvertLine(line);
        EXPECT_EQ(line, test.after) << test.before;
    }
}

TEST(Px11VersionConverter, AddsTheReceiverDefinitionToP2FilesOnly)
{
    // The leftover entry shows that the list is replaced, not appended to, and is emptied for
    // formats that need no extra line.
    std::vector<std::string> lines{"left over"};
    Px11VersionConverter(2).GetAdditionalLines(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"H2,2,0,1,Receiver Record Type Definition,1"}));
    for (const int format : {1, 6}) {
        lines = {"left over"};
        Px11VersionConverter(format).GetAdditionalLines(lines);
        EXPECT_TRUE(lines.empty()) << format;
    }
}

// The arguments are the 1-based position, the text, a field count at which nothing is inserted,
// and the line.
TEST(Px11VersionConverter, InsertFieldCountsFieldsAfresh)
{
    std::string line = "A,B";
    // A count of 0 sets no limit. Position 5 lies beyond the two fields, so the text becomes the
    // third.
    Px11VersionConverter::InsertField(5, "x", 0, line);
    EXPECT_EQ(line, "A,B,x");  // too short: appended
    // Three fields are below the limit of four, so "y" goes in at position 2. The same limit then
    // blocks "z", since the count is taken from the line as it now stands.
    Px11VersionConverter::InsertField(2, "y", 4, line);
    EXPECT_EQ(line, "A,y,B,x");
    Px11VersionConverter::InsertField(2, "z", 4, line);
    EXPECT_EQ(line, "A,y,B,x");  // already four fields
}
