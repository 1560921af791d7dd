#include "domain/project/data/ModuleData.h"

#include "app/GeometryUtils.h"
#include "app/MathUtils.h"
#include "app/db/SQLite.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/operations/Geodetic.h"
#include "domain/project/data/ExternalDataWriter.h"
#include "domain/project/data/ModuleDataSupport.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>

namespace Domain {

namespace {

DB::SQLWhere LineFilter(int version, int type)
{
    return DB::SQLWhere("where version=? and type=? order by id", {std::int64_t{version}, std::int64_t{type}});
}

DB::SQLWhere SegmentFilter(int lineId)
{
    return DB::SQLWhere("where preplot_line_id=? order by idx", {std::int64_t{lineId}});
}

// Half a centimetre: the least decimals a polygon file is written with are two.
constexpr double WrittenDecimalsTolerance = 0.005;

void SplitByDirection(const std::vector<PreplotLine>& source, std::vector<PreplotLine>& forward,
                      std::vector<PreplotLine>& reversed)
{
    forward.reserve(source.size());
    reversed.reserve(source.size());
    for (const PreplotLine& line : source)
        (line.reversed ? reversed : forward).push_back(line);
}

}  // namespace

ModuleData::ModuleData(const std::string& databasesFolder) : CommonModuleData(databasesFolder) {}

ModuleData::~ModuleData() { Clear(); }

void ModuleData::SetProject(const KorvatelProject& newProject)
{
    project = newProject;
    Reload();
}

void ModuleData::Clear()
{
    ClearInputs();
    ReleaseGeodetics();
}

void ModuleData::ClearInputs()
{
    surveyPolygon.Clear();
    fullFoldPolygon.Clear();
    obnPolygon.Clear();
    exclusionPolygons.clear();
    fullFoldExclusionPolygons.clear();
    obnNodes.clear();
    lines[SailLines].clear();
    lines[CMPLines].clear();
    lines[ReceiverLines].clear();
    enteredLines.Clear();
    edited = false;
}

bool ModuleData::IsEdited() const { return edited || (project.Is2D() && enteredLines.IsEdited()); }

void ModuleData::SaveEdits()
{
    edited = false;
    // Written by other means than the line file's own writer: what is entered now is saved.
    if (enteredLines.IsEdited())
        enteredLines.MarkSaved({});
}

void ModuleData::NoteLineEdit(const PreplotLine* before, const PreplotLine* after)
{
    // A 2D survey's edit is what it changes of the lines as entered.
    if (!project.Is2D() || !enteredLines.IsSet()) {
        edited = true;
        return;
    }
    enteredLines.CarryEdit(before, after, LineEditTolerance());
}

double ModuleData::LineEditTolerance() const
{
    // Snapping moves a leg's end by at most half an interval; on the ellipsoid a little more.
    const double interval = project.shot_points.interval;
    return 1.5 * (interval > 0.0 ? interval : 25.0);
}

void ModuleData::NoteLineNodeShift(const PreplotLine& before, int node, const PointShift& shift)
{
    if (!project.Is2D() || !enteredLines.IsSet()) {
        edited = true;
        return;
    }
    enteredLines.CarryShift(before, node, shift, LineEditTolerance());
}

int ModuleData::NewSailLineNumber()
{
    const std::vector<PreplotLine>& sailLines = lines[SailLines];
    double largest = 0.0;
    for (const PreplotLine& line : sailLines)
        if (line.num > largest)
            largest = line.num;
    const int next = static_cast<int>(largest + 1.0);
    if (!project.Is2D())
        return next;
    const std::optional<ExdatField> field = FixedWidthLineNameField(project.geometry.linefile_parms);
    if (!field || field->length <= 0 || std::to_string(next).size() <= static_cast<std::size_t>(field->length))
        return next;
    // Taken: every number and name of the lines shown and of the lines as entered.
    std::set<int> numbers;
    std::set<std::string> names;
    const auto take = [&](int num, const std::string& name) {
        numbers.insert(num);
        names.insert(name);
    };
    for (const PreplotLine& line : sailLines)
        take(line.num, line.name);
    for (const EnteredLine& line : enteredLines.Get())
        take(line.num, line.name);
    // The next number has more digits than the field (at most ten): the field holds nine at most.
    int widest = 0;
    for (int digit = 0; digit < field->length; ++digit)
        widest = widest * 10 + 9;
    for (int number = widest; number >= 1; --number)
        if (!numbers.contains(number) && !names.contains(std::to_string(number))) {
            inputNotes.push_back("Line " + std::to_string(next) + " would not fit in the line file's name field " +
                                 ColumnsText(*field) + ": the new line is named " + std::to_string(number) +
                                 ", the largest number the field holds that no line has");
            return number;
        }
    return next;
}

void ModuleData::UndoLineEdit() { enteredLines.UndoEdit(); }

bool ModuleData::CanUndoLineEdit() const { return !project.Is2D() || !enteredLines.IsSet() || enteredLines.CanUndo(); }

std::vector<PreplotLine> ModuleData::GetLinesToRun() const
{
    if (project.Is2D() && enteredLines.IsSet())
        return enteredLines.ToPreplotLines();
    return lines[SailLines];
}

ModuleData::EditedInputs ModuleData::GetEditedInputs() const
{
    EditedInputs inputs;
    const auto polygon = [&inputs](const std::string& file, const PreplotPolygon& held) {
        inputs.polygons.push_back({file, held.file_stamp, !held.HasEditedNodes(), held.nodes});
    };
    // An OBN survey's source polygon is computed from its node file, or read from its own.
    const std::string surveyFile = project.IsOBN()
                                       ? project.obn.nodefile_parms.data_file_path + "\n" + project.obn.poly_file
                                       : project.geometry.polyfile_parms.data_file_path;
    polygon(surveyFile, surveyPolygon);
    const std::vector<ExdatParms>& exclusionFiles = project.geometry.excl_polyfile_parms;
    for (const PreplotPolygon& held : exclusionPolygons)
        polygon(held.idx >= 0 && held.idx < static_cast<int>(exclusionFiles.size())
                    ? exclusionFiles[held.idx].data_file_path
                    : std::string(),
                held);
    const auto waypoints = [&inputs](const std::vector<EnteredLine>& entered) {
        NodeVec places;
        for (const EnteredLine& line : entered)
            for (const EnteredWaypoint& waypoint : line.waypoints)
                places.push_back(poly_node_struct::Make(waypoint.E, waypoint.N));
        inputs.lines.push_back(std::move(places));
    };
    waypoints(enteredLines.Get());
    waypoints(enteredLines.GetSaved());
    return inputs;
}

bool ModuleData::SameEditedInputs(const EditedInputs& before, const EditedInputs& after)
{
    const auto sameNodes = [](const NodeVec& x, const NodeVec& y) {
        return std::equal(x.begin(), x.end(), y.begin(), y.end(), Utils::NodesEqual);
    };
    // A polygon as its file holds it is that file's, read back to whatever
    // decimals it was written with; an edited one is the same only with its nodes.
    const auto samePolygon = [&sameNodes](const EditedInputs::Polygon& x, const EditedInputs::Polygon& y) {
        if (x.file == y.file)
            return x.stamp == y.stamp && (x.asFileHolds || sameNodes(x.nodes, y.nodes));
        // The file the nodes shown were just written to, now the project's (an OBN source
        // polygon saved switches the project to it): the same nodes, to the file's decimals.
        return x.asFileHolds && y.asFileHolds && x.stamp.IsKnown() && x.stamp == y.stamp &&
               std::equal(x.nodes.begin(), x.nodes.end(), y.nodes.begin(), y.nodes.end(),
                          [](const poly_node_struct& a, const poly_node_struct& b) {
                              return std::fabs(a.E - b.E) < WrittenDecimalsTolerance &&
                                     std::fabs(a.N - b.N) < WrittenDecimalsTolerance;
                          });
    };
    return std::equal(before.polygons.begin(), before.polygons.end(), after.polygons.begin(), after.polygons.end(),
                      samePolygon) &&
           std::equal(before.lines.begin(), before.lines.end(), after.lines.begin(), after.lines.end(), sameNodes);
}

void ModuleData::Reload()
{
    // The working store stays open for the geodetic set-up to take again when
    // it is the same file (OpenGeodeticDB decides).
    ClearInputs();
    ReleaseGeodeticSetUp();
    App::ModuleErrorHandler::Clear();
    databaseFault.clear();
    // A file that SQLite cannot read (a disk fault, a copy cut short) is the
    // user's to mend: it is reported, and the model is left without what
    // depends on it rather than ending the program. With a damaged preplot
    // database the project is not opened further, so no file of it is written.
    try {
        if (!CheckPreplotDB()) {
            ReleaseGeodetics();
            return;
        }
        if (geodeticsBeforeInputs) {
            // The bin grid is stored once computed with the inputs.
            struct Pending {
                bool& flag;
                ~Pending() { flag = false; }
            } pending{binGridInputsPending = true};
            binGridFileValues.reset();
            OpenGeodeticDB();
        }
        LoadSurveyInputs();
        UpdateDerivedData(true);
    } catch (const DB::SQLiteException& e) {
        ReportDatabaseFault(e.what());
        ReleaseGeodetics();
    }
}

void ModuleData::UpdateDerivedData(bool logSeparations)
{
    if (project.IsStreamer3D())
        ApplySurveyOffset();
    ComputeCMPSeparations(logSeparations);
    ComputeBinWidthFromCMPs();
    if (project.Is3DSegmented()) {
        ComputeSegmentedSurveyGeometry();
    }
    OpenGeodeticDB();
}

void ModuleData::LoadPreplotLines()
{
    std::unique_ptr<DB::PreplotDB> database = OpenPreplotDB(false);
    if (!IsUsable(database))
        return;
    DB::PreplotLineDao& lineDao = *database->preplotLineDao;
    if (project.Is2DGeometry()) {
        const DB::SQLWhere filter = LineFilter(project.current_version, SailLines);
        try {
            if (lineDao.Count(&filter) == 0)
                return;
        } catch (const DB::SQLiteException&) {
            return;
        }
    }
    for (std::vector<PreplotLine>& list : lines)
        list.clear();
    for (int type : {SailLines, CMPLines, ReceiverLines}) {
        const DB::SQLWhere filter = LineFilter(project.current_version, type);
        lineDao.SelectAll(lines[type], &filter);
    }
    for (int type : {SailLines, CMPLines, ReceiverLines}) {
        for (PreplotLine& line : lines[type]) {
            const DB::SQLWhere filter = SegmentFilter(line.id);
            database->preplotLineSegmentDao->SelectAll(line.segments, &filter);
        }
    }
    SplitByDirection(lines[SailLines], lines[SailLinesForward], lines[SailLinesReversed]);
    SplitByDirection(lines[CMPLines], lines[CMPLinesForward], lines[CMPLinesReversed]);
    ComputeSailLineLengths();
}

std::string ModuleData::GetFullLineName(const PreplotLine& line) const
{
    if (project.line_name.pos == LineNamePosition::Prefix)
        return project.line_name.name + line.name;
    return line.name + project.line_name.name;
}

void ModuleData::DeleteLinesOfVersion(int version)
{
    std::unique_ptr<DB::PreplotDB> database = OpenPreplotDB(false);
    if (!IsUsable(database))
        return;
    for (int type : {SailLines, CMPLines, ReceiverLines}) {
        const DB::SQLWhere filter("where version=? and type=?", {std::int64_t{version}, std::int64_t{type}});
        database->preplotLineDao->Delete(&filter);
    }
}

bool ModuleData::DeleteVersionData(int version)
{
    std::unique_ptr<DB::PreplotDB> database = OpenPreplotDB(true);
    if (!IsUsable(database))
        return false;
    const DB::SQLWhere ofVersion("where version=?", {std::int64_t{version}});
    try {
        DB::TransactionGuard transaction(database->GetConnection());
        for (DB::SQLiteDBDao* dao : std::initializer_list<DB::SQLiteDBDao*>{
                 database->projectParmChangeDao, database->preplotLineDao, database->preplotPolygonDao}) {
            if (!dao->Delete(&ofVersion)) {
                AddError("Cannot delete version " + std::to_string(version) + " from " + GetPreplotDBPath(true) +
                         ": " + dao->GetLastError());
                return false;
            }
        }
        transaction.Commit();
    } catch (const DB::SQLiteException& error) {
        AddError(error.what());
        return false;
    }
    return true;
}

void ModuleData::RecomputeSailLineGeometry(int lineIndex)
{
    std::vector<PreplotLine>& sailLines = lines[SailLines];
    if (lineIndex < 0 || lineIndex >= static_cast<int>(sailLines.size()))
        return;
    const EPSG::CoordRefSys* geographicCRS = geodetics ? geodetics->GetBaseGeographicCRS() : nullptr;
    for (PreplotLineSegment& segment : sailLines[lineIndex].segments) {
        const double dE = segment.E2 - segment.E1;
        const double dN = segment.N2 - segment.N1;
        segment.grid_len = std::hypot(dE, dN);
        segment.grid_az = Utils::SafeAtan2(dE, dN);
        // Without a geodetic set-up the ellipsoidal values cannot be known: the
        // grid values stand in for them rather than the lengths of the old line.
        double lat1 = 0.0, lon1 = 0.0, lat2 = 0.0, lon2 = 0.0;
        double distance = 0.0, azimuth = 0.0, backAzimuth = 0.0;
        if (geographicCRS && GridToGeographic(segment.E1, segment.N1, lat1, lon1) &&
            GridToGeographic(segment.E2, segment.N2, lat2, lon2) &&
            EPSG::GeodeticInverse(geographicCRS, lat1, lon1, lat2, lon2, distance, azimuth, backAzimuth)) {
            segment.lat1 = lat1;
            segment.lon1 = lon1;
            segment.lat2 = lat2;
            segment.lon2 = lon2;
            segment.ellip_len = distance;
            segment.for_az = azimuth;
            segment.back_az = backAzimuth;
        } else {
            segment.ellip_len = segment.grid_len;
            segment.for_az = segment.grid_az;
            segment.back_az = segment.grid_az < 0.0 ? segment.grid_az + 3.141592653589793
                                                    : segment.grid_az - 3.141592653589793;
        }
    }
}

void ModuleData::ComputeSailLineLengths()
{
    SumLineLengths(lines[SailLines], sailLineTotalGridLength, sailLineTotalEllipsoidalLength);
}

}  // namespace Domain
