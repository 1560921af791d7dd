#pragma once
// The read-only bundle of everything the output writers of one output pass
// need: copies of the project, the computed line lists, the polygons and the
// totals of the run, borrowed EPSG objects, and the text sections of the
// preplot report. The run fills the members, calls Prepare once and hands the
// bundle on; after that only the abort flag changes (false to true, from any
// thread).
//
// Lengths and areas are in the grid unit of the projected CRS; angles are
// radians unless a name says degrees. The EPSG pointers are not owned and must
// outlive the writers.

#include "app/GeometryUtils.h"
#include "domain/project/data/CommonModuleData.h"
#include "domain/project/data/PlotOptions.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/PreplotRecords.h"
#include "graphics/dxf/CoastlineParms.h"

#include <atomic>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Domain::EPSG {
class EPSG_ModuleData;
class EPSG_DB;
class CoordRefSys;
class CoordOp;
class CoordinateTransformation;
}  // namespace Domain::EPSG

namespace Domain {

// The widths of a line name in the files' fixed columns: a P1/90 point record's and
// a shapefile's line name field hold 12 characters, an SPS record's line field 16
// (revision 1.0) or 10 (revision 2.1).
inline constexpr int P190LineNameWidth = 12;
inline constexpr int SPSLineNameWidth(int spsFormatRevision) { return spsFormatRevision == 0 ? 16 : 10; }

class PreplotFileWriterData;

// Bin grid limits of a bundle: I/J in bin grid units, E/N in the projected
// grid, latitudes and longitudes in radians.
struct BinGridDataExtents {
    double iMin = 0.0;
    double iMax = 0.0;
    double jMin = 0.0;
    double jMax = 0.0;
    double eMin = 0.0;
    double eMax = 0.0;
    double nMin = 0.0;
    double nMax = 0.0;
    double latMin = 0.0;
    double latMax = 0.0;
    // West and east bounds: west > east when the extent crosses the 180 degree meridian.
    double lonWest = 0.0;
    double lonEast = 0.0;
};

// Display-ready statistics of a prepared bundle: kilometres on a metric grid,
// else grid units.
struct PreplotOutputStats {
    double unitDivisor = 1.0;
    bool isMetric = false;
    std::string lengthUnit;  // "km" or the grid's unit ("US survey foot")
    std::string areaUnit;    // "sq. km" or "sq. " and the grid's unit
    int sailLineCount = 0;
    double sailGridLengthTotal = 0.0;
    double sailGridLengthAverage = 0.0;
    double sailEllipsoidalLengthTotal = 0.0;
    double sailEllipsoidalLengthAverage = 0.0;
    int cmpLineCount = 0;
    double cmpGridLengthTotal = 0.0;
    double cmpGridLengthAverage = 0.0;
    double cmpEllipsoidalLengthTotal = 0.0;
    double cmpEllipsoidalLengthAverage = 0.0;
    std::vector<double> surveyAreas;
    std::vector<double> fullFoldAreas;
    double netSurveyArea = 0.0;
    double netFullFoldArea = 0.0;
};

PreplotOutputStats ComputeOutputStats(const PreplotFileWriterData& data);

class PreplotFileWriterData {
public:
    // The seven text sections of the preplot report, one text per line.
    struct ReportStrings {
        std::vector<std::string> geophysicalText;
        std::vector<std::string> geodeticText;
        std::vector<std::string> preplotParametersText;
        std::vector<std::string> polygonText;
        std::vector<std::string> computationResultText;
        std::vector<std::string> sailLineList;
        std::vector<std::string> receiverLineList;  // only for an SPS Pair output
    };

    // Labels are padded to this many characters before their value.
    static constexpr int ReportLabelWidth = 35;

    // Every other member empty, zero, false or null, except isMetricGrid (true).
    PreplotFileWriterData(const KorvatelProject& project, const std::string& databasesDir);
    ~PreplotFileWriterData();
    PreplotFileWriterData(const PreplotFileWriterData&) = delete;
    PreplotFileWriterData& operator=(const PreplotFileWriterData&) = delete;

    // The CMP line totals, the polygon areas and the report sections. Called
    // once, after every copied member is set. The run's abort, asked by
    // stopped every few thousand shot points or report rows, leaves them
    // unfinished (a curved survey's line has millions of segments).
    void Prepare(const std::function<bool()>& stopped = {});

    // The dither offsets of the shot points between the ends of a segment of
    // sailLines, forwardSailLines or reversedSailLines (by address); null for
    // any other segment and when the run does not dither.
    const std::vector<double>* FindDitherOffsets(const PreplotLineSegment& segment) const;

    // Where the pass's files are written: a run writes them into a folder of
    // its own inside the version folder and moves them out together once every
    // file of the run is whole. The version folder itself while writingFolder
    // is empty.
    std::string GetOutputBaseName() const;
    // The path the file has once it is moved into the version folder (the
    // path itself outside the writing folder); the same for every occurrence
    // in a message.
    std::string GetShownPath(const std::string& path) const;
    std::string ShowPathsIn(const std::string& text) const;

    // A longitude of the base geographic CRS (radians) from Greenwich: what every
    // file without a CRS of its own (P1/90, P6/98, the reports) gives.
    double GreenwichLongitude(double longitude) const;
    // The unit lengths and areas are given in beside the grid's: kilometres on a
    // metric grid, else the grid's own unit, named as its CRS names it ("US survey
    // foot"). Grid lengths (grid units) are divided by GridLengthDivisor and
    // ellipsoidal lengths (metres) by EllipsoidalLengthDivisor to end in that unit.
    std::string LengthUnitName() const;
    std::string AreaUnitName() const;
    double GridLengthDivisor() const;
    double EllipsoidalLengthDivisor() const;
    BinGridDataExtents ComputeBinGridExtents() const;
    // Degrees in [0, 360), from lineDirection and the bin grid's iaxis_inline.
    double GetIAxisBearing() const;
    double GetJAxisBearing() const;

    // --- Report text (each appends to target) ------------------------------
    void MakeReportStrings();
    // The label alone when the value is empty; else the label padded to
    // ReportLabelWidth characters (longer labels whole) and the value.
    static void AddReportLine(std::vector<std::string>& target, const std::string& label, const std::string& value);
    static void AddReportInteger(std::vector<std::string>& target, const std::string& label, int value);
    // The value with the decimals (0 to 9), then the suffix without a blank.
    static void AddReportNumber(std::vector<std::string>& target, const std::string& label, double value,
                                int decimals, const std::string& suffix);
    // "<code> <name>" for an EPSG dataset code, the name alone otherwise.
    static void AddReportEntity(std::vector<std::string>& target, const std::string& label, int code,
                                const std::string& name);
    // Degrees, minutes and seconds to 3 decimals with the hemisphere letter;
    // with degree signs "12° 34' 56.789" N", else "12 34 56.789 N".
    static void AddReportLatitude(std::vector<std::string>& target, const std::string& label, double latitude,
                                  bool degreeSigns);
    static void AddReportLongitude(std::vector<std::string>& target, const std::string& label, double longitude,
                                   bool degreeSigns);
    void MakeGeophysicalText(std::vector<std::string>& target) const;
    void MakeGeodeticText(std::vector<std::string>& target) const;
    void MakePreplotParametersText(std::vector<std::string>& target, bool degreeSigns) const;
    void MakePolygonText(std::vector<std::string>& target) const;
    // The node table of one polygon: its file nodes when unadjusted and it has
    // them, else its current nodes.
    void AddPolygonRows(std::vector<std::string>& target, const PreplotPolygon& polygon, const std::string& title,
                        bool unadjusted) const;
    void MakeComputationResultText(std::vector<std::string>& target) const;
    // Also turns each printed segment's negative grid_az into grid_az + 2 pi,
    // in the lines themselves.
    void MakeLineListText(std::vector<std::string>& target, std::vector<PreplotLine>& lines) const;

    // --- The bundle -----------------------------------------------------------
    std::atomic<bool> abortRequested{false};
    // The writers of an output pass write one after the other on the calling
    // thread instead of each on a thread of its own (WriteLinesOnce): the
    // same files, more slowly.
    bool writersInTurn = false;
    KorvatelProject project;
    std::string databasesDir;
    std::string projectName;
    std::string writingFolder;  // empty: the version folder
    double sailLineGridLength = 0.0;
    double sailLineEllipsoidalLength = 0.0;
    double receiverLineGridLength = 0.0;
    double receiverLineEllipsoidalLength = 0.0;
    double lineDirection = 0.0;  // radians
    double sailLineSeparation = 0.0;
    bool lineFileHasSPNumbers = false;
    BinGridExtent binGridExtent;
    std::vector<CMPDef> cmpPositions;  // one per CMP line of a sail line
    std::vector<double> cmpLineSeparations;
    std::vector<PreplotLine> sailLines;
    std::vector<PreplotLine> cmpLines;
    std::vector<PreplotLine> receiverLines;
    std::vector<PreplotLine> forwardSailLines;
    std::vector<PreplotLine> reversedSailLines;
    std::vector<PreplotLine> forwardCMPLines;
    std::vector<PreplotLine> reversedCMPLines;
    PreplotPolygon surveyPolygon;  // the source polygon of an OBN survey
    PreplotPolygon fullFoldPolygon;
    NodeVec obnNodes;
    PreplotPolygon receiverPolygon;
    std::vector<PreplotPolygon> exclusionPolygons;
    std::vector<PreplotPolygon> fullFoldExclusionPolygons;
    PlotOptions plotOptions;
    bool is3DSurvey = false;
    double cmpLineGridLength = 0.0;  // computed by Prepare
    double cmpLineEllipsoidalLength = 0.0;
    std::vector<double> surveyAreas;    // survey polygon, then each exclusion polygon
    std::vector<double> fullFoldAreas;  // full-fold polygon, then each full-fold exclusion polygon
    EPSG::EPSG_ModuleData* epsg = nullptr;
    EPSG::EPSG_DB* epsgStore = nullptr;
    bool isMetricGrid = true;
    EPSG::CoordRefSys* binGridCRS = nullptr;
    EPSG::CoordOp* binGridOperation = nullptr;
    EPSG::CoordinateTransformation* projectedToBinGrid = nullptr;
    EPSG::CoordinateTransformation* binGridToProjected = nullptr;
    App::Coastlines::parms_struct coastlineParms;
    ReportStrings reportStrings;
    bool iAxisInline = false;
    // The log's lines of the line names the files spell otherwise than the
    // input gave them (SpellLineNamesForTheFiles).
    std::vector<std::string> lineNameChanges;
    // Those of the header texts (SpellHeaderTextsForTheFiles).
    std::vector<std::string> headerTextChanges;

private:
    // Dithered runs: each shot point's offset along its line, drawn by Prepare
    // from seed 1 in the order the exchange-file writers step through each list
    // (every shot point, the segment ends excepted).
    void DrawDitherOffsets(const std::vector<PreplotLine>& lines);
    std::unordered_map<const PreplotLineSegment*, std::vector<double>> ditherOffsets;
    // Whether Prepare is to give up, asked at every App::StepsPerStopQuery-th step.
    bool PreparingStopped(std::size_t step) const;
    std::function<bool()> preparingStopped;

    // Latitude and longitude of a grid point, the longitude from Greenwich as the
    // reports give it; zeros when there is no projection or the conversion fails.
    void GridToGeographic(double easting, double northing, double& latitude, double& longitude) const;
    // The same in the base geographic CRS, the longitude from its own prime meridian.
    void GridToBaseGeographic(double easting, double northing, double& latitude, double& longitude) const;
    // I and J of a grid point through projectedToBinGrid; zeros without it.
    void ProjectedToBinGrid(double easting, double northing, double& i, double& j) const;
    std::string MakeNodeRow(int number, const poly_node_struct& node) const;
    std::string MakeNodeTableHeader(bool leftAligned) const;
    void AddAreaLines(std::vector<std::string>& target, const std::vector<double>& areas) const;
    void AddLengthLines(std::vector<std::string>& target, const std::string& name, int count, double gridLength,
                        double ellipsoidalLength) const;
};

}  // namespace Domain
