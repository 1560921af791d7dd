// The change log: one row per parameter and version from the first old value
// to the latest new one, the version filters and their order, deletion of one
// version, and failures that record nothing and say so.

#include "app/db/SQLite.h"
#include "domain/project/data/ChangeManager.h"
#include "domain/project/data/PreplotDB.h"
#include "domain/project/data/tests/ProjectFixture.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "domain/project/model/ProjectSection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using Domain::ChangeManager;
using Domain::ProjectParmChange;

constexpr int ShotPointsSection = static_cast<int>(Domain::ProjectSection::ShotPoints);

// The saved project file is the old side of a comparison and the project in memory the new one. A
// test therefore saves first, then edits project and records the difference.
class ChangeManagerTest : public ProjectFixture::ProjectTest {
protected:
    void Save()
    {
        Domain::KorvatelProjectManager manager;
        ASSERT_TRUE(manager.WriteProject(project)) << manager.GetErrorText();
    }

    // The change log is a database file of its own; writing the project does not create it.
    std::string DatabasePath() const { return project.GetPreplotDBPath(); }

    // Rows written straight into the table.
    void StoreRows(const std::vector<ProjectParmChange>& rows)
    {
        // Opens the database without a ChangeManager, so tests of reading and deleting do not
        // depend on RecordChanges. An empty list still opens it.
        DB::PreplotDB database(DatabasePath());
        ASSERT_FALSE(database.HasErrors()) << database.GetErrorText();
        for (ProjectParmChange row : rows)
            ASSERT_TRUE(database.projectParmChangeDao->Insert(row));
    }

    // Old and new value are the same in every row; the tests tell the rows apart by section, name
    // and version.
    static ProjectParmChange Row(int section, const std::string& name, int version)
    {
        ProjectParmChange row(name, "old", "new");
        row.project_section = section;
        row.version = version;
        return row;
    }

    // Keeps the order of the rows, so that comparing the result checks the sorting too.
    static std::vector<std::pair<int, int>> VersionsAndSections(const std::vector<ProjectParmChange>& rows)
    {
        std::vector<std::pair<int, int>> keys;
        for (const ProjectParmChange& row : rows)
            keys.emplace_back(row.version, row.project_section);
        return keys;
    }
};

// RecordChanges compares with the file, so it has to come before the Save that overwrites it. It
// sees 25 against 30, then 30 against 35; both belong to version 1 and merge into one row from 25
// to 35 that carries the later user.
TEST_F(ChangeManagerTest, TwoSavesOfOneVersionKeepTheFirstOldAndTheLatestNewValue)
{
    project.shot_points.interval = 25.0;
    Save();
    ChangeManager changes(DatabasePath());
    project.shot_points.interval = 30.0;
    ASSERT_TRUE(changes.RecordChanges(project, "anna")) << changes.GetErrorText();
    Save();
    project.shot_points.interval = 35.0;
    ASSERT_TRUE(changes.RecordChanges(project, "ben")) << changes.GetErrorText();

    const std::vector<ProjectParmChange> rows = changes.GetChangesOfVersion(1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].project_section, ShotPointsSection);
    EXPECT_EQ(rows[0].parm_name, "interval");
    EXPECT_EQ(rows[0].version, 1);
    EXPECT_EQ(rows[0].old_val, "25");
    EXPECT_EQ(rows[0].new_val, "35");
    EXPECT_EQ(rows[0].username, "ben");
    EXPECT_GT(rows[0].dt, 40000.0);
    EXPECT_FALSE(changes.HasErrors());
}

// The interval goes back to 25 and is saved before each change, so version 1 logs 25 to 26 and
// version 2 logs 25 to 27. The version is part of what identifies a row; otherwise the second
// change would merge into the first.
TEST_F(ChangeManagerTest, OneParameterChangedInTwoVersionsGivesTwoRows)
{
    ChangeManager changes(DatabasePath());
    for (int version : {1, 2}) {
        project.current_version = version;
        project.shot_points.interval = 25.0;
        Save();
        project.shot_points.interval = 25.0 + version;
        ASSERT_TRUE(changes.RecordChanges(project, "anna")) << changes.GetErrorText();
    }
    const std::vector<ProjectParmChange> rows = changes.GetChangesOfVersionRange(1, 2);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].version, 2);
    EXPECT_EQ(rows[0].new_val, "27");
    EXPECT_EQ(rows[1].version, 1);
    EXPECT_EQ(rows[1].new_val, "26");
}

TEST_F(ChangeManagerTest, ASaveWithoutChangesRecordsNothing)
{
    Save();
    ChangeManager changes(DatabasePath());
    EXPECT_TRUE(changes.RecordChanges(project, "anna"));
    // Not even the database was opened.
    EXPECT_FALSE(std::filesystem::exists(DatabasePath()));
    // Queried after the check for the file, so that the check judges RecordChanges alone.
    EXPECT_TRUE(changes.GetChangesOfVersion(1).empty());
}

// Stores 16 rows against the expected order, oldest version first and section 9 before 2, so that
// plain table order cannot pass for sorting. The range includes both ends and may be given either
// way round: 3 to 7 is five versions of two rows, 10 in all.
TEST_F(ChangeManagerTest, VersionRangeComesNewestFirstThenBySection)
{
    std::vector<ProjectParmChange> rows;
    for (int version = 1; version <= 8; ++version) {
        rows.push_back(Row(9, "b", version));
        rows.push_back(Row(2, "a", version));
    }
    StoreRows(rows);
    // A failed ASSERT inside StoreRows returns only from StoreRows, so the test has to look for it
    // and stop itself.
    if (HasFatalFailure())
        return;
    ChangeManager changes(DatabasePath());
    const std::vector<std::pair<int, int>> expected = {{7, 2}, {7, 9}, {6, 2}, {6, 9}, {5, 2},
                                                       {5, 9}, {4, 2}, {4, 9}, {3, 2}, {3, 9}};
    EXPECT_EQ(VersionsAndSections(changes.GetChangesOfVersionRange(7, 3)), expected);
    EXPECT_EQ(VersionsAndSections(changes.GetChangesOfVersionRange(3, 7)), expected);
    EXPECT_EQ(VersionsAndSections(changes.GetChangesOfVersion(5)), (std::vector<std::pair<int, int>>{{5, 2}, {5, 9}}));

    ASSERT_TRUE(changes.DeleteChangesOfVersion(4)) << changes.GetErrorText();
    EXPECT_TRUE(changes.GetChangesOfVersion(4).empty());
    // 16 rows less the two of version 4 leave 14.
    EXPECT_EQ(changes.GetChangesOfVersionRange(1, 8).size(), 14u);
    EXPECT_FALSE(changes.HasErrors()) << changes.GetErrorText();
}

// An apostrophe would end the string literal if the name were pasted into the SQL text. The second
// row, named client, shows that the whole name is matched: the count must be 1.
TEST_F(ChangeManagerTest, ParameterNameWithAnApostropheIsMatchedAsAValue)
{
    StoreRows({Row(10, "client's name", 1), Row(10, "client", 1)});
    if (HasFatalFailure())
        return;
    DB::PreplotDB database(DatabasePath());
    const DB::ProjectParmChangeFilter filter(10, "client's name", 1);
    EXPECT_EQ(database.projectParmChangeDao->Count(&filter), 1);
    ProjectParmChange row;
    ASSERT_TRUE(database.projectParmChangeDao->SelectOne(&filter, row));
    EXPECT_EQ(row.parm_name, "client's name");
    // The filter holds section, name and version but no values, so it finds the row again after
    // the update. The apostrophe here tests writing a value as well as matching one.
    row.new_val = "Vorn's";
    ASSERT_TRUE(database.projectParmChangeDao->Update(row));
    ASSERT_TRUE(database.projectParmChangeDao->SelectOne(&filter, row));
    EXPECT_EQ(row.new_val, "Vorn's");
}

TEST_F(ChangeManagerTest, AFailedRowUndoesTheWholeSaveAndSaysWhy)
{
    project.shot_points.interval = 25.0;
    project.shot_points.first_num = 1001.0;
    Save();
    // Stores no row, but opens the database so that the table exists: SQLite refuses a trigger on
    // a missing table.
    StoreRows({});
    if (HasFatalFailure())
        return;
    {
        // The second change of the save is refused; the first is stored before it.
        DB::SQLite connection(DatabasePath(), DB::SQLite::ModeReadWrite);
        // In SQLite, raise(abort) undoes the failing statement but not the earlier ones of its
        // transaction. The row for first_num therefore goes away only if the change log itself
        // rolls back.
        connection.Execute("create trigger refuse before insert on project_parm_change when new.parm_name = "
                           "'interval' begin select raise(abort, 'refused'); end");
    }
    ChangeManager changes(DatabasePath());
    project.shot_points.first_num = 2001.0;
    project.shot_points.interval = 30.0;
    EXPECT_FALSE(changes.RecordChanges(project, "anna"));
    EXPECT_NE(changes.GetErrorText().find("Cannot record the change of Shot Points interval"), std::string::npos)
        << changes.GetErrorText();
    // A connection of its own sees only what was committed, so 0 means that the row for first_num
    // is gone as well.
    DB::SQLite connection(DatabasePath(), DB::SQLite::ModeReadOnly);
    EXPECT_EQ(connection.ExecuteScalar("select count(*) from project_parm_change"), 0);
}

TEST_F(ChangeManagerTest, AnUnopenableChangeLogGivesNoRowsAndAnError)
{
    // A folder stands at the database path, which SQLite cannot open. The failed query gives an
    // empty list, just as a version without changes does, so HasErrors is what tells the two
    // apart.
    std::filesystem::create_directories(PathOf("folder.db"));
    ChangeManager changes(PathOf("folder.db"));
    EXPECT_TRUE(changes.GetChangesOfVersion(1).empty());
    EXPECT_TRUE(changes.HasErrors());
    // Cleared so that the next HasErrors speaks for DeleteChangesOfVersion alone.
    changes.ClearErrors();
    EXPECT_FALSE(changes.DeleteChangesOfVersion(1));
    EXPECT_TRUE(changes.HasErrors());
}

}  // namespace

namespace {

// TakeChanges compares while the file still holds 25 and keeps the result in taken; StoreChanges
// logs it once the save is done. Taken after the save, the comparison would find 30 on both sides.
TEST_F(ChangeManagerTest, ChangesTakenBeforeTheSaveAreStoredAfterIt)
{
    project.shot_points.interval = 25.0;
    Save();
    ChangeManager changes(DatabasePath());
    project.shot_points.interval = 30.0;
    Domain::ProjectChange taken;
    ASSERT_TRUE(changes.TakeChanges(project, taken)) << changes.GetErrorText();
    EXPECT_EQ(taken.CountParmChanges(), 1);
    // Nothing is stored until the save has written the file.
    EXPECT_TRUE(changes.GetChangesOfVersion(1).empty());
    Save();
    ASSERT_TRUE(changes.StoreChanges(taken, project.current_version, "anna")) << changes.GetErrorText();
    const std::vector<ProjectParmChange> rows = changes.GetChangesOfVersion(1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].old_val, "25");
    EXPECT_EQ(rows[0].new_val, "30");
}

}  // namespace
