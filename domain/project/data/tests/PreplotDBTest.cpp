/*
 * Runs PreplotDB against real SQLite files: new ones, files in older, unknown and newer layouts,
 * and rows written and read through its data-access objects. Where a test needs a certain file, a
 * plain connection or an earlier PreplotDB writes it first and is closed before the one under test
 * opens it. What was stored is then checked twice over, through the data-access objects and with
 * raw SQL that bypasses their column mapping. Several tests rely on foreign keys being enforced on
 * PreplotDB's connection, since deleting a parent row must take its children along.
 */
#include "domain/project/data/PreplotDB.h"

#include "app/db/SQLite.h"
#include "app/tests/TestSupport.h"
#include "domain/project/data/PreplotPolygonNode.h"
#include "domain/project/model/PreplotRecords.h"
#include "domain/project/model/ProjectSection.h"
#include "app/DomainRecords.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using DB::PreplotDB;
using DB::SQLWhere;

namespace {

// Supplies one fixed path per test, so a file can be closed, opened again and inspected by a
// second connection. It opens nothing itself: each test decides what is in the file before
// PreplotDB sees it.
class PreplotDBTest : public TestSupport::FolderTest {
protected:
    std::string DBPath() const { return PathOf("project.db"); }

    // The table name is joined into the statement because SQL parameters cannot stand for names,
    // so pass plain table names.
    static int Count(DB::SQLite& connection, const std::string& table)
    {
        return connection.ExecuteScalar("select count(*) from " + table);
    }
    // Reads the number through its own read-only connection, so it shows what the file holds and
    // not what a PreplotDB object reports. The tests call it once their PreplotDB has gone out of
    // scope.
    int StoredVersion() const
    {
        DB::SQLite connection(DBPath(), DB::SQLite::ModeReadOnly);
        return connection.ExecuteScalar("pragma user_version");
    }
};

// The tables as older program versions wrote them: the change log had no user
// and time before 3, versions before 5 kept two section tables beside it, the
// polygon had no sub type before 6, no index before 7 and no file stamp before 8.
std::string OldSchema(int version)
{
    // These four tables are the same for all versions built here. The node table may refer to
    // preplot_polygon before that exists, as SQLite does not look up the parent table when it
    // creates the child.
    std::string script =
        "create table preplot_line (id integer primary key, version integer, num integer, name text, "
        "suffix text, total_grid_len real, total_ellip_len real, reversed integer, type integer);"
        "create table preplot_line_segment (preplot_line_id integer references preplot_line(id) on update "
        "cascade on delete cascade, idx integer, fsp real, lsp real, num_sp integer, E1 real, N1 real, E2 real, "
        "N2 real, fspE real, fspN real, I1 real, J1 real, I2 real, J2 real, grid_len real, grid_az real, "
        "ellip_len real, for_az real, back_az real, primary key (preplot_line_id, idx));"
        "create table preplot_polygon_node (preplot_polygon_id integer references preplot_polygon(id) on update "
        "cascade on delete cascade, idx integer, E real, N real, primary key (preplot_polygon_id, idx));"
        "create table plot_bookmark (id integer primary key autoincrement, name text, E_min real, E_max real, "
        "N_min real, N_max real, true_scale integer, orientation integer);";
    // The defaults matter: the polygon inserts further down do not name idx, so in version 7 it
    // becomes 0.
    if (version < 6)
        script += "create table preplot_polygon (id integer primary key, version integer, type integer);";
    else if (version < 7)
        script += "create table preplot_polygon (id integer primary key, version integer, type integer, "
                  "sub_type integer default 0);";
    else
        script += "create table preplot_polygon (id integer primary key, version integer, type integer, "
                  "sub_type integer default 0, idx integer default 0);";
    if (version < 3)
        script += "create table project_parm_change (project_section integer, parm_name text, version integer, "
                  "old_val text, new_val text, primary key (project_section, parm_name, version));";
    else
        script += "create table project_parm_change (project_section integer, parm_name text, version integer, "
                  "old_val text, new_val text, username text default null, dt text default null, "
                  "primary key (project_section, parm_name, version));";
    if (version < 5)
        script += "create table project_section (id integer primary key, name text);"
                  "create table project_section_change (id integer primary key, project_section integer, "
                  "version integer);"
                  "insert into project_section values (1, 'Geodetic');"
                  "insert into project_section_change values (1, 1, 2);";
    // Rows in every table.
    script +=
        "insert into preplot_line values (1, 2, 1001, 'SL', 'A', 5000.5, 5001.25, 0, 0);"
        "insert into preplot_line values (2, 2, 1002, 'SL', '', 4000, 4000.5, 1, 1);"
        "insert into preplot_line_segment values (1, 0, 1, 100, 100, 10, 20, 30, 40, 11, 21, 1, 2, 3, 4, 50, "
        "0.5, 51, 0.6, 3.7);"
        "insert into preplot_line_segment values (1, 1, 100, 200, 100, 30, 40, 50, 60, 31, 41, 1, 2, 3, 4, 50, "
        "0.5, 51, 0.6, 3.7);"
        "insert into preplot_line_segment values (2, 0, 1, 80, 80, 0, 0, 1, 1, 0, 0, 5, 6, 7, 8, 9, 0.1, 9, "
        "0.1, 3.2);"
        "insert into preplot_polygon_node values (7, 0, 500000.5, 6000000.25);"
        "insert into preplot_polygon_node values (7, 1, 500100.5, 6000000.25);"
        "insert into preplot_polygon_node values (8, 0, 1, 2);"
        "insert into plot_bookmark values (NULL, 'North', 1, 2, 3, 4, 1, 0);";
    // Naming the columns lets one statement serve both 6 and 7. The nodes of polygons 7 and 8 are
    // already inserted at this point, which a connection enforcing foreign keys would refuse, so
    // the script needs one that does not.
    script += version < 6 ? "insert into preplot_polygon (id, version, type) values (7, 2, 2);"
                            "insert into preplot_polygon (id, version, type) values (8, 2, 3);"
                          : "insert into preplot_polygon (id, version, type, sub_type) values (7, 2, 2, 0);"
                            "insert into preplot_polygon (id, version, type, sub_type) values (8, 2, 3, 1);";
    // Without a column list the values must match the layout in number: five before version 3,
    // seven from then on.
    script += version < 3 ? "insert into project_parm_change values (4, 'spiral_spacing', 2, '10', '20');"
                          : "insert into project_parm_change values (4, 'spiral_spacing', 2, '10', '20', 'anna', "
                            "'2024-03-05 06:07:08.009');";
    // The migration starts from this number. SQLite keeps it in the database file, where it is
    // part of the transaction like any row.
    return script + "pragma user_version = " + std::to_string(version) + ";";
}

}  // namespace

TEST_F(PreplotDBTest, NewFileGetsSixTablesAndVersion8)
{
    // The test does not create sub and dir, so opening the database has to.
    const std::string path = (folder / "sub" / "dir" / "project.db").string();
    {
        PreplotDB db(path);
        ASSERT_FALSE(db.HasErrors()) << db.GetErrorText();
        EXPECT_EQ(db.GetUserVersion(), 8);
        ASSERT_NE(db.plotBookmarkDao, nullptr);
        for (const char* table : {"preplot_line", "preplot_line_segment", "preplot_polygon", "preplot_polygon_node",
                                  "project_parm_change", "plot_bookmark"})
            EXPECT_EQ(Count(db.GetConnection(), table), 0) << table;
        Domain::PlotBookmark bookmark;
        bookmark.name = "View";
        // Passing true has the new id written back into the bookmark, as the next check shows.
        EXPECT_TRUE(db.plotBookmarkDao->Insert(bookmark, true));
        EXPECT_EQ(bookmark.id, 1);
    }
    // Opening a file that is already at version 8 must neither recreate nor empty its tables, so
    // the bookmark is still there.
    PreplotDB again(path);
    EXPECT_FALSE(again.HasErrors());
    EXPECT_EQ(again.GetUserVersion(), 8);
    EXPECT_EQ(again.plotBookmarkDao->Count(), 1);
}

TEST_F(PreplotDBTest, EmptyPathIsAnError)
{
    // preplotLineDao stays null after this error, so callers must look at HasErrors before they
    // use it.
    PreplotDB db("");
    EXPECT_EQ(db.GetErrorText(), "No DB path given\n");
    EXPECT_EQ(db.preplotLineDao, nullptr);
}

TEST_F(PreplotDBTest, EveryOlderSchemaMigratesKeepingEveryRow)
{
    for (int version : {1, 2, 3, 4, 5, 6, 7}) {
        SCOPED_TRACE("schema " + std::to_string(version));
        // On the first pass there is nothing to remove, which std::filesystem::remove answers with
        // false and no exception. On later passes the previous PreplotDB is already closed, being
        // local to the loop body.
        std::filesystem::remove(DBPath());
        {
            DB::SQLite connection(DBPath(), DB::SQLite::ModeReadWrite);
            // The whole script runs in one transaction, and the block closes this connection
            // before PreplotDB opens the file to migrate it.
            connection.ExecuteScript("begin;" + OldSchema(version) + "commit;");
        }
        PreplotDB db(DBPath());
        ASSERT_FALSE(db.HasErrors()) << db.GetErrorText();
        EXPECT_EQ(db.GetUserVersion(), 8);
        DB::SQLite& connection = db.GetConnection();
        EXPECT_EQ(Count(connection, "preplot_line"), 2);
        EXPECT_EQ(Count(connection, "preplot_line_segment"), 3);
        EXPECT_EQ(Count(connection, "preplot_polygon"), 2);
        EXPECT_EQ(Count(connection, "preplot_polygon_node"), 3);
        EXPECT_EQ(Count(connection, "project_parm_change"), 1);
        EXPECT_EQ(Count(connection, "plot_bookmark"), 1);
        if (version < 5) {
            // Tables the schema no longer has are left untouched.
            EXPECT_EQ(Count(connection, "project_section"), 1);
            EXPECT_EQ(Count(connection, "project_section_change"), 1);
        }

        // The rows read back through the data-access objects, column by column.
        std::vector<Domain::PreplotPolygon> polygons;
        // A null condition selects the whole table.
        ASSERT_TRUE(db.preplotPolygonDao->SelectAll(polygons, nullptr));
        ASSERT_EQ(polygons.size(), 2u);
        EXPECT_EQ(polygons[1].id, 8);
        EXPECT_EQ(polygons[1].version, 2);
        EXPECT_EQ(polygons[1].type, 3);
        // Polygon 8 was given sub type 1 where the column existed, so a migration that merely
        // filled in the default 0 would be noticed.
        EXPECT_EQ(polygons[1].sub_type, version < 6 ? 0 : 1);
        EXPECT_EQ(polygons[1].idx, 0);
        // No file stamp was kept: the polygon's file is read again at the next load.
        EXPECT_FALSE(polygons[1].file_stamp.IsKnown());

        std::vector<Domain::ProjectParmChange> changes;
        ASSERT_TRUE(db.projectParmChangeDao->SelectAll(changes, nullptr));
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].project_section, 4);
        EXPECT_EQ(changes[0].parm_name, "spiral_spacing");
        EXPECT_EQ(changes[0].old_val, "10");
        EXPECT_EQ(changes[0].new_val, "20");
        // Before version 3 there was no user or time to carry over; they read back as an empty
        // text and 0.
        EXPECT_EQ(changes[0].username, version < 3 ? "" : "anna");
        EXPECT_EQ(changes[0].dt == 0.0, version < 3);

        std::vector<Domain::PreplotLineSegment> segments;
        const SQLWhere ofLine1("where preplot_line_id = ?", {std::int64_t{1}});
        ASSERT_TRUE(db.preplotLineSegmentDao->SelectAll(segments, &ofLine1));
        ASSERT_EQ(segments.size(), 2u);
        // back_az is the last column of the table, so columns shifted during the copy would show
        // up here.
        EXPECT_DOUBLE_EQ(segments[1].back_az, 3.7);

        // The kept tables still cascade.
        const SQLWhere line1("where id = ?", {std::int64_t{1}});
        EXPECT_TRUE(db.preplotLineDao->Delete(&line1));
        EXPECT_EQ(Count(connection, "preplot_line_segment"), 1);
        // New rows take the current layout.
        Domain::PreplotPolygon polygon;
        polygon.version = 3;
        polygon.sub_type = 1;
        polygon.idx = 4;
        EXPECT_TRUE(db.preplotPolygonDao->Insert(polygon, true));
        // The highest id carried over is 8, and SQLite gives a new row the next one, so the ids of
        // the old rows were kept.
        EXPECT_EQ(polygon.id, 9);
    }
}

TEST_F(PreplotDBTest, LineTableOfUnknownLayoutIsRefusedAndLeftAsItWas)
{
    {
        DB::SQLite connection(DBPath(), DB::SQLite::ModeReadWrite);
        // The version number claims a known layout, but the columns do not match it. The migration
        // has to look at the columns, since the number alone would lead it to copy from fields
        // that do not exist.
        connection.ExecuteScript("create table preplot_line (line_no integer, label text);"
                                 "insert into preplot_line values (5, 'x');"
                                 "create table project_parm_change (what text);"
                                 "pragma user_version = 4;");
    }
    {
        PreplotDB db(DBPath());
        EXPECT_TRUE(db.HasErrors());
        EXPECT_NE(db.GetErrorText().find("Unable to migrate schema from version 4 to 8"), std::string::npos)
            << db.GetErrorText();
    }
    // Version, old row and list of tables must all be as before: a migration that fails midway may
    // not leave new tables behind for the next attempt to trip over.
    EXPECT_EQ(StoredVersion(), 4);
    DB::SQLite connection(DBPath(), DB::SQLite::ModeReadOnly);
    EXPECT_EQ(Count(connection, "preplot_line"), 1);
    EXPECT_EQ(connection.ExecuteScalar("select count(*) from sqlite_master where name = 'preplot_polygon'"), 0);
}

TEST_F(PreplotDBTest, ChangeLogOfUnknownLayoutIsKeptUnderItsVersionName)
{
    {
        DB::SQLite connection(DBPath(), DB::SQLite::ModeReadWrite);
        // Unlike the line table, a change log with foreign columns does not stop the migration. It
        // is moved aside with its row, under a name that ends in the old version number, and an
        // empty one takes its place.
        connection.ExecuteScript("create table project_parm_change (section_change_id integer, what text);"
                                 "insert into project_parm_change values (3, 'old');"
                                 "pragma user_version = 4;");
    }
    PreplotDB db(DBPath());
    ASSERT_FALSE(db.HasErrors()) << db.GetErrorText();
    EXPECT_EQ(db.GetUserVersion(), 8);
    EXPECT_EQ(Count(db.GetConnection(), "project_parm_change_v4"), 1);
    EXPECT_EQ(Count(db.GetConnection(), "project_parm_change"), 0);
}

TEST_F(PreplotDBTest, NewerSchemaIsOpenedReadOnlyAndNeverStampedDown)
{
    {
        PreplotDB db(DBPath());
        Domain::PreplotPolygon polygon;
        ASSERT_TRUE(db.preplotPolygonDao->Insert(polygon, true));
        // Stamps the file one version above what PreplotDB writes, as if a later program had saved
        // it.
        db.GetConnection().Execute("pragma user_version = 9");
    }
    {
        PreplotDB db(DBPath());
        // A newer file gives a warning, not an error: reading works and the insert is refused.
        // Callers therefore need IsReadOnly as well as HasErrors to know whether they can store.
        EXPECT_FALSE(db.HasErrors()) << db.GetErrorText();
        EXPECT_TRUE(db.IsReadOnly());
        EXPECT_FALSE(db.GetWarnings().empty());
        std::vector<Domain::PreplotPolygon> polygons;
        EXPECT_TRUE(db.preplotPolygonDao->SelectAll(polygons, nullptr));
        Domain::PreplotPolygon another;
        EXPECT_FALSE(db.preplotPolygonDao->Insert(another));
    }
    EXPECT_EQ(StoredVersion(), 9);
}

TEST_F(PreplotDBTest, StatementTextsAreTheTablesOwn)
{
    PreplotDB db(DBPath());
    // The texts are compared character by character, spaces before commas and semicolons included.
    // In the updates the key columns come last, so values are bound first and keys after them; in
    // the insert, NULL stands for the id that SQLite assigns.
    EXPECT_EQ(db.preplotPolygonNodeDao->GetUpdateSQL(),
              "update preplot_polygon_node set E = ?, N = ? where preplot_polygon_id = ? and idx = ? ;");
    EXPECT_EQ(db.preplotLineDao->GetInsertSQL(), "insert into preplot_line values (NULL,?,?,?,?,?,?,?,?);");
    EXPECT_EQ(db.plotBookmarkDao->GetUpdateSQL(),
              "update plot_bookmark set name = ? , E_min = ? , E_max = ? , N_min = ? , N_max = ? , true_scale = ? "
              ", orientation = ? where id = ? ;");
    EXPECT_EQ(db.projectParmChangeDao->GetUpdateSQL(),
              "update project_parm_change set old_val = ?, new_val = ?, username = ?, dt = ? where "
              "project_section = ? and parm_name = ? and version = ?;");
}

TEST_F(PreplotDBTest, SegmentColumnsAreRoundedAndCrossed)
{
    PreplotDB db(DBPath());
    Domain::PreplotLine line;
    line.num = 1001;
    line.name = "SL";
    // Lengths keep two decimals: 12.125 is a tie and goes up to 12.13, while 12.124 becomes 12.12.
    line.total_grid_len = 12.125;
    line.total_ellip_len = 12.124;
    Domain::PreplotLineSegment segment;
    segment.fsp = 100.0625;  // SP numbers are stored exactly
    // 2.0625 has an exact binary form, so at three decimals this is a true tie. Ties go towards
    // plus infinity: 2.0625 becomes 2.063, but -2.0625 becomes -2.062 and not -2.063.
    segment.E1 = 2.0625;
    segment.N1 = -2.0625;
    segment.I1 = 10;
    segment.J1 = 20;
    segment.I2 = 30;
    segment.J2 = 40;
    line.segments = {segment};
    std::vector<Domain::PreplotLine> lines = {line};
    ASSERT_TRUE(db.InsertLines(lines));
    ASSERT_EQ(lines[0].id, 1);

    DB::SQLite& connection = db.GetConnection();
    // Raw SQL is needed to see the crossing: member I2 (30) lies in column J1 and member J1 (20)
    // in column I2. The data-access object crosses them back when reading, so a round trip alone
    // would look the same with or without it. SQL that reads these columns directly has to allow
    // for it.
    auto row = connection.Select("select I1, J1, I2, J2, E1, N1, fsp from preplot_line_segment");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->GetDouble(0), 10.0);
    EXPECT_EQ(row->GetDouble(1), 30.0);
    EXPECT_EQ(row->GetDouble(2), 20.0);
    EXPECT_EQ(row->GetDouble(3), 40.0);
    EXPECT_EQ(row->GetDouble(4), 2.063);
    EXPECT_EQ(row->GetDouble(5), -2.062);
    EXPECT_EQ(row->GetDouble(6), 100.0625);
    auto lengths = connection.Select("select total_grid_len, total_ellip_len from preplot_line");
    EXPECT_EQ(lengths->GetDouble(0), 12.13);
    EXPECT_EQ(lengths->GetDouble(1), 12.12);

    Domain::PreplotLineSegment read;
    ASSERT_TRUE(db.preplotLineSegmentDao->SelectOne(nullptr, read));
    EXPECT_EQ(read.preplot_line_id, 1);
    EXPECT_EQ(read.I1, 10.0);
    EXPECT_EQ(read.J1, 20.0);
    EXPECT_EQ(read.I2, 30.0);
    EXPECT_EQ(read.J2, 40.0);

    // An update keeps the same mapping.
    read.J1 = 21;
    read.I2 = 31;
    ASSERT_TRUE(db.preplotLineSegmentDao->Update(read));
    Domain::PreplotLineSegment again;
    ASSERT_TRUE(db.preplotLineSegmentDao->SelectOne(nullptr, again));
    EXPECT_EQ(again.J1, 21.0);
    EXPECT_EQ(again.I2, 31.0);
}

TEST_F(PreplotDBTest, StoringThatIsStoppedStoresNothingAndIsNoError)
{
    // One line of many chords: the stop is asked between its segments.
    PreplotDB db(DBPath());
    std::vector<Domain::PreplotLine> lines(1);
    lines[0].segments.resize(20000);
    int asked = 0;
    // The callback says stop on its second call. That asked ends at 2 shows that it is called more
    // than once within a single line, and not again after the stop.
    EXPECT_FALSE(db.InsertLines(lines, [&asked] { return ++asked == 2; }));
    EXPECT_EQ(asked, 2);
    // InsertLines returns false for a stop as for a failure; HasErrors tells the two apart.
    EXPECT_FALSE(db.HasErrors()) << db.GetErrorText();
    DB::SQLite& connection = db.GetConnection();
    // The line row has to be undone along with the segments already written, or a line with part
    // of its segments would remain.
    EXPECT_EQ(connection.ExecuteScalar("select count(*) from preplot_line"), 0);
    EXPECT_EQ(connection.ExecuteScalar("select count(*) from preplot_line_segment"), 0);
    // Unstopped, the same lines are stored whole.
    ASSERT_TRUE(db.InsertLines(lines, [] { return false; }));
    EXPECT_EQ(connection.ExecuteScalar("select count(*) from preplot_line_segment"), 20000);
}

TEST_F(PreplotDBTest, DeletingLinesAndPolygonsDeletesTheirRows)
{
    PreplotDB db(DBPath());
    std::vector<Domain::PreplotLine> lines(2);
    lines[0].segments.resize(3);
    lines[1].segments.resize(2);
    ASSERT_TRUE(db.InsertLines(lines));
    // The segments were passed in without keys: InsertLines gives them the id of their new line
    // and their position within it.
    EXPECT_EQ(lines[1].segments[1].preplot_line_id, lines[1].id);
    EXPECT_EQ(lines[1].segments[1].idx, 1);

    Domain::PreplotPolygon polygon;
    ASSERT_TRUE(db.preplotPolygonDao->Insert(polygon, true));
    std::vector<Domain::PreplotPolygonNode> nodes(4);
    // Nodes have no such help, so the test fills in both parts of their key. The polygon must be
    // inserted first, because its id is known only then.
    for (int i = 0; i < 4; ++i) {
        nodes[i].preplot_polygon_id = polygon.id;
        nodes[i].idx = i;
    }
    ASSERT_TRUE(db.preplotPolygonNodeDao->InsertAll(nodes));

    const SQLWhere firstLine("where id = ?", {std::int64_t{lines[0].id}});
    ASSERT_TRUE(db.preplotLineDao->Delete(&firstLine));
    // The first line's three segments are gone and the second line's two remain.
    EXPECT_EQ(db.preplotLineSegmentDao->Count(), 2);
    const SQLWhere thePolygon("where id = ?", {std::int64_t{polygon.id}});
    ASSERT_TRUE(db.preplotPolygonDao->Delete(&thePolygon));
    EXPECT_EQ(db.preplotPolygonNodeDao->Count(), 0);
}

TEST_F(PreplotDBTest, FailedListInsertKeepsNothing)
{
    PreplotDB db(DBPath());
    std::vector<Domain::PreplotPolygonNode> nodes(3);  // all at idx 0 of polygon 0: the key repeats
    // The list goes in as a whole or not at all: no node may stay behind when a later one is
    // refused.
    EXPECT_FALSE(db.preplotPolygonNodeDao->InsertAll(nodes));
    EXPECT_EQ(db.preplotPolygonNodeDao->Count(), 0);
    std::vector<Domain::PreplotPolygonNode> none;
    // SelectAll returns false when there are no rows, so false alone does not mean that the query
    // failed.
    EXPECT_FALSE(db.preplotPolygonNodeDao->SelectAll(none, nullptr));
}

TEST_F(PreplotDBTest, NodesBookmarksAndChangesReadBackAsWritten)
{
    PreplotDB db(DBPath());
    Domain::PreplotPolygon polygon;
    ASSERT_TRUE(db.preplotPolygonDao->Insert(polygon, true));
    // Node coordinates are stored unrounded, unlike the segment columns, so the checks below ask
    // for exact equality down to the seventh decimal.
    Domain::PreplotPolygonNode node{polygon.id, 0, 512345.6789012, -6012345.0123456};
    ASSERT_TRUE(db.preplotPolygonNodeDao->Insert(node));
    node.E = 1.0000001;
    ASSERT_TRUE(db.preplotPolygonNodeDao->Update(node));
    Domain::PreplotPolygonNode nodeRead;
    ASSERT_TRUE(db.preplotPolygonNodeDao->SelectOne(nullptr, nodeRead));
    EXPECT_EQ(nodeRead.E, 1.0000001);
    EXPECT_EQ(nodeRead.N, -6012345.0123456);

    Domain::PlotBookmark bookmark;
    // The quotes would end a text literal if the name were pasted into the statement, and the
    // umlaut checks that text beyond ASCII survives.
    bookmark.name = "Nördlich 'quoted'";
    bookmark.extent = {500000.125, 510000.3333, 6000000.0001, 6100000.9};
    bookmark.trueScale = false;
    bookmark.orientation = 2;
    ASSERT_TRUE(db.plotBookmarkDao->Insert(bookmark, true));
    Domain::PlotBookmark bookmarkRead;
    const SQLWhere byId("where id = ?", {std::int64_t{bookmark.id}});
    ASSERT_TRUE(db.plotBookmarkDao->SelectOne(&byId, bookmarkRead));
    EXPECT_EQ(bookmarkRead.name, bookmark.name);
    EXPECT_TRUE(extent_struct::Equals(bookmarkRead.extent, bookmark.extent));
    EXPECT_FALSE(bookmarkRead.trueScale);
    EXPECT_EQ(bookmarkRead.orientation, 2);

    Domain::ProjectParmChange change("bin_len", "6.25", "12.5");
    // Section, name and version together form the key. A second insert with the same three is
    // refused, and the update finds its row by them.
    change.project_section = 2;
    change.version = 3;
    change.username = "anna";
    change.dt = 45000.5;
    ASSERT_TRUE(db.projectParmChangeDao->Insert(change));
    EXPECT_FALSE(db.projectParmChangeDao->Insert(change));  // the key exists
    change.new_val = "25";
    ASSERT_TRUE(db.projectParmChangeDao->Update(change));
    Domain::ProjectParmChange changeRead;
    ASSERT_TRUE(db.projectParmChangeDao->SelectOne(nullptr, changeRead));
    EXPECT_EQ(changeRead.new_val, "25");
    EXPECT_EQ(changeRead.old_val, "6.25");
    // The time is kept as text in the table, so it is compared with the small tolerance of
    // EXPECT_DOUBLE_EQ.
    EXPECT_DOUBLE_EQ(changeRead.dt, 45000.5);

    // A time text with fewer than seven numbers reads as no date.
    db.GetConnection().Execute("update project_parm_change set dt = '2024-03-05 06:07'");
    ASSERT_TRUE(db.projectParmChangeDao->SelectOne(nullptr, changeRead));
    EXPECT_EQ(changeRead.dt, 0.0);
}
