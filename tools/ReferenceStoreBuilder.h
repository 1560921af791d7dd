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
// The NTv2 grid files (*.gsb, any case) of the grid folder, sorted by name.
std::vector<std::string> NTv2GridFileNames(const std::string& gridFolder);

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

// One file name that the store's NTv2 operations give a grid, with the
// operations giving it and the other names proj.db knows the grid by
// (grid_alternatives). A name may stand for a file made for the opposite
// direction: EPSG's "rgf93_ntf.gsb" is proj-data's "ntf_r93.gsb", which
// shifts from NTF to RGF93.
struct OperationGrid {
    struct Alternative {
        std::string fileName;
        bool reversed = false;
    };
    std::string name;
    std::vector<int> operations;
    std::vector<Alternative> alternatives;  // the name itself first
};

// The grid names of every NTv2 operation of the store, sorted by name, with
// the alternatives of proj.db (none when it is absent). Throws
// DB::SQLiteException when the store cannot be read.
std::vector<OperationGrid> ReadOperationGrids(const std::string& storePath, const std::string& projDatabasePath);

struct InstallResult {
    bool storeBuilt = false;  // false: the installed store was current
    std::string storePath;
    std::vector<std::string> linkedGrids;         // links made or renewed
    std::vector<std::string> reversedGrids;       // names that link a file made for the opposite direction
    std::vector<OperationGrid> unavailableGrids;  // names no file of the grid folder answers
};

// Builds <databases folder>/EPSG/epsg_v10.db when it is missing or not
// current, and links the NTv2 grids of the grid folder into
// <databases folder>/NTv2 under their own names and the names the store's
// operations give them. False with the reason in error; grids that no file
// of the grid folder answers are listed, not an error.
bool InstallReferenceData(const std::string& databasesFolder, const ReferenceStoreBuilder& builder,
                          const std::string& gridFolder, InstallResult& result, std::string& error);

// Symbolic links in the NTv2 folder to each NTv2 grid file of the grid
// folder, under its own name and under the name of each operation grid one
// of whose alternatives it is (file names compared in any ASCII case). An
// existing link is renewed; a regular file of the same name (the user's own
// copy) is kept. Names linked to a file made for the opposite direction are
// written to the folder's reversed-grid list, which the NTv2 operations read.
bool LinkNTv2Grids(const std::string& gridFolder, const std::string& databasesFolder,
                   const std::vector<OperationGrid>& operationGrids, InstallResult& result, std::string& error);

}  // namespace Domain::EPSG
