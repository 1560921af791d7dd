#pragma once
// The UKOOA P6/98 bin grid definition file of a preplot run: the UKOOA header
// block, the three bin grid definition nodes, the data extent in bin grid, map
// grid and geographic coordinates, the full-fold perimeter and the full-fold
// exclusion perimeters, the project's header texts and its comments, each an
// 80-column line through the P6/98 builder.

#include <string>
#include <vector>

#include "domain/preplot/formats/ConversionFailures.h"
#include "domain/preplot/formats/FixedColumns.h"
#include "domain/preplot/formats/PreplotUkooaOutputFile.h"
#include "domain/preplot/output/PreplotFileWriter.h"

struct poly_node_struct;

namespace Domain {

struct PreplotPolygon;

class PreplotP698FileWriter : public PreplotFileWriter {
public:
    PreplotP698FileWriter(const PreplotFileWriterData& data, Logger* logger);

    // "<baseName>.P698".
    void Write(const std::string& baseName);
    // The numbers of the file's fixed-column records that do not fit their
    // columns, found without writing anything.
    std::vector<FixedColumnMisfit> CheckColumns();

    // "%11.4f %11.4f %12.2f%12.2f".
    void WriteIJENRecord(UkooaFileBuilder& builder, const std::string& code, const std::string& label, double i,
                         double j, double e, double n);
    // The node's I and J (to 2 decimals) with its own easting and northing.
    void WritePolygonNodeRecord(UkooaFileBuilder& builder, const std::string& code, const std::string& label,
                                const poly_node_struct& node);
    // Two angles (radians) as "dddmmss.sssH", in " %-12s  %-12s".
    void WriteLatLonRecord(UkooaFileBuilder& builder, const std::string& code, const std::string& label, double first,
                           bool firstIsLatitude, double second, bool secondIsLatitude);
    // "%12.2f%12.2f%12.2f%12.2f".
    void WriteMapExtentRecord(UkooaFileBuilder& builder, const std::string& code, const std::string& label, double a,
                              double b, double c, double d);
    // "%11.4f %11.4f %11.4f %11.4f".
    void WriteBinExtentRecord(UkooaFileBuilder& builder, const std::string& code, const std::string& label, double a,
                              double b, double c, double d);

private:
    // The map grid position of a bin; zeros, counted as a failure, when it cannot be converted.
    void BinToMap(double i, double j, double& e, double& n);
    // Latitude and longitude of a map grid position; zeros, counted, when they cannot be made.
    void MapToGeographic(double e, double n, double& latitude, double& longitude);
    void WriteDefinitionNodes(UkooaFileBuilder& builder);
    void WriteDataExtents(UkooaFileBuilder& builder);
    // The perimeter count record, then the full-fold and exclusion perimeters.
    void WritePerimeters(UkooaFileBuilder& builder);
    void WritePerimeter(UkooaFileBuilder& builder, const std::string& countCode, const std::string& countLabel,
                        const std::string& nodeCode, const std::string& nodeLabel, const PreplotPolygon& polygon);
    void WriteProjectValues(UkooaFileBuilder& builder);
    // One number of a record's value in its columns; a number wider than
    // them is noted while CheckColumns runs.
    void AppendField(std::string& value, double number, int width, int decimals, const std::string& code,
                     const std::string& name);

    std::vector<FixedColumnMisfit>* misfits = nullptr;

    ConversionFailures conversionFailures{ConversionFailures::WrittenAsZero};
};

}  // namespace Domain
