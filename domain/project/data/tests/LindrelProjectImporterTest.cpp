// Import of Lindrel projects: sibling files written by the tests (INI text, a
// ".ccf" comment file, a ".gpf" geodetic store built from the reference store),
// imported into a new project whose file and geodetic store are read back.

#include "domain/project/data/LindrelProjectImporter.h"

#include "app/AppTypes.h"
#include "app/DateTime.h"
#include "app/IniSettings.h"
#include "app/tests/TestSupport.h"
#include "domain/epsg/crs/CRSManager.h"
#include "domain/epsg/crs/Importer.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/EntityRecords.h"
#include "domain/epsg/static/EPSG_DB_Populator.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "domain/project/model/ProjectSection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using App::LindrelProjectImporter;
using Domain::KorvatelProject;
using Domain::KorvatelProjectManager;
namespace EPSG = Domain::EPSG;

// Nothing here checks that the store exists. LindrelGeodeticTest::SetUp does so and skips its test
// when the file is absent, so the other tests in this file run on a machine without the reference
// store.
std::string ReferenceStorePath() { return App::DefaultDatabasesFolder() + "/EPSG/epsg_v10.db"; }

// Searches for a plain, case-sensitive substring, so a test can give the fixed part of a message
// and leave out the path of its temporary folder. A hit does not tell how many warnings there
// were; a test that cares checks the size of GetWarnings() as well.
bool HasWarningContaining(const App::ModuleErrorHandler& handler, const std::string& text)
{
    for (const std::string& warning : handler.GetWarnings()) {
        if (warning.find(text) != std::string::npos)
            return true;
    }
    return false;
}

TEST(EnumStringCastTest, GivesTheLowestValueOfAnExactTextElseTheDefault)
{
    // "Manual" stands twice, with 2 ahead of 1, so the result 1 proves that the lowest value wins
    // and not the first entry. The default 5 belongs to no entry, so a result of 5 can only mean
    // that nothing matched.
    const App::EnumStringCast<int> table({{2, "Manual"}, {1, "Manual"}, {0, "Automatic"}}, 5);
    EXPECT_EQ(table.ToEnum("Manual"), 1);
    EXPECT_EQ(table.ToEnum("Automatic"), 0);
    // The lookup neither folds case nor trims blanks: one changed letter or one leading blank
    // already gives the default.
    EXPECT_EQ(table.ToEnum("manual"), 5);
    EXPECT_EQ(table.ToEnum(" Manual"), 5);
    EXPECT_EQ(table.ToEnum(""), 5);
}

// Two ways lead through this fixture. ImportText runs the whole import and ReadVersion then reads
// one version back from the written project file, which proves what was stored. ReadSiblingVersion
// stops after the importer's conversion, which shows values that the project file would change,
// such as backslashes in paths or a text of one blank.
class LindrelImportTest : public TestSupport::FolderTest {
protected:
    // The base class goes first because the paths below lie in its test folder. A failed ASSERT in
    // here makes GoogleTest leave out the test body.
    void SetUp() override
    {
        TestSupport::FolderTest::SetUp();
        // Values no sibling key sets: every imported version must keep them.
        project.path = PathOf("survey.kvprj");
        project.shot_points.shooting_point = Domain::ShootingPoint::VesselReference;
        // A version whose Record key is absent or unknown must still hold this value; the case
        // RecordLowerCaseLeavesIt relies on it.
        project.shot_points.record_type = Domain::OutputRecordType::Source;
        project.vessel.id = 7;
        project.vessel.rx_interval = 25.0;
        project.map.coastlines_auto_limit_border_deg = 9;
        // Not empty on purpose: an import without a comment file has to clear this list, which an
        // empty start could not show.
        project.info.header_client_comment = {"comment of the new project"};
        // P1Header_10 replaces this text, while a version with SPS headers has to leave it as
        // "MSL".
        project.info.vertical_datum = "MSL";
        KorvatelProjectManager manager;
        // The project file has to exist before a test starts: the test of a missing sibling
        // compares its bytes before and after the refused import.
        ASSERT_TRUE(manager.WriteProject(project)) << manager.GetErrorText();
    }

    // The base name matters: the tests put "old survey.ccf" and "old survey.gpf" beside this file,
    // and the importer finds them by that shared name. Whatever a test wants imported from them
    // must be written before Import runs.
    std::string Sibling(const std::string& text) { return Write("old survey.lpj", text); }

    // Imports the sibling text and asserts success.
    void ImportText(const std::string& text)
    {
        // A failed ASSERT leaves this helper but not the calling test, whose later checks still
        // run and may fail as a consequence. The first reported failure is then the one to look
        // at.
        ASSERT_TRUE(importer.Import(Sibling(text), project)) << importer.GetErrorText();
    }

    // What ReadVersion makes of version 1 of the sibling text, before the
    // project file (which keeps paths with "/" and no edge blanks) sees it.
    KorvatelProject ReadSiblingVersion(const std::string& text)
    {
        const std::string path = Sibling(text);
        const App::IniSettings ini(path, true, App::IniSettings::LongMaxListLength);
        // Reads into a copy, so the fixture's project keeps the values of SetUp and a later
        // ImportText in the same test starts from them.
        KorvatelProject read = project;
        importer.ReadVersion(ini, 1, path, read);
        return read;
    }

    // One version of the written project file, read without switching the file.
    KorvatelProject ReadVersion(int version) const
    {
        App::IniSettings ini(project.path, true);
        KorvatelProjectManager manager;
        KorvatelProject read;
        read.path = project.path;
        // ReadFromIni is told no version. SetVersion then selects the wanted one and has to come
        // before the loop, because ReadSection takes no version of its own. The loop fills the
        // sections again for that version.
        manager.ReadFromIni(ini, read);
        manager.SetVersion(version);
        read.current_version = version;
        for (Domain::ProjectSection section : Domain::GetAllProjectSections())
            manager.ReadSection(ini, read, section);
        return read;
    }

    // Serves as the starting values, as the target path and as the result: a successful import
    // leaves the sibling's current version in it. What a test needs from the old state has to be
    // copied before ImportText.
    KorvatelProject project;
    // GoogleTest builds a new fixture for each test, so messages of one test cannot reach the
    // next.
    LindrelProjectImporter importer;
};

TEST_F(LindrelImportTest, ImportsEveryVersionAndMakesTheSiblingsCurrentVersionCurrent)
{
    // Version 1 has sections without a prefix, version N has "N_" in front. [ExclusionPolyFiles_0]
    // therefore belongs to version 1, which gives no count, so its entry must not be read even
    // though the section exists. Version 3 gives the count 2 and has both entries.
    ImportText("[VERSION]\nVersion=2\nMaxVersion=3\n"
               "[General]\nLineDirection=10.5\n"
               "[2_General]\nLineDirection=20.5\nSurveyType=2\n"
               "[3_General]\nLineDirection=30.5\n"
               "[3_ExclusionPolyFiles]\nExclusionPolyFileCount=2\n"
               "[3_ExclusionPolyFiles_0]\nDatafile=<<C:\\Survey Data\\exclusion a.txt>>\nFormat=<<EN>>\n"
               "[3_ExclusionPolyFiles_1]\nDatafile=\\\\server\\share\\b.shp\nSHPDBLineNameField=<<NAME>>\n"
               "[ExclusionPolyFiles_0]\nDatafile=never read\n");

    EXPECT_TRUE(importer.GetErrors().empty());
    EXPECT_EQ(project.current_version, 2);
    EXPECT_EQ(project.max_version, 3);
    EXPECT_DOUBLE_EQ(project.geometry.line_direction, 20.5);
    EXPECT_EQ(project.general.survey_type, Domain::SurveyType::OBN);
    KorvatelProjectManager manager;
    // The list runs from the newest version to the oldest.
    EXPECT_EQ(manager.GetVersionList(project), (std::vector<int>{3, 2, 1}));

    const double directions[] = {10.5, 20.5, 30.5};
    for (int version = 1; version <= 3; ++version) {
        SCOPED_TRACE(version);
        const KorvatelProject read = ReadVersion(version);
        EXPECT_DOUBLE_EQ(read.geometry.line_direction, directions[version - 1]);
        EXPECT_EQ(read.shot_points.shooting_point, Domain::ShootingPoint::VesselReference);
        EXPECT_EQ(read.vessel.id, 7);
        EXPECT_DOUBLE_EQ(read.vessel.rx_interval, 25.0);
        EXPECT_EQ(read.map.coastlines_auto_limit_border_deg, 9);
    }
    // Proves that an entry section without a count adds nothing, and that the two files of version
    // 3 do not show up in version 1.
    EXPECT_TRUE(ReadVersion(1).geometry.excl_polyfile_parms.empty());
    const auto exclusion = ReadVersion(3).geometry.excl_polyfile_parms;
    ASSERT_EQ(exclusion.size(), 2u);
    // The project file reads stored Windows paths with "/".
    EXPECT_EQ(exclusion[0].data_file_path, "C:/Survey Data/exclusion a.txt");
    EXPECT_EQ(exclusion[0].format, "EN");
    EXPECT_EQ(exclusion[1].data_file_path, "//server/share/b.shp");
    EXPECT_EQ(exclusion[1].shpdb_line_name_field, "NAME");
    // No key of the sibling text gives a type, yet both files have to come back as Coords.
    for (const auto& file : exclusion)
        EXPECT_EQ(file.Type, Domain::ExdatType::Coords);
}

TEST_F(LindrelImportTest, FileWithoutVersionSectionOrKeysImportsOneVersionOfDefaults)
{
    // The two blocks get different types, so a type written over both by the import would show in
    // at least one of the checks below.
    project.geometry.polyfile_parms.Type = Domain::ExdatType::Coords;
    project.obn.nodefile_parms.Type = Domain::ExdatType::Lines;
    // Has to come before ImportText, which changes the project. Both calls thus start from the
    // same values, and comparing bin grid and vessel further down shows that the full import ends
    // with what the conversion gave.
    const KorvatelProject p = ReadSiblingVersion("");
    ImportText("");

    EXPECT_EQ(project.current_version, 1);
    EXPECT_EQ(project.max_version, 1);
    KorvatelProjectManager manager;
    EXPECT_EQ(manager.GetVersionList(project), (std::vector<int>{1}));
    EXPECT_EQ(project.bin_grid, p.bin_grid);
    EXPECT_EQ(project.vessel, p.vessel);

    EXPECT_DOUBLE_EQ(p.bin_grid.bin_len, 6.25);
    EXPECT_DOUBLE_EQ(p.geometry.min_segment_gap, 500.0);
    EXPECT_EQ(p.line_name.numbering_mode, 0);
    EXPECT_EQ(p.line_name.cmp_for_line_numbering, Domain::CMPForLineNumbering::Low);
    EXPECT_TRUE(p.line_name.include_dir_in_linename);
    EXPECT_EQ(p.bin_grid.origin_coords_type, Domain::CoordSystemType::Grid);
    EXPECT_EQ(p.bin_grid.polygon_alignment, Domain::PolygonAlignment::BinEdge);
    EXPECT_EQ(p.output.sps_format_revision, -1);
    EXPECT_FALSE(p.output.dmm);
    EXPECT_DOUBLE_EQ(p.obn.offset_radius, 0.0);
    EXPECT_EQ(p.shot_points.instrument_code_rcvr, 'R');
    // Not a default of the importer but the value from SetUp, kept because the Record key is
    // absent.
    EXPECT_EQ(p.shot_points.record_type, Domain::OutputRecordType::Source);

    // One streamer numbered 1 without receivers, in line 100 m behind.
    ASSERT_EQ(p.vessel.streamers.size(), 1u);
    EXPECT_EQ(p.vessel.streamers[0], Domain::StreamerDefinition(1, 0, 0.0, 100.0));
    EXPECT_EQ(p.vessel.dflt_num_streamers, 1);
    EXPECT_DOUBLE_EQ(p.vessel.dflt_streamer_Y_offset, 100.0);
    EXPECT_TRUE(p.vessel.sources.empty());

    // External data blocks without keys: blanks, and the data type kept.
    for (const Domain::ExdatParms* parms : {&p.geometry.polyfile_parms, &p.geometry.linefile_parms,
                                            &p.obn.nodefile_parms}) {
        // One blank, not an empty text. It can be checked on p alone, as the project file does not
        // keep blanks at the edges.
        EXPECT_EQ(parms->format, " ");
        EXPECT_EQ(parms->data_file_path, " ");
        EXPECT_EQ(parms->delimiter, " ");
        EXPECT_EQ(parms->shpdb_line_name_field, " ");
        EXPECT_EQ(parms->shpdb_fsp_field, " ");
        EXPECT_EQ(parms->shpdb_lsp_field, " ");
        EXPECT_EQ(parms->start_record, 1);
        EXPECT_FALSE(parms->delimited);
    }
    EXPECT_EQ(p.geometry.polyfile_parms.Type, Domain::ExdatType::Coords);
    EXPECT_EQ(p.obn.nodefile_parms.Type, Domain::ExdatType::Lines);
    // No comment file: the new project's comments are replaced by none.
    EXPECT_TRUE(p.info.header_client_comment.empty());
}

// One row of the table below: a sibling text and the check of what ReadSiblingVersion makes of it.
// The project file is not involved, so the expected texts are those of the importer itself, with
// paths still holding their backslashes.
struct KeyCase {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters and digits.
    const char* name;
    const char* text;  // the sibling file of one version
    // An ASSERT inside leaves the lambda alone, which is enough here because nothing follows the
    // call in the test body.
    std::function<void(const KorvatelProject&)> check;
};

// Each row runs as a test of its own with a new SetUp, so a row may rely on the starting values,
// such as the record type Source, and cannot disturb another row.
class LindrelKeyTest : public LindrelImportTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(LindrelKeyTest, ConvertsTheKeyIntoItsField)
{
    GetParam().check(ReadSiblingVersion(GetParam().text));
}

using P = const KorvatelProject&;

// Many rows pair a text that matches with one that nearly does: "BinCentre" gives 1, while
// "bincentre" and "Bin Centre" give 0. Others show where a default depends on a second key:
// without PolygonAlignment, survey type 2 gives 1 and type 0 gives 0, but a given "BinEdge" gives
// 0 for type 2 too. Record maps Z and A both to 3 and V to 2, and an unknown letter changes
// nothing.
const KeyCase KeyCases[] = {
    {"OriginLocationExactText", "[General]\nBinGridOriginLocation=BinCentre\n",
     [](P p) { EXPECT_EQ(p.bin_grid.origin_location, 1); }},
    {"OriginLocationOtherCase", "[General]\nBinGridOriginLocation=bincentre\n",
     [](P p) { EXPECT_EQ(p.bin_grid.origin_location, 0); }},
    {"OriginLocationOtherBlanks", "[General]\nBinGridOriginLocation=Bin Centre\n",
     [](P p) { EXPECT_EQ(p.bin_grid.origin_location, 0); }},
    {"LineNumberingNearestBin", "[General]\nLineNumbering=Nearest Bin\n",
     [](P p) { EXPECT_EQ(p.line_name.numbering_mode, 3); }},
    {"LineNumberingUnknown", "[General]\nLineNumbering=Nearest bin\n",
     [](P p) { EXPECT_EQ(p.line_name.numbering_mode, 0); }},
    {"PolygonAlignmentAbsentForOBN", "[General]\nSurveyType=2\n",
     [](P p) { EXPECT_EQ(p.bin_grid.polygon_alignment, 1); }},
    {"PolygonAlignmentAbsentFor3D", "[General]\nSurveyType=0\n",
     [](P p) { EXPECT_EQ(p.bin_grid.polygon_alignment, 0); }},
    {"PolygonAlignmentGivenForOBN", "[General]\nSurveyType=2\nPolygonAlignment=BinEdge\n",
     [](P p) { EXPECT_EQ(p.bin_grid.polygon_alignment, 0); }},
    {"RecordZ", "[General]\nRecord=Z\n", [](P p) { EXPECT_EQ(p.shot_points.record_type, 3); }},
    {"RecordA", "[General]\nRecord=A\n", [](P p) { EXPECT_EQ(p.shot_points.record_type, 3); }},
    {"RecordV", "[General]\nRecord=V\n", [](P p) { EXPECT_EQ(p.shot_points.record_type, 2); }},
    {"RecordLowerCaseLeavesIt", "[General]\nRecord=c\n",
     [](P p) { EXPECT_EQ(p.shot_points.record_type, Domain::OutputRecordType::Source); }},
    {"SourcesWithoutElementKeys", "[SourceInfo]\nSourceInfoCount=2\n",
     [](P p) {
         // The count alone decides how many sources there are. Entries without keys are not
         // dropped but get the id -1 and the offset -1.0.
         EXPECT_EQ(p.vessel.sources, (std::vector<Domain::SourceDefinition>{{-1, -1.0, 0.0}, {-1, -1.0, 0.0}}));
     }},
    {"SourcesWithElementKeys", "[SourceInfo]\nSourceInfoCount=2\nSourceInfoID_0=3\nSourceInfoOffset_0=-25.0\n"
                               "SourceInfoID_1=4\nSourceInfoOffset_1=25.0\n",
     [](P p) {
         EXPECT_EQ(p.vessel.sources, (std::vector<Domain::SourceDefinition>{{3, -25.0, 0.0}, {4, 25.0, 0.0}}));
     }},
    {"StreamersCentredOnTheVessel", "[General]\nNumStreamers=3\nStreamerSep=100.0\n",
     [](P p) {
         // Guards the index 2 below, which would be out of range in a shorter list.
         ASSERT_EQ(p.vessel.streamers.size(), 3u);
         // The streamers lie symmetrically about 0: the first of n is at -(n - 1) / 2 times the
         // separation. With 3 streamers 100 apart that gives -100, 0 and 100.
         EXPECT_EQ(p.vessel.streamers[0], Domain::StreamerDefinition(1, 0, -100.0, 100.0));
         EXPECT_EQ(p.vessel.streamers[2], Domain::StreamerDefinition(3, 0, 100.0, 100.0));
         EXPECT_DOUBLE_EQ(p.vessel.streamer_sep, 100.0);
     }},
    {"GraphicsEntryWithoutNameSkipped",
     "[Graphics]\nGraphicsFilesCount=3\nGraphicsFileName_0=C:\\Maps\\coast.dxf\nGraphicsFileColour_0=255\n"
     "GraphicsFilePlot_0=0\nGraphicsFileName_2=wrecks.shp\n",
     [](P p) {
         // The count is 3, but entry 1 has no file name and is skipped without ending the loop, so
         // entry 2 is still read and becomes the second element. Having neither colour nor plot
         // key, it gets the colour 0 and is plotted.
         EXPECT_EQ(p.graphics.graphics_files,
                   (std::vector<Domain::GraphicsFileInfo>{{"C:\\Maps\\coast.dxf", 255, false, false},
                                                          {"wrecks.shp", 0, true, true}}));
     }},
    {"P1ReceiverGroupsNumber", "[General]\nP1Header_9=12\n", [](P p) { EXPECT_EQ(p.info.rx_groups_per_shot, 12); }},
    {"P1ReceiverGroupsNotANumber", "[General]\nP1Header_9=twelve\n",
     [](P p) { EXPECT_EQ(p.info.rx_groups_per_shot, 0); }},
    {"P1LinesWithQuotesAndDates",
     "[General]\nP1Header_0=<<  North Sea  >>\nP1Header_1=Block 7\nP1Header_2=05/02/2023\nP1Header_3=2023-03-01\n"
     "P1Header_5=Client Ltd\nP1Header_10=LAT\n",
     [](P p) {
         // The markers go, but the blanks between them stay: they are part of the quoted text.
         EXPECT_EQ(p.info.survey_area, "  North Sea  ");
         EXPECT_EQ(p.info.survey_details, "Block 7");
         // A date with slashes is read day first: 05/02/2023 is 5 February, not 2 May. The next
         // line shows that the form year-month-day is taken as well.
         EXPECT_EQ(p.info.start_date, *App::TryEncodeDate(2023, 2, 5));
         EXPECT_EQ(p.info.issue_date, *App::TryEncodeDate(2023, 3, 1));
         EXPECT_EQ(p.info.client, "Client Ltd");
         EXPECT_EQ(p.info.vertical_datum, "LAT");
     }},
    {"P1DateLineNotADate", "[General]\nP1Header_2=early spring\nP1Header_3=\n",
     [](P p) {
         // A text that is no date and an empty value are treated alike: both leave the dates as
         // they were. SetUp sets no dates, so a newly made header gives the values to compare
         // with.
         const Domain::InfoHeader fresh;  // the dates of a new project: today
         EXPECT_EQ(p.info.start_date, fresh.start_date);
         EXPECT_EQ(p.info.issue_date, fresh.issue_date);
     }},
    {"CoastlineResolutionMediumRes", "[Coastline]\nCoastlineResolution=MediumRes\n",
     [](P p) { EXPECT_EQ(p.map.coastline_resolution, 1); }},
    {"CoastlineResolutionMedium", "[Coastline]\nCoastlineResolution=Medium\n",
     [](P p) { EXPECT_EQ(p.map.coastline_resolution, 0); }},
    {"CoastlineLimits", "[Coastline]\nCoastlineLimits=Manual\nMaxLat=61.5\nMinLat=50.25\nMaxLon=4.5\nMinLon=-2.0\n",
     [](P p) {
         // Latitudes go into the N fields and longitudes into the E fields. The four numbers all
         // differ, so a swapped pair would fail.
         EXPECT_EQ(p.map.coastline_limits_mode, 1);
         EXPECT_DOUBLE_EQ(p.map.coastline_limits.Nmax, 61.5);
         EXPECT_DOUBLE_EQ(p.map.coastline_limits.Nmin, 50.25);
         EXPECT_DOUBLE_EQ(p.map.coastline_limits.Emax, 4.5);
         EXPECT_DOUBLE_EQ(p.map.coastline_limits.Emin, -2.0);
     }},
    {"OutputLayerThreeAlone", "[General]\nOutputLayer_3=1\n",
     [](P p) {
         // Goes through all layers, because the ones without a key have to be off, not left as
         // they were. The index is printed to tell which layer failed.
         for (int i = 0; i < Domain::MapParms::LayerCount; ++i)
             EXPECT_EQ(p.map.layer[static_cast<std::size_t>(i)], i == 3) << i;
     }},
    {"OutputCMPSetsP190Only", "[General]\nOutputCMP=1\n",
     [](P p) {
         // This one key stands for the P1/90 lines alone; the other two formats must not be
         // switched on with it.
         EXPECT_TRUE(p.output.output_cmp_lines_p190);
         EXPECT_FALSE(p.output.output_cmp_lines_p111);
         EXPECT_FALSE(p.output.output_cmp_lines_sps);
     }},
    {"PathsStoredAsWrittenAndMarkersRemoved",
     "[General]\nOBNPolyFile=<<C:\\Nodes\\poly.txt>>\nRootFileName=<<ab>>\nLineName=LN>>\nP1Header_4=V1>>\n"
     "[PolyFileParms]\nDatafile=D:\\polygons\\survey.txt\nDelimited=1\nDelimiter=<<,>>\nStartRecord=3\n",
     [](P p) {
         // The backslashes are still there because this value comes straight from the conversion;
         // read back from the project file, such a path has "/" instead.
         EXPECT_EQ(p.obn.poly_file, "C:\\Nodes\\poly.txt");
         EXPECT_EQ(p.output.root_file_name, "ab");
         // An enclosed text loses its markers only as a pair, a quoted text each one.
         EXPECT_EQ(p.line_name.name, "LN>>");
         EXPECT_EQ(p.info.tape_version, "V1");
         EXPECT_EQ(p.geometry.polyfile_parms.data_file_path, "D:\\polygons\\survey.txt");
         EXPECT_TRUE(p.geometry.polyfile_parms.delimited);
         EXPECT_EQ(p.geometry.polyfile_parms.delimiter, ",");
         EXPECT_EQ(p.geometry.polyfile_parms.start_record, 3);
     }},
    {"SegmentDirectionNodes", "[General]\nLineDirectionNode_Count=3\nLineDirectionNode_0=4\nLineDirectionNode_1=9\n"
                              "LineDirectionNode_2=11\n[ThreeDSegmented]\nMinSegmentGap=250.0\n",
     [](P p) {
         // Three nodes as counted, in the order of their indices.
         EXPECT_EQ(p.geometry.segment_direction_nodes, (std::vector<int>{4, 9, 11}));
         EXPECT_DOUBLE_EQ(p.geometry.min_segment_gap, 250.0);
     }},
    {"BinGridAndShapefileKeys",
     "[General]\nBinGridMethod=1\nIInc=2.0\nBinLen=12.5\nBinGridDefinitionSource=Manual\nIOrig=5\n"
     "BinningGridOriginSourceType=Geographic Coordinates\n"
     "[ShapeFile]\nOutputPolygon=0\nShapeFileOutputSPInterval=4\n[Base4D]\nIs4DBase=1\nIncludeDirInLineName=0\n",
     [](P p) {
         EXPECT_EQ(p.bin_grid.method, 1);
         EXPECT_DOUBLE_EQ(p.bin_grid.i_inc, 2.0);
         EXPECT_DOUBLE_EQ(p.bin_grid.bin_len, 12.5);
         EXPECT_EQ(p.bin_grid.definition_source, 1);
         EXPECT_EQ(p.bin_grid.i_offset, 5);
         // "Geographic Coordinates" is matched with its blank, as a whole text.
         EXPECT_EQ(p.bin_grid.origin_coords_type, 0);
         EXPECT_FALSE(p.output.output_shapefile_polygon);
         EXPECT_EQ(p.output.shapefile_output_sp_interval, 4);
         EXPECT_TRUE(p.general.is_4d_base);
         // Read from [Base4D], not from [General]. The default is true, so the key has to be 0 to
         // show that it is read at all.
         EXPECT_FALSE(p.line_name.include_dir_in_linename);
     }},
};

// The case names end up in the test names, as in
// Keys/LindrelKeyTest.ConvertsTheKeyIntoItsField/RecordZ, so a single row can be run with a
// filter.
INSTANTIATE_TEST_SUITE_P(Keys, LindrelKeyTest, ::testing::ValuesIn(KeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(LindrelImportTest, HeaderLinesFollowEachVersionsOwnFileType)
{
    const std::string headers = "P1Header_0=P1 area\nP1Header_1=P1 details\nP1Header_9=6\nP1Header_10=P1 datum\n"
                                "SPSHeader_0=SPS area\nSPSHeader_1=2024-06-30\nSPSHeader_8=Field PC\n"
                                "SPSHeader_11=UTC\n";
    ImportText("[VERSION]\nVersion=1\nMaxVersion=2\n[General]\nFileType=1\n" + headers + "[2_General]\nFileType=0\n" +
               headers);

    const KorvatelProject sps = ReadVersion(1);
    EXPECT_EQ(sps.output.file_type, 1);
    EXPECT_EQ(sps.info.survey_area, "SPS area");
    // Empty, though P1Header_1 is there: a version with SPS headers takes nothing from the P1
    // lines, not even for a field that no SPS line fills here.
    EXPECT_EQ(sps.info.survey_details, "");
    EXPECT_EQ(sps.info.start_date, *App::TryEncodeDate(2024, 6, 30));
    EXPECT_EQ(sps.info.field_computer, "Field PC");
    EXPECT_EQ(sps.info.clock_time, "UTC");
    EXPECT_EQ(sps.info.vertical_datum, "MSL");  // SPS lines leave the P1-only fields
    // P1Header_9 gives 6 in this version too, and must be ignored for the same reason.
    EXPECT_EQ(sps.info.rx_groups_per_shot, 0);

    const KorvatelProject p1 = ReadVersion(2);
    EXPECT_EQ(p1.output.file_type, 0);
    EXPECT_EQ(p1.info.survey_area, "P1 area");
    EXPECT_EQ(p1.info.survey_details, "P1 details");
    EXPECT_EQ(p1.info.rx_groups_per_shot, 6);
    EXPECT_EQ(p1.info.vertical_datum, "P1 datum");
}

TEST_F(LindrelImportTest, ClientCommentsOfAnyLengthReachEveryVersion)
{
    // Far longer than a usual line buffer, so a reader that cuts or splits long lines would fail
    // here.
    const std::string longLine(150000, 'x');
    // Mixes both kinds of line end, neither of which may stay in the text. The byte E9 is a
    // single-byte "é", which has to arrive as the two UTF-8 bytes C3 A9.
    Write("old survey.ccf", "First comment\r\n" + longLine + "\r\nCaf\xE9\n");
    ImportText("[VERSION]\nMaxVersion=2\n");

    const std::vector<std::string> expected{"First comment", longLine, "Caf\xC3\xA9"};
    EXPECT_EQ(ReadVersion(1).info.header_client_comment, expected);
    EXPECT_EQ(ReadVersion(2).info.header_client_comment, expected);
}

TEST_F(LindrelImportTest, CutsCountsAndVersionsOutsideTheirRangeWithAWarning)
{
    // The values lie on both sides of the allowed range: -5 below it, 2001 just one above it, and
    // 2147483647 at the very end of a 32-bit int, where adding one would overflow. The file stays
    // importable; a number out of range is moved to the nearest bound.
    ImportText("[VERSION]\nVersion=7\nMaxVersion=2\n"
               "[SourceInfo]\nSourceInfoCount=999999\n[General]\nNumStreamers=-5\n"
               "[Graphics]\nGraphicsFilesCount=2147483647\n[2_General]\nNumStreamers=2001\n");

    // 7 is cut to the highest version, 2, so from here on the project in memory holds version 2.
    EXPECT_EQ(project.current_version, 2);
    EXPECT_TRUE(HasWarningContaining(importer, "Version = 7 is outside 1..2"));
    EXPECT_TRUE(HasWarningContaining(importer, "[SourceInfo] SourceInfoCount = 999999 is outside 0..2000, 2000 taken"));
    EXPECT_TRUE(HasWarningContaining(importer, "[General] NumStreamers = -5 is outside 0..2000, 0 taken"));
    EXPECT_TRUE(HasWarningContaining(importer, "[2_General] NumStreamers = 2001 is outside 0..2000, 2000 taken"));
    EXPECT_TRUE(HasWarningContaining(importer, "GraphicsFilesCount = 2147483647"));

    const KorvatelProject first = ReadVersion(1);
    // The two lists differ although both counts are cut. A source without keys still makes an
    // entry, which gives the full 2000, whereas a graphics file without a name is skipped, which
    // leaves none.
    EXPECT_EQ(first.vessel.sources.size(), 2000u);
    EXPECT_TRUE(first.vessel.streamers.empty());
    EXPECT_TRUE(first.graphics.graphics_files.empty());
    // Comes from [2_General], because version 2 is the current one: 2001 streamers were asked for
    // and 2000 taken.
    EXPECT_EQ(project.vessel.streamers.size(), 2000u);
}

TEST_F(LindrelImportTest, MaxVersionBelowOneImportsOneVersion)
{
    // At least one version is imported, so the sections without a prefix are read even though the
    // given maximum is negative.
    ImportText("[VERSION]\nMaxVersion=-3\nVersion=1\n[General]\nLineDirection=5.0\n");
    EXPECT_EQ(project.max_version, 1);
    EXPECT_DOUBLE_EQ(project.geometry.line_direction, 5.0);
    EXPECT_TRUE(HasWarningContaining(importer, "MaxVersion = -3 is outside 1..2000, 1 taken"));
}

TEST_F(LindrelImportTest, RefusesASiblingFileThatDoesNotExist)
{
    // Kept to show that a refused import leaves the project file as it was, byte for byte. The
    // check for "survey.gpf" shows that no geodetic store was begun either.
    const std::string before = TestSupport::ReadFile(project.path);
    EXPECT_FALSE(importer.Import(PathOf("missing.lpj"), project));
    EXPECT_NE(importer.GetErrorText().find("missing.lpj does not exist"), std::string::npos);
    EXPECT_EQ(TestSupport::ReadFile(project.path), before);
    EXPECT_FALSE(std::filesystem::exists(PathOf("survey.gpf")));
    EXPECT_FALSE(importer.Import(folder.string(), project));  // a folder is no file either
}

TEST_F(LindrelImportTest, FailureToWriteTheProjectFileEndsTheImport)
{
    // A plain file stands where the path needs a folder, so writing fails for certain without
    // depending on access rights.
    Write("not a folder", "x");
    project.path = PathOf("not a folder") + "/survey.kvprj";
    // Three versions are announced, so an importer that went on after the first failure would
    // report more than one error.
    EXPECT_FALSE(importer.Import(Sibling("[VERSION]\nMaxVersion=3\n"), project));
    EXPECT_NE(importer.GetErrorText().find("could not save the project file"), std::string::npos);
    EXPECT_EQ(importer.GetErrors().size(), 1u);  // the first version's failure ends it
}

TEST_F(LindrelImportTest, MissingGeodeticFileIsAWarningAndNeverCreated)
{
    // Two warnings are expected: one for the missing file, and one for the version whose code
    // could not be copied because of it. The import as a whole still succeeds.
    ImportText("[General]\nSelectedCRSCode=32631\n");
    EXPECT_TRUE(HasWarningContaining(importer, "old survey.gpf does not exist"));
    EXPECT_TRUE(HasWarningContaining(importer, "version 1: coordinate reference system 32631 could not be copied"));
    // SQLite can create a missing database when opening it, so an importer that opened the path
    // without looking first could leave an empty file beside the user's project.
    EXPECT_FALSE(std::filesystem::exists(PathOf("old survey.gpf")));
    // The project's store does not hold it, so the version does not name it.
    EXPECT_EQ(project.geodetic.selected_crs_code, 0);
}

TEST_F(LindrelImportTest, GeodeticFileThatIsNoStoreIsAWarning)
{
    // The file exists this time, so the failure comes from its content. The import still has to
    // succeed, with both codes set to 0 and the file left unchanged.
    const std::string garbage = Write("old survey.gpf", "not an SQLite file at all\n");
    ImportText("[General]\nSelectedCRSCode=32631\nSelectedOpCode=1133\n");
    EXPECT_TRUE(HasWarningContaining(importer, "coordinate reference system 32631 could not be copied"));
    EXPECT_TRUE(HasWarningContaining(importer, "coordinate operation 1133 could not be copied"));
    EXPECT_EQ(project.geodetic.selected_crs_code, 0);
    EXPECT_EQ(project.geodetic.selected_op_code, 0);
    EXPECT_EQ(TestSupport::ReadFile(garbage), "not an SQLite file at all\n");
}

TEST_F(LindrelImportTest, VersionsWithoutCodesLeaveTheGeodeticStoresAlone)
{
    // A code of 0, as in version 1, and an absent code, as in version 2, both mean that there is
    // nothing to copy. Then not even the missing sibling store is worth a message, and the project
    // gets no store.
    ImportText("[VERSION]\nMaxVersion=2\n[General]\nSelectedCRSCode=0\n");
    EXPECT_FALSE(importer.HasMessages()) << importer.GetMessageText();
    EXPECT_FALSE(std::filesystem::exists(project.GetGeodeticFilePath()));
    EXPECT_FALSE(std::filesystem::exists(PathOf("old survey.gpf")));
}

// A sibling geodetic store with WGS 84 / UTM zone 31N, the transformation
// ED50 to WGS 84 (1) and a user CRS, all taken from the reference store.
class LindrelGeodeticTest : public LindrelImportTest {
protected:
    void SetUp() override
    {
        LindrelImportTest::SetUp();
        // Skipping leaves SetUp at once and keeps the test body from running, so nothing below
        // needs to handle a missing reference.
        if (!std::filesystem::exists(ReferenceStorePath()))
            GTEST_SKIP() << "no reference store at " << ReferenceStorePath();
        reference = EPSG::EPSG_DB::OpenReference(ReferenceStorePath(), folder.string());
        ASSERT_FALSE(reference->HasError()) << reference->GetErrorText();

        // Both stores are local to SetUp and are closed when it ends, before the test takes the
        // bytes of the sibling's store and the importer opens it.
        auto sibling = OpenStore(PathOf("old survey.gpf"));
        ASSERT_TRUE(sibling);
        EPSG::Importer fromReference(reference.get(), sibling.get());
        // Import returns the code under which the entity is stored. It has to equal the one asked
        // for, as the sibling text names these codes.
        ASSERT_EQ(fromReference.Import(32631, EPSG::EntityType::CoordRefSys), 32631) << fromReference.GetLastError();
        ASSERT_EQ(fromReference.Import(1133, EPSG::EntityType::CoordOp), 1133) << fromReference.GetLastError();
        siblingUserCode = CreateUserCRS(*sibling, "Sibling WGS 84");
        ASSERT_NE(siblingUserCode, 0);

        // The project's store already holds a user CRS at the sibling's code,
        // so the copy takes another.
        auto own = OpenStore(project.GetGeodeticFilePath());
        ASSERT_TRUE(own);
        // The clash of codes is what the test depends on. If the two stores gave out different
        // codes, the copy could keep its own and the renumbering would go untested.
        ASSERT_EQ(CreateUserCRS(*own, "Project WGS 84"), siblingUserCode);
    }

    // Reports a failure and returns null instead of using ASSERT, which needs a function returning
    // void; the callers therefore check the pointer.
    std::unique_ptr<EPSG::EPSG_DB> OpenStore(const std::string& path)
    {
        auto store = EPSG::EPSG_DB::OpenWorking(path, folder.string(), false);
        if (store->HasError()) {
            ADD_FAILURE() << store->GetErrorText();
            return nullptr;
        }
        // Has to run before CreateUserCRS, which looks for coordinate system 6422 in the store
        // itself. The project's store gets no other content before that call.
        EPSG::EPSG_DB_Populator(*store).Run();
        return store;
    }

    // Returns the code the store gave to the new CRS, or 0 after a reported failure. The reference
    // store has to be open already, as the datum and the extent come from it.
    int CreateUserCRS(EPSG::EPSG_DB& store, const std::string& name)
    {
        EPSG::CRSOptions options;
        options.kind = 3;  // geographic 2D
        options.name = name;
        options.coordinateSystem = EPSG::EntitySource(6422, &store);
        options.geodeticDatum = EPSG::EntitySource(6326, reference.get());
        options.extent = EPSG::EntitySource(1262, reference.get());
        EPSG::CRSManager manager;
        if (!manager.CreateCRS(store, options) || !options.createdCRS) {
            ADD_FAILURE() << manager.GetLastError();
            return 0;
        }
        return options.createdCRS->coord_ref_sys_code;
    }

    static int Scalar(EPSG::EPSG_DB& store, const std::string& sql) { return store.GetConnection()->ExecuteScalar(sql); }

    std::unique_ptr<EPSG::EPSG_DB> reference;
    // In the sibling's store this code means "Sibling WGS 84", in the project's store "Project WGS
    // 84". A code taken over unchanged would thus silently select the wrong system.
    int siblingUserCode = 0;
};

TEST_F(LindrelGeodeticTest, CopiesTheEntitiesOfEveryVersionAndFollowsTheirNewCodes)
{
    const std::string siblingStore = PathOf("old survey.gpf");
    // Compared at the end of the test: copying from the sibling's store must not write to it.
    const std::string siblingBytes = TestSupport::ReadFile(siblingStore);
    const std::string user = std::to_string(siblingUserCode);
    // Versions 2 and 3 name the same user CRS, to show that it is copied once and that both follow
    // its new code. Version 3 also names operation 1311, which SetUp did not import into the
    // sibling's store.
    ImportText("[VERSION]\nVersion=1\nMaxVersion=3\n"
               "[General]\nSelectedCRSCode=32631\nSelectedOpCode=1133\n"
               "[2_General]\nSelectedCRSCode=" + user + "\nSelectedCRSCode2=32631\n"
               "[3_General]\nSelectedCRSCode=" + user + "\nSelectedOpWGS84InputCode=1311\n");

    auto store = EPSG::EPSG_DB::OpenWorking(project.GetGeodeticFilePath(), folder.string(), true);
    ASSERT_FALSE(store->HasError()) << store->GetErrorText();
    EXPECT_EQ(Scalar(*store, "select count(*) from epsg_coordinatereferencesystem where coord_ref_sys_code = 32631"),
              1);
    EXPECT_EQ(Scalar(*store, "select count(*) from epsg_coordoperation where coord_op_code = 1133"), 1);
    // Looked up by name, because its code is chosen during the import and not known beforehand.
    const int copiedUserCode = Scalar(*store, "select coord_ref_sys_code from epsg_coordinatereferencesystem "
                                              "where coord_ref_sys_name = 'Sibling WGS 84'");
    EXPECT_NE(copiedUserCode, siblingUserCode);
    // Copied once, though two versions name it.
    EXPECT_EQ(Scalar(*store, "select count(*) from epsg_coordinatereferencesystem "
                             "where coord_ref_sys_name = 'Sibling WGS 84'"),
              1);

    const KorvatelProject first = ReadVersion(1);
    EXPECT_EQ(first.geodetic.selected_crs_code, 32631);
    EXPECT_EQ(first.geodetic.selected_op_code, 1133);
    const KorvatelProject second = ReadVersion(2);
    // The user CRS follows its new code, while the second code of the same version, 32631, was
    // free in the project's store and stays.
    EXPECT_EQ(second.geodetic.selected_crs_code, copiedUserCode);
    EXPECT_EQ(second.geodetic.selected_crs_code_2, 32631);
    const KorvatelProject third = ReadVersion(3);
    EXPECT_EQ(third.geodetic.selected_crs_code, copiedUserCode);
    // The sibling's store lacks it: a warning, and the version names nothing.
    EXPECT_EQ(third.geodetic.selected_op_wgs84_input_code, 0);
    EXPECT_TRUE(HasWarningContaining(importer, "version 3: coordinate operation 1311 could not be copied"));
    // The count shows that the missing operation is the sole complaint: neither the renumbering
    // nor the second use of the same CRS gives a warning.
    EXPECT_EQ(importer.GetWarnings().size(), 1u) << importer.GetWarningText();
    EXPECT_EQ(project.geodetic.selected_crs_code, 32631);

    EXPECT_EQ(TestSupport::ReadFile(siblingStore), siblingBytes);
}

}  // namespace
