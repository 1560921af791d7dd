/*
 * Builds the SQLite store of EPSG data from PROJ's proj.db and the program's built-in tables, and
 * links installed NTv2 grid files under the names the store's operations use. InstallReferenceData
 * runs the whole path: it builds the store unless the one present is current, reads the grid names
 * back from it, then makes the links. The build works on one connection with proj.db attached as a
 * second schema, so plain SQL can copy between the two. Two numbers in the store's header, the
 * schema version and a build stamp, tie the builder to the later check. Failures inside the build
 * travel as exceptions and leave the public functions that take an error text as false plus that
 * text.
 */
#include "tools/ReferenceStoreBuilder.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "app/FileUtils.h"
#include "app/StringUtils.h"
#include "app/db/SQLite.h"
#include "domain/epsg/operations/NadconNTv2GridPath.h"
#include "domain/epsg/static/BuiltinTables.h"
#include "domain/epsg/store/EPSGSchema.h"
#include "tools/EPSGFromProjScript.h"

namespace Domain::EPSG {

namespace {

namespace fs = std::filesystem;

constexpr const char* ProjSchemaName = "proj";
// Appended to the full store path, as in epsg_v10.db.partial, so the unfinished file lies in the
// target's own folder and the final rename stays within one file system.
constexpr const char* PartialSuffix = ".partial";
// 'K' in the top byte marks a Korvatel reference store; the rest is the stamp.
constexpr std::int32_t StampMark = 0x4B000000;
// Keeps the low 24 bits of the content stamp: 0x12345678 becomes 0x4B345678. The top byte 0x4B
// leaves the sign bit clear, so the number is positive and reads back unchanged from SQLite's
// signed 32-bit application_id. Content stamps that differ in the top byte alone give the same
// build stamp.
constexpr std::int32_t StampMask = 0x00FFFFFF;

// The schema name in this text, in the detach statement and in every "proj." prefix below has to
// agree with ProjSchemaName, which the read-only check uses.
constexpr const char* SqlAttachProj = "ATTACH DATABASE ? AS proj;";
constexpr const char* SqlDetachProj = "DETACH DATABASE proj;";
constexpr const char* SqlProjVersion = "select value from proj.metadata where key = 'EPSG.VERSION'";
constexpr const char* SqlStoreVersion =
    "select version_number from epsg_versionhistory order by version_history_code desc limit 1";
constexpr int NTv2MethodCode = 9615;
// The order is by the stored text, before folders and blanks are stripped, so operations of one
// grid need not be neighbours; ReadOperationGrids gathers them by the stripped name.
constexpr const char* SqlNTv2OperationGrids =
    "select v.param_value_file_ref, v.coord_op_code from epsg_coordoperationparamvalue v "
    "join epsg_coordoperation o on o.coord_op_code = v.coord_op_code "
    "where o.coord_op_method_code = ? and v.param_value_file_ref is not null and v.param_value_file_ref <> '' "
    "order by v.param_value_file_ref, v.coord_op_code";
// ReadOperationGrids reads these columns by position: 0 and 1 are file names, 2 is the direction
// flag. lower() on both sides makes the match ignore the case of ASCII letters.
constexpr const char* SqlGridAlternatives =
    "select old_proj_grid_name, proj_grid_name, inverse_direction from proj.grid_alternatives "
    "where lower(original_grid_name) = lower(?) order by original_grid_name";
constexpr const char* SqlHasVersionHistory =
    "select count(*) from sqlite_master where name = 'epsg_versionhistory' and type = 'table'";

// OR IGNORE lets a row already in the store win over a built-in one with the same key. No column
// names are given here or in the inserts below, so the order of the Bind calls has to follow the
// column order of the schema.
constexpr const char* SqlInsertAxisName = "INSERT OR IGNORE INTO epsg_coordinateaxisname VALUES (?,?,?,?,?,?,?,?,?);";
constexpr const char* SqlInsertAxis = "INSERT OR IGNORE INTO epsg_coordinateaxis VALUES (?,?,?,?,?,?,?);";
constexpr const char* SqlInsertMethod =
    "INSERT OR IGNORE INTO epsg_coordoperationmethod VALUES (?,?,?,?,?,?,?,?,?,?,?);";
constexpr const char* SqlInsertParameter =
    "INSERT OR IGNORE INTO epsg_coordoperationparam VALUES (?,?,?,?,?,?,?,?);";
constexpr const char* SqlInsertCoordSys =
    "INSERT OR IGNORE INTO epsg_coordinatesystem VALUES (?,?,?,?,?,?,?,?,?,?);";
// Touches a name only where it is the empty text; a name that is already there stays.
constexpr const char* SqlNameCoordSys =
    "UPDATE epsg_coordinatesystem SET coord_sys_name = ? WHERE coord_sys_code = ? AND coord_sys_name = '';";
// The built-in factors are kept as text, and the casts make SQLite store them as numbers.
constexpr const char* SqlInsertUnit =
    "INSERT OR IGNORE INTO epsg_unitofmeasure VALUES (?,?,?,?,CAST(? AS REAL),CAST(? AS REAL),?,?,?,?,?,?);";
constexpr const char* SqlUnitTarget = "UPDATE epsg_unitofmeasure SET target_uom_code = ? WHERE uom_code = ?;";
constexpr const char* SqlUnitFactors =
    "UPDATE epsg_unitofmeasure SET factor_b = CAST(? AS REAL), factor_c = CAST(? AS REAL) WHERE uom_code = ?;";
constexpr const char* SqlDeleteUsages = "DELETE FROM epsg_coordoperationparamusage WHERE coord_op_method_code = ?;";
constexpr const char* SqlInsertUsage = "INSERT INTO epsg_coordoperationparamusage VALUES (?,?,?,?);";

// Store tables with the count of their counterpart among proj.db's EPSG rows
// (empty where proj.db keeps no such table).
struct CountedTable {
    const char* table;
    const char* projCount;
};

// Where the store has one table for what proj.db splits by kind, the query adds the parts: the
// coordinate operations are the sum of five proj.db tables.
constexpr CountedTable CountedTables[] = {
    {"epsg_coordinateaxis", "select count(*) from proj.axis where auth_name = 'EPSG'"},
    {"epsg_coordinateaxisname", ""},
    {"epsg_coordoperation",
     "select (select count(*) from proj.conversion_table where auth_name = 'EPSG')"
     " + (select count(*) from proj.helmert_transformation_table where auth_name = 'EPSG')"
     " + (select count(*) from proj.grid_transformation where auth_name = 'EPSG')"
     " + (select count(*) from proj.other_transformation where auth_name = 'EPSG')"
     " + (select count(*) from proj.concatenated_operation where auth_name = 'EPSG')"},
    {"epsg_coordoperationmethod", ""},
    {"epsg_coordoperationparam", ""},
    {"epsg_coordoperationparamusage", ""},
    {"epsg_coordoperationparamvalue", ""},
    {"epsg_coordoperationpath",
     "select count(*) from proj.concatenated_operation_step where operation_auth_name = 'EPSG'"},
    {"epsg_coordinatereferencesystem",
     "select (select count(*) from proj.geodetic_crs where auth_name = 'EPSG')"
     " + (select count(*) from proj.projected_crs where auth_name = 'EPSG')"
     " + (select count(*) from proj.vertical_crs where auth_name = 'EPSG')"
     " + (select count(*) from proj.compound_crs where auth_name = 'EPSG')"},
    {"epsg_coordinatesystem", "select count(*) from proj.coordinate_system where auth_name = 'EPSG'"},
    {"epsg_datum",
     "select (select count(*) from proj.geodetic_datum where auth_name = 'EPSG')"
     " + (select count(*) from proj.vertical_datum where auth_name = 'EPSG')"},
    {"epsg_datumensemblemember",
     "select (select count(*) from proj.geodetic_datum_ensemble_member where ensemble_auth_name = 'EPSG')"
     " + (select count(*) from proj.vertical_datum_ensemble_member where ensemble_auth_name = 'EPSG')"},
    {"epsg_ellipsoid", "select count(*) from proj.ellipsoid where auth_name = 'EPSG'"},
    {"epsg_primemeridian", "select count(*) from proj.prime_meridian where auth_name = 'EPSG'"},
    {"epsg_unitofmeasure", "select count(*) from proj.unit_of_measure where auth_name = 'EPSG'"},
    {"epsg_extent", "select count(*) from proj.extent where auth_name = 'EPSG'"},
    {"epsg_scope", "select count(*) from proj.scope where auth_name = 'EPSG'"},
    {"epsg_usage", "select count(*) from proj.usage where object_auth_name = 'EPSG'"},
    {"epsg_supersession",
     "select count(*) from proj.supersession where superseded_auth_name = 'EPSG' and replacement_auth_name = 'EPSG'"},
    {"epsg_versionhistory", ""},
};

// The tables without which no CRS can be read.
constexpr const char* RequiredTables[] = {
    "epsg_coordinatereferencesystem", "epsg_coordinatesystem", "epsg_coordinateaxis", "epsg_datum",
    "epsg_ellipsoid", "epsg_primemeridian", "epsg_unitofmeasure", "epsg_coordoperation",
    "epsg_coordoperationparamvalue", "epsg_extent", "epsg_scope", "epsg_usage", "epsg_versionhistory",
};

// Both a null pointer and an empty text give the default date, so the revision date column is
// never bound empty from a missing date.
const char* RevisionDateOrDefault(const char* date)
{
    return (date && *date) ? date : DefaultRevisionDate;
}

// The columns every built-in table ends with, from information_source to deprecated.
template <class Row>
void BindSourceAndRevision(DB::SQLiteQuery& insert, const Row& row)
{
    // Binding goes by position, so this has to run after the table's own columns are bound. For an
    // axis name, four own values and these five fill the nine placeholders.
    insert.BindText(row.information_source);
    insert.BindText(row.data_source);
    insert.BindText(RevisionDateOrDefault(row.revision_date));
    insert.BindText(row.change_id);
    insert.BindInt(row.deprecated);
}

// A factor text of the built-in units ("3.14159265358979", "0.0") that
// stands for a real factor, not for the dataset's empty one.
bool IsRealFactor(const char* text)
{
    // from_chars ignores the locale, so the decimal point is read the same everywhere. A null or
    // empty text fails to parse, and "0.0" parses but equals zero; both give false.
    // "3.14159265358979" gives true.
    double value = 0.0;
    const std::string_view view(text ? text : "");
    const std::from_chars_result parsed = std::from_chars(view.data(), view.data() + view.size(), value);
    return parsed.ec == std::errc() && value != 0.0;
}

// An SQLite URI that opens the file read-only, whatever characters its path holds.
std::string ReadOnlyUri(const std::string& path)
{
    // The path is made absolute so that the URI does not depend on how the caller wrote it.
    const std::string absolute = fs::absolute(path).string();
    std::string uri = "file:";
    for (const char ch : absolute) {
        // In a URI '?' starts the parameters, '#' the fragment and '%' an escape, so these three
        // have to be written as hex. /data/a#1.db becomes file:/data/a%231.db?mode=ro, since '#'
        // is 0x23. Without this, the path would be cut short or read as another one.
        if (ch == '%' || ch == '?' || ch == '#') {
            constexpr const char* Hex = "0123456789ABCDEF";
            uri += '%';
            uri += Hex[(static_cast<unsigned char>(ch) >> 4) & 0xF];
            uri += Hex[static_cast<unsigned char>(ch) & 0xF];
        } else {
            uri += ch;
        }
    }
    return uri + "?mode=ro";
}

// Attaches proj.db for FillStore, CountRows and ReadOperationGrids. sqlite3_db_readonly gives 1
// for read-only, 0 for writable and -1 for an unknown schema name, so the test below stops the
// work in both of the latter cases before anything is read from the attached database.
void AttachProj(DB::SQLite& connection, const std::string& projPath)
{
    std::unique_ptr<DB::SQLiteQuery> attach = connection.GetQuery(SqlAttachProj);
    attach->BindText(ReadOnlyUri(projPath));
    connection.ExecuteQuery(*attach);
    if (sqlite3_db_readonly(connection.GetHandle(), ProjSchemaName) != 1)
        throw std::runtime_error("proj.db could not be attached read-only");
}

// The first column of the first row, or an empty string when there is no result. Callers compare
// it with an expected version, so a missing row counts as a mismatch rather than as an error of
// its own.
std::string ReadText(DB::SQLite& connection, const std::string& sql)
{
    const std::unique_ptr<DB::SQLiteResult> row = connection.Select(sql);
    return row ? row->GetText(0) : std::string();
}

// The axis names come first: the axes of proj.db find their name codes in them.
void AddBuiltinAxisNames(DB::SQLite& connection)
{
    // One prepared statement serves all rows. It has to be reset before each round of binds,
    // because SQLite refuses new values on a statement that has been run and not reset.
    std::unique_ptr<DB::SQLiteQuery> insert = connection.GetQuery(SqlInsertAxisName);
    for (const Builtin::CoordAxisNameRow& row : Builtin::CoordinateAxisNames()) {
        insert->Reset();
        insert->BindInt(row.coord_axis_name_code);
        insert->BindText(row.coord_axis_name);
        insert->BindText(row.description);
        insert->BindText(row.remarks);
        BindSourceAndRevision(*insert, row);
        connection.ExecuteQuery(*insert);
    }
}

// Runs after the script has copied proj.db's rows. For a code that is already there the insert
// does nothing and the update then fills in the missing name; for a new code the insert brings the
// name with it.
void AddBuiltinCoordinateSystems(DB::SQLite& connection)
{
    std::unique_ptr<DB::SQLiteQuery> insert = connection.GetQuery(SqlInsertCoordSys);
    std::unique_ptr<DB::SQLiteQuery> name = connection.GetQuery(SqlNameCoordSys);
    for (const Builtin::CoordSysRow& row : Builtin::CoordinateSystems()) {
        insert->Reset();
        insert->BindInt(row.coord_sys_code);
        insert->BindText(row.coord_sys_name);
        insert->BindText(row.coord_sys_type);
        insert->BindInt(row.dimension);
        insert->BindText(row.remarks);
        BindSourceAndRevision(*insert, row);
        connection.ExecuteQuery(*insert);
        // proj.db keeps no coordinate system names.
        name->Reset();
        // The name comes first here and the code second, the reverse of the insert above, because
        // that is the order of the placeholders in the update.
        name->BindText(row.coord_sys_name);
        name->BindInt(row.coord_sys_code);
        connection.ExecuteQuery(*name);
    }
}

void AddBuiltinAxes(DB::SQLite& connection)
{
    std::unique_ptr<DB::SQLiteQuery> insert = connection.GetQuery(SqlInsertAxis);
    for (const Builtin::CoordAxisRow& row : Builtin::CoordinateAxes()) {
        insert->Reset();
        insert->BindInt(row.coord_axis_code);
        insert->BindInt(row.coord_sys_code);
        insert->BindInt(row.coord_axis_name_code);
        insert->BindText(row.coord_axis_orientation);
        insert->BindText(row.coord_axis_abbreviation);
        // Code 0 means the axis has no unit. It is stored as NULL so that it does not look like a
        // reference to a unit numbered 0.
        if (row.uom_code == 0)
            insert->BindNull();
        else
            insert->BindInt(row.uom_code);
        insert->BindInt(row.coord_axis_order);
        connection.ExecuteQuery(*insert);
    }
}

void AddBuiltinMethods(DB::SQLite& connection)
{
    // Methods the script has already written keep their row; this adds those whose code is still
    // free.
    std::unique_ptr<DB::SQLiteQuery> insert = connection.GetQuery(SqlInsertMethod);
    for (const Builtin::CoordOpMethodRow& row : Builtin::CoordOperationMethods()) {
        insert->Reset();
        insert->BindInt(row.coord_op_method_code);
        insert->BindText(row.coord_op_method_name);
        insert->BindInt(row.reverse_op);
        insert->BindText(row.formula);
        insert->BindText(row.example);
        insert->BindText(row.remarks);
        BindSourceAndRevision(*insert, row);
        connection.ExecuteQuery(*insert);
    }
}

void AddBuiltinParameters(DB::SQLite& connection)
{
    std::unique_ptr<DB::SQLiteQuery> insert = connection.GetQuery(SqlInsertParameter);
    for (const Builtin::CoordOpParmRow& row : Builtin::CoordOperationParameters()) {
        insert->Reset();
        insert->BindInt(row.parameter_code);
        insert->BindText(row.parameter_name);
        insert->BindText(row.description);
        BindSourceAndRevision(*insert, row);
        connection.ExecuteQuery(*insert);
    }
}

// proj.db keeps a unit as one factor to the SI unit; the built-in rows keep
// the dataset's own target unit and factors b and c (pi over 180 for the
// degree), which the store takes wherever the built-in row has them.
void AddBuiltinUnits(DB::SQLite& connection)
{
    std::unique_ptr<DB::SQLiteQuery> insert = connection.GetQuery(SqlInsertUnit);
    std::unique_ptr<DB::SQLiteQuery> target = connection.GetQuery(SqlUnitTarget);
    std::unique_ptr<DB::SQLiteQuery> factors = connection.GetQuery(SqlUnitFactors);
    for (const Builtin::UOMRow& row : Builtin::UnitsOfMeasure()) {
        insert->Reset();
        insert->BindInt(row.uom_code);
        insert->BindText(row.unit_of_meas_name);
        insert->BindText(row.unit_of_meas_type);
        insert->BindInt(row.target_uom_code);
        insert->BindText(row.factor_b);
        insert->BindText(row.factor_c);
        insert->BindText(row.remarks);
        BindSourceAndRevision(*insert, row);
        connection.ExecuteQuery(*insert);

        // The insert is skipped for a unit that came from proj.db, so the target unit is set by a
        // separate update. It is overwritten for every built-in unit, whatever its factors are.
        target->Reset();
        target->BindInt(row.target_uom_code);
        target->BindInt(row.uom_code);
        connection.ExecuteQuery(*target);
        // Both factors have to be real, since they are used as a pair. A degree row with
        // 3.14159265358979 and 180 replaces both values; a row with "0.0" in either place leaves
        // both columns as they were.
        if (IsRealFactor(row.factor_b) && IsRealFactor(row.factor_c)) {
            factors->Reset();
            factors->BindText(row.factor_b);
            factors->BindText(row.factor_c);
            factors->BindInt(row.uom_code);
            connection.ExecuteQuery(*factors);
        }
    }
}

// The built-in methods keep their own parameter lists, with the sign-reversal
// flags proj.db does not have.
void ReplaceBuiltinParameterUsages(DB::SQLite& connection)
{
    std::unique_ptr<DB::SQLiteQuery> remove = connection.GetQuery(SqlDeleteUsages);
    std::unique_ptr<DB::SQLiteQuery> insert = connection.GetQuery(SqlInsertUsage);
    // Remembers the methods whose old parameter list is gone, so each list is deleted once, just
    // before its first new row. With rows for methods 9615, 9801 and again 9615, the third row
    // adds to the list; a second delete would throw away the first row. The rows therefore need
    // not be grouped by method.
    std::set<int> cleared;
    for (const Builtin::CoordOpParmUsageRow& row : Builtin::CoordOperationParameterUsages()) {
        if (cleared.insert(row.coord_op_method_code).second) {
            remove->Reset();
            remove->BindInt(row.coord_op_method_code);
            connection.ExecuteQuery(*remove);
        }
        insert->Reset();
        insert->BindInt(row.coord_op_method_code);
        insert->BindInt(row.parameter_code);
        insert->BindInt(row.sort_order);
        insert->BindText(row.param_sign_reversal);
        connection.ExecuteQuery(*insert);
    }
}

// A proj.db that names the right release but holds no EPSG rows would give
// an empty store that opens without complaint: refuse it.
void RequireDatasetRows(DB::SQLite& connection)
{
    // Called before the rows are committed. The exception ends FillStore, and Build then removes
    // the partial file, so a store without these rows never reaches its final name.
    for (const char* table : RequiredTables) {
        if (connection.ExecuteScalarInt64(std::string("select count(*) from ") + table) == 0)
            throw std::runtime_error(std::string("proj.db holds no EPSG rows for ") + table);
    }
}

// Fills an empty database in a fixed order: settings, schema, version check, rows, stamp. Any
// failure is thrown, and Build turns it into an error text. The settings come first because SQLite
// does not let the journal mode or the synchronous level change inside a transaction.
void FillStore(DB::SQLite& connection, const std::string& projPath)
{
    // The store is written in one transaction; the file is renamed into
    // place only after that transaction has been committed to disk.
    connection.ExecuteScalar("pragma journal_mode = delete;");
    connection.Execute("pragma synchronous = normal;");
    connection.Execute("pragma temp_store = memory;");
    // A negative size counts KiB, so this allows a page cache of 64 MiB.
    connection.Execute("pragma cache_size = -65536;");

    {
        DB::TransactionGuard schema(connection);
        connection.ExecuteScript(EPSGSchemaScript);
        connection.Execute("pragma user_version = " + std::to_string(EPSGSchemaVersion) + ";");
        schema.Commit();
    }

    AttachProj(connection, projPath);
    const std::string version = ReadText(connection, SqlProjVersion);
    if (version != ProjEPSGVersion)
        throw std::runtime_error("wrong EPSG version: " + projPath + " holds EPSG " +
                                 (version.empty() ? "<none>" : version) + ", the store is built from EPSG " +
                                 ProjEPSGVersion);

    DB::TransactionGuard rows(connection);
    AddBuiltinAxisNames(connection);
    connection.ExecuteScript(EPSGFromProjScript);
    // The built-in rows follow the script on purpose. Their inserts skip existing keys, so running
    // them earlier would make them win over proj.db, and the updates of names and units would find
    // no rows from proj.db to complete.
    AddBuiltinCoordinateSystems(connection);
    AddBuiltinAxes(connection);
    AddBuiltinUnits(connection);
    AddBuiltinMethods(connection);
    AddBuiltinParameters(connection);
    ReplaceBuiltinParameterUsages(connection);
    RequireDatasetRows(connection);
    rows.Commit();

    connection.Execute(SqlDetachProj);
    // Written last, after the rows are committed. IsReferenceStoreCurrent demands this number, so
    // a file whose filling stopped earlier does not pass as current.
    connection.Execute("pragma application_id = " + std::to_string(ReferenceStoreBuildStamp()) + ";");
}

// A missing file is no error here, and a failed removal is dropped so that the caller can report
// the failure that led to it.
void RemoveQuietly(const fs::path& path)
{
    std::error_code ignored;
    fs::remove(path, ignored);
}

}  // namespace

// Names without their folder. Folders that happen to end in .gsb and links whose target is gone
// are left out, because is_regular_file follows links and gives false for both.
std::vector<std::string> NTv2GridFileNames(const std::string& gridFolder)
{
    std::vector<std::string> names;
    for (const std::string& name : Utils::ListFiles(gridFolder, "*.gsb")) {
        std::error_code status;
        if (fs::is_regular_file(Utils::CombinePath(gridFolder, name), status))
            names.push_back(name);
    }
    return names;
}

std::string ReferenceStorePath(const std::string& databasesFolder)
{
    return Utils::CombinePath(Utils::CombinePath(databasesFolder, "EPSG"), "epsg_v10.db");
}

std::string NTv2Folder(const std::string& databasesFolder)
{
    return Utils::CombinePath(databasesFolder, "NTv2");
}

std::int32_t ReferenceStoreBuildStamp()
{
    return StampMark | (EPSGFromProjContentStamp & StampMask);
}

ReferenceStoreBuilder::ReferenceStoreBuilder(std::string projDatabasePath)
    : projDatabasePath(std::move(projDatabasePath))
{
}

// Checks the input and the target folder first, then fills a partial file and renames it over the
// target. Until the rename an older store at that path is untouched, and each failure after the
// partial file is started removes it.
bool ReferenceStoreBuilder::Build(const std::string& storePath, std::string& error) const
{
    error.clear();
    std::error_code status;
    if (!fs::is_regular_file(projDatabasePath, status)) {
        error = "proj.db not found at " + projDatabasePath + " (Debian package proj-data)";
        return false;
    }
    if (storePath.empty()) {
        error = "no store file given";
        return false;
    }
    const fs::path target = fs::absolute(storePath, status);
    if (status) {
        error = "invalid store path " + storePath + ": " + status.message();
        return false;
    }
    if (target.has_parent_path() && !Utils::EnsureFolder(target.parent_path().string())) {
        error = "cannot create the folder " + target.parent_path().string();
        return false;
    }

    const fs::path partial = target.string() + PartialSuffix;
    // A partial file left by an interrupted run would already hold tables and rows, so the build
    // has to start without it.
    RemoveQuietly(partial);
    try {
        // The connection lives inside the try block, so it is closed before the rename below and,
        // when an exception is thrown, before the handler removes the file.
        DB::SQLite connection(partial.string(), DB::SQLite::ModeReadWrite);
        FillStore(connection, projDatabasePath);
    } catch (const DB::SQLiteException& failure) {
        RemoveQuietly(partial);
        error = std::string("SQL failure while building the EPSG store: ") + failure.what();
        return false;
    } catch (const std::runtime_error& failure) {
        RemoveQuietly(partial);
        error = failure.what();
        return false;
    }

    fs::rename(partial, target, status);
    if (status) {
        RemoveQuietly(partial);
        error = "cannot move the new store to " + target.string() + ": " + status.message();
        return false;
    }
    return true;
}

// The counts come in the order of CountedTables. Where there is no query for proj.db, projRows
// keeps its initial value. Errors are not caught here: a store that cannot be opened or lacks a
// table raises an exception to the caller.
std::vector<TableRowCount> ReferenceStoreBuilder::CountRows(const std::string& storePath) const
{
    DB::SQLite connection(storePath, DB::SQLite::ModeReadOnly);
    AttachProj(connection, projDatabasePath);
    std::vector<TableRowCount> counts;
    for (const CountedTable& counted : CountedTables) {
        TableRowCount count;
        count.table = counted.table;
        count.storeRows = connection.ExecuteScalarInt64(std::string("select count(*) from ") + counted.table);
        if (*counted.projCount)
            count.projRows = connection.ExecuteScalarInt64(counted.projCount);
        counts.push_back(count);
    }
    connection.Execute(SqlDetachProj);
    return counts;
}

// Compares the schema version, the build stamp and the newest EPSG version in the store, and any
// difference gives false. An SQLite error, such as a file that is no database, also means "not
// current", so InstallReferenceData answers it with a rebuild.
bool IsReferenceStoreCurrent(const std::string& storePath)
{
    std::error_code status;
    if (!fs::is_regular_file(storePath, status))
        return false;
    try {
        DB::SQLite connection(storePath, DB::SQLite::ModeReadOnly);
        if (connection.ExecuteScalar("pragma user_version;") != EPSGSchemaVersion)
            return false;
        if (connection.ExecuteScalar("pragma application_id;") != ReferenceStoreBuildStamp())
            return false;
        if (connection.ExecuteScalar(SqlHasVersionHistory) == 0)
            return false;
        return ReadText(connection, SqlStoreVersion) == ReferenceStoreVersion;
    } catch (const DB::SQLiteException&) {
        return false;
    }
}

// Gathers the NTv2 operations into one entry for each grid name, then adds the other file names
// proj.db knows for it. Without a proj.db each grid has its own name as the sole candidate. The
// order of the candidates matters, as LinkNTv2Grids takes the first one that is installed.
std::vector<OperationGrid> ReadOperationGrids(const std::string& storePath, const std::string& projDatabasePath)
{
    DB::SQLite connection(storePath, DB::SQLite::ModeReadOnly);
    std::error_code status;
    const bool haveProj = fs::is_regular_file(projDatabasePath, status);
    if (haveProj)
        AttachProj(connection, projDatabasePath);

    std::vector<OperationGrid> grids;
    std::unique_ptr<DB::SQLiteQuery> operations = connection.GetQuery(SqlNTv2OperationGrids);
    operations->BindInt(NTv2MethodCode);
    while (operations->Step() == DB::StepResult::Row) {
        // Older data stored Windows folders with the name; operations look up the base name.
        const std::string name = Utils::GetFileName(Utils::Trim(operations->GetText(0)));
        if (name.empty())
            continue;
        auto grid = std::find_if(grids.begin(), grids.end(), [&](const OperationGrid& g) { return g.name == name; });
        if (grid == grids.end()) {
            // The grid's own name goes in first and unreversed, so a file of that name is
            // preferred to any alternative from proj.db.
            grids.push_back(OperationGrid{name, {}, {{name, false}}});
            grid = std::prev(grids.end());
        }
        grid->operations.push_back(operations->GetInt(1));
    }
    if (haveProj) {
        std::unique_ptr<DB::SQLiteQuery> alternatives = connection.GetQuery(SqlGridAlternatives);
        for (OperationGrid& grid : grids) {
            alternatives->Reset();
            alternatives->BindText(grid.name);
            while (alternatives->Step() == DB::StepResult::Row) {
                const bool reversed = alternatives->GetInt(2) != 0;
                // One row of proj.db can name the file twice, under an old and a current name.
                // Both become candidates with the same direction flag, the old name ahead of the
                // current one.
                for (int column : {0, 1}) {
                    const std::string fileName = alternatives->GetText(column);
                    if (!fileName.empty())
                        grid.alternatives.push_back({fileName, reversed});
                }
            }
        }
        // Both statements are destroyed before the detach, because SQLite refuses to detach a
        // database while a statement is still reading from it.
        operations.reset();
        alternatives.reset();
        connection.Execute(SqlDetachProj);
    }
    std::sort(grids.begin(), grids.end(), [](const OperationGrid& a, const OperationGrid& b) { return a.name < b.name; });
    return grids;
}

namespace {

enum class LinkOutcome { Made, Present, UsersOwnFile };

// A symbolic link to the source under the name; one pointing elsewhere is renewed.
bool LinkGridFile(const fs::path& source, const fs::path& link, LinkOutcome& outcome, std::string& error)
{
    std::error_code status;
    // symlink_status looks at the link itself, so a link whose target has vanished is still seen
    // as a link and can be renewed; following it would report that nothing is there.
    const fs::file_status present = fs::symlink_status(link, status);
    if (fs::is_symlink(present)) {
        if (fs::read_symlink(link, status) == source) {
            outcome = LinkOutcome::Present;
            return true;
        }
        // Removes the link, not the file it points to. Should this fail, the link creation below
        // fails too, because the name is still taken, and reports the error.
        fs::remove(link, status);
    } else if (fs::exists(present)) {
        outcome = LinkOutcome::UsersOwnFile;
        return true;
    }
    fs::create_symlink(source, link, status);
    if (status) {
        error = "cannot link " + link.string() + " to " + source.string() + ": " + status.message();
        return false;
    }
    outcome = LinkOutcome::Made;
    return true;
}

// The reversed-grid list the NTv2 operations read; none when no name is reversed.
bool WriteReversedGridList(const std::string& folder, const std::vector<std::string>& names, std::string& error)
{
    const std::string path = Utils::CombinePath(folder, ReversedGridListName);
    std::error_code status;
    // An old list is deleted when no name is reversed any more; otherwise its names would go on
    // being applied in the opposite direction.
    if (names.empty()) {
        fs::remove(path, status);
        return true;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "# Written by korvatel-epsg-build --install: these names link a grid file made for the\n"
           "# opposite direction, which the operations naming them apply reversed.\n";
    for (const std::string& name : names)
        out << name << "\n";
    // Closing flushes the buffered text, so a full disk shows in the stream state tested next.
    out.close();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

// Works in two passes: each installed grid is linked under its own file name, then each name used
// by an operation is linked to the first candidate that is installed. If an operation names X, X
// is not installed and its alternative Y is, marked as reversed, then X becomes a link to Y and
// goes on the reversed list.
bool LinkNTv2Grids(const std::string& gridFolder, const std::string& databasesFolder,
                   const std::vector<OperationGrid>& operationGrids, InstallResult& result, std::string& error)
{
    const std::string folder = NTv2Folder(databasesFolder);
    if (!Utils::EnsureFolder(folder)) {
        error = "cannot create the folder " + folder;
        return false;
    }
    const std::vector<std::string> shipped = NTv2GridFileNames(gridFolder);
    const auto link = [&](const std::string& fileName, const std::string& name, LinkOutcome& outcome) {
        // The source has to be absolute, since a relative link target would be resolved from the
        // folder of the link, not from the current one.
        const fs::path source = fs::absolute(Utils::CombinePath(gridFolder, fileName));
        const fs::path target = Utils::CombinePath(folder, name);
        if (!LinkGridFile(source, target, outcome, error))
            return false;
        // Links that were already right are not reported, so a second run over unchanged folders
        // adds nothing to linkedGrids.
        if (outcome == LinkOutcome::Made)
            result.linkedGrids.push_back(target.string());
        return true;
    };

    LinkOutcome outcome = LinkOutcome::Present;
    for (const std::string& fileName : shipped) {
        if (!link(fileName, fileName, outcome))
            return false;
    }
    for (const OperationGrid& grid : operationGrids) {
        // Points into the shipped list, which stays unchanged for the whole function. The search
        // goes through the candidates first and the installed files second, so the order of the
        // candidates decides.
        const std::string* found = nullptr;
        bool reversed = false;
        for (const OperationGrid::Alternative& alternative : grid.alternatives) {
            for (const std::string& fileName : shipped) {
                if (Utils::SameText(fileName, alternative.fileName)) {
                    found = &fileName;
                    reversed = alternative.reversed;
                    break;
                }
            }
            if (found)
                break;
        }
        if (!found) {
            // The user may have put the grid there under the operation's name.
            if (GridFileExists(FindGridFile(folder, grid.name)))
                continue;
            // A grid that is not installed is reported, not treated as a failure; the remaining
            // grids are still linked.
            result.unavailableGrids.push_back(grid);
            continue;
        }
        if (*found == grid.name)
            continue;  // linked under its own name above
        if (!link(*found, grid.name, outcome))
            return false;
        // A link that was already present is listed too, because the list is written anew on each
        // run. The user's own file is left out, as it is not the reversed grid found here.
        if (reversed && outcome != LinkOutcome::UsersOwnFile)
            result.reversedGrids.push_back(grid.name);
    }
    return WriteReversedGridList(folder, result.reversedGrids, error);
}

// Can be run again at will: a current store is kept, while the links and the reversed list are
// brought up to date each time. The store has to come first, because the grid names are read from
// it. After a failure the result still holds what was done up to that point.
bool InstallReferenceData(const std::string& databasesFolder, const ReferenceStoreBuilder& builder,
                          const std::string& gridFolder, InstallResult& result, std::string& error)
{
    result = InstallResult();
    result.storePath = ReferenceStorePath(databasesFolder);
    if (!IsReferenceStoreCurrent(result.storePath)) {
        if (!builder.Build(result.storePath, error))
            return false;
        result.storeBuilt = true;
    }
    std::vector<OperationGrid> operationGrids;
    try {
        operationGrids = ReadOperationGrids(result.storePath, builder.GetProjDatabasePath());
    } catch (const std::runtime_error& failure) {
        error = std::string("cannot read the grid names of the store's operations: ") + failure.what();
        return false;
    }
    return LinkNTv2Grids(gridFolder, databasesFolder, operationGrids, result, error);
}

}  // namespace Domain::EPSG
