// The build routine and the tool around it: failures leave no store behind
// and say why, an installed store is rebuilt only when it is not current, and
// the tool answers its command line.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/db/SQLite.h"
#include "app/tests/TestSupport.h"
#include "tools/ReferenceStoreBuilder.h"

namespace Domain::EPSG {
namespace {

namespace fs = std::filesystem;
using TestSupport::ReadFile;
using TestSupport::WriteFile;

// RunTool puts this path at the head of a shell command without quotes, so the build folder's path
// must hold no spaces or shell characters.
const std::string ToolPath = std::string(KORVATEL_BINARY_DIR) + "/tools/korvatel-epsg-build";

// Every file a test makes lies beneath `folder`, which comes from FolderTest. Tests that need real
// EPSG rows ask HaveProjDatabase first and skip without it; the others make do with a small fake
// database, so they run on a machine without PROJ data.
class ReferenceStoreBuilderTest : public TestSupport::FolderTest {
protected:
    static bool HaveProjDatabase() { return fs::exists(DefaultProjDatabasePath); }

    // A stand-in for proj.db: the metadata table with the version given, no data tables.
    std::string MakeFakeProjDatabase(const std::string& version) const
    {
        // The name is the same on each call and the CREATE TABLE below has no IF NOT EXISTS, so a
        // test that calls this twice must remove the first file in between.
        const std::string path = (folder / "fake_proj.db").string();
        DB::SQLite connection(path, DB::SQLite::ModeReadWrite);
        connection.Execute("CREATE TABLE metadata (key TEXT NOT NULL PRIMARY KEY, value TEXT NOT NULL);");
        std::unique_ptr<DB::SQLiteQuery> insert =
            connection.GetQuery("INSERT INTO metadata VALUES ('EPSG.VERSION', ?);");
        insert->BindText(version);
        connection.ExecuteQuery(*insert);
        return path;
    }

    // Only the store file itself: no temporary build file is left beside it.
    void ExpectNoPartialFiles() const
    {
        // The walk is recursive because some tests put the store in a subfolder such as EPSG, and
        // a leftover would lie there rather than directly in `folder`.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
            EXPECT_EQ(entry.path().string().find(".partial"), std::string::npos) << entry.path();
    }

    // The shell splits the arguments, so one string can carry several. The tool's output is thrown
    // away; callers judge by the exit code alone.
    static int RunTool(const std::string& arguments)
    {
        const int status = std::system((ToolPath + " " + arguments + " >/dev/null 2>&1").c_str());
        // std::system gives a wait status, not an exit code: an exit with 2 has to be unpacked by
        // WEXITSTATUS. A command ended by a signal gives -1, which matches no expected code, and a
        // tool the shell cannot find gives 127.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

struct FailureCase {
    const char* what;
    const char* projVersion;  // null: no proj.db at all
    const char* expectedText;
};

TEST_F(ReferenceStoreBuilderTest, FailsWithAClearMessageAndLeavesNoStore)
{
    // The cases fail at successive stages: no file, a file of the wrong release, and a file of the
    // right release without data. The last one shows that v10.076 passes the version check, since
    // its error is the SQL one.
    const FailureCase cases[] = {
        {"proj.db missing", nullptr, "proj.db not found at "},
        {"another EPSG release", "v10.098", "wrong EPSG version"},
        {"proj.db without the dataset tables", "v10.076", "SQL failure"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The "absent" folder is never created, so in the null case even the parent of proj.db is
        // missing.
        const std::string projPath =
            c.projVersion ? MakeFakeProjDatabase(c.projVersion) : (folder / "absent" / "proj.db").string();
        const fs::path store = folder / "EPSG" / "epsg_v10.db";
        std::string error;
        EXPECT_FALSE(ReferenceStoreBuilder(projPath).Build(store.string(), error));
        EXPECT_NE(error.find(c.expectedText), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(store));
        ExpectNoPartialFiles();
        // Lets the next case create its fake database under the same name. For the case without a
        // file, fs::remove just returns false.
        fs::remove(projPath);
    }
}

// Takes the build further than the fake database can: the version matches and every table can be
// queried, yet each data table is empty. Success here would install a store without content.
TEST_F(ReferenceStoreBuilderTest, RefusesAProjDatabaseWithoutEPSGRows)
{
    if (!HaveProjDatabase())
        GTEST_SKIP() << DefaultProjDatabasePath << " is absent";
    // Every table of the real proj.db, empty, and its metadata.
    const std::string emptyProj = (folder / "empty_proj.db").string();
    {
        DB::SQLite connection(emptyProj, DB::SQLite::ModeReadWrite);
        std::unique_ptr<DB::SQLiteQuery> attach = connection.GetQuery("ATTACH DATABASE ? AS source;");
        attach->BindText(DefaultProjDatabasePath);
        connection.ExecuteQuery(*attach);
        std::vector<std::string> tables;
        // SQLite reserves names that begin with sqlite_ for its own tables, and creating one by
        // hand is an error, so they are left out of the copy.
        constexpr const char* SqlTables =
            "select name from source.sqlite_master where type = 'table' and name not like 'sqlite%'";
        // Select already stands on the first row, hence do-while. The row lives only inside this
        // if, so the read of `source` is over before tables are created and the database is
        // detached.
        if (auto row = connection.Select(SqlTables)) {
            do
                tables.push_back(row->GetText(0));
            while (row->Next());
        }
        ASSERT_FALSE(tables.empty());
        // WHERE 0 is false for each row, so CREATE TABLE AS takes over the column names but no
        // data. Keys and constraints are not copied.
        for (const std::string& table : tables)
            connection.Execute("CREATE TABLE main.\"" + table + "\" AS SELECT * FROM source.\"" + table +
                               "\" WHERE 0;");
        // The metadata table was copied empty like the rest. Without its rows the build would stop
        // at the EPSG version and never reach the check for empty tables.
        connection.Execute("INSERT INTO main.metadata SELECT * FROM source.metadata;");
        connection.Execute("DETACH DATABASE source;");
    }
    const fs::path store = folder / "epsg_v10.db";
    std::string error;
    EXPECT_FALSE(ReferenceStoreBuilder(emptyProj).Build(store.string(), error));
    EXPECT_NE(error.find("proj.db holds no EPSG rows for "), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(store));
    ExpectNoPartialFiles();
}

TEST_F(ReferenceStoreBuilderTest, ReadsProjDatabaseWhateverItsPathHoldsAndNeverWritesIt)
{
    if (!HaveProjDatabase())
        GTEST_SKIP() << DefaultProjDatabasePath << " is absent";
    // In an SQLite URI file name, ? starts the parameters, # the fragment and % an escape. A path
    // pasted unescaped into such a URI would open another file or none.
    const fs::path odd = folder / "proj data ?#% 100" / "proj.db";
    fs::create_directories(odd.parent_path());
    fs::copy_file(DefaultProjDatabasePath, odd);
    const auto size = fs::file_size(odd);
    const auto written = fs::last_write_time(odd);

    const fs::path store = folder / "epsg_v10.db";
    std::string error;
    ASSERT_TRUE(ReferenceStoreBuilder(odd.string()).Build(store.string(), error)) << error;
    EXPECT_TRUE(IsReferenceStoreCurrent(store.string()));
    EXPECT_EQ(fs::file_size(odd), size);
    EXPECT_EQ(fs::last_write_time(odd), written);
    // A journal or write-ahead log left by SQLite would be a second file in this folder, so the
    // listing also catches writes that leave proj.db itself unchanged.
    for (const fs::directory_entry& entry : fs::directory_iterator(odd.parent_path()))
        EXPECT_EQ(entry.path().filename(), "proj.db");
}

// The old store is plain text, so any write to it would show. The build fails on the missing
// tables after the version check, and the target must still be untouched at that point.
TEST_F(ReferenceStoreBuilderTest, AFailedBuildKeepsTheStoreInPlace)
{
    const fs::path store = folder / "epsg_v10.db";
    WriteFile(store, "the store of an earlier build");
    std::string error;
    EXPECT_FALSE(ReferenceStoreBuilder(MakeFakeProjDatabase("v10.076")).Build(store.string(), error));
    EXPECT_EQ(ReadFile(store), "the store of an earlier build");
    ExpectNoPartialFiles();
}

TEST_F(ReferenceStoreBuilderTest, InstallBuildsTheStoreOnlyWhenItIsMissingOrNotCurrent)
{
    if (!HaveProjDatabase())
        GTEST_SKIP() << DefaultProjDatabasePath << " is absent";
    const std::string databases = (folder / "Databases").string();
    const ReferenceStoreBuilder builder;
    // This folder is never created, and the install must succeed all the same: absent grids are no
    // error.
    const std::string noGrids = (folder / "no_grids").string();
    // The same result object serves all three calls, so the second must set storeBuilt back to
    // false and not just leave it alone.
    InstallResult result;
    std::string error;

    ASSERT_TRUE(InstallReferenceData(databases, builder, noGrids, result, error)) << error;
    EXPECT_TRUE(result.storeBuilt);
    EXPECT_EQ(result.storePath, databases + "/EPSG/epsg_v10.db");
    EXPECT_TRUE(IsReferenceStoreCurrent(result.storePath));

    ASSERT_TRUE(InstallReferenceData(databases, builder, noGrids, result, error)) << error;
    EXPECT_FALSE(result.storeBuilt);

    // A store made by another build of the tool carries another stamp.
    {
        // The inner scope ends this connection before the store is checked and rebuilt. Only the
        // stamp changes; the data stays valid, so the stamp alone must cause the rebuild.
        DB::SQLite connection(result.storePath, DB::SQLite::ModeReadWrite);
        connection.Execute("pragma application_id = 1;");
    }
    EXPECT_FALSE(IsReferenceStoreCurrent(result.storePath));
    ASSERT_TRUE(InstallReferenceData(databases, builder, noGrids, result, error)) << error;
    EXPECT_TRUE(result.storeBuilt);
    EXPECT_TRUE(IsReferenceStoreCurrent(result.storePath));
    ExpectNoPartialFiles();
}

// Goes from no file, through a file that is not SQLite, to a database whose user_version and stamp
// are both right. The last shows that matching numbers do not suffice without the dataset's
// version history.
TEST_F(ReferenceStoreBuilderTest, AStoreOfAnotherKindIsNotCurrent)
{
    const fs::path store = folder / "epsg_v10.db";
    EXPECT_FALSE(IsReferenceStoreCurrent(store.string()));  // missing
    WriteFile(store, "not a database at all");
    EXPECT_FALSE(IsReferenceStoreCurrent(store.string()));
    fs::remove(store);
    {
        DB::SQLite connection(store.string(), DB::SQLite::ModeReadWrite);
        connection.Execute("pragma user_version = 10;");
        connection.Execute("pragma application_id = " + std::to_string(ReferenceStoreBuildStamp()) + ";");
    }
    EXPECT_FALSE(IsReferenceStoreCurrent(store.string()));  // no version history
}

TEST_F(ReferenceStoreBuilderTest, StoresLiveUnderTheDatabasesFolder)
{
    EXPECT_EQ(ReferenceStorePath("/data/Databases"), "/data/Databases/EPSG/epsg_v10.db");
    EXPECT_EQ(NTv2Folder("/data/Databases"), "/data/Databases/NTv2");
}

struct CommandLineCase {
    const char* what;
    std::string arguments;
    // 2 stands for a command line the tool rejects, 1 for a valid command line whose build fails.
    int exitCode;
};

TEST_F(ReferenceStoreBuilderTest, ToolExitsNonZeroOnEveryFailure)
{
    const std::string store = (folder / "out.db").string();
    const CommandLineCase cases[] = {
        {"no arguments", "", 2},
        {"unknown argument", "--frobnicate", 2},
        {"both modes", "--install --output " + store, 2},
        {"output without a value", "--output", 2},
        {"proj.db missing", "--output " + store + " --proj-db " + (folder / "absent.db").string(), 1},
        {"wrong EPSG version", "--output " + store + " --proj-db " + MakeFakeProjDatabase("v9.8.15"), 1},
    };
    for (const CommandLineCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunTool(c.arguments), c.exitCode);
        // Checked for rejected command lines too: "both modes" names this file, and must be
        // refused before anything is written to it.
        EXPECT_FALSE(fs::exists(store));
    }
}

TEST_F(ReferenceStoreBuilderTest, ToolBuildsAStoreIntoTheGivenFile)
{
    if (!HaveProjDatabase())
        GTEST_SKIP() << DefaultProjDatabasePath << " is absent";
    // The test does not create "sub", so the tool has to. With no --proj-db given, it also has to
    // find the default database by itself.
    const std::string store = (folder / "sub" / "store.db").string();
    EXPECT_EQ(RunTool("--output " + store), 0);
    EXPECT_TRUE(IsReferenceStoreCurrent(store));
    ExpectNoPartialFiles();
}

}  // namespace
}  // namespace Domain::EPSG
