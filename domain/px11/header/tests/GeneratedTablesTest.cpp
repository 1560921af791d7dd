// The record layouts are written once, in the tables under domain/px11/types/data;
// the committed C++ must be what the generator makes of them, and the generator
// must refuse a table that does not hold together.
#include "app/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// The test data folder need not exist: resolve the path by its text.
const fs::path TypesFolder = (fs::path(KORVATEL_TEST_DATA_DIR) / ".." / ".." / ".." / "types").lexically_normal();

// Runs the generator in check mode on the tables of dataFolder; its exit status and
// what it said on its error output.
std::pair<int, std::string> RunCheck(const fs::path& dataFolder, const fs::path& scratch)
{
    // Kept beside the data copy, not inside it, so that neither the generator's input nor the
    // clearing of that copy between cases touches it.
    const fs::path messages = scratch / "messages.txt";
    // Only the error output is kept, since the expected words are looked for there. The quotes
    // hold a path with spaces together as one argument.
    const std::string command = "/usr/bin/python3 '" + (TypesFolder / "gen" / "generate_tables.py").string() +
                                "' --check --data '" + dataFolder.string() + "' >/dev/null 2>'" +
                                messages.string() + "'";
    // The raw status of the shell call, not a plain exit code: on POSIX an exit of 1 comes back as
    // 256. The tests therefore compare it with 0 and nothing else.
    const int status = std::system(command.c_str());
    return {status, TestSupport::ReadFile(messages)};
}

}  // namespace

TEST(GeneratedTables, CommittedFilesEqualAFreshRun)
{
    TestSupport::TempFolder scratch;
    // Runs on the tables in the source tree themselves; the scratch folder takes just the
    // messages, which are shown when the check fails.
    const auto [status, messages] = RunCheck(TypesFolder / "data", scratch.Path());
    EXPECT_EQ(status, 0) << messages;
}

TEST(GeneratedTables, GeneratorRejectsAnInconsistentTable)
{
    // One fault put into one table: the text from in file becomes to, and the error output must
    // then contain message. The name in fault serves only to tell which case failed.
    struct Case {
        const char* fault;
        const char* file;
        std::string from;
        std::string to;
        const char* message;
    };
    // Each from carries enough tabs and neighbouring columns to occur once in its table, and each
    // to changes as little as it can. For "group start beyond F", the start goes from 7 to 9 in a
    // record of 8 fields.
    const Case cases[] = {
        {"id gap", "record_types.tsv", "\n50\tH1,1,0,0\t", "\n51\tH1,1,0,0\t", "without gaps"},
        {"fields not running to F", "record_types.tsv", "\tHC_ProjectName\tHC\tProject Name\t\t9\t",
         "\tHC_ProjectName\tHC\tProject Name\t\t10\t", "fields must run"},
        {"group does not fit", "record_types.tsv", "\tExample Unit Conversion\t\t8\t7\t0\t",
         "\tExample Unit Conversion\t\t8\t7\t2\t", "does not fit"},
        {"group start beyond F", "record_types.tsv", "\tExample Unit Conversion\t\t8\t7\t0\t",
         "\tExample Unit Conversion\t\t8\t9\t0\t", "outside"},
        {"group member not marked", "record_fields.tsv", "\n11\t8\tValue\tVariant\tValue\tgroup\t",
         "\n11\t8\tValue\tVariant\tValue\t\t", "role"},
        {"FixedDescription without preset", "record_types.tsv", "\tHC_ProjectName\tHC\tProject Name\t",
         "\tHC_ProjectName\tHC\t\t", "preset"},
        {"duplicate member", "record_fields.tsv", "\tDescription\tText\tUnitDescription\t",
         "\tDescription\tText\tDescription\t", "duplicate member"},
        {"decimals on an Integer field", "record_fields.tsv", "\n10\t6\tUnit Number\tInteger\tUnitNumber\t\tyes\t\t\t\n",
         "\n10\t6\tUnit Number\tInteger\tUnitNumber\t\tyes\t\t3\t\n", "decimals on"},
        {"unknown formatter", "record_fields.tsv", "\n60\t2\tRecord Identifier\tInteger\tRecordIdentifier\t\tyes\tnone\t",
         "\n60\t2\tRecord Identifier\tInteger\tRecordIdentifier\t\tyes\tskip\t", "formatter must be"},
        {"padding without a description field", "record_types.tsv",
         "\tP1_SurveyPerimeterPositions\tP1\t\t\t13\t5\t0\t\t\t\tyes\tgroup\t",
         "\tP1_SurveyPerimeterPositions\tP1\t\t\t13\t5\t0\t\t\tyes\tyes\tgroup\t", "pad_field5"},
        {"decode shape against the group", "record_types.tsv", "\t13\t5\t0\t\t\t\tyes\tgroup\t",
         "\t13\t5\t0\t\t\t\tyes\tplain\t", "does not fit the repeat group"},
        {"unknown decode shape", "record_types.tsv", "\tHC_ProjectName\tHC\tProject Name\t\t9\t0\t0\t\t\tyes\tyes\tplain\t",
         "\tHC_ProjectName\tHC\tProject Name\t\t9\t0\t0\t\t\tyes\tyes\tflat\t", "unknown decode shape"},
        {"short reading of a Text field", "record_fields.tsv", "\n67\t3\tAcquisition Line Name\tText\tAcquisitionLineName\t\tyes\t\t\t\n",
         "\n67\t3\tAcquisition Line Name\tText\tAcquisitionLineName\t\tyes\t\t\tyes\n", "short_reading"},
    };
    TestSupport::TempFolder scratch;
    const fs::path data = scratch.Path() / "data";
    for (const Case& test : cases) {
        // Each case starts from unchanged tables, so faults do not add up. The removal also
        // matters because the copy fails on files that already exist; on the first pass there is
        // nothing to remove, which is no error.
        fs::remove_all(data);
        fs::copy(TypesFolder / "data", data);
        const std::string original = TestSupport::ReadFile(data / test.file);
        const auto at = original.find(test.from);
        // A table edited so that the text is gone, or occurs twice, stops the test here: otherwise
        // the fault would be missing or might land in another row.
        ASSERT_NE(at, std::string::npos) << test.fault;
        ASSERT_EQ(original.find(test.from, at + 1), std::string::npos) << test.fault;
        TestSupport::WriteFile(data / test.file, std::string(original).replace(at, test.from.size(), test.to));

        const auto [status, messages] = RunCheck(data, scratch.Path());
        EXPECT_NE(status, 0) << test.fault;
        // A failing status alone is not enough: the generator could have stopped for some other
        // reason, so the words of the expected refusal must be there too.
        EXPECT_NE(messages.find(test.message), std::string::npos) << test.fault << ": " << messages;
    }
}
