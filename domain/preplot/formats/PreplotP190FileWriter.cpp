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

constexpr double HalfPi = 1.5707963267948966;
// Header value labels fill columns 6 to 41; the value starts in column 42.
constexpr int HeaderLabelWidth = 36;

const std::string FormatBlockBorder(74, '*');

}  // namespace

PreplotP190FileWriter::PreplotP190FileWriter(const PreplotFileWriterData& data, Logger* logger)
    : PreplotFileWriter(data, logger)
{
}

void PreplotP190FileWriter::WriteLines(const std::string& baseName, const std::vector<PreplotLine>& lines, int kind)
{
    outputPath = baseName + ".P190";
    UkooaOutputFile file(*this, outputPath, UkooaP190, MakePreplotBuilderParms(0));
    if (!file.IsOpen())
        return;
    LogWriting(kind == CMPLines ? "CMP line P190 file" : "sail line P190 file");

    const KorvatelProject& project = data.project;
    const int recordType = project.shot_points.record_type;
    std::string positionText = "Sail Line (subsurface)";
    if (kind == CMPLines || recordType == OutputRecordType::Other)
        positionText = "Mean CMP";
    else if (recordType == OutputRecordType::Source)
        positionText = "Source Centre";

    UkooaFileBuilder& builder = file.Builder();
    WriteUkooaHeader(builder, positionText);

    const InfoParms& info = project.info;
    const auto headerValue = [&builder](const std::string& label, const std::string& value) {
        builder.WriteHeaderValueIfGiven(Utils::PadText(label, HeaderLabelWidth, false), value);
    };
    headerValue(" Project Name:", data.projectName);
    headerValue(" Project Identifier:", info.project_id);
    headerValue(" Survey Layout Description:", info.survey_layout_description);
    const int countryCode = info.country_code_numeric;
    headerValue(" Numeric Country Code:", countryCode >= 1 ? Utils::IntToStr(countryCode) : "");
    headerValue(" Text Country Code:", info.country_code_text);

    builder.WriteComments(MakeResultComments(35, 39, true));
    builder.WriteComments(MakeShotRecordFormatComments());
    builder.WriteComments(MakeP190ConfigComments());
    builder.WriteComments(MakeCommentLines(26, 48));
    builder.WriteComment("Preplot version " + Utils::IntToStr(project.current_version));
    builder.WriteComment(GetGeneratedByText());

    WriteLineRecords(builder, lines);
    builder.WriteEOF();
    file.Close();
}

std::vector<std::string> PreplotP190FileWriter::MakeShotRecordFormatComments() const
{
    const OutputParms& output = data.project.output;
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
    if (output.output_line_length_p190)
        lines.push_back("      65-80           LINE LENGTH");
    else if (output.output_feather_p190)
        lines.push_back("      65-80           FEATHER");
    lines.insert(lines.end(), {"", FormatBlockBorder, ""});
    return lines;
}

void PreplotP190FileWriter::WriteLineRecords(UkooaFileBuilder& builder, const std::vector<PreplotLine>& lines)
{
    const KorvatelProject& project = data.project;
    const ShotPointParms& shotPoints = project.shot_points;
    const bool sourcePositions = shotPoints.output_interval > 0 && shotPoints.record_type == OutputRecordType::Source;
    const bool withLength = project.output.output_line_length_p190;
    int sourceNumber = 1;

    for (const PreplotLine& line : lines) {
        if (data.abortRequested)
            break;
        if (line.segments.empty())
            continue;
        std::string lineName;
        for (const PreplotLineSegment& segment : line.segments) {
            const double azimuth = segment.grid_az;
            const double crossAzimuth = azimuth + HalfPi;
            // The segment's start I and J (the database keeps the start J in I2).
            lineName = MakeLineName(FormatPointLabel(line.name, segment.I1, segment.I2), false, true);
            PreplotPoint point = MakePreplotPoint(sourcePositions, crossAzimuth, azimuth, segment.fsp, segment.E1,
                                                  segment.N1, segment.lat1, segment.lon1, sourceNumber);
            WritePointRecord(builder, lineName, sourceNumber, point, false, 0.0);
            if (shotPoints.output_interval <= 0)
                continue;
            double sp = segment.fsp, distance = 0.0;
            double e = segment.E1, n = segment.N1, lat = segment.lat1, lon = segment.lon1;
            while (ComputeShotPoint(segment, shotPoints.output_interval, azimuth, line.reversed, sp, distance, e, n,
                                    lat, lon)) {
                point = MakePreplotPoint(sourcePositions, crossAzimuth, azimuth, sp, e, n, lat, lon, sourceNumber);
                WritePointRecord(builder, lineName, sourceNumber, point, false, 0.0);
            }
        }
        const PreplotLineSegment& last = line.segments.back();
        const PreplotPoint point = MakePreplotPoint(sourcePositions, last.grid_az + HalfPi, last.grid_az, last.lsp,
                                                    last.E2, last.N2, last.lat2, last.lon2, sourceNumber);
        const double length =
            shotPoints.distance_mode == DistanceMode::Grid ? line.total_grid_len : line.total_ellip_len;
        WritePointRecord(builder, lineName, sourceNumber, point, withLength, length);
    }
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
    if (project.shot_points.record_type == OutputRecordType::Source)
        record.source_id = UkooaIdCharacter(sourceNumber);
    record.point_number = Utils::RoundHalfUp(point.sp);
    record.latitude = point.lat;
    record.longitude = point.lon;
    record.easting = point.e;
    record.northing = point.n;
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
        if (!projection || !projection->GridToGeog(node.E, node.N, record.latitude, record.longitude)) {
            record.latitude = 0.0;
            record.longitude = 0.0;
            failures.Add();
        }
        builder.WritePointRecord(record);
    }
    failures.Report(*this, outputPath);
    file.Close();
}

}  // namespace Domain
