#pragma once
// Builds the read-only reference EPSG store from PROJ's proj.db (Debian
// proj-data, EPSG dataset 10.076): a new store in the system's own schema,
// filled from the EPSG rows of the attached proj.db by the statements of
// epsg_from_proj.sql, completed with the built-in static rows, and marked
// with the dataset version and this builder's stamp. A store is built into a
// temporary file beside its target and renamed into place only when every
// step succeeded, so a failed build never leaves a half-built store behind.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Domain::EPSG {

// The proj.db of Debian's proj-data package.
inline constexpr const char* DefaultProjDatabasePath = "/usr/share/proj/proj.db";
// The EPSG release the store is built from, as proj.db's metadata names it
// ("v10.076") and as the store's version history gives it.
inline constexpr const char* ProjEPSGVersion = "v10.076";
inline constexpr const char* ReferenceStoreVersion = "10.076";
// The revision date of every row whose date proj.db does not keep: the
// release date of EPSG 10.076.
inline constexpr const char* DefaultRevisionDate = "2022-08-31";
// The folder of proj-data's grid files and the NTv2 grids linked from it.
inline constexpr const char* DefaultProjGridFolder = "/usr/share/proj";
std::vector<std::string> NTv2GridFileNames();

// <databases folder>/EPSG/epsg_v10.db
std::string ReferenceStorePath(const std::string& databasesFolder);
// <databases folder>/NTv2
std::string NTv2Folder(const std::string& databasesFolder);

// The number that marks a store made by this builder (SQLite's
// application_id). It changes whenever the build statements, the build
// routine or the built-in rows change, so an installed store made by another
// build of the tool is rebuilt.
std::int32_t ReferenceStoreBuildStamp();

// Rows of one store table, beside the rows of the EPSG authority that
// proj.db holds for it (none where proj.db keeps no such table).
struct TableRowCount {
    std::string table;
    std::int64_t storeRows = 0;
    std::optional<std::int64_t> projRows;
};

class ReferenceStoreBuilder {
public:
    explicit ReferenceStoreBuilder(std::string projDatabasePath = DefaultProjDatabasePath);

    // Builds a store into the file, replacing what is there only on success;
    // creates the file's folder when it is missing. False with the reason in
    // error: proj.db missing or of another EPSG version, or a statement the
    // engine refused.
    bool Build(const std::string& storePath, std::string& error) const;

    // The rows of every store table and proj.db's EPSG rows for it. Throws
    // DB::SQLiteException when either file cannot be read.
    std::vector<TableRowCount> CountRows(const std::string& storePath) const;

    const std::string& GetProjDatabasePath() const { return projDatabasePath; }

private:
    std::string projDatabasePath;
};

// True when the file is a reference store of dataset 10.076 in the current
// data model, made by a builder with this tool's stamp.
bool IsReferenceStoreCurrent(const std::string& storePath);

struct InstallResult {
    bool storeBuilt = false;             // false: the installed store was current
    std::string storePath;
    std::vector<std::string> linkedGrids;   // links made or renewed
    std::vector<std::string> missingGrids;  // grid files proj-data lacks
};

// Builds <databases folder>/EPSG/epsg_v10.db when it is missing or not
// current, and links the NTv2 grids of the grid folder into
// <databases folder>/NTv2. False with the reason in error; grid files the
// grid folder lacks are skipped, not an error.
bool InstallReferenceData(const std::string& databasesFolder, const ReferenceStoreBuilder& builder,
                          const std::string& gridFolder, InstallResult& result, std::string& error);

// Symbolic links in the NTv2 folder to each grid of the list found in the
// grid folder. An existing link is renewed; a regular file of the same name
// (the user's own copy) is kept.
bool LinkNTv2Grids(const std::string& gridFolder, const std::string& databasesFolder, InstallResult& result,
                   std::string& error);

}  // namespace Domain::EPSG
