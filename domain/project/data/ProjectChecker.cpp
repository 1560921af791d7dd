#include "domain/project/data/ProjectChecker.h"

#include "app/StringUtils.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/crs/MultiCRSSelectionEPSGParms.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/project/data/CommonModuleData.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/ProjectFileKeys.h"
#include "domain/project/model/PreplotRecords.h"
#include "domain/project/model/ProjectSection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace App {

namespace {

bool IsBlankCode(char code) { return code == '\0' || code == ' '; }

// Shot point increments, which the project file keeps to six decimals and a
// double holds exactly with them; stepping by an increment below the sixth
// decimal never gets anywhere.
constexpr double MaxShotPointNumber = Domain::ShotPointParms::MaxNumber;
constexpr double MinShotPointIncrement = 0.000001;
constexpr double MaxSurveySpan = Domain::ProjectKeys::MaxSurveySpan;

std::string FormatLimit(double limit) { return limit < 1.0 ? Utils::FormatFloat(limit, 6) : Utils::FloatToStr(limit); }

void CheckCount(KorvatelProjectChecker& checker, const std::string& section, const std::string& key, int count,
                int limit)
{
    if (count > limit)
        checker.AddSectionError(section, key + " " + std::to_string(count) + " is more than " + std::to_string(limit));
}

// The section as the checks name it.
std::string CheckedSectionName(Domain::ProjectSection section)
{
    return section == Domain::ProjectSection::ShotPoints ? "Shotpoints" : Domain::GetProjectSectionName(section);
}

// Every number key of a record against the limits of the key table; the keys
// of a list's element end in "_" and its index.
template <class Record>
void CheckKeyLimits(KorvatelProjectChecker& checker, Domain::ProjectSection section,
                    Domain::ProjectKeys::Keys<Record> keys, const Record& record, const std::string& suffix = {})
{
    for (const Domain::ProjectKeys::Key<Record>& key : keys) {
        double value = 0.0;
        if (!key.GetNumber(record, value))
            continue;
        const std::string fault = Domain::ProjectKeys::LimitsFault(key.key, suffix, value, key.limits);
        if (!fault.empty())
            checker.AddSectionError(CheckedSectionName(section), fault);
    }
}

// Values no survey has: the checks of the other rules only ask for a positive
// number, which a NaN, 1e308 or 1e-300 is not refused by. The ranges are those
// of the key table, which the manual lists.
void CheckLimits(KorvatelProjectChecker& checker, const Domain::KorvatelProject& project)
{
    using Domain::ProjectSection;
    using Domain::VesselParms;
    namespace Keys = Domain::ProjectKeys;
    CheckKeyLimits(checker, ProjectSection::General, Keys::General(), project.general);
    CheckKeyLimits(checker, ProjectSection::BinningGrid, Keys::BinGrid(), project.bin_grid);
    CheckKeyLimits(checker, ProjectSection::Vessel, Keys::Vessel(), project.vessel);
    const VesselParms& vessel = project.vessel;
    CheckCount(checker, "Vessel", "SourceDefinitionCount", vessel.GetNumSources(), VesselParms::MaxDefinitions);
    CheckCount(checker, "Vessel", "StreamerDefinitionCount", vessel.GetNumStreamers(), VesselParms::MaxDefinitions);
    for (std::size_t i = 0; i < vessel.sources.size(); ++i)
        CheckKeyLimits(checker, ProjectSection::Vessel, Keys::SourceDefinitions(), vessel.sources[i],
                       "_" + std::to_string(i));
    for (std::size_t i = 0; i < vessel.streamers.size(); ++i)
        CheckKeyLimits(checker, ProjectSection::Vessel, Keys::StreamerDefinitions(), vessel.streamers[i],
                       "_" + std::to_string(i));
    CheckKeyLimits(checker, ProjectSection::Geometry, Keys::Geometry(), project.geometry);
    CheckKeyLimits(checker, ProjectSection::OBN, Keys::OBN(), project.obn);
    CheckKeyLimits(checker, ProjectSection::ShotPoints, Keys::ShotPoints(), project.shot_points);
    CheckKeyLimits(checker, ProjectSection::SurveyOffset, Keys::SurveyOffset(), project.survey_offset);
    CheckKeyLimits(checker, ProjectSection::LineName, Keys::LineName(), project.line_name);
    CheckKeyLimits(checker, ProjectSection::Output, Keys::Output(), project.output);
    CheckKeyLimits(checker, ProjectSection::Map, Keys::Map(), project.map);
    CheckKeyLimits(checker, ProjectSection::Map, Keys::CoastlineLimits(), project.map.coastline_limits);

    const Domain::ShotPointParms& shotPoints = project.shot_points;
    if (shotPoints.inc > 0.0 && shotPoints.inc < MinShotPointIncrement)
        checker.AddSectionError("Shotpoints", "inc " + Utils::FloatToStr(shotPoints.inc) + " is below " +
                                                  FormatLimit(MinShotPointIncrement));
    else if (shotPoints.inc > 0.0 && !(shotPoints.inc <= MaxShotPointNumber))
        checker.AddSectionError("Shotpoints", "inc " + Utils::FloatToStr(shotPoints.inc) + " is outside -" +
                                                  FormatLimit(MaxShotPointNumber) + " to " +
                                                  FormatLimit(MaxShotPointNumber));
}

// A streamer survey's automatic bin width acrossline is the smallest spacing of
// its CMP lines: one source and one streamer give one CMP line and a width of
// 0, with which the run finds no line to lay out ("Unable to compute
// preplots"). Its sail line separation may still be given by hand, so the
// checks of the separation do not find it; here the page and field are named.
void CheckAutomaticBinWidth(KorvatelProjectChecker& checker, const Domain::KorvatelProject& project)
{
    const ::BinGridParms& binGrid = project.bin_grid;
    if (!project.UsesBinGrid() || !project.UsesStreamers() || project.vessel.sources.empty() ||
        binGrid.bin_wid_calc_mode == Domain::BinWidCalcMode::Manual)
        return;
    std::vector<Domain::CMPDef> definitions = Domain::ListCMPDefinitions(project);
    Domain::SortCMPDefinitions(definitions);
    if (Domain::SmallestCMPSpacing(definitions) > 0.0)
        return;
    const Domain::VesselParms& vessel = project.vessel;
    const std::string spread = vessel.GetNumSources() == 1 && vessel.GetNumStreamers() == 1
                                   ? "one source and one streamer give"
                                   : "the sources and streamers give";
    checker.AddSectionError("Binning Grid", spread +
                                            " no automatic Bin width acrossline: choose Manual and enter the width, "
                                            "or add a source or a streamer on the Vessel page");
}

// The version a run writes into: Output/Version_<n> and the sections of n.
void CheckVersionNumber(KorvatelProjectChecker& checker, const Domain::KorvatelProject& project)
{
    if (project.current_version < 1)
        checker.AddError("Version: current_version " + std::to_string(project.current_version) +
                         " is not a version number (1 or above)");
}

// The places of the survey, from the keys and the input files, each where
// the survey CRS can put it: within its area of use and converting to
// latitude and longitude and back. Values the key ranges refuse are not named twice.
void CheckPositions(KorvatelProjectChecker& checker, const Domain::CommonModuleData& model)
{
    const Domain::KorvatelProject& project = model.project;
    // The extent of the survey's input positions.
    double minE = std::numeric_limits<double>::infinity(), maxE = -minE, minN = minE, maxN = -minE;
    // A 2D line file's waypoints lay out no grid between them, so a regional
    // line may run further than any survey area: they do not count toward the span.
    const auto check = [&](const std::string& section, const std::string& what, double e, double n,
                           bool spans = true) {
        if (!(std::fabs(e) <= Domain::ProjectKeys::MaxGridCoordinate) ||
            !(std::fabs(n) <= Domain::ProjectKeys::MaxGridCoordinate))
            return true;
        const std::string fault = model.CheckGridPosition(e, n);
        if (!fault.empty())
            checker.AddSectionError(section, what + ": " + fault);
        if (!spans)
            return fault.empty();
        minE = std::min(minE, e);
        maxE = std::max(maxE, e);
        minN = std::min(minN, n);
        maxN = std::max(maxN, n);
        return fault.empty();
    };
    const auto checkNodes = [&](const std::string& section, const std::string& what, const NodeVec& nodes) {
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            // A node beyond any grid is named; then the first node of a list only.
            const std::string name = what + (what.ends_with("waypoint") ? " " : " node ") + std::to_string(i + 1);
            if (!(std::fabs(nodes[i].E) <= Domain::ProjectKeys::MaxGridCoordinate) ||
                !(std::fabs(nodes[i].N) <= Domain::ProjectKeys::MaxGridCoordinate)) {
                checker.AddSectionError(section, name + ": position " + Utils::FloatToStr(nodes[i].E) + " " +
                                                     Utils::FloatToStr(nodes[i].N) + " is beyond any grid");
                return;
            }
            if (!check(section, name, nodes[i].E, nodes[i].N, !what.ends_with("waypoint")))
                return;
        }
    };
    const Domain::GeometryParms& geometry = project.geometry;
    if (project.IsCurvedSurvey())
        check("Geometry", "spiral_E0, spiral_N0", geometry.spiral_E0, geometry.spiral_N0);
    if (project.IsCoil())
        check("Geometry", "spiral_E1, spiral_N1", geometry.spiral_E1, geometry.spiral_N1);
    const ::BinGridParms& binGrid = project.bin_grid;
    if (project.UsesBinGrid() && binGrid.definition_source == Domain::BinGridDefinitionSource::Manual &&
        binGrid.origin_coords_type == Domain::CoordSystemType::Grid)
        check("Binning Grid", "origin_E, origin_N", binGrid.origin_E, binGrid.origin_N);
    if (!project.IsCurvedSurvey())
        checkNodes(project.IsOBN() ? "OBN" : "Geometry", project.IsOBN() ? "Source polygon" : "Survey polygon",
                   model.surveyPolygon.nodes);
    for (std::size_t k = 0; k < model.exclusionPolygons.size(); ++k)
        checkNodes("Geometry", "Exclusion polygon " + std::to_string(k + 1), model.exclusionPolygons[k].nodes);
    if (project.IsOBN())
        checkNodes("OBN", "Node file", model.obnNodes);
    if (project.Is2D()) {
        for (const Domain::PreplotLine& line : model.lines[Domain::SailLines]) {
            if (line.segments.empty())
                continue;
            NodeVec waypoints{poly_node_struct::Make(line.segments.front().E1, line.segments.front().N1)};
            for (const Domain::PreplotLineSegment& segment : line.segments)
                waypoints.push_back(poly_node_struct::Make(segment.E2, segment.N2));
            checkNodes("Geometry", "Line " + line.name + " waypoint", waypoints);
        }
    }
    // One node far from the others (a northing of 0 among northings of 5730000)
    // makes a survey thousands of kilometres long, and files of hundreds of megabytes.
    const double span = std::hypot(maxE - minE, maxN - minN);
    if (std::isfinite(span) && span > MaxSurveySpan)
        checker.AddSectionError(project.IsOBN() ? "OBN" : "Geometry",
                                "the survey's positions span " + Utils::FormatFloat(span / 1000.0, 0) +
                                    " km, more than " + Utils::FloatToStr(MaxSurveySpan / 1000.0) +
                                    " km: a node lies far from the others");
}

}  // namespace

void KorvatelProjectChecker::AddSectionError(const std::string& section, const std::string& message)
{
    AddError(section + ": " + message);
}

void KorvatelProjectChecker::CheckProject(const Domain::CommonModuleData& model)
{
    // Without its databases the project cannot run, whatever its set-up says.
    const bool databasesOpen = model.GetDatabaseFault().empty();
    if (!databasesOpen)
        AddError(model.GetDatabaseFault());
    // The survey CRS missing from the store is the cause of every geodetic
    // failure after it: it is named first, for every survey type. A store
    // that could not be opened (a read-only folder) tells nothing of what it
    // holds: its fault alone is told.
    const int surveyCode = model.project.geodetic.selected_crs_code;
    const Domain::EPSG::CoordRefSys* loaded = model.geodetics ? model.geodetics->GetProjectCRS() : nullptr;
    if (databasesOpen && surveyCode != 0 && (!loaded || loaded->GetCode() != surveyCode))
        AddSectionError("Geodetic",
                        "Project CRS " + std::to_string(surveyCode) + " is not in the working EPSG database");
    CheckProject(model.project, model.binGridCRS != nullptr || !databasesOpen,
                 model.binGridTransformation != nullptr || !databasesOpen);
    CheckPositions(*this, model);
    // A secondary CRS in use that the survey CRS cannot reach would leave the
    // run with one set of files where two were asked for.
    const Domain::GeodeticParms& geodetic = model.project.geodetic;
    if (databasesOpen && geodetic.second_crs_active && loaded && loaded->GetCode() == surveyCode) {
        Domain::MultiCRSSelectionEPSGParms selection;
        std::string reason;
        if (!model.ResolveSecondaryCRS(false, selection, reason))
            AddSectionError("Geodetic", std::string(Utils::LowerCase(reason).find("transformation") != std::string::npos
                                                        ? "Transformation"
                                                        : "Secondary CRS") +
                                            ": the secondary CRS " + std::to_string(geodetic.selected_crs_code_2) +
                                            " cannot be reached from the survey CRS " + std::to_string(surveyCode) +
                                            ": " + Utils::TrimRight(reason));
    }
}

void KorvatelProjectChecker::CheckProject(const Domain::KorvatelProject& project, bool hasBinGridCRS,
                                          bool hasBinGridTransformation)
{
    using namespace Domain;
    const GeneralParms& general = project.general;
    const GeodeticParms& geodetic = project.geodetic;
    const VesselParms& vessel = project.vessel;
    const GeometryParms& geometry = project.geometry;
    const ::BinGridParms& binGrid = project.bin_grid;
    const ShotPointParms& shotPoints = project.shot_points;
    const OutputParms& output = project.output;
    const int surveyType = general.survey_type;

    // What the project file held that its keys could not take.
    for (const auto& [section, values] : project.unreadable_values)
        for (const std::string& value : values)
            AddSectionError(CheckedSectionName(section), value);

    if (geodetic.second_crs_active && !output.crs_id_in_file_name)
        AddSectionError("General", "You must specify a CRS Id when outputting a secondary CRS.");
    if (geodetic.selected_crs_code == 0)
        AddSectionError("Geodetic", "No survey CRS selected");
    if (geodetic.second_crs_active && geodetic.crs_id_1 == geodetic.crs_id_2)
        AddSectionError("Geodetic", "You must specify a different CRS Id for the secondary CRS.");

    const std::size_t errorsBeforeVessel = GetErrors().size();
    if (surveyType == SurveyType::ThreeD || surveyType == SurveyType::ThreeDSegmented) {
        if (vessel.GetNumStreamers() == 0)
            AddSectionError("Vessel", "Number of streamers must be a positive number");
        if (vessel.GetNumStreamers() > 1 && !(vessel.streamer_sep > 0.0))
            AddSectionError("Vessel", "Streamer separation must be a positive number");
    }
    if (vessel.GetNumSources() > 1 && !(project.GetSourceSeparation() > 0.0))
        AddSectionError("Vessel", "Source separation must be a positive number");
    // A streamer survey's lines lie one sail line separation apart, which the run
    // derives from the sources: without one, or at a separation of 0, it refuses
    // after its launch. Found here, the page and field to fill are named; a
    // separation the vessel errors above already explain is not named twice.
    if (project.UsesStreamers()) {
        if (vessel.sources.empty()) {
            AddSectionError("Vessel", "define at least one source");
        } else if (GetErrors().size() == errorsBeforeVessel && !(SailLineSeparation(project) > 0.0)) {
            if (geometry.sail_line_separation_mode == SailLineSeparationMode::Manual)
                AddSectionError("Geometry", "Sail line separation must be a positive number");
            else
                AddSectionError("Vessel", "one source and one streamer give no sail line separation: add a source "
                                          "or a streamer, or choose a manual separation on the Geometry page");
        }
        if (GetErrors().size() == errorsBeforeVessel)
            CheckAutomaticBinWidth(*this, project);
    }

    // The file in question is the OBN source polygon, not the survey polygon.
    if (project.IsOBN() && project.obn.source_polygon == SourcePolygonMode::FromFile && project.obn.poly_file.empty())
        AddSectionError("OBN", "No source polygon file");
    if (project.Is2D() && geometry.linefile_parms.data_file_path.empty())
        AddSectionError("Geometry", "No line file");
    if (project.Is3DSegmented()) {
        if (geometry.segment_direction_nodes.size() < 2)
            AddSectionError("Geometry", "Segment direction nodes have not been defined");
        if (geometry.min_segment_gap <= 0.0)
            AddSectionError("Geometry", "Minimum segment gap between lines must be a positive number");
    }
    if (project.IsSpiral() && geometry.spiral_spacing <= 0.0)
        AddSectionError("Geometry", "Spiral line spacing must be a positive number");
    if (project.IsCoil() && geometry.spiral_coil_spacing <= 0.0)
        AddSectionError("Geometry", "Coil spacing must be a positive number");
    // A circle of no radius has no line to lay out.
    if (project.IsCircle() && geometry.spiral_max_radius <= 0.0)
        AddSectionError("Geometry", "Circle radius must be a positive number");

    if (project.UsesBinGrid()) {
        if (!hasBinGridCRS || !hasBinGridTransformation)
            AddSectionError("Geodetic", "bin grid CRS or transformation incomplete");
        if (binGrid.bin_wid_calc_mode == BinWidCalcMode::Manual && !(binGrid.bin_wid > 0.0))
            AddSectionError("Binning Grid", "Bin Width must be a positive number");
        if (!(binGrid.bin_len > 0.0) || !std::isfinite(binGrid.bin_len))
            AddSectionError("Binning Grid", "Bin Length must be a positive number");
        // A negative increment would number the bins backwards through the grid.
        if (binGrid.i_inc <= 0.0)
            AddSectionError("Binning Grid", "Bin number increment I must be a positive number");
        if (binGrid.j_inc <= 0.0)
            AddSectionError("Binning Grid", "Bin number increment J must be a positive number");
        if (binGrid.extent_mode == BinGridExtentMode::Manual && (binGrid.i_max <= 0.0 || binGrid.j_max <= 0.0))
            AddSectionError("Binning Grid", "Bin grid extents must be positive numbers");
    }
    if (project.IsOBN() && project.obn.nodefile_parms.data_file_path.empty())
        AddSectionError("OBN", "No node coordinate file");

    if (!(shotPoints.interval > 0.0) || !std::isfinite(shotPoints.interval))
        AddSectionError("Shotpoints", "SP Interval must be a positive number");
    if (shotPoints.dithering) {
        if (shotPoints.output_interval != 1)
            AddSectionError("Shotpoints", "Output SP interval must be 1 for dithering");
        if (output.file_type == OutputFileType::P1 && shotPoints.record_type != OutputRecordType::Source)
            AddSectionError("Shotpoints", "Record type must be 'Source' for dithering");
        if (shotPoints.dither_range < 0.0)
            AddSectionError("Shotpoints", "Dither distance must be a positive number");
    }
    if (!(shotPoints.inc > 0.0))
        AddSectionError("Shotpoints", "SP Number Increment must be a positive number");
    if ((output.file_type == OutputFileType::SPS_S || output.file_type == OutputFileType::SPS_Pair) &&
        IsBlankCode(shotPoints.instrument_code_src))
        AddSectionError("Shotpoints", "Instrument code source required.");
    if ((output.file_type == OutputFileType::SPS_R || output.file_type == OutputFileType::SPS_Pair) &&
        IsBlankCode(shotPoints.instrument_code_rcvr))
        AddSectionError("Shotpoints", "Instrument code receiver required.");

    // Every output file name starts with it; a blank one once gave files named "_UTM31_V1.*".
    if (Utils::Trim(output.root_file_name).empty())
        AddSectionError("Output", "Output root file name is blank");
    if (project.UsesBinGrid() && output.sail_line_file_name_suffix == output.cmp_line_file_name_suffix)
        AddSectionError("Output", "You must specify different file name suffixes for sail lines and CMP lines.");

    CheckLimits(*this, project);
    CheckVersionNumber(*this, project);
}

}  // namespace App
