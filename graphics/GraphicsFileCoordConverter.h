#pragma once
// The converter an overlay reader applies to every position it loaded: from the CRS the
// overlay file describes (its .prj) to the CRS of the plot. The reader that holds the
// converter writes the description in after reading the file, calls Initialise once per
// conversion pass and then Convert for every position.
//
// It sits beside the reader base, which owns one and deletes it through this interface;
// the implementation on the EPSG engine is App::EPSGGraphicsFileCoordConverter
// (graphics/overlays), so that the reader base stays free of the geodetic libraries.

#include "app/DomainRecords.h"

namespace App {

class GraphicsFileCoordConverter {
public:
    GraphicsFileCoordConverter() = default;
    virtual ~GraphicsFileCoordConverter() = default;
    GraphicsFileCoordConverter(const GraphicsFileCoordConverter&) = delete;
    GraphicsFileCoordConverter& operator=(const GraphicsFileCoordConverter&) = delete;

    // Builds the conversion from sourceSummary and sets ready.
    virtual void Initialise() = 0;
    // One position in place, x easting (or longitude), y northing (or latitude). False,
    // with x and y unchanged, when the converter is not ready or the position fails.
    virtual bool Convert(double& x, double& y) = 0;

    Domain::ProjectionSummary sourceSummary;
    double unitFactor = 1.0;  // radians per angular unit of the source (the .prj GEOGCS unit)
    bool ready = false;
};

}  // namespace App
