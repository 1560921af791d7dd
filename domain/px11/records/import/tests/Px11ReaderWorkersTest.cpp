// The reader with its records made on worker threads: every reading shows what the
// reader making each record in its own Step shows (records, messages, counts,
// progress, header, their order), whatever the number of workers and the source; and
// a reading given up stops its workers.

#include "domain/px11/records/import/Px11Reader.h"

#include "app/AppTypes.h"
#include "app/Cp1252.h"
#include "app/StreamSource.h"
#include "app/StreamWriter.h"
#include "app/StringUtils.h"
#include "domain/epsg/entities/EPSGUtils.h"
#include "domain/px11/checks/tests/PxRegistrationHeader.h"
#include "domain/px11/generated/PxRecordFactory.h"
#include "domain/px11/records/PxRecord.h"
#include "domain/px11/records/import/Px11RecordPipeline.h"

#include "domain/px11/records/import/tests/ImportTestSupport.h"
#include "domain/px11/records/import/tests/ReaderTrace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using ImportTests::TempFile;
using ImportTests::ExpectSameReadingOnWorkers;
using ImportTests::TraceReading;
using ImportTests::WorkerCounts;

Domain::Px11CheckOptions AllChecks()
{
    Domain::Px11CheckOptions options;
    options.Switches.fill(true);
    return options;
}

// The reference store when the set-up built one: the position checks then run too.
std::string DatabasesFolder()
{
    const std::string folder = App::DefaultDatabasesFolder();
    return std::filesystem::exists(Domain::EPSG::GetReferenceDBPath(folder)) ? folder : std::string();
}

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// A P1/11 file of header records (some invalid, some deferred, a Windows-1252 é),
// then P1, S1, R1 records of 24 receivers and X1 records with broken, unknown and
// empty lines and a late header record every lateHeaderEvery lines (none for 0)
// among them: lines of every length over many blocks.
std::vector<std::string> P111Lines(int dataLines, int lateHeaderEvery = 499)
{
    std::vector<std::string> lines = {
        "OGP,OGP P1/11,1,1.1,,2020:01:01,00:00:00,p1.txt,Korvatel",
        "HC,0,1,0,Project Name,P1,Project,2020:01:01,",
        "HC,0,3,0,Client,Client \xE9tude",
        "HC,1,4,1,Compound Horizontal CRS,5,2,4326,WGS 84",
        "HC,1,4,1,Compound Horizontal CRS",
        "HC,1,0,0,Units of Measure,1,metre,1,9001,1,0,1,0,1,EPSG,,",
        "HC,1,1,0,Time Reference System,1,1,0,UTC,0,4",
        "H1,2,0,0,P1/S1 Position Record Type Definitions,1,1,1,1,1,1,0,",
        "H1,3,0,0,R1 Receiver Record Type Definition,4,24,1,1,1,1,1,0",
        "CC,1,0,0,Comment line \xE9",
    };
    for (int i = 0; i < dataLines; ++i) {
        const int point = 1000 + i / 3;
        const std::string line = "L" + std::to_string(i / 600);
        const double easting = 431000.0 + (i % 100) * 12.5;
        const double northing = 5800000.0 + (i % 37) * 25.0;
        if (i % 97 == 5) {
            lines.push_back("P1,1," + line + ",,x" + std::to_string(point) + ",,1,2024:031:12:00:00,5,V1,1,,bad,,,,,");
        } else if (i % 131 == 7) {
            lines.push_back("ZZ,unknown line " + std::to_string(i));
        } else if (i % 157 == 9) {
            lines.push_back("");
        } else if (lateHeaderEvery > 0 && i % lateHeaderEvery == 11) {
            lines.push_back("HC,1,4,1,Compound Horizontal CRS," + std::to_string(6 + i) + ",2,4326,WGS 84");
        } else if (i % 61 == 13) {
            lines.push_back("X1,0,1,T1,1,1,1," + line + "," + std::to_string(point) + ",1,1,G1,1,4,1," + line + "," +
                            std::to_string(point) + "," + std::to_string(point + 3) + ",1,4,STR1,");
        } else if (i % 3 == 0) {
            lines.push_back("S1,1," + line + ",," + std::to_string(point) + ",,1,2024:031:12:00:" +
                            std::to_string(10 + i % 50) + ",1&2,G1&G2,1,," + Number(easting) + "," +
                            Number(northing) + ",,52.3,2.1,,,,,1.5,,,,,");
        } else if (i % 3 == 1) {
            lines.push_back("P1,1," + line + ",," + std::to_string(point) + ",,1,2024:031:12:00:00,5,V1,1,," +
                            Number(easting) + "," + Number(northing) + ",,52.3,2.1,,,,,1.5,,,,,");
        } else {
            std::string record = "R1,1," + line + ",," + std::to_string(point) + ",,1,2024:031:12:00:00,3,STR1,4,1," +
                                 Number(easting) + "," + Number(northing) + ",,52.3,2.1,,,,,1.5,,,,,";
            for (int r = 2; r <= 24; ++r)
                record += "," + std::to_string(r) + "," + Number(easting + 12.5 * r) + "," + Number(northing) +
                          ",,1.5,,,,,";
            lines.push_back(record);
        }
    }
    return lines;
}

// A P2/11 file: general event records, source fired records of 24 guns and
// observation records of 20 observations, with broken and unknown lines among them.
std::vector<std::string> P211Lines(int dataLines)
{
    std::vector<std::string> lines = {
        "OGP,OGP P2/11,2,1.1,,2020:01:01,00:00:00,p2.txt,Korvatel",
        "HC,0,1,0,Project Name,P2,Project,2020:01:01,",
    };
    for (int i = 0; i < dataLines; ++i) {
        const int point = 2000 + i / 3;
        const std::string second = std::to_string(10 + point % 50);
        if (i % 89 == 4) {
            lines.push_back("E2,1,0,0,1,1,x,x,12:00:99.250,1;2");
        } else if (i % 127 == 6) {
            lines.push_back("QQ," + std::to_string(i));
        } else if (i % 3 == 0) {
            lines.push_back("E2,1,0,0,1,1," + std::to_string(point) + "," + std::to_string(point) + ",12:00:" +
                            second + ".250,1;2");
        } else if (i % 3 == 1) {
            std::string line = "T2,3,3,1,1,1,1," + std::to_string(point) + "," + std::to_string(point) + ",1,12:00:" +
                               second + ".250";
            for (int gun = 1; gun <= 24; ++gun)
                line += "," + std::to_string(gun) + ",A,B,N," + Number(gun * 0.1) + ",0.2," +
                        Number(12.5 + gun * 0.01) + ",-0.4,";
            lines.push_back(line);
        } else {
            std::string line = "T2,5,4,0";
            for (int observation = 1; observation <= 20; ++observation)
                line += "," + std::to_string(observation) + "," + std::to_string(1000 + observation) + "." +
                        std::to_string(point % 1000) + ",12:00:" + second + ".0" + std::to_string(observation % 10) +
                        ",";
            lines.push_back(line);
        }
    }
    return lines;
}

TEST(Px11ReaderWorkers, P111FileReadsAlikeOnOneTwoThreeAndEightWorkers)
{
    TempFile file(P111Lines(3000));
    ExpectSameReadingOnWorkers(file.Path(), AllChecks(), DatabasesFolder());
    // The trace holds what it should: every line dispatched or reported, messages, the header.
    const std::vector<std::string> trace = TraceReading(file.Path(), AllChecks(), 8);
    const auto count = [&](const std::string& start) {
        return std::count_if(trace.begin(), trace.end(), [&](const std::string& line) { return line.starts_with(start); });
    };
    EXPECT_EQ(count("step "), 3010 + 1);
    EXPECT_GT(count("record "), 2800);
    EXPECT_GT(count("reported "), 40);
    EXPECT_GE(count("header "), 2);
    EXPECT_EQ(count("finished "), 1);
}

// A P1/11 file whose header the registration passes without a message, then P1, S1,
// R1 and X1 records of the types it defines, every 53rd of an undefined type (so that
// its lookups fail) and, from line lateVesselAt on (none for 0), the vessel V2 that a
// header record defines there: lines typed by the header's units, TRS and CRSs.
std::vector<std::string> DefinedP111Lines(int dataLines, int lateVesselAt)
{
    std::vector<std::string> lines = RegistrationTests::P1Header();
    lines.push_back("H1,1,0,1,Position Record Quality Definition,1,95,,1,2,0");
    for (int i = 0; i < dataLines; ++i) {
        if (lateVesselAt > 0 && static_cast<int>(lines.size()) + 1 == lateVesselAt)
            lines.push_back("HC,2,3,0,Vessel Two,5,V2,1,Vessel,,1,,,,,Reference point,,,");
        const bool vesselTwo = lateVesselAt > 0 && static_cast<int>(lines.size()) >= lateVesselAt;
        const std::string vessel = vesselTwo ? "5,V2" : "1,V1";
        const std::string type = i % 53 == 40 ? "7" : "1";
        const std::string point = std::to_string(1000 + i / 4);
        const std::string head = "1,L" + std::to_string(i / 800) + ",," + point + ",,1,2024:031:12:00:" +
                                 std::to_string(10 + i % 40) + ",";
        const double easting = 431000.0 + (i % 100) * 12.5;
        const std::string position = Number(easting) + "," + Number(5800000.0 + (i % 37) * 25.0);
        switch (i % 4) {
        case 0: lines.push_back("P1," + head + vessel + "," + type + ",," + position + ",,52.3,2.1,,,,,1.5,,,,,"); break;
        case 1: lines.push_back("S1," + head + vessel + "," + type + ",," + position + ",,52.3,2.1,,,,,1.5,,,,,"); break;
        case 2: {
            std::string record = "R1," + head + "3,STR1," + type + ",1," + position + ",,52.3,2.1,,,,,1.5,,,,,";
            for (int r = 2; r <= 4; ++r)
                record += "," + std::to_string(r) + "," + Number(easting + 12.5 * r) + ",5800000.00,,1.5,,,,,";
            lines.push_back(record);
            break;
        }
        default:
            lines.push_back("X1,0,1,T1,1,1,1,L1," + point + ",1," + vessel + ",1,4,1,L1," + point + ",1004,1,4,HYD,");
        }
    }
    return lines;
}

// Once the header is read the workers validate the data records against copies of the
// registries: records of defined and undefined types, with messages the position
// checks of every point leave in the reader's own registries for the next record; and
// a header record late in the file, after which the records made ahead are made again
// and validated against what it defined.
TEST(Px11ReaderWorkers, DataRecordsValidatedOnWorkersReadAlike)
{
    Domain::Px11CheckOptions options = AllChecks();
    options.Switches[23] = false;
    TempFile file(DefinedP111Lines(4000, 0));
    ExpectSameReadingOnWorkers(file.Path(), options, DatabasesFolder());
    TempFile late(DefinedP111Lines(4000, 3000));
    ExpectSameReadingOnWorkers(late.Path(), options, DatabasesFolder());
    // The vessel defined late is known to the records after it.
    const std::vector<std::string> trace = TraceReading(late.Path(), options, 8, DatabasesFolder());
    const auto kept = std::find_if(trace.begin(), trace.end(),
                                   [](const std::string& line) { return line.starts_with("kept 3003 errors 0:"); });
    EXPECT_NE(kept, trace.end());
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                            [](const std::string& line) { return line.find("OBJREF does not have value 5") != std::string::npos; }),
              0);
    // Broken and late header lines, X1 records and lookups that fail, mixed.
    TempFile mixed(P111Lines(4000, 0));
    ExpectSameReadingOnWorkers(mixed.Path(), options, DatabasesFolder());
}

// A data record validated on the workers whose check cannot read a number of it (a
// northing with a letter, a sign or a point alone, a tab inside, a point number with a
// letter) is an invalid record, InvalidField, counted so on every worker count.
TEST(Px11ReaderWorkers, RecordWhoseNumberTheCheckCannotReadIsCountedInvalidOnEveryWorkerCount)
{
    Domain::Px11CheckOptions options = AllChecks();
    options.Switches[23] = false;
    struct Spoil {
        std::size_t field;  // of a P1, S1 or R1 record
        const char* text;
    };
    const Spoil spoils[] = {{14, "5800000.00N"}, {14, "-"}, {14, "."}, {14, "5800000\t.00"}, {5, "1001A"}};
    std::vector<std::string> lines = DefinedP111Lines(4000, 0);
    int spoiled = 0;
    for (std::size_t k = 40; k < lines.size(); k += 97) {
        std::vector<std::string> fields = Utils::Split(lines[k], ',', false);
        // An X1 record, and a record of a type the header does not define, whose
        // positions are not typed.
        if (lines[k].starts_with("X1") || fields[10] != "1")
            continue;
        const Spoil& spoil = spoils[static_cast<std::size_t>(spoiled) % std::size(spoils)];
        fields[spoil.field - 1] = spoil.text;
        lines[k] = Utils::Join(fields, ",");
        ++spoiled;
    }
    ASSERT_GE(spoiled, 20);
    TempFile file(lines);
    for (const int workers : {1, 2, 8}) {
        SCOPED_TRACE(workers);
        options.Workers = workers;
        Domain::Px11Reader reader(file.Path(), options, DatabasesFolder(), nullptr, nullptr, nullptr);
        reader.Start();
        while (!reader.IsFinished())
            reader.Step();
        reader.Finish();
        EXPECT_EQ(reader.GetStats().InvalidRecords, spoiled);
        EXPECT_EQ(reader.GetStats().ValidRecords + reader.GetStats().InvalidRecords,
                  static_cast<std::int32_t>(lines.size()));
    }
    options.Workers = 0;
    ExpectSameReadingOnWorkers(file.Path(), options, DatabasesFolder());
}

TEST(Px11ReaderWorkers, P211FileReadsAlikeOnOneTwoThreeAndEightWorkers)
{
    TempFile file(P211Lines(3000));
    ExpectSameReadingOnWorkers(file.Path(), AllChecks());
}

// The T2 records are validated on the workers with the blank mandatory field messages
// as switch 0 says, until an observation definition late in the file defines an
// observation identifier that the records after it use.
TEST(Px11ReaderWorkers, P211ObservationDefinitionLateInTheFileReadsAlike)
{
    std::vector<std::string> lines = P211Lines(3000);
    lines.insert(lines.begin() + 2000,
                 "T2,5,4,2,8,0,1,13,Online range,1,,4,,4,,1,1,7,,,1.0,0.0,0.0,0.1,,2026:12:17:01:02:10,0");
    TempFile file(lines);
    Domain::Px11CheckOptions options = AllChecks();
    for (bool mandatory : {true, false}) {
        options.Switches[0] = mandatory;
        ExpectSameReadingOnWorkers(file.Path(), options);
    }
}

TEST(Px11ReaderWorkers, Version10FileGetsItsConvertedLinesOnEveryWorkerCount)
{
    std::vector<std::string> lines = P211Lines(400);
    lines[0] = "OGP,OGP P2/11,2,1.0,,2020:01:01,00:00:00,p2.txt,Korvatel";
    lines.insert(lines.begin() + 1, "H2,2,0,0,Receiver Record Type Definition");
    TempFile file(lines);
    ExpectSameReadingOnWorkers(file.Path(), AllChecks());
}

// The workers copy what the relation check files of each R1 and S1 position; a line
// name of up to 30 characters is copied, a longer one is filed from the record itself.
// Either way the X1 records match the positions the short names matched, with and
// without position checks.
TEST(Px11ReaderWorkers, RelationCheckWithShortAndLongLineNamesReadsAlike)
{
    const std::vector<std::string> shortNames = P111Lines(3000, 0);
    std::vector<std::string> longNames = shortNames;
    // L1 becomes a name of 30 characters, L2 and L3 names of 31 and 40.
    const std::pair<std::string, std::string> renames[] = {
        {",L1,", "," + std::string(29, 'N') + "1,"},
        {",L2,", "," + std::string(30, 'N') + "2,"},
        {",L3,", "," + std::string(39, 'N') + "3,"},
    };
    for (std::string& line : longNames) {
        for (const auto& [from, to] : renames)
            for (std::size_t at = line.find(from); at != std::string::npos; at = line.find(from, at + to.size() - 1))
                line.replace(at, from.size(), to);
    }
    TempFile file(longNames);
    Domain::Px11CheckOptions options = AllChecks();
    for (bool positionChecks : {true, false}) {
        options.Switches[21] = positionChecks;
        ExpectSameReadingOnWorkers(file.Path(), options, DatabasesFolder());
    }
    // The X1 records' OBJREF differs from that of the positions they match.
    const auto matched = [&](const std::string& path) {
        const std::vector<std::string> trace = TraceReading(path, options, 8, DatabasesFolder());
        return std::count_if(trace.begin(), trace.end(), [](const std::string& line) {
            return line.find("but OBJREF in matching") != std::string::npos;
        });
    };
    TempFile original(shortNames);
    const auto expected = matched(original.Path());
    EXPECT_GT(expected, 50);
    EXPECT_EQ(matched(file.Path()), expected);
}

// A check without record processor or persistence handler reads no more of a position
// record without messages than the workers note of it, and they free the rest as they
// go. A file long enough for most records to be validated on the workers, whose line
// L30, which its X1 records relate, has a name too long for the relation check's copy
// (those R1 and S1 records are kept whole for it), reads as with one worker; so does
// the mixed file, with records with messages and late header records.
TEST(Px11ReaderWorkers, CheckWithoutRecordKeepersReadsAlike)
{
    std::vector<std::string> longNames = DefinedP111Lines(40000, 0);
    const std::string longName = "," + std::string(35, 'N') + "30,";
    for (std::string& line : longNames) {
        // The X1 records relate line L30, far enough into the file for its records to
        // be validated on the workers, over ranges that reach its points; each match
        // has another OBJREF, a message.
        if (line.starts_with("X1,")) {
            for (std::size_t at = line.find(",L1,"); at != std::string::npos; at = line.find(",L1,", at + 1))
                line.replace(at, 4, ",L30,");
            if (const std::size_t at = line.find(",1004,1,4,HYD,"); at != std::string::npos)
                line.replace(at, 6, ",7199,");
        }
        for (std::size_t at = line.find(",L30,"); at != std::string::npos; at = line.find(",L30,", at + 1))
            line.replace(at, 5, longName);
    }
    Domain::Px11CheckOptions options = AllChecks();
    options.Switches[21] = false;
    for (const std::vector<std::string>& lines : {longNames, P111Lines(3000)}) {
        TempFile file(lines);
        ExpectSameReadingOnWorkers(file.Path(), options, DatabasesFolder(), ImportTests::Keepers::ObserverOnly);
    }
}

TEST(Px11ReaderWorkers, SwitchesOffReadAlike)
{
    TempFile file(P111Lines(1000));
    ExpectSameReadingOnWorkers(file.Path(), Domain::Px11CheckOptions{});
}

TEST(Px11ReaderWorkers, EightyColumnFileWithoutLineFeedsReadsAlike)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("korvatel_px11_80_" + std::to_string(::getpid()) + ".p190");
    // The second file's records are validated on the workers.
    for (const std::vector<std::string>& lines : {P111Lines(600), DefinedP111Lines(600, 0)}) {
        {
            std::ofstream out(path, std::ios::binary);
            for (const std::string& line : lines) {
                std::string record = line.substr(0, 80);
                record.resize(80, ' ');
                out << record;
            }
        }
        ExpectSameReadingOnWorkers(path.string(), AllChecks());
    }
    std::filesystem::remove(path);
}

TEST(Px11ReaderWorkers, LinesLongerThanABlockAndBareLineFeedsReadAlike)
{
    // Workers read the parts of a plain file on their own: lines that span several
    // parts, lines ending in a bare line feed or a lone carriage return, and a final
    // line without a line feed must come out as one reader sees them.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("korvatel_px11_parts_" + std::to_string(::getpid()) + ".p111");
    {
        std::ofstream out(path, std::ios::binary);
        const std::vector<std::string> lines = P111Lines(4000);
        for (std::size_t k = 0; k < lines.size(); ++k) {
            out << lines[k] << (k % 3 == 0 ? "\n" : k % 3 == 1 ? "\r\n" : "\r\r\n");
            if (k % 1000 == 500)
                out << "X1," << std::string(150000 + k, 'q') << "\r\n\n";
        }
        out << "P1,1,L1,,9999,,1,12:00:00,5,V1,1\r";
    }
    ExpectSameReadingOnWorkers(path.string(), AllChecks());
    std::filesystem::remove(path);
}

// A P1/11 file whose records with messages lie at the borders of the parts the workers
// read: at each border a broken position record (its easting widened to reach the
// place) ends exactly at the border, has its line feed there or one byte before, or
// runs across it, and a record of a broken point number follows it. Written with
// CR LF line ends, as TempFile writes them.
std::vector<std::string> LinesWithFindingsAtPartBorders(int dataLines)
{
    const std::vector<std::string> records = P111Lines(dataLines, 0);
    std::vector<std::string> lines(records.begin(), records.begin() + 10);
    std::int64_t offset = 0;
    for (const std::string& line : lines)
        offset += static_cast<std::int64_t>(line.size()) + 2;
    const std::string head = "P1,1,L9,,1500,,1,2024:031:12:00:00,5,V1,1,,bad";
    const std::string tail = ",5800000.00,,52.3,2.1,,,,,1.5,,,,,";
    const std::string brokenPoint = "S1,1,L9,,x1501,,1,2024:031:12:00:01,1&2,G1&G2,1,,431000.00,5800000.00,,52.3,"
                                    "2.1,,,,,1.5,,,,,";
    const std::int64_t shortest = static_cast<std::int64_t>(head.size() + tail.size()) + 2;
    std::int64_t border = Domain::Px11RecordPipeline::PartBytes;
    int borders = 0;
    for (std::size_t k = 10; k < records.size(); ++k) {
        // Where the broken record's CR LF ends, against the border.
        const std::int64_t end = border + std::array<std::int64_t, 4>{0, 1, -1, 40}[borders % 4];
        if (offset + static_cast<std::int64_t>(records[k].size()) + 2 + shortest > end) {
            const std::string line = head + std::string(static_cast<std::size_t>(end - offset - shortest), 'q') + tail;
            lines.push_back(line);
            lines.push_back(brokenPoint);
            offset += static_cast<std::int64_t>(line.size() + brokenPoint.size()) + 4;
            border += Domain::Px11RecordPipeline::PartBytes;
            ++borders;
        }
        lines.push_back(records[k]);
        offset += static_cast<std::int64_t>(records[k].size()) + 2;
    }
    return lines;
}

TEST(Px11ReaderWorkers, FindingsAtPartBordersReadAlikeOnOneTwoAndManyWorkers)
{
    const std::vector<std::string> lines = LinesWithFindingsAtPartBorders(2500);
    TempFile file(lines);
    // Every border case, several times over.
    ASSERT_GT(std::filesystem::file_size(file.Path()), 40u * Domain::Px11RecordPipeline::PartBytes);
    {
        // The broken records lie where they should: ending at a border, across one.
        std::string bytes;
        std::ifstream in(file.Path(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        const auto border = static_cast<std::size_t>(Domain::Px11RecordPipeline::PartBytes);
        EXPECT_EQ(bytes.compare(border - 2, 8, "\r\nS1,1,L"), 0);
        EXPECT_EQ(bytes.compare(2 * border - 1, 8, "\r\nS1,1,L"), 0);
        EXPECT_EQ(bytes.compare(3 * border - 3, 8, "\r\nS1,1,L"), 0);
        const std::size_t across = bytes.rfind('\n', 4 * border - 1) + 1;
        EXPECT_EQ(bytes.compare(across, 13, "P1,1,L9,,1500"), 0);
        EXPECT_GT(bytes.find('\n', across), 4 * border);
    }
    // The reader on its own thread against 2, 15 and 32 workers (more than the cores).
    const Domain::Px11CheckOptions options = AllChecks();
    const std::vector<std::string> single = TraceReading(file.Path(), options, 1, DatabasesFolder());
    ASSERT_GT(single.size(), lines.size());
    EXPECT_GT(std::count_if(single.begin(), single.end(),
                            [](const std::string& line) { return line.starts_with("reported "); }),
              80);
    for (int workers : {2, 15, 32}) {
        const std::vector<std::string> trace = TraceReading(file.Path(), options, workers, DatabasesFolder());
        ASSERT_EQ(trace.size(), single.size()) << workers << " workers";
        for (std::size_t k = 0; k < trace.size(); ++k)
            ASSERT_EQ(trace[k], single[k]) << workers << " workers, trace line " << k;
    }
    // The pipeline itself on 1, 2 and many workers: each line's record, its length and
    // its fields' findings as the stream's own lines give them, one after the other.
    const Domain::PxRecordFactory factory;
    const auto describe = [](const Domain::PxRecord& record, std::int64_t length) {
        std::string text = std::to_string(record.LineNumber) + " " + std::to_string(length) + " " +
                           std::to_string(record.Valid) + " " + std::to_string(static_cast<int>(record.Status)) +
                           " " + record.LineText;
        for (const auto& field : record.Fields)
            text += " " + std::to_string(static_cast<int>(field.Status)) + (field.HasMessage ? "!" : "");
        return text;
    };
    std::vector<std::string> expected;
    {
        auto stream = App::CreateStreamSource(file.Path());
        std::string line;
        for (std::int32_t number = 1; !stream->Eof();) {
            stream->ReadLine(line);
            expected.push_back(describe(*factory.MakeConverted(line, number++, true),
                                        static_cast<std::int64_t>(line.size())));
        }
    }
    ASSERT_EQ(expected.size(), lines.size());
    for (int workers : {1, 2, 32}) {
        Domain::Px11RecordPipeline pipeline(App::CreateStreamSource(file.Path()), factory, workers, 1);
        std::size_t k = 0;
        while (Domain::Px11RecordPipeline::Item* item = pipeline.Next()) {
            ASSERT_LT(k, expected.size()) << workers << " workers";
            ASSERT_EQ(describe(*item->record, item->length), expected[k]) << workers << " workers, line " << k + 1;
            ++k;
        }
        EXPECT_EQ(k, expected.size()) << workers << " workers";
    }
}

TEST(Px11ReaderWorkers, FileCutShortWhileReadEndsTheRecordsInLineOrder)
{
    const std::vector<std::string> lines = P111Lines(7000);
    TempFile file(lines);
    ASSERT_GT(std::filesystem::file_size(file.Path()), 2000000u);
    const Domain::PxRecordFactory factory;
    // One worker reads a few blocks ahead, then waits for the records to be taken.
    Domain::Px11RecordPipeline pipeline(App::CreateStreamSource(file.Path()), factory, 1, 1);
    Domain::Px11RecordPipeline::Item* item = pipeline.Next();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->record->LineNumber, 1);
    // Far past the blocks read ahead so far.
    std::filesystem::resize_file(file.Path(), 1300000);
    // The lines up to where the file could still be read, whole but for the last,
    // which may be cut; then the end.
    std::vector<std::string> texts;
    std::int32_t next = 2;
    while ((item = pipeline.Next()) != nullptr) {
        ASSERT_EQ(item->record->LineNumber, next++);
        texts.push_back(item->record->LineText);
    }
    EXPECT_EQ(pipeline.Next(), nullptr);
    ASSERT_FALSE(texts.empty());
    ASSERT_LT(texts.size(), lines.size() - 1);
    for (std::size_t k = 0; k + 1 < texts.size(); ++k)
        ASSERT_EQ(texts[k], Utils::Cp1252ToUtf8(lines[k + 1])) << k;
    EXPECT_TRUE(Utils::Cp1252ToUtf8(lines[texts.size()]).starts_with(texts.back()));
}

TEST(Px11ReaderWorkers, ZipEntryReadsAlike)
{
    const std::filesystem::path archive =
        std::filesystem::temp_directory_path() / ("korvatel_px11_zip_" + std::to_string(::getpid()) + ".zip");
    // The second file's records are validated on the workers.
    for (const std::vector<std::string>& lines : {P111Lines(1500), DefinedP111Lines(1500, 0)}) {
        {
            std::unique_ptr<App::StreamWriter> writer(App::CreateZipStreamWriter(archive.string(), "survey.p111"));
            ASSERT_FALSE(writer->HasErrors());
            for (const std::string& line : lines)
                writer->WriteLine(line);
        }
        const std::string entry = archive.string() + " > survey.p111";
        const std::vector<std::string> trace = TraceReading(entry, AllChecks(), 3);
        EXPECT_GT(std::count_if(trace.begin(), trace.end(),
                                [](const std::string& line) { return line.starts_with("record "); }),
                  1400);
        ExpectSameReadingOnWorkers(entry, AllChecks());
    }
    std::filesystem::remove(archive);
}

TEST(Px11ReaderWorkers, GivingUpStopsTheWorkersAfterFinishOrWithTheReader)
{
    // In the second file the workers validate data records when the reading is given up.
    TempFile file(P111Lines(20000));
    TempFile validated(DefinedP111Lines(20000, 0));
    for (const auto& [path, steps] : {std::pair{file.Path(), 25}, std::pair{validated.Path(), 200}}) {
        for (bool finish : {true, false}) {
            Domain::Px11CheckOptions options = AllChecks();
            options.Workers = 8;
            auto reader = std::make_unique<Domain::Px11Reader>(path, options, "", nullptr, nullptr, nullptr);
            reader->Start();
            for (int k = 0; k < steps; ++k)
                reader->Step();
            EXPECT_EQ(reader->GetStats().LineNumber, steps);
            EXPECT_FALSE(reader->IsFinished());
            EXPECT_LT(reader->GetStats().PercentDone, 5);
            if (finish) {
                reader->SetAborted();
                reader->Finish();
                EXPECT_EQ(reader->GetStats().LineNumber, steps);
            }
            reader.reset();
        }
    }
}

TEST(Px11ReaderWorkers, EmptyFileAndFileOfOneLineEndAlike)
{
    for (const std::vector<std::string>& lines :
         {std::vector<std::string>{}, std::vector<std::string>{"OGP,OGP P1/11,1,1.1,,2020:01:01,00:00:00,p.txt,K"}}) {
        TempFile file(lines);
        const std::vector<std::string> single = TraceReading(file.Path(), AllChecks(), 1);
        for (int workers : WorkerCounts)
            EXPECT_EQ(TraceReading(file.Path(), AllChecks(), workers), single) << workers;
    }
}

}  // namespace

namespace {

// A plain file's source whose copies (OpenAgain) hold the first reading of one part
// until Release (at most half a minute), as when the core of the worker reading it is
// taken by other programs; with changeOnRereading a later reading of that part gives
// one line less, as if the file had changed meanwhile. Every reading of the part is
// counted.
class StallingSource final : public App::IStreamSource {
public:
    struct Shared {
        std::int64_t from = 0;
        bool changeOnRereading = false;
        std::atomic<int> readings{0};
        std::mutex mutex;
        std::condition_variable releasing;
        bool released = false;

        void Release()
        {
            std::lock_guard lock(mutex);
            released = true;
            releasing.notify_all();
        }
        bool Released()
        {
            std::lock_guard lock(mutex);
            return released;
        }
    };

    StallingSource(std::shared_ptr<App::IStreamSource> inner, std::shared_ptr<Shared> shared)
        : inner(std::move(inner)), shared(std::move(shared))
    {
    }

    bool IsOpen() const override { return inner->IsOpen(); }
    std::int64_t GetSize() const override { return inner->GetSize(); }
    std::int64_t GetPosition() const override { return inner->GetPosition(); }
    bool SetPosition(std::int64_t position) override { return inner->SetPosition(position); }
    bool IsValidPosition(std::int64_t position) const override { return inner->IsValidPosition(position); }
    bool Eof() const override { return inner->Eof(); }
    int CountLines(std::int64_t upTo) override { return inner->CountLines(upTo); }
    int CountLines(std::int64_t from, std::int64_t to) override { return inner->CountLines(from, to); }
    std::string ReadLine() override { return inner->ReadLine(); }
    void ReadLine(std::string& line) override { inner->ReadLine(line); }
    int ReadLineBytes(std::string& bytes, std::int64_t minimum) override
    {
        return inner->ReadLineBytes(bytes, minimum);
    }
    int ReadLinesStartingIn(std::string& bytes, std::int64_t from, std::int64_t to) override
    {
        if (from != shared->from)
            return inner->ReadLinesStartingIn(bytes, from, to);
        const int reading = shared->readings.fetch_add(1);
        if (reading == 0) {
            std::unique_lock lock(shared->mutex);
            shared->releasing.wait_for(lock, std::chrono::seconds(30), [this] { return shared->released; });
        }
        const std::size_t start = bytes.size();
        int lines = inner->ReadLinesStartingIn(bytes, from, to);
        if (reading > 0 && shared->changeOnRereading && lines > 1) {
            bytes.resize(bytes.rfind('\n', bytes.size() - 2) + 1);
            --lines;
        }
        EXPECT_GE(bytes.size(), start);
        return lines;
    }
    std::shared_ptr<App::IStreamSource> OpenAgain() const override
    {
        auto again = inner->OpenAgain();
        return again ? std::make_shared<StallingSource>(std::move(again), shared) : nullptr;
    }
    std::int64_t FindPreviousLineFeed(std::int64_t position) override { return inner->FindPreviousLineFeed(position); }
    std::int64_t GetLineStart(std::int64_t position) override { return inner->GetLineStart(position); }
    std::string ReadFixed(int count) override { return inner->ReadFixed(count); }
    std::int64_t Read(char* destination, std::int64_t count) override { return inner->Read(destination, count); }
    int GetLineCount() const override { return inner->GetLineCount(); }
    bool HasLineEnds() const override { return inner->HasLineEnds(); }
    bool SaveAsTextFile(const std::string& path) override { return inner->SaveAsTextFile(path); }
    App::TDateTime GetFileDate() const override { return inner->GetFileDate(); }

private:
    std::shared_ptr<App::IStreamSource> inner;
    std::shared_ptr<Shared> shared;
};

}  // namespace

TEST(Px11ReaderWorkers, PartHeldUpIsTakenOverAndNumberedByTheOtherWorkers)
{
    // While the worker of the fourth part is held, the workers of the parts after it
    // count its lines themselves, and once they wait for the consumer, which waits
    // for the part, one of them makes the part's records itself: the consumer passes
    // the part while it is held, and the records come out numbered as one reader
    // numbers them. When the file changed, the part read again with one line less,
    // the records are those of the file as read again; the held copy, which no longer
    // agrees with the numbering, is dropped when it comes, and reading goes on.
    TempFile file(P111Lines(20000));
    const Domain::PxRecordFactory factory;
    std::vector<std::string> texts;
    {
        auto stream = App::CreateStreamSource(file.Path());
        std::string line;
        for (std::int32_t number = 1; !stream->Eof(); ++number) {
            stream->ReadLine(line);
            texts.push_back(factory.MakeConverted(line, number, true)->LineText);
        }
    }
    constexpr std::int64_t HeldPart = 3;
    constexpr std::int64_t PartBytes = Domain::Px11RecordPipeline::PartBytes;
    std::int64_t linesThroughHeldPart = 0;
    {
        auto stream = App::CreateStreamSource(file.Path());
        // A line starts at 0 and after every line feed before the next part's first byte.
        const std::int64_t linesBefore = 1 + stream->CountLines(0, HeldPart * PartBytes - 1);
        linesThroughHeldPart = 1 + stream->CountLines(0, (HeldPart + 1) * PartBytes - 1);
        ASSERT_GT(linesBefore, 30);
        ASSERT_GT(linesThroughHeldPart, linesBefore + 1);
        // Far more parts than the workers may take ahead of the consumer.
        ASSERT_GT(stream->GetSize() / PartBytes, 100);
    }
    for (bool changed : {false, true}) {
        std::vector<std::string> expected = texts;
        if (changed)
            expected.erase(expected.begin() + (linesThroughHeldPart - 1));
        for (std::size_t k = 0; k < expected.size(); ++k)
            expected[k] = std::to_string(k + 1) + " " + expected[k];

        auto shared = std::make_shared<StallingSource::Shared>();
        shared->from = HeldPart * PartBytes;
        shared->changeOnRereading = changed;
        bool passedWhileHeld = false;
        std::vector<std::string> got;
        {
            Domain::Px11RecordPipeline pipeline(
                std::make_shared<StallingSource>(App::CreateStreamSource(file.Path()), shared), factory, 4, 1);
            while (Domain::Px11RecordPipeline::Item* item = pipeline.Next()) {
                got.push_back(std::to_string(item->record->LineNumber) + " " + item->record->LineText);
                // Past the part: the held copy comes now, while the rest is read.
                if (got.size() == static_cast<std::size_t>(linesThroughHeldPart) && !shared->Released()) {
                    passedWhileHeld = true;
                    shared->Release();
                }
            }
            shared->Release();
        }
        EXPECT_TRUE(passedWhileHeld) << changed;
        EXPECT_GE(shared->readings.load(), 2) << changed;
        EXPECT_EQ(got, expected) << changed;
    }
}
