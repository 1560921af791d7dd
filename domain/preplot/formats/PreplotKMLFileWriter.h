#pragma once
// Writes the sail lines of the preplot as a KML document (".kml"), or packed
// as KMZ (".kmz"): one point placemark per written shot point and one
// line-string placemark per line, in WGS 84 degrees. Positions are taken in
// the project's base geographic CRS and carried to WGS 84 through the chain
// of operations the EPSG state builds; a point that cannot be carried is left
// out and counted, and the count is reported once per file.

#include "domain/preplot/output/PreplotFileWriter.h"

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

class PreplotKMLFileWriter : public PreplotFileWriter {
public:
    PreplotKMLFileWriter(const PreplotFileWriterData& data, Logger* logger);
    ~PreplotKMLFileWriter();

    // baseName + ".kml", or + ".kmz" with kml_zip. Nothing is written when
    // Initialise fails or the file cannot be created.
    void Write(const std::string& baseName);
    // Takes the projection and builds the chain to WGS 84; true when the
    // error list is empty afterwards.
    bool Initialise();

    // Each segment's start, its points every kml_point_interval shot points
    // (none for 0) and the end of the line.
    void WritePoints();
    void WritePointPlacemark(const std::string& label, const PreplotPoint& point);
    // One line string per line through every shot point.
    void WriteLines();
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
    // The points of one line in order: each segment's start, the points the
    // step yields (step below 1: none), the end of the last segment.
    template <typename Visit>
    void VisitLinePoints(const PreplotLine& line, int step, Visit&& visit);
    bool ConvertToWGS84(const PreplotPoint& point, App::KMLPoint& converted);

    int conversionFailures = 0;
};

}  // namespace Domain
