/*
 * Writes preplot lines and survey polygons as P1/90 text: a header, comment blocks, then point
 * records. A line file goes through BeginLines, WriteLine for each line and EndLines, which share
 * the open file and the source number held in the object; WriteLines starts the same sequence for
 * a whole set of lines. A polygon file is opened, filled and closed inside one call and leaves
 * that open line file alone, though it does replace the output path.
 */
#include "domain/preplot/formats/ConversionFailures.h"
#include "domain/preplot/formats/PreplotP190FileWriter.h"

#include <cmath>

#include "app/MathUtils.h"
#include "app/StringUtils.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/operations/Projection.h"
#include "domain/preplot/formats/PreplotUkooaOutputFile.h"
#include "domain/preplot/output/PreplotFileWriterData.h"
#include "domain/px11/header/ukooa/UkooaDataRecord.h"
#include "domain/px11/header/ukooa/UkooaFileBuilder.h"

namespace Domain {

namespace {

// Header value labels fill columns 6 to 41; the value starts in column 42.
constexpr int HeaderLabelWidth = 36;

// The parentheses matter: they give 74 asterisks, while braces would make a string of the two
// characters with codes 74 and '*'.
const std::string FormatBlockBorder(74, '*');

}  // namespace

PreplotP190FileWriter::PreplotP190FileWriter(const PreplotFileWriterData& data, Logger* logger)
    : PreplotFileWriter(data, logger)
{
}

PreplotP190FileWriter::~PreplotP190FileWriter() = default;

void PreplotP190FileWriter::WriteLines(const std::string& baseName, const std::vector<PreplotLine>& lines, int kind)
{
    // This object is handed over as the only line writer, and only after its header is written; if
    // the file did not open, no line is visited.
    if (BeginLines(baseName, kind))
        WriteLinesOnce(data, lines, {this});
}

bool PreplotP190FileWriter::BeginLines(const std::string& baseName, int kind)
{
    outputPath = baseName + ".P190";
    file = std::make_unique<UkooaOutputFile>(*this, outputPath, UkooaP190, MakePreplotBuilderParms(0));
    if (!file->IsOpen()) {
        // Dropping the failed file leaves the pointer null, which WriteLine and EndLines test
        // before doing anything.
        file.reset();
        return false;
    }
    // Restarts the numbering, so a second file written by the same object does not carry on from
    // the first.
    sourceNumber = 1;
    LogWriting(kind == CMPLines ? "CMP line P190 file" : "sail line P190 file");

    const KorvatelProject& project = data.project;
    const int recordType = project.shot_points.record_type;
    // The default stands for sail lines whose record type is neither Other nor Source. The CMP
    // kind is tested first and so wins over the record type: a CMP file of a project with Source
    // records is still labelled "Mean CMP".
    std::string positionText = "Sail Line (subsurface)";
    if (kind == CMPLines || recordType == OutputRecordType::Other)
        positionText = "Mean CMP";
    else if (recordType == OutputRecordType::Source)
        positionText = "Source Centre";

    UkooaFileBuilder& builder = file->Builder();
    WriteUkooaHeader(builder, positionText);

    const InfoParms& info = project.info;
    // Fills each label to the fixed width so that the values line up: " Project Name:" has 14
    // characters and gets 22 more.
    const auto headerValue = [&builder](const std::string& label, const std::string& value) {
        builder.WriteHeaderValueIfGiven(Utils::PadText(label, HeaderLabelWidth, false), value);
    };
    headerValue(" Project Name:", data.projectName);
    headerValue(" Project Identifier:", info.project_id);
    headerValue(" Survey Layout Description:", info.survey_layout_description);
    const int countryCode = info.country_code_numeric;
    // A code below 1 counts as not given and is passed as empty text instead of a number.
    headerValue(" Numeric Country Code:", countryCode >= 1 ? Utils::IntToStr(countryCode) : "");
    headerValue(" Text Country Code:", info.country_code_text);

    builder.WriteComments(MakeResultComments(35, 39, true));
    builder.WriteComments(MakeShotRecordFormatComments());
    builder.WriteComments(MakeP190ConfigComments());
    builder.WriteComments(MakeCommentLines(26, 48));
    builder.WriteComment("Preplot version " + Utils::IntToStr(project.current_version));
    builder.WriteComment(GetGeneratedByText());
    return true;
}

void PreplotP190FileWriter::EndLines()
{
    if (!file)
        return;
    // The end record has to go in while the file is still open. Resetting the pointer afterwards
    // makes a second EndLines, or a late WriteLine, do nothing.
    file->Builder().WriteEOF();
    file->Close();
    file.reset();
}

std::vector<std::string> PreplotP190FileWriter::MakeShotRecordFormatComments() const
{
    const OutputParms& output = data.project.output;
    // The same call fills record_id in WritePointRecord, so the letter described here is the one
    // in the records.
    const char letter = data.project.shot_points.GetRecordCodeChar();
    std::vector<std::string> lines = {
        "",
        FormatBlockBorder,
        "            FORMAT OF SHOT RECORDS",
        "     COLUMN           DESCRIPTION",
        std::string("          1           '") + letter + "'",
    };
    if (letter == 'Z')
        lines.push_back("                      Z=OTHER, DEFINED IN H0800");
    lines.insert(lines.end(), {
                                  "       2-13           LINE NAME",
                                  "         17           VESSEL IDENTIFIER",
                                  "      20-25           SHOT POINT NUMBER",
                                  "      26-35           LATITUDE (DDMMSS.SSH)",
                                  "      36-46           LONGITUDE (DDDMMSS.SSH)",
                                  "      47-55           MAP GRID EASTING",
                                  "      56-64           MAP GRID NORTHING",
                              });
    // Both items claim columns 65-80, so only one can be described; line length comes first, as it
    // does in WritePointRecord.
    if (output.output_line_length_p190)
        lines.push_back("      65-80           LINE LENGTH");
    else if (output.output_feather_p190)
        lines.push_back("      65-80           FEATHER");
    lines.insert(lines.end(), {"", FormatBlockBorder, ""});
    return lines;
}

// Asks for the one interval that WriteLine later looks up in its points; the two must stay the
// same value, or the lookup would be for a step count that was never requested.
std::vector<int> PreplotP190FileWriter::StepCounts() const { return {data.project.shot_points.output_interval}; }

void PreplotP190FileWriter::WriteLine(std::size_t /*index*/, const PreplotLine& line, LinePointsByCount& points)
{
    if (!file || line.segments.empty())
        return;
    const ShotPointParms& shotPoints = data.project.shot_points;
    // Source positions need both a Source record type and stepping; with an interval of 0 the flag
    // is false even for Source records.
    const bool sourcePositions = shotPoints.output_interval > 0 && shotPoints.record_type == OutputRecordType::Source;
    const bool withLength = data.project.output.output_line_length_p190;
    // The length follows the project's distance mode: the grid total in Grid mode, the ellipsoidal
    // total in every other mode.
    const double length = shotPoints.distance_mode == DistanceMode::Grid ? line.total_grid_len : line.total_ellip_len;
    UkooaFileBuilder& builder = file->Builder();
    // Lives outside the callback because it is set at a segment's start and reused for the points
    // after it. A line of two segments builds it twice; a point visited before any SegmentStart
    // would get an empty name.
    std::string lineName;
    VisitLinePoints(line, points.Find(shotPoints.output_interval), sourcePositions, false, sourceNumber,
                    [&](std::size_t k, PointPlace place, const PreplotPoint& point, int source) {
                        if (place == SegmentStart) {
                            // The segment's start I and J (the database keeps the start J in I2).
                            const PreplotLineSegment& segment = line.segments[k];
                            lineName = MakeLineName(FormatPointLabel(line.name, segment.I1, segment.I2), false, true);
                        }
                        // Only the record at the line's end can carry the length, so a line of
                        // three segments shows its total once; the other records are passed 0.0
                        // with the flag off.
                        const bool last = place == LineEnd;
                        WritePointRecord(builder, lineName, source, point, last && withLength, last ? length : 0.0);
                    });
}

void PreplotP190FileWriter::WritePointRecord(UkooaFileBuilder& builder, const std::string& lineName,
                                             int sourceNumber, const PreplotPoint& point, bool hasLength,
                                             double length)
{
    const KorvatelProject& project = data.project;
    UkooaDataRecord record;
    record.record_id = project.shot_points.GetRecordCodeChar();
    record.line_name = lineName;
    record.vessel_id = UkooaIdCharacter(project.vessel.id);
    // Without a Source record type the source number is ignored and the field keeps its default.
    if (project.shot_points.record_type == OutputRecordType::Source)
        record.source_id = UkooaIdCharacter(sourceNumber);
    // The shot point value is rounded to a whole number, halves going up: 1001.5 becomes 1002.
    record.point_number = Utils::RoundHalfUp(point.sp);
    record.latitude = point.lat;
    // Longitudes are written relative to Greenwich; without EPSG data there is nothing to convert
    // with, and the value goes out as it came.
    record.longitude = data.epsg ? data.epsg->ToGreenwichLongitude(point.lon) : point.lon;
    record.easting = point.e;
    record.northing = point.n;
    // A record gets a length or a feather, not both. With both options on, the line's last point
    // has the length and the points before it a feather of 0.
    if (hasLength) {
        record.has_line_length = true;
        record.line_length = length;
    } else if (project.output.output_feather_p190) {
        record.has_feather = true;
        record.feather = 0.0;
    }
    builder.WritePointRecord(record);
}

void PreplotP190FileWriter::WritePolygons(const std::string& baseName, const PreplotPolygon& polygon, bool receiver)
{
    outputPath = baseName + (receiver ? ".rcvr_poly.P190" : ".srce_poly.P190");
    UkooaOutputFile file(*this, outputPath, UkooaP190, MakePreplotBuilderParms(0));
    if (!file.IsOpen())
        return;
    LogWriting("polygon P190 file");

    UkooaFileBuilder& builder = file.Builder();
    WriteUkooaHeader(builder, "");
    builder.WriteComment("Preplot version " + Utils::IntToStr(data.project.current_version));
    builder.WriteComment(GetGeneratedByText());
    builder.WriteComment(receiver ? "Receiver polygon nodes" : "Source polygon nodes");

    // Null when there is no EPSG data or it has no projection. Each node then takes the failure
    // branch below: its grid coordinates are still written, with zero latitude and longitude.
    const EPSG::Projection* projection = data.epsg ? data.epsg->GetProjection() : nullptr;
    ConversionFailures failures(ConversionFailures::WrittenAsZero);
    int number = 1;
    for (const poly_node_struct& node : polygon.nodes) {
        UkooaDataRecord record;
        record.record_id = 'Z';
        record.line_name = receiver ? "rcvr polygon" : "srce polygon";
        record.point_number = number++;
        record.easting = node.E;
        record.northing = node.N;
        // The null test must stay ahead of the call. Both angles are zeroed on failure so that a
        // half-finished conversion cannot leave one of them set.
        if (!projection || !projection->GridToGeog(node.E, node.N, record.latitude, record.longitude)) {
            record.latitude = 0.0;
            record.longitude = 0.0;
            failures.Add();
        } else {
            // A projection was found, so data.epsg is known to be non-null here.
            record.longitude = data.epsg->ToGreenwichLongitude(record.longitude);
        }
        builder.WritePointRecord(record);
    }
    // Reported once after the loop, when the count covers all nodes, rather than node by node.
    failures.Report(*this, outputPath);
    file.Close();
}

}  // namespace Domain
