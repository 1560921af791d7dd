// The preplot parameters, polygon, computation result and line list sections
// of the preplot report.

#include "domain/preplot/output/PreplotFileWriterData.h"

#include "app/AngleUtils.h"
#include "app/AppTypes.h"
#include "app/StringUtils.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/operations/CoordinateTransformation.h"
#include "domain/epsg/operations/Projection.h"
#include "domain/preplot/output/ReportColumns.h"
#include "domain/px11/header/ukooa/UkooaColumns.h"
#include "app/DomainRecords.h"

#include <cmath>

namespace Domain {

using UkooaColumns::AppendFixed;
using UkooaColumns::AppendInt;
using UkooaColumns::AppendText;

namespace {

// One full turn in radians. The line list adds it to negative grid azimuths and uses it to fold
// azimuth differences back into half a turn either way.
constexpr double TwoPi = 2.0 * App::Pi;

// The "0.000" picture: at least one digit before the point, three decimals.
std::string FormatPicture3(double value) { return Utils::FormatFloat(value, 3); }

// The cell has a fixed width so that the columns after it line up: a latitude takes 2+1+2+1+6+1 =
// 13 characters and a longitude, with three degree digits, 14. The optional blank is the column
// separator, so callers that ask for it must not add another.
void AppendDMSColumns(std::string& row, double radians, int axis, bool trailingBlank)
{
    const ReportColumns::DMS angle = ReportColumns::SplitDMS(radians, axis);
    AppendInt(row, angle.degrees, axis == Utils::LongitudeAxis ? 3 : 2, true);
    row += ' ';
    AppendInt(row, angle.minutes, 2, true);
    row += ' ';
    AppendFixed(row, angle.seconds, 6, 3, true);
    row += angle.hemisphere;
    if (trailingBlank)
        row += ' ';
}

// The two leading blanks make up for the missing seconds field: 2+2+1+7+1 = 13 characters for a
// latitude and 14 for a longitude, the same as in AppendDMSColumns. The line list can therefore
// switch between the two forms without moving its other columns.
void AppendDMColumns(std::string& row, double radians, int axis, bool trailingBlank)
{
    const ReportColumns::DM angle = ReportColumns::SplitDM(radians, axis);
    row += "  ";
    AppendInt(row, angle.degrees, axis == Utils::LongitudeAxis ? 3 : 2, true);
    row += ' ';
    AppendFixed(row, angle.minutes, 7, 4, true);
    row += angle.hemisphere;
    if (trailingBlank)
        row += ' ';
}

// Latitude and longitude columns of the line list: 14 and 15 characters with
// their trailing blanks, the longitude's left off in end rows.
void AppendLineListGeographic(std::string& row, double latitude, double longitude, bool dmm, bool endRow)
{
    if (dmm) {
        AppendDMColumns(row, latitude, Utils::LatitudeAxis, true);
        AppendDMColumns(row, longitude, Utils::LongitudeAxis, !endRow);
    } else {
        AppendDMSColumns(row, latitude, Utils::LatitudeAxis, true);
        AppendDMSColumns(row, longitude, Utils::LongitudeAxis, !endRow);
    }
}

}  // namespace

// Rows are appended in print order: survey type, bin grid, shot points, line name prefix and
// finally the geometry of curved surveys. Nothing in the target is cleared, so rows already there
// stay ahead of these.
void PreplotFileWriterData::MakePreplotParametersText(std::vector<std::string>& target, bool degreeSigns) const
{
    // The leading :: matters. Inside this namespace a plain BinGridParms means
    // Domain::BinGridParms, the definition held by the bin grid operation, while this one is the
    // project's own settings. The rows below draw on both.
    const ::BinGridParms& binGrid = project.bin_grid;
    AddReportLine(target, "Preplot type:", GetSurveyTypeText(project.general.survey_type));

    if (project.UsesBinGrid()) {
        // Without a bin grid operation the definition keeps its default values and the origin
        // latitude and longitude stay 0. The rows are still printed, so the section has the same
        // layout either way.
        Domain::BinGridParms definition;
        if (binGridOperation)
            definition = binGridOperation->GetBinGridParameters();
        double originLatitude = 0.0, originLongitude = 0.0;
        if (binGridOperation)
            GridToGeographic(definition.originE, definition.originN, originLatitude, originLongitude);

        // The line direction is held in radians and converted here, while the J axis bearing
        // further down is printed as it comes, with " deg" behind it.
        AddReportNumber(target, "Line direction:", lineDirection * App::RadToDeg, 6, "");
        AddReportLine(target, "I-Axis direction:", binGrid.iaxis_inline ? "Along Line" : "Across Line");
        AddReportLine(target, "Bin grid definition method:", GetBinGridDefinitionSourceText(binGrid.definition_source));
        AddReportLine(target, "Bin grid transformation method:", GetBinGridMethodText(binGrid.method));
        AddReportInteger(target, "Bin origin offset I:", binGrid.i_offset);
        AddReportInteger(target, "Bin origin offset J:", binGrid.j_offset);
        AddReportNumber(target, "Bin origin E:", definition.originE, 3, "");
        AddReportNumber(target, "Bin origin N:", definition.originN, 3, "");
        AddReportLatitude(target, "Bin grid origin latitude:", originLatitude, degreeSigns);
        AddReportLongitude(target, "Bin grid origin longitude:", originLongitude, degreeSigns);
        AddReportNumber(target, "Bin grid orientation J axis:", definition.bearingJ, 6, " deg");
        AddReportNumber(target, "Bin number I at origin:", binGridExtent.origin_i, 6, "");
        AddReportNumber(target, "Bin number J at origin:", binGridExtent.origin_j, 6, "");
        AddReportNumber(target, "Bin number increment I:", binGrid.i_inc, 6, "");
        AddReportNumber(target, "Bin number increment J:", binGrid.j_inc, 6, "");
        AddReportNumber(target, "Bin width I:", binGrid.iaxis_inline ? binGrid.bin_len : binGrid.bin_wid, 6, "");
        AddReportNumber(target, "Bin width J:", binGrid.iaxis_inline ? binGrid.bin_wid : binGrid.bin_len, 6, "");
        AddReportNumber(target, "Scale factor:", definition.scaleFactor, 6, "");
        AddReportLine(target, "Polygon alignment:",
                      binGrid.polygon_alignment == PolygonAlignment::BinCentre ? "Bin centre" : "Bin edge");
        AddReportLine(target, "Target alignment:",
                      binGrid.target_alignment == PolygonAlignment::BinCentre ? "Bin centre" : "Bin edge");
        AddReportLine(target, "Bin node offset from bin centre:",
                      binGrid.origin_location == BinGridOriginLocation::BinCentre ? "0.0, 0.0 (Bin centre)"
                                                                                  : "-0.5, -0.5 (Bin corner)");
        const SurveyOffsetParms& offset = project.survey_offset;
        if (offset.apply_to_survey_polygon || offset.apply_to_exclusion_polygon) {
            // The enclosing condition guarantees that at least one of the two flags is set, so a
            // missing exclusion flag means survey polygon only, a missing survey flag means
            // exclusion polygons only, and what remains is both.
            const char* appliedTo = !offset.apply_to_exclusion_polygon ? "Applied to survey polygon"
                                    : !offset.apply_to_survey_polygon  ? "Applied to exclusion polygons"
                                                                       : "Applied to survey & exclusion polygons";
            AddReportLine(target, "Survey offset:", appliedTo);
            AddReportNumber(target, "Survey offset range:", offset.range, 6, "");
            AddReportNumber(target, "Survey offset bearing:", offset.bearing, 6, "");
        }
    }

    const ShotPointParms& shotPoints = project.shot_points;
    AddReportLine(target, "Distance mode:", shotPoints.distance_mode == DistanceMode::Ellipsoid ? "Ellipsoid" : "Grid");
    AddReportNumber(target, "Shotpoint interval:", shotPoints.interval, 6, "");
    if (project.IsDitheringApplied()) {
        AddReportLine(target, "Shotpoint dithering:", "On");
        AddReportNumber(target, "Dither range +/-:", shotPoints.dither_range, 6, "");
    } else {
        AddReportLine(target, "Shotpoint dithering:", "Off");
    }
    // OBN surveys get no shot point number rows at all. The others get the increment in any case,
    // but a starting number only where one of the two tests holds, with a label that tells a first
    // number on a line from a number at the grid origin.
    if (!project.IsOBN()) {
        if (project.Is2DGeometry() && !lineFileHasSPNumbers)
            AddReportLine(target, "First SP number:", FormatPicture3(shotPoints.first_num));
        else if (project.HasSailLines())
            AddReportLine(target, "SP number at grid origin:", FormatPicture3(shotPoints.first_num));
        AddReportLine(target, "SP number increment:", FormatPicture3(shotPoints.inc));
    }
    AddReportLine(target, "Line name prefix:", project.line_name.name);

    const GeometryParms& geometry = project.geometry;
    // Built before the switch because the spiral and circle cases both print it. The azimuth is
    // written without conversion, unlike the radian angles elsewhere in the report.
    const std::string direction = Utils::FormatFloat(geometry.spiral_azimuth, 6) + " deg";
    const char* rotation = geometry.spiral_dir ? "Anti-clockwise" : "Clockwise";
    // The three curved types share the spiral_ fields. A coil reads E0/N0 and E1/N1 as the start
    // and end of its centre and spiral_max_radius as its single radius. Other survey types add no
    // rows here.
    switch (project.general.survey_type) {
    case SurveyType::Spiral:
        AddReportNumber(target, "Easting at centre:", geometry.spiral_E0, 6, "");
        AddReportNumber(target, "Northing at centre:", geometry.spiral_N0, 6, "");
        AddReportNumber(target, "Maximum radius:", geometry.spiral_max_radius, 6, "");
        AddReportNumber(target, "Minimum radius:", geometry.spiral_min_radius, 6, "");
        AddReportLine(target, "Direction centre to SOL:", direction);
        AddReportLine(target, "Line direction:", rotation);
        AddReportNumber(target, "Line spacing:", geometry.spiral_spacing, 6, "");
        break;
    case SurveyType::Circle:
        AddReportNumber(target, "Easting at centre:", geometry.spiral_E0, 6, "");
        AddReportNumber(target, "Northing at centre:", geometry.spiral_N0, 6, "");
        AddReportNumber(target, "Maximum radius:", geometry.spiral_max_radius, 6, "");
        AddReportLine(target, "Direction centre to SOL:", direction);
        AddReportLine(target, "Line direction:", rotation);
        break;
    case SurveyType::Coil:
        AddReportNumber(target, "Easting at centre start:", geometry.spiral_E0, 6, "");
        AddReportNumber(target, "Northing at centre start:", geometry.spiral_N0, 6, "");
        AddReportNumber(target, "Easting at centre end:", geometry.spiral_E1, 6, "");
        AddReportNumber(target, "Northing at centre end:", geometry.spiral_N1, 6, "");
        AddReportNumber(target, "Radius:", geometry.spiral_max_radius, 6, "");
        AddReportLine(target, "Line direction:", rotation);
        AddReportNumber(target, "Coil spacing:", geometry.spiral_coil_spacing, 6, "");
        break;
    default:
        break;
    }
}

// --- Polygon and computation result sections ---------------------------------

std::string PreplotFileWriterData::MakeNodeTableHeader(bool leftAligned) const
{
    // Widths and gaps must follow MakeNodeRow. Counted from the end of the northing, the Latitude
    // title starts after 2 characters and the Longitude title after 2+13+3 = 18, which is where
    // the row values start in both angle formats.
    std::string header;
    AppendText(header, " ", 6, leftAligned);
    header += ' ';
    AppendText(header, "Easting", 12);
    header += ' ';
    AppendText(header, "Northing", 12);
    header += "  ";
    AppendText(header, "Latitude", 13);
    header += "   ";
    AppendText(header, "Longitude", 13);
    header += ' ';
    AppendText(header, "I", 8);
    header += ' ';
    AppendText(header, "J", 8);
    return header;
}

// number < 0 makes the bin grid origin row, named by the origin location.
std::string PreplotFileWriterData::MakeNodeRow(int number, const poly_node_struct& node) const
{
    double latitude = 0.0, longitude = 0.0, i = 0.0, j = 0.0;
    GridToGeographic(node.E, node.N, latitude, longitude);
    const bool originRow = number < 0;
    if (originRow) {
        // The origin's bin numbers are known exactly, so they are taken from the extent and not
        // computed back from the projected position.
        i = binGridExtent.origin_i;
        j = binGridExtent.origin_j;
    } else {
        ProjectedToBinGrid(node.E, node.N, i, j);
    }

    std::string row;
    if (originRow)
        AppendText(row, project.bin_grid.origin_location == BinGridOriginLocation::BinCentre ? "Centre" : "Corner", 6,
                   false);
    else
        AppendInt(row, number, 6);
    row += ' ';
    AppendFixed(row, node.E, 12, 3);
    row += ' ';
    AppendFixed(row, node.N, 12, 3);
    if (project.output.dmm) {
        const ReportColumns::DM lat = ReportColumns::SplitDM(latitude, Utils::LatitudeAxis);
        const ReportColumns::DM lon = ReportColumns::SplitDM(longitude, Utils::LongitudeAxis);
        row += "  ";
        AppendInt(row, lat.degrees, 2, true);
        row += ' ';
        AppendFixed(row, lat.minutes, 7, 4, true);
        row += ' ';
        row += lat.hemisphere;
        // Four blanks here against two in the seconds format: the latitude takes 12 characters in
        // degrees and minutes and 14 with seconds, so the longitude starts at 2+12+4 = 2+14+2 = 18
        // in both.
        row += "    ";
        AppendInt(row, lon.degrees, 3, true);
        row += ' ';
        AppendFixed(row, lon.minutes, 7, 4, true);
        row += ' ';
        row += lon.hemisphere;
    } else {
        // The node rows and the origin row differ in which seconds are zero-filled;
        // both start the latitude under its heading.
        const ReportColumns::DMS lat = ReportColumns::SplitDMS(latitude, Utils::LatitudeAxis);
        const ReportColumns::DMS lon = ReportColumns::SplitDMS(longitude, Utils::LongitudeAxis);
        row += "  ";
        AppendInt(row, lat.degrees, 2, true);
        row += ' ';
        AppendInt(row, lat.minutes, 2, true);
        row += ' ';
        // Zero filling follows the row kind, and the longitude does the opposite. For 5.25 seconds
        // the origin row shows 05.250 in the latitude and a blank before 5.250 in the longitude; a
        // numbered node row has it the other way round.
        AppendFixed(row, lat.seconds, 6, 3, originRow);
        row += ' ';
        row += lat.hemisphere;
        row += "  ";
        AppendInt(row, lon.degrees, 3, true);
        row += ' ';
        AppendInt(row, lon.minutes, 2, true);
        row += ' ';
        AppendFixed(row, lon.seconds, 6, 3, !originRow);
        row += ' ';
        row += lon.hemisphere;
    }
    row += ' ';
    AppendFixed(row, i, 8, 2);
    row += ' ';
    AppendFixed(row, j, 8, 2);
    return row;
}

// Adds a blank row, the title and one row for each node, numbered from 1 for each table. The
// column header is left to the caller, so that several tables can stand under one header.
void PreplotFileWriterData::AddPolygonRows(std::vector<std::string>& target, const PreplotPolygon& polygon,
                                           const std::string& title, bool unadjusted) const
{
    // The unadjusted table uses the nodes kept from the file. A polygon that has none falls back
    // to its current nodes, and its original and adjusted tables then show the same positions.
    const NodeVec& nodes = unadjusted && !polygon.file_nodes.empty() ? polygon.file_nodes : polygon.nodes;
    AddReportLine(target, "", "");
    AddReportLine(target, title + ":", "");
    int number = 1;
    for (const poly_node_struct& node : nodes)
        AddReportLine(target, MakeNodeRow(number++, node), "");
}

// Without a survey polygon the section stays empty, exclusion polygons included. Otherwise the
// header is written once and each polygon follows twice, first with its original and then with its
// adjusted nodes.
void PreplotFileWriterData::MakePolygonText(std::vector<std::string>& target) const
{
    if (!project.HasSurveyPolygon())
        return;
    AddReportLine(target, MakeNodeTableHeader(false), "");
    AddPolygonRows(target, surveyPolygon, "Polygon (original)", true);
    AddPolygonRows(target, surveyPolygon, "Polygon (adjusted)", false);
    // Exclusion polygons count from 1 in stored order. AddAreaLines builds the same kind of label
    // from the position in its area list, so the names agree as long as both lists keep the same
    // order.
    int number = 1;
    for (const PreplotPolygon& polygon : exclusionPolygons) {
        const std::string title = "Exclusion Polygon " + Utils::IntToStr(number++);
        AddPolygonRows(target, polygon, title + " (original)", true);
        AddPolygonRows(target, polygon, title + " (adjusted)", false);
    }
}

// The first area is the survey polygon's and the rest belong to the exclusion polygons. With a
// length divisor of 1000, areas of 12000000, 1500000 and 500000 print as 12, 1.5 and 0.5, followed
// by a net area of 10. An empty list adds nothing.
void PreplotFileWriterData::AddAreaLines(std::vector<std::string>& target, const std::vector<double>& areas) const
{
    // Areas scale with the square of the length unit, hence the divisor is applied twice.
    const double areaDivisor = GridLengthDivisor() * GridLengthDivisor();
    const std::string unit = " " + AreaUnitName();
    double others = 0.0;
    for (std::size_t k = 0; k < areas.size(); ++k) {
        const std::string label = k == 0 ? "Survey Polygon:" : "Exclusion Polygon " + Utils::IntToStr(k) + ":";
        AddReportLine(target, label, Utils::FormatFloat(areas[k] / areaDivisor, 6) + unit);
        if (k > 0)
            others += areas[k];
    }
    // The net area is printed only when there is something to subtract. The size test also keeps
    // front() from being called on an empty list.
    if (areas.size() > 1)
        AddReportLine(target, "Net Polygon Area:",
                      Utils::FormatFloat((areas.front() - others) / areaDivisor, 6) + unit);
}

// Gives count, total and average for one kind of line, on the grid and on the ellipsoid. With a
// divisor of 1000, a grid length of 120000 over 8 lines prints a total of 120 and an average of
// 15. With no lines the averages are left out, which avoids a division by zero.
void PreplotFileWriterData::AddLengthLines(std::vector<std::string>& target, const std::string& name, int count,
                                           double gridLength, double ellipsoidalLength) const
{
    // Ellipsoidal lengths come in metres and are given in the grid lengths' unit.
    const double divisor = GridLengthDivisor();
    // A divisor of its own is needed because the two lengths arrive in different units: gridLength
    // in grid units, ellipsoidalLength in metres. Swapping the divisors would go unnoticed on a
    // metric grid only if both happened to be equal.
    const double ellipsoidalDivisor = EllipsoidalLengthDivisor();
    const std::string unit = isMetricGrid ? LengthUnitName() : " " + LengthUnitName();
    AddReportInteger(target, "Number of " + name + " lines:", count);
    AddReportNumber(target, "Total " + name + " length grid:", gridLength / divisor, 6, unit);
    if (count > 0)
        AddReportNumber(target, "Average " + name + " length grid:", gridLength / count / divisor, 6, unit);
    AddReportNumber(target, "Total " + name + " length ellip:", ellipsoidalLength / ellipsoidalDivisor, 6, unit);
    if (count > 0)
        AddReportNumber(target, "Average " + name + " length ellip:", ellipsoidalLength / count / ellipsoidalDivisor,
                        6, unit);
}

// Areas come first, then line counts and lengths, then the bin grid origin and the full fold
// nodes. The text only formats areas, totals and separations that are already stored, so these
// must have been computed before the call.
void PreplotFileWriterData::MakeComputationResultText(std::vector<std::string>& target) const
{
    if (project.HasFullFoldPolygon()) {
        AddReportLine(target, "", "");
        AddReportLine(target, "Full Fold Polygon Area (grid)", "");
        AddAreaLines(target, fullFoldAreas);
    }
    if (project.HasSurveyPolygon()) {
        AddReportLine(target, "", "");
        AddReportLine(target, "Polygon Area (grid)", "");
        AddAreaLines(target, surveyAreas);
    }
    AddReportLine(target, "", "");
    if (project.HasSailLines())
        AddReportNumber(target, "Sail line separation:", sailLineSeparation, 3, "");
    // Sail line totals appear for every output type except SPS_R, and receiver line totals only
    // for SPS_Pair, so a pair reports both.
    if (project.output.file_type != OutputFileType::SPS_R)
        AddLengthLines(target, "sail", static_cast<int>(sailLines.size()), sailLineGridLength,
                       sailLineEllipsoidalLength);
    if (project.output.file_type == OutputFileType::SPS_Pair)
        AddLengthLines(target, "rcvr_lines", static_cast<int>(receiverLines.size()), receiverLineGridLength,
                       receiverLineEllipsoidalLength);
    if (project.HasCMPLines()) {
        // Only the first separation carries the label. The others get an empty one and read as a
        // continuation of the same entry.
        for (std::size_t k = 0; k < cmpLineSeparations.size(); ++k)
            AddReportNumber(target, k == 0 ? "CMP Line Separation:" : "", cmpLineSeparations[k], 6, "");
        AddLengthLines(target, "CMP", static_cast<int>(cmpLines.size()), cmpLineGridLength,
                       cmpLineEllipsoidalLength);
    }
    AddReportLine(target, "(Line lengths do not include runouts)", "");

    if (project.UsesBinGrid()) {
        AddReportLine(target, "", "");
        AddReportNumber(target, "Azimuth I axis:", GetIAxisBearing(), 6, "");
        AddReportNumber(target, "Azimuth J axis:", GetJAxisBearing(), 6, "");
        AddReportLine(target, "", "");
        AddReportLine(target,
                      "Bin grid origin Io, Jo cell " + Utils::FormatFloat(binGridExtent.origin_i, 2) + ", " +
                          Utils::FormatFloat(binGridExtent.origin_j, 2) + ":",
                      "");
        AddReportLine(target, "", "");
        AddReportLine(target, MakeNodeTableHeader(true), "");
        // The origin is known in bin numbers, so it is first transformed to easting and northing.
        // The -1 passed to MakeNodeRow then selects the origin row, which shows Centre or Corner
        // in place of a node number.
        poly_node_struct origin;
        EPSG::CoordinateTransformation::TransformPoint(binGridToProjected, binGridExtent.origin_i,
                                                       binGridExtent.origin_j, origin.E, origin.N);
        AddReportLine(target, MakeNodeRow(-1, origin), "");
        AddReportLine(target, "", "");
    }
    // This table lists the polygon's current nodes once, with no separate original and adjusted
    // versions.
    if (project.HasFullFoldPolygon()) {
        AddReportLine(target, "", "");
        AddReportLine(target, "Full Fold Polygon:", "");
        AddReportLine(target, MakeNodeTableHeader(true), "");
        int number = 1;
        for (const poly_node_struct& node : fullFoldPolygon.nodes)
            AddReportLine(target, MakeNodeRow(number++, node), "");
    }
}

// --- Line list ------------------------------------------------------------------

void PreplotFileWriterData::MakeLineListText(std::vector<std::string>& target, std::vector<PreplotLine>& lines) const
{
    // Writes the column header, then for each line one row per segment and a closing row for its
    // end point. The header has to be the first text of the list, since the report's table writer
    // repeats the first text on every page. The lines are not const because grid azimuths are
    // normalised in place.
    const int surveyType = project.general.survey_type;
    const bool is2DGeometry = project.Is2DGeometry();
    const bool withBinColumns = !is2DGeometry;
    const bool withDeltaAz = surveyType == SurveyType::TwoD || surveyType == SurveyType::ThreeDSegmented;
    const bool isOBN = surveyType == SurveyType::OBN;
    const bool dmm = project.output.dmm;
    const int decimals = ReportColumns::ClampDecimals(project.shot_points.ndp);

    // Column titles, right-aligned unless marked left.
    struct Title {
        const char* text;
        int width;
        bool left;
    };
    std::vector<Title> titles = {{"Seq", 4, false},     {"Name", 12, true},     {"SP", 11, false},
                                 {"N_SPs", 5, false},   {"Easting", 9, false},  {"Northing", 10, false}};
    if (withBinColumns) {
        titles.push_back({"I", 8, false});
        titles.push_back({"J", 8, false});
    }
    // Degrees and minutes start two blanks into their columns: their titles with them.
    const char* latitudeTitle = dmm ? "  Latitude" : "Latitude";
    const char* longitudeTitle = dmm ? "  Longitude" : "Longitude";
    // The separating blank makes the 13 and 14 characters of the latitude and longitude titles
    // into the 14 and 15 that AppendLineListGeographic writes with its trailing blanks. A change
    // of width there needs the same change here.
    for (const Title& title : std::initializer_list<Title>{{"Grid Len", 9, false},   {"Grid Az", 8, false},
                                                           {latitudeTitle, 13, true},   {longitudeTitle, 14, true},
                                                           {"Ellip Len", 9, false},  {"For Az", 8, false},
                                                           {"Back Az", 8, false}})
        titles.push_back(title);
    if (withDeltaAz)
        titles.push_back({"Delta Az", 8, false});
    std::string header;
    for (const Title& title : titles) {
        if (!header.empty())
            header += ' ';
        AppendText(header, title.text, title.width, title.left);
    }
    AddReportLine(target, header, "");

    // Easting, northing and, where the table has them, bin I and J, each followed by a blank.
    const auto appendPosition = [&](std::string& row, double easting, double northing) {
        AppendFixed(row, easting, 9, 1);
        row += ' ';
        AppendFixed(row, northing, 10, 1);
        row += ' ';
        if (withBinColumns) {
            // Bin numbers are computed from the printed position, so the start and end rows get
            // theirs in the same way.
            double i = 0.0, j = 0.0;
            ProjectedToBinGrid(easting, northing, i, j);
            AppendFixed(row, i, 8, 2);
            row += ' ';
            AppendFixed(row, j, 8, 2);
            row += ' ';
        }
    };

    // Ellipsoidal lengths (metres) are given in the grid's unit, as the grid lengths beside them.
    const double metresPerGridUnit = isMetricGrid ? 1.0 : EllipsoidalLengthDivisor();
    // Counts every line, including those skipped for having no segments. If the second of three
    // lines is empty, the list shows 1 and 3, so a number still gives the line's position in the
    // input.
    int sequence = 0;
    std::size_t rows = 0;
    for (PreplotLine& line : lines) {
        ++sequence;
        // A line without segments has no start and no end to print.
        if (line.segments.empty())
            continue;
        double totalGridLength = 0.0;
        double totalEllipsoidalLength = 0.0;
        for (std::size_t s = 0; s < line.segments.size(); ++s) {
            // The count runs on across all lines, one per segment. On a stop the method returns at
            // once, and the target keeps the header and the rows added so far.
            if (PreparingStopped(++rows))
                return;
            PreplotLineSegment& segment = line.segments[s];
            // Brings a negative azimuth into the positive turn: -10 degrees becomes 350. The
            // result is stored in the segment, so the next segment's delta is taken from a
            // normalised value and the caller sees the change too.
            if (segment.grid_az < 0.0)
                segment.grid_az += TwoPi;

            std::string name;
            if (isOBN)
                AppendFixed(name, project.bin_grid.iaxis_inline ? segment.I2 : segment.I1, 7, 2);
            else
                name = line.name;
            std::string row;
            AppendInt(row, sequence, 4);
            row += ' ';
            AppendText(row, name, 12);
            row += ' ';
            AppendFixed(row, segment.fsp, 11, decimals);
            row += ' ';
            AppendInt(row, segment.num_sp, 5);
            row += ' ';
            appendPosition(row, segment.E1, segment.N1);
            AppendFixed(row, segment.grid_len, 9, 1);
            row += ' ';
            AppendFixed(row, segment.grid_az * App::RadToDeg, 8, 3);
            row += ' ';
            // This call ends with its own blank, so no separator follows it. Both longitudes of a
            // line pass through GreenwichLongitude first; the latitudes are used as they are.
            AppendLineListGeographic(row, segment.lat1, GreenwichLongitude(segment.lon1), dmm, false);
            AppendFixed(row, segment.ellip_len / metresPerGridUnit, 9, 1);
            row += ' ';
            AppendFixed(row, segment.for_az * App::RadToDeg, 8, 3);
            row += ' ';
            AppendFixed(row, segment.back_az * App::RadToDeg, 8, 3);
            // The first segment has no predecessor to turn from, so its row ends after the back
            // azimuth.
            if (withDeltaAz && s > 0) {
                // The difference is folded into half a turn either way so that passing north gives
                // a small turn: from 350 to 10 degrees is -340, printed as 20, and from 10 to 350
                // is 340, printed as -20.
                double delta = segment.grid_az - line.segments[s - 1].grid_az;
                if (delta > App::Pi)
                    delta -= TwoPi;
                else if (delta < -App::Pi)
                    delta += TwoPi;
                row += ' ';
                AppendFixed(row, delta * App::RadToDeg, 8, 3);
            }
            AddReportLine(target, row, "");
            totalGridLength += segment.grid_len;
            // The conversion is done before summing, so the total is in the same unit as the
            // segment lengths printed above it.
            totalEllipsoidalLength += segment.ellip_len / metresPerGridUnit;
        }

        const PreplotLineSegment& last = line.segments.back();
        std::string row;
        // The blank cells stand for columns that an end row leaves empty: 17 covers Seq and Name
        // (4+1+12), the 5 below covers N_SPs, and the 18 covers Grid Len and Grid Az (9+1+8).
        AppendText(row, " ", 17, false);
        row += ' ';
        AppendFixed(row, last.lsp, 11, decimals);
        row += ' ';
        AppendText(row, " ", 5, false);
        row += ' ';
        appendPosition(row, last.E2, last.N2);
        AppendText(row, " ", 18, false);
        row += ' ';
        AppendLineListGeographic(row, last.lat2, GreenwichLongitude(last.lon2), dmm, true);
        AddReportLine(target, row, "");

        // Only segmented 3D lines with several segments get these two extra rows: the first SP of
        // the whole line, then its last SP with the total lengths. With a single segment the
        // totals would only repeat its row.
        if (surveyType == SurveyType::ThreeDSegmented && line.segments.size() > 1) {
            std::string first;
            AppendText(first, " ", 17);
            first += ' ';
            AppendFixed(first, line.segments.front().fsp, 11, decimals);
            first += ' ';
            AddReportLine(target, first, "");
            std::string totals;
            AppendText(totals, " ", 17);
            totals += ' ';
            AppendFixed(totals, last.lsp, 11, decimals);
            totals += ' ';
            // The 40 and 33 blanks place the totals under their columns. With bin columns present,
            // 30+40+1+13 = 84 is where Grid Len ends, and 84+1+33+1+13 = 132 is where Ellip Len
            // ends. The cells are 13 wide instead of 9 to leave room for larger sums.
            AppendText(totals, " ", 40);
            totals += ' ';
            AppendFixed(totals, totalGridLength, 13, 1);
            totals += ' ';
            AppendText(totals, " ", 33);
            totals += ' ';
            AppendFixed(totals, totalEllipsoidalLength, 13, 1);
            totals += ' ';
            AddReportLine(target, totals, "");
        }
    }
}

}  // namespace Domain
