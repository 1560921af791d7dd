/*
 * Edits record lines in place, driven by a table that pairs a line prefix with the fields to
 * insert. ConvertLine takes the first entry whose prefix matches and hands its insertions in turn
 * to InsertField, which finds positions by counting commas. The file format number decides only
 * the additional header lines, not which lines are converted.
 */
#include "domain/px11/records/Px11VersionConverter.h"

#include <algorithm>
#include <string_view>

namespace Domain {
namespace {

struct Insertion {
    std::int32_t field;
    const char* text;
    std::int32_t requiredCount;
};

// Insertions run in list order, so each field number counts the fields put in before it.
struct Upgrade {
    std::string_view code;
    std::vector<Insertion> insertions;
};

// The fields version 1.1 added, in the order they are inserted.
const std::vector<Upgrade>& Upgrades()
{
    // An "HC,2,1,2" line of 11 fields grows to 12 and then 13; both insertions pass the count test
    // because each sees fewer than 13.
    static const std::vector<Upgrade> upgrades = {
        {"HC,1,4,1", {{8, "", 9}}},                           // EPSG Horizontal CRS Code
        {"HC,1,4,2", {{8, "", 9}}},                           // EPSG Vertical CRS Code
        {"HC,1,4,3", {{9, "Base Geographic CRS", 9}}},        // Base Geographic CRS Name
        {"HC,1,4,4", {{9, "", 9}}},                           // Realization Epoch
        {"HC,2,1,2", {{7, "", 13}, {11, "1", 13}}},           // Group Number, TRS Number
        {"H1,3,0,0", {{6, "1", 10}, {7, "1", 10}, {8, "1", 10}}},  // the three record type numbers
        {"T2,1,1,0", {{6, "", 0}}},                           // Group Number
    };
    return upgrades;
}

}  // namespace

void Px11VersionConverter::GetAdditionalLines(std::vector<std::string>& lines) const
{
    lines.clear();
    if (fileFormat == 2)
        lines.emplace_back("H2,2,0,1,Receiver Record Type Definition,1");
}

void Px11VersionConverter::ConvertLine(std::string& line) const
{
    for (const Upgrade& upgrade : Upgrades()) {
        if (std::string_view(line).substr(0, upgrade.code.size()) != upgrade.code)
            continue;
        for (const Insertion& insertion : upgrade.insertions)
            InsertField(insertion.field, insertion.text, insertion.requiredCount, line);
        return;
    }
}

void Px11VersionConverter::InsertField(std::int32_t field, const std::string& text, std::int32_t requiredCount,
                                       std::string& line)
{
    // Fields number one more than commas, so a line already long enough stays as it is.
    if (requiredCount > 0 && std::count(line.begin(), line.end(), ',') + 1 >= requiredCount)
        return;
    std::size_t comma = std::string::npos;
    std::size_t from = 0;
    for (std::int32_t seen = 0; seen < field - 1; ++seen) {
        comma = line.find(',', from);
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
    // Inserting before comma field - 1 makes the text that field: "a,b,c" with field 3 and text
    // "X" becomes "a,b,X,c".
    if (field > 1 && comma != std::string::npos)
        line.insert(comma, "," + text);
    else
        line += "," + text;
}

}  // namespace Domain
