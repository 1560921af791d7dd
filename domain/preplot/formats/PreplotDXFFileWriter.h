#pragma once
// The preplot of a run as a DXF map ("<base>.dxf"): coastline, overlay files,
// survey and exclusion polygons, the bin grid, the CMP, sail and receiver
// lines with their names, shot point labels and ticks, and the OBN nodes with
// their bin positions, inside a map frame with graticules and an information
// panel drawn by App::DXFMapWriter.
//
// Every layer but "Binning_Grid" exists only through the layer names of its
// entities. The working records currentLayer, text, polyline and vertices are
// shared by the layer writers: each sets what it needs and leaves the rest as
// the layer before left it.
//
// One writer writes one file: construct, Write once, read the error and
// warning lists.

#include "app/AppTypes.h"
#include "domain/preplot/output/PreplotFileWriter.h"
#include "graphics/dxf/DXFRecords.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace App {
class DXFFileWriter;
class DXFColourTable;
struct DxfMapParms;
}  // namespace App

namespace Domain {

struct PreplotLine;
struct PreplotPolygon;

class PreplotDXFFileWriter : public PreplotFileWriter {
public:
    PreplotDXFFileWriter(const PreplotFileWriterData& data, Logger* logger);
    ~PreplotDXFFileWriter();

    // Writes "<basePath>.dxf". Nothing is written (a log line says why) when no
    // map layer is selected or nothing is there to plot.
    void Write(const std::string& basePath);

    // --- Map geometry -------------------------------------------------------------
    // The data extent of the sail lines and, as the flags and survey type allow,
    // polygons, CMP lines, OBN data and bin grid corners; false, extent zero, when
    // there is nothing.
    bool ComputeMapExtent();
    // Widens the extent by (w + v) / 40 or a larger margin on each side, then
    // keeps either side at most twice the other.
    void FrameExtent();
    // 0 side, 1 bottom, from info_pos and the framed extent.
    void ResolveInfoPosition();
    // textHeight, axisLabelHeight, nameHeight and arrowUnit from the paper size
    // and the framed extent. An unknown paper size is taken as A4, with a warning.
    void ComputeTextSizes();
    App::DxfMapParms MakeMapParms() const;

    // --- Layers -------------------------------------------------------------------
    void WriteCoastlineLayer();
    void WriteGraphicsFileLayers();
    void WriteSurveyPolygonLayer();
    void WriteExclusionPolygonLayer();
    // A closed polyline through the nodes; nothing for a polygon without nodes.
    void WritePolygonPolyline(const PreplotPolygon& polygon);
    void WriteBinGridLayer();
    void WriteCMPLineLayer();
    void WriteSailLineLayer();
    void WriteReceiverLineLayer();
    void WriteOBNNodeLayer();

    // --- One line -----------------------------------------------------------------
    // joined: one polyline from the first start through every segment end; else
    // one two-vertex polyline per segment.
    // False when stopOnAbort and the abort ended it part way.
    bool WriteLinePolylines(const PreplotLine& line, bool joined, bool stopOnAbort);
    void WriteLineNames(const PreplotLine& line);
    // Shot point labels and ticks along every segment, at the segment ends and
    // at the map intervals in between; dithered when asked.
    void WriteLineAnnotations(const PreplotLine& line, std::int32_t height, bool dither, bool stopOnAbort);
    // Offset by the text height along the side vector (sideE, sideN).
    void WriteShotPointLabel(double sp, double e, double n, double sideE, double sideN);
    void WriteTickMark(double e, double n, double sideE, double sideN);

    // An overlay file's layer name: the file name without folder and extension,
    // control characters and the characters DXF forbids in layer names made "_".
    static std::string MakeOverlayLayerName(const std::string& path);

    std::unique_ptr<App::DXFFileWriter> dxfWriter;
    App::DXF_current_layer_struct currentLayer;
    App::DXF_text_struct text;
    App::DXF_polyline_struct polyline;
    App::DXF_layer_struct binGridLayer;
    std::vector<App::DXF_vertex_struct> vertices;
    std::unique_ptr<App::DXFColourTable> colourTable;
    std::int32_t infoPosition = 0;  // 0 side, 1 bottom
    extent_struct extent;
    double arrowUnit = 0.0;
    std::int32_t textHeight = 1;
    std::int32_t axisLabelHeight = 1;
    std::int32_t nameHeight = 1;

private:
    void MakeLayerCurrent(const std::string& name, int colour);
    // One of the three line layers; lines without segments are skipped.
    void WriteLineLayer(const std::string& name, int colour, const std::vector<PreplotLine>& lines, bool joined,
                        bool stopOnAbort, bool dither);
    // Walks one segment's intermediate shot points.
    void WriteSegmentWalk(const PreplotLineSegment& segment, double sideE, double sideN, bool dither);
    // The point at the distance from the segment start; false when the ellipsoid
    // position cannot be computed.
    bool PositionAlong(const PreplotLineSegment& segment, double distance, double& e, double& n) const;

    int failedShotPoints = 0;  // ellipsoid positions that could not be computed
};

}  // namespace Domain
