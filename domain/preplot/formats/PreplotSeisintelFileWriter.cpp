/*
 * Writes a comma-separated text file of survey polygons and sail lines as latitude and longitude
 * in degrees. Write opens the file, emits the sections in order and reports problems after closing
 * it. Map positions pass through FormatLatLon, which unprojects them and applies the datum chain
 * built in the constructor, and names pass through CleanName. Both helpers only record trouble, in
 * conversionFailures and namesCleaned, so that Write can give one summary message instead of one
 * per position or name.
 */
#include "domain/preplot/formats/PreplotSeisintelFileWriter.h"

#include "app/AppTypes.h"
#include "app/FileUtils.h"
#include "app/StreamWriter.h"
#include "app/StringUtils.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/operations/CustomConcatenatedOperation.h"
#include "domain/epsg/operations/Projection.h"
#include "domain/preplot/formats/PreplotWGS84Chain.h"
#include "domain/preplot/output/PreplotFileWriterData.h"

#include <cmath>

namespace Domain {
namespace {

constexpr const char* Rule = "------------------------";
constexpr const char* NoTransformationText = "Cannot create WGS84 transformation";

}  // namespace

// The chain to WGS84 is built once here and reused for every position. It is not needed when the
// base geographic system is already WGS84, and it cannot be built without EPSG data; in that last
// case FormatLatLon counts every position as failed.
PreplotSeisintelFileWriter::PreplotSeisintelFileWriter(const PreplotFileWriterData& data, Logger* logger)
    : PreplotFileWriter(data, logger)
{
    const EPSG::CoordRefSys* base = data.epsg ? data.epsg->GetBaseGeographicCRS() : nullptr;
    is_wgs84 = base && base->IsWGS84();
    if (is_wgs84 || !data.epsg)
        return;
    to_wgs84 = CreateWriterChainToWGS84(*data.epsg, false, NoTransformationText, *this);
}

PreplotSeisintelFileWriter::~PreplotSeisintelFileWriter() = default;

void PreplotSeisintelFileWriter::Write(const std::string& baseName)
{
    outputPath = baseName + "_seisintel.txt";
    file = std::make_unique<App::TextStreamWriter>(outputPath);
    if (file->HasErrors()) {
        AddError(Utils::FileFailureText("Cannot open file", outputPath, file->GetErrorNumber()));
        file.reset();
        return;
    }
    LogWriting("Seisintel preplot file");

    WriteCommentLine(Rule);
    WriteCommentLine("Seisintel Vessel Track Import Format");
    WriteCommentLine("");
    WriteCommentLine("Version 1.4 (24 July 2018)");
    WriteCommentLine("");
    WriteCommentLine("All coordinates expected in WGS84 Geographic EPSG 4326 Decimal Degrees");
    WriteCommentLine("All times are in UTC");

    WriteSectionHeader("Project Name");
    WriteTextLine("Project," + CleanName(data.projectName));

    if (data.project.HasSurveyPolygon()) {
        WriteSectionHeader("Polygons");
        WriteCommentLine("Format is Polygon,Name,Latitude,Longitude,Latitude,Longitude,....");
        WriteCommentLine("");
        WritePolygonLine("Original", data.surveyPolygon, true);
        WritePolygonLine("Adjusted", data.surveyPolygon, false);
        WritePolygonLine("Full Fold", data.fullFoldPolygon, false);
        // Exclusions are numbered from 1, and the original and adjusted outlines of one exclusion
        // share its number. The full-fold exclusions are a list of their own, so their numbering
        // starts again.
        int k = 0;
        for (const PreplotPolygon& exclusion : data.exclusionPolygons) {
            ++k;
            WritePolygonLine("Original Exclusion " + std::to_string(k), exclusion, true);
            WritePolygonLine("Adjusted Exclusion " + std::to_string(k), exclusion, false);
        }
        k = 0;
        for (const PreplotPolygon& exclusion : data.fullFoldExclusionPolygons)
            WritePolygonLine("Full Fold Exclusion " + std::to_string(++k), exclusion, false);
    }

    WriteSectionHeader("Preplots");
    WriteCommentLine("Format is Preplot,Name,Latitude,Longitude,Latitude,Longitude,....");
    WriteCommentLine("");
    WritePreplotLines(data.sailLines);

    // Closing can itself fail, so its result is checked and the error number is read before the
    // writer is released.
    if (!file->Close())
        AddError(Utils::FileFailureText("Cannot write file", outputPath, file->GetErrorNumber()));
    file.reset();
    if (conversionFailures > 0)
        AddError(std::to_string(conversionFailures) +
                 " positions could not be converted to latitude and longitude and were left out: " + outputPath);
    if (namesCleaned)
        AddWarning("Commas and line breaks in names were replaced by blanks: " + outputPath);
}

void PreplotSeisintelFileWriter::WriteTextLine(const std::string& text)
{
    if (file)
        file->WriteLine(text);
}

void PreplotSeisintelFileWriter::WriteCommentLine(const std::string& text) { WriteTextLine("# " + text); }

void PreplotSeisintelFileWriter::WriteSectionHeader(const std::string& title)
{
    WriteCommentLine("");
    WriteCommentLine(Rule);
    WriteCommentLine(title);
    WriteCommentLine("");
}

// A polygon without file_nodes falls back to its nodes, so its "Original" and "Adjusted" lines
// then hold the same positions.
void PreplotSeisintelFileWriter::WritePolygonLine(const std::string& name, const PreplotPolygon& polygon,
                                                  bool beforeAdjustment)
{
    const NodeVec& nodes = beforeAdjustment && !polygon.file_nodes.empty() ? polygon.file_nodes : polygon.nodes;
    std::string line = "Polygon," + CleanName(name);
    for (const poly_node_struct& node : nodes)
        line += FormatLatLon(node.E, node.N);
    WriteTextLine(line);
}

void PreplotSeisintelFileWriter::WritePreplotLines(const std::vector<PreplotLine>& lines)
{
    std::string text;
    for (const PreplotLine& line : lines) {
        text = "Preplot," + CleanName(line.name);
        if (!line.segments.empty()) {
            // The start of the first segment is written once, then the end of each segment, so
            // three segments give four positions. The starts of later segments are not written,
            // and a gap between two segments appears as a direct join. A line without segments is
            // written as its name alone.
            text += FormatLatLon(line.segments.front().E1, line.segments.front().N1);
            // A curved survey's line of millions of chords stops part way.
            for (std::size_t k = 0; k < line.segments.size(); ++k) {
                // The line being built is dropped on an abort, while the lines before it remain in
                // the file. Write still closes the file and reports afterwards.
                if (AbortedAt(k + 1))
                    return;
                text += FormatLatLon(line.segments[k].E2, line.segments[k].N2);
            }
        }
        WriteTextLine(text);
    }
}

// The returned text begins with a comma so that callers can append it directly to a name or to an
// earlier position. The angles are in radians until the last step: a latitude of 0.5 becomes about
// 28.64788976 degrees.
std::string PreplotSeisintelFileWriter::FormatLatLon(double easting, double northing)
{
    const EPSG::Projection* projection = data.epsg ? data.epsg->GetProjection() : nullptr;
    double lat = 0.0, lon = 0.0;
    bool converted = projection && projection->GridToGeog(easting, northing, lat, lon);
    if (converted && !is_wgs84 && to_wgs84)
        converted = to_wgs84->ConvertGeographic(lat, lon);
    // A failed or non-finite position returns an empty text, so both its fields vanish together
    // and the latitude and longitude pairs after it stay aligned.
    if (!converted || !std::isfinite(lat) || !std::isfinite(lon)) {
        ++conversionFailures;
        return {};
    }
    return "," + Utils::FormatFloat(lat * App::RadToDeg, 8) + "," + Utils::FormatFloat(lon * App::RadToDeg, 8);
}

// A comma would start a new field and a line break a new record. Each such character becomes one
// blank, so "A,1" turns into "A 1" and a carriage return with line feed leaves two blanks.
std::string PreplotSeisintelFileWriter::CleanName(const std::string& name)
{
    std::string cleaned = name;
    for (char& c : cleaned) {
        if (c == ',' || c == '\r' || c == '\n') {
            c = ' ';
            namesCleaned = true;
        }
    }
    return cleaned;
}

}  // namespace Domain
