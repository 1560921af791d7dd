/*
 * Converts a Lindrel project file, with its geodetic store and client comment file, into a project
 * file of this program. Each version is read into the same project object, its geodetic codes are
 * exchanged for those of the project's own store, and the result is written to one settings file
 * that is saved at the end. The readers take their section names from shared state that must be
 * set for the version first. The two stores and the list of copied codes last for one import,
 * across its versions. Errors end the import, while warnings let it go on with a substitute value.
 */
#include "domain/project/data/LindrelProjectImporter.h"

#include "app/FileUtils.h"
#include "app/IniSettings.h"
#include "app/ListUtils.h"
#include "app/StringUtils.h"
#include "domain/epsg/crs/Importer.h"
#include "domain/epsg/entities/Vocabulary.h"
#include "domain/epsg/static/EPSG_DB_Populator.h"
#include "domain/epsg/store/EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "domain/project/model/ProjectEnums.h"

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>

namespace App {

using Domain::ExdatParms;
using Domain::KorvatelProject;
using Domain::KorvatelProjectManager;
using Domain::EPSG::EntityType;

namespace {

// This section is read without a version prefix, as it tells how many versions the file holds.
constexpr const char* VersionSection = "VERSION";
// ApplyHeaderLines indexes its arrays up to 10 for P1 and 11 for SPS, so neither count may be
// lowered without changing the assignments there.
constexpr int P1HeaderLines = 11;
constexpr int SPSHeaderLines = 12;
// ReadVessel reads only a count and a separation for the streamers, so their inline offset is this
// fixed value.
constexpr double StreamerInlineOffset = 100.0;

// Delegating to the manager keeps the form of an indexed key the same as the manager's own.
std::string IndexedKey(const std::string& key, int index) { return KorvatelProjectManager::GetIndexedKey(key, index); }

// Version 1 uses the bare name and later ones carry their number: "General" for version 1,
// "3_General" for version 3.
std::string Prefixed(int version, const std::string& name)
{
    return version > 1 ? Utils::IntToStr(version) + "_" + name : name;
}

// The sibling's record letter; any other character, lower-case ones included,
// leaves the record type as it is.
void ApplyRecordLetter(char letter, int& recordType)
{
    switch (letter) {
    case 'C': recordType = Domain::OutputRecordType::CMP; break;
    case 'S': recordType = Domain::OutputRecordType::Source; break;
    case 'V': recordType = Domain::OutputRecordType::Vessel; break;
    case 'A':
    case 'Z': recordType = Domain::OutputRecordType::Other; break;
    default: break;
    }
}

// A header date line in a form the project file's dates are read in; any
// other text, an empty one included, leaves the date as it is.
void ApplyDateLine(const std::string& line, TDateTime& date)
{
    if (const auto parsed = ParseDateTimeText(Utils::Trim(line)))
        date = *parsed;
}

// The overload with an error code does not throw for a path that cannot be examined; such a path,
// like a folder, gives false.
bool IsFile(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

// The tables have to be filled before any ReadEnum call, since both the default texts and the
// values come from them.
LindrelProjectImporter::LindrelProjectImporter() { InitialiseEnumTables(); }

// Import closes the stores itself; this covers an import that was left by an exception.
LindrelProjectImporter::~LindrelProjectImporter() { CloseGeodeticStores(); }

// Each table pairs the texts of the Lindrel file with the project's values and ends with its
// default. That default is also what the shorter ReadEnum takes for an absent key, so changing it
// changes how files without the key import.
void LindrelProjectImporter::InitialiseEnumTables()
{
    namespace D = Domain;
    // The five automatic-or-manual choices share their texts and values.
    const auto automaticOrManual = [] { return EnumStringCast<int>({{0, "Automatic"}, {1, "Manual"}}, 0); };
    binGridDefinitionSource_ = automaticOrManual();
    binGridExtentMode_ = automaticOrManual();
    coastlineLimitsMode_ = automaticOrManual();
    sailLineSeparationMode_ = automaticOrManual();
    binWidCalcMode_ = automaticOrManual();

    // "Bin Corner" with a blank, "BinCentre" without: the sibling's own texts.
    binGridOriginLocation_ = {{{D::BinGridOriginLocation::BinCorner, "Bin Corner"},
                               {D::BinGridOriginLocation::BinCentre, "BinCentre"}},
                              D::BinGridOriginLocation::BinCorner};
    polygonAlignment_ = {{{D::PolygonAlignment::BinEdge, "BinEdge"}, {D::PolygonAlignment::BinCentre, "BinCentre"}},
                         D::PolygonAlignment::BinEdge};
    cmpForLineNumbering_ = {{{D::CMPForLineNumbering::High, "High"}, {D::CMPForLineNumbering::Low, "Low"}},
                            D::CMPForLineNumbering::Low};
    lineNumberingMode_ = {{{D::LineNumberingMode::AutoFromCMP, "AutoFromCMP"},
                           {D::LineNumberingMode::CmpLineLowHigh, "CmpLineLowHigh"},
                           {D::LineNumberingMode::Manual, "Manual"},
                           {D::LineNumberingMode::NearestBin, "Nearest Bin"}},
                          D::LineNumberingMode::AutoFromCMP};
    coordSystemType_ = {{{D::CoordSystemType::Geographic, "Geographic Coordinates"},
                         {D::CoordSystemType::Grid, "Grid Coordinates"}},
                        D::CoordSystemType::Grid};
    imageResolution_ = {{{LowRes, "LowRes"}, {MediumRes, "MediumRes"}, {HighRes, "HighRes"}}, LowRes};
}

// Must run before any reader of a version. All the names are replaced together, so no reader can
// pick up a section of the version before: for version 2 the general section becomes "2_General"
// and the coastline section "2_Coastline".
void LindrelProjectImporter::SetSectionNames(int version)
{
    sections_.general = Prefixed(version, "General");
    sections_.base4D = Prefixed(version, "Base4D");
    sections_.sourceInfo = Prefixed(version, "SourceInfo");
    sections_.polyFileParms = Prefixed(version, "PolyFileParms");
    sections_.lineFileParms = Prefixed(version, "LineFileParms");
    sections_.exclusionPolyFiles = Prefixed(version, "ExclusionPolyFiles");
    sections_.threeDSegmented = Prefixed(version, "ThreeDSegmented");
    sections_.obnNodeFileParms = Prefixed(version, "OBNNodeFileParms");
    sections_.header = Prefixed(version, "Header");
    sections_.graphics = Prefixed(version, "Graphics");
    sections_.shapeFile = Prefixed(version, "ShapeFile");
    sections_.coastline = Prefixed(version, "Coastline");
}

// Brings a count into lower..MaxCount, so that a damaged number cannot drive the loops and list
// sizes built on it. NumStreamers = 0 with a lower bound of 1 gives 1 and a warning that names the
// section, the key and both values. An absent key gives the default, which passes through the same
// limits.
int LindrelProjectImporter::ReadCount(const IniSettings& ini, const std::string& section, const std::string& key,
                                      int defaultValue, int lower)
{
    const int value = ini.ReadInteger(section, key, defaultValue);
    const int taken = std::clamp(value, lower, MaxCount);
    if (taken != value)
        AddWarning("[" + section + "] " + key + " = " + Utils::IntToStr(value) + " is outside " +
                   Utils::IntToStr(lower) + ".." + Utils::IntToStr(MaxCount) + ", " + Utils::IntToStr(taken) +
                   " taken");
    return taken;
}

// The default is a text, not a value: it goes through the table just as a text from the file does,
// so a default that the table does not hold ends as the table's own default.
int LindrelProjectImporter::ReadEnum(const IniSettings& ini, const std::string& section, const std::string& key,
                                     const EnumStringCast<int>& table, const std::string& defaultText)
{
    return table.ToEnum(ini.ReadString(section, key, defaultText));
}

int LindrelProjectImporter::ReadEnum(const IniSettings& ini, const std::string& section, const std::string& key,
                                     const EnumStringCast<int>& table)
{
    return ReadEnum(ini, section, key, table, table.GetDefaultText());
}

// Returns true only when all versions were written and the current one was set; each false return
// has added an error first. The project object is changed along the way, so after a failure it may
// hold a partly imported version.
bool LindrelProjectImporter::Import(const std::string& path, KorvatelProject& project)
{
    // A missing file would read as an empty one and import as defaults.
    if (!IsFile(path)) {
        AddError("the Lindrel project file " + path + " does not exist");
        return false;
    }
    const IniSettings ini(path, true, IniSettings::LongMaxListLength);
    if (!ini.IsOk()) {
        AddError("could not read the Lindrel project file " + path + ": " + ini.GetErrorText());
        return false;
    }

    // A file without this key counts as having one version, whose sections carry no prefix.
    const int maxVersion = ReadCount(ini, VersionSection, "MaxVersion", 1, 1);
    // The current version must be one that gets written. With MaxVersion = 3, a Version of 0 or 5
    // becomes 3 with a warning.
    int current = ini.ReadInteger(VersionSection, "Version", 1);
    if (current < 1 || current > maxVersion) {
        AddWarning("[" + std::string(VersionSection) + "] Version = " + Utils::IntToStr(current) + " is outside 1.." +
                   Utils::IntToStr(maxVersion) + ", version " + Utils::IntToStr(maxVersion) + " made current");
        current = maxVersion;
    }

    KorvatelProjectManager manager;
    const bool written = WriteVersions(ini, path, maxVersion, manager, project);
    // Closed before the result is looked at, so that both outcomes release the stores. The copied
    // codes go with them, since they hold only for this pair of stores.
    CloseGeodeticStores();
    if (!written)
        return false;
    // Needed after the loop because WriteVersions leaves the project at the last version, which
    // need not be the file's current one.
    if (!manager.SetCurrentVersion(project, current)) {
        AddErrors(manager.GetErrors());
        return false;
    }
    return true;
}

// Runs the read, copy and write steps for each version in turn on the same project object. A
// version therefore starts with the values of the one before, and its readers have to overwrite or
// clear what they own.
bool LindrelProjectImporter::WriteVersions(const IniSettings& ini, const std::string& path, int maxVersion,
                                           KorvatelProjectManager& manager, KorvatelProject& project)
{
    // All versions go into one opened project file, written out once: saving
    // the whole file for each version would take time growing with the
    // square of the version count.
    IniSettings projectFile(project.path, false, IniSettings::DefaultMaxListLength);
    // Returns false so that it can stand in a return expression. The error text is fetched when it
    // is called, so it tells of the failure just met.
    const auto saveFailed = [&] {
        AddError("could not save the project file " + projectFile.GetPath() + ": " + projectFile.GetErrorText());
        return false;
    };
    if (!projectFile.IsOk())
        return saveFailed();
    // Set before the loop, so that the first version is already written with the full count.
    project.max_version = maxVersion;
    for (int version = 1; version <= maxVersion; ++version) {
        project.current_version = version;
        ReadVersion(ini, version, path, project);
        // Belongs between reading and writing: it replaces the codes of the Lindrel store by those
        // valid in the project's store, and WriteToIni must see the replaced ones. It fails only
        // when the project's store cannot be used, and then the loop ends before UpdateFile is
        // reached.
        if (!ImportGeodeticEntities(path, project))
            return false;
        manager.WriteToIni(projectFile, project);
    }
    // The error is added only when UpdateFile reports failure; after a success the right side is
    // not evaluated.
    return projectFile.UpdateFile() || saveFailed();
}

// The order matters in two places. The output file type comes before ReadHeader, which picks a
// header layout by it, and ReadGeneral comes before ReadBinGrid, which asks whether this is a node
// survey and needs this version's survey type for the answer.
void LindrelProjectImporter::ReadVersion(const IniSettings& ini, int version, const std::string& path,
                                         KorvatelProject& project)
{
    SetSectionNames(version);
    // The header lines are chosen by this version's own output file type, not
    // by the one the previous version left in the project.
    project.output.file_type = ini.ReadInteger(sections_.general, "FileType", 0);

    ReadGeneral(ini, project);
    ReadBinGrid(ini, project);
    ReadVessel(ini, project);
    ReadGeometry(ini, project);
    ReadOBN(ini, project);
    ReadShotPoints(ini, project);
    ReadLineName(ini, project);
    ReadHeader(ini, path, project);
    ReadGraphicsFileList(ini, project);
    ReadOutput(ini, project);
    ReadMap(ini, project);
}

void LindrelProjectImporter::ReadGeneral(const IniSettings& ini, KorvatelProject& project)
{
    const std::string& g = sections_.general;
    project.general.survey_type = ini.ReadInteger(g, "SurveyType", 0);
    project.general.is_4d_base = ini.ReadBool(sections_.base4D, "Is4DBase", false);

    Domain::GeodeticParms& geodetic = project.geodetic;
    // These codes still refer to the Lindrel store. ImportGeodeticEntities later exchanges them in
    // place, and 0 stands for nothing selected.
    geodetic.selected_crs_code = ini.ReadInteger(g, "SelectedCRSCode", 0);
    geodetic.selected_crs_code_2 = ini.ReadInteger(g, "SelectedCRSCode2", 0);
    geodetic.selected_op_code = ini.ReadInteger(g, "SelectedOpCode", 0);
    geodetic.apply_wgs84_trans = ini.ReadBool(g, "ApplyWGS84Trans", false);
    geodetic.selected_op_wgs84_input_code = ini.ReadInteger(g, "SelectedOpWGS84InputCode", 0);
    geodetic.selected_op_wgs84_output_code = ini.ReadInteger(g, "SelectedOpWGS84OutputCode", 0);
    geodetic.second_crs_active = ini.ReadBool(g, "SecondCRSActive", false);
    geodetic.crs_id_1 = ini.ReadString(g, "CRSId1", "");
    geodetic.crs_id_2 = ini.ReadString(g, "CRSId2", "");
}

void LindrelProjectImporter::ReadBinGrid(const IniSettings& ini, KorvatelProject& project)
{
    const std::string& g = sections_.general;
    ::BinGridParms& grid = project.bin_grid;
    grid.method = ini.ReadInteger(g, "BinGridMethod", 0);
    grid.i_0 = ini.ReadFloat(g, "I0", 0.0);
    grid.j_0 = ini.ReadFloat(g, "J0", 0.0);
    // The increments default to 1 rather than 0, so a file without them still gives bin numbers
    // that advance.
    grid.i_inc = ini.ReadFloat(g, "IInc", 1.0);
    grid.j_inc = ini.ReadFloat(g, "JInc", 1.0);
    // The origin is read in both forms, grid and geographic; origin_coords_type below tells which
    // of them was entered.
    grid.origin_E = ini.ReadFloat(g, "BinningGridEasting", 0.0);
    grid.origin_N = ini.ReadFloat(g, "BinningGridNorthing", 0.0);
    grid.origin_lat = ini.ReadFloat(g, "BinningGridOriginLatitude", 0.0);
    grid.origin_lon = ini.ReadFloat(g, "BinningGridOriginLongitude", 0.0);
    grid.bin_wid = ini.ReadFloat(g, "BinWid", 0.0);
    grid.bin_len = ini.ReadFloat(g, "BinLen", 6.25);
    grid.orientation = ini.ReadFloat(g, "BinningGridOrientation", 0.0);
    grid.definition_source = ReadEnum(ini, g, "BinGridDefinitionSource", binGridDefinitionSource_);
    grid.bin_wid_calc_mode = ReadEnum(ini, g, "BinWidCalcMode", binWidCalcMode_);
    grid.target_alignment = ini.ReadInteger(g, "TargetAlignment", 0);
    grid.origin_coords_type = ReadEnum(ini, g, "BinningGridOriginSourceType", coordSystemType_);
    grid.origin_location = ReadEnum(ini, g, "BinGridOriginLocation", binGridOriginLocation_);
    grid.extent_mode = ReadEnum(ini, g, "BinningGridExtentMode", binGridExtentMode_);
    // The keys IOrig and JOrig fill the offsets, whereas I0 and J0 above fill i_0 and j_0; the
    // similar names are easily swapped.
    grid.i_offset = ini.ReadInteger(g, "IOrig", 0);
    grid.j_offset = ini.ReadInteger(g, "JOrig", 0);
    grid.i_max = ini.ReadFloat(g, "IMax", 0.0);
    grid.j_max = ini.ReadFloat(g, "JMax", 0.0);
    grid.iaxis_inline = ini.ReadBool(g, "IAxisInline", false);
    grid.auto_grid_orientation = ini.ReadBool(g, "AutoGridOrientation", false);
    // Node surveys align their polygons on bin centres unless the file says otherwise.
    const int alignment = project.IsOBN() ? Domain::PolygonAlignment::BinCentre : Domain::PolygonAlignment::BinEdge;
    // The chosen value is turned back into its text because ReadEnum takes its default as a text:
    // a node survey without the key reads "BinCentre".
    grid.polygon_alignment = ReadEnum(ini, g, "PolygonAlignment", polygonAlignment_, polygonAlignment_.GetText(alignment));
}

// Rebuilds the sources and streamers from the few numbers the file has. The source count may be 0,
// which leaves the list empty, while the streamer count is at least 1.
void LindrelProjectImporter::ReadVessel(const IniSettings& ini, KorvatelProject& project)
{
    Domain::VesselParms& vessel = project.vessel;
    // The project object is used for every version, so without this the sources of one version
    // would be added to those of the next.
    vessel.sources.clear();
    const int sourceCount = ReadCount(ini, sections_.sourceInfo, "SourceInfoCount", 0);
    for (int i = 0; i < sourceCount; ++i) {
        Domain::SourceDefinition source;
        // Missing keys give -1 for the id and the offset, so an entry with gaps is still added and
        // the list keeps the length of the count.
        source.id = ini.ReadInteger(sections_.sourceInfo, IndexedKey("SourceInfoID", i), -1);
        source.X = ini.ReadFloat(sections_.sourceInfo, IndexedKey("SourceInfoOffset", i), -1.0);
        source.Y = 0.0;
        vessel.sources.push_back(source);
    }
    const int streamerCount = ReadCount(ini, sections_.general, "NumStreamers", 1);
    const double separation = ini.ReadFloat(sections_.general, "StreamerSep", 0.0);
    // The file does not describe streamers one by one; the count and the common separation are
    // enough for the vessel to lay out a default set.
    vessel.SetDefaultStreamers(streamerCount, 1, 0, separation, StreamerInlineOffset);
}

void LindrelProjectImporter::ReadGeometry(const IniSettings& ini, KorvatelProject& project)
{
    const std::string& g = sections_.general;
    Domain::GeometryParms& geometry = project.geometry;
    // The survey polygon file, the line file, the node file and each exclusion file share one
    // layout of keys, so all go through ReadExdatSection with their own section.
    ReadExdatSection(ini, sections_.polyFileParms, geometry.polyfile_parms);
    ReadExdatSection(ini, sections_.lineFileParms, geometry.linefile_parms);
    ReadExclusionPolyFiles(ini, project);
    geometry.line_direction = ini.ReadFloat(g, "LineDirection", 0.0);
    geometry.sail_line_separation_mode = ReadEnum(ini, g, "SailLineSeparationMode", sailLineSeparationMode_);
    geometry.sail_line_separation = ini.ReadFloat(g, "SailLineSeparation", 0.0);
    // For a curved survey these centres and the maximum radius are also what InputPositionsArea
    // builds its area from; the second centre counts for a coil.
    geometry.spiral_E0 = ini.ReadFloat(g, "SpiralE0", 0.0);
    geometry.spiral_N0 = ini.ReadFloat(g, "SpiralN0", 0.0);
    geometry.spiral_max_radius = ini.ReadFloat(g, "SpiralMaxRadius", 0.0);
    geometry.spiral_min_radius = ini.ReadFloat(g, "SpiralMinRadius", 0.0);
    geometry.spiral_azimuth = ini.ReadFloat(g, "SpiralAzimuth", 0.0);
    geometry.spiral_dir = ini.ReadBool(g, "SpiralDir", false);
    geometry.spiral_spacing = ini.ReadFloat(g, "SpiralSpacing", 0.0);
    geometry.spiral_E1 = ini.ReadFloat(g, "SpiralE1", 0.0);
    geometry.spiral_N1 = ini.ReadFloat(g, "SpiralN1", 0.0);
    geometry.spiral_coil_spacing = ini.ReadFloat(g, "SpiralCoilSpacing", 0.0);
    geometry.max_sps_per_line = ini.ReadInteger(g, "MaxSPsPerLine", 0);
    geometry.segment_direction_nodes = ini.ReadIntegerList(g, "LineDirectionNode");
    geometry.segment_border_calculation_type =
        ini.ReadInteger(sections_.threeDSegmented, "SegmentBorderCalculationType", 0);
    // A file without this key gets a gap of 500, not 0 as most lengths here do.
    geometry.min_segment_gap = ini.ReadFloat(sections_.threeDSegmented, "MinSegmentGap", 500.0);
}

void LindrelProjectImporter::ReadOBN(const IniSettings& ini, KorvatelProject& project)
{
    const std::string& g = sections_.general;
    Domain::OBNParms& obn = project.obn;
    ReadExdatSection(ini, sections_.obnNodeFileParms, obn.nodefile_parms);
    obn.offset_radius = ini.ReadFloat(g, "OBNOffsetRadius", 0.0);
    obn.max_rcvr_dist = ini.ReadFloat(g, "OBNMaxRcvr", 0.0);
    obn.source_polygon = ini.ReadInteger(g, "OBNSourcePolygon", 0);
    obn.poly_file = ini.ReadStringUnquoted(g, "OBNPolyFile", "");
    obn.angular_interpolation = ini.ReadFloat(g, "OBNAngularInterpolation", 0.0);
}

void LindrelProjectImporter::ReadShotPoints(const IniSettings& ini, KorvatelProject& project)
{
    const std::string& g = sections_.general;
    Domain::ShotPointParms& sp = project.shot_points;
    sp.distance_mode = ini.ReadInteger(g, "DistMode", 0);
    sp.first_num = ini.ReadFloat(g, "FirstSPNum", 0.0);
    sp.inc = ini.ReadFloat(g, "SPNumInc", 1.0);
    sp.ndp = ini.ReadInteger(g, "SPNdp", 0);
    sp.interval = ini.ReadFloat(g, "SPInterval", 1.0);
    sp.output_interval = ini.ReadInteger(g, "OutputSPInterval", 0);
    sp.instrument_code_src = ini.ReadChar(g, "InstrumentCodeSource", ' ');
    sp.instrument_code_rcvr = ini.ReadChar(g, "InstrumentCodeRcvr", 'R');
    sp.align_sps = ini.ReadBool(g, "AlignSPs", false);
    sp.run_in = ini.ReadInteger(g, "RunIn", 0);
    sp.run_out = ini.ReadInteger(g, "RunOut", 0);
    sp.dithering = ini.ReadBool(g, "Dithering", false);
    sp.dither_range = ini.ReadFloat(g, "DitherRange", 0.0);
    // An absent key reads as a blank, which is no record letter, so the record type keeps the
    // value it had.
    ApplyRecordLetter(ini.ReadChar(g, "Record", ' '), sp.record_type);

    Domain::SurveyOffsetParms& offset = project.survey_offset;
    offset.apply_to_survey_polygon = ini.ReadBool(g, "OffsetSurveyPoly", false);
    offset.apply_to_exclusion_polygon = ini.ReadBool(g, "OffsetExclusionPoly", false);
    offset.range = ini.ReadFloat(g, "OffsetR", 0.0);
    offset.bearing = ini.ReadFloat(g, "OffsetB", 0.0);
}

void LindrelProjectImporter::ReadLineName(const IniSettings& ini, KorvatelProject& project)
{
    const std::string& g = sections_.general;
    Domain::LineNameParms& lineName = project.line_name;
    lineName.name = ini.ReadStringUnquoted(g, "LineName", "");
    lineName.pos = ini.ReadInteger(g, "LineNamePos", 0);
    // "Undefined" is no entry of the table: an absent key gives its default.
    lineName.numbering_mode = ReadEnum(ini, g, "LineNumbering", lineNumberingMode_, "Undefined");
    lineName.first_sail_line_number = ini.ReadFloat(g, "FirstSailLineNumber", 0.0);
    lineName.sail_line_number_increment = ini.ReadFloat(g, "SailLineNumberIncrement", 0.0);
    lineName.cmp_for_line_numbering = ReadEnum(ini, g, "CMPForLineNumbering", cmpForLineNumbering_);
    // Taken from the Base4D section, unlike the other line name settings, and on when the key is
    // absent.
    lineName.include_dir_in_linename = ini.ReadBool(sections_.base4D, "IncludeDirInLineName", true);
}

void LindrelProjectImporter::ReadHeader(const IniSettings& ini, const std::string& path, KorvatelProject& project)
{
    Domain::InfoParms& info = project.info;
    info.project_id = ini.ReadString(sections_.header, "ProjectIdentifier", "");
    info.survey_layout_description = ini.ReadString(sections_.header, "SurveyLayoutDescription", "");
    info.country_code_numeric = ini.ReadInteger(sections_.header, "CountryCodeNumeric", 0);
    info.country_code_text = ini.ReadString(sections_.header, "CountryCodeText", "");
    ReadClientComments(path, project);
    ApplyHeaderLines(ini, project);
}

// The comments stand in a file of their own, with the project file's name and the extension ccf.
// The read result is dropped on purpose, as the comments are optional and a missing file is no
// error. The name has no version in it, so all versions get the same text.
void LindrelProjectImporter::ReadClientComments(const std::string& path, KorvatelProject& project)
{
    std::vector<std::string> lines;
    (void)Utils::ReadLinesFromFile(Utils::ChangeExtension(path, "ccf"), lines);
    project.info.header_client_comment = std::move(lines);
}

// Both sets of header lines are read, but only the one that fits the output format is used. The
// two layouts are not aligned: P1 has a survey details line in second place that SPS lacks, so the
// lines after it sit one further on, with the client in sps[4] but in p1[5].
void LindrelProjectImporter::ApplyHeaderLines(const IniSettings& ini, KorvatelProject& project)
{
    std::array<std::string, P1HeaderLines> p1;
    for (int i = 0; i < P1HeaderLines; ++i)
        p1[static_cast<std::size_t>(i)] = ini.ReadString(sections_.general, IndexedKey("P1Header", i), "", true);
    std::array<std::string, SPSHeaderLines> sps;
    for (int i = 0; i < SPSHeaderLines; ++i)
        sps[static_cast<std::size_t>(i)] = ini.ReadString(sections_.general, IndexedKey("SPSHeader", i), "", true);

    Domain::InfoParms& info = project.info;
    // Relies on the output file type that ReadVersion set for this version before calling the
    // readers.
    if (project.IsSPSOutputFormat()) {
        info.survey_area = sps[0];
        // SPS has no line for the details, so they are emptied; otherwise the text of an earlier
        // P1 version would stay.
        info.survey_details.clear();
        ApplyDateLine(sps[1], info.start_date);
        ApplyDateLine(sps[2], info.issue_date);
        info.tape_version = sps[3];
        info.client = sps[4];
        info.geophysical_contractor = sps[5];
        info.positioning_contractor = sps[6];
        info.position_processing_contractor = sps[7];
        info.field_computer = sps[8];
        info.coordinate_position = sps[9];
        info.offset_from_coordinate_position = sps[10];
        info.clock_time = sps[11];
    } else {
        info.survey_area = p1[0];
        info.survey_details = p1[1];
        ApplyDateLine(p1[2], info.start_date);
        ApplyDateLine(p1[3], info.issue_date);
        info.tape_version = p1[4];
        info.client = p1[5];
        info.geophysical_contractor = p1[6];
        info.positioning_contractor = p1[7];
        info.position_processing_contractor = p1[8];
        // This line holds a number as text: " 12 " gives 12, while an empty or non-numeric line
        // gives 0.
        info.rx_groups_per_shot = Utils::StrToIntDef(Utils::Trim(p1[9]), 0);
        info.vertical_datum = p1[10];
    }
}

// Fills all the fields it names from one section but leaves parms.Type alone, so whoever creates a
// new ExdatParms has to set the type itself.
void LindrelProjectImporter::ReadExdatSection(const IniSettings& ini, const std::string& section, ExdatParms& parms)
{
    // The text fields default to a single blank rather than to an empty string, so a test for
    // emptiness alone does not find an absent key.
    parms.format = ini.ReadString(section, "Format", " ", true);
    parms.data_file_path = ini.ReadStringUnquoted(section, "Datafile", " ");
    parms.delimited = ini.ReadBool(section, "Delimited", false);
    parms.delimiter = ini.ReadString(section, "Delimiter", " ", true);
    parms.start_record = ini.ReadInteger(section, "StartRecord", 1);
    parms.PolylineEndpointsOnly = ini.ReadBool(section, "PolylineEndpointsOnly", false);
    parms.shpdb_line_name_field = ini.ReadString(section, "SHPDBLineNameField", " ", true);
    parms.shpdb_fsp_field = ini.ReadString(section, "SHPDBFSPField", " ", true);
    parms.shpdb_lsp_field = ini.ReadString(section, "SHPDBLSPField", " ", true);
}

void LindrelProjectImporter::ReadExclusionPolyFiles(const IniSettings& ini, KorvatelProject& project)
{
    std::vector<ExdatParms>& files = project.geometry.excl_polyfile_parms;
    // Cleared first, as the list still holds the files of the version read before.
    files.clear();
    const int count = ReadCount(ini, sections_.exclusionPolyFiles, "ExclusionPolyFileCount", 0);
    for (int i = 0; i < count; ++i) {
        ExdatParms parms;
        parms.Type = Domain::ExdatType::Coords;  // a polygon file, as the survey polygon file
        // Each file has a section of its own, named from the version's section name and the index,
        // so the version prefix carries over to it.
        ReadExdatSection(ini, IndexedKey(sections_.exclusionPolyFiles, i), parms);
        files.push_back(std::move(parms));
    }
}

void LindrelProjectImporter::ReadGraphicsFileList(const IniSettings& ini, KorvatelProject& project)
{
    std::vector<Domain::GraphicsFileInfo>& files = project.graphics.graphics_files;
    files.clear();
    const std::string& s = sections_.graphics;
    const int count = ReadCount(ini, s, "GraphicsFilesCount", 0);
    for (int i = 0; i < count; ++i) {
        const std::string name = ini.ReadString(s, IndexedKey("GraphicsFileName", i), "");
        const int colour = ini.ReadInteger(s, IndexedKey("GraphicsFileColour", i), 0);
        const bool plot = ini.ReadBool(s, IndexedKey("GraphicsFilePlot", i), true);
        // An entry without a name is dropped, so the list can be shorter than the count: three
        // entries with the second unnamed give two files. The one plot flag of the Lindrel file
        // sets both flags of the new entry.
        if (!name.empty())
            files.emplace_back(name, colour, plot, plot);
    }
}

void LindrelProjectImporter::ReadOutput(const IniSettings& ini, KorvatelProject& project)
{
    const std::string& g = sections_.general;
    const std::string& shp = sections_.shapeFile;
    Domain::OutputParms& output = project.output;
    output.root_file_name = ini.ReadStringUnquoted(g, "RootFileName", "");
    // Reads the same key and default as ReadVersion did, so the value stays the one that
    // ReadHeader worked with.
    output.file_type = ini.ReadInteger(g, "FileType", 0);
    output.sps_format_revision = ini.ReadInteger(g, "SPSFormatRevision", -1);
    output.output_cmp_lines_p190 = ini.ReadBool(g, "OutputCMP", false);
    output.dmm = ini.ReadBool(g, "DMM", false);
    output.output_report_pdf = ini.ReadBool(g, "OutputReportPdf", true);
    output.output_report_txt = ini.ReadBool(g, "OutputReportTxt", true);
    // The shapefile outputs have their own section and are on unless the file turns them off.
    output.output_shapefile_polylineM = ini.ReadBool(shp, "OutputPolylineMFile", true);
    output.legs_as_separate_lines_in_polylineM = ini.ReadBool(shp, "LegsAsSeparateLinesInPolylineMFile", true);
    output.output_shapefile_pointM = ini.ReadBool(shp, "OutputPointMFile", true);
    output.output_shapefile_polygon = ini.ReadBool(shp, "OutputPolygon", true);
    output.shapefile_output_sp_interval = ini.ReadInteger(shp, "ShapeFileOutputSPInterval", 1);
    output.shapefile_output_label_interval = ini.ReadInteger(shp, "ShapeFileOutputLabelInterval", 1);
}

void LindrelProjectImporter::ReadMap(const IniSettings& ini, KorvatelProject& project)
{
    const std::string& g = sections_.general;
    const std::string& c = sections_.coastline;
    Domain::MapParms& map = project.map;
    map.paper_size = ini.ReadInteger(g, "PaperSize", 0);
    map.grid_spacing = ini.ReadFloat(g, "GridSpacing", 0.0);
    map.info_pos = ini.ReadInteger(g, "InfoPos", 0);
    map.l_margin = ini.ReadFloat(g, "LMargin", 0.0);
    map.r_margin = ini.ReadFloat(g, "RMargin", 0.0);
    map.t_margin = ini.ReadFloat(g, "TMargin", 0.0);
    map.b_margin = ini.ReadFloat(g, "BMargin", 0.0);
    map.sp = ini.ReadBool(g, "ASP", false);
    map.sp_interval = ini.ReadFloat(g, "ASPInterval", 0.0);
    map.tick = ini.ReadBool(g, "ATick", false);
    map.tick_interval = ini.ReadInteger(g, "ATickInterval", 0);
    map.size = ini.ReadInteger(g, "ASize", 0);
    // The loop below indexes LayerCount entries without a check, so the array read here must have
    // at least that many; the count is passed for that reason.
    const std::vector<bool> layers = ini.ReadBoolArray(g, "OutputLayer", Domain::MapParms::LayerCount);
    for (int i = 0; i < Domain::MapParms::LayerCount; ++i)
        map.layer[static_cast<std::size_t>(i)] = layers[static_cast<std::size_t>(i)];
    map.coastline_resolution = ReadEnum(ini, c, "CoastlineResolution", imageResolution_);
    map.coastline_limits_mode = ReadEnum(ini, c, "CoastlineLimits", coastlineLimitsMode_);
    // The limits in degrees: latitudes as northings, longitudes as eastings.
    map.coastline_limits.Nmax = ini.ReadFloat(c, "MaxLat", 0.0);
    map.coastline_limits.Nmin = ini.ReadFloat(c, "MinLat", 0.0);
    map.coastline_limits.Emax = ini.ReadFloat(c, "MaxLon", 0.0);
    map.coastline_limits.Emin = ini.ReadFloat(c, "MinLon", 0.0);
}

// ---------------------------------------------------------------------------
// Geodetic entities

bool LindrelProjectImporter::ImportGeodeticEntities(const std::string& path, KorvatelProject& project)
{
    // Goes through the five selected codes of the version and replaces each by the code under
    // which the project's store holds the entity, or by 0 when it could not be had. A missing
    // entity gives a warning and not a failure.
    Domain::GeodeticParms& geodetic = project.geodetic;
    // Pointers into the project, so that the loop below can write the new codes back in place; the
    // type tells which kind of entity each code names.
    const std::array<std::pair<int*, EntityType>, 5> codes{{
        {&geodetic.selected_crs_code, EntityType::CoordRefSys},
        {&geodetic.selected_crs_code_2, EntityType::CoordRefSys},
        {&geodetic.selected_op_code, EntityType::CoordOp},
        {&geodetic.selected_op_wgs84_input_code, EntityType::CoordOp},
        {&geodetic.selected_op_wgs84_output_code, EntityType::CoordOp},
    }};
    // A version with no code set needs no store, so neither geodetic file is opened for its sake.
    if (std::none_of(codes.begin(), codes.end(), [](const auto& entry) { return *entry.first != 0; }))
        return true;
    // The stores are opened at the first version that has a code and then serve the later versions
    // too.
    if (!geodeticStoresOpened_ && !OpenGeodeticStores(path, project))
        return false;
    for (const auto& [code, type] : codes) {
        if (*code == 0)
            continue;
        // Worded before the code is overwritten, so that a warning names the number used in the
        // Lindrel file.
        const std::string what =
            (type == EntityType::CoordRefSys ? "coordinate reference system " : "coordinate operation ") +
            Utils::IntToStr(*code);
        *code = CopyGeodeticEntity(*code, static_cast<int>(type), what, project.current_version);
    }
    return true;
}

// Fails only over the project's own store. Trouble with the Lindrel store is a warning and still
// returns true, with entityImporter_ left empty; CopyGeodeticEntity then falls back on what the
// project's store already holds.
bool LindrelProjectImporter::OpenGeodeticStores(const std::string& path, const KorvatelProject& project)
{
    using Domain::EPSG::EPSG_DB;
    // Set before anything can fail, so that a missing Lindrel file is looked for and warned about
    // once, not again for each version.
    geodeticStoresOpened_ = true;
    // The project's store first: without it no version can keep a code.
    const std::string targetPath = project.GetGeodeticFilePath();
    targetStore_ = EPSG_DB::OpenWorking(targetPath, std::string(), false);
    // A store that opens read-only is refused as well, because entities have to be written into
    // it. That case may carry no error text, hence the wording of its own below.
    if (targetStore_->HasError() || targetStore_->IsReadOnly()) {
        AddError("could not open the geodetic file " + targetPath + ": " +
                 (targetStore_->HasError() ? targetStore_->GetErrorText() : std::string("it is read-only")));
        targetStore_.reset();
        return false;
    }
    // The fixed tables are filled before any entity is copied in. An exception from this step is
    // turned into an error, so Import returns false instead of throwing.
    try {
        Domain::EPSG::EPSG_DB_Populator(*targetStore_).Run();
    } catch (const std::exception& e) {
        AddError("could not fill the fixed tables of the geodetic file " + targetPath + ": " + e.what());
        targetStore_.reset();
        return false;
    }

    // The sibling's store is only read, and never created when it is missing.
    const std::string sourcePath = Utils::ChangeExtension(path, "gpf");
    if (!IsFile(sourcePath)) {
        AddWarning("the Lindrel geodetic file " + sourcePath +
                   " does not exist: no coordinate reference system or operation was copied");
        return true;
    }
    // A sibling file beside the project with the same name shares its store:
    // the entities are there already.
    if (Utils::GetFullPath(sourcePath) == targetStore_->GetPath())
        return true;
    sourceStore_ = EPSG_DB::OpenWorking(sourcePath, std::string(), true);
    // A file that opens without an error but offers no access to coordinate reference systems is
    // treated as unreadable too.
    if (sourceStore_->HasError() || !sourceStore_->GetDAO(EntityType::CoordRefSys)) {
        AddWarning("could not read the Lindrel geodetic file " + sourcePath + ": " + sourceStore_->GetErrorText() +
                   "; no coordinate reference system or operation was copied");
        sourceStore_.reset();
        return true;
    }
    // The importer is given plain pointers to both stores and does not own them, so they must
    // outlive it.
    entityImporter_ = std::make_unique<Domain::EPSG::Importer>(sourceStore_.get(), targetStore_.get());
    return true;
}

// Tries three ways in turn: a copy made earlier in this import, a fresh copy through the importer,
// and an entity of the same code already in the project's store. The returned code may differ from
// the one given; 0 means that none of them worked. targetStore_ must be open.
int LindrelProjectImporter::CopyGeodeticEntity(int code, int entityType, const std::string& what, int version)
{
    const auto type = static_cast<EntityType>(entityType);
    // The type is part of the key because a coordinate reference system and an operation can have
    // the same number.
    const std::pair<int, int> key{entityType, code};
    // A later version that selects the same entity gets the code of the first copy instead of a
    // second copy.
    if (const auto done = copiedCodes_.find(key); done != copiedCodes_.end())
        return done->second;

    std::string reason = "the Lindrel geodetic file is not available";
    if (entityImporter_) {
        const int copied = entityImporter_->Import(code, type);
        // The importer returns 0 for a failure, which is why 0 is not recorded as a copied code.
        if (copied != 0) {
            copiedCodes_[key] = copied;
            return copied;
        }
        reason = entityImporter_->GetLastError();
        if (reason.empty())
            reason = "the Lindrel geodetic file does not hold it";
    }
    // An entity the project's store already holds needs no copy.
    Domain::EPSG::EPSG_DAO* dao = targetStore_->GetDAO(type);
    // Here the code stays as it is, and it is remembered like a copied one.
    if (dao && dao->Exists(code)) {
        copiedCodes_[key] = code;
        return code;
    }
    // Failures are not remembered, so each version that loses the entity gets a warning with its
    // own number.
    AddWarning("version " + Utils::IntToStr(version) + ": " + what + " could not be copied (" + reason +
               "); the version does not keep it");
    return 0;
}

// The importer goes first because it holds pointers to both stores. Clearing the flag and the
// copied codes lets the same object import another file with stores of its own; calling this with
// nothing open does no harm.
void LindrelProjectImporter::CloseGeodeticStores()
{
    entityImporter_.reset();
    sourceStore_.reset();
    targetStore_.reset();
    copiedCodes_.clear();
    geodeticStoresOpened_ = false;
}

}  // namespace App
