/*
 * Keeps the layout of six SQLite tables in one list and moves records between those tables and the
 * program's structs. The list feeds both the create script and the migration that appends missing
 * columns to an older file, so the two must agree on column order. Opening runs the schema step
 * first and then registers one data-access object per table; each object pairs its SQL texts with
 * a Bind and a Read that work purely by position. The bulk insert of lines drives two of those
 * objects itself, inside one transaction, so that segments can take the row id their line has just
 * been given.
 */
#include "domain/project/data/PreplotDB.h"

#include "app/FileUtils.h"
#include "app/MathUtils.h"
#include "app/PeriodicStop.h"
#include "app/StringUtils.h"
#include "domain/project/data/PreplotPolygonNode.h"
#include "domain/project/model/PreplotRecords.h"
#include "domain/project/model/ProjectSection.h"
#include "app/DomainRecords.h"

#include <algorithm>
#include <cctype>

namespace DB {

namespace {

// One column of the current layout: its name and its declaration for
// "alter table ... add column" when an older file lacks it.
struct Column {
    const char* name;
    // The text after the column name in "add column". A default given here is also what rows
    // already in the file show for the new column, so an old polygon row reads sub_type 0 instead
    // of null.
    const char* declaration;
};

// The create statement shapes a new file and the column list shapes an upgraded one, so both must
// name the same columns in the same order. The inserts and the Read methods count positions and
// would otherwise put values in the wrong columns of one kind of file.
struct Table {
    const char* name;
    const char* createStatement;
    std::vector<Column> columns;  // in table order
    bool referenced;              // another table's foreign key names it
};

// Built once, on the first call, and shared from then on. A new column belongs at the end of its
// table, in both the statement and the list: anywhere else, files written earlier would no longer
// match as a leading part and could not be extended in place.
const std::vector<Table>& Tables()
{
    static const std::vector<Table> tables = {
        {"preplot_line",
         "create table if not exists preplot_line (id integer primary key, version integer, num integer, "
         "name text, suffix text, total_grid_len real, total_ellip_len real, reversed integer, type integer);",
         {{"id", "integer"},
          {"version", "integer"},
          {"num", "integer"},
          {"name", "text"},
          {"suffix", "text"},
          {"total_grid_len", "real"},
          {"total_ellip_len", "real"},
          {"reversed", "integer"},
          {"type", "integer"}},
         true},
        {"preplot_line_segment",
         "create table if not exists preplot_line_segment (preplot_line_id integer references preplot_line(id) "
         "on update cascade on delete cascade, idx integer, fsp real, lsp real, num_sp integer, E1 real, N1 real, "
         "E2 real, N2 real, fspE real, fspN real, I1 real, J1 real, I2 real, J2 real, grid_len real, grid_az real, "
         "ellip_len real, for_az real, back_az real, primary key (preplot_line_id, idx));",
         {{"preplot_line_id", "integer"}, {"idx", "integer"},   {"fsp", "real"},     {"lsp", "real"},
          {"num_sp", "integer"},          {"E1", "real"},       {"N1", "real"},      {"E2", "real"},
          {"N2", "real"},                 {"fspE", "real"},     {"fspN", "real"},    {"I1", "real"},
          {"J1", "real"},                 {"I2", "real"},       {"J2", "real"},      {"grid_len", "real"},
          {"grid_az", "real"},            {"ellip_len", "real"}, {"for_az", "real"}, {"back_az", "real"}},
         false},
        {"preplot_polygon",
         "create table if not exists preplot_polygon (id integer primary key, version integer, type integer, "
         "sub_type integer, idx integer, file_stamp_time integer default 0, file_stamp_size integer default -1);",
         {{"id", "integer"},
          {"version", "integer"},
          {"type", "integer"},
          {"sub_type", "integer default 0"},
          {"idx", "integer default 0"},
          {"file_stamp_time", "integer default 0"},
          {"file_stamp_size", "integer default -1"}},
         true},
        {"preplot_polygon_node",
         "create table if not exists preplot_polygon_node (preplot_polygon_id integer references "
         "preplot_polygon(id) on update cascade on delete cascade, idx integer, E real, N real, "
         "primary key (preplot_polygon_id, idx));",
         {{"preplot_polygon_id", "integer"}, {"idx", "integer"}, {"E", "real"}, {"N", "real"}},
         false},
        {"project_parm_change",
         "create table if not exists project_parm_change (project_section integer, parm_name text, "
         "version integer, old_val text, new_val text, username text, dt text, "
         "primary key (project_section, parm_name, version));",
         {{"project_section", "integer"},
          {"parm_name", "text"},
          {"version", "integer"},
          {"old_val", "text"},
          {"new_val", "text"},
          {"username", "text default null"},
          {"dt", "text default null"}},
         false},
        {"plot_bookmark",
         "create table if not exists plot_bookmark (id integer primary key autoincrement, name text, "
         "E_min real, E_max real, N_min real, N_max real, true_scale integer, orientation integer);",
         {{"id", "integer"},
          {"name", "text"},
          {"E_min", "real"},
          {"E_max", "real"},
          {"N_min", "real"},
          {"N_max", "real"},
          {"true_scale", "integer"},
          {"orientation", "integer"}},
         false},
    };
    return tables;
}

// Compares without regard to case, as SQLite does for column names, so a file that declares "e1"
// still matches E1.
bool SameName(const std::string& a, const char* b)
{
    const std::string other(b);
    // The length test has to come first, because std::equal reads as many characters from the
    // second string as the first one has. The casts to unsigned char keep tolower defined for
    // characters that are negative as plain char.
    return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The column names of a table as the file has them; empty when it has no such table.
std::vector<std::string> StoredColumns(SQLite& connection, const std::string& table)
{
    std::vector<std::string> names;
    const SQLWhere tableName(std::string(), {table});
    auto rows = connection.Select("select name from pragma_table_info(?) order by cid", &tableName);
    // The loop reads before it calls Next, so a result that is not null is taken to stand on its
    // first row already.
    if (rows)
        do {
            names.push_back(rows->GetText(0));
        } while (rows->Next());
    return names;
}

// True when the stored columns are the first columns of the current layout,
// in order: the missing ones can then be appended in place.
bool IsLeadingPart(const std::vector<std::string>& stored, const std::vector<Column>& current)
{
    // An absent table is no leading part, and neither is one with more columns than the current
    // layout. Equal sizes pass, so an up-to-date table gives true and Migrate then finds nothing
    // to append.
    if (stored.empty() || stored.size() > current.size())
        return false;
    for (std::size_t i = 0; i < stored.size(); ++i)
        if (!SameName(stored[i], current[i].name))
            return false;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// PreplotDB

std::string PreplotDB::GetCreateScript()
{
    std::string script;
    // The statements are joined without a separator, so each one must bring its own closing
    // semicolon. The order of the list puts a referenced table ahead of the table that refers to
    // it.
    for (const Table& table : Tables())
        script += table.createStatement;
    return script;
}

std::string PreplotDB::CheckFile(const std::string& path)
{
    // Works on the path alone and constructs no PreplotDB, so a check does not start a migration.
    const IntegrityReport report = CheckDatabaseFile(path);
    if (report.IsSound())
        return std::string();
    return "The project's preplot database is damaged: " + Utils::GetFullPath(path) + "\n" + report.text;
}

// The base class opens the file; the body then settles the schema before any data-access object
// exists, since their SQL relies on the current columns.
PreplotDB::PreplotDB(const std::string& path) : SQLiteDB(path, SQLite::ModeReadWrite)
{
    // Returning here leaves the six pointers at null, which is what InsertLines tests and what
    // other callers have to test before using them.
    if (HasErrors() || !IsOpen())
        return;
    OpenSchema(GetCreateScript(), SchemaVersion, &PreplotDB::Migrate);
    // Ownership goes to the base class with the unique pointer; the member is only a plain pointer
    // to the same object and must not be deleted or used after the database object is gone.
    preplotLineDao = AddDao(std::make_unique<PreplotLineDao>());
    preplotLineSegmentDao = AddDao(std::make_unique<PreplotLineSegmentDao>());
    preplotPolygonDao = AddDao(std::make_unique<PreplotPolygonDao>());
    preplotPolygonNodeDao = AddDao(std::make_unique<PreplotPolygonNodeDao>());
    projectParmChangeDao = AddDao(std::make_unique<ProjectParmChangeDao>());
    plotBookmarkDao = AddDao(std::make_unique<PlotBookmarkDao>());
}

PreplotDB::~PreplotDB() = default;

// Every older layout the program wrote is the current one with columns missing
// at the end of a table (the change log's user and time before 3, the polygon's
// sub type before 6, index before 7 and file stamp before 8): those columns are appended and every
// row stays. Tables of versions before 5 that the schema no longer has
// (project_section, project_section_change) are left as they are. A table in
// any other layout is renamed to <table>_v<version> and kept when no other
// table refers to it; a line or polygon table in an unknown layout abandons the
// migration, so the file stays as it was.
void PreplotDB::Migrate(SQLite& connection, int storedVersion)
{
    for (const Table& table : Tables()) {
        const std::vector<std::string> stored = StoredColumns(connection, table.name);
        if (stored.empty())
            continue;  // created by the create script
        if (IsLeadingPart(stored, table.columns)) {
            // Starts at the first missing column. A preplot_polygon table stored with id, version
            // and type has three columns, so i runs from 3 to 6 and adds sub_type, idx,
            // file_stamp_time and file_stamp_size, in that order.
            for (std::size_t i = stored.size(); i < table.columns.size(); ++i)
                connection.Execute(std::string("alter table ") + table.name + " add column " +
                                   table.columns[i].name + " " + table.columns[i].declaration);
            continue;
        }
        // Renaming a table that a foreign key names could take the child table's reference along
        // to the kept copy, so the migration gives up instead. The exception may come after
        // earlier tables were altered, which is why the whole loop has to run inside the opening
        // transaction.
        if (table.referenced)
            throw SQLiteException(std::string("the table ") + table.name + " of schema version " +
                                  std::to_string(storedVersion) + " has a layout this program cannot convert");
        // Moving the old table aside frees its name; as long as it is taken, "create table if not
        // exists" does nothing. A negative version becomes 0 because a minus sign in the unquoted
        // name would be a syntax error: plot_bookmark at version -1 turns into plot_bookmark_v0.
        connection.Execute(std::string("alter table ") + table.name + " rename to " + table.name + "_v" +
                           std::to_string(storedVersion < 0 ? 0 : storedVersion));
    }
}

// Writes each line row first and its segment rows right after, reusing two prepared statements.
// Ids are written into the caller's objects along the way, so after a false return some lines may
// carry ids that have no row in the file. An empty list commits nothing and returns true.
bool PreplotDB::InsertLines(std::vector<Domain::PreplotLine>& lines, const std::function<bool()>& stop)
{
    App::PeriodicStop stopped(stop);
    if (preplotLineDao == nullptr || preplotLineSegmentDao == nullptr)
        return false;
    try {
        SQLite& connection = GetConnection();
        // Commit is reached only after the last row. Any earlier way out, by return or exception,
        // destroys the guard uncommitted.
        TransactionGuard transaction(connection);
        {
            // The inner scope ends both prepared statements before the commit. On an early return
            // they also go before the transaction guard, because locals are destroyed in reverse
            // order.
            auto lineQuery = connection.GetQuery(preplotLineDao->GetInsertSQL());
            auto segmentQuery = connection.GetQuery(preplotLineSegmentDao->GetInsertSQL());
            bool firstLine = true;
            // Declared outside the line loop because the segment statement is shared by all lines.
            // With two segments in the first line and one in the second, Reset runs before the
            // second and third segment inserts, the last being the first segment of its line.
            bool firstSegment = true;
            for (Domain::PreplotLine& line : lines) {
                // A statement that has run must be reset before SQLite accepts new bindings for
                // it; a freshly prepared one needs no reset.
                if (!firstLine)
                    lineQuery->Reset();
                firstLine = false;
                if (stopped.Step())
                    return false;
                preplotLineDao->Bind(*lineQuery, line, false);
                connection.ExecuteQuery(*lineQuery);
                // Must be read before the segments go in, since their inserts change the
                // connection's last row id.
                line.id = static_cast<int>(LastInsertRowId(connection));
                for (std::size_t i = 0; i < line.segments.size(); ++i) {
                    if (stopped.Step())
                        return false;
                    Domain::PreplotLineSegment& segment = line.segments[i];
                    // Whatever id and index the segment held are overwritten, so its position in
                    // the vector decides idx, counted from 0. That keeps the pair
                    // (preplot_line_id, idx) unique, as the primary key demands.
                    segment.preplot_line_id = line.id;
                    segment.idx = static_cast<int>(i);
                    if (!firstSegment)
                        segmentQuery->Reset();
                    firstSegment = false;
                    preplotLineSegmentDao->Bind(*segmentQuery, segment, false);
                    connection.ExecuteQuery(*segmentQuery);
                }
            }
        }
        transaction.Commit();
        return true;
    } catch (const SQLiteException& e) {
        // Only database errors are turned into an entry in the error list; other exceptions pass
        // on to the caller.
        AddError(e.what());
        return false;
    }
}

// ---------------------------------------------------------------------------
// preplot_line

PreplotLineDao::PreplotLineDao() : EntityDao("preplot_line") {}

std::string PreplotLineDao::GetUpdateSQL() const
{
    return "update preplot_line set version = ?, num = ?, name = ?, suffix = ?, total_grid_len = ?, "
           "total_ellip_len = ?, reversed = ?, type = ? where id = ? ;";
}

// NULL for an integer primary key makes SQLite choose the id. The values are matched to columns by
// position, so the statement must have exactly as many as the table has columns: here NULL and
// eight parameters for nine columns.
std::string PreplotLineDao::GetInsertSQL() const { return "insert into preplot_line values (NULL,?,?,?,?,?,?,?,?);"; }

// The Bind calls carry no index, so their order must be that of the question marks. The insert and
// the update list the same eight columns in the same order, and the update needs the id as a ninth
// parameter for its where clause.
void PreplotLineDao::Bind(SQLiteQuery& query, const Domain::PreplotLine& line, bool forUpdate) const
{
    query.BindIntParam(line.version);
    query.BindIntParam(line.num);
    query.BindTextParam(line.name);
    query.BindTextParam(line.suffix);
    // Rounding happens only on the way to the file; the struct keeps its full value, so a line
    // read back may differ slightly from the one that was stored.
    query.BindDoubleParam(Utils::RoundTo(line.total_grid_len, 2));
    query.BindDoubleParam(Utils::RoundTo(line.total_ellip_len, 2));
    query.BindBoolParam(line.reversed);
    query.BindIntParam(line.type);
    if (forUpdate)
        query.BindIntParam(line.id);
}

// Indices follow the table's column order, with the id at 0, so each field sits one place further
// on than its parameter in the insert.
void PreplotLineDao::Read(const SQLiteResult& row, Domain::PreplotLine& line) const
{
    row.ReadInt(0, line.id);
    row.ReadInt(1, line.version);
    row.ReadInt(2, line.num);
    row.ReadText(3, line.name);
    row.ReadText(4, line.suffix);
    row.ReadDouble(5, line.total_grid_len);
    row.ReadDouble(6, line.total_ellip_len);
    row.ReadBool(7, line.reversed);
    row.ReadInt(8, line.type);
}

// ---------------------------------------------------------------------------
// preplot_line_segment

PreplotLineSegmentDao::PreplotLineSegmentDao() : EntityDao("preplot_line_segment") {}

// The two key columns appear only in the where clause: an update can change a segment's values but
// not move it to another line or position. If no row has that key, nothing changes and SQL reports
// no error.
std::string PreplotLineSegmentDao::GetUpdateSQL() const
{
    return "update preplot_line_segment set fsp = ?, lsp = ?, num_sp = ?, E1 = ?, N1 = ?, E2 = ?, N2 = ?, "
           "fspE = ?, fspN = ?, I1 = ?, J1 = ?, I2 = ?, J2 = ?, grid_len = ?, grid_az = ?, ellip_len = ?, "
           "for_az = ?, back_az = ? where preplot_line_id = ? and idx = ? ;";
}

std::string PreplotLineSegmentDao::GetInsertSQL() const
{
    return "insert into preplot_line_segment values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);";
}

void PreplotLineSegmentDao::Bind(SQLiteQuery& query, const Domain::PreplotLineSegment& segment,
                                 bool forUpdate) const
{
    // The insert has the keys in front, the update has them behind the values, so they are bound
    // at one end or the other. Both forms come to 20 parameters: 2 keys, 3 values bound singly and
    // 15 from the list.
    if (!forUpdate) {
        query.BindIntParam(segment.preplot_line_id);
        query.BindIntParam(segment.idx);
    }
    // The shot point numbers are bound as they are, while the 15 values in the list below are
    // rounded first.
    query.BindDoubleParam(segment.fsp);
    query.BindDoubleParam(segment.lsp);
    query.BindIntParam(segment.num_sp);
    // Columns I1, J1, I2, J2 in that order take the fields I1, I2, J1, J2.
    for (double value : {segment.E1, segment.N1, segment.E2, segment.N2, segment.fspE, segment.fspN, segment.I1,
                         segment.I2, segment.J1, segment.J2, segment.grid_len, segment.grid_az, segment.ellip_len,
                         segment.for_az, segment.back_az})
        query.BindDoubleParam(Utils::RoundTo(value, 3));
    if (forUpdate) {
        query.BindIntParam(segment.preplot_line_id);
        query.BindIntParam(segment.idx);
    }
}

void PreplotLineSegmentDao::Read(const SQLiteResult& row, Domain::PreplotLineSegment& segment) const
{
    row.ReadInt(0, segment.preplot_line_id);
    row.ReadInt(1, segment.idx);
    row.ReadDouble(2, segment.fsp);
    row.ReadDouble(3, segment.lsp);
    row.ReadInt(4, segment.num_sp);
    // Must keep the same order as the list in Bind, or values would come back in other fields.
    // Filling starts at column 5, so I1 comes from column 11, I2 from 12, J1 from 13, J2 from 14
    // and back_az from 19.
    double* const fields[] = {&segment.E1,       &segment.N1,      &segment.E2,        &segment.N2,
                              &segment.fspE,     &segment.fspN,    &segment.I1,        &segment.I2,
                              &segment.J1,       &segment.J2,      &segment.grid_len,  &segment.grid_az,
                              &segment.ellip_len, &segment.for_az, &segment.back_az};
    int column = 5;
    for (double* field : fields)
        row.ReadDouble(column++, *field);
}

// ---------------------------------------------------------------------------
// preplot_polygon

PreplotPolygonDao::PreplotPolygonDao() : EntityDao("preplot_polygon") {}

std::string PreplotPolygonDao::GetUpdateSQL() const
{
    return "update preplot_polygon set version = ?, type = ?, sub_type = ?, idx = ?, file_stamp_time = ?, "
           "file_stamp_size = ? where id = ? ;";
}

std::string PreplotPolygonDao::GetInsertSQL() const
{
    return "insert into preplot_polygon values (NULL,?,?,?,?,?,?);";
}

// Stores the polygon's own row only; its nodes are separate records handled by
// PreplotPolygonNodeDao.
void PreplotPolygonDao::Bind(SQLiteQuery& query, const Domain::PreplotPolygon& polygon, bool forUpdate) const
{
    query.BindIntParam(polygon.version);
    query.BindIntParam(polygon.type);
    query.BindIntParam(polygon.sub_type);
    query.BindIntParam(polygon.idx);
    // Both parts of the file stamp are bound and read as 64-bit integers, so large values are not
    // cut to the width of an int.
    query.BindInt64(polygon.file_stamp.modified);
    query.BindInt64(polygon.file_stamp.size);
    if (forUpdate)
        query.BindIntParam(polygon.id);
}

void PreplotPolygonDao::Read(const SQLiteResult& row, Domain::PreplotPolygon& polygon) const
{
    row.ReadInt(0, polygon.id);
    row.ReadInt(1, polygon.version);
    row.ReadInt(2, polygon.type);
    row.ReadInt(3, polygon.sub_type);
    row.ReadInt(4, polygon.idx);
    polygon.file_stamp.modified = row.GetInt64(5);
    polygon.file_stamp.size = row.GetInt64(6);
}

// ---------------------------------------------------------------------------
// preplot_polygon_node

PreplotPolygonNodeDao::PreplotPolygonNodeDao() : EntityDao("preplot_polygon_node") {}

// Only the coordinates can be updated; the polygon id and idx find the row. Changing the order of
// nodes therefore means rewriting coordinates or replacing rows.
std::string PreplotPolygonNodeDao::GetUpdateSQL() const
{
    return "update preplot_polygon_node set E = ?, N = ? where preplot_polygon_id = ? and idx = ? ;";
}

std::string PreplotPolygonNodeDao::GetInsertSQL() const { return "insert into preplot_polygon_node values (?,?,?,?);"; }

void PreplotPolygonNodeDao::Bind(SQLiteQuery& query, const Domain::PreplotPolygonNode& node, bool forUpdate) const
{
    if (!forUpdate) {
        query.BindIntParam(node.preplot_polygon_id);
        query.BindIntParam(node.idx);
    }
    // Coordinates are stored unrounded here, unlike those of line segments.
    query.BindDoubleParam(node.E);
    query.BindDoubleParam(node.N);
    if (forUpdate) {
        query.BindIntParam(node.preplot_polygon_id);
        query.BindIntParam(node.idx);
    }
}

void PreplotPolygonNodeDao::Read(const SQLiteResult& row, Domain::PreplotPolygonNode& node) const
{
    row.ReadInt(0, node.preplot_polygon_id);
    row.ReadInt(1, node.idx);
    row.ReadDouble(2, node.E);
    row.ReadDouble(3, node.N);
}

// ---------------------------------------------------------------------------
// project_parm_change

ProjectParmChangeDao::ProjectParmChangeDao() : EntityDao("project_parm_change") {}

// Section, parameter name and version together are the key. A further change to the same parameter
// needs a version not yet used for it, or the insert breaks the primary key.
std::string ProjectParmChangeDao::GetUpdateSQL() const
{
    return "update project_parm_change set old_val = ?, new_val = ?, username = ?, dt = ? "
           "where project_section = ? and parm_name = ? and version = ?;";
}

std::string ProjectParmChangeDao::GetInsertSQL() const
{
    return "insert into project_parm_change values (?,?,?,?,?,?,?);";
}

void ProjectParmChangeDao::Bind(SQLiteQuery& query, const Domain::ProjectParmChange& change, bool forUpdate) const
{
    // The three key fields lead in the insert and close the update, matching the where clause in
    // the order section, name, version.
    if (!forUpdate) {
        query.BindIntParam(change.project_section);
        query.BindTextParam(change.parm_name);
        query.BindIntParam(change.version);
    }
    query.BindTextParam(change.old_val);
    query.BindTextParam(change.new_val);
    query.BindTextParam(change.username);
    query.BindDateTimeParam(change.dt);
    if (forUpdate) {
        query.BindIntParam(change.project_section);
        query.BindTextParam(change.parm_name);
        query.BindIntParam(change.version);
    }
}

void ProjectParmChangeDao::Read(const SQLiteResult& row, Domain::ProjectParmChange& change) const
{
    row.ReadInt(0, change.project_section);
    row.ReadText(1, change.parm_name);
    row.ReadInt(2, change.version);
    row.ReadText(3, change.old_val);
    row.ReadText(4, change.new_val);
    row.ReadText(5, change.username);
    row.ReadDateTime(6, change.dt);
}

// ---------------------------------------------------------------------------
// plot_bookmark

PlotBookmarkDao::PlotBookmarkDao() : EntityDao("plot_bookmark") {}

std::string PlotBookmarkDao::GetUpdateSQL() const
{
    return "update plot_bookmark set name = ? , E_min = ? , E_max = ? , N_min = ? , N_max = ? , "
           "true_scale = ? , orientation = ? where id = ? ;";
}

// The id column is declared autoincrement, so SQLite does not give the id of a deleted bookmark to
// a later one.
std::string PlotBookmarkDao::GetInsertSQL() const { return "insert into plot_bookmark values (NULL,?,?,?,?,?,?,?);"; }

void PlotBookmarkDao::Bind(SQLiteQuery& query, const Domain::PlotBookmark& bookmark, bool forUpdate) const
{
    query.BindTextParam(bookmark.name);
    // The order is both eastings and then both northings, minimum before maximum, as in the table.
    // A swap would raise no error, since all four are plain reals.
    query.BindDoubleParam(bookmark.extent.Emin);
    query.BindDoubleParam(bookmark.extent.Emax);
    query.BindDoubleParam(bookmark.extent.Nmin);
    query.BindDoubleParam(bookmark.extent.Nmax);
    query.BindBoolParam(bookmark.trueScale);
    query.BindIntParam(bookmark.orientation);
    if (forUpdate)
        query.BindIntParam(bookmark.id);
}

// Mirrors the table order, so the extent fills from columns 2 to 5 in the same sequence in which
// Bind writes it.
void PlotBookmarkDao::Read(const SQLiteResult& row, Domain::PlotBookmark& bookmark) const
{
    row.ReadInt(0, bookmark.id);
    row.ReadText(1, bookmark.name);
    row.ReadDouble(2, bookmark.extent.Emin);
    row.ReadDouble(3, bookmark.extent.Emax);
    row.ReadDouble(4, bookmark.extent.Nmin);
    row.ReadDouble(5, bookmark.extent.Nmax);
    row.ReadBool(6, bookmark.trueScale);
    row.ReadInt(7, bookmark.orientation);
}

}  // namespace DB
