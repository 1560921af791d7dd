#pragma once
// Writes the computed preplot as one P1/11 file (".P111"): the header describing
// the project, its coordinate reference systems, units, positioning objects and
// preplot record type; the survey perimeters (M1); one N1,0 record per line and
// one N1,1 record per preplot point.
//
// The header, the perimeters and the line details are composed in memory before
// the file is opened. The N1,1 records of a line are made and written line by
// line, so a run of millions of points never holds them all.
//
// Grid lengths (shot interval, line spacings, the point distance unit) are in
// metres on a metric grid and in the "units" unit otherwise, defined with the
// metres per grid unit of the project CRS.

#include "domain/preplot/output/PreplotFileWriter.h"
#include "domain/preplot/formats/ConversionFailures.h"
#include "domain/preplot/formats/PreplotP111FileWriterSupport.h"
#include "domain/px11/export/Px11Axes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Domain {

class ExportPx11;
class FileBuilder;
class Px11Header;
struct PreplotLine;
struct PreplotOutputStats;

namespace Px11 {
class P1_SurveyPerimeterPositions;
class P1_PreplotLineDetails;
class P1_PreplotLine_SinglePositionRecord;
}  // namespace Px11

class PreplotP111FileWriter : public PreplotFileWriter, public LineWriter {
public:
    PreplotP111FileWriter(const PreplotFileWriterData& data, Logger* logger);
    ~PreplotP111FileWriter();

    // Writes baseName + ".P111". The line kind (0 sail, 1 CMP) changes nothing
    // in the file. Failures are in the error list.
    void Write(const std::string& baseName, const std::vector<PreplotLine>& lines, int lineKind);
    // The same file a line at a time: the header, perimeters and line details,
    // then the N1,1 records of the lines given to WriteLine, then EndLines.
    // False when the file cannot be created.
    bool BeginLines(const std::string& baseName, const std::vector<PreplotLine>& lines);
    std::vector<int> StepCounts() const override;
    void WriteLine(std::size_t index, const PreplotLine& line, LinePointsByCount& points) override;
    void EndLines() override;

    // --- Header ----------------------------------------------------------------
    void BuildHeader();
    // Radians; one HC,0,3,0 record in degrees to 2 decimals.
    void AddGeographicExtent(double west, double east, double south, double north);
    void AddComment(const std::string& text);
    void AddObjectSummaries();
    void AddPreplotAttributes();
    void AddAttribute(int code, double value, std::int32_t unitNumber);
    void AddTypedAttribute(int code, double value, std::int32_t unitNumber, std::int32_t dataType);
    void AddNamedAttribute(const std::string& name, double value, std::int32_t unitNumber);
    void AddKilometreUnits();
    // lengthFactor: metres per project length unit.
    void AddProjectUnits(double lengthFactor);
    // Metres per unit of the grid (1 without a usable unit).
    double MetresPerGridUnit() const;

    // --- Data records --------------------------------------------------------------
    void AddPerimeterPositions();
    void AddPerimeterPoint(int perimeterNumber, int pointNumber, double easting, double northing, bool closing);
    // Latitude and longitude in degrees; closing leaves the segment method empty.
    void AppendPerimeterPosition(int perimeterNumber, int pointNumber, double easting, double northing,
                                 double latitude, double longitude, bool closing);
    // One N1,0 record per line, stopping before a line once an abort is asked for.
    void AddPreplotLines(const std::vector<PreplotLine>& lines);
    void AddLineDetails(int lineReference, const std::string& name, double firstPoint, double lastPoint);
    // The N1,1 records of one line: each segment's start, its stepped points when
    // output_interval is above 0, and the end of the line; stepped here, or
    // taken from the line's stepped points.
    void AddLinePositions(int lineReference, const PreplotLine& line);
    void AddLinePositions(int lineReference, const PreplotLine& line, LineShotPoints* stepped);
    void AddSinglePosition(int lineReference, int segmentNumber, const PreplotPoint& point);

    void WriteHeaderRecords(App::StreamWriter& stream);

    // The unit number grid lengths are given in: metre, or "units" on a grid
    // that is not metric.
    std::int32_t GetGridLengthUnitNumber() const;

    std::unique_ptr<ExportPx11> exportWriter;
    std::unique_ptr<Px11Header> header;
    std::unique_ptr<FileBuilder> builder;
    std::int32_t kilometreUnitNumber = 0;
    std::int32_t squareKilometreUnitNumber = 0;
    std::int32_t unitsUnitNumber = 0;
    std::int32_t squareUnitsUnitNumber = 0;
    std::int32_t crsANumber = 0;
    std::int32_t crsBNumber = 0;
    // The order and units of CRS A's and CRS B's coordinates in the records.
    Px11Axes crsAAxes;
    Px11Axes crsBAxes;
    std::vector<std::int32_t> referenceObjects;
    std::int32_t nextNamedAttributeNumber = 100;
    std::vector<Px11::P1_SurveyPerimeterPositions> perimeterPositions;
    std::vector<Px11::P1_PreplotLineDetails> lineDetails;
    // The N1,1 records of the line being written.
    std::vector<Px11::P1_PreplotLine_SinglePositionRecord> singlePositions;
    ConversionFailures conversionFailures{ConversionFailures::WrittenWithoutConversion};
    // The file being written a line at a time.
    std::unique_ptr<App::StreamWriter> stream;

private:
    void AddSurveyExtent();
    void AddExamplePoint();
    void AddRecordTypeDefinition();
    void AddPerimeterDefinitions();
    void AddHeaderComments();
    void AddPolygonPerimeter(int perimeterNumber, const PreplotPolygon& polygon);
    void AddShotNumberAtOrigin();
};

}  // namespace Domain
