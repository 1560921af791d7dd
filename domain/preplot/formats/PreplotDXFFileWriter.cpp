/*
 * Draws a computed preplot as one DXF map, layer by layer, from background graphics through
 * polygons, bin grid and lines to OBN nodes, with a frame and panel last. The steps depend on
 * their order: the plotted data gives the extent, the framed extent gives the panel side and text
 * sizes, and the layers draw with those sizes. One text, one polyline and one vertex list are
 * reused across the layers, so a layer that needs other settings than its predecessor left must
 * set them before it writes. Positions come from the survey data, from bin grid transformations or
 * from stepping along a segment.
 */
#include "domain/preplot/formats/PreplotDXFFileWriter.h"

#include "app/FileUtils.h"
#include "app/Logger.h"
#include "app/MathUtils.h"
#include "app/SeriesStats.h"
#include "app/StringUtils.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/CoordSys.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/operations/CoordinateTransformation.h"
#include "domain/epsg/operations/CustomConcatenatedOperation.h"
#include "domain/epsg/operations/Projection.h"
#include "domain/preplot/output/PreplotFileWriterData.h"
#include "domain/project/model/InputPaths.h"
#include "graphics/GraphicsFileReader.h"
#include "graphics/dxf/DXFColourTable.h"
#include "graphics/dxf/DXFFileWriter.h"
#include "graphics/dxf/DXFMapWriter.h"
#include "graphics/dxf/DxfMapParms.h"
#include "graphics/overlays/GraphicsFileReaderCoastlines.h"
#include "graphics/overlays/GraphicsFileReaderFactory.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <numbers>
#include <string_view>

namespace Domain {

namespace {

constexpr double DegreesPerRadian = 57.29577951308232;
constexpr double Pi = std::numbers::pi;

// DXF alignment codes, separate for the two directions: 2 means right horizontally but middle
// vertically, so the constants of one direction must not be used for the other.
constexpr std::int32_t AlignLeft = 0;
constexpr std::int32_t AlignRight = 2;
constexpr std::int32_t AlignBaseline = 0;
constexpr std::int32_t AlignMiddle = 2;

constexpr const char* BinGridLayerName = "Binning_Grid";
constexpr std::int32_t BinGridLayerColour = -7;  // colour 7, layer switched off
// Goes into the layer and the circles as it stands, while the plot option colours pass through the
// colour table in MakeLayerCurrent.
constexpr std::int32_t OBNColour = 172;
// The paper that text sizes fall back to when the project's paper size is unknown.
constexpr int A4 = static_cast<int>(App::PaperSize::A4);
// The bin grid axes run this factor of the largest I and J.
constexpr double AxisExtension = 1.02;

// trunc(v) as a record's integer; NaN gives 0.
std::int32_t TruncToInt(double v)
{
    // Casting NaN or a double beyond the int32 range to an integer is undefined behaviour in C++,
    // so NaN is answered here and the rest is clamped before the cast. For example 12.9 gives 12,
    // -12.9 gives -12 and 1e12 gives INT32_MAX.
    if (std::isnan(v))
        return 0;
    return static_cast<std::int32_t>(
        std::clamp(std::trunc(v), static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// A text rotation turned so that it never reads upside down; the alignment is
// swapped between left and right when it is turned.
void NormaliseRotation(double& rotation, std::int32_t& alignment, std::int32_t turnedAlignment)
{
    // One full turn is enough for the callers' angles, which are 90 degrees minus an azimuth or
    // the negated azimuth. An azimuth of 200 degrees gives 90 - 200 = -110, which becomes 250
    // here.
    if (rotation < -90.0)
        rotation += 360.0;
    if (rotation > 90.0 || rotation < -90.0) {
        // Half a turn back keeps the text on the same line but makes it run the other way: 250
        // becomes 70. The anchor must then change sides, or the text would extend across the point
        // instead of away from it.
        rotation -= 180.0;
        alignment = turnedAlignment;
    }
}

// The count or shot point number falls on the interval; never for an interval of 0 or below.
bool IsOnMapInterval(double value, double interval)
{
    // fmod keeps the sign of the value, so -20 on an interval of 10 gives -0.0, which still equals
    // 0. A value of 0 lies on any usable interval.
    return interval > 0.0 && std::isfinite(interval) && std::fmod(value, interval) == 0.0;
}

// Characters a DXF layer name may not hold, besides control characters.
constexpr std::string_view ForbiddenLayerCharacters = "<>/\\\":;?*|=`,";

}  // namespace

PreplotDXFFileWriter::PreplotDXFFileWriter(const PreplotFileWriterData& data, Logger* logger)
    : PreplotFileWriter(data, logger)
{
    text.colour = -1;
    text.verticalAlignment = AlignMiddle;
    polyline.colour = -1;
}

// Defined here, where the DXF writer and colour table types are complete, because a unique_ptr
// needs the complete type to delete what it owns.
PreplotDXFFileWriter::~PreplotDXFFileWriter() = default;

// With no layer selected or nothing to plot it logs the reason and leaves no error. A DXF file
// that fails to open or close is an error; trouble with overlays, grid, labels or frame becomes a
// warning and the map goes on.
void PreplotDXFFileWriter::Write(const std::string& basePath)
{
    const MapParms& map = data.project.map;
    outputPath = basePath + ".dxf";
    if (!map.AnyLayerSelected()) {
        if (logger)
            logger->Write("DXF map file not written: no layers selected");
        return;
    }
    if (!ComputeMapExtent()) {
        if (logger)
            logger->Write("DXF map file not written: nothing to plot");
        return;
    }
    LogWriting("DXF map file");
    // Must come before the corners are copied and before the panel side is chosen, since both use
    // the widened extent.
    FrameExtent();
    const App::DXF_vertex_struct lowerLeft{extent.Emin, extent.Nmin, 0.0};
    const App::DXF_vertex_struct upperRight{extent.Emax, extent.Nmax, 0.0};
    ResolveInfoPosition();

    dxfWriter = std::make_unique<App::DXFFileWriter>();
    // WriteBinGridLayer makes this layer current again by the same name, so the name is filled in
    // whether or not the layer is selected.
    App::DXFFileWriter::AssignName(binGridLayer.name, BinGridLayerName);
    binGridLayer.colour = BinGridLayerColour;
    if (map.layer[MapParms::BinningGrid])
        dxfWriter->AddLayer(binGridLayer);
    text.colour = -1;
    polyline.colour = -1;
    if (!dxfWriter->Open(outputPath, lowerLeft, upperRight)) {
        AddError(Utils::FileFailureText("Unable to initialise DXF file", outputPath, errno));
        dxfWriter.reset();
        return;
    }
    // Sets the text heights and arrow size that the layers below read, from the framed extent and
    // the resolved panel position.
    ComputeTextSizes();
    colourTable = std::make_unique<App::DXFColourTable>();

    if (map.layer[MapParms::Coastline])
        WriteCoastlineLayer();
    if (map.layer[MapParms::ImportedGraphics])
        WriteGraphicsFileLayers();

    // A common starting state for the survey layers. The polygon and bin grid writers do not set
    // line widths themselves and rely on these zeros.
    text.verticalAlignment = AlignMiddle;
    polyline.closed = 0;
    polyline.startWidth = 0.0;
    polyline.endWidth = 0.0;
    const KorvatelProject& project = data.project;
    // Either polygon option opens both polygon writers; each then tests the two options again and
    // draws what was chosen.
    const bool polygons = map.layer[MapParms::Polygon] || map.layer[MapParms::FullFoldPolygon];
    if (project.HasSurveyPolygon() && polygons)
        WriteSurveyPolygonLayer();
    if (project.UsesExclusionPolygons() && polygons)
        WriteExclusionPolygonLayer();
    if (project.UsesBinGrid() && map.layer[MapParms::BinningGrid])
        WriteBinGridLayer();
    if (project.HasCMPLines() && map.layer[MapParms::CMPLines])
        WriteCMPLineLayer();
    if (map.layer[MapParms::SailLines])
        WriteSailLineLayer();
    if (map.layer[MapParms::OBNNodes] && !data.receiverLines.empty())
        WriteReceiverLineLayer();
    // Node labels are bin numbers, so this layer needs the transformation from map to bin grid as
    // well as the nodes.
    if (map.layer[MapParms::OBNNodes] && !data.obnNodes.empty() && data.projectedToBinGrid)
        WriteOBNNodeLayer();
    // Failures are counted over the line layers and told once, as a long line could otherwise give
    // thousands of warnings.
    if (failedShotPoints > 0)
        AddWarning("DXF map: " + Utils::IntToStr(failedShotPoints) +
                   " shot point label or tick position(s) could not be computed on the ellipsoid and were left out.");

    // The frame, graticules and panel are extras: their problems never fail the map.
    {
        // Built on the open DXF writer, so it lives in its own block and is gone before that
        // writer is closed and released. Its errors are passed on as warnings even when they
        // already stopped it from drawing.
        App::DXFMapWriter mapWriter(*dxfWriter, MakeMapParms(), lowerLeft, upperRight);
        if (!mapWriter.HasErrors())
            mapWriter.WriteMap();
        AddWarnings(mapWriter.GetErrors());
    }

    // Leaves room outside the frame in the opening view: a text height of 100 adds 400 map units
    // on each side.
    const double widening = 4.0 * textHeight;
    dxfWriter->UpdateViewport({lowerLeft.x - widening, lowerLeft.y - widening, 0.0},
                              {upperRight.x + widening, upperRight.y + widening, 0.0});
    if (!dxfWriter->Close())
        AddErrors(dxfWriter->GetErrors());
    dxfWriter.reset();
}

// --- Map geometry ------------------------------------------------------------------

bool PreplotDXFFileWriter::ComputeMapExtent()
{
    // Sail line ends count even when their layer is off, while the survey polygon, CMP lines and
    // bin grid need their layer selected, except that an OBN project adds its nodes and polygons
    // regardless. Coastline and imported graphics add nothing, so a project with just those has no
    // extent and gets no map.
    const KorvatelProject& project = data.project;
    const MapParms& map = project.map;
    Utils::CoordSeriesStats stats;
    const auto addNodes = [&stats](const NodeVec& nodes) {
        for (const poly_node_struct& node : nodes)
            stats.Add(node.E, node.N);
    };

    for (const PreplotLine& line : data.sailLines)
        for (const PreplotLineSegment& segment : line.segments) {
            stats.Add(segment.E1, segment.N1);
            stats.Add(segment.E2, segment.N2);
        }
    if (project.HasSurveyPolygon() && map.layer[MapParms::Polygon])
        addNodes(data.surveyPolygon.nodes);
    if (project.HasCMPLines() && map.layer[MapParms::CMPLines])
        for (const PreplotLine& line : data.cmpLines)
            if (!line.segments.empty()) {
                stats.Add(line.segments.front().E1, line.segments.front().N1);
                stats.Add(line.segments.front().E2, line.segments.front().N2);
            }
    if (project.IsOBN()) {
        addNodes(data.obnNodes);
        addNodes(data.receiverPolygon.nodes);
        addNodes(data.surveyPolygon.nodes);
    }
    if (project.UsesBinGrid() && !data.sailLines.empty() && map.layer[MapParms::BinningGrid] &&
        data.binGridToProjected) {
        const BinGridExtent& grid = data.binGridExtent;
        const double corners[4][2] = {{grid.i_min, grid.j_min},
                                      {grid.i_max, grid.j_min},
                                      {grid.i_min, grid.j_max},
                                      {AxisExtension * grid.i_max, AxisExtension * grid.j_max}};
        for (const auto& [i, j] : corners) {
            double e = 0.0, n = 0.0;
            if (EPSG::CoordinateTransformation::TransformPoint(data.binGridToProjected, i, j, e, n))
                stats.Add(e, n);
        }
    }

    if (!stats.HasValues()) {
        // Clears the extent so that no earlier one remains in use.
        extent = extent_struct();
        return false;
    }
    extent = {stats.GetMinE(), stats.GetMaxE(), stats.GetMinN(), stats.GetMaxN()};
    return true;
}

void PreplotDXFFileWriter::FrameExtent()
{
    const MapParms& map = data.project.map;
    double w = extent.Emax - extent.Emin;
    double v = extent.Nmax - extent.Nmin;
    // The smallest margin is a fortieth of width plus height. A survey of 30000 by 10000 gets
    // 1000, so a set margin of 500 is raised to 1000 and one of 2000 stays.
    const double b = (w + v) / 40.0;
    extent.Emin -= std::max(b, map.l_margin);
    extent.Emax += std::max(b, map.r_margin);
    extent.Nmin -= std::max(b, map.b_margin);
    extent.Nmax += std::max(b, map.t_margin);

    w = extent.Emax - extent.Emin;
    v = extent.Nmax - extent.Nmin;
    // Keeps the longer side at most twice the shorter by widening the short one about its centre.
    // With a height of 50000 and a width of 10000 the edges move to 12500 either side of the
    // centre, a width of 25000. The extent never shrinks here, because half the long side already
    // exceeds the short one.
    if (v / w > 2.0) {
        const double c = (extent.Emin + extent.Emax) / 2.0;
        extent.Emin = c - v / 4.0;
        extent.Emax = c + v / 4.0;
    } else if (w / v > 2.0) {
        const double c = (extent.Nmin + extent.Nmax) / 2.0;
        extent.Nmin = c - w / 4.0;
        extent.Nmax = c + w / 4.0;
    }
}

void PreplotDXFFileWriter::ResolveInfoPosition()
{
    // Turns the setting into 0 for a panel at the side or 1 for one at the bottom, which then
    // selects the paper dimensions. Automatic puts it beside a map that is taller than wide and
    // below a wide or square one; an unknown setting counts as side.
    const double w = extent.Emax - extent.Emin;
    const double v = extent.Nmax - extent.Nmin;
    switch (data.project.map.info_pos) {
    case static_cast<int>(App::InfoPosition::Side):
        infoPosition = 0;
        break;
    case static_cast<int>(App::InfoPosition::Bottom):
        infoPosition = 1;
        break;
    case static_cast<int>(App::InfoPosition::Automatic):
        infoPosition = w < v ? 0 : 1;
        break;
    default:
        infoPosition = 0;
        break;
    }
}

void PreplotDXFFileWriter::ComputeTextSizes()
{
    const MapParms& map = data.project.map;
    int paperHeight = App::GetPaperSizeMm(map.paper_size, infoPosition).second;
    // A size without a positive dimension would make the scale below infinite or negative, so A4
    // stands in and the user is warned.
    if (paperHeight <= 0) {
        AddWarning("DXF map: unknown paper size " + Utils::IntToStr(map.paper_size) +
                   ", text sizes computed for A4.");
        paperHeight = App::GetPaperSizeMm(A4, infoPosition).second;
    }
    const double w = extent.Emax - extent.Emin;
    const double v = extent.Nmax - extent.Nmin;
    // Map units per millimetre of paper, from the map's width and the second paper dimension. A
    // width of 84000 over 210 mm gives 400; a text size of 20 then gives 20 * 400 / 10 = 800
    // units, or 2 mm on paper.
    const double unitsPerMillimetre = w / paperHeight;
    textHeight = TruncToInt(map.size * unitsPerMillimetre / 10.0);
    // The two larger heights build on the truncated text height, so they keep their ratio to the
    // text as drawn: 800 gives 3200 for axis labels and 1200 for line names.
    axisLabelHeight = TruncToInt(4.0 * textHeight);
    nameHeight = TruncToInt(1.5 * textHeight);
    arrowUnit = std::min(w, v) / 250.0;
}

App::DxfMapParms PreplotDXFFileWriter::MakeMapParms() const
{
    const KorvatelProject& project = data.project;
    const MapParms& map = project.map;
    App::DxfMapParms parms;
    parms.title = "PREPLOT MAP";
    parms.leftMargin = map.l_margin;
    parms.rightMargin = map.r_margin;
    parms.topMargin = map.t_margin;
    parms.bottomMargin = map.b_margin;
    parms.drawOuterFrame = true;
    parms.drawGeographicGraticule = map.layer[MapParms::GeographicGraticule];
    parms.drawProjectedGraticule = map.layer[MapParms::ProjectedGraticule];
    parms.drawInfoBlock = map.layer[MapParms::InformationPanel];
    parms.showVersion = true;
    parms.infoPosition = map.info_pos;
    parms.gridSpacing = map.grid_spacing;
    parms.versionNumber = Utils::IntToStr(project.current_version);
    parms.versionText = project.general.version_description;
    parms.generalInfo = project.info.general_info;

    // Without EPSG data the unit, projection and transformation entries keep their defaults and
    // the map is still framed.
    EPSG::EPSG_ModuleData* epsg = data.epsg;
    if (!epsg)
        return parms;
    parms.gridUnitFactor = epsg->GetLinearUnitFactor();
    // An exact comparison: a linear unit factor other than 1, as for feet, makes the grid
    // non-metric.
    parms.metricGrid = parms.gridUnitFactor == 1.0;
    if (const EPSG::CoordRefSys* crs = epsg->GetProjectCRS()) {
        const EPSG::CoordSys* coordSys = crs->GetCoordSys();
        const EPSG::CoordAxis* axis = coordSys ? coordSys->GetAxis(1) : nullptr;
        if (axis && axis->GetUOM())
            parms.gridUnitName = axis->GetUOM()->GetName();
        parms.projectionSummary = crs->GetProjectionSummary();
    }
    parms.projection = epsg->GetProjection();
    if (std::unique_ptr<EPSG::CustomConcatenatedOperation> chain = epsg->CreateChainFromWGS84(false))
        parms.transformations = chain->GetTransformationSummaries();
    return parms;
}

// --- Coastline, overlay and polygon layers --------------------------------------------

void PreplotDXFFileWriter::MakeLayerCurrent(const std::string& name, int colour)
{
    // Needs the colour table, which Write creates after the file is open, so this cannot be called
    // earlier. The colour given is a plot colour; the layer receives its index in that table.
    App::DXFFileWriter::AssignName(currentLayer.name, name);
    currentLayer.colour = colourTable->GetColourIndex(static_cast<std::uint32_t>(colour));
    dxfWriter->SetCurrentLayer(currentLayer);
}

void PreplotDXFFileWriter::WriteCoastlineLayer()
{
    const MapParms& map = data.project.map;
    // The extent already holds the margins from FrameExtent, so the clip lies one further margin
    // outside the frame. A framed minimum easting of 1000 with a left margin of 500 clips at 500.
    const double eMin = extent.Emin - map.l_margin;
    const double eMax = extent.Emax + map.r_margin;
    const double nMin = extent.Nmin - map.b_margin;
    const double nMax = extent.Nmax + map.t_margin;
    App::GR_Polygon clip;
    // The rectangle is closed by repeating its first corner as the fifth point.
    clip.points = App::GraphicsFileReader::NodesToPoints({poly_node_struct::Make(eMin, nMin),
                                                         poly_node_struct::Make(eMin, nMax),
                                                         poly_node_struct::Make(eMax, nMax),
                                                         poly_node_struct::Make(eMax, nMin),
                                                         poly_node_struct::Make(eMin, nMin)});

    // Done before the reader is checked, so the layer is set even when no coastline can be drawn.
    MakeLayerCurrent("Coastline", data.plotOptions.CoastlinesColour);
    std::unique_ptr<App::GraphicsFileReaderCoastlines> reader = App::CreateCoastlinesReader(data.coastlineParms);
    if (!reader)
        return;
    // A file that is missing (found as the reader is made) or cannot be read:
    // an empty coastline layer must not pass for open sea, so the log names
    // the file, once a session.
    if (reader->HasErrors() || !reader->Load()) {
        for (const std::string& error : reader->GetErrors())
            if (App::Coastlines::FirstTellingThisSession(error))
                AddWarning("DXF map: " + error);
        return;
    }
    // Must precede the writing, or the map would carry everything the reader loaded, however far
    // from the survey.
    reader->ClipToPolygon(clip);
    dxfWriter->WriteLines(reader->lines);
    dxfWriter->WritePolygons(reader->polygons);
}

// Two files with the same name in different folders get the same layer name, as the folder is
// dropped.
std::string PreplotDXFFileWriter::MakeOverlayLayerName(const std::string& path)
{
    std::string name = path;
    Utils::StripToFileName(name);
    for (char& c : name) {
        // Where char is signed, bytes above 0x7F are negative and would pass for control
        // characters. The unsigned copy keeps accented and other non-ASCII names intact, while a
        // name such as a=b;c becomes a_b_c.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || ForbiddenLayerCharacters.find(c) != std::string_view::npos)
            c = '_';
    }
    return name;
}

void PreplotDXFFileWriter::WriteGraphicsFileLayers()
{
    for (const GraphicsFileInfo& file : data.project.graphics.graphics_files) {
        // A file is passed over when it is not marked for plotting, or when its reader cannot be
        // made or reports errors before loading.
        if (!file.report_plot)
            continue;
        // Stored relative to the project's folder, whatever folder the run was started from.
        std::unique_ptr<App::GraphicsFileReader> reader =
            App::CreateGraphicsFileReader(ResolveInputPath(data.project.GetProjectDir(), file.path));
        if (!reader || reader->HasErrors())
            continue;
        // A file that reads only in part is still drawn with what it gave, and
        // the run's log tells what its reader told.
        const bool loaded = reader->Load();
        if (const std::string warning = reader->OverlayWarning(loaded); !warning.empty())
            AddWarning(warning);
        MakeLayerCurrent(MakeOverlayLayerName(file.path), file.colour);
        dxfWriter->WritePoints(reader->points);
        dxfWriter->WriteLines(reader->lines);
        dxfWriter->WritePolyLines(reader->polylines);
        dxfWriter->WritePolygons(reader->polygons);
        dxfWriter->WriteCircles(reader->circles);
        dxfWriter->WriteArcs(reader->arcs);
        dxfWriter->WriteTexts(reader->texts);
    }
}

void PreplotDXFFileWriter::WriteSurveyPolygonLayer()
{
    // Both polygons use the layer name Polygon and differ in the colour set before each is drawn.
    const MapParms& map = data.project.map;
    if (map.layer[MapParms::Polygon]) {
        MakeLayerCurrent("Polygon", data.plotOptions.AdjustedPolygonColour);
        WritePolygonPolyline(data.surveyPolygon);
    }
    if (map.layer[MapParms::FullFoldPolygon]) {
        MakeLayerCurrent("Polygon", data.plotOptions.FullFoldPolygonColour);
        WritePolygonPolyline(data.fullFoldPolygon);
    }
}

void PreplotDXFFileWriter::WriteExclusionPolygonLayer()
{
    const MapParms& map = data.project.map;
    if (map.layer[MapParms::Polygon]) {
        MakeLayerCurrent("Polygon", data.plotOptions.AdjustedPolygonColour);
        // Each exclusion polygon is its own closed polyline, so no edge joins one to the next.
        for (const PreplotPolygon& polygon : data.exclusionPolygons)
            WritePolygonPolyline(polygon);
    }
    if (map.layer[MapParms::FullFoldPolygon]) {
        MakeLayerCurrent("Polygon", data.plotOptions.FullFoldPolygonColour);
        for (const PreplotPolygon& polygon : data.fullFoldExclusionPolygons)
            WritePolygonPolyline(polygon);
    }
}

void PreplotDXFFileWriter::WritePolygonPolyline(const PreplotPolygon& polygon)
{
    vertices.clear();
    for (const poly_node_struct& node : polygon.nodes)
        vertices.push_back({node.E, node.N, 0.0});
    // The closed flag draws the edge from the last node back to the first, so none is added here.
    // It stays set afterwards: a writer of open lines must clear it first, as the bin grid and
    // line layers do.
    polyline.closed = 1;
    polyline.vertices = vertices;
    dxfWriter->WritePolyline(polyline);
}

// --- Bin grid -------------------------------------------------------------------------

void PreplotDXFFileWriter::WriteBinGridLayer()
{
    const BinGridExtent& grid = data.binGridExtent;
    const ::BinGridParms& binGrid = data.project.bin_grid;
    const EPSG::CoordinateTransformation* toMap = data.binGridToProjected;
    // Returns false when the point cannot be transformed; the vertex must not be drawn then.
    const auto toMapGrid = [toMap](double i, double j, App::DXF_vertex_struct& vertex) {
        vertex.z = 0.0;
        return EPSG::CoordinateTransformation::TransformPoint(toMap, i, j, vertex.x, vertex.y);
    };
    // Draws a grid line straight between its two transformed ends, and leaves it out when either
    // end fails. It writes into the first two vertices, so the list must already hold two.
    const auto writeLine = [&](double i1, double j1, double i2, double j2) {
        if (toMapGrid(i1, j1, vertices[0]) && toMapGrid(i2, j2, vertices[1])) {
            polyline.vertices = vertices;
            dxfWriter->WritePolyline(polyline);
        }
    };

    MakeLayerCurrent(binGridLayer.name, data.plotOptions.BinGridColour);
    vertices.assign(2, App::DXF_vertex_struct());
    polyline.closed = 0;
    if (!toMap)
        return;

    // A line per bin number; a grid of more lines than a map can show is left
    // out, not drawn for hours (a 0.001 increment over 10 million bins).
    constexpr double MaxGridLines = 100000.0;
    const auto drawAxis = [&](const char* axis, double increment, double from, double to, bool alongI) {
        // Written as a negated test so that a NaN increment is refused too.
        if (!(increment > 0.0) || !std::isfinite(increment)) {
            AddWarning(std::string("DXF map: the bin grid ") + axis + " increment is not above 0; no " + axis +
                       " lines drawn.");
            return;
        }
        // The negation also refuses a NaN extent. A range from 1000 to 2000 with an increment of
        // 10 gives 100 and passes.
        if (!((to - from) / increment <= MaxGridLines)) {
            AddWarning(std::string("DXF map: the bin grid has more than 100000 ") + axis + " lines; they are not "
                       "drawn.");
            return;
        }
        for (double k = from; k <= to; k += increment) {
            if (alongI)
                writeLine(k, grid.j_min, k, grid.j_max);
            else
                writeLine(grid.i_min, k, grid.i_max, k);
            // At large bin numbers a small increment can be lost in rounding; k would then stand
            // still and the loop never end.
            if (k + increment == k)
                break;
        }
    };
    drawAxis("I", binGrid.i_inc, grid.i_min, grid.i_max, true);
    drawAxis("J", binGrid.j_inc, grid.j_min, grid.j_max, false);

    MakeLayerCurrent(binGridLayer.name, data.plotOptions.BinGridColour);
    App::DXF_vertex_struct origin, iPoint, jPoint;
    if (!toMapGrid(grid.i_min, grid.j_min, origin) || !toMapGrid(AxisExtension * grid.i_max, grid.j_min, iPoint) ||
        !toMapGrid(grid.i_min, AxisExtension * grid.j_max, jPoint))
        return;
    const auto segment = [&](const App::DXF_vertex_struct& from, double toE, double toN) {
        vertices[0] = from;
        vertices[1] = {toE, toN, 0.0};
        polyline.vertices = vertices;
        dxfWriter->WritePolyline(polyline);
    };
    segment(origin, iPoint.x, iPoint.y);
    segment(origin, jPoint.x, jPoint.y);

    text.verticalAlignment = AlignMiddle;
    text.horizontalAlignment = AlignLeft;
    text.height = axisLabelHeight;
    // The angle is the azimuth from the axis end back to the origin, in radians. A single barb,
    // two arrow units long, is drawn 30 degrees clockwise from that direction.
    const auto axisEnd = [&](const App::DXF_vertex_struct& end, double a, const char* label) {
        const double barb = 2.0 * arrowUnit;
        segment(end, end.x + barb * std::sin(a + Pi / 6.0), end.y + barb * std::cos(a + Pi / 6.0));
        App::DXFFileWriter::AssignText(text.text, label);
        text.rotation = -90.0 - a * DegreesPerRadian;
        text.x = end.x;
        text.y = end.y;
        dxfWriter->WriteText(text);
    };
    // The J axis is drawn as the I axis turned a right angle anticlockwise.
    const double a = Utils::SafeAtan2(origin.x - iPoint.x, origin.y - iPoint.y);
    axisEnd(iPoint, a, " I ");
    axisEnd(jPoint, a - Pi / 2.0, " J ");
}

// --- Line layers ----------------------------------------------------------------------

void PreplotDXFFileWriter::WriteCMPLineLayer()
{
    // Not joined: the segments are drawn one by one, so a gap between two of them stays open.
    WriteLineLayer("CMP Lines", data.plotOptions.CMPLinesColour, data.cmpLines, false, true, false);
}

void PreplotDXFFileWriter::WriteSailLineLayer()
{
    WriteLineLayer("Sail Lines", data.plotOptions.SailLinesColour, data.sailLines, true, true,
                   data.project.IsDitheringApplied());
}

void PreplotDXFFileWriter::WriteReceiverLineLayer()
{
    WriteLineLayer("Receiver Lines", data.plotOptions.ReceiverLinesColour, data.receiverLines, true, false, false);
}

// An abort ends this layer, not the file: Write goes on to the frame and closes the DXF file as
// usual.
void PreplotDXFFileWriter::WriteLineLayer(const std::string& name, int colour, const std::vector<PreplotLine>& lines,
                                          bool joined, bool stopOnAbort, bool dither)
{
    MakeLayerCurrent(name, colour);
    text.verticalAlignment = AlignMiddle;
    polyline.closed = 0;
    polyline.startWidth = 0.0;
    polyline.endWidth = 0.0;
    for (const PreplotLine& line : lines) {
        if (stopOnAbort && data.abortRequested)
            break;
        if (line.segments.empty())
            continue;
        // False means an abort, or for a joined line a polyline that was not written; the
        // remaining lines of the layer are then left out.
        if (!WriteLinePolylines(line, joined, stopOnAbort))
            break;
        WriteLineNames(line);
        WriteLineAnnotations(line, textHeight, dither, stopOnAbort);
    }
}

bool PreplotDXFFileWriter::WriteLinePolylines(const PreplotLine& line, bool joined, bool stopOnAbort)
{
    if (line.segments.empty())
        return true;
    // A curved survey's line is one polyline of millions of vertices.
    const std::function<bool()> stopped = stopOnAbort ? AbortQuery() : std::function<bool()>();
    // A joined line takes the start of its first segment and then the end of each one, so three
    // segments give four vertices. Starts of later segments are not used, and a gap would be
    // bridged by a straight line.
    if (joined) {
        vertices.clear();
        vertices.push_back({line.segments.front().E1, line.segments.front().N1, 0.0});
        for (const PreplotLineSegment& segment : line.segments)
            vertices.push_back({segment.E2, segment.N2, 0.0});
        polyline.vertices = vertices;
        return dxfWriter->WritePolyline(polyline, stopped);
    }
    for (std::size_t k = 0; k < line.segments.size(); ++k) {
        if (stopOnAbort && AbortedAt(k + 1))
            return false;
        const PreplotLineSegment& segment = line.segments[k];
        vertices = {{segment.E1, segment.N1, 0.0}, {segment.E2, segment.N2, 0.0}};
        polyline.vertices = vertices;
        dxfWriter->WritePolyline(polyline);
    }
    return true;
}

void PreplotDXFFileWriter::WriteLineNames(const PreplotLine& line)
{
    if (line.segments.empty())
        return;
    // The spaces keep the name clear of the line's end, whichever side the text is anchored on.
    App::DXFFileWriter::AssignText(text.text, " " + MakeLineName(line.name, true, true) + " ");
    text.height = nameHeight;

    // Each name lies beyond its end of the line, along the segment there.
    const auto writeName = [this](double e, double n, double gridAzimuth, std::int32_t alignment,
                                  std::int32_t turnedAlignment) {
        text.x = e;
        text.y = n;
        // Azimuths run clockwise from north and DXF rotations anticlockwise from east, so an
        // azimuth of 30 degrees becomes 60.
        text.rotation = 90.0 - gridAzimuth * DegreesPerRadian;
        text.horizontalAlignment = alignment;
        NormaliseRotation(text.rotation, text.horizontalAlignment, turnedAlignment);
        dxfWriter->WriteText(text);
    };
    const PreplotLineSegment& first = line.segments.front();
    const PreplotLineSegment& last = line.segments.back();
    // Right alignment makes the name end where the line starts. On a line going due west the text
    // is turned, and left alignment then places it east of the start, still beyond the line.
    writeName(first.E1, first.N1, first.grid_az, AlignRight, AlignLeft);
    writeName(last.E2, last.N2, last.grid_az, AlignLeft, AlignRight);
}

void PreplotDXFFileWriter::WriteLineAnnotations(const PreplotLine& line, std::int32_t height, bool dither,
                                                bool stopOnAbort)
{
    const MapParms& map = data.project.map;
    if ((!map.sp && !map.tick) || line.segments.empty())
        return;
    text.height = height;
    text.verticalAlignment = AlignMiddle;
    double sideE = 0.0, sideN = 0.0;
    // A shot point at distance along the segment, labelled and ticked.
    const auto annotate = [&](const PreplotLineSegment& segment, double sp, double distance) {
        // A distance of 0 or less takes the segment's start as it is, so no position needs
        // computing and none can fail.
        double e = segment.E1, n = segment.N1;
        if (distance > 0.0 && !PositionAlong(segment, distance, e, n)) {
            ++failedShotPoints;
            return;
        }
        WriteShotPointLabel(sp, e, n, sideE, sideN);
        WriteTickMark(e, n, sideE, sideN);
    };
    for (std::size_t k = 0; k < line.segments.size(); ++k) {
        if (stopOnAbort && AbortedAt(k + 1))
            return;
        const PreplotLineSegment& segment = line.segments[k];
        // To the right of the direction of travel.
        sideE = std::sin(segment.grid_az + Pi / 2.0);
        // With the sine above this is a unit vector: a line going due north has side (1, 0), which
        // is east.
        sideN = std::cos(segment.grid_az + Pi / 2.0);
        // Labels stand at right angles to the line and read away from it. Going north the rotation
        // is 0; going south it is -180, turned to 0 with right alignment, so the text still
        // extends away, to the west.
        text.rotation = -(segment.grid_az * DegreesPerRadian);
        text.horizontalAlignment = AlignLeft;
        NormaliseRotation(text.rotation, text.horizontalAlignment, AlignRight);

        // The first and last shot points of a segmented line's segment lie off its ends.
        annotate(segment, segment.fsp, FirstShotPointDistance(data, segment));
        WriteSegmentWalk(segment, sideE, sideN, dither);
        // A negative distance means there is no separate last shot point to annotate on this
        // segment.
        if (const double endDistance = SegmentEndDistance(data, line, k); endDistance >= 0.0)
            annotate(segment, segment.lsp, endDistance);
    }
    // The line's very last shot point is drawn at the line's end, with the side vector, rotation
    // and alignment the loop left from the last segment.
    const PreplotLineSegment& last = line.segments.back();
    WriteShotPointLabel(last.lsp, last.E2, last.N2, sideE, sideN);
    WriteTickMark(last.E2, last.N2, sideE, sideN);
}

// Annotates the shot points strictly between the segment's first and last, which the caller draws.
// The rotation and alignment of the text must already be set for this segment.
void PreplotDXFFileWriter::WriteSegmentWalk(const PreplotLineSegment& segment, double sideE, double sideN,
                                            bool dither)
{
    const MapParms& map = data.project.map;
    const double inc = data.project.shot_points.inc;
    const double interval = data.project.shot_points.interval;
    // Without a usable increment the walk would never end: only the segment ends are annotated.
    if (inc == 0.0 || !std::isfinite(inc) || !std::isfinite(segment.fsp) || !std::isfinite(segment.lsp))
        return;
    // Restarting the series for each segment makes a shot point's draw depend on its place in the
    // segment, not on what was drawn before.
    if (dither)
        ditherRandom.seed = 1;

    double sp = segment.fsp;
    double distance = FirstShotPointDistance(data, segment);
    double count = 0.0;
    double lastE = segment.E1, lastN = segment.N1;
    for (;;) {
        const double previous = sp;
        sp += inc;
        count += 1.0;
        distance += interval;
        // Stops at or past the last shot point in either numbering direction, so a segment
        // numbered against the increment ends at once. The last test catches an increment too
        // small to change the number, which would loop for ever.
        if ((inc > 0.0 && sp >= segment.lsp) || (inc < 0.0 && sp <= segment.lsp) || sp == previous)
            break;
        // Either the number itself or the count of steps from the segment's first shot point must
        // fall on the interval. From 1001 in steps of 1 with an interval of 5, the number picks
        // 1005 and the count picks 1006.
        const double labelKey = map.sp_modulus_interval ? sp : count;
        const bool label = IsOnMapInterval(labelKey, map.sp_interval);
        const bool tick = IsOnMapInterval(labelKey, map.tick_interval);
        if (!label && !tick) {
            if (dither) {
                // Keeps one draw per shot point; the moved point is not used.
                double e = lastE, n = lastN;
                ApplyRandomDither(sp, segment.grid_az, e, n);
            }
            continue;
        }
        double e = 0.0, n = 0.0;
        // The dither is applied before the result is checked, so a shot point that cannot be
        // placed still uses up its draw and the later ones keep theirs.
        const bool placed = PositionAlong(segment, distance, e, n);
        if (dither)
            ApplyRandomDither(sp, segment.grid_az, e, n);
        if (!placed) {
            ++failedShotPoints;
            continue;
        }
        lastE = e;
        lastN = n;
        if (label)
            WriteShotPointLabel(sp, e, n, sideE, sideN);
        if (tick)
            WriteTickMark(e, n, sideE, sideN);
    }
}

bool PreplotDXFFileWriter::PositionAlong(const PreplotLineSegment& segment, double distance, double& e,
                                         double& n) const
{
    // The coordinates are handed back even when no grid position was set, so the caller must test
    // the result before using them.
    SteppedShotPoint point;
    PositionAlongSegment(data, segment, distance, point);
    e = point.e;
    n = point.n;
    return point.gridSet;
}

// Needs the text height, rotation and alignment set by the caller. It tests the label option
// itself, so callers can call it and WriteTickMark together.
void PreplotDXFFileWriter::WriteShotPointLabel(double sp, double e, double n, double sideE, double sideN)
{
    if (!data.project.map.sp)
        return;
    App::DXFFileWriter::AssignText(text.text, " " + Utils::FormatFloat(sp, 3) + " ");
    // One text height to the side of the line, which is where the tick mark ends.
    text.x = e + text.height * sideE;
    text.y = n + text.height * sideN;
    dxfWriter->WriteText(text);
}

void PreplotDXFFileWriter::WriteTickMark(double e, double n, double sideE, double sideN)
{
    if (!data.project.map.tick)
        return;
    vertices = {{e, n, 0.0}, {e + text.height * sideE, n + text.height * sideN, 0.0}};
    polyline.vertices = vertices;
    dxfWriter->WritePolyline(polyline);
}

// --- OBN nodes ------------------------------------------------------------------------

void PreplotDXFFileWriter::WriteOBNNodeLayer()
{
    if (!data.projectedToBinGrid)
        return;
    const char* circleLayer = "OBN polygon";
    App::DXFFileWriter::AssignName(currentLayer.name, circleLayer);
    currentLayer.colour = OBNColour;
    dxfWriter->SetCurrentLayer(currentLayer);

    App::DXF_circle_struct circle;
    App::DXFFileWriter::AssignName(circle.layer, circleLayer);
    circle.colour = OBNColour;
    // In map units and not scaled with the paper, unlike the label beside it.
    circle.radius = 2.0;
    circle.thickness = 1.0;

    text.height = nameHeight;
    // Circles and labels lie on separate layers. Nothing here clears this name from the shared
    // text again, so the node layer must stay the last of the survey layers that write text.
    App::DXFFileWriter::AssignName(text.layer, "OBN Node Labels");
    text.verticalAlignment = AlignBaseline;
    text.horizontalAlignment = AlignLeft;
    text.rotation = 0.0;
    const bool iAxisInline = data.project.bin_grid.iaxis_inline;
    for (const poly_node_struct& node : data.obnNodes) {
        circle.x = node.E;
        circle.y = node.N;
        dxfWriter->WriteCircle(circle);
        double i = 0.0, j = 0.0;
        // The circle is already drawn, so a node without bin numbers loses its label and not its
        // mark.
        if (!EPSG::CoordinateTransformation::TransformPoint(data.projectedToBinGrid, node.E, node.N, i, j))
            continue;
        i = Utils::RoundTo(i, 1);
        j = Utils::RoundTo(j, 1);
        const double first = iAxisInline ? j : i;
        const double second = iAxisInline ? i : j;
        App::DXFFileWriter::AssignText(text.text, Utils::FormatFloat(first, 2) + " " + Utils::FormatFloat(second, 2));
        text.x = node.E;
        text.y = node.N;
        dxfWriter->WriteText(text);
    }
}

}  // namespace Domain
