/*
 * Draws the finished map sheet around data already sent to a DXF writer: border, projected grid,
 * geographic graticule, information panel, scale bars and footer. WriteMap drives it all, and the
 * steps communicate through the frame corners, which grow as margins and the panel are added, so
 * each step draws around what came before. One text, one polyline and one layer record are reused
 * throughout, and settings such as height, alignment and line width persist until something
 * changes them. The panel is laid out first as a list of positions, which the block writers then
 * consume in the same order through a running index.
 */
#include "graphics/dxf/DXFMapWriter.h"

#include "app/AngleUtils.h"
#include "app/AppTypes.h"
#include "app/MathUtils.h"
#include "app/SeriesStats.h"
#include "app/StringUtils.h"
#include "app/VersionInfo.h"
#include "domain/epsg/entities/EPSGUtils.h"
#include "domain/epsg/operations/Projection.h"
#include "graphics/dxf/DXFFileWriter.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <limits>

namespace App {

namespace {

// Colour of the layers set up by MakeLayerCurrent; ConstructionColour is for the layer the
// constructor makes current before anything is drawn.
constexpr std::int32_t MapColour = 252;
constexpr std::int32_t ConstructionColour = 250;

constexpr const char* NoProjectionError = "No projection found, unable to output geographic graticule";
constexpr const char* ConversionError =
    "Error when performing geodetic conversion, please check parameters.\n DXF file may be invalid.";

// DXF text alignments.
constexpr std::int32_t AlignLeft = 0;
constexpr std::int32_t AlignCentre = 1;
constexpr std::int32_t AlignRight = 2;
// The vertical codes reuse the numbers 1 and 2 of the horizontal ones, and both are plain
// integers, so a swapped pair compiles and misplaces the text.
constexpr std::int32_t AlignBottom = 1;
constexpr std::int32_t AlignMiddle = 2;
constexpr std::int32_t AlignTop = 3;

// Lines per direction beyond which a grid could not be read anyway; the count also
// bounds every loop over grid values, whatever the frame holds.
constexpr double MaxGridLines = 100000.0;
// A backstop: a full turn at the widest interval of ten degrees takes 36 lines, and narrower
// intervals are chosen to give about a dozen across the wider range.
constexpr int MaxGraticuleLines = 1000;

// Halving, halving and dividing by 2.5 gives 1, 2.5, 5 times powers of ten.
constexpr std::array<double, 3> DecimalSeries{2.0, 2.0, 2.5};
// From 10°: 5°, 2.5°, 1°, 30', 15', 10', then the same in minutes and in seconds.
constexpr std::array<double, 6> AngularSeries{2.0, 2.0, 2.5, 2.0, 2.0, 1.5};

// Divides start by the divisors in turn, cyclically, while tooLarge holds. A limit
// near zero ends once the value underflows to 0, far below the step bound.
template <std::size_t Count, typename TooLarge>
double StepDown(double start, const std::array<double, Count>& divisors, TooLarge tooLarge)
{
    // Both series need roughly a thousand divisions to take their start value down to underflow,
    // so 4000 leaves ample room.
    constexpr int MaxSteps = 4000;
    double value = start;
    // The test comes before the division, so a start value that already fits is returned
    // unchanged.
    for (int step = 0; step < MaxSteps && tooLarge(value); ++step)
        value /= divisors[step % Count];
    return value;
}

// trunc(v) as a whole number of the records' integer fields; NaN gives 0.
std::int32_t TruncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    // Clamping comes before the cast because converting a double outside the integer's range is
    // undefined. 17.6 gives 17, and 1e12 or infinity gives the largest 32-bit value.
    return static_cast<std::int32_t>(std::clamp(std::trunc(v), static_cast<double>(INT32_MIN),
                                                static_cast<double>(INT32_MAX)));
}

bool IsUsableInterval(double interval) { return std::isfinite(interval) && interval > 0.0; }

// The first multiple of the interval not below v; +0 where the product is -0.
double FirstMultipleNotBelow(double v, double interval)
{
    // A value already on a multiple is kept: with an interval of 500, 1200 gives 1500 and 1500
    // stays 1500. FirstGraticuleValue differs here, as it moves on to the next multiple.
    double first = std::ceil(v / interval) * interval;
    // Rounding in the division or the product can leave the result just under v, which would put a
    // line outside the frame.
    if (first < v)
        first += interval;
    return first + 0.0;
}

constexpr std::array<const char*, 12> MonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

// The writer is kept by pointer and must outlive this object. The corners are copies that WriteMap
// enlarges, so a second WriteMap would start from the already extended frame.
DXFMapWriter::DXFMapWriter(DXFFileWriter& writer, const DxfMapParms& parameters, const DXF_vertex_struct& lowerLeft,
                           const DXF_vertex_struct& upperRight)
    : writer(&writer), parameters(parameters), lowerLeft(lowerLeft), upperRight(upperRight)
{
    text.colour = -1;
    text.verticalAlignment = AlignMiddle;
    polyline.colour = -1;
    layer.colour = ConstructionColour;
    writer.SetCurrentLayer(layer);
}

// The order matters because each step reads the current corners. Data from 0 to 4000 both ways,
// with requested margins up to 200, gives a border from -200 to 4200, which the grids use;
// expanding by 440 then puts the outer frame at -640 to 4640, and the info panel is attached to
// that.
void DXFMapWriter::WriteMap()
{
    AddMargins();
    LimitAspectRatio();
    if (parameters.drawGeographicGraticule || parameters.drawProjectedGraticule)
        DrawFrame("Border");
    if (parameters.drawProjectedGraticule)
        WriteProjectedGraticule();
    if (parameters.drawGeographicGraticule)
        WriteGeographicGraticule();
    // A tenth of the shorter side leaves room between the border and the outer frame for the grid
    // labels, which are written outside the border.
    ExpandFrame(TruncToInt(std::min(0.1 * Width(), 0.1 * Height())));
    if (parameters.drawOuterFrame)
        DrawFrame("Info");
    if (parameters.drawInfoBlock)
        WriteInfoBlock();
    // The footer comes last because a panel below the map lowers the bottom edge that the footer
    // hangs from.
    if (parameters.drawOuterFrame)
        WriteFooter();
}

// --- Frame -------------------------------------------------------------------------------

void DXFMapWriter::AddMargins()
{
    // Computed once before any corner moves, since Width and Height would otherwise change between
    // the four lines. The requested margins act as minimums: a 4000 by 4000 frame gets 200 on each
    // side unless a larger margin is asked for.
    const double m = (Width() + Height()) / 40.0;
    lowerLeft.x -= std::max(m, parameters.leftMargin);
    upperRight.x += std::max(m, parameters.rightMargin);
    lowerLeft.y -= std::max(m, parameters.bottomMargin);
    upperRight.y += std::max(m, parameters.topMargin);
}

// Widens the shorter direction about its centre until the sides are at most 1.5 to 1, so no data
// is cut off. A frame 1000 wide from x = 0 and 3000 high becomes 2000 wide, from -500 to 1500.
void DXFMapWriter::LimitAspectRatio()
{
    constexpr double MaxAspectRatio = 1.5;
    const double W = Width();
    const double H = Height();
    // The tests against zero guard the divisions; a frame with no width or no height passes
    // through unchanged.
    if (W != 0.0 && H / W > MaxAspectRatio) {
        const double c = (lowerLeft.x + upperRight.x) / 2.0;
        lowerLeft.x = c - (H / MaxAspectRatio) / 2.0;
        upperRight.x = c + (H / MaxAspectRatio) / 2.0;
    } else if (H != 0.0 && W / H > MaxAspectRatio) {
        const double c = (lowerLeft.y + upperRight.y) / 2.0;
        lowerLeft.y = c - (W / MaxAspectRatio) / 2.0;
        upperRight.y = c + (W / MaxAspectRatio) / 2.0;
    }
}

// Draws the frame as it stands at the time of the call, so calling it again after the panel is
// added gives a larger rectangle. Four corners are enough because the closed flag supplies the
// last side.
void DXFMapWriter::DrawFrame(const std::string& layerName)
{
    MakeLayerCurrent(layerName);
    polyline.closed = 1;
    polyline.vertices = {{lowerLeft.x, lowerLeft.y, 0.0},
                         {lowerLeft.x, upperRight.y, 0.0},
                         {upperRight.x, upperRight.y, 0.0},
                         {upperRight.x, lowerLeft.y, 0.0}};
    writer->WritePolyline(polyline);
}

// Taking the array by reference lets the compiler reject any field that is not exactly DXFNameSize
// long.
void DXFMapWriter::SetLayerName(char (&field)[DXFNameSize], const std::string& text)
{
    DXFFileWriter::AssignName(field, text);
}

void DXFMapWriter::ExpandFrame(int e)
{
    lowerLeft.x -= e;
    lowerLeft.y -= e;
    upperRight.x += e;
    upperRight.y += e;
}

void DXFMapWriter::WriteFooter()
{
    text.height = TruncToInt(Height() / 180.0);
    text.rotation = 0.0;
    text.horizontalAlignment = AlignLeft;
    text.verticalAlignment = AlignTop;
    WriteTextAt(text, std::string(Publisher::CompanyName) + " - " + Utils::GetProductTitle(), lowerLeft.x,
                lowerLeft.y - text.height / 2);
}

bool DXFMapWriter::FrameIsFinite() const
{
    return std::isfinite(lowerLeft.x) && std::isfinite(lowerLeft.y) && std::isfinite(upperRight.x) &&
           std::isfinite(upperRight.y);
}

// The name has to go into both the layer and the polyline record, or lines would stay on the
// previous layer. The widths are reset because the scale bars leave theirs set to the bar
// thickness.
void DXFMapWriter::MakeLayerCurrent(const std::string& name)
{
    SetLayerName(layer.name, name);
    layer.colour = MapColour;
    writer->SetCurrentLayer(layer);
    SetLayerName(polyline.layer, name);
    polyline.startWidth = 0.0;
    polyline.endWidth = 0.0;
}

// Height, rotation and alignment come from whatever the caller has put in the record; the text and
// position stay in it afterwards.
void DXFMapWriter::WriteTextAt(DXF_text_struct& record, const std::string& content, double x, double y)
{
    DXFFileWriter::AssignText(record.text, content);
    record.x = x;
    record.y = y;
    writer->WriteText(record);
}

// Clears the closed flag that a rectangle may have left set, but keeps the current widths. The
// scale bars rely on this to draw their filled parts as thick segments.
void DXFMapWriter::WriteSegment(double x1, double y1, double x2, double y2)
{
    polyline.closed = 0;
    polyline.vertices = {{x1, y1, 0.0}, {x2, y2, 0.0}};
    writer->WritePolyline(polyline);
}

// --- Projected grid ------------------------------------------------------------------------

double DXFMapWriter::ProjectedGridInterval(double gridSpacing, double width, double height)
{
    constexpr double SmallestUserSpacing = 1000.0;
    // A requested spacing counts only above 1000; 1000 itself and anything smaller, including 0,
    // selects the automatic interval.
    if (gridSpacing > SmallestUserSpacing)
        return gridSpacing;
    // The shorter side decides, so that at least five intervals fit in it. For 4400 by 4400 the
    // limit is 880, and the series runs 1000000, 500000, 250000, 100000 and so on through 1000 to
    // 500.
    const double lim = std::min(width / 5.0, height / 5.0);
    // Written as a negation so that NaN takes this branch along with zero and negative sizes.
    if (!(lim > 0.0))
        return 1000000.0;
    return StepDown(1000000.0, DecimalSeries, [lim](double I) { return I > lim; });
}

void DXFMapWriter::WriteProjectedGraticule()
{
    MakeLayerCurrent("Projected Graticule");
    const double xmin = lowerLeft.x;
    const double ymin = lowerLeft.y;
    const double xmax = upperRight.x;
    const double ymax = upperRight.y;
    const double I = ProjectedGridInterval(parameters.gridSpacing, xmax - xmin, ymax - ymin);
    if (!FrameIsFinite() || !IsUsableInterval(I))
        return;
    // Text height is a 250th of the shorter side in whole units: 4400 gives 17. Being an integer,
    // h / 2 in the label offsets below also truncates, to 8.
    const std::int32_t h = TruncToInt(std::min(xmax - xmin, ymax - ymin) / 250.0);
    text.height = h;
    text.rotation = 0.0;
    text.horizontalAlignment = AlignCentre;

    // Each grid value is computed from its index, so a frame far from the origin or an
    // interval tiny beside it can neither stall the loop nor run it without end.
    const auto forEachValue = [I](double from, double to, auto&& draw) {
        const double first = FirstMultipleNotBelow(from, I);
        // Checks the number of lines before the loop starts; the negated form also turns away a
        // NaN count.
        if (!((to - first) / I <= MaxGridLines))
            return;
        for (int k = 0;; ++k) {
            // The range includes its start but not its end. From -200 to 4200 with an interval of
            // 500, the values are 0, 500 and so on up to 4000, nine lines.
            const double v = first + k * I;
            if (!(v < to))
                break;
            draw(v);
        }
    };

    forEachValue(xmin, xmax, [&](double x) {
        WriteSegment(x, ymin, x, ymax);
        const std::string label = Utils::FormatFloat(x, 0);
        text.verticalAlignment = AlignTop;
        WriteTextAt(text, label, x, ymin - h / 2);
        text.verticalAlignment = AlignBottom;
        WriteTextAt(text, label, x, ymax + h / 2);
    });

    // The vertical lines leave the alignment at the bottom; labels beside horizontal lines must be
    // centred on them.
    text.verticalAlignment = AlignMiddle;
    forEachValue(ymin, ymax, [&](double y) {
        WriteSegment(xmin, y, xmax, y);
        const std::string label = Utils::FormatFloat(y, 0);
        text.horizontalAlignment = AlignRight;
        WriteTextAt(text, label, xmin - h / 2, y);
        text.horizontalAlignment = AlignLeft;
        WriteTextAt(text, label, xmax + h / 2, y);
    });
}

// --- Geographic graticule --------------------------------------------------------------------

double DXFMapWriter::GeographicGridInterval(double latitudeRange, double longitudeRange)
{
    // The wider range decides here, unlike the projected grid. Ranges of 1° and 1.5° give a limit
    // of 0.3°, and the series 10°, 5°, 2.5°, 1°, 30', 15' stops at 15'.
    const double L = std::max(latitudeRange / 5.0, longitudeRange / 5.0);
    const double tenDegrees = 10.0 * DegToRad;
    // A single converted corner, or corners that coincide, gives ranges of zero and ends here.
    if (!(L > 0.0))
        return tenDegrees;
    return StepDown(tenDegrees, AngularSeries, [L](double I) { return I > L; });
}

// Returns the first multiple strictly above v, or NaN for unusable input, which
// WriteGeographicGraticule detects before it draws.
double DXFMapWriter::FirstGraticuleValue(double v, double interval)
{
    if (!std::isfinite(v) || !IsUsableInterval(interval))
        return std::numeric_limits<double>::quiet_NaN();
    // With an interval of 0.25°, 50.3° gives floor(201.2) + 1 = 202 steps, or 50.5°. A v exactly
    // on 50.25° also gives 50.5°, so a line on the frame's lowest value is left out.
    double d = (std::floor(v / interval) + 1.0) * interval;
    // v / interval may round onto or off a whole number: settle on the first multiple above v.
    if (d <= v)
        d += interval;
    else if (d - interval > v)
        d -= interval;
    return d;
}

// Works in three passes once range and interval are known: meridians are labelled where they cross
// the top and bottom edges, parallels where they cross the left and right edges, and crosses mark
// the intersections inside. Longitudes are held relative to Greenwich, so the CRS meridian is
// subtracted before each call to the projection.
void DXFMapWriter::WriteGeographicGraticule()
{
    const Domain::EPSG::Projection* projection = parameters.projection;
    if (!projection) {
        AddError(NoProjectionError);
        return;
    }
    MakeLayerCurrent("Geographic Graticule");
    const double xmin = lowerLeft.x;
    const double ymin = lowerLeft.y;
    const double xmax = upperRight.x;
    const double ymax = upperRight.y;
    const std::int32_t h = TruncToInt(1.5 * std::min(xmax - xmin, ymax - ymin) / 250.0);
    text.height = h;
    text.rotation = 0.0;

    // The frame is in the grid's axis unit, so the axis-unit forms of the projection give
    // true positions for a grid in feet as well as in metres. Corners that cannot be
    // converted are left out; none converted means no graticule.
    Utils::SeriesStats latitudes;
    // A frame across the antimeridian (corners at 179.9 E and 179.9 W) spans
    // its few degrees, from its west to its east longitude past 180.
    Utils::LongitudeSeriesStats longitudes;
    if (FrameIsFinite()) {
        const std::array<coord_struct, 4> corners{
            {{xmin, ymin}, {xmin, ymax}, {xmax, ymin}, {xmax, ymax}}};
        for (const coord_struct& corner : corners) {
            double lat = 0.0;
            double lon = 0.0;
            if (projection->GridToGeog(corner.E, corner.N, lat, lon)) {
                latitudes.Add(lat);
                longitudes.Add(lon);
            }
        }
    }
    // The graticule is drawn and labelled at round longitudes from Greenwich; the
    // projection takes them from the CRS's own prime meridian (Paris for NTF (Paris)).
    const double meridian = parameters.projectionSummary.primeMeridian.longitude * App::DegToRad;
    const double minLat = latitudes.GetMin();
    const double maxLat = latitudes.GetMax();
    const double minLon = longitudes.GetWest() + meridian;
    double maxLon = longitudes.GetEast() + meridian;
    // A negative longitude range would leave the interval to the latitudes alone and make the
    // tests against maxLon fail at once.
    if (maxLon < minLon)
        maxLon += 2.0 * Pi;
    const double I = GeographicGridInterval(maxLat - minLat, maxLon - minLon);
    const double firstLat = FirstGraticuleValue(minLat, I);
    const double firstLon = FirstGraticuleValue(minLon, I);
    // Leaves before anything is drawn when no corner could be converted or no first value exists,
    // as happens with a frame that is not finite.
    if (!latitudes.HasValues() || !std::isfinite(firstLat) || !std::isfinite(firstLon)) {
        AddError(ConversionError);
        return;
    }

    // The edge solvers work in metres along a parallel; the frame is in axis units.
    const double metresPerUnit = projection->GetMetresPerAxisUnit();
    // Set by any edge that cannot be solved and not cleared again. The pass stops after its
    // current value, a failure among the meridians also holds the parallels to their first value,
    // and the error is reported once at the end, after the crosses.
    bool failed = false;

    // Latitude handed to the solver: the middle of the range at first, then the last solution
    // found, which lies close to the next crossing.
    double edgeLat = (minLat + maxLat) / 2.0;
    for (int k = 0; k < MaxGraticuleLines; ++k) {
        const double lon = firstLon + k * I;
        for (const auto& [y, edge] : {std::pair{ymax, GraticuleEdge::Top}, std::pair{ymin, GraticuleEdge::Bottom}}) {
            double lat = edgeLat;
            double E = 0.0;
            // remainder brings the longitude into -180° to 180° after the meridian is taken off;
            // 181° on a Greenwich CRS becomes -179°.
            if (!projection->SolveLatitudeForNorthing(std::remainder(lon - meridian, 2.0 * Pi), y, lat, E)) {
                failed = true;
                continue;
            }
            edgeLat = lat;
            // The solver finds where the meridian meets the line through the edge, which may lie
            // beyond the corners; such crossings get no label.
            if (xmin < E && E < xmax)
                WriteGraticuleEdgeLabel(E, y, lon, edge);
        }
        // Tested after the body, so the first meridian is tried even if it lies past maxLon, which
        // comes from the corners alone.
        if (!(firstLon + (k + 1) * I < maxLon) || failed)
            break;
    }

    // Same scheme as edgeLat, but with the meridian already removed, since this value goes
    // straight to the projection.
    double edgeLon = (minLon + maxLon) / 2.0 - meridian;
    for (int k = 0; k < MaxGraticuleLines; ++k) {
        const double lat = firstLat + k * I;
        for (const auto& [x, edge] : {std::pair{xmin, GraticuleEdge::Left}, std::pair{xmax, GraticuleEdge::Right}}) {
            double lon = std::remainder(edgeLon, 2.0 * Pi);
            double N = 0.0;
            // The easting goes in as metres, and the northing found is divided by the same factor
            // below, so that it can be compared with ymin and ymax in axis units.
            if (!projection->SolveLongitudeForEasting(lat, x * metresPerUnit, lon, N)) {
                failed = true;
                continue;
            }
            edgeLon = lon;
            N /= metresPerUnit;
            if (ymin < N && N < ymax)
                WriteGraticuleEdgeLabel(x, N, lat, edge);
        }
        if (!(firstLat + (k + 1) * I < maxLat) || failed)
            break;
    }

    // A cross whose position cannot be projected is left out.
    const double s = 2.0 * h;
    for (int i = 0; i < MaxGraticuleLines; ++i) {
        const double lat = firstLat + i * I;
        if (!(lat < maxLat))
            break;
        for (int j = 0; j < MaxGraticuleLines; ++j) {
            const double lon = firstLon + j * I;
            if (!(lon < maxLon))
                break;
            double E = 0.0;
            double N = 0.0;
            double gamma = 0.0;
            double scale = 0.0;
            // E and N are compared with the frame only after the conversion has succeeded. The
            // strict comparisons keep crosses off the border itself.
            if (projection->GeogToGridEx(lat, std::remainder(lon - meridian, 2.0 * Pi), E, N, gamma, scale) &&
                xmin < E && E < xmax && ymin < N &&
                N < ymax)
                WriteGraticuleCross(E, N, s, gamma);
        }
    }

    if (failed)
        AddError(ConversionError);
}

// Writes the label outside the frame and a short tick pointing inwards along the meridian or
// parallel. The value is in radians, a longitude for the top and bottom edges and a latitude for
// the sides; the caller must have set the text height.
void DXFMapWriter::WriteGraticuleEdgeLabel(double E, double N, double value, GraticuleEdge edge)
{
    E = Utils::RoundTo(E, 1);
    N = Utils::RoundTo(N, 1);
    // Twice the text height serves as tick length and as label distance; the side labels stand off
    // by double that.
    const double s = 2.0 * text.height;
    double textX = E;
    double textY = N;
    double phi = 0.0;  // tick direction before the grid convergence, pointing into the map
    // Angles run clockwise from grid north, with sine for x and cosine for y: 0 points up from the
    // bottom edge, Pi down from the top, Pi / 2 right from the left edge.
    switch (edge) {
    case GraticuleEdge::Top:
        textY = N + s;
        text.horizontalAlignment = AlignCentre;
        text.verticalAlignment = AlignBottom;
        phi = Pi;
        break;
    case GraticuleEdge::Bottom:
        textY = N - s;
        text.horizontalAlignment = AlignCentre;
        text.verticalAlignment = AlignTop;
        phi = 0.0;
        break;
    case GraticuleEdge::Left:
        textX = E - 2.0 * s;
        text.horizontalAlignment = AlignRight;
        text.verticalAlignment = AlignMiddle;
        phi = Pi / 2.0;
        break;
    case GraticuleEdge::Right:
        textX = E + 2.0 * s;
        text.horizontalAlignment = AlignLeft;
        text.verticalAlignment = AlignMiddle;
        phi = -Pi / 2.0;
        break;
    }

    // The tick starts on the point projected back, turned by the convergence there.
    if (const Domain::EPSG::Projection* projection = parameters.projection) {
        double lat = 0.0;
        double lon = 0.0;
        double tickE = 0.0;
        double tickN = 0.0;
        double gamma = 0.0;
        double scale = 0.0;
        // If either conversion fails, the tick is dropped but the label below is still written.
        if (projection->GridToGeog(E, N, lat, lon) && projection->GeogToGridEx(lat, lon, tickE, tickN, gamma, scale))
            WriteSegment(Utils::RoundTo(tickE, 1), Utils::RoundTo(tickN, 1),
                         Utils::RoundTo(tickE + s * std::sin(gamma + phi), 1),
                         Utils::RoundTo(tickN + s * std::cos(gamma + phi), 1));
    }

    // Longitudes run past 180° on a frame across the antimeridian; 180.5° becomes -179.5° and is
    // labelled as 179° 30'.
    if (value > Pi)
        value -= 2.0 * Pi;
    const bool isLongitude = edge == GraticuleEdge::Top || edge == GraticuleEdge::Bottom;
    int degrees = 0;
    int minutes = 0;
    double seconds = 0.0;
    char hemisphere = ' ';
    Utils::RadiansToDMS(value, isLongitude ? Utils::LongitudeAxis : Utils::LatitudeAxis, degrees, minutes, seconds,
                        hemisphere);
    // Seconds that print as 60 belong to the next minute.
    Utils::NormalizeDMS(degrees, minutes, seconds, 0);
    // Longitudes get three digits for the degrees and latitudes two, so 2.5° reads 002° 30' 00" on
    // the top edge and 02° 30' 00" at the side, followed by the hemisphere letter.
    const std::string label = Utils::FormatIntZeroPadded(degrees, isLongitude ? 3 : 2) + "\u00B0 " +
                              Utils::FormatIntZeroPadded(minutes, 2) + "' " +
                              Utils::FormatIntZeroPadded(static_cast<long long>(seconds), 2) + "\" " +
                              std::string(1, hemisphere);
    WriteTextAt(text, label, textX, textY);
}

// Draws two perpendicular lines through the point, each reaching size to both sides. At angle 0
// the first is vertical and the second horizontal; the convergence passed as angle turns them onto
// the meridian and the parallel.
void DXFMapWriter::WriteGraticuleCross(double E, double N, double size, double angle)
{
    for (int arm = 0; arm < 2; ++arm, angle += Pi / 2.0) {
        const double dx = size * std::sin(angle);
        const double dy = size * std::cos(angle);
        WriteSegment(Utils::RoundTo(E + dx, 1), Utils::RoundTo(N + dy, 1), Utils::RoundTo(E - dx, 1),
                     Utils::RoundTo(N - dy, 1));
    }
}

// --- Info panel ----------------------------------------------------------------------------

bool DXFMapWriter::UseRightInfoLayout() const
{
    // 1 forces the panel to the right and 2 below. For other values an upright frame gets it at
    // the side, and a wide or square one gets it below, which keeps the sheet from growing more
    // elongated.
    switch (parameters.infoPosition) {
    case 1:
        return true;
    case 2:
        return false;
    default:
        return Width() < Height();
    }
}

// Gives a thousandth of a nautical mile in grid units, the counterpart of one metre in a
// kilometre. With a factor of 0.3048 metres per unit it is about 6.076. A grid that is not metric
// needs a nonzero factor.
double DXFMapWriter::NauticalMileLength() const
{
    constexpr double MetresPerMilliMile = 1.852;
    return parameters.metricGrid ? MetresPerMilliMile : MetresPerMilliMile / parameters.gridUnitFactor;
}

double DXFMapWriter::ScaleBarCount(double available, double unitLength)
{
    // With no room at all the series would run down to zero; a count of 1 keeps the bar's length
    // above zero.
    if (available <= 0.0)
        return 1.0;
    // Takes the first count in the 1, 2.5, 5 series whose length fits. With 900 available, a unit
    // of 1 gives 500; a unit of 1.852 gives 250, because 500 would need 926.
    return StepDown(1000000.0, DecimalSeries, [&](double count) { return count * unitLength > available; });
}

// The 2 stands for the transformation and method lines that WriteTransformationBlock puts before
// each step's parameters; the two must change together.
std::size_t DXFMapWriter::TransformationLineCount() const
{
    std::size_t n = 0;
    for (const Domain::TransformationSummary& step : parameters.transformations)
        n += step.parameters.size() + 2;
    return n;
}

// The 13 fixed lines are the title, date, version and CRS, five in the geodetic block and four in
// the projection block. The result sizes the reservation for the positions, two per line.
std::size_t DXFMapWriter::PanelLineCount() const
{
    return parameters.generalInfo.size() + TransformationLineCount() + parameters.projectionSummary.parameters.size() +
           13;
}

// The layout has to run before the frame is drawn, because it extends the corners to take in the
// panel, and before the blocks, which need its positions.
void DXFMapWriter::WriteInfoBlock()
{
    SetLayerName(layer.textStyle, "INFO");
    MakeLayerCurrent("Info");
    text.rotation = 0.0;
    text.horizontalAlignment = AlignLeft;
    text.verticalAlignment = AlignBottom;
    // Both heights come from the frame before the panel is added, and are at least 1 so that small
    // frames still get visible text and line spacing. A height of 5280 gives 37 and 29.
    infoHeightA = TruncToInt(std::max(Height() / 140.0, 1.0));
    infoHeightB = TruncToInt(std::max(Height() / 180.0, 1.0));

    const PanelLayout panel = UseRightInfoLayout() ? LayOutRightPanel() : LayOutBottomPanel();
    DrawFrame("Info");

    // Shared by the four block writers. It advances by two for each line, so their order and line
    // counts must match the order in which the layout added positions.
    std::size_t index = 0;
    WriteTitleBlock(panel.positions, index);
    WriteGeodeticBlock(panel.positions, index);
    WriteTransformationBlock(panel.positions, index);
    WriteProjectionBlock(panel.positions, index);
    WriteKilometreScaleBar(panel.kilometreLowerLeft, panel.kilometreUpperRight, infoHeightA, infoHeightB);
    WriteNauticalMileScaleBar(panel.mileLowerReference, panel.mileUpperReference, infoHeightA, infoHeightB);
}

// Sets the corners of both bars from the space available. barHeights shifts the pair vertically in
// multiples of the bar thickness.
void DXFMapWriter::PlaceScaleBars(PanelLayout& panel, double available, double x, double y, double barHeights) const
{
    const double K = ScaleBarCount(available, 1.0);
    const double mileBarLength = ScaleBarCount(available, NauticalMileLength()) * NauticalMileLength();
    // The thickness is a sixtieth of the kilometre bar, capped at the larger text height: a bar of
    // 500 gives about 8.3.
    const double t = std::min(K / 60.0, static_cast<double>(infoHeightA));
    const double yBar = y + barHeights * t;
    panel.kilometreLowerLeft = {x, yBar, 0.0};
    panel.kilometreUpperRight = {x + K, yBar + t, 0.0};
    // These two points are not the corners of the mile bar: their vertical distance gives its
    // thickness, and the bar is drawn below the lower one, leaving a gap of two thicknesses
    // between the bars.
    panel.mileLowerReference = {x, yBar - 2.0 * t, 0.0};
    panel.mileUpperReference = {x + mileBarLength, yBar - t, 0.0};
}

// The panel below the map: title and general information, date and version, the
// geodetic lines, the projection lines and the scale bars in five columns.
DXFMapWriter::PanelLayout DXFMapWriter::LayOutBottomPanel()
{
    const double hA = infoHeightA;
    const double hB = infoHeightB;
    const double x0 = lowerLeft.x;
    const double y0 = lowerLeft.y;
    const double W = Width();
    const double hb = Height() / 4.5;
    // Moves the bottom edge of the frame down by the panel height. y0 and hb are taken beforehand,
    // so the lines below start from the old bottom edge.
    lowerLeft.y -= hb;

    // Left edges of the five columns, with the right edge of the frame as sixth value so that the
    // last column has a width too. columnWidth keeps a hundredth of the frame width free as a gap.
    const std::array<double, 6> c{x0 + 0.01 * W, x0 + 0.2 * W, x0 + 0.42 * W, x0 + 0.65 * W, x0 + 0.85 * W,
                                  upperRight.x};
    const auto columnWidth = [&](int i) { return c[i + 1] - c[i] - 0.01 * W; };

    PanelLayout panel;
    PositionList& p = panel.positions;
    p.reserve(2 * PanelLineCount());
    // Adds two positions for every line, even where a single text needs one, so that the index can
    // advance by two throughout.
    const auto line = [&p](double labelX, double valueX, double y) {
        p.push_back({labelX, y});
        p.push_back({valueX, y});
    };
    line(c[0], c[0], y0 - 4 * hA);
    for (std::size_t i = 0; i < parameters.generalInfo.size(); ++i)
        line(c[0], c[0] + columnWidth(0) / 3.0, y0 - 8 * hA - 2 * hA * static_cast<double>(i));
    line(c[1], c[1], y0 - 4 * hA);
    line(c[1], c[1], y0 - 8 * hA);
    line(c[2], c[2], y0 - 4 * hA);
    // The 5 covers the heading and the four datum and spheroid lines of WriteGeodeticBlock.
    const std::size_t geodeticLines = TransformationLineCount() + 5;
    for (std::size_t j = 0; j < geodeticLines; ++j)
        line(c[2], c[2] + 0.35 * columnWidth(2), y0 - 8 * hA - 2 * hB * static_cast<double>(j));
    // The 4 covers the heading, method, grid units and conversion factor of WriteProjectionBlock.
    const std::size_t projectionLines = parameters.projectionSummary.parameters.size() + 4;
    for (std::size_t m = 0; m < projectionLines; ++m)
        line(c[3], c[3] + 0.5 * columnWidth(3), y0 - 8 * hA - 2 * hB * static_cast<double>(m));

    PlaceScaleBars(panel, 0.9 * columnWidth(4), c[4], lowerLeft.y + 2.0 * hb / 3.0, 0.0);
    return panel;
}

// The panel right of the map: one column of labels and one of values, top down.
DXFMapWriter::PanelLayout DXFMapWriter::LayOutRightPanel()
{
    const double hA = infoHeightA;
    const double hB = infoHeightB;
    const double xr = upperRight.x;
    const double yt = upperRight.y;
    // Taken from the old width, while the indent uses the widened one. A frame 4400 wide gets a
    // panel of 2000, becomes 6400 wide, and its labels start 320 right of the old edge.
    const double pw = Width() / 2.2;
    upperRight.x += pw;
    const double widened = Width();
    const double cx = xr + widened / 20.0;
    const double vx = cx + pw / 3.5;

    PanelLayout panel;
    PositionList& p = panel.positions;
    p.reserve(2 * PanelLineCount());
    double y = yt - 6 * hA;
    // Remembers the height of the last line, so that later lines can be placed relative to it
    // however many general information lines there are.
    const auto line = [&](double lineY) {
        y = lineY;
        p.push_back({cx, y});
        p.push_back({vx, y});
    };
    line(yt - 6 * hA);
    for (std::size_t i = 0; i < parameters.generalInfo.size(); ++i)
        line(yt - 12 * hA - 2 * hA * static_cast<double>(i));
    line(y - 6 * hA);  // date
    line(y - 2 * hA);  // version
    line(y - 6 * hA);  // CRS
    const std::size_t geodeticLines = TransformationLineCount() + 5;
    for (std::size_t j = 0; j < geodeticLines; ++j)
        line(y - (j == 0 ? 4 * hA : 2 * hB));
    const std::size_t projectionLines = parameters.projectionSummary.parameters.size() + 4;
    for (std::size_t m = 0; m < projectionLines; ++m)
        line(y - (m == 0 ? 4 * hB : 2 * hB));

    // At -8 thicknesses the title of the kilometre bar, written 7 above the bar's top, comes out
    // exactly at the height passed in.
    PlaceScaleBars(panel, (upperRight.x - cx) - widened / 100.0, cx, y - 8 * hB, -8.0);
    return panel;
}

void DXFMapWriter::WriteSingleText(const std::string& content, std::int32_t height, const PositionList& positions,
                                   std::size_t& index)
{
    if (index + 1 < positions.size()) {
        text.height = height;
        WriteTextAt(text, content, positions[index].E, positions[index].N);
    }
    // Advances even when no position was left and nothing was written, which keeps the following
    // lines in step.
    index += 2;
}

void DXFMapWriter::WritePairText(const std::string& label, const std::string& value, std::int32_t height,
                                 const PositionList& positions, std::size_t& index)
{
    if (index + 1 < positions.size()) {
        text.height = height;
        WriteLabelValue(text, label, positions[index], value, positions[index + 1]);
    }
    index += 2;
}

// Takes the record by value, so the shared text record keeps its own content and position. Without
// a label the value stands alone, with no stray colon.
void DXFMapWriter::WriteLabelValue(DXF_text_struct record, const std::string& label, const coord_struct& labelPosition,
                                   const std::string& value, const coord_struct& valuePosition)
{
    if (!label.empty())
        WriteTextAt(record, label + ":", labelPosition.E, labelPosition.N);
    WriteTextAt(record, value, valuePosition.E, valuePosition.N);
}

void DXFMapWriter::WriteTitleBlock(const PositionList& positions, std::size_t& index)
{
    const std::int32_t hA = infoHeightA;
    WriteSingleText(parameters.title, TruncToInt(2.0 * hA), positions, index);
    for (const GeneralInfo& info : parameters.generalInfo)
        WritePairText(info.title, info.text, hA, positions, index);
    WriteSingleText(GetDateText(Now()), TruncToInt(1.5 * hA), positions, index);
    // A hidden version still uses up its line; otherwise the CRS heading would land on the
    // version's position.
    if (parameters.showVersion)
        WriteSingleText("Version " + parameters.versionNumber + ": " + parameters.versionText, hA, positions, index);
    else
        index += 2;
}

void DXFMapWriter::WriteGeodeticBlock(const PositionList& positions, std::size_t& index)
{
    const Domain::ProjectionSummary& summary = parameters.projectionSummary;
    WriteSingleText("CRS: " + GetEntityLabel(summary.crs), TruncToInt(1.5 * infoHeightA), positions, index);
    WriteSingleText("Geodetic Datum", infoHeightA, positions, index);
    if (summary.datum.name.empty())
        return;
    const std::int32_t hB = infoHeightB;
    const auto threeDecimals = [](double value) { return Utils::FormatFloat(Utils::RoundTo(value, 3), 3); };
    WritePairText("Datum", GetEntityLabel(summary.datum), hB, positions, index);
    WritePairText("Spheroid", GetEntityLabel(summary.ellipsoid.ellipsoid), hB, positions, index);
    WritePairText("Semi-major axis", summary.ellipsoid.SemiMajorAxisText(), hB, positions, index);
    WritePairText("Inverse flattening", threeDecimals(summary.ellipsoid.inverseFlattening), hB, positions, index);
}

void DXFMapWriter::WriteTransformationBlock(const PositionList& positions, std::size_t& index)
{
    // Each step takes two lines plus one per parameter, as TransformationLineCount assumes.
    const std::int32_t hB = infoHeightB;
    for (const Domain::TransformationSummary& step : parameters.transformations) {
        WritePairText("Transformation", GetEntityLabel(step.transformation), hB, positions, index);
        WritePairText("Method", GetEntityLabel(step.method), hB, positions, index);
        for (const Domain::ParmSummary& parm : step.parameters)
            WritePairText(parm.parameter.name, parm.DisplayText(), hB, positions, index);
    }
}

void DXFMapWriter::WriteProjectionBlock(const PositionList& positions, std::size_t& index)
{
    const Domain::ProjectionSummary& summary = parameters.projectionSummary;
    const std::int32_t hB = infoHeightB;
    WriteSingleText("Map Projection", infoHeightA, positions, index);
    WritePairText("Projection", GetEntityLabel(summary.method), hB, positions, index);
    // The metric flag overrides the unit name and factor in the parameters, here as in the scale
    // bars.
    WritePairText("Grid units", parameters.metricGrid ? "Metres" : parameters.gridUnitName, hB, positions, index);
    WritePairText("Grid to metric conv",
                  parameters.metricGrid ? "1.0"
                                        : Utils::FormatFloat(Utils::RoundTo(parameters.gridUnitFactor, 6), 6),
                  hB, positions, index);
    for (const Domain::ParmSummary& parm : summary.parameters)
        WritePairText(parm.parameter.name, parm.DisplayText(), hB, positions, index);
}

// Fifths of the first segment alternately filled, then the third and fifth segments.
void DXFMapWriter::WriteScaleBarFilling(double x, double y, double segment)
{
    // Draws along the bar's centre line and relies on the caller having set the line width to the
    // bar thickness. With a segment of 100, it fills 0 to 20, 40 to 60, 80 to 100, 200 to 300 and
    // 400 to 500.
    const double fifth = segment / 5.0;
    for (int i : {0, 2, 4})
        WriteSegment(x + i * fifth, y, x + i * fifth + fifth, y);
    for (int j : {2, 4})
        WriteSegment(x + j * segment, y, x + j * segment + segment, y);
}

void DXFMapWriter::WriteScaleBarLabels(double x, double y, double segment, double unitsPerSegment)
{
    // Distance from a whole number. Segments of 0.1 print with two decimals, as 0.00, 0.10 up to
    // 0.50; segments of 1 print as 0 to 5, and tiny rounding errors add no decimals.
    const double f = std::fabs(unitsPerSegment - Utils::RoundTo(unitsPerSegment, 0));
    const int decimals = f > 0.005 ? 2 : (f > 0.0005 ? 1 : 0);
    text.horizontalAlignment = AlignCentre;
    for (int j = 0; j <= 5; ++j)
        WriteTextAt(text, Utils::FormatFloat(j * unitsPerSegment, decimals), x + j * segment, y);
}

// The parameters hide the frame corners of the same name: inside this method they are the corners
// of the bar.
void DXFMapWriter::WriteKilometreScaleBar(const DXF_vertex_struct& lowerLeft, const DXF_vertex_struct& upperRight,
                                          std::int32_t hA, std::int32_t hB)
{
    const double x1 = lowerLeft.x;
    const double y1 = lowerLeft.y;
    const double x2 = upperRight.x;
    const double y2 = upperRight.y;
    const double seg = (x2 - x1) / 5.0;
    const double t = y2 - y1;

    polyline.startWidth = 0.0;
    polyline.endWidth = 0.0;
    polyline.closed = 1;
    polyline.vertices = {{x1, y1, 0.0}, {x1, y2, 0.0}, {x2, y2, 0.0}, {x2, y1, 0.0}};
    writer->WritePolyline(polyline);

    // From here the line width equals the bar thickness, so each segment drawn on the centre line
    // fills the bar's full height.
    polyline.startWidth = t;
    polyline.endWidth = t;
    WriteScaleBarFilling(x1, y1 + t / 2.0, seg);

    text.height = hA;
    text.horizontalAlignment = AlignLeft;
    text.verticalAlignment = AlignBottom;
    WriteTextAt(text, parameters.metricGrid ? std::string("Kilometres") : parameters.gridUnitName + " x 1000", x1,
                y2 + 7.0 * t);

    text.height = hB;
    // Dividing by 1000 turns grid units into the thousands named in the title: a bar of 5000 has
    // segments of 1000, labelled 0 to 5.
    WriteScaleBarLabels(x1, y2 + t / 2.0, seg, seg / 1000.0);
}

// Mirrors the kilometre bar: box, numbers and title hang below the lower reference point, so the
// two bars' texts stay apart.
void DXFMapWriter::WriteNauticalMileScaleBar(const DXF_vertex_struct& lowerReference,
                                             const DXF_vertex_struct& upperReference, std::int32_t hA,
                                             std::int32_t hB)
{
    const double x3 = lowerReference.x;
    const double y3 = lowerReference.y;
    const double x4 = upperReference.x;
    const double seg = (x4 - x3) / 5.0;
    const double t = upperReference.y - y3;

    // The kilometre bar leaves its thickness in the shared polyline, so the widths go back to zero
    // for the outline.
    polyline.startWidth = 0.0;
    polyline.endWidth = 0.0;
    polyline.closed = 1;
    polyline.vertices = {{x3, y3, 0.0}, {x3, y3 - t, 0.0}, {x4, y3 - t, 0.0}, {x4, y3, 0.0}};
    writer->WritePolyline(polyline);

    polyline.startWidth = t;
    polyline.endWidth = t;
    WriteScaleBarFilling(x3, y3 - t / 2.0, seg);

    text.height = hA;
    text.horizontalAlignment = AlignLeft;
    text.verticalAlignment = AlignTop;
    WriteTextAt(text, "Nautical Miles", x3, y3 - 8.0 * t);

    text.height = hB;
    // The first division gives thousandths of a mile and the second whole miles. A bar of 463
    // metres has segments of 92.6, or 0.05 miles, so the labels run from 0.00 to 0.25.
    WriteScaleBarLabels(x3, y3 - 1.5 * t, seg, seg / NauticalMileLength() / 1000.0);
}

// Cuts the name at a domain marker, along with everything after it, and puts the code in front
// when it is an EPSG code.
std::string DXFMapWriter::GetEntityLabel(const Domain::EntitySummary& entity)
{
    std::string name = entity.name;
    for (const char* marker : {"(geog2d domain)", "(geog3d domain)"}) {
        // Searches a lower-case copy so that capitals in the marker do not matter; the position is
        // then applied to the original, which requires both to have the same length.
        const std::size_t position = Utils::LowerCase(name).find(marker);
        if (position != std::string::npos)
            name.resize(position);
    }
    if (Domain::EPSG::IsEPSGCode(entity.code))
        return std::to_string(entity.code) + " " + name;
    return name;
}

std::string DXFMapWriter::GetDateText(TDateTime date)
{
    const DateParts parts = DecodeDate(date);
    // Guards the lookup in MonthNames. A month out of range gives an empty text, yet the title
    // block still uses up the date's line.
    if (parts.month < 1 || parts.month > 12)
        return {};
    // Day 5 of month 3 starts the text as 05 Mar, followed by the year in four digits.
    return Utils::FormatIntZeroPadded(parts.day, 2) + " " + MonthNames[parts.month - 1] + " " +
           Utils::FormatIntZeroPadded(parts.year, 4);
}

}  // namespace App
