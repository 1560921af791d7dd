#include "graphics/overlays/GraphicsFileReaderCoastlines.h"

#include "app/SeriesStats.h"
#include "domain/epsg/operations/Projection.h"
#include "graphics/overlays/EPSGGraphicsFileCoordConverter.h"
#include "graphics/overlays/GraphicsFileReaderFactory.h"

#include <cmath>
#include <memory>

namespace App {

namespace {

constexpr double RadiansPerDegree = 0.017453292519943295;

}  // namespace

GraphicsFileReaderCoastlines::GraphicsFileReaderCoastlines(const Coastlines::parms_struct& parameters)
    : GraphicsFileReader(std::string()), parameters(parameters) {}

bool GraphicsFileReaderCoastlines::Read() {
    // No file name (a resolution without a file) gives no reader: nothing is opened.
    std::unique_ptr<GraphicsFileReader> shapes =
        CreateGraphicsFileReaderWithOptions(Coastlines::CoastlineFilePath(parameters), parameters.limits);
    if (!shapes) return false;
    shapes->SetCoordConverter(CreateEPSGGraphicsFileCoordConverter(
        parameters.projection, parameters.wgs84Transformation, parameters.databasesFolder));
    const bool loaded = shapes->Load();
    if (loaded) {
        polygons.swap(shapes->polygons);
        // Coastlines left unconverted must not pass for an empty coast: the caller sees why.
        AddErrors(shapes->GetErrors());
        ClipToLimits();
    }
    return loaded;
}

void GraphicsFileReaderCoastlines::ClipToLimits() {
    const Domain::EPSG::Projection* projection = parameters.projection;
    const extent_struct& limits = parameters.limits;
    if (projection == nullptr || !limits.IsValid()) return;

    // Latitude then longitude of the south-west, north-west, south-east and north-east corners.
    const double corners[4][2] = {
        {limits.Nmin, limits.Emin}, {limits.Nmax, limits.Emin}, {limits.Nmin, limits.Emax}, {limits.Nmax, limits.Emax}};
    Utils::SeriesStats eastings, northings;
    for (const auto& corner : corners) {
        double easting = 0.0, northing = 0.0;
        if (!projection->GeogToGrid(corner[0] * RadiansPerDegree, corner[1] * RadiansPerDegree, easting, northing) ||
            !std::isfinite(easting) || !std::isfinite(northing)) {
            AddWarning("The coastline limits cannot be projected into the map CRS: the coastlines are not clipped.");
            return;
        }
        eastings.Add(easting);
        northings.Add(northing);
    }
    const double minE = eastings.GetMin(), maxE = eastings.GetMax();
    const double minN = northings.GetMin(), maxN = northings.GetMax();
    if (!(minE < maxE) || !(minN < maxN)) {
        AddWarning("The coastline limits give no map rectangle: the coastlines are not clipped.");
        return;
    }

    // Clockwise on the map, as the clip expects: south-west, north-west, north-east, south-east.
    GR_Polygon region;
    region.points = {GR_Point(minE, minN), GR_Point(minE, maxN), GR_Point(maxE, maxN), GR_Point(maxE, minN),
                     GR_Point(minE, minN)};
    ClipToPolygon(region);

    // Added after the clip, so never clipped itself.
    if (parameters.drawLimitsOutline) {
        lines.emplace_back().points = {GR_Point(minE, minN), GR_Point(maxE, minN), GR_Point(maxE, maxN),
                                       GR_Point(minE, maxN), GR_Point(minE, minN)};
    }
}

}  // namespace App
