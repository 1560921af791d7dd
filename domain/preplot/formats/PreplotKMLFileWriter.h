#pragma once
// Writes the sail lines of the preplot as a KML document (".kml"), or packed
// as KMZ (".kmz"): one point placemark per written shot point and one
// line-string placemark per line, in WGS 84 degrees. Positions are taken in
// the project's base geographic CRS and carried to WGS 84 through the chain
// of operations the EPSG state builds; a point that cannot be carried is left
// out and counted, and the count is reported once per file.

#include "domain/preplot/output/PreplotFileWriter.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace App {
class KMLWriter;
struct KMLPoint;
}  // namespace App

namespace Domain::EPSG {
class Projection;
class CustomConcatenatedOperation;
}  // namespace Domain::EPSG

namespace Domain {

struct PreplotLine;

class PreplotKMLFileWriter : public PreplotFileWriter, public LineWriter {
public:
    PreplotKMLFileWriter(const PreplotFileWriterData& data, Logger* logger);
    ~PreplotKMLFileWriter() override;

    // baseName + ".kml", or + ".kmz" with kml_zip. Nothing is written when
    // Initialise fails or the file cannot be created.
    void Write(const std::string& baseName);
    // The same file a line at a time: each line's placemarks are written as it
    // comes, its line string kept in a temporary file until EndLines writes the
    // line strings after the placemarks. False when nothing is to be written.
    bool BeginLines(const std::string& baseName);
    std::vector<int> StepCounts() const override;
    void WriteLine(std::size_t index, const PreplotLine& line, LinePointsByCount& points) override;
    void EndLines() override;
    // Takes the projection and builds the chain to WGS 84; true when the
    // error list is empty afterwards.
    bool Initialise();

    void WritePointPlacemark(const std::string& label, const PreplotPoint& point);
    // Converts the point and appends it; false (the point counted as failed)
    // when it cannot be converted.
    bool AddKMLPoint(std::vector<App::KMLPoint>& points, const PreplotPoint& point);

    // The placemark label of a segment: the point label of its start bin,
    // with the project's line name text.
    std::string MakeSegmentLabel(const std::string& lineName, const PreplotLineSegment& segment) const;

    const EPSG::Projection* projection = nullptr;  // the writer data's
    std::unique_ptr<EPSG::CustomConcatenatedOperation> toWGS84;
    std::unique_ptr<App::KMLWriter> kml;
    std::string kmlFileName;

private:
    bool ConvertToWGS84(const PreplotPoint& point, App::KMLPoint& converted);
    // The line strings kept by WriteLine, written in order.
    void WriteKeptLineStrings();

    int conversionFailures = 0;
    // One record per line: its name, description and points.
    std::FILE* lineStrings = nullptr;
    std::vector<App::KMLPoint> linePoints;
};

}  // namespace Domain
