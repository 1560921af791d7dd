#pragma once
// The table layout of every EPSG store, as one script of "IF NOT EXISTS"
// statements: running it on an up-to-date store changes nothing, on a store
// that lacks tables it adds them and leaves the others with their rows.
// The store and the command-line tool that builds the reference store both
// create stores with it.

namespace Domain::EPSG {

// The pragma user_version of the current data model (extents, scopes and
// usages). A store below it holds the older model with areas of use.
inline constexpr int EPSGSchemaVersion = 10;

// 18 CREATE TABLE statements in the dataset's column order, then the usage
// index; then the dataset's supersession list with its index and the table of
// the transformations to WGS 84 a run picked for itself. The last two came
// after the data model's first stores: a store opened for writing gets them
// (the script runs at every such opening), and a store opened read-only may
// lack them, which reads as an empty list.
extern const char* const EPSGSchemaScript;

}  // namespace Domain::EPSG
