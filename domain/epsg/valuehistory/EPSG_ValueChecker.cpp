/*
 * Finds the value a field held in an older dataset version and compares a file's value with it.
 * CheckValue gets the field's entries from GetValueHistory, a scan of all constant rows, and
 * chooses between them and the caller's reference value by comparing versions. The call counter at
 * the end is separate state that no lookup consults.
 */
#include "domain/epsg/valuehistory/EPSG_ValueChecker.h"

#include <utility>

#include "app/StringUtils.h"
#include "domain/epsg/entities/FullVersion.h"
#include "domain/epsg/valuehistory/UnitCallCounter.h"
#include "domain/epsg/valuehistory/ValueBaselines.h"

namespace Domain::EPSG {

namespace {

constexpr std::string_view ParameterValueTable = "epsg_coordoperationparamvalue";

// A history date "yyyy-mm-dd" (or a year, or a year and month, completed to a day)
// is expected in the colon form the exchange files write.
std::string ExchangeFileDate(std::string date)
{
    // "1936" becomes "1936:01:01" and "2020-06" becomes "2020:06:01". A span such as "1936-1962"
    // has nine characters, so it is not completed and gives "1936:1962"; an empty text stays
    // empty.
    const std::size_t length = Utils::Utf8Length(date);
    if (length == 4)
        date += "-01-01";
    else if (length == 7)
        date += "-01";
    return Utils::ReplaceAll(date, "-", ":");
}

bool IsDatumDate(std::string_view tableName, std::string_view columnName)
{
    return tableName == "epsg_datum" && (columnName == "realization_epoch" || columnName == "publication_date");
}

UnitCallCounter calls;

}  // namespace

EPSG_ValueChecker::EPSG_ValueChecker(std::string version) : version(std::move(version)) {}

std::vector<VersionValue> EPSG_ValueChecker::GetValueHistory(std::string_view tableName, std::string_view columnName,
                                                             std::int32_t code, std::int32_t code2,
                                                             std::int32_t code3)
{
    // Parameter value rows are keyed operation, method, parameter; the arguments name
    // the parameter first.
    const bool parameterValue = tableName == ParameterValueTable;
    std::vector<VersionValue> history;
    for (const ValueBaseline& row : ValueBaselines()) {
        if (row.tableName != tableName || row.columnName != columnName)
            continue;
        // For parameter 1048 of operation 9276 and method 1081 the row must hold 9276, 1081, 1048.
        // Other tables compare key1 alone, so one method code in epsg_coordoperationparamusage
        // collects the rows of several parameters.
        const bool matches = parameterValue ? row.key1 == code2 && row.key2 == code3 && row.key3 == code
                                            : row.key1 == code;
        if (matches)
            history.push_back({std::string(row.version), std::string(row.value)});
    }
    return history;
}

bool EPSG_ValueChecker::CheckValue(const std::string& fileVersion, std::string_view tableName,
                                   std::string_view columnName, std::int32_t code, const std::string& foundValue,
                                   const std::string& referenceValue, std::string& expectedValue,
                                   std::int32_t code2, std::int32_t code3) const
{
    const std::vector<VersionValue> history = GetValueHistory(tableName, columnName, code, code2, code3);
    expectedValue = referenceValue;
    const FullVersion current(version);
    const FullVersion file(fileVersion);
    // The emptiness test must come first, since back() on an empty vector is undefined. Taking
    // back() as the newest change relies on the rows of a field standing oldest first.
    const bool historyApplies = !history.empty() && file < current &&
                                file <= FullVersion(history.back().version) && !fileVersion.empty();
    if (historyApplies) {
        // The last entry at or below the file's version; the first when all are above it.
        expectedValue = history.front().value;
        // Runs to the end without a break, so among entries of equal version the last one wins.
        for (const VersionValue& entry : history) {
            if (FullVersion(entry.version) <= file)
                expectedValue = entry.value;
        }
        if (IsDatumDate(tableName, columnName))
            expectedValue = ExchangeFileDate(expectedValue);
    }
    return Utils::SameTextUnicode(expectedValue, foundValue);
}

std::vector<std::string> EPSG_ValueChecker::GetKnownVersions()
{
    std::vector<std::string> versions;
    for (const KnownDatasetVersion& known : KnownDatasetVersions())
        versions.emplace_back(known.Version);
    return versions;
}

namespace Epsg_valuechecker {

// The counter's results, which mark the outermost pair, are dropped because nothing is built or
// released here.
void Initialize() { calls.Initialize(); }
void Finalize() { calls.Finalize(); }
bool IsInitialized() { return calls.IsInitialized(); }

}  // namespace Epsg_valuechecker

}  // namespace Domain::EPSG
