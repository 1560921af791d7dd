#pragma once
// Reads a UKOOA P6/98 file line by line: each header record goes by its code to its
// parser, which fills the header; the perimeter records fill one point list and one
// text list per perimeter number. Runs on the caller's thread and reports nothing
// but whether the file could be read.

#include "domain/px11/records/P698Records.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace App {
class IStreamSource;
}

namespace Domain {

// A record that names a perimeter without giving a point of it: its node count
// (H28, H31, H34, H37) or a description (H30, H33, H36, H39). kind: 0 total
// coverage, 1 full fold, 2 null full fold, 3 null coverage.
struct P698PerimeterMention {
    int kind = 0;
    std::int32_t number = 0;
    std::string code;  // "H3101"
    std::int32_t lineNumber = 0;
};

class P698Reader {
public:
    // A file that cannot be opened is found by Read.
    explicit P698Reader(const std::string& fileName);
    ~P698Reader();
    P698Reader(const P698Reader&) = delete;
    P698Reader& operator=(const P698Reader&) = delete;

    // True after every line was read; false, with nothing read, when the file could
    // not be opened. Lines of unknown codes and short lines are skipped.
    bool Read();

    const P698Header& GetHeader() const { return header; }
    const P698PointMap& GetTotalCoveragePoints() const { return TotalCoveragePoints; }
    const P698PointMap& GetFullFoldPoints() const { return FullFoldPoints; }
    const P698PointMap& GetNullFullFoldPoints() const { return NullFullFoldPoints; }
    const P698PointMap& GetNullCoveragePoints() const { return NullCoveragePoints; }
    const P698TextMap& GetH30Texts() const { return H30Texts; }
    const P698TextMap& GetH33Texts() const { return H33Texts; }
    const P698TextMap& GetH36Texts() const { return H36Texts; }
    const P698TextMap& GetH39Texts() const { return H39Texts; }
    // The number fields that hold no number, in the file's order.
    const std::vector<P698NumberFault>& GetNumberFaults() const { return parsers->GetNumberFaults(); }
    std::int32_t GetRecordLine(const std::string& code) const { return parsers->GetRecordLine(code); }
    const P698UnitRecord& GetUnitRecord() const { return parsers->GetUnitRecord(); }
    // The first record of each perimeter that names it without a point, in file order.
    const std::vector<P698PerimeterMention>& GetPerimeterMentions() const { return mentions; }

private:
    void ReadLine(const std::string& line, std::int32_t lineNumber);
    void Mention(int kind, const std::string& line, std::int32_t lineNumber);

    P698Header header;
    P698PointMap TotalCoveragePoints;  // H29
    P698PointMap FullFoldPoints;       // H32
    P698PointMap NullFullFoldPoints;   // H35
    P698PointMap NullCoveragePoints;   // H38
    P698TextMap H30Texts;
    P698TextMap H33Texts;
    P698TextMap H36Texts;
    P698TextMap H39Texts;
    std::string fileName;
    std::shared_ptr<App::IStreamSource> stream;
    std::unique_ptr<P698Records> parsers;
    std::vector<P698PerimeterMention> mentions;
};

}  // namespace Domain
