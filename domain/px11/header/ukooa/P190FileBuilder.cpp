/*
 * Turns survey header data, geodetic texts, point records and receiver groups into the
 * fixed-column text of a P1/90 file. The header methods hand a code, label and value to
 * WriteHeaderLine, or a row of columns to WriteHeaderRow, while point records, position lines and
 * receiver groups are built up field by field in a string. Angles go through AppendDMS and map
 * coordinates through ApplyNorthingMode, so both kinds of record follow the same northing modes.
 * Reducing a northing also sets the northingOffsetApplied member, which is why the methods that
 * format coordinates are not const.
 */
#include "domain/px11/header/ukooa/P190FileBuilder.h"

#include "app/AngleUtils.h"
#include "app/StringUtils.h"
#include "domain/px11/header/ukooa/UkooaColumns.h"
#include "domain/px11/header/ukooa/UkooaHeader.h"

namespace Domain {

using namespace UkooaColumns;

namespace {

// Northings from here on do not fit nine columns with a decimal.
constexpr double LargeNorthing = 10000000.0 - 0.1;
// Subtracted whole in mode 0, so 10000123.4 is written as 123.4 and a reader must add the ten
// million back.
constexpr double NorthingOffset = 10000000.0;
// The easting and northing columns of a point record (47-55, 56-64).
constexpr int CoordinateWidth = 9;

// The order of this list is the order of the columns in the H0102 row.
std::vector<std::string> VesselColumns(const VesselNodes& vessel)
{
    return {vessel.name, vessel.id, vessel.column3, vessel.column4, vessel.column5, vessel.column6};
}

// One column order serves the H0103, H0104 and H0105 rows alike, so a change here alters all
// three.
std::vector<std::string> NodeColumns(const NodeDetails& node)
{
    return {node.name, node.vesselId, node.sourceId, node.streamerId, node.column5, node.column6};
}

// Appends 10 columns for a latitude (2 + 2 + 5 and the hemisphere letter) and 11 for a longitude,
// whose degrees need three digits.
void AppendDMS(std::string& line, double radians, int axis)
{
    int degrees = 0, minutes = 0;
    double seconds = 0.0;
    char hemisphere = ' ';
    Utils::RadiansToDMS(radians, axis, degrees, minutes, seconds, hemisphere);
    // Rounds to the two decimals printed before anything is written and carries over: 10 degrees
    // 59 minutes 59.996 seconds becomes 11 degrees 0 minutes 0.00, not a text with 60.00 seconds.
    Utils::NormalizeDMS(degrees, minutes, seconds, 2);
    AppendInt(line, degrees, axis == Utils::LatitudeAxis ? 2 : 3, true);
    AppendInt(line, minutes, 2, true);
    AppendFixed(line, seconds, 5, 2, true);
    line += hemisphere;
}

}  // namespace

P190FileBuilder::P190FileBuilder(int fileType, App::StreamWriter* writer, const UkooaFileBuilderParms& parms)
    : UkooaFileBuilderBase(fileType, writer, parms)
{
}

std::string P190FileBuilder::DoGetCommentCode() { return "H2600"; }

// The three fields fill 5 + 27 + 48 = 80 columns. An empty field is passed on as a single blank.
void P190FileBuilder::DoWriteHeaderLine(const std::string& code, const std::string& label, const std::string& value)
{
    std::string line;
    AppendText(line, code.empty() ? " " : code, 5);
    AppendText(line, label.empty() ? " " : label, 27);
    AppendText(line, value.empty() ? " " : value, 48);
    WriteLine(line);
}

void P190FileBuilder::DoWriteGeneralHeader(const UkooaHeader& header)
{
    WriteHeaderLine("H0100", "SURVEY AREA", header.surveyArea);
    WriteHeaderLine("H0101", "SURVEY DETAILS", header.surveyDetails);
    // Gathered over all vessels, so the "N/A" lines after the loop appear once per file and only
    // for a kind of node that no vessel has.
    bool anySource = false, anyStreamer = false, anyOther = false;
    for (const VesselNodes& vessel : header.vessels) {
        WriteHeaderRow("H0102", "VESSEL DETAILS", VesselColumns(vessel));
        for (const NodeDetails& node : vessel.sources)
            WriteHeaderRow("H0103", "SOURCE DETAILS", NodeColumns(node));
        for (const NodeDetails& node : vessel.streamers)
            WriteHeaderRow("H0104", "STREAMER DETAILS", NodeColumns(node));
        for (const NodeDetails& node : vessel.others)
            WriteHeaderRow("H0105", "OTHER DETAILS", NodeColumns(node));
        // Written after the vessel's own nodes and before the next H0102 row, which keeps the
        // comment with its vessel.
        if (!vessel.comment.empty())
            WriteComment(vessel.comment);
        anySource = anySource || !vessel.sources.empty();
        anyStreamer = anyStreamer || !vessel.streamers.empty();
        anyOther = anyOther || !vessel.others.empty();
    }
    if (!anySource)
        WriteHeaderLine("H0103", "SOURCE DETAILS", "N/A");
    if (!anyStreamer)
        WriteHeaderLine("H0104", "STREAMER DETAILS", "N/A");
    if (!anyOther)
        WriteHeaderLine("H0105", "OTHER DETAILS", "N/A");

    WriteHeaderLine("H0200", "SURVEY DATE", header.surveyDate);
    // Both the label and the date have a fallback, so this record is complete even when the header
    // leaves them empty.
    WriteHeaderLine("H0201", header.issueDateLabel.empty() ? "TAPE DATE" : header.issueDateLabel,
                    IssueDateOrNow(header.issueDate));
    // Two zeros, not letters O: the text other software looks for.
    WriteHeaderLine("H0202", "TAPE VERSION", header.tapeVersion.empty() ? "UK00A P1/90" : header.tapeVersion);
    WriteHeaderLine("H0203", "LINE PREFIX", header.linePrefix.empty() ? "N/A" : header.linePrefix);
    WriteHeaderLine("H0300", "CLIENT", header.client);
    WriteHeaderLine("H0400", "GEOPHYSICAL CONTRACTOR", header.geophysicalContractor);
    WriteHeaderLine("H0500", "POSITIONING CONTRACTOR", header.positioningContractor);
    WriteHeaderLine("H0600", "POSITIONING PROCESSING", header.positioningProcessingContractor);
    WriteHeaderLine("H0700", "POSITIONING SYSTEM", header.positioningSystem);
    WriteHeaderLine("H0800", "COORDINATE POSITION", header.coordinatePosition);
    // The position in the list becomes the number in the record code, so the order of the offsets
    // matters.
    for (std::size_t i = 0; i < header.systemOffsets.size(); ++i)
        WriteSystemOffsetLine(static_cast<int>(i), header.systemOffsets[i]);
    WriteHeaderLine("H1000", "CLOCK TIME", header.clockTime);
    std::string groups;
    AppendInt(groups, header.receiverGroupsPerShot, 4);
    WriteHeaderLine("H1100", "RECEIVER GROUPS PER SHOT", groups);
}

// Index 0 gives the code "H0900" and index 12 gives "H0912". The value holds two integers of 4
// columns and two offsets of 8 columns, 24 in all.
void P190FileBuilder::WriteSystemOffsetLine(int index, const SystemOffsets& offsets)
{
    std::string code = "H09";
    AppendInt(code, index, 2, true);
    std::string value;
    AppendInt(value, offsets.vesselId, 4);
    AppendInt(value, offsets.reference, 4);
    AppendFixed(value, offsets.x, 8, 2);
    AppendFixed(value, offsets.y, 8, 2);
    WriteHeaderLine(code, offsets.name, value);
}

// The records are written in ascending order of code, with the notes placed as comments between
// the vertical datum and the projection. Records that apply to some projections only are left out
// when their text is empty; the others are written in any case.
void P190FileBuilder::DoWriteGeodeticHeader(const UkooaGeodeticsEPSG& geodetics, const UkooaGeodeticsStrings& texts)
{
    WriteHeaderLine("H1400", "GEODETIC DATUM AS SURVEYED", texts[SurveyDatum]);
    WriteHeaderLine("H1401", "DATUM SHIFT SURVEY TO WGS84", texts[SurveyToWGS84]);
    WriteHeaderLine("H1500", "GEODETIC DATUM AS PLOTTED", texts[PlotDatum]);
    WriteHeaderLine("H1501", "DATUM SHIFT PLOT TO WGS84", texts[PlotToWGS84]);
    WriteHeaderLine("H1510", "TOWNSHIP SYSTEM", "N/A");
    WriteHeaderLine("H1600", "DATUM SHIFT SURVEY TO PLOT", texts[SurveyToPlot]);
    WriteHeaderLine("H1700", "VERTICAL DATUM", texts[VerticalDatum]);
    WriteComments(geodetics.geodeticNotes);
    WriteHeaderLine("H1800", "PROJECTION TYPE", texts[ProjectionType]);
    WriteHeaderLine("H1810", "TOWNSHIP RELATIVE COORDS", "N/A");
    WriteHeaderLine("H1900", "PROJECTION ZONE", texts[ProjectionZone]);
    WriteHeaderLine("H1910", "TOWNSHIP PRINCIPLE MERIDIAN", "N/A");
    WriteHeaderLine("H2000", "GRID UNITS", texts[GridUnits]);
    WriteHeaderLine("H2001", "HEIGHT UNITS", texts[HeightUnits]);
    WriteHeaderLine("H2002", "ANGULAR UNITS", "1Degrees");
    if (!texts[StandardParallels].empty())
        WriteHeaderLine("H2100", "LATITUDE STANDARD PARALLELS", texts[StandardParallels]);
    if (!texts[CentralMeridian].empty())
        WriteHeaderLine("H2200", "LONGITUDE OF CM", texts[CentralMeridian]);
    WriteHeaderLine("H2301", "GRID ORIGIN (LAT, LON)", texts[GridOriginLatLon]);
    WriteHeaderLine("H2302", "GRID ORIGIN (E, N)", texts[GridOriginEN]);
    // The scale origin has no text of its own: it repeats the latitude and longitude of the grid
    // origin, and is written only together with a scale factor.
    if (!texts[ScaleFactor].empty()) {
        WriteHeaderLine("H2401", "SCALE FACTOR", texts[ScaleFactor]);
        WriteHeaderLine("H2402", "SCALE ORIGIN (LAT, LON)", texts[GridOriginLatLon]);
    }
    // The bearing decides for both records, so a skew angle without a bearing is not written.
    if (!texts[InitialLineBearing].empty()) {
        WriteHeaderLine("H2507", "BEARING OF INITIAL LINE", texts[InitialLineBearing]);
        WriteHeaderLine("H2509", "ANGLE SKEW TO RECTIFIED", texts[SkewAngle]);
    }
    if (texts.shiftMissing)
        WriteTransformationComments(geodetics);
}

// Static, so the 21 columns of a position can be had without a builder; the same two AppendDMS
// calls serve the records through AppendLatLon.
std::string P190FileBuilder::FormatLatLon(double latitude, double longitude)
{
    std::string text;
    AppendDMS(text, latitude, Utils::LatitudeAxis);
    AppendDMS(text, longitude, Utils::LongitudeAxis);
    return text;
}

void P190FileBuilder::AppendLatLon(std::string& line, double latitude, double longitude) const
{
    AppendDMS(line, latitude, Utils::LatitudeAxis);
    AppendDMS(line, longitude, Utils::LongitudeAxis);
}

// Changes its arguments in place, so callers pass a copy of the northing and print with the
// decimals returned. Mode 0 keeps one decimal and reduces large northings, mode 1 keeps the value
// and gives up decimals, and any other mode prints whole numbers whatever the size.
void P190FileBuilder::ApplyNorthingMode(double& northing, int& eastingDecimals, int& northingDecimals,
                                        bool largeNorthingDropsEastingDecimal)
{
    eastingDecimals = northingDecimals = 1;
    if (northingMode == 0) {
        if (northing >= LargeNorthing) {
            northing -= NorthingOffset;
            // Only ever set here, never cleared: one reduced northing is enough to mark the
            // builder.
            northingOffsetApplied = true;
        }
    } else if (northingMode == 1) {
        if (northing >= LargeNorthing) {
            // Without the decimal 10000123.4 becomes "10000123", 8 characters, where one decimal
            // would need 10.
            northingDecimals = 0;
            if (largeNorthingDropsEastingDecimal)
                eastingDecimals = 0;
        }
    } else {
        eastingDecimals = northingDecimals = 0;
    }
}

void P190FileBuilder::AppendEastingNorthing(std::string& line, double easting, double northing)
{
    int eastingDecimals = 1, northingDecimals = 1;
    // The northing is a by-value parameter, so the reduction does not reach the caller's record.
    // The easting keeps its decimal here even beside a large northing.
    ApplyNorthingMode(northing, eastingDecimals, northingDecimals, false);
    // A coordinate one decimal does not leave in its nine columns (a polar
    // stereographic -1541000.0) is written without it rather than shift the
    // rest of the record.
    if (northingMode == 1) {
        if (!UkooaColumns::FitsFixed(easting, CoordinateWidth, eastingDecimals))
            eastingDecimals = 0;
        if (!UkooaColumns::FitsFixed(northing, CoordinateWidth, northingDecimals))
            northingDecimals = 0;
    }
    AppendFixed(line, easting, CoordinateWidth, eastingDecimals);
    AppendFixed(line, northing, CoordinateWidth, northingDecimals);
}

std::string P190FileBuilder::FormatEastingNorthing(double easting, double northing)
{
    std::string text;
    AppendEastingNorthing(text, easting, northing);
    return text;
}

// The label takes the same 25 columns as the fields before the latitude in a point record, so the
// coordinates of both line up. The trailing text is added as it is, without padding.
std::string P190FileBuilder::FormatPositionLine(const UkooaPositionLine& position)
{
    std::string line;
    AppendText(line, position.label, 25);
    AppendLatLon(line, position.latitude, position.longitude);
    AppendEastingNorthing(line, position.easting, position.northing);
    line += position.trailingText;
    return line;
}

// Appends to the line it is given. The fields up to the point number take 25 columns and the
// position 21, which puts the easting at column 47; a field of another width would move everything
// after it.
void P190FileBuilder::FormatPointRecord(const UkooaDataRecord& record, std::string& line)
{
    line += record.record_id;
    // Cut first, since a name of more than 12 characters would push the later columns to the
    // right.
    AppendText(line, Cut(record.line_name, 12), 12);
    // A longer spare text would shift every later column: it is left blank instead.
    AppendText(line, Utils::Utf8Length(record.spare) > 3 ? "   " : std::string_view(record.spare), 3, false);
    line += record.vessel_id;
    line += record.source_id;
    line += record.other_id;
    AppendFixed(line, record.point_number, 6, 0);
    AppendLatLon(line, record.latitude, record.longitude);
    AppendEastingNorthing(line, record.easting, record.northing);
    if (writeWaterDepth)
        line += FormatDepth(record.water_depth, 6, false);
    // At most one of these fields closes the record: the time wins over the line length, and the
    // line length over the feather.
    if (writeDayTime)
        line += FormatDayTime(record.time);
    else if (record.has_line_length)
        AppendFixed(line, record.line_length, 16, 3);
    else if (record.has_feather)
        AppendFixed(line, record.feather, 6, 1);
}

// The widths 4 + 9 + 9 + 4 add up to 26 and must agree with GroupWidth in
// WriteStreamerReceiverGroups.
std::string P190FileBuilder::FormatReceiverGroup(const UkooaReceiverGroup& group)
{
    std::string text;
    AppendInt(text, group.groupNumber, 4);
    double northing = group.northing;
    int eastingDecimals = 1, northingDecimals = 1;
    // Unlike the point record, a large northing in mode 1 drops the easting's decimal too.
    ApplyNorthingMode(northing, eastingDecimals, northingDecimals, true);
    AppendFixed(text, group.easting, 9, eastingDecimals);
    AppendFixed(text, northing, 9, northingDecimals);
    // A depth of 99.9 just fills the four columns; 100.0 would need five, so it is written as
    // "100".
    AppendFixed(text, group.cableDepth, 4, group.cableDepth > 99.9 ? 0 : 1);
    return text;
}

void P190FileBuilder::DoWriteReceiverGroups(const UkooaReceiverGroups& groups)
{
    for (const auto& [streamer, list] : groups) {
        if (!list.empty())
            WriteStreamerReceiverGroups(streamer, list);
    }
}

// A full record is "R", three groups of 26 columns and the streamer's character, 80 columns in
// all. Seven groups give three records, the last with one group.
void P190FileBuilder::WriteStreamerReceiverGroups(int streamer, const std::vector<UkooaReceiverGroup>& groups)
{
    constexpr int GroupsPerLine = 3;
    constexpr int GroupWidth = 26;
    const char id = UkooaIdCharacter(streamer);
    for (std::size_t first = 0; first < groups.size(); first += GroupsPerLine) {
        std::string line = "R";
        // Runs over all three places even past the end of the list: blanks stand in for absent
        // groups, so that the closing character stays in column 80.
        for (std::size_t i = first; i < first + GroupsPerLine; ++i) {
            if (i < groups.size())
                line += FormatReceiverGroup(groups[i]);
            else
                line.append(GroupWidth, ' ');
        }
        line += id;
        WriteLine(line);
    }
}

}  // namespace Domain
