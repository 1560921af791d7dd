#pragma once
// Writes the bin grid of a preplot run as one P6/11 file (".P611"): a header
// describing the project, its units, the projected, geographic and bin grid
// CRSs with their transformations, five "Parameter Check" example points, the
// bin grid attributes and the survey perimeter definitions; then the M6
// positions of the survey, full-fold and extent perimeters and of the full-fold
// exclusion polygons. Everything is composed before the file is opened.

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
struct InfoParms;

namespace Px11 {
class P6_SurveyPerimeterPositions;
}

class PreplotP611FileWriter : public PreplotFileWriter {
public:
    PreplotP611FileWriter(const PreplotFileWriterData& data, Logger* logger);
    ~PreplotP611FileWriter();

    // Writes baseName + ".P611"; failures are in the error list.
    void Write(const std::string& baseName);

    void BuildHeader(const InfoParms& info);
    void AddBinGridCRS();
    void AddBinGridTransformation();
    void AddBinGridAttributes(std::int32_t binGridCRSNumber);
    // Radians; one HC,0,3,0 record in degrees to 2 decimals.
    void AddGeographicExtent(double west, double east, double south, double north);
    // Three HC,1,9,0 records of one bin grid point: bin grid, projected, geographic.
    void AddParameterCheckPoint(const std::string& pointName, double i, double j);
    // The label and the value; empty when the value is.
    static std::string MakeLabelledText(const std::string& label, const std::string& value);

    // One M6 record; a geographic side takes latitude and longitude in degrees
    // and ignores its decimals. Unset coordinates are written empty. Callers
    // print each coordinate with the decimals it was rounded to (map grid 2, bin
    // grid 4): printed with fewer, a position failed the file's own position
    // check, which compares at 0.01 m and 0.0001 bin.
    void AddPerimeterPosition(int perimeterNumber, int pointNumber, bool aGeographic, int aDecimals, double a1,
                              double a2, bool bGeographic, int bDecimals, double b1, double b2, bool closing);
    void AddPolygonNode(int perimeterNumber, int pointNumber, double easting, double northing, bool closing);
    void AddBinGridExtentNode(int pointNumber, double i, double j, bool closing);
    void AddProjectedExtentNode(int pointNumber, double easting, double northing, bool closing);
    // Latitude and longitude in radians.
    void AddGeographicExtentNode(int pointNumber, double latitude, double longitude, bool closing);

    void WriteHeader(App::StreamWriter& stream);
    void WritePerimeterPositions(App::StreamWriter& stream);

    std::unique_ptr<ExportPx11> export_writer;
    std::unique_ptr<Px11Header> header;
    int example_point_count = 0;
    std::int32_t projected_crs_number = 0;
    std::int32_t geographic_crs_number = 0;
    // The order and units of the projected and the geographic CRS's coordinates.
    Px11Axes projected_axes;
    Px11Axes geographic_axes;
    std::int32_t bin_grid_crs_number = 0;
    std::vector<Px11::P6_SurveyPerimeterPositions> perimeter_positions;
    ConversionFailures conversionFailures{ConversionFailures::WrittenWithoutConversion};

private:
    void AddPerimeterDefinitions();
    void AddPolygonRing(int perimeterNumber, const PreplotPolygon& polygon);
    // Map grid to bin grid and back; false (counted) when a transformation that
    // exists fails, false (not counted) when there is none.
    bool ToBinGrid(double easting, double northing, double& i, double& j);
    bool ToMapGrid(double i, double j, double& easting, double& northing);
    // I and J of a map grid point to 4 decimals; the unset value when there are none.
    void BinGridPosition(double easting, double northing, double& i, double& j);

    std::unique_ptr<FileBuilder> builder;
};

}  // namespace Domain
