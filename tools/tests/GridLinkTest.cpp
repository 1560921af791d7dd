// The NTv2 grids proj-data ships, linked under the names the store's
// operations give them: every NTv2 operation finds its file or is listed as
// unavailable, and the French and Swiss grid operations transform as PROJ
// 9.1.1 does (figures computed once with cct -d 10 EPSG:<operation>, and for
// the Swiss grids, which PROJ does not find under EPSG's spelling, with
// cct -d 10 on its pipeline with +grids=/usr/share/proj/<file>).

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/db/SQLite.h"
#include "app/tests/TestSupport.h"
#include "domain/epsg/entities/EPSGUtils.h"
#include "domain/epsg/operations/CoordinateTransformation.h"
#include "domain/epsg/operations/NadconNTv2GridPath.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "tools/ReferenceStoreBuilder.h"

namespace Domain::EPSG {
namespace {

namespace fs = std::filesystem;
using TestSupport::ReadFile;
using TestSupport::WriteFile;

// Radians in a degree. The transformations work in radians, while the figures in the tables are
// degrees.
constexpr double Deg = 0.017453292519943295;
// A millimetre of latitude, and of longitude at 50°, in degrees.
constexpr double MillimetreInDegrees = 1e-3 / 111000.0 / 0.64;

// The tool from the build tree, so the help test runs the program just built and not one installed
// on the system.
const std::string ToolPath = std::string(KORVATEL_BINARY_DIR) + "/tools/korvatel-epsg-build";

// --- Linking, on a grid folder made by the test ---------------------------------

class GridLinking : public TestSupport::FolderTest {
protected:
    // The base class comes first because folder must exist before paths are made from it. Each
    // file's content is a short text of its own, by which a test can tell where a link leads.
    void SetUp() override
    {
        TestSupport::FolderTest::SetUp();
        grids = folder / "proj";
        databases = folder / "Databases";
        fs::create_directories(grids);
        WriteFile(grids / "ntf_r93.gsb", "NTF to RGF93");
        // Differs from the operations' spelling, CHENyx06a.gsb, in case only, so on a file system
        // that tells case apart it needs a second link.
        WriteFile(grids / "CHENYX06a.gsb", "CH1903 to CH1903+");
        WriteFile(grids / "BETA2007.gsb", "DHDN to ETRS89");
        WriteFile(grids / "readme.txt", "not a grid");
    }

    // Each entry gives the name the operations use, their codes, and the files that can serve
    // them, with true for a file that shifts the opposite way. No file answers tky2jgd.gsb, which
    // gives the tests an unavailable grid.
    static std::vector<OperationGrid> OperationGrids()
    {
        return {
            {"rgf93_ntf.gsb", {9890, 15958}, {{"rgf93_ntf.gsb", false}, {"ntf_r93.gsb", true}}},
            {"CHENyx06a.gsb", {15486}, {{"CHENyx06a.gsb", false}}},
            {"BETA2007.gsb", {15948}, {{"BETA2007.gsb", false}}},
            {"tky2jgd.gsb", {6712, 6740}, {{"tky2jgd.gsb", false}}},
        };
    }

    fs::path Link(const std::string& name) const { return databases / "NTv2" / name; }
    // The list of reversed grids lies beside the links, so it belongs to the same databases folder
    // as they do.
    std::string ReversedList() const { return ReadFile(databases / "NTv2" / ReversedGridListName); }

    fs::path grids;
    fs::path databases;
};

TEST_F(GridLinking, LinksEachShippedGridUnderItsOwnNameAndTheOperationsNames)
{
    InstallResult result;
    std::string error;
    ASSERT_TRUE(LinkNTv2Grids(grids.string(), databases.string(), OperationGrids(), result, error)) << error;

    EXPECT_EQ(NTv2GridFileNames(grids.string()),
              (std::vector<std::string>{"BETA2007.gsb", "CHENYX06a.gsb", "ntf_r93.gsb"}));
    for (const char* name : {"BETA2007.gsb", "CHENYX06a.gsb", "ntf_r93.gsb", "rgf93_ntf.gsb", "CHENyx06a.gsb"})
        EXPECT_TRUE(fs::is_symlink(Link(name))) << name;
    EXPECT_EQ(ReadFile(Link("rgf93_ntf.gsb")), "NTF to RGF93");
    // The file names differ from EPSG's only in case.
    EXPECT_EQ(ReadFile(Link("CHENyx06a.gsb")), "CH1903 to CH1903+");
    EXPECT_FALSE(fs::exists(Link("readme.txt")));
    // Three links under the shipped names and two more under operation names. BETA2007.gsb has the
    // same name in both and is linked once.
    EXPECT_EQ(result.linkedGrids.size(), 5u);

    // proj-data's file shifts from NTF to RGF93, the operations' grid the other way.
    EXPECT_EQ(result.reversedGrids, std::vector<std::string>{"rgf93_ntf.gsb"});
    // The lookup ignores case and any folder in front, Windows paths included, as operations and
    // users may spell a grid's name in different ways.
    EXPECT_TRUE(IsGridListedReversed(GetNTv2Folder(databases.string()), "RGF93_NTF.gsb"));
    EXPECT_TRUE(IsGridListedReversed(GetNTv2Folder(databases.string()), "C:\\grids\\rgf93_ntf.gsb"));
    // The same file under its own name is not listed: the reversal belongs to the name the
    // operations use, not to the data.
    EXPECT_FALSE(IsGridListedReversed(GetNTv2Folder(databases.string()), "ntf_r93.gsb"));

    ASSERT_EQ(result.unavailableGrids.size(), 1u);
    EXPECT_EQ(result.unavailableGrids[0].name, "tky2jgd.gsb");
    EXPECT_EQ(result.unavailableGrids[0].operations, (std::vector<int>{6712, 6740}));
}

// Runs the linking again and again over one folder. An ordinary file there is the user's and
// stays; a symbolic link that leads elsewhere is replaced.
TEST_F(GridLinking, KeepsTheUsersOwnFilesAndRenewsLinksToElsewhere)
{
    fs::create_directories(databases / "NTv2");
    // The user's own grids: one under a shipped name, one under a name no shipped file answers.
    WriteFile(Link("rgf93_ntf.gsb"), "the user's own RGF93 to NTF grid");
    WriteFile(Link("TKY2JGD.GSB"), "the user's own Japanese grid");
    InstallResult result;
    std::string error;
    ASSERT_TRUE(LinkNTv2Grids(grids.string(), databases.string(), OperationGrids(), result, error)) << error;
    EXPECT_EQ(ReadFile(Link("rgf93_ntf.gsb")), "the user's own RGF93 to NTF grid");
    // The user's file under this name already shifts the way the operations expect. Listing it as
    // reversed would apply the shift with the wrong sign.
    EXPECT_TRUE(result.reversedGrids.empty());
    EXPECT_FALSE(fs::exists(databases / "NTv2" / ReversedGridListName));
    // TKY2JGD.GSB answers for tky2jgd.gsb although the case differs, so nothing is left
    // unavailable.
    EXPECT_TRUE(result.unavailableGrids.empty());

    // A second run finds everything in place; a link to elsewhere is renewed.
    fs::remove(Link("rgf93_ntf.gsb"));
    InstallResult first;
    ASSERT_TRUE(LinkNTv2Grids(grids.string(), databases.string(), OperationGrids(), first, error)) << error;
    // The other four links were made by the run above and are still right, so only the name just
    // freed is linked.
    EXPECT_EQ(first.linkedGrids.size(), 1u);
    // The line breaks on both sides ask for the name as a whole line, so a longer name containing
    // it would not do.
    EXPECT_NE(ReversedList().find("\nrgf93_ntf.gsb\n"), std::string::npos);
    InstallResult again;
    ASSERT_TRUE(LinkNTv2Grids(grids.string(), databases.string(), OperationGrids(), again, error)) << error;
    EXPECT_TRUE(again.linkedGrids.empty());
    // Reversed grids are reported on every run, also when their links were already in place;
    // linkedGrids holds only what this run changed.
    EXPECT_EQ(again.reversedGrids, std::vector<std::string>{"rgf93_ntf.gsb"});
    fs::remove(Link("BETA2007.gsb"));
    // The target is never created, so this link leads nowhere. It still has to be recognised as a
    // link and replaced.
    fs::create_symlink(folder / "elsewhere.gsb", Link("BETA2007.gsb"));
    InstallResult renewed;
    ASSERT_TRUE(LinkNTv2Grids(grids.string(), databases.string(), OperationGrids(), renewed, error)) << error;
    EXPECT_EQ(renewed.linkedGrids, std::vector<std::string>{Link("BETA2007.gsb").string()});
    EXPECT_EQ(ReadFile(Link("BETA2007.gsb")), "DHDN to ETRS89");
}

TEST_F(GridLinking, HelpPrintsTheUsageAndSucceeds)
{
    const std::string output = (folder / "help.txt").string();
    // Both output streams go into one file, so an error message would show up in the text checked
    // below. What std::system returns is a wait status, which has to be unpacked before the exit
    // code can be compared.
    const int status = std::system((ToolPath + " --help >" + output + " 2>&1").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string text = ReadFile(output);
    // rfind with position 0 can match only at the start, so the usage has to be the first thing
    // printed.
    EXPECT_EQ(text.rfind("usage: korvatel-epsg-build --output <file>", 0), 0u) << text;
    EXPECT_NE(text.find("--install"), std::string::npos);
    EXPECT_EQ(text.find("unknown argument"), std::string::npos);
}

// --- The store built by the test run and proj-data's grids ------------------------

class StoreGrids : public TestSupport::FolderTest {
protected:
    // Links the real grids of proj-data into the test's own folder and opens the store with that
    // folder, so the user's databases are not touched.
    void SetUp() override
    {
        TestSupport::FolderTest::SetUp();
        // Skipping here leaves SetUp at once and the test body does not run, but TearDown still
        // does, with store still empty.
        if (!fs::exists(KORVATEL_TEST_EPSG_STORE))
            GTEST_SKIP() << "no reference store at " << KORVATEL_TEST_EPSG_STORE;
        databases = (folder / "Databases").string();
        operationGrids = ReadOperationGrids(KORVATEL_TEST_EPSG_STORE, DefaultProjDatabasePath);
        std::string error;
        ASSERT_TRUE(LinkNTv2Grids(DefaultProjGridFolder, databases, operationGrids, result, error)) << error;
        store = EPSG_DB::OpenReference(KORVATEL_TEST_EPSG_STORE, databases);
        // A store that could not be made and one opened with an error both stop the test; the
        // error text can be asked for only when there is a store.
        ASSERT_TRUE(store && !store->HasError()) << (store ? store->GetErrorText() : "");
    }
    void TearDown() override
    {
        // The store was opened on a path inside the folder, so it is closed before the base class
        // does its own clean-up.
        store.reset();
        TestSupport::FolderTest::TearDown();
    }

    bool Shipped(const std::string& fileName) const
    {
        return fs::exists(fs::path(DefaultProjGridFolder) / fileName);
    }

    // Uses EXPECT because a fatal assertion cannot stand in a function that returns a value. The
    // result may therefore be null, and callers assert on it before using it.
    std::unique_ptr<CoordinateTransformation> Make(int operation, bool reverse)
    {
        std::string error;
        auto transformation =
            CoordinateTransformation::Create(store->GetCoordOpDAO()->Get(operation), reverse, error, databases);
        EXPECT_TRUE(transformation) << operation << ": " << error;
        return transformation;
    }

    std::string databases;
    std::vector<OperationGrid> operationGrids;
    InstallResult result;
    std::unique_ptr<EPSG_DB> store;
};

// No NTv2 operation may fall between the two: an operation whose grid is neither found nor listed
// would fail later without the user having been told.
TEST_F(StoreGrids, EveryNTv2OperationFindsItsGridOrIsListedUnavailable)
{
    DB::SQLite connection(KORVATEL_TEST_EPSG_STORE, DB::SQLite::ModeReadOnly);
    std::unique_ptr<DB::SQLiteQuery> query = connection.GetQuery(
        "select v.coord_op_code, v.param_value_file_ref from epsg_coordoperationparamvalue v "
        "join epsg_coordoperation o on o.coord_op_code = v.coord_op_code where o.coord_op_method_code = 9615");
    int operations = 0;
    int found = 0;
    while (query->Step() == DB::StepResult::Row) {
        ++operations;
        const int code = query->GetInt(0);
        const std::string name = query->GetText(1);
        if (GridFileExists(FindGridFile(GetNTv2Folder(databases), name))) {
            ++found;
            continue;
        }
        // Name and code must match in the same entry, since one missing file can serve several
        // operations and each of them has to be listed under it.
        const bool listed = std::any_of(result.unavailableGrids.begin(), result.unavailableGrids.end(),
                                        [&](const OperationGrid& grid) {
                                            return grid.name == name &&
                                                   std::count(grid.operations.begin(), grid.operations.end(), code);
                                        });
        EXPECT_TRUE(listed) << code << " " << name;
    }
    // Without a lower limit the test would pass on a query that returns no rows, as the loop would
    // then check nothing.
    EXPECT_GT(operations, 150);
    // How many grids are found depends on the proj-data installed, so the minimum is asked for
    // only when these three files are there.
    if (Shipped("ntf_r93.gsb") && Shipped("CHENYX06_etrs.gsb") && Shipped("CHENYX06a.gsb")) {
        // The French operations (8, deprecated ones too) and the Swiss ones (4) among them.
        EXPECT_GE(found, 12);
        EXPECT_EQ(result.reversedGrids, std::vector<std::string>{"rgf93_ntf.gsb"});
    }
}

// The same point is used for both directions, so the last pair is not a round trip. For 46.5 the
// forward latitude is 46.5000502801 and the reverse one 46.4999497183: shifts of nearly equal size
// and opposite sign.
struct GridCase {
    double lat, lon;          // degrees, in the source CRS of the operation
    double latOut, lonOut;    // forward
    double latBack, lonBack;  // the point taken as the target CRS's, reverse
};

// The tolerance comes to about 1.4e-8 degrees, and the figures have ten decimals, so their
// rounding does not matter.
void ExpectTransformsAsPROJ(const CoordinateTransformation& forward, const CoordinateTransformation& reverse,
                            const GridCase& c)
{
    double lat = c.lat * Deg, lon = c.lon * Deg;
    ASSERT_TRUE(forward.TransformInPlace(lat, lon)) << c.lat << " " << c.lon;
    EXPECT_NEAR(lat / Deg, c.latOut, MillimetreInDegrees) << c.lat << " " << c.lon;
    EXPECT_NEAR(lon / Deg, c.lonOut, MillimetreInDegrees) << c.lat << " " << c.lon;
    // TransformInPlace has overwritten both values, so the starting point is set again before the
    // reverse run.
    lat = c.lat * Deg;
    lon = c.lon * Deg;
    ASSERT_TRUE(reverse.TransformInPlace(lat, lon)) << c.lat << " " << c.lon;
    EXPECT_NEAR(lat / Deg, c.latBack, MillimetreInDegrees) << c.lat << " " << c.lon;
    EXPECT_NEAR(lon / Deg, c.lonBack, MillimetreInDegrees) << c.lat << " " << c.lon;
}

// The shipped file shifts from NTF to RGF93, while these operations go to NTF, so forward runs use
// it reversed. A lost reversal would swap the two sets of figures.
TEST_F(StoreGrids, FrenchOperationsToNTFTransformAsPROJDoes)
{
    if (!Shipped("ntf_r93.gsb"))
        GTEST_SKIP() << "ntf_r93.gsb of proj-data is not installed";
    // RGF93 v2, RGF93 v2b, RGF93 v1, ETRS89 and WGS 84 to NTF: one grid, one set of figures.
    const GridCase cases[] = {
        {46.5, 2.5, 46.5000502801, 2.5006940781, 46.4999497183, 2.4993058953},
        {48.85, 2.35, 48.8500664380, 2.3507043730, 48.8499335626, 2.3492955937},
        {43.3, 5.4, 43.2999761510, 5.4005323998, 43.3000238444, 5.3994675861},
        {48.4, -4.5, 48.4000829968, -4.4990295766, 48.3999169900, -4.5009704569},
        {42.7, 9.4, 42.6999292695, 9.4003917065, 42.7000707272, 9.3996082828},
    };
    for (int operation : {9890, 9891, 15958, 15959, 15960}) {
        // Adds the operation's code to any failure below, which by itself shows only the
        // coordinates.
        SCOPED_TRACE(operation);
        auto forward = Make(operation, false);
        auto reverse = Make(operation, true);
        ASSERT_TRUE(forward && reverse);
        for (const GridCase& c : cases)
            ExpectTransformsAsPROJ(*forward, *reverse, c);
    }
}

// Covers two grids of very different size. At 46.95 7.44 the first moves the latitude by about 147
// metres, the second by about 6 centimetres, which is still some forty times the tolerance.
TEST_F(StoreGrids, SwissOperationsTransformAsPROJDoes)
{
    if (!Shipped("CHENYX06_etrs.gsb") || !Shipped("CHENYX06a.gsb"))
        GTEST_SKIP() << "the CHENYX06 grids of proj-data are not installed";
    // CH1903 to CHTRS95, ETRS89 and WGS 84 (CHENyx06_ETRS.gsb).
    const GridCase etrs[] = {
        {46.95, 7.44, 46.9486780724, 7.4390500960, 46.9513220594, 7.4409500575},
        {47.37, 8.54, 47.3686357252, 8.5388830683, 47.3713644285, 8.5411171242},
        {46.2, 6.15, 46.1987592426, 6.1492514914, 46.2012409314, 6.1507487203},
        {46.0, 8.95, 45.9987946856, 8.9488399511, 46.0012054112, 8.9511602118},
    };
    for (int operation : {7673, 7674, 7788}) {
        SCOPED_TRACE(operation);
        auto forward = Make(operation, false);
        auto reverse = Make(operation, true);
        ASSERT_TRUE(forward && reverse);
        for (const GridCase& c : etrs)
            ExpectTransformsAsPROJ(*forward, *reverse, c);
    }
    // CH1903 to CH1903+ (CHENyx06a.gsb).
    const GridCase plus[] = {
        {46.95, 7.44, 46.9500005643, 7.4400010300, 46.9499994357, 7.4399989700},
        {47.37, 8.54, 47.3699984012, 8.5400118039, 47.3700015988, 8.5399881962},
        {46.2, 6.15, 46.2000016197, 6.1499935608, 46.1999983804, 6.1500064397},
        {46.0, 8.95, 45.9999898536, 8.9500022914, 46.0000101462, 8.9499977086},
    };
    // Operation 15486 is the only one here that uses the second grid, so it needs no loop. Here
    // too both directions are asserted before they are dereferenced.
    auto forward = Make(15486, false);
    auto reverse = Make(15486, true);
    ASSERT_TRUE(forward && reverse);
    for (const GridCase& c : plus)
        ExpectTransformsAsPROJ(*forward, *reverse, c);
}

}  // namespace
}  // namespace Domain::EPSG
