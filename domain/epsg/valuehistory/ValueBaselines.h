#pragma once
// The EPSG field-value history: for each field of a tracked EPSG table that changed
// between two consecutive dataset releases, one row with the older release and the
// field's value in it, then one with the newer release and its value there. The
// rows are constant data, generated from data/value_history.tsv, present from load
// to exit; any thread may read them.

#include <cstdint>
#include <span>
#include <string_view>

namespace Domain::EPSG {

// One row of the history. For "epsg_coordoperationparamvalue" the keys are the
// operation, method and parameter codes; for "epsg_coordoperationparamusage" key1
// is the method code alone; elsewhere key1 is the record's code and key2 and key3 0.
// value is the dataset's own text (case, blanks, number notation kept); empty means
// the field had no value in that release.
struct ValueBaseline {
    std::string_view tableName;
    std::string_view columnName;
    std::int32_t key1 = 0;
    std::int32_t key2 = 0;
    std::int32_t key3 = 0;
    std::string_view version;
    std::string_view value;
};

// One EPSG dataset release the history knows, with its release date "yyyy-mm-dd".
struct KnownDatasetVersion {
    std::string_view Version;
    std::string_view ReleaseDate;
};

// The last release the history covers.
inline constexpr std::string_view BaselineDatasetVersion = "10.076";

// Every row in the history's order: change step by change step, within a step by
// table name, record and column. The rows of one field stand oldest first.
std::span<const ValueBaseline> ValueBaselines();
// The known releases, oldest ("8.0") first.
std::span<const KnownDatasetVersion> KnownDatasetVersions();

}  // namespace Domain::EPSG
