// The example's own P1/11, P6/11 and P6/98, written by "korvatel --run", read
// back as real deliveries come: with a byte-order mark in front, or with one
// field spoiled. A mark changes nothing; a spoiled field is told naming the
// record, and what it would have given is not imported.

#include "gui/main/tests/ExampleRun.h"

#include "domain/px11/records/import/P6Importer.h"

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ExampleRunSupport::Lines;

// Makes a spoiled copy of an exchange file the run wrote, reads the copy and the written file with
// the same reader, and compares the two. The written file is the baseline, so the tests state only
// what differs, not the example's full contents. A mark in front must leave messages and the
// compared contents equal, while an edited field must add its message and cost just the bin grid
// or the one perimeter it belongs to. Messages are flattened to text with their line numbers, so
// both kinds of comparison also cover where a problem was told.
class SpoiledExchangeFiles : public ExampleRunSupport::Survey3dRun {
protected:
    // A copy of the written file with the line edited (a line number from 1),
    // or with a byte-order mark in front when the edit is empty.
    std::string Spoiled(const std::string& ending, std::size_t lineNumber,
                        const std::function<std::string(const std::string&)>& edit)
    {
        // The copy has one name for each ending, so a later call with the same ending overwrites
        // the earlier copy.
        const std::string written = Written(ending);
        std::string text;
        std::vector<std::string> lines = Lines(TestSupport::ReadFile(written));
        // Line number 0 never calls the edit, so callers may pass an empty function there; calling
        // one would throw. A number past the last line throws from at().
        if (lineNumber > 0)
            lines.at(lineNumber - 1) = edit(lines.at(lineNumber - 1));
        for (const std::string& line : lines)
            text += line + "\r\n";
        const std::string copy = PathOf("spoiled" + ending);
        TestSupport::WriteFile(copy, lineNumber == 0 ? "\xEF\xBB\xBF" + text : text);
        return copy;
    }
    // One message can hold several texts; each becomes its own entry, such as "12 H0900: text", in
    // the importer's order.
    static std::vector<std::string> Messages(const Domain::P6Importer& importer)
    {
        std::vector<std::string> texts;
        for (const Domain::P6ImportMessage& message : importer.GetMessages())
            for (const std::string& text : message.texts)
                texts.push_back(std::to_string(message.lineNumber) + " " + message.recordCode + ": " + text);
        return texts;
    }
    static std::string Joined(const std::vector<std::string>& texts) { return Utils::Join(texts, "\n"); }
};

TEST_F(SpoiledExchangeFiles, FileWithAByteOrderMarkReadsAsWithoutIt)
{
    for (const std::string ending : {".P111", ".P611"}) {
        SCOPED_TRACE(ending);
        const ExampleRunSupport::CheckedFile plain = ExampleRunSupport::ReadWithEveryCheck(Written(ending));
        const ExampleRunSupport::CheckedFile marked = ExampleRunSupport::ReadWithEveryCheck(Spoiled(ending, 0, {}));
        EXPECT_EQ(marked.messages, plain.messages);
        EXPECT_EQ(marked.reportedRecords, plain.reportedRecords);
        EXPECT_EQ(marked.header.HCRecords.HC_CoordinateSystemDetails.size(),
                  plain.header.HCRecords.HC_CoordinateSystemDetails.size());
        // Equal counts alone would also hold if both readings found nothing.
        EXPECT_FALSE(plain.header.HCRecords.HC_CoordinateSystemDetails.empty());
    }
    // P6/11 goes through this importer as well as the reader above.
    for (const std::string ending : {".P611", ".P698"}) {
        SCOPED_TRACE(ending);
        Domain::P6Importer plain(Written(ending));
        Domain::P6Importer marked(Spoiled(ending, 0, {}));
        ASSERT_TRUE(plain.Import());
        ASSERT_TRUE(marked.Import()) << Joined(Messages(marked));
        EXPECT_TRUE(marked.HasBinGridParameters());
        EXPECT_EQ(marked.GetBinGridParameters().originE, plain.GetBinGridParameters().originE);
        EXPECT_EQ(marked.GetBinGridParameters().binWidthI, plain.GetBinGridParameters().binWidthI);
        EXPECT_EQ(marked.GetSurveyPerimeters().size(), plain.GetSurveyPerimeters().size());
        EXPECT_FALSE(plain.GetSurveyPerimeters().empty());
        EXPECT_EQ(Messages(marked), Messages(plain));
    }
}

TEST_F(SpoiledExchangeFiles, SpoiledFieldIsToldNamingTheRecordAndWhatItGaveIsNotImported)
{
    struct Case {
        const char* ending;
        const char* record;  // the start of the line spoiled
        std::string from;    // replaced in it
        std::string to;
        std::string message;  // after "<line> <code>: ", <line> standing for the line's number
        bool binGrid;         // the bin grid is still imported
        // How many of the plain file's perimeters the spoiled import lacks.
        std::size_t perimeters;  // of the plain file's
    };
    // Replacements in the fixed-column P6/98 records keep the length of what they replace, so
    // later columns do not shift; the comma-separated P6/11 ones need not. The 1e308 width is a
    // finite number and so reaches the upper limit. In the M6 cases the second node is renumbered
    // to 1, or six commas are cut, which leaves 7 of the 13 fields.
    const Case cases[] = {
        {".P698", "H0900", "490000.00E", "49OOOO.00E",
         "Record <line> (H0900): columns 33 to 44 hold \"49OOOO.00\", not a number: the bin grid is not imported", false,
         0},
        {".P698", "H1100", "25.0000", "    nan",
         "Record <line> (H1100): columns 33 to 40 hold \"nan\", not a number: the bin grid is not imported", false, 0},
        {".P698", "H1100", "25.0000", " 0.0000", "Record <line> (H1100): Bin width on I-axis 0 is not above 0: the bin grid is not imported",
         false, 0},
        {".P611", "HC,1,8,4,Bin width on I-axis", ",25.0,", ",0,",
         "Bin width on I-axis 0 is not above 0: the bin grid is not imported", false, 0},
        {".P611", "HC,1,8,4,Bin width on J-axis", ",6.25,", ",-25,",
         "Bin width on J-axis -25 is not above 0: the bin grid is not imported", false, 0},
        {".P611", "HC,1,8,4,Bin width on I-axis", ",25.0,", ",1e308,",
         "Bin width on I-axis 1e+308 is above 10000: the bin grid is not imported", false, 0},
        {".P611", "HC,1,8,4,Bin width on I-axis", ",25.0,", ",abc,",
         "Bin grid parameter 8738 holds no finite number", false, 0},
        {".P611", "HC,1,8,4,Map grid bearing", ",0.0,", ",400,",
         "Bearing of J-axis 400 is outside 0 to 360: the bin grid is not imported", false, 0},
        {".P611", "M6,0,1,1,2,", ",1,2,1,", ",1,1,1,",
         "Record <line>: node 1 of perimeter 1 is given twice: the perimeter is not imported", true, 1},
        {".P611", "M6,0,1,1,2,", ",1.0000,,492000.00,5730000.00,,", "", "Too few fields: 7 of 13 fields", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ending) + " " + c.record + " " + c.to);
        // The edit replaces text within one line, so the number found in the written file also
        // fits the copy.
        const std::size_t line = LineOf(Written(c.ending), c.record);
        const std::string spoiled = Spoiled(c.ending, line, [&](const std::string& text) {
            std::string edited = text;
            const std::size_t at = edited.find(c.from);
            EXPECT_NE(at, std::string::npos) << text;
            // Without this check a text that is not found would make replace throw and end the
            // test before the remaining cases.
            if (at != std::string::npos)
                edited.replace(at, c.from.size(), c.to);
            return edited;
        });
        Domain::P6Importer plain(Written(c.ending));
        ASSERT_TRUE(plain.Import());
        Domain::P6Importer importer(spoiled);
        // Import still succeeds: a spoiled field costs what it describes, not the whole file.
        ASSERT_TRUE(importer.Import());
        std::string message = c.message;
        if (const std::size_t at = message.find("<line>"); at != std::string::npos)
            message.replace(at, 6, std::to_string(line));
        const std::string messages = Joined(Messages(importer));
        // Messages without the placeholder carry the line number only in the prefix that Messages
        // adds.
        EXPECT_NE(messages.find(std::to_string(line) + " "), std::string::npos) << messages;
        EXPECT_NE(messages.find(message), std::string::npos) << messages;
        EXPECT_EQ(importer.HasBinGridParameters(), c.binGrid);
        // With 3 perimeters in the plain file, an M6 case must leave 2 and a bin grid case all 3.
        EXPECT_EQ(importer.GetSurveyPerimeters().size() + c.perimeters, plain.GetSurveyPerimeters().size())
            << messages;
    }
}

}  // namespace
