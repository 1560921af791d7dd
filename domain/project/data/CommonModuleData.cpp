#include "domain/project/data/CommonModuleData.h"

#include "domain/project/data/ProjectChecker.h"

#include "app/StringUtils.h"

#include "app/AppTypes.h"
#include "app/SeriesStats.h"
#include "app/db/SQLite.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/Extents.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/project/model/ProjectFileKeys.h"
#include "domain/epsg/operations/CoordinateTransformation.h"
#include "domain/epsg/operations/CustomConcatenatedOperation.h"
#include "domain/epsg/operations/Projection.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/EPSG_DB_Observer.h"
#include "domain/epsg/store/TransformationPick_EPSG_DAO.h"
#include "domain/epsg/crs/GeographicAreas.h"
#include "domain/project/data/ModuleDataSupport.h"
#include "domain/project/data/OBNPolygons.h"
#include "app/DomainRecords.h"
#include "graphics/dxf/CoastlineParms.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>

namespace Domain {

CommonModuleData::CommonModuleData(const std::string& databasesFolder) : databasesFolder(databasesFolder) {}

class CommonModuleData::WorkingStoreWatch final : public EPSG::EPSG_DB_Observer {
public:
    WorkingStoreWatch(CommonModuleData& data, EPSG::EPSG_DB& store) : data(data), store(store)
    {
        store.AddObserver(this);
    }
    ~WorkingStoreWatch() { store.RemoveObserver(this); }
    WorkingStoreWatch(const WorkingStoreWatch&) = delete;
    WorkingStoreWatch& operator=(const WorkingStoreWatch&) = delete;

    // Saved records are refreshed in place by the store.
    void EntitiesChanged(EPSG::EntityType) override {}
    void AllEntitiesChanged() override { data.WorkingStoreReloaded(); }
    // The model owns the store: the watch goes before it closes.
    void StoreClosing() override {}

private:
    CommonModuleData& data;
    EPSG::EPSG_DB& store;
};

// The owning pointers go in ReleaseGeodetics order: the transformation objects
// and the module data hold records of the working store.
CommonModuleData::~CommonModuleData() { ReleaseGeodetics(); }

void CommonModuleData::ReleaseGeodetics()
{
    ReleaseGeodeticSetUp();
    if (workingStore)
        ++workingStoreGeneration;
    workingStore.reset();
    openedStore = OpenedStore();
}

void CommonModuleData::ReleaseGeodeticSetUp()
{
    workingStoreWatch.reset();
    ++geodeticGeneration;
    projectedToBinGrid.reset();
    binGridToProjected.reset();
    binGridCRS = nullptr;
    binGridTransformation = nullptr;
    geodetics.reset();
}

bool CommonModuleData::LoadSurveyInputs()
{
    std::unique_ptr<DB::PreplotDB> database = OpenPreplotDB(true);
    if (!IsUsable(database))
        database.reset();
    ModuleCoordsFiles files(*this);
    bool result = true;
    // False once a file the project names is missing or cannot be read. An
    // input the project names no file for is left to the checks and the
    // processors, which tell what is lacking.
    bool filesRead = true;
    const auto named = [](const ExdatParms& fileParms) { return !Utils::Trim(fileParms.data_file_path).empty(); };

    if (project.IsStreamer3D()) {
        surveyPolygon.Clear();
        surveyPolygon.version = project.current_version;
        surveyPolygon.type = PreplotPolygon::Survey;
        surveyPolygon.idx = 0;
        result = LoadPolygon(database.get(), project.geometry.polyfile_parms, surveyPolygon);
        if (!result && named(project.geometry.polyfile_parms))
            filesRead = false;
    }
    if (result && project.UsesExclusionPolygons()) {
        exclusionPolygons.clear();
        const std::vector<ExdatParms>& exclusionFiles = project.geometry.excl_polyfile_parms;
        for (std::size_t i = 0; i < exclusionFiles.size(); ++i) {
            PreplotPolygon polygon;
            polygon.version = project.current_version;
            polygon.type = PreplotPolygon::Exclusion;
            polygon.idx = static_cast<int>(i);
            // A failed file is left out; the others keep their own stored index.
            if (LoadPolygon(database.get(), exclusionFiles[i], polygon))
                exclusionPolygons.push_back(std::move(polygon));
            else if (named(exclusionFiles[i]))
                filesRead = false;
        }
    }
    if (project.Is2D() && !files.files.ReadLineFile()) {
        result = false;
        filesRead = false;
    }
    if (project.IsOBN()) {
        // Nothing is computed from a node file the project names none for or
        // that was refused, nor from keys the check refuses: the check names
        // the page and key, the reader the file and record.
        bool nodesRead = named(project.obn.nodefile_parms);
        if (nodesRead && !files.files.ReadNodeFile()) {
            nodesRead = false;
            filesRead = false;
        }
        std::string message;
        const std::string keyFault = App::OBNPolygonsKeyFault(project);
        // Told where the project opens; the check refuses the run with it.
        if (nodesRead && !keyFault.empty())
            AddWarning("OBN: " + keyFault + ": the node boundary and the source polygon are not computed");
        if (!nodesRead || !keyFault.empty()) {
            if (!nodesRead)
                obnNodes.clear();
            obnPolygon.Clear();
            result = false;
        } else if (!ComputeNodeBoundary(obnPolygon, obnNodes, project.obn.max_rcvr_dist, message)) {
            result = false;
            if (!message.empty())
                AddError(message);
        } else if (project.obn.source_polygon == SourcePolygonMode::Compute) {
            ComputeSourcePolygon(surveyPolygon, obnPolygon.nodes, project.obn.offset_radius,
                                 project.obn.angular_interpolation);
            // Kept as computed, as the file reader keeps the nodes it read: a moved node shows as an edit.
            surveyPolygon.file_nodes = surveyPolygon.nodes;
        } else if (Utils::Trim(project.obn.poly_file).empty()) {
            // No file named: the check tells so.
            result = false;
        } else if (!files.files.ReadSourcePolygonFile()) {
            result = false;
            filesRead = false;
        }
    }
    if (result && project.IsStreamer3D())
        ApplySurveyOffset();
    files.PassMessages();
    return filesRead;
}

void CommonModuleData::ClearPreplotData()
{
    surveyPolygon.Clear();
    fullFoldPolygon.Clear();
    obnPolygon.Clear();
    fullFoldExclusionPolygons.clear();
    obnNodes.clear();
    lines[SailLines].clear();
    lines[ReceiverLines].clear();
    lines[CMPLines].clear();
    segmentDirections.clear();
    binGridExtent.Clear();
}

bool CommonModuleData::GeographicToGrid(double latitude, double longitude, double& easting, double& northing) const
{
    if (!geodetics || !geodetics->GetProjection())
        return false;
    return geodetics->GetProjection()->GeogToGrid(latitude, longitude, easting, northing);
}

bool CommonModuleData::GridToGeographic(double easting, double northing, double& latitude, double& longitude) const
{
    if (!geodetics || !geodetics->GetProjection())
        return false;
    return geodetics->GetProjection()->GridToGeog(easting, northing, latitude, longitude);
}

bool CommonModuleData::GridToGeographicDegrees(double easting, double northing, double& latitude,
                                               double& longitude) const
{
    if (!GridToGeographic(easting, northing, latitude, longitude))
        return false;
    latitude *= App::RadToDeg;
    longitude *= App::RadToDeg;
    return true;
}

namespace {

// "latitude 49.75 to 61.01, longitude -9 to 2.01".
std::string AreaText(double south, double north, double west, double east)
{
    return "latitude " + Utils::FloatToStr(south) + " to " + Utils::FloatToStr(north) + ", longitude " +
           Utils::FloatToStr(west) + " to " + Utils::FloatToStr(east);
}

// The area of use of the CRS, when it has one with bounds.
bool BoundedAreaOfUse(const EPSG::CoordRefSys* crs, double& south, double& north, double& west, double& east)
{
    return crs != nullptr && crs->GetAreaOfUseBounds(south, north, west, east);
}

// Why the grid position is no number a grid can hold; empty when it is one.
std::string PlainPositionFault(double easting, double northing)
{
    const std::string at = Utils::FloatToStrExact(easting) + " " + Utils::FloatToStrExact(northing);
    if (!std::isfinite(easting) || !std::isfinite(northing))
        return "position " + at + " is not a number";
    // 5e-320 is no coordinate of anything: a number below the doubles' normal range.
    for (const double value : {easting, northing})
        if (value != 0.0 && !std::isnormal(value))
            return "position " + at + " is not a coordinate: " + Utils::FloatToStrExact(value) +
                   " lies below the normal range of numbers";
    if (std::fabs(easting) > ProjectKeys::MaxGridCoordinate || std::fabs(northing) > ProjectKeys::MaxGridCoordinate)
        return "position " + at + " is beyond " + Utils::FloatToStr(ProjectKeys::MaxGridCoordinate) +
               " of any grid";
    return {};
}

}  // namespace

std::string CommonModuleData::CheckInputPosition(double easting, double northing) const
{
    return project.is_secondary_crs_pass ? PlainPositionFault(easting, northing)
                                         : CheckGridPosition(easting, northing);
}

bool CommonModuleData::InputGeographicToGrid(double latitude, double longitude, double& easting,
                                             double& northing) const
{
    if (inputGeodetics && inputGeodetics->GetProjection())
        return inputGeodetics->GetProjection()->GeogToGrid(latitude, longitude, easting, northing);
    return GeographicToGrid(latitude, longitude, easting, northing);
}

std::string CommonModuleData::PassCRSText() const
{
    const EPSG::CoordRefSys* crs = geodetics ? geodetics->GetProjectCRS() : nullptr;
    const std::string role = project.is_secondary_crs_pass ? "the secondary CRS" : "the survey CRS";
    if (!crs)
        return role;
    return role + " " + crs->GetName() + " (" + std::to_string(crs->GetCode()) + ")";
}

std::string CommonModuleData::AreaOfUseText() const
{
    double south = 0.0, north = 0.0, west = 0.0, east = 0.0;
    if (!geodetics || !BoundedAreaOfUse(geodetics->GetProjectCRS(), south, north, west, east))
        return {};
    return AreaText(south, north, west, east);
}

double CommonModuleData::KilometresOutsideAreaOfUse(double easting, double northing, double& latitudeDegrees,
                                                    double& longitudeDegrees) const
{
    double latitude = 0.0;
    double longitude = 0.0;
    if (!GridToGeographic(easting, northing, latitude, longitude) || !std::isfinite(latitude) ||
        !std::isfinite(longitude))
        return std::numeric_limits<double>::quiet_NaN();
    latitudeDegrees = latitude * App::RadToDeg;
    // The areas of use are in degrees from Greenwich; the projection's
    // longitudes are from the CRS's own prime meridian (Paris for NTF).
    longitudeDegrees = geodetics->ToGreenwichLongitude(longitude) * App::RadToDeg;
    if (longitudeDegrees > 180.0)
        longitudeDegrees -= 360.0;
    double south = 0.0, north = 0.0, west = 0.0, east = 0.0;
    if (!BoundedAreaOfUse(geodetics->GetProjectCRS(), south, north, west, east))
        return 0.0;
    return KilometresOutside(latitudeDegrees, longitudeDegrees, south, north, west, east);
}

std::string CommonModuleData::CheckGridPosition(double easting, double northing) const
{
    if (std::string fault = PlainPositionFault(easting, northing); !fault.empty())
        return fault;
    const std::string at = Utils::FloatToStrExact(easting) + " " + Utils::FloatToStrExact(northing);
    if (!geodetics || !geodetics->GetProjection())
        return {};
    double latitude = 0.0;
    double longitude = 0.0;
    if (!GridToGeographic(easting, northing, latitude, longitude) || !std::isfinite(latitude) ||
        !std::isfinite(longitude) || std::fabs(latitude) > App::Pi / 2)
        return "position " + at + " does not convert to latitude and longitude";
    double backE = 0.0;
    double backN = 0.0;
    // A millimetre, or the last digits of a large coordinate.
    const double tolerance = std::max(0.001, 1e-9 * std::max(std::fabs(easting), std::fabs(northing)));
    if (!GeographicToGrid(latitude, longitude, backE, backN) || !(std::fabs(backE - easting) <= tolerance) ||
        !(std::fabs(backN - northing) <= tolerance))
        return "position " + at + " does not convert to latitude and longitude and back";
    double latDegrees = 0.0;
    double lonDegrees = 0.0;
    const double outside = KilometresOutsideAreaOfUse(easting, northing, latDegrees, lonDegrees);
    if (!(outside > MaxKilometresOutsideArea))
        return {};
    return "position " + at + " (latitude " + Utils::FormatFloat(latDegrees, 4) + ", longitude " +
           Utils::FormatFloat(lonDegrees, 4) + ") lies " + Utils::FormatFloat(outside, 0) +
           " km outside the area of use of " + PassCRSText() + " (" + AreaOfUseText() + "), more than " +
           Utils::FloatToStr(MaxKilometresOutsideArea) + " km";
}

bool CommonModuleData::ProjectedToBinGrid(double easting, double northing, double& I, double& J) const
{
    return EPSG::CoordinateTransformation::TransformPoint(projectedToBinGrid.get(), easting, northing, I, J);
}

bool CommonModuleData::BinGridToProjected(double I, double J, double& easting, double& northing) const
{
    return EPSG::CoordinateTransformation::TransformPoint(binGridToProjected.get(), I, J, easting, northing);
}

double CommonModuleData::GetGridUnitFactor() const { return geodetics ? geodetics->GetLinearUnitFactor() : 1.0; }

bool CommonModuleData::IsMetricGrid() const { return GetGridUnitFactor() == 1.0; }

std::string CommonModuleData::GetGridUnitName() const
{
    if (!geodetics || !geodetics->GetProjectCRS())
        return {};
    return geodetics->GetProjectCRS()->GetLinearUnitName();
}

bool CommonModuleData::HasTransformationToWGS84() const
{
    if (!geodetics || !geodetics->GetBaseGeographicCRS())
        return false;
    if (geodetics->GetBaseGeographicCRS()->IsWGS84())
        return true;
    return geodetics->CreateChainFromWGS84(false) != nullptr;
}

Utils::CoordSeriesStats CommonModuleData::GetSurveyExtent() const
{
    Utils::CoordSeriesStats stats;
    for (const poly_node_struct& node : surveyPolygon.nodes)
        stats.Add(node.E, node.N);
    for (const PreplotPolygon& polygon : exclusionPolygons) {
        for (const poly_node_struct& node : polygon.nodes)
            stats.Add(node.E, node.N);
    }
    for (int type : {SailLines, CMPLines, ReceiverLines}) {
        for (const PreplotLine& line : lines[type]) {
            for (const PreplotLineSegment& segment : line.segments) {
                stats.Add(segment.E1, segment.N1);
                stats.Add(segment.E2, segment.N2);
            }
        }
    }
    if (project.UsesBinGrid() && IsBinGridSetUp()) {
        const BinGridExtent& g = binGridExtent;
        const double corners[4][2] = {
            {g.first_i, g.first_j}, {g.last_i, g.first_j}, {g.first_i, g.last_j}, {g.last_i, g.last_j}};
        for (const auto& corner : corners) {
            double E = 0.0;
            double N = 0.0;
            if (BinGridToProjected(corner[0], corner[1], E, N))
                stats.Add(E, N);
        }
    }
    return stats;
}

bool CommonModuleData::IsBinGridSetUp() const
{
    // A grid still at its default origin 0,0 or not yet computed over the survey
    // polygon (the polygon chosen after the CRS, before the first run) stands nowhere
    // near the survey: its corners would stretch the survey's extent to the origin.
    const BinGridExtent& g = binGridExtent;
    if (surveyPolygon.GetNodeCount() == 0 || g.last_i == g.first_i || g.last_j == g.first_j)
        return false;
    double originE = 0.0;
    double originN = 0.0;
    return BinGridToProjected(g.origin_i, g.origin_j, originE, originN) && !IsDefaultBinGridOrigin(originE, originN);
}

bool CommonModuleData::IsBinGridAtDefaultOrigin() const
{
    const BinGridParms parms = GetBinGridTransformationParms();
    double originE = 0.0;
    double originN = 0.0;
    return !BinGridToProjected(parms.originI, parms.originJ, originE, originN) ||
           IsDefaultBinGridOrigin(originE, originN);
}

bool CommonModuleData::IsDefaultBinGridOrigin(double easting, double northing)
{
    return easting == 0.0 && northing == 0.0;
}

bool CommonModuleData::GetCoastlineParms(App::Coastlines::parms_struct& parms)
{
    std::string message;
    return GetCoastlineParmsWithMessage(parms, message);
}

bool CommonModuleData::GetCoastlineParmsWithMessage(App::Coastlines::parms_struct& parms, std::string& message)
{
    parms.databasesFolder = databasesFolder;
    parms.resolution = project.map.coastline_resolution;
    if (project.map.coastline_limits_mode != CoastlineLimitsMode::Auto) {
        parms.limits = project.map.coastline_limits;
    } else {
        // Without a projection the corners cannot be converted: the limits are
        // then all zero (not valid), never left over from an earlier call.
        parms.limits = extent_struct();
        const Utils::CoordSeriesStats extent = GetSurveyExtent();
        const double corners[4][2] = {{extent.GetMinE(), extent.GetMinN()},
                                      {extent.GetMinE(), extent.GetMaxN()},
                                      {extent.GetMaxE(), extent.GetMaxN()},
                                      {extent.GetMaxE(), extent.GetMinN()}};
        Utils::CoordSeriesStats geographic;
        bool converted = true;
        for (const auto& corner : corners) {
            double latitude = 0.0;
            double longitude = 0.0;
            if (!GridToGeographic(corner[0], corner[1], latitude, longitude)) {
                converted = false;
                break;
            }
            geographic.Add(longitude, latitude);
        }
        if (converted) {
            parms.limits = geographic.GetExtent();
            parms.limits.ToDegrees();
            parms.limits.Expand(project.map.coastlines_auto_limit_border_deg);
        }
    }

    parms.projection = nullptr;
    parms.wgs84Transformation.reset();
    if (!geodetics)
        return true;
    parms.projection = geodetics->GetProjection();
    parms.wgs84Transformation = geodetics->CreateTransformationFromWGS84();
    const EPSG::CoordRefSys* base = geodetics->GetBaseGeographicCRS();
    if (base && !base->IsWGS84() && !parms.wgs84Transformation) {
        message = "Unable to find WGS84 transformation, coastlines will not be plotted.";
        return false;
    }
    return true;
}

void CommonModuleData::SumLineLengths(const std::vector<PreplotLine>& lineList, double& gridLength,
                                      double& ellipsoidalLength)
{
    gridLength = 0.0;
    ellipsoidalLength = 0.0;
    for (const PreplotLine& line : lineList) {
        for (const PreplotLineSegment& segment : line.segments) {
            gridLength += segment.grid_len;
            ellipsoidalLength += segment.ellip_len;
        }
    }
}

void CommonModuleData::ComputeTotalLineLengths()
{
    // Each line's own totals too: every processor but the segmented one left
    // them 0, and the P1/90 line length field read 0.000.
    for (std::vector<PreplotLine>& lineList : lines) {
        for (PreplotLine& line : lineList) {
            line.total_grid_len = 0.0;
            line.total_ellip_len = 0.0;
            for (const PreplotLineSegment& segment : line.segments) {
                line.total_grid_len += segment.grid_len;
                line.total_ellip_len += segment.ellip_len;
            }
        }
    }
    SumLineLengths(lines[SailLines], sailLineTotalGridLength, sailLineTotalEllipsoidalLength);
    SumLineLengths(lines[ReceiverLines], receiverLineTotalGridLength, receiverLineTotalEllipsoidalLength);
}

std::string CommonModuleData::GetPreplotDBPath(bool projectDB) const
{
    if (!useTemporaryPreplotDB || projectDB)
        return project.GetPreplotDBPath();
    return temporaryPreplotDBPath;
}

bool CommonModuleData::CheckPreplotDB()
{
    const std::string fault = DB::PreplotDB::CheckFile(project.GetPreplotDBPath());
    preplotDBDamaged = !fault.empty();
    if (preplotDBDamaged)
        ReportDatabaseFault(fault);
    return !preplotDBDamaged;
}

void CommonModuleData::ReportDatabaseFault(const std::string& text)
{
    AddError(text);
    if (databaseFault.empty())
        databaseFault = text;
}

std::unique_ptr<DB::PreplotDB> CommonModuleData::OpenPreplotDB(bool projectDB) const
{
    const std::string path = GetPreplotDBPath(projectDB);
    // A project that was never saved has no database beside it.
    if (path.empty())
        return nullptr;
    if (preplotDBDamaged && path == project.GetPreplotDBPath())
        return nullptr;
    // A read-only user never makes the shared project's database: without one
    // there is nothing of it to read.
    std::error_code missing;
    if (sharedReadOnly && path == project.GetPreplotDBPath() && !std::filesystem::exists(path, missing))
        return nullptr;
    try {
        return std::make_unique<DB::PreplotDB>(path);
    } catch (const DB::SQLiteException&) {
        return nullptr;
    }
}

void CommonModuleData::UseTemporaryPreplotDB()
{
    // A temporary file of an earlier switch would otherwise be left behind unnamed.
    if (useTemporaryPreplotDB)
        DiscardTemporaryPreplotDB();
    // A temporary folder that is not there (TMPDIR naming none) is reported, never thrown.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) {
        AddError("Cannot create a temporary preplot database: " + error.message());
        return;
    }
    std::string pattern = (folder / "tmpXXXXXX").string();
    const int descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0) {
        AddError("Cannot create a temporary preplot database in " + folder.string());
        return;
    }
    ::close(descriptor);
    temporaryPreplotDBPath = pattern;
    useTemporaryPreplotDB = true;
}

void CommonModuleData::DiscardTemporaryPreplotDB()
{
    if (!temporaryPreplotDBPath.empty()) {
        std::error_code error;
        std::filesystem::remove(temporaryPreplotDBPath, error);
        // The rollback journal of an interrupted write sits beside the file.
        std::filesystem::remove(temporaryPreplotDBPath + "-journal", error);
    }
    temporaryPreplotDBPath.clear();
    useTemporaryPreplotDB = false;
}

std::vector<PlotBookmark> CommonModuleData::GetPlotBookmarks() const
{
    if (sharedReadOnly && bookmarksInMemory)
        return heldBookmarks;
    std::vector<PlotBookmark> bookmarks;
    std::unique_ptr<DB::PreplotDB> database = OpenPreplotDB(true);
    if (IsUsable(database))
        database->plotBookmarkDao->SelectAll(bookmarks, nullptr);
    return bookmarks;
}

void CommonModuleData::SetSharedReadOnly(bool readOnly)
{
    if (readOnly == sharedReadOnly)
        return;
    sharedReadOnly = readOnly;
    // Opened for writing, the shared geodetic file would be stamped (its schema
    // version, the static rows): it is opened read only, and the bin grid serves
    // from memory.
    geodeticStoreReadOnly = readOnly;
    bookmarksInMemory = false;
    heldBookmarks.clear();
}

bool CommonModuleData::SavePlotBookmarks(const std::vector<PlotBookmark>& bookmarks)
{
    if (sharedReadOnly) {
        heldBookmarks = bookmarks;
        bookmarksInMemory = true;
        return true;
    }
    std::unique_ptr<DB::PreplotDB> database = OpenPreplotDB(true);
    if (!IsUsable(database))
        return false;
    try {
        // The deletion and the inserts are one change: a failed insert must not
        // leave the user with fewer bookmarks than before.
        DB::TransactionGuard transaction(database->GetConnection());
        if (!database->plotBookmarkDao->DeleteAll())
            return false;
        std::vector<PlotBookmark> rows = bookmarks;
        if (!database->plotBookmarkDao->InsertAll(rows))
            return false;
        transaction.Commit();
        return true;
    } catch (const DB::SQLiteException&) {
        return false;
    }
}

CommonModuleData::OpenedStore CommonModuleData::DescribeStore(const std::string& path,
                                                             const std::string& databasesFolder, bool readOnly)
{
    OpenedStore opened;
    opened.path = path;
    opened.databasesFolder = databasesFolder;
    opened.readOnly = readOnly;
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
        opened.device = static_cast<std::uint64_t>(status.st_dev);
        opened.inode = static_cast<std::uint64_t>(status.st_ino);
    }
    return opened;
}

void CommonModuleData::OpenGeodeticDB()
{
    const std::string path = project.GetGeodeticFilePath();
    // An edit that leaves the file as it was keeps the store: closing it would
    // take it from the CRS frame and close the user's CRS windows.
    const OpenedStore wanted = DescribeStore(path, databasesFolder, geodeticStoreReadOnly);
    const bool keep = workingStore && !workingStore->HasError() && wanted.inode != 0 && openedStore == wanted;
    // The module data and the transformation objects hold records of the
    // store: they go before it does.
    if (keep)
        ReleaseGeodeticSetUp();
    else
        ReleaseGeodetics();
    ++geodeticGeneration;
    if (!keep) {
        workingStore = EPSG::EPSG_DB::OpenWorking(path, databasesFolder, geodeticStoreReadOnly);
        if (!workingStore || workingStore->HasError()) {
            ReportDatabaseFault(workingStore ? workingStore->GetErrorText()
                                             : "Cannot open the geodetic database " + path);
            workingStore.reset();
            return;
        }
        // Described once open: opening creates a missing file.
        openedStore = DescribeStore(path, databasesFolder, geodeticStoreReadOnly);
    }
    geodetics = std::make_unique<EPSG::EPSG_ModuleData>(project.geodetic.selected_crs_code, databasesFolder);
    // A store whose fixed tables could not be completed (a full disk) gives
    // no survey CRS: the user is told why, and nothing is computed from it.
    if (!geodetics->SetWorkingDB(workingStore.get()))
        for (const std::string& error : geodetics->GetErrors())
            AddError(error);
    (void)geodetics->InitialiseCRS();
    if (project.UsesBinGrid()) {
        SetUpBinGridGeodetics();
        ComputeBinGrid();
        SetUpBinGridTransformations();
    }
    // After the module data's own watch: its records are fresh when this one hears.
    workingStoreWatch = std::make_unique<WorkingStoreWatch>(*this, *workingStore);
}

std::vector<std::pair<std::int32_t, std::int32_t>> CommonModuleData::GetTransformationPicks() const
{
    if (!workingStore || workingStore->HasError())
        return {};
    // A file SQLite cannot read is told by whatever reads it for the project.
    try {
        return EPSG::TransformationPick_EPSG_DAO(*workingStore).GetPicks();
    } catch (const DB::SQLiteException&) {
        return {};
    }
}

void CommonModuleData::FollowTransformationPicks(const std::vector<std::pair<std::int32_t, std::int32_t>>& before)
{
    if (!workingStore || workingStore->HasError() || GetTransformationPicks() == before)
        return;
    // The records of the operations the run removed or brought in are the
    // file's again; every holder of the store hears that everything changed.
    workingStore->ClearCaches();
}

void CommonModuleData::WorkingStoreReloaded()
{
    // The set-up's own writes end in its own code.
    if (updatingGeodetics)
        return;
    ++geodeticGeneration;
    binGridCRS = nullptr;
    binGridTransformation = nullptr;
    if (project.UsesBinGrid())
        SetUpBinGridTransformations();
    else {
        projectedToBinGrid.reset();
        binGridToProjected.reset();
    }
}

void CommonModuleData::SetBinGridDefinition(const BinGridParms& parms)
{
    ::BinGridParms& section = project.bin_grid;
    if (!section.iaxis_inline) {
        section.bin_wid = parms.binWidthI;
        section.bin_len = parms.binWidthJ;
    } else {
        section.bin_wid = parms.binWidthJ;
        section.bin_len = parms.binWidthI;
    }
    section.definition_source = BinGridDefinitionSource::Manual;
    section.origin_E = parms.originE;
    section.origin_N = parms.originN;
    double latitude = 0.0;
    double longitude = 0.0;
    if (GridToGeographic(parms.originE, parms.originN, latitude, longitude)) {
        section.origin_lat = latitude;
        section.origin_lon = longitude;
    }
    section.i_0 = parms.originI;
    section.j_0 = parms.originJ;
    section.i_inc = parms.incrementI;
    section.j_inc = parms.incrementJ;
}

}  // namespace Domain
