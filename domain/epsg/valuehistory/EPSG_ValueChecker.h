#pragma once
// Tells which value one field of one EPSG record held in the dataset version an
// exchange file cites, from the field-value history, and whether the file's value
// equals it with letter case ignored.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Domain::EPSG {

// One entry of a field's history.
struct VersionValue {
    std::string version;
    std::string value;
};

class EPSG_ValueChecker {
public:
    // version: the dataset version of the reference store ("10.076"), "<unknown>"
    // when the store has no version history, or empty without a reference store.
    explicit EPSG_ValueChecker(std::string version);

    // expectedValue receives the value the field held in the version read from
    // fileVersion, or referenceValue when the history does not apply (no rows, a
    // file as new as the store or newer than the field's last change, no file
    // version). History dates of "epsg_datum" are given with ":" for "-". True when
    // foundValue equals expectedValue, letter case ignored and nothing else.
    // code is the record's code; for "epsg_coordoperationparamvalue" it is the
    // parameter code, code2 the operation and code3 the method code, which other
    // tables do not look at.
    bool CheckValue(const std::string& fileVersion, std::string_view tableName, std::string_view columnName,
                    std::int32_t code, const std::string& foundValue, const std::string& referenceValue,
                    std::string& expectedValue, std::int32_t code2, std::int32_t code3) const;

    // The field's entries in table order (empty when the field has none); the
    // arguments mean what they mean for CheckValue. Table and column names compare exactly.
    static std::vector<VersionValue> GetValueHistory(std::string_view tableName, std::string_view columnName,
                                                     std::int32_t code, std::int32_t code2, std::int32_t code3);
    // The known dataset versions, "8.0" first and "10.076" last.
    static std::vector<std::string> GetKnownVersions();

    const std::string& Version() const { return version; }

private:
    std::string version;
};

// The history's start-up and exit calls. The rows are constant data, so only the
// call count is kept: balanced pairs may be nested, and the history counts as
// initialised from the first Initialize to the Finalize that balances it.
namespace Epsg_valuechecker {
void Initialize();
void Finalize();
bool IsInitialized();
}  // namespace Epsg_valuechecker

}  // namespace Domain::EPSG
