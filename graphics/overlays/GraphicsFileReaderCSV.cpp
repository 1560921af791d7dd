/*
 * Turns a text file of comma-separated pairs into one polygon, a vertex per line in file order,
 * and reports the first line that has fewer than two fields.
 */
#include "graphics/overlays/GraphicsFileReaderCSV.h"

#include "app/ListUtils.h"
#include "app/StringUtils.h"

#include <vector>

namespace App {

GraphicsFileReaderCSV::GraphicsFileReaderCSV(const std::string& fileName) : GraphicsFileReader(fileName) {}

bool GraphicsFileReaderCSV::Read() {
    std::vector<std::string> fileLines;
    if (!Utils::ReadLinesFromFile(fileName, fileLines)) {
        AddError("CSV file could not be read.");
        return false;
    }
    bool result = true;
    GR_Polygon polygon;
    polygon.points.reserve(fileLines.size());
    for (std::size_t n = 0; n < fileLines.size(); ++n) {
        const std::vector<std::string> fields = Utils::Split(fileLines[n], ',', true);
        if (fields.size() < 2) {
            // n counts from 0, the message from 1.
            AddError("Error reading CSV file at line " + std::to_string(n + 1) +
                     ".\n\nCheck that coordinates are comma delimited.");
            result = false;
            break;
        }
        polygon.points.emplace_back(Utils::StrToFloatDef(fields[0], 0.0), Utils::StrToFloatDef(fields[1], 0.0));
    }
    polygons.push_back(std::move(polygon));
    return result;
}

}  // namespace App
