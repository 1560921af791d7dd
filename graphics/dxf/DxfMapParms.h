#pragma once
// Everything the DXF map writer needs to draw a map sheet around a drawing: title,
// margins, which elements to draw, the info panel's place, the projected grid, the
// version texts, the general information lines, the geodetic summaries of the map
// CRS and of the transformation chain, and the projection for the graticule.

#include "app/AppTypes.h"
#include "app/DomainRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Domain::EPSG {
class Projection;
}

namespace App {

// One line of the project's General Info list.
using GeneralInfo = TextPair;

struct DxfMapParms {
    std::string title;          // first line of the info block
    double leftMargin = 0.0;    // smallest widening of the frame, in grid units
    double rightMargin = 0.0;
    double topMargin = 0.0;
    double bottomMargin = 0.0;
    bool drawOuterFrame = true;  // outer frame on layer "Info" and the footer line
    bool drawGeographicGraticule = true;
    bool drawProjectedGraticule = true;
    bool drawInfoBlock = true;
    bool showVersion = true;
    std::int32_t infoPosition = 0;  // 0 automatic, 1 right of the map, 2 below it
    double gridSpacing = 0.0;       // grid units; used only when above 1000
    bool metricGrid = true;
    double gridUnitFactor = 1.0;  // metres per grid unit
    std::string gridUnitName;
    std::string versionNumber;
    std::string versionText;
    std::vector<GeneralInfo> generalInfo;
    Domain::ProjectionSummary projectionSummary;
    // WGS 84 to the base geographic CRS of the map CRS, step by step.
    std::vector<Domain::TransformationSummary> transformations;
    // Needed only for the geographic graticule; shared, never owned.
    const Domain::EPSG::Projection* projection = nullptr;
};

}  // namespace App
