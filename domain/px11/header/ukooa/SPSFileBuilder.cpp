/*
 * Writes SPS files in two revisions, with IsRevision2 choosing the header lines and the column
 * widths. Header methods pass plain values on, and DoWriteHeaderLine adds the closing semicolon
 * that some codes need. FormatPointRecord picks one of three layouts, short, "C" or full, and only
 * the full one can carry an extension. In the short and full layouts of either revision the
 * easting starts at column 47, so a width changed in one place must be made up for in another.
 */
#include "domain/px11/header/ukooa/SPSFileBuilder.h"

#include <algorithm>
#include <cmath>

#include "app/DateUtils.h"
#include "app/MathUtils.h"
#include "app/StringUtils.h"
#include "domain/px11/header/ukooa/UkooaColumns.h"
#include "domain/px11/header/ukooa/UkooaHeader.h"

namespace Domain {

using namespace UkooaColumns;

namespace {

// Header codes whose value ends in ";". Plain substring tests, as other SPS
// software makes them.
constexpr std::string_view SemicolonCodes = "H00 H01 H02 H021 H022 H03 H04 H05 H06 H07 H08 H09 H10 H11 H13 H15 H16 "
                                            "H17 H18 H19 H31";
// Compared with the first two characters of a code, so "H41" and "H600" both match.
constexpr std::string_view SemicolonCodePrefixes = "H4 H6 H7";

constexpr int Revision1LineNameWidth = 16;
constexpr int Revision2LineNameWidth = 10;

// The northing has 10 columns, so 10000123.4 fits with its decimal and needs no reduction.
void AppendEastingNorthing(std::string& line, double easting, double northing)
{
    AppendFixed(line, easting, 9, 1);
    AppendFixed(line, northing, 10, 1);
}

}  // namespace

SPSFileBuilder::SPSFileBuilder(int fileType, App::StreamWriter* writer, const UkooaFileBuilderParms& parms)
    : UkooaFileBuilderBase(fileType, writer, parms)
{
}

std::string SPSFileBuilder::DoGetCommentCode() { return "H26"; }

// Gives '0', '1' or '2' for a status of 0 to 2 and a blank for any other value, so the result is
// one column wide in every case.
char SPSFileBuilder::GetStatusCharacter(int status)
{
    return status >= 0 && status <= 2 ? static_cast<char>('0' + status) : ' ';
}

std::string SPSFileBuilder::FormatEastingNorthing(double easting, double northing)
{
    std::string text;
    AppendEastingNorthing(text, easting, northing);
    return text;
}

void SPSFileBuilder::DoWriteHeaderLine(const std::string& code, const std::string& label, const std::string& value)
{
    // Trailing blanks go first so that the semicolon directly follows the text. A spare record
    // such as H11 with an empty value therefore holds just ";".
    std::string text = Utils::TrimRight(value);
    // An empty code is found in any string, so its value gets a semicolon too.
    if (SemicolonCodes.find(code) != std::string_view::npos ||
        SemicolonCodePrefixes.find(std::string_view(code).substr(0, 2)) != std::string_view::npos)
        text += ';';
    // The fields fill 4 + 28 + 48 = 80 columns.
    std::string line;
    AppendText(line, code.empty() ? " " : code, 4);
    AppendText(line, label.empty() ? " " : label, 28);
    AppendText(line, text.empty() ? " " : text, 48);
    WriteLine(line);
}

void SPSFileBuilder::DoWriteGeneralHeader(const UkooaHeader& header)
{
    WriteHeaderLine("H00", "SPS format version num.",
                    IsRevision2() ? "SPS 2.1" : "SPS001,01.10.90(Shell EP 90-2935)");
    WriteHeaderLine("H01", "Description of survey area", header.surveyArea);
    WriteHeaderLine("H02", "Date of survey", header.surveyDate);
    WriteHeaderLine("H021", "Post-plot date of issue", IssueDateOrNow(header.issueDate));
    WriteHeaderLine("H022", "Tape/disk identifier", header.tapeVersion);
    // Revision 1 has no H023 line here, so the sequence number is written for revision 2 alone.
    if (IsRevision2()) {
        std::string sequence;
        AppendInt(sequence, header.lineSequenceNumber, 5);
        WriteHeaderLine("H023", "Line sequence number", sequence);
    }
    WriteHeaderLine("H03", "Client", header.client);
    WriteHeaderLine("H04", "Geophysical contractor", header.geophysicalContractor);
    WriteHeaderLine("H05", "Positioning contractor", header.positioningContractor);
    WriteHeaderLine("H06", "Pos. proc. contractor", header.positioningProcessingContractor);
    WriteHeaderLine("H07", "Field computer system(s)", header.fieldComputer);
    WriteHeaderLine("H08", "Coordinate location", header.coordinatePosition);
    WriteHeaderLine("H09", "Offset from coord. location",
                    header.offsetFromCoordinatePosition.empty() ? "None" : header.offsetFromCoordinatePosition);
    WriteHeaderLine("H10", "Clock time w.r.t. GMT", header.clockTime);
    WriteHeaderLine("H11", "Spare", "");
}

// Takes the entry after the named one for several texts, such as the parallels, the meridian and
// the grid origin. The tests for empty use the same entry as the line they guard, and both must be
// changed together.
void SPSFileBuilder::DoWriteGeodeticHeader(const UkooaGeodeticsEPSG& geodetics, const UkooaGeodeticsStrings& texts)
{
    WriteHeaderLine("H12", "Geodetic datum, spheroid", texts[SurveyDatum]);
    WriteHeaderLine("H13", "Spare", "");
    WriteHeaderLine("H14", "Geodetic datum parameters", texts[SurveyToWGS84 + 1]);
    WriteHeaderLine("H15", "Spare", "");
    WriteHeaderLine("H16", "Spare", "");
    WriteHeaderLine("H17", "Vertical datum description", texts[VerticalDatum]);
    // The comment code H26 is not among the semicolon codes, so the semicolon is added by hand.
    for (const std::string& note : geodetics.geodeticNotes)
        WriteComment(note + ";");
    WriteHeaderLine("H18", "Projection type", texts[ProjectionType]);
    // "N/A" marks a projection without a zone, and the record is then left out.
    if (texts[ProjectionZone] != "N/A")
        WriteHeaderLine("H19", "Projection zone", texts[ProjectionZone]);
    WriteHeaderLine("H20", "Description of grid units", texts[GridUnitName]);
    WriteHeaderLine("H201", "Factor to metre", texts[GridUnitFactor]);
    if (!texts[StandardParallels + 1].empty())
        WriteHeaderLine("H210", "Lat of standard parallel(s)", texts[StandardParallels + 1]);
    if (!texts[CentralMeridian + 1].empty())
        WriteHeaderLine("H220", "Long. of central meridian", texts[CentralMeridian + 1]);
    WriteHeaderLine("H231", "Grid origin (lat, lon)", texts[GridOriginLatLon + 1]);
    WriteHeaderLine("H232", "Grid coord. at origin (E, N)", texts[GridOriginEN]);
    if (!texts[ScaleFactor].empty()) {
        WriteHeaderLine("H241", "Scale factor", texts[ScaleFactor]);
        WriteHeaderLine("H242", "Lat., long. scale factor", texts[GridOriginLatLon + 1]);
    }
    // The bearing decides for both records; a skew angle alone is not written.
    if (!texts[InitialLineBearing + 1].empty()) {
        WriteHeaderLine("H257", "Circular bearing of H256", texts[InitialLineBearing + 1]);
        WriteHeaderLine("H259", "Angle from skew", texts[SkewAngle + 1]);
    }
    if (texts.shiftMissing)
        WriteTransformationComments(geodetics);
}

std::string SPSFileBuilder::FormatPositionLine(const UkooaPositionLine&) { return {}; }

void SPSFileBuilder::DoWriteReceiverGroups(const UkooaReceiverGroups&) {}

// The order of the tests is a priority: short records win even over a record marked as a "C"
// record, and neither of these two layouts gets an extension.
void SPSFileBuilder::FormatPointRecord(const UkooaDataRecord& record, std::string& line)
{
    if (shortPointRecords) {
        AppendShortRecord(record, line);
    } else if (cRecords && record.c_record) {
        AppendCRecord(record, line);
    } else {
        AppendFullRecord(record, line);
        if (extendedRecords)
            AppendExtension(record, line);
    }
}

// The line name is cut to its columns: a longer name would shift every later column.
void SPSFileBuilder::AppendShortRecord(const UkooaDataRecord& record, std::string& line) const
{
    line += record.record_id;
    if (IsRevision2()) {
        AppendText(line, Cut(record.line_name, Revision2LineNameWidth), Revision2LineNameWidth);
        AppendFixed(line, record.point_number, 10, 2);
        // The fixed 1 stands in the column where a full record has its point index.
        line += "  1";
        line += record.point_code[0];
        line += record.point_code[1];
        // Blanks cover the depth, datum and water depth columns of the full layout: 1 + 10 + 10 +
        // 3 + 2 + 20 = 46 columns before the easting.
        line.append(20, ' ');
    } else {
        AppendText(line, Cut(record.line_name, Revision1LineNameWidth), Revision1LineNameWidth);
        AppendFixed(line, record.point_number, 8, 0);
        line += '1';
        line += record.point_code[0];
        line += record.point_code[1];
        // With the wider name and narrower point number the sum is again 46: 1 + 16 + 8 + 1 + 2 +
        // 18.
        line.append(18, ' ');
    }
    AppendEastingNorthing(line, record.easting, record.northing);
}

// Carries a time and no coordinates. The date starts at column 35, after 1 + 7 + 10 + 16 columns,
// and the letter is always "C", whatever the record's own id.
void SPSFileBuilder::AppendCRecord(const UkooaDataRecord& record, std::string& line) const
{
    const UkooaRecordTime& time = record.time;
    int month = 0, day = 0;
    // The year is needed for leap years: day 60 is 29 February in 2024 but 1 March in 2023.
    Utils::DayOfYearToMonthDay(time.year, time.day_of_year, month, day);
    line += 'C';
    AppendText(line, recordLabel, 7);
    AppendFixed(line, record.point_number, 10, 2);
    line.append(16, ' ');
    AppendInt(line, time.year, 4, true);
    AppendInt(line, month, 2, true);
    AppendInt(line, day, 2, true);
    AppendInt(line, time.hour, 2, true);
    AppendInt(line, time.minute, 2, true);
    // Zero-padded with six decimals, so 5.25 seconds is written as "05.250000".
    AppendFixed(line, time.seconds, 9, 6, true);
}

void SPSFileBuilder::AppendFullRecord(const UkooaDataRecord& record, std::string& line) const
{
    line += record.record_id;
    if (IsRevision2()) {
        AppendText(line, Cut(record.line_name, Revision2LineNameWidth), Revision2LineNameWidth, false);
        // Revision 2 keeps two decimals of the point number, while revision 1 rounds it to a whole
        // number in 8 columns.
        AppendFixed(line, record.point_number, 10, 2);
        line += "  ";
    } else {
        AppendText(line, Cut(record.line_name, Revision1LineNameWidth), Revision1LineNameWidth);
        AppendFixed(line, record.point_number, 8, 0);
    }
    AppendInt(line, record.point_index, 1);
    line += record.point_code[0];
    line += record.point_code[1];
    line += "    ";
    AppendFixed(line, record.point_depth, 4, 1);
    AppendInt(line, record.seismic_datum, 4);
    line += "  ";
    // The two columns that revision 2 adds here make up for its shorter name and point number
    // fields, 22 columns against 24 with the blanks included.
    line += FormatDepth(record.water_depth, IsRevision2() ? 6 : 4, true);
    AppendEastingNorthing(line, record.easting, record.northing);
    AppendFixed(line, record.surface_elevation, 6, 1);
    line += FormatDayTime(record.time);
}

// Follows the full record directly and adds the part of the second that is finer than whole
// seconds, as six digits.
void SPSFileBuilder::AppendExtension(const UkooaDataRecord& record, std::string& line)
{
    const UkooaRecordExtension& extension = record.extension;
    const double fraction = record.time.seconds - std::floor(record.time.seconds);
    // A fraction that rounds up to a whole second would print seven digits.
    const double microseconds = std::min(Utils::RoundHalfUp(fraction * 1000000.0), 999999.0);
    line += extension.qualifier;
    AppendInt(line, static_cast<long long>(microseconds), 6, true);
    AppendInt(line, extension.value1, 5);
    AppendInt(line, extension.value2, 3, true);
    AppendInt(line, extension.value3, 2, true);
    for (const int status : extension.status)
        line += GetStatusCharacter(status);
    // An absent value is written as five blanks, so it differs from a real 0 and the record keeps
    // its length.
    if (extension.value4 == UkooaRecordExtension::NoValue)
        line.append(5, ' ');
    else
        AppendInt(line, extension.value4, 5);
}

}  // namespace Domain
