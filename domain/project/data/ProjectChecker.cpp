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
#include <optional>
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
// The OBN page's rule: the node boundary walks from node to node at most this far.
const char* const MaxReceiverDistanceRule = "Maximum receiver distance (max_rcvr_dist) must be a positive number";

std::string FormatLimit(double limit) { return limit < 1.0 ? Utils::FormatFloat(limit, 6) : Utils::FloatToStr(limit); }

void CheckCount(KorvatelProjectChecker& checker, const std::string& section, const std::string& key, int count,
                int limit)
{
    if (count > limit)
        checker.AddSectionError(section, key + " " + std::to_string(count) + " is more than " + std::to_string(limit));
}

// The section as the checks name it: by the caption of the page that edits
// it, "Binning Grid" apart, the label of the checks of the bin grid; the
// header page's caption follows the project's output file type.
std::string CheckedSectionName(Domain::ProjectSection section, const Domain::KorvatelProject& project)
{
    switch (section) {
    case Domain::ProjectSection::ShotPoints: return "Shotpoints";
    case Domain::ProjectSection::LineName: return "Line Naming";
    case Domain::ProjectSection::GeneralInfo: return "General Information";
    case Domain::ProjectSection::PxHeader: return project.HeaderPageCaption();
    default: return Domain::GetProjectSectionName(section);
    }
}

// Every number key of a record that the survey type uses against the limits
// of the key table; the keys of a list's element end in "_" and its index. A
// key whose value the set-up derives from others (named in derived) is left
// to the check of what it is derived from.
template <class Record>
void CheckKeyLimits(KorvatelProjectChecker& checker, const Domain::KorvatelProject& project,
                    Domain::ProjectSection section, Domain::ProjectKeys::Keys<Record> keys, const Record& record,
                    const std::string& suffix = {}, const std::vector<std::string>& derived = {})
{
    const int surveyType = project.general.survey_type;
    for (const Domain::ProjectKeys::Key<Record>& key : keys) {
        double value = 0.0;
        if (!Domain::ProjectKeys::UsedBy(key.surveyTypes, surveyType) || !key.GetNumber(record, value) ||
            std::ranges::find(derived, key.key) != derived.end())
            continue;
        const std::string fault = Domain::ProjectKeys::LimitsFault(key.key, suffix, value, key.limits);
        if (!fault.empty())
            checker.AddSectionError(CheckedSectionName(section, project), fault);
    }
}

// The Binning Grid keys whose values the set-up derives, in the modes that
// derive them: the automatic bin width from the vessel's offsets, the
// automatic origin from the survey polygon and the bin origin offsets, and
// the origin pair not entered (latitude and longitude of an origin entered on
// the grid, and the other way round).
std::vector<std::string> DerivedBinGridKeys(const ::BinGridParms& binGrid)
{
    std::vector<std::string> derived;
    if (binGrid.bin_wid_calc_mode != Domain::BinWidCalcMode::Manual)
        derived.push_back("bin_wid");
    const bool automatic = binGrid.definition_source != Domain::BinGridDefinitionSource::Manual;
    if (automatic || binGrid.origin_coords_type == Domain::CoordSystemType::Geographic)
        derived.insert(derived.end(), {"origin_E", "origin_N"});
    if (automatic || binGrid.origin_coords_type == Domain::CoordSystemType::Grid)
        derived.insert(derived.end(), {"origin_lat", "origin_lon"});
    return derived;
}

// The key's limits in the key table.
template <class Record>
const Domain::ProjectKeys::Limits& LimitsOf(Domain::ProjectKeys::Keys<Record> keys, const std::string& name)
{
    static const Domain::ProjectKeys::Limits none{};
    for (const Domain::ProjectKeys::Key<Record>& key : keys)
        if (name == key.key)
            return key.limits;
    return none;
}

// The smallest non-zero distance between two of the offsets; 0 when there is none.
double SmallestSpacing(std::vector<double> offsets)
{
    std::ranges::sort(offsets);
    double smallest = 0.0;
    for (std::size_t k = 0; k + 1 < offsets.size(); ++k) {
        const double spacing = offsets[k + 1] - offsets[k];
        if (spacing > 0.0 && (smallest == 0.0 || spacing < smallest))
            smallest = spacing;
    }
    return smallest;
}

// A streamer survey's automatic bin width acrossline, the smallest spacing of
// its CMP lines; nothing for a width entered by hand or a survey without one.
std::optional<double> AutomaticBinWidth(const Domain::KorvatelProject& project)
{
    if (!project.UsesBinGrid() || !project.UsesStreamers() || project.vessel.sources.empty() ||
        project.bin_grid.bin_wid_calc_mode == Domain::BinWidCalcMode::Manual)
        return std::nullopt;
    std::vector<Domain::CMPDef> definitions = Domain::ListCMPDefinitions(project);
    Domain::SortCMPDefinitions(definitions);
    return Domain::SmallestCMPSpacing(definitions);
}

// The automatic bin width held to the range of bin_wid; a refusal names what
// the user set: the streamer separation, or the sources' cross-line offsets.
void CheckAutomaticBinWidthRange(KorvatelProjectChecker& checker, const Domain::KorvatelProject& project)
{
    const std::optional<double> automatic = AutomaticBinWidth(project);
    // No width at all is told by the check of the spread.
    if (!automatic || !(*automatic > 0.0))
        return;
    const double width = *automatic;
    const Domain::ProjectKeys::Limits& limits = LimitsOf(Domain::ProjectKeys::BinGrid(), "bin_wid");
    if (Domain::ProjectKeys::LimitsFault("bin_wid", "", width, limits).empty())
        return;
    // The CMP lines of one source lie half the streamer separation apart, those
    // of one streamer half the sources' spacing.
    const Domain::VesselParms& vessel = project.vessel;
    std::vector<double> sourceOffsets;
    for (const Domain::SourceDefinition& source : vessel.sources)
        sourceOffsets.push_back(source.X);
    const double sourceSpacing = SmallestSpacing(sourceOffsets);
    const auto gives = [width](double spacing) { return spacing > 0.0 && std::fabs(spacing / 2.0 - width) <= 1e-6; };
    const std::string separation = "streamer_sep " + Utils::FloatToStrExact(vessel.streamer_sep);
    std::string cause;
    if (project.GetNumStreamers() > 1 && gives(vessel.streamer_sep))
        cause = separation + " gives";
    else if (gives(sourceSpacing))
        cause = "the sources' SourceDefinition_X, " + Utils::FloatToStrExact(sourceSpacing) + " apart, give";
    else
        cause = separation + " and the sources' SourceDefinition_X give";
    checker.AddSectionError("Vessel", cause + " an automatic Bin width acrossline of " +
                                          Utils::FloatToStrExact(width) + ", outside " +
                                          Domain::ProjectKeys::LimitsRange(limits) +
                                          ": widen the spacing, or choose Manual and enter the width on the Binning Grid page");
}

// The bin grid origin where the set-up derives it: the automatic one from the
// survey polygon moved by the bin origin offsets, or the grid position of an
// origin entered in latitude and longitude. One beyond any grid names the
// keys it came from.
void CheckDerivedBinGridOrigin(KorvatelProjectChecker& checker, const Domain::KorvatelProject& project)
{
    const ::BinGridParms& binGrid = project.bin_grid;
    if (!project.UsesBinGrid())
        return;
    const double limit = Domain::ProjectKeys::MaxGridCoordinate;
    if (std::fabs(binGrid.origin_E) <= limit && std::fabs(binGrid.origin_N) <= limit)
        return;
    const std::string origin =
        Utils::FloatToStrExact(binGrid.origin_E) + ", " + Utils::FloatToStrExact(binGrid.origin_N);
    const std::string beyond = "beyond " + Utils::FloatToStr(limit) + " of any grid";
    if (binGrid.definition_source != Domain::BinGridDefinitionSource::Manual) {
        std::vector<std::string> offsets;
        if (binGrid.i_offset != 0)
            offsets.push_back("i_offset " + std::to_string(binGrid.i_offset));
        if (binGrid.j_offset != 0)
            offsets.push_back("j_offset " + std::to_string(binGrid.j_offset));
        // Without an offset the origin lies on the survey polygon, whose nodes
        // beyond any grid are named; one that could not be found at all is told.
        if (offsets.empty() && std::isfinite(binGrid.origin_E) && std::isfinite(binGrid.origin_N))
            return;
        if (offsets.empty()) {
            checker.AddSectionError("Binning Grid", "the automatic bin grid origin " + origin +
                                                        " from the survey polygon is " + beyond);
            return;
        }
        checker.AddSectionError("Binning Grid", Utils::Join(offsets, " and ") +
                                                    (offsets.size() == 1 ? " puts" : " put") +
                                                    " the automatic bin grid origin at " + origin + ", " + beyond);
    } else if (binGrid.origin_coords_type == Domain::CoordSystemType::Geographic) {
        // A latitude or longitude outside its own range is named by its key.
        const auto keys = Domain::ProjectKeys::BinGrid();
        if (!Domain::ProjectKeys::LimitsFault("", "", binGrid.origin_lat, LimitsOf(keys, "origin_lat")).empty() ||
            !Domain::ProjectKeys::LimitsFault("", "", binGrid.origin_lon, LimitsOf(keys, "origin_lon")).empty())
            return;
        checker.AddSectionError("Binning Grid", "origin_lat " + Utils::FloatToStrExact(binGrid.origin_lat) +
                                                    " and origin_lon " + Utils::FloatToStrExact(binGrid.origin_lon) +
                                                    " give the bin grid origin " + origin + ", " + beyond);
    }
}

// Whether the project file held a text for the key that it could not take (told once, by that text).
bool HoldsUnreadable(const Domain::KorvatelProject& project, Domain::ProjectSection section, const std::string& key)
{
    const auto values = project.unreadable_values.find(section);
    return values != project.unreadable_values.end() &&
           std::ranges::any_of(values->second, [&](const std::string& value) { return value.starts_with(key + " "); });
}

// Values no survey has: the checks of the other rules only ask for a positive
// number, which a NaN, 1e308 or 1e-300 is not refused by. The ranges are those
// of the key table, which the manual lists; a key the survey type does not use
// is not checked.
void CheckLimits(KorvatelProjectChecker& checker, const Domain::KorvatelProject& project)
{
    using Domain::ProjectSection;
    using Domain::VesselParms;
    namespace Keys = Domain::ProjectKeys;
    CheckKeyLimits(checker, project, ProjectSection::General, Keys::General(), project.general);
    CheckKeyLimits(checker, project, ProjectSection::BinningGrid, Keys::BinGrid(), project.bin_grid, {},
                   DerivedBinGridKeys(project.bin_grid));
    CheckAutomaticBinWidthRange(checker, project);
    CheckDerivedBinGridOrigin(checker, project);
    CheckKeyLimits(checker, project, ProjectSection::Vessel, Keys::Vessel(), project.vessel);
    const VesselParms& vessel = project.vessel;
    CheckCount(checker, "Vessel", "SourceDefinitionCount", vessel.GetNumSources(), VesselParms::MaxDefinitions);
    CheckCount(checker, "Vessel", "StreamerDefinitionCount", vessel.GetNumStreamers(), VesselParms::MaxDefinitions);
    for (std::size_t i = 0; i < vessel.sources.size(); ++i)
        CheckKeyLimits(checker, project, ProjectSection::Vessel, Keys::SourceDefinitions(), vessel.sources[i],
                       "_" + std::to_string(i));
    for (std::size_t i = 0; i < vessel.streamers.size(); ++i)
        CheckKeyLimits(checker, project, ProjectSection::Vessel, Keys::StreamerDefinitions(), vessel.streamers[i],
                       "_" + std::to_string(i));
    CheckKeyLimits(checker, project, ProjectSection::Geometry, Keys::Geometry(), project.geometry);
    CheckKeyLimits(checker, project, ProjectSection::OBN, Keys::OBN(), project.obn);
    CheckKeyLimits(checker, project, ProjectSection::ShotPoints, Keys::ShotPoints(), project.shot_points);
    CheckKeyLimits(checker, project, ProjectSection::SurveyOffset, Keys::SurveyOffset(), project.survey_offset);
    CheckKeyLimits(checker, project, ProjectSection::LineName, Keys::LineName(), project.line_name);
    CheckKeyLimits(checker, project, ProjectSection::Output, Keys::Output(), project.output);
    CheckKeyLimits(checker, project, ProjectSection::Map, Keys::Map(), project.map);
    CheckKeyLimits(checker, project, ProjectSection::Map, Keys::CoastlineLimits(), project.map.coastline_limits);
    CheckKeyLimits(checker, project, ProjectSection::Map, Keys::CoastlineBorder(), project.map);

    const Domain::ShotPointParms& shotPoints = project.shot_points;
    if (shotPoints.inc > 0.0 && shotPoints.inc < MinShotPointIncrement)
        checker.AddSectionError("Shotpoints", "inc " + Utils::FloatToStrExact(shotPoints.inc) + " is below " +
                                                  FormatLimit(MinShotPointIncrement));
    else if (shotPoints.inc > 0.0 && !(shotPoints.inc <= MaxShotPointNumber))
        checker.AddSectionError("Shotpoints", "inc " + Utils::FloatToStrExact(shotPoints.inc) + " is outside " +
                                                  FormatLimit(MinShotPointIncrement) + " to " +
                                                  FormatLimit(MaxShotPointNumber));
}

// A streamer survey's automatic bin width acrossline is the smallest spacing of
// its CMP lines: one source and one streamer give one CMP line and a width of
// 0, with which the run finds no line to lay out ("Unable to compute
// preplots"). Its sail line separation may still be given by hand, so the
// checks of the separation do not find it; here the page and field are named.
void CheckAutomaticBinWidth(KorvatelProjectChecker& checker, const Domain::KorvatelProject& project)
{
    const std::optional<double> automatic = AutomaticBinWidth(project);
    if (!automatic || *automatic > 0.0)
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
    // The extent of the survey's input positions, each bound with the position
    // that gives it: "Source polygon node 3 (490000 0) of FILE".
    struct Bound {
        double value;
        double e = 0.0, n = 0.0;
        std::string what, file;
        std::size_t node = 0;  // from 1; 0: a position of keys
    };
    const double infinity = std::numeric_limits<double>::infinity();
    Bound minE{infinity}, maxE{-infinity}, minN{infinity}, maxN{-infinity};
    std::string inputFile;  // the file of the nodes being checked
    // A 2D line file's waypoints lay out no grid between them, so a regional
    // line may run further than any survey area: they do not count toward the span.
    const auto check = [&](const std::string& section, const std::string& what, double e, double n,
                           bool spans = true, std::size_t node = 0) {
        if (!(std::fabs(e) <= Domain::ProjectKeys::MaxGridCoordinate) ||
            !(std::fabs(n) <= Domain::ProjectKeys::MaxGridCoordinate))
            return true;
        const std::string fault = model.CheckGridPosition(e, n);
        if (!fault.empty())
            checker.AddSectionError(section, (node > 0 ? what + " node " + std::to_string(node) : what) + ": " + fault);
        if (!spans)
            return fault.empty();
        const auto bound = [&](Bound& b, double value, bool beyond) {
            if (beyond)
                b = Bound{value, e, n, what, inputFile, node};
        };
        bound(minE, e, e < minE.value);
        bound(maxE, e, e > maxE.value);
        bound(minN, n, n < minN.value);
        bound(maxN, n, n > maxN.value);
        return fault.empty();
    };
    const auto checkNodes = [&](const std::string& section, const std::string& what, const NodeVec& nodes,
                                const std::string& file = {}) {
        inputFile = file;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            // A node beyond any grid is named; then the first node of a list only.
            const bool waypoint = what.ends_with("waypoint");
            if (!(std::fabs(nodes[i].E) <= Domain::ProjectKeys::MaxGridCoordinate) ||
                !(std::fabs(nodes[i].N) <= Domain::ProjectKeys::MaxGridCoordinate)) {
                const std::string name = what + (waypoint ? " " : " node ") + std::to_string(i + 1);
                checker.AddSectionError(section, name + ": position " + Utils::FloatToStrExact(nodes[i].E) + " " +
                                                     Utils::FloatToStrExact(nodes[i].N) + " is beyond any grid");
                return;
            }
            const bool placed = waypoint ? check(section, what + " " + std::to_string(i + 1), nodes[i].E, nodes[i].N,
                                                 false)
                                         : check(section, what, nodes[i].E, nodes[i].N, true, i + 1);
            if (!placed)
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
    if (!project.IsCurvedSurvey()) {
        const bool sourceFile = project.obn.source_polygon == Domain::SourcePolygonMode::FromFile;
        checkNodes(project.IsOBN() ? "OBN" : "Geometry", project.IsOBN() ? "Source polygon" : "Survey polygon",
                   model.surveyPolygon.nodes,
                   project.IsOBN() ? (sourceFile ? project.obn.poly_file : std::string())
                                   : geometry.polyfile_parms.data_file_path);
    }
    for (std::size_t k = 0; k < model.exclusionPolygons.size(); ++k) {
        const auto stored = static_cast<std::size_t>(std::max(0, model.exclusionPolygons[k].idx));
        checkNodes("Geometry", "Exclusion polygon " + std::to_string(k + 1), model.exclusionPolygons[k].nodes,
                   stored < geometry.excl_polyfile_parms.size() ? geometry.excl_polyfile_parms[stored].data_file_path
                                                                : std::string());
    }
    if (project.IsOBN())
        checkNodes("OBN", "Node file", model.obnNodes, project.obn.nodefile_parms.data_file_path);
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
    // Each input's own nodes were measured by its reader; here the inputs
    // that hold the ends of the span are named.
    const double span = std::hypot(maxE.value - minE.value, maxN.value - minN.value);
    if (std::isfinite(span) && span > MaxSurveySpan) {
        const bool alongE = maxE.value - minE.value >= maxN.value - minN.value;
        const auto named = [](const Bound& b) {
            return (b.node > 0 ? b.what + " node " + std::to_string(b.node) : b.what) + " (" + Utils::FloatToStr(b.e) +
                   " " + Utils::FloatToStr(b.n) + (b.file.empty() ? ")" : ") of " + b.file);
        };
        checker.AddSectionError(project.IsOBN() ? "OBN" : "Geometry",
                                "the survey's positions span " + Utils::FormatFloat(span / 1000.0, 0) +
                                    " km, more than " + Utils::FloatToStr(MaxSurveySpan / 1000.0) + " km, from " +
                                    named(alongE ? minE : minN) + " to " + named(alongE ? maxE : maxN) +
                                    ": a node lies far from the others");
    }
}

}  // namespace

std::string OBNPolygonsKeyFault(const Domain::KorvatelProject& project)
{
    const auto unreadable = project.unreadable_values.find(Domain::ProjectSection::OBN);
    if (unreadable != project.unreadable_values.end() && !unreadable->second.empty())
        return unreadable->second.front();
    for (const Domain::ProjectKeys::Key<Domain::OBNParms>& key : Domain::ProjectKeys::OBN()) {
        double value = 0.0;
        if (!key.GetNumber(project.obn, value))
            continue;
        if (std::string fault = Domain::ProjectKeys::LimitsFault(key.key, "", value, key.limits); !fault.empty())
            return fault;
    }
    return project.obn.max_rcvr_dist > 0.0 ? std::string() : MaxReceiverDistanceRule;
}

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
    for (const std::string& value : project.unreadable_project_values)
        AddError(value);
    for (const auto& [section, values] : project.unreadable_values)
        for (const std::string& value : values)
            AddSectionError(CheckedSectionName(section, project), value);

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
    // A streamer or OBN survey's lines lie one sail line separation apart, given
    // by hand or derived from the sources (and an OBN survey's bin width):
    // without a source, or at a separation of 0, the run refuses after its
    // launch. Found here, the page and field to fill are named; a separation
    // the vessel errors above (or an OBN survey's bin width rule) already
    // explain is not named twice.
    if (project.UsesStreamers() || project.IsOBN()) {
        const bool streamers = project.UsesStreamers();
        if (streamers && vessel.sources.empty()) {
            AddSectionError("Vessel", "define at least one source");
        } else if (GetErrors().size() == errorsBeforeVessel && !(SailLineSeparation(project) > 0.0)) {
            // An OBN survey's automatic separation is its sources' count times
            // twice its bin width, which the Binning Grid rules check.
            if (geometry.sail_line_separation_mode == SailLineSeparationMode::Manual)
                AddSectionError("Geometry", "Sail line separation must be a positive number");
            else if (streamers)
                AddSectionError("Vessel", "one source and one streamer give no sail line separation: add a source "
                                          "or a streamer, or choose a manual separation on the Geometry page");
            else if (vessel.sources.empty())
                AddSectionError("Vessel", "define at least one source, or choose a manual sail line separation on "
                                          "the Geometry page");
        }
        if (streamers && GetErrors().size() == errorsBeforeVessel)
            CheckAutomaticBinWidth(*this, project);
    }
    // The node boundary walks from node to node at most this far.
    if (project.IsOBN() && std::isfinite(project.obn.max_rcvr_dist) && !(project.obn.max_rcvr_dist > 0.0) &&
        !HoldsUnreadable(project, ProjectSection::OBN, "max_rcvr_dist"))
        AddSectionError("OBN", MaxReceiverDistanceRule);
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
        AddSectionError("OBN", "No node coordinate file (nodefile_parms_data_file_path)");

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
