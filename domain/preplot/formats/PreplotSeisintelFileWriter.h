#pragma once
// Writes the preplot as a vessel-track import text file ("_seisintel.txt",
// lines ending CR LF): comment lines, the project name, the survey polygons
// and the preplot lines, every position as WGS 84 latitude and longitude in
// decimal degrees with 8 decimals.
//
// Grid positions are taken in the axis unit of the project CRS. Names are
// written with their commas and line breaks replaced by blanks, so that no
// name can add fields or lines. A position that cannot be converted is left
// out and the count reported once per file.

#include "domain/preplot/output/PreplotFileWriter.h"

#include <memory>
#include <string>
#include <vector>

namespace App {
class StreamWriter;
}

namespace Domain::EPSG {
class CustomConcatenatedOperation;
}

namespace Domain {

struct PreplotLine;
struct PreplotPolygon;

class PreplotSeisintelFileWriter : public PreplotFileWriter {
public:
    // Builds the chain to WGS 84 unless the base geographic CRS is WGS 84;
    // "Cannot create WGS84 transformation" when that fails.
    PreplotSeisintelFileWriter(const PreplotFileWriterData& data, Logger* logger);
    ~PreplotSeisintelFileWriter();

    void Write(const std::string& baseName);

    void WriteTextLine(const std::string& text);
    void WriteCommentLine(const std::string& text);
    // Four comment lines: empty, the rule, the title, empty.
    void WriteSectionHeader(const std::string& title);
    // The second node list when beforeAdjustment is set and it has nodes, else the main one.
    void WritePolygonLine(const std::string& name, const PreplotPolygon& polygon, bool beforeAdjustment);
    void WritePreplotLines(const std::vector<PreplotLine>& lines);
    // ",<latitude>,<longitude>" in degrees to 8 decimals; empty (counted as a
    // failure) when the position cannot be converted.
    std::string FormatLatLon(double easting, double northing);
    // The name with commas, carriage returns and line feeds replaced by blanks.
    std::string CleanName(const std::string& name);

    std::unique_ptr<App::StreamWriter> file;
    bool is_wgs84 = false;
    std::unique_ptr<EPSG::CustomConcatenatedOperation> to_wgs84;

private:
    int conversionFailures = 0;
    bool namesCleaned = false;
};

}  // namespace Domain
