/*
 * Drives the reading of a P6/98 file: takes lines from the stream and sends each by its leading
 * code to the member of P698Records that parses it. The constructor creates the stream, Read runs
 * through it to the end, and the getters have the file's contents only after that. The parsers
 * write header values straight into this reader's header, while perimeter points and texts go into
 * the map passed with the line. The first mention of a perimeter outside its point records is
 * noted here as well.
 */
#include "domain/px11/records/P698Reader.h"

#include "app/StreamSource.h"
#include "app/StringUtils.h"
#include "domain/px11/records/ByteOrderMark.h"

#include <array>
#include <string_view>
#include <utility>

namespace Domain {
namespace {

using Parser = void (P698Records::*)(const std::string&);

// The five-character codes, in the order they are tested.
constexpr std::array<std::pair<std::string_view, Parser>, 51> HeaderRecords{{
    {"H0100", &P698Records::ParseH0100}, {"H0200", &P698Records::ParseH0200},
    {"H0300", &P698Records::ParseH0300}, {"H0400", &P698Records::ParseH0400},
    {"H0450", &P698Records::ParseH0450}, {"H0460", &P698Records::ParseH0460},
    {"H0461", &P698Records::ParseH0461}, {"H0500", &P698Records::ParseH0500},
    {"H0510", &P698Records::ParseH0510}, {"H0520", &P698Records::ParseH0520},
    {"H0521", &P698Records::ParseH0521}, {"H0530", &P698Records::ParseH0530},
    {"H0531", &P698Records::ParseH0531}, {"H0540", &P698Records::ParseH0540},
    {"H0541", &P698Records::ParseH0541}, {"H0550", &P698Records::ParseH0550},
    {"H0560", &P698Records::ParseH0560}, {"H0570", &P698Records::ParseH0570},
    {"H0571", &P698Records::ParseH0571}, {"H0580", &P698Records::ParseH0580},
    {"H0581", &P698Records::ParseH0581}, {"H0582", &P698Records::ParseH0582},
    {"H0583", &P698Records::ParseH0583}, {"H0584", &P698Records::ParseH0584},
    {"H0585", &P698Records::ParseH0585}, {"H0590", &P698Records::ParseH0590},
    {"H0600", &P698Records::ParseH0600}, {"H0700", &P698Records::ParseH0700},
    {"H0800", &P698Records::ParseH0800}, {"H0900", &P698Records::ParseH0900},
    {"H1000", &P698Records::ParseH1000}, {"H1100", &P698Records::ParseH1100},
    {"H1150", &P698Records::ParseH1150}, {"H1200", &P698Records::ParseH1200},
    {"H1201", &P698Records::ParseH1201}, {"H1300", &P698Records::ParseH1300},
    {"H1350", &P698Records::ParseH1350}, {"H1400", &P698Records::ParseH1400},
    {"H1401", &P698Records::ParseH1401}, {"H1402", &P698Records::ParseH1402},
    {"H1410", &P698Records::ParseH1410}, {"H1420", &P698Records::ParseH1420},
    {"H2100", &P698Records::ParseComment}, {"H2300", &P698Records::ParseH2300},
    {"H2400", &P698Records::ParseH2400}, {"H2501", &P698Records::ParseH2501},
    {"H2502", &P698Records::ParseH2502}, {"H2503", &P698Records::ParseH2503},
    {"H2504", &P698Records::ParseH2504}, {"H2600", &P698Records::ParseComment},
    {"H2700", &P698Records::ParseH2700},
}};

}  // namespace

// The parsers keep a pointer to header, so header must be declared before them and this object
// must stay where it is.
P698Reader::P698Reader(const std::string& fileName)
    : fileName(fileName), stream(App::CreateStreamSource(fileName)), parsers(std::make_unique<P698Records>(header))
{
}

P698Reader::~P698Reader()
{
    parsers.reset();
    stream.reset();
}

bool P698Reader::Read()
{
    if (!stream || !stream->IsOpen())
        return false;
    // Skipped lines are counted too, so the numbers agree with those an editor shows.
    for (std::int32_t lineNumber = 1; !stream->Eof(); ++lineNumber) {
        std::string line = stream->ReadLine();
        if (lineNumber == 1)
            RemoveByteOrderMark(line);
        // Must come before ReadLine: the parsers stamp this number on the record lines and number
        // faults they store.
        parsers->SetLineNumber(lineNumber);
        ReadLine(line, lineNumber);
    }
    return true;
}

// Keeps one entry per kind and number, the first in the file: H3101 followed by H3301 leaves only
// the H3101 entry, since both name perimeter 1 of kind 1. Digits that are no number count as
// perimeter 0. The line must have at least five characters, which ReadLine has checked.
void P698Reader::Mention(int kind, const std::string& line, std::int32_t lineNumber)
{
    const std::int32_t number = Utils::StrToIntDef(std::string(line.substr(3, 2)), 0);
    for (const P698PerimeterMention& mention : mentions)
        if (mention.kind == kind && mention.number == number)
            return;
    mentions.push_back({kind, number, line.substr(0, 5), lineNumber});
}

void P698Reader::ReadLine(const std::string& line, std::int32_t lineNumber)
{
    // Codes are ASCII, so the first five bytes are the first five characters of any
    // line that can match; a line of fewer than five characters is skipped.
    if (Utils::Utf8Offset(line, 4) >= line.size())
        return;
    const std::string_view code = std::string_view(line).substr(0, 5);
    // Whole codes come first; the perimeter records below match on three characters because
    // columns 4 and 5 hold their number.
    for (const auto& [headerCode, parse] : HeaderRecords) {
        if (code == headerCode) {
            ((*parsers).*parse)(line);
            return;
        }
    }
    // The perimeter records, in the order tested: H28 to H39, three per perimeter kind.
    const std::string_view prefix = code.substr(0, 3);
    // Not static, since the pointers lead to the maps of this one reader.
    const std::pair<std::string_view, P698PointMap*> points[] = {
        {"H29", &TotalCoveragePoints}, {"H32", &FullFoldPoints}, {"H35", &NullFullFoldPoints},
        {"H38", &NullCoveragePoints}};
    const std::pair<std::string_view, P698TextMap*> texts[] = {
        {"H30", &H30Texts}, {"H33", &H33Texts}, {"H36", &H36Texts}, {"H39", &H39Texts}};
    for (const auto& [perimeterCode, map] : points) {
        if (prefix == perimeterCode) {
            parsers->ParseBinPoints(line, *map);
            return;
        }
    }
    // The position in texts is the kind, as in counts below, so both arrays must keep the order of
    // P698PerimeterMention.
    for (int kind = 0; kind < 4; ++kind) {
        if (prefix == texts[kind].first) {
            parsers->ParseBinTexts(line, *texts[kind].second);
            Mention(kind, line, lineNumber);
            return;
        }
    }
    // H28, H31, H34 and H37 carry a node count, which is not read; other codes are ignored.
    static constexpr std::string_view counts[] = {"H28", "H31", "H34", "H37"};
    for (int kind = 0; kind < 4; ++kind)
        if (prefix == counts[kind])
            Mention(kind, line, lineNumber);
}

}  // namespace Domain
