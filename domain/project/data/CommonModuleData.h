#pragma once
// The open project version in memory: its parameters, input polygons, OBN
// nodes, the seven preplot line lists, the CMP definitions, the segment
// directions of a 3D segmented survey, the geodetic set-up with the project's
// working EPSG store and its bin grid transformation, and the choice of
// preplot database (the project's own or a temporary copy).
//
// Base of the editable model of the main window (Domain::ModuleData) and of
// the processing copy a preplot run works on. One thread at a time uses an
// instance. Every operation that touches the preplot database opens its own
// DB::PreplotDB and closes it before returning.
//
// Latitudes and longitudes are radians; azimuths are radians clockwise from
// grid north.

#include "app/FileUtils.h"
#include "app/GeometryUtils.h"
#include "app/ModuleErrorHandler.h"
#include "domain/project/data/EnteredLines.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/PreplotRecords.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace App::Coastlines {
struct parms_struct;
}
namespace DB {
class PreplotDB;
}
namespace Utils {
class CoordSeriesStats;
class SeriesStats;
}  // namespace Utils
namespace Domain::EPSG {
class EPSG_ModuleData;
class EPSG_DB;
class CoordRefSys;
class CoordOp;
class CoordinateTransformation;
}  // namespace Domain::EPSG

namespace Domain {

struct MultiCRSSelectionEPSGParms;
struct BinGridParms;  // the ten EPSG bin grid parameters (8733 to 8742)
struct PlotBookmark;

// The line types: the index of the seven line lists and the type column of preplot_line.
enum LineType : int {
    SailLines = 0,
    CMPLines = 1,
    ReceiverLines = 2,  // types 0 to 2 are stored
    SailLinesForward = 3,
    SailLinesReversed = 4,
    CMPLinesForward = 5,
    CMPLinesReversed = 6,
};
constexpr int LineTypeCount = 7;

// One CMP line position of the spread.
struct CMPDef {
    std::int32_t streamer = 0;  // from 1
    std::int32_t source = 0;    // from 1
    double offset = 0.0;        // cross-line from the sail line, grid units, signed
};

// The CMP lines of a streamer survey's spread, streamer by streamer and source by
// source; none for the other survey types or without a source.
std::vector<CMPDef> ListCMPDefinitions(const KorvatelProject& project);
// Largest offset first; equal offsets keep their order.
void SortCMPDefinitions(std::vector<CMPDef>& definitions);
// The smallest non-zero distance between neighbouring lines of a sorted list; 0
// when there is none.
double SmallestCMPSpacing(const std::vector<CMPDef>& sorted);
// The distance between sail lines a run lays out: the manual separation, else the
// spread's width from its sorted CMP lines, else two bin widths per source.
double SailLineSeparation(const KorvatelProject& project, const std::vector<CMPDef>& sorted, double binWidth);
// The same from the project alone, with the bin width a run derives from the CMP
// lines unless it is given by hand.
double SailLineSeparation(const KorvatelProject& project);

// An input file of the open version that changed on disk (time or size)
// since the model read it.
struct ChangedInputFile {
    enum Kind { SurveyPolygon, ExclusionPolygon, LineFile, NodeFile, SourcePolygon };
    Kind kind = SurveyPolygon;
    int index = 0;  // an exclusion polygon's file index
    std::string path;
    // What the model holds of the file has been edited on the plot since it was read.
    bool edited = false;

    // "survey polygon file", "exclusion polygon file", "line file", "node file", "source polygon file".
    std::string Describe() const;
};

// One segment of a 3D segmented survey, between two segment direction nodes.
struct PolySegment {
    poly_node_struct start;
    poly_node_struct end;
    double azimuth = 0.0;  // grid azimuth from start to end
    double border = 0.0;   // direction of the segment border at its start node
};

class CommonModuleData : public App::ModuleErrorHandler {
public:
    explicit CommonModuleData(const std::string& databasesFolder);
    virtual ~CommonModuleData();
    CommonModuleData(const CommonModuleData&) = delete;
    CommonModuleData& operator=(const CommonModuleData&) = delete;

    // --- Life cycle -------------------------------------------------------
    // The polygons, line file or OBN nodes of the survey type, read from the
    // project's preplot database where stored and their files still hold
    // them, else from their files. The messages go to the error and warning
    // lists; false when an input file the project names is missing or cannot
    // be read (whatever the database held for it).
    bool LoadSurveyInputs();
    // Empties what a run computes; keeps the exclusion polygons, the line
    // lists 3 to 6 and the CMP definitions.
    void ClearPreplotData();
    // SQLite's quick check of the project's preplot database, once per opening
    // of the project: a damaged file is reported (error list and database
    // fault) and no longer opened, so nothing is written to it.
    bool CheckPreplotDB();
    // The first failure to open or read the project's geodetic file or
    // preplot database since the project was taken in; empty when both serve.
    const std::string& GetDatabaseFault() const { return databaseFault; }
    // Adds the text to the errors; the first one is kept as the database fault.
    void ReportDatabaseFault(const std::string& text);

    // --- Conversions and queries (false or a neutral value without the objects)
    bool GeographicToGrid(double latitude, double longitude, double& easting, double& northing) const;
    bool GridToGeographic(double easting, double northing, double& latitude, double& longitude) const;
    bool GridToGeographicDegrees(double easting, double northing, double& latitude, double& longitude) const;
    // Why a grid position of the CRS this data computes in (the survey CRS,
    // or the secondary CRS in the secondary pass) is no place a survey can
    // be: not a number, beyond any grid, no latitude and longitude, a round
    // trip through them that does not return, or more than
    // MaxKilometresOutsideArea outside the CRS's area of use. Empty when it
    // can be, or when there is no geodetic set-up to tell.
    std::string CheckGridPosition(double easting, double northing) const;
    // The same for a position of an input file as read: in the secondary pass
    // the files hold the survey CRS's positions, which are checked again once
    // converted (CheckInputsInPassCRS), so only the plain checks apply.
    std::string CheckInputPosition(double easting, double northing) const;
    // An input file's geographic position onto the grid the files are in: the
    // survey CRS's, in the secondary pass too (inputGeodetics).
    bool InputGeographicToGrid(double latitude, double longitude, double& easting, double& northing) const;
    // Kilometres on the sphere from the grid position to the CRS's area of
    // use: 0 inside it or without an area to tell, NaN when the position has
    // no latitude and longitude. Degrees of the position come back too.
    double KilometresOutsideAreaOfUse(double easting, double northing, double& latitudeDegrees,
                                      double& longitudeDegrees) const;
    // "the survey CRS WGS 84 / UTM zone 31N (32631)", or "the secondary CRS …" in the secondary pass.
    std::string PassCRSText() const;
    // "latitude 0 to 84, longitude 0 to 6": the area of use of the pass's CRS; empty without one.
    std::string AreaOfUseText() const;
    // A transverse Mercator zone's scale is still within 1 % of true 500 km
    // beyond its edge: a survey planned across a zone edge, or a regional line
    // run from the zone, lies well inside; a position further is a mistake.
    static constexpr double MaxKilometresOutsideArea = 500.0;
    // The survey CRS's geodetic set-up, when this data computes in another
    // CRS (the secondary pass) but reads the survey CRS's input files.
    EPSG::EPSG_ModuleData* inputGeodetics = nullptr;
    bool ProjectedToBinGrid(double easting, double northing, double& I, double& J) const;
    bool BinGridToProjected(double I, double J, double& easting, double& northing) const;
    // Metres per unit of the survey CRS; 1.0 without a geodetic set-up.
    double GetGridUnitFactor() const;
    bool IsMetricGrid() const;
    std::string GetGridUnitName() const;
    bool HasTransformationToWGS84() const;
    // The conversion from the survey CRS into the secondary CRS the project's
    // geodetic keys choose, on this data's own store; false with the reason
    // ("Please select the transformation.") when it cannot be made.
    bool ResolveSecondaryCRS(bool linkSwapped, MultiCRSSelectionEPSGParms& selection, std::string& reason) const;
    // The survey polygon, the exclusion polygons, the preplot lines and, once it is set
    // up over the survey (IsBinGridSetUp), the bin grid's corners.
    Utils::CoordSeriesStats GetSurveyExtent() const;
    // The bin grid has been computed over the survey polygon and has left its default
    // origin 0,0.
    bool IsBinGridSetUp() const;
    // The bin grid transformation has no origin yet but the default E 0, N 0 (or none
    // at all): the grid is nowhere near a survey.
    bool IsBinGridAtDefaultOrigin() const;
    static bool IsDefaultBinGridOrigin(double easting, double northing);
    // The transformation handed out in the parameters is owned by this model
    // and lives until the geodetic set-up is released.
    bool GetCoastlineParms(App::Coastlines::parms_struct& parms);
    bool GetCoastlineParmsWithMessage(App::Coastlines::parms_struct& parms, std::string& message);
    // Every line's total grid and ellipsoidal lengths, and the sail and receiver
    // line sums, from the lengths of the segments.
    void ComputeTotalLineLengths();

    // --- The preplot database in use ---------------------------------------
    // The project's own database when projectDB is set or no temporary one is
    // in use, else the temporary one.
    std::string GetPreplotDBPath(bool projectDB) const;
    // Opened (created or migrated); null when the engine cannot open it. The
    // caller tests HasErrors() before using it.
    std::unique_ptr<DB::PreplotDB> OpenPreplotDB(bool projectDB) const;
    // Results of runs go to a new empty file in the temporary folder.
    void UseTemporaryPreplotDB();
    void DiscardTemporaryPreplotDB();

    // --- Input files changed since they were read ----------------------------
    // The inputs of the survey type whose file's content is not what the
    // model read (a polygon read from the preplot database counts as read when
    // its file stamp was stored). Only a file whose time or size changed is
    // looked into: the same nodes, or the same bytes of a line or node file,
    // under a new stamp (a copy, a touch, a checkout) are no change, and the
    // new stamp counts as seen. linesEdited tells whether the lines read from
    // a line file were edited on the plot.
    std::vector<ChangedInputFile> FindChangedInputFiles(bool linesEdited);
    // The file read again into the model (a polygon's edits are dropped and the
    // polygon stored anew); its messages go to the lists.
    // False when the file could not be read again (its messages are the model's).
    bool ReadInputFileAgain(const ChangedInputFile& file);
    // The model's edited input is kept: the file as it is now counts as seen,
    // also in the stored polygon, so that it is not offered again.
    void KeepEditedInput(const ChangedInputFile& file);
    // What loading the inputs did that the user should read in the log (a file
    // read again because it changed, a stored polygon found incomplete), taken once.
    std::vector<std::string> TakeInputNotes();
    // The line or node file read (or written) at path as it is at stamp.
    void NoteInputFileRead(const std::string& path, const Utils::FileStamp& stamp);

    // --- Input polygons in the preplot database -----------------------------
    void SaveInputPolygons();
    bool LoadPolygon(DB::PreplotDB* database, const ExdatParms& fileParms, PreplotPolygon& polygon);
    bool IsPolygonStored(DB::PreplotDB* database, const PreplotPolygon& polygon) const;
    bool LoadStoredPolygon(DB::PreplotDB* database, int version, PreplotPolygon& polygon) const;
    void LoadPolygonNodes(DB::PreplotDB* database, PreplotPolygon& polygon) const;
    // The polygon's rows and nodes replace the stored ones in one transaction;
    // on a failure the stored polygon stays as it was.
    void SavePolygon(DB::PreplotDB* database, PreplotPolygon& polygon) const;
    bool SavePolygonNodes(DB::PreplotDB* database, const PreplotPolygon& polygon) const;
    // False when the file could not be read: the polygon stays as it was.
    bool ReloadSurveyPolygon();
    bool ReloadExclusionPolygon(int index);
    void DeleteSurveyPolygon();
    void DeleteExclusionPolygon(int index);
    // Removes the exclusion polygon files at the indexes (any order; repeated
    // indexes and those outside the list are ignored) with their polygons: their
    // stored rows of the current version go, and the later files' stored rows and
    // polygons in memory take the files' new indexes, so that every file keeps its
    // own polygon. One transaction: on a failure nothing changes (false, the
    // reason in the error list).
    bool RemoveExclusionPolygons(std::vector<int> indexes);
    void DeleteStoredPolygon(DB::PreplotDB* database, const PreplotPolygon& polygon) const;
    bool ArePolygonsChanged();
    bool IsPolygonChanged(PreplotPolygon& polygon);
    void CopyPolygonsToVersion(int fromVersion, int toVersion);
    void DeletePolygonsOfVersion(int version);
    void LoadFullFoldPolygons();
    void ApplySurveyOffset();

    // --- Bin grid and geodetic set-up ----------------------------------------
    bool CheckGeodetics(std::string& message) const;
    void ComputeLineDirections();
    double GetJAxisBearing();
    void GetBinGridOrigin(double& easting, double& northing);
    BinGridParms GetBinGridParms();
    BinGridParms GetBinGridTransformationParms() const;
    // The project's bin grid as its set-up and its written files have it: the bin
    // grid transformation's parameters when one is held, else GetBinGridParms (an
    // automatic grid's centre of the survey polygon is not its origin).
    BinGridParms GetProjectBinGridParms();
    void SetUpBinGridGeodetics();
    void CreateBinGridGeodetics();
    // CreateBinGridGeodetics' writes inside its one transaction; false, with the error added, when one failed.
    bool CreateBinGridGeodeticsSteps();
    void UpdateBinGridTransformation(const BinGridParms& parms);
    // The transformation saved as one write; false, with the error added, when
    // the store refused it (it then keeps what it held, and drops its records).
    bool SaveBinGridTransformation(EPSG::CoordOp& operation);
    void SetUpBinGridTransformations();
    void ComputeBinGrid();
    // The bin grid's computation inside ComputeBinGrid's one write; false when
    // it could not set the grid up or derive its origin.
    bool ComputeBinGridSteps();
    void ComputeBinGridExtent(const BinGridParms& parms);
    void GetPolygonBinRanges(const PreplotPolygon& polygon, Utils::SeriesStats& statsI,
                             Utils::SeriesStats& statsJ) const;

    // --- CMP separations and segment directions ------------------------------
    void ComputeCMPSeparations(bool log);
    void ComputeCMPSeparationList();
    void ComputeBinWidthFromCMPs();
    void ComputeSegmentDirections();
    int GetSegmentTraversalDirection() const;
    // The segment directions, their traversal direction and the grid azimuth
    // from the first segment's start to the last one's end (0 without segments).
    void ComputeSegmentedSurveyGeometry();

    // --- Bookmarks, geodetic database, bin grid definition -------------------
    // The bookmarks of the project's own preplot database (never the temporary
    // one); on a shared read-only project, the ones kept in memory once any was
    // saved.
    std::vector<PlotBookmark> GetPlotBookmarks() const;
    // Replaces the stored bookmarks of the project's own preplot database in one
    // transaction: on a failure the stored ones stay as they were. A shared
    // read-only project keeps them in memory and writes nothing.
    bool SavePlotBookmarks(const std::vector<PlotBookmark>& bookmarks);
    // A multi-user project open read only: nothing shared is written. A change
    // of the flag forgets the bookmarks kept in memory.
    void SetSharedReadOnly(bool readOnly);
    bool IsSharedReadOnly() const { return sharedReadOnly; }
    // Parameters in memory that the project file does not hold (edited, not
    // saved): the bin grid computed from them serves from memory, and the
    // geodetic file keeps the one it has.
    void SetBinGridHeldInMemory(bool held) { binGridHeldInMemory = held; }
    // Raised whenever the geodetic set-up is built or released: whatever borrowed
    // from it (the coastline parameters) is stale once the number moved.
    unsigned GetGeodeticGeneration() const { return geodeticGeneration; }
    // Opens the project's working EPSG store (the "gpf" file) and builds the
    // geodetic set-up on it, with the bin grid for the survey types that use one.
    // A store already open on the same file, with the same databases folder and
    // mode, stays open: only the set-up is built again, so whatever else holds
    // the store (the CRS frame, the CRS windows) keeps it.
    void OpenGeodeticDB();
    // Raised each time the working store is closed or replaced by another, never
    // when it is kept: a holder of the store compares it with the number it saw.
    unsigned GetWorkingStoreGeneration() const { return workingStoreGeneration; }
    // The transformations to WGS 84 the geodetic file holds as a run's own
    // picks, as base geographic CRS code and operation code; none without a
    // working store. Read from the file, never from the store's records.
    std::vector<std::pair<std::int32_t, std::int32_t>> GetTransformationPicks() const;
    // After a run, which writes the geodetic file through a store of its own:
    // when the file's picks are not those it held before (the run picked a
    // transformation to WGS 84 again for where the survey lies now), the
    // working store's records are read again and everything built on them
    // follows, as at an opening of the project: the geodetic set-up (and the
    // plot's coastline layer, by the generation), the Geodetic page's lists
    // and the CRS windows. Nothing counts as an edit: the file holds the picks
    // already. The same picks touch nothing.
    void FollowTransformationPicks(const std::vector<std::pair<std::int32_t, std::int32_t>>& before);
    void SetBinGridDefinition(const BinGridParms& parms);

    // --- The model ----------------------------------------------------------
    KorvatelProject project;
    std::string databasesFolder;
    PreplotPolygon surveyPolygon;  // for OBN surveys the source polygon
    PreplotPolygon fullFoldPolygon;
    std::vector<PreplotPolygon> exclusionPolygons;
    std::vector<PreplotPolygon> fullFoldExclusionPolygons;
    NodeVec obnNodes;
    PreplotPolygon obnPolygon;
    std::array<std::vector<PreplotLine>, LineTypeCount> lines;
    std::vector<CMPDef> cmpDefinitions;
    std::vector<double> cmpSeparations;
    std::vector<PolySegment> segmentDirections;
    double segmentedSurveyAzimuth = 0.0;
    double sailLineTotalGridLength = 0.0;
    double sailLineTotalEllipsoidalLength = 0.0;
    double receiverLineTotalGridLength = 0.0;
    double receiverLineTotalEllipsoidalLength = 0.0;
    std::unique_ptr<EPSG::EPSG_ModuleData> geodetics;
    std::unique_ptr<EPSG::EPSG_DB> workingStore;
    EPSG::CoordRefSys* binGridCRS = nullptr;        // in the working store's cache
    EPSG::CoordOp* binGridTransformation = nullptr;  // in the working store's cache
    std::unique_ptr<EPSG::CoordinateTransformation> projectedToBinGrid;
    std::unique_ptr<EPSG::CoordinateTransformation> binGridToProjected;
    BinGridExtent binGridExtent;
    bool iIsJPlus90 = true;
    bool lineFileHasFSP = false;
    // A 2D survey's line file as entered, with the plot's edits carried onto it.
    EnteredLines enteredLines;
    double sailLineAzimuth = 0.0;
    double crossLineAzimuth = 0.0;
    double gridOrientation = 0.0;
    int lastSegmentDirectionNode = 0;
    int segmentTraversal = -1;
    double iOffset = 0.0;
    double jOffset = 0.0;
    bool useTemporaryPreplotDB = false;
    std::string temporaryPreplotDBPath;
    bool updatingGeodetics = false;
    // Inside ComputeBinGrid's steps: the transformation is updated in memory only.
    bool holdingBinGridSave = false;
    bool binGridHeldInMemory = false;
    // The geodetics opened before the inputs are loaded (ModuleData::Reload):
    // the bin grid computed then, from no polygon, is not stored, and the
    // file's values are kept to tell whether the grid computed with the inputs
    // differs from what the file holds (the records in memory no longer show it).
    bool binGridInputsPending = false;
    std::optional<std::vector<std::tuple<std::int32_t, std::int32_t, double, std::int32_t>>> binGridFileValues;
    // OpenGeodeticDB opens the store read-only: a model that only draws (the
    // report sketch on a run's worker thread) never writes the project's store.
    bool geodeticStoreReadOnly = false;

protected:
    // Whether the file holds the nodes the polygon was read with (its
    // unedited nodes, without the survey offset); false when it cannot be read.
    bool PolygonFileHolds(const ExdatParms& fileParms, const PreplotPolygon& polygon);
    // The nodes the polygon's file gives as the project now reads it, without the survey offset;
    // nothing when it cannot be read.
    std::optional<NodeVec> ReadPolygonFileNodes(const ExdatParms& fileParms, const PreplotPolygon& polygon);
    // One polygon row and its nodes; false when either insert failed.
    bool InsertPolygon(DB::PreplotDB* database, PreplotPolygon& polygon) const;
    // Sets the two totals to the sums of grid_len and ellip_len over every segment.
    static void SumLineLengths(const std::vector<PreplotLine>& lineList, double& gridLength, double& ellipsoidalLength);
    // Frees the geodetic set-up: the transformation objects and the records
    // borrowed from the working store first, then the module data, then the
    // store itself.
    void ReleaseGeodetics();
    // The same, but the working store stays open.
    void ReleaseGeodeticSetUp();

    std::string databaseFault;
    std::vector<std::string> inputNotes;
    // The line and node files' stamps when read, by resolved path.
    std::map<std::string, Utils::FileStamp> inputFileStamps;
    // A digest of the bytes of each of those files when read, by resolved path.
    std::map<std::string, std::uint64_t> inputFileDigests;
    bool preplotDBDamaged = false;
    bool sharedReadOnly = false;
    bool bookmarksInMemory = false;
    std::vector<PlotBookmark> heldBookmarks;
    unsigned geodeticGeneration = 0;
    unsigned workingStoreGeneration = 0;

private:
    class WorkingStoreWatch;

    // The working store dropped its caches (or changed throughout), through
    // another holder of it: the bin grid records and what was made from them are
    // taken from the store again.
    void WorkingStoreReloaded();

    // Set while a geodetic set-up stands on the working store (OpenGeodeticDB).
    std::unique_ptr<WorkingStoreWatch> workingStoreWatch;
    // What the working store was opened on: the file (by path and by its
    // identity on disk, so that a file put in its place is opened anew), the
    // databases folder and the mode.
    struct OpenedStore {
        std::string path;
        std::string databasesFolder;
        bool readOnly = false;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        bool operator==(const OpenedStore&) const = default;
    };
    static OpenedStore DescribeStore(const std::string& path, const std::string& databasesFolder, bool readOnly);
    OpenedStore openedStore;
};

}  // namespace Domain
