#pragma once
// Turns a DXF drawing into a map sheet: a frame about the drawing, a projected grid
// and a geographic graticule over the map area, an outer frame, an info panel (title,
// general information, date and version, the geodetic description of the map CRS and
// two scale bars) and a footer line.
//
// It writes entities only, through a DXF file writer its caller has opened: it neither
// opens nor closes the file, declares no layers and leaves the viewport to the caller.
// Every entity takes colour 252. All lengths are in grid units, the unit of the drawing.
//
// One writer draws one map: construct, WriteMap once, read the errors.

#include "app/AppTypes.h"
#include "app/DateTime.h"
#include "app/ModuleErrorHandler.h"
#include "graphics/dxf/DXFRecords.h"
#include "graphics/dxf/DxfMapParms.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace App {

class DXFFileWriter;

class DXFMapWriter : public ModuleErrorHandler {
public:
    enum class GraticuleEdge { Top, Bottom, Right, Left };

    // The writer is kept, not owned; it must stay open while the map is drawn. Makes the
    // empty layer name current with colour 250 and no text style.
    DXFMapWriter(DXFFileWriter& writer, const DxfMapParms& parameters, const DXF_vertex_struct& lowerLeft,
                 const DXF_vertex_struct& upperRight);
    DXFMapWriter(const DXFMapWriter&) = delete;
    DXFMapWriter& operator=(const DXFMapWriter&) = delete;

    // The whole sheet. Never stops early; problems go to the error list.
    void WriteMap();

    // --- Frame ---------------------------------------------------------------------------
    // Widens the frame by (W + H) / 40 on every side, or by a larger margin of the parameters.
    void AddMargins();
    // Brings W / H or H / W down to 1.5 by widening the shorter side about its centre.
    void LimitAspectRatio();
    // One closed POLYLINE around the frame on the given layer.
    void DrawFrame(const std::string& layerName);
    // The name in the Windows-1252 code page, at most 255 characters.
    static void SetLayerName(char (&field)[DXFNameSize], const std::string& text);
    void ExpandFrame(int e);
    // "Vorn Limited - <product title>" hanging just below the lower left corner.
    void WriteFooter();

    // --- Projected grid and geographic graticule ------------------------------------------
    void WriteProjectedGraticule();
    // Needs the projection of the parameters; records an error when it is missing or a
    // conversion fails.
    void WriteGeographicGraticule();
    // The smallest multiple of the interval greater than v (radians); NaN when either is
    // not finite or the interval is not positive.
    static double FirstGraticuleValue(double v, double interval);
    void WriteGraticuleEdgeLabel(double E, double N, double value, GraticuleEdge edge);
    // Two arms of the given length from the centre, turned by angle (radians clockwise from north).
    void WriteGraticuleCross(double E, double N, double size, double angle);
    // gridSpacing when above 1000, else the first of 1,000,000; 500,000; 250,000; 100,000; ...
    // not above a fifth of the frame's smaller side.
    static double ProjectedGridInterval(double gridSpacing, double width, double height);
    // Radians: the first of 10°, 5°, 2.5°, 1°, 30', 15', 10', 5', ... not above a fifth of the
    // larger of the two ranges (radians).
    static double GeographicGridInterval(double latitudeRange, double longitudeRange);

    // --- Info panel ----------------------------------------------------------------------
    void WriteInfoBlock();
    // infoPosition 1 right, 2 below; any other value: right when the map is taller than wide.
    bool UseRightInfoLayout() const;
    // Label and value positions, two per line, taken in order by the block writers.
    using PositionList = std::vector<coord_struct>;
    void WriteTitleBlock(const PositionList& positions, std::size_t& index);
    void WriteGeodeticBlock(const PositionList& positions, std::size_t& index);
    void WriteTransformationBlock(const PositionList& positions, std::size_t& index);
    void WriteProjectionBlock(const PositionList& positions, std::size_t& index);
    void WriteKilometreScaleBar(const DXF_vertex_struct& lowerLeft, const DXF_vertex_struct& upperRight,
                                std::int32_t hA, std::int32_t hB);
    // The bar lies below the upper reference corner's y: the corners give its length and height.
    void WriteNauticalMileScaleBar(const DXF_vertex_struct& lowerReference, const DXF_vertex_struct& upperReference,
                                   std::int32_t hA, std::int32_t hB);
    // "<label>:" at the label position unless the label is empty, then the value (maybe empty).
    void WriteLabelValue(DXF_text_struct text, const std::string& label, const coord_struct& labelPosition,
                         const std::string& value, const coord_struct& valuePosition);
    // "<code> <name>" for an EPSG code, else the name; a "(geog2d domain)" or
    // "(geog3d domain)" marker in any letter case is cut off with what follows it.
    static std::string GetEntityLabel(const Domain::EntitySummary& entity);
    // "dd mmm yyyy" with English month names: "05 Mar 2026".
    static std::string GetDateText(TDateTime date);
    // The longest of 1,000,000; 500,000; 250,000; 100,000; ... units whose length in grid
    // units (count x unitLength) fits into the available length; 1 when nothing is available.
    static double ScaleBarCount(double available, double unitLength);
    // Grid units per thousandth of a nautical mile.
    double NauticalMileLength() const;

    const DXF_vertex_struct& LowerLeft() const { return lowerLeft; }
    const DXF_vertex_struct& UpperRight() const { return upperRight; }

private:
    // The position list of the write pass and the corners of both scale bars.
    struct PanelLayout {
        PositionList positions;
        DXF_vertex_struct kilometreLowerLeft;
        DXF_vertex_struct kilometreUpperRight;
        DXF_vertex_struct mileLowerReference;
        DXF_vertex_struct mileUpperReference;
    };

    double Width() const { return upperRight.x - lowerLeft.x; }
    double Height() const { return upperRight.y - lowerLeft.y; }
    bool FrameIsFinite() const;
    void MakeLayerCurrent(const std::string& name);
    void WriteTextAt(DXF_text_struct& record, const std::string& content, double x, double y);
    void WriteSegment(double x1, double y1, double x2, double y2);
    void WriteScaleBarFilling(double x, double y, double segment);
    void WriteScaleBarLabels(double x, double y, double segment, double unitsPerSegment);
    void WriteSingleText(const std::string& content, std::int32_t height, const PositionList& positions,
                         std::size_t& index);
    void WritePairText(const std::string& label, const std::string& value, std::int32_t height,
                       const PositionList& positions, std::size_t& index);
    PanelLayout LayOutBottomPanel();
    PanelLayout LayOutRightPanel();
    // The kilometre bar's lower edge lies barHeights bar heights above y (below when negative);
    // the nautical-mile bar's reference corners two bar heights below it.
    void PlaceScaleBars(PanelLayout& panel, double available, double x, double y, double barHeights) const;
    std::size_t PanelLineCount() const;
    std::size_t TransformationLineCount() const;

    DXFFileWriter* writer;
    DxfMapParms parameters;
    DXF_vertex_struct lowerLeft;
    DXF_vertex_struct upperRight;
    DXF_current_layer_struct layer;
    DXF_text_struct text;
    DXF_polyline_struct polyline;
    std::int32_t infoHeightA = 1;  // hA and hB of the info panel
    std::int32_t infoHeightB = 1;
};

}  // namespace App
