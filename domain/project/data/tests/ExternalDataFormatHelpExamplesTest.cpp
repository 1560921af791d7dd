// The examples of the external data form's "Format Description" are files the
// reader reads: each example's data lines, read with its format (and delimiter),
// give the records the example promises, without an error or a warning.

#include "domain/project/data/ExternalDataReader.h"

#include "app/DateTime.h"
#include "app/tests/TestSupport.h"
#include "domain/project/model/ExternalData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Domain::ExdatData;
namespace ExdatType = Domain::ExdatType;

struct HelpExample {
    bool delimited = false;
    std::string name;  // "Time example using Julian day"
    std::vector<std::string> data;
    std::string format;
    std::string delimiter = ",";
};

// The help's labels end in column 10, where the data and the format begin, so that
// the columns of a fixed-width example line up under its format.
constexpr std::size_t HelpValueColumn = 10;

std::vector<HelpExample> HelpExamplesOf(int dataType)
{
    std::vector<HelpExample> examples;
    std::istringstream help(Domain::GetExternalDataFormatHelp(dataType));
    bool delimited = false;
    std::string line;
    while (std::getline(help, line)) {
        if (line == "Fixed width:")
            delimited = false;
        else if (line == "Delimited:")
            delimited = true;
        if (line.rfind("  ", 0) == 0 && line.find(" example") != std::string::npos && line.back() == ':') {
            HelpExample example;
            example.delimited = delimited;
            example.name = line.substr(2, line.size() - 3);
            examples.push_back(example);
        } else if (examples.empty()) {
            continue;
        } else if (line.rfind("  data:   ", 0) == 0 ||
                   (!examples.back().data.empty() && examples.back().format.empty() &&
                    line.size() > HelpValueColumn && line.find_first_not_of(' ') == HelpValueColumn)) {
            examples.back().data.push_back(line.substr(HelpValueColumn));
        } else if (line.rfind("  format: ", 0) == 0) {
            examples.back().format = line.substr(HelpValueColumn);
        } else if (line.rfind("  field delimiter: ", 0) == 0) {
            examples.back().delimiter = line.substr(std::string("  field delimiter: ").size());
        }
    }
    return examples;
}

App::TDateTime HelpTime(int year, int month, int day, int hour, int minute, int second)
{
    return *App::TryEncodeDateTime({year, month, day}, {hour, minute, second, 0});
}

constexpr int HelpReferenceYear = 2001;

// What the first record of each example holds.
void ExpectHelpRecords(int dataType, const HelpExample& example, const std::vector<ExdatData>& records)
{
    ASSERT_FALSE(records.empty());
    const ExdatData& first = records.front();
    const std::string& name = example.name;
    const int hour = example.delimited ? 16 : 6;
    if (name == "Time example using Julian day") {
        EXPECT_DOUBLE_EQ(first.time, HelpTime(2001, 11, 2, hour, 24, 9));
        EXPECT_DOUBLE_EQ(first.value, 294.5);
    } else if (name == "Time example using month and day") {
        EXPECT_DOUBLE_EQ(first.time, HelpTime(2001, 12, 31, hour, 24, 9));
        EXPECT_DOUBLE_EQ(first.value, 294.5);
    } else if (name == "Time example using named month and day") {
        EXPECT_DOUBLE_EQ(first.time, HelpTime(2001, example.delimited ? 12 : 8, 31, hour, 24, 9));
        EXPECT_DOUBLE_EQ(first.value, 294.5);
    } else if (name == "SP example") {
        EXPECT_DOUBLE_EQ(first.sp, 1001.0);
        EXPECT_DOUBLE_EQ(first.value, 294.5);
    } else if (name == "FSP example") {
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(first.name, "1001");
        EXPECT_DOUBLE_EQ(first.sp, 200.0);
        EXPECT_DOUBLE_EQ(first.e, 12345.6);
        EXPECT_DOUBLE_EQ(first.n, 34567.8);
        EXPECT_EQ(records[1].name, "1001");
        EXPECT_DOUBLE_EQ(records[1].sp, 0.0);
        EXPECT_DOUBLE_EQ(records[1].e, 22345.6);
        EXPECT_DOUBLE_EQ(records[1].n, 44567.8);
    } else if (name == "EN Coords example") {
        EXPECT_EQ(first.geographic, 0);
        EXPECT_DOUBLE_EQ(first.e, 12345.6);
        EXPECT_DOUBLE_EQ(first.n, 34567.8);
        EXPECT_EQ(first.name, dataType == ExdatType::Lines ? "1001" : "");
    } else if (name == "Lat/lon example 1") {
        EXPECT_EQ(first.geographic, 1);
        EXPECT_NEAR(first.n, 50.0 + 10.0 / 60.0 + 12.3 / 3600.0, 1e-9);
        EXPECT_NEAR(first.e, 3.0 + 23.0 / 60.0 + 45.6 / 3600.0, 1e-9);
        EXPECT_EQ(first.name, dataType == ExdatType::Lines ? "1001" : "");
    } else if (name == "Lat/lon example 2") {
        EXPECT_EQ(first.geographic, 1);
        EXPECT_DOUBLE_EQ(first.n, -12.345);
        EXPECT_DOUBLE_EQ(first.e, -56.789);
        EXPECT_EQ(first.name, dataType == ExdatType::Lines ? "1001" : "");
    } else if (name == "Reduced example") {
        EXPECT_DOUBLE_EQ(first.e, 12345.6);
        EXPECT_DOUBLE_EQ(first.n, 34567.8);
        EXPECT_DOUBLE_EQ(first.z, 45.6);
        EXPECT_DOUBLE_EQ(first.value, 1.2);
        // Day 123 of the reference year.
        EXPECT_DOUBLE_EQ(first.time, HelpTime(HelpReferenceYear, 5, 3, 12, 34, 56));
    } else {
        ADD_FAILURE() << "an example this test does not know: " << name;
    }
}

class ExternalDataFormatHelpExamplesTest : public TestSupport::FolderTest {};

TEST_F(ExternalDataFormatHelpExamplesTest, EveryExampleReadsWithItsFormat)
{
    // Fixed-width and delimited examples of each data type.
    const std::map<int, std::size_t> expectedCounts = {
        {ExdatType::Data, 8}, {ExdatType::Coords, 4}, {ExdatType::Lines, 5}, {ExdatType::Reduced, 2}};
    for (const auto& [dataType, count] : expectedCounts) {
        const std::vector<HelpExample> examples = HelpExamplesOf(dataType);
        EXPECT_EQ(examples.size(), count) << "data type " << dataType;
        for (const HelpExample& example : examples) {
            SCOPED_TRACE("data type " + std::to_string(dataType) + (example.delimited ? ", delimited " : ", fixed ") +
                         example.name + ": format \"" + example.format + "\"");
            ASSERT_FALSE(example.data.empty());
            ASSERT_FALSE(example.format.empty());
            std::string bytes;
            for (const std::string& line : example.data)
                bytes += line + "\n";
            Domain::ExdatParms parms;
            parms.Type = dataType;
            parms.format = example.format;
            parms.delimited = example.delimited;
            parms.delimiter = example.delimiter;
            parms.data_file_path = Write("example.txt", bytes);
            Domain::ExternalDataReader reader(parms);
            reader.SetReferenceYear(HelpReferenceYear);
            std::vector<ExdatData> records;
            EXPECT_TRUE(reader.Read(records));
            EXPECT_TRUE(reader.GetErrors().empty()) << reader.GetErrorText();
            EXPECT_TRUE(reader.GetWarnings().empty()) << reader.GetWarnings().front();
            EXPECT_EQ(records.size(), example.data.size());
            ExpectHelpRecords(dataType, example, records);
        }
    }
}

// A fixed-width example's data lies in the columns its format gives each field: no
// part of a number or name stands under a blank of the format.
TEST(ExternalDataFormatHelpExamples, FixedWidthExamplesLineUpWithTheirFormat)
{
    for (int dataType : {ExdatType::Data, ExdatType::Coords, ExdatType::Lines, ExdatType::Reduced}) {
        for (const HelpExample& example : HelpExamplesOf(dataType)) {
            if (example.delimited)
                continue;
            const std::string& data = example.data.front();
            for (std::size_t column = 0; column < std::max(data.size(), example.format.size()); ++column) {
                const char letter = column < example.format.size() ? example.format[column] : ' ';
                const char character = column < data.size() ? data[column] : ' ';
                // A field may hold blanks on its left (a number written right-aligned), and a
                // separator such as the colons of a time may stand under a blank of the format,
                // but no part of a number or a name does.
                const bool part = std::isalnum(static_cast<unsigned char>(character)) != 0 || character == '.' ||
                                  character == '-' || character == '+';
                EXPECT_FALSE(letter == ' ' && part)
                    << example.name << ": column " << column << "\n  " << data << "\n  " << example.format;
            }
        }
    }
}

}  // namespace
