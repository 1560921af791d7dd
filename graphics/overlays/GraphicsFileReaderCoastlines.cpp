#include "graphics/overlays/GraphicsFileReaderCoastlines.h"

#include "app/AppTypes.h"
#include "app/GeometryUtils.h"
#include "app/SeriesStats.h"
#include "domain/epsg/operations/Projection.h"
#include "graphics/GraphicsFileCoordConverter.h"
#include "graphics/overlays/EPSGGraphicsFileCoordConverter.h"
#include "graphics/overlays/GraphicsFileReaderFactory.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <memory>
#include <utility>

namespace App {

namespace {

constexpr double RadiansPerDegree = 0.017453292519943295;
// The map rectangle's edges are taken back into degrees at this many steps each, and
// the window round them widened by this much: the map CRS's datum and the bending of
// the edges between the steps stay inside it.
constexpr int WindowEdgeSteps = 32;
constexpr double WindowMarginDegrees = 0.5;

}  // namespace

GraphicsFileReaderCoastlines::GraphicsFileReaderCoastlines(const Coastlines::parms_struct& parameters)
    : GraphicsFileReader(std::string()), parameters(parameters) {}

bool GraphicsFileReaderCoastlines::Read() {
    // No file name (a resolution without a file) gives no reader: nothing is opened.
    if (Coastlines::CoastlineFileName(parameters.resolution).empty()) return false;
    const std::string path = Coastlines::FindCoastlineFile(parameters);
    if (path.empty()) {
        AddError(Coastlines::CoastlineFileMissingText(parameters));
        return false;
    }
    std::unique_ptr<GraphicsFileReader> shapes = CreateGraphicsFileReaderWithOptions(path, parameters.limits);
    if (!shapes) return false;
    shapes->SetCoordConverter(CreateEPSGGraphicsFileCoordConverter(
        parameters.projection, parameters.wgs84Transformation.get(), parameters.databasesFolder));
    if (!shapes->Read()) {
        // The caller's "could not be read" alone leaves the user guessing which file is
        // wanted.
        AddError("Coastline file cannot be read: " + path);
        return false;
    }
    AddErrors(shapes->GetErrors());
    CutToMapWindow(shapes->polygons, *shapes->coordConverter);
    // Coastlines left unconverted must not pass for an empty coast: the caller sees why.
    if (!ConvertWholePolygons(shapes->polygons, *shapes->coordConverter))
        AddError("Coordinates have not been converted");
    polygons.swap(shapes->polygons);
    ClipToLimits();
    return true;
}

bool GraphicsFileReaderCoastlines::MapRectangle(double& minE, double& maxE, double& minN, double& maxN,
                                                std::string& problem) const {
    const Domain::EPSG::Projection* projection = parameters.projection;
    const extent_struct& limits = parameters.limits;
    // Latitude then longitude of the south-west, north-west, south-east and north-east corners.
    const double corners[4][2] = {
        {limits.Nmin, limits.Emin}, {limits.Nmax, limits.Emin}, {limits.Nmin, limits.Emax}, {limits.Nmax, limits.Emax}};
    Utils::SeriesStats eastings, northings;
    for (const auto& corner : corners) {
        double easting = 0.0, northing = 0.0;
        if (!projection->GeogToGrid(corner[0] * RadiansPerDegree, corner[1] * RadiansPerDegree, easting, northing) ||
            !std::isfinite(easting) || !std::isfinite(northing)) {
            problem = "The coastline limits cannot be projected into the map CRS: the coastlines are not clipped.";
            return false;
        }
        eastings.Add(easting);
        northings.Add(northing);
    }
    minE = eastings.GetMin(), maxE = eastings.GetMax();
    minN = northings.GetMin(), maxN = northings.GetMax();
    if (!(minE < maxE) || !(minN < maxN)) {
        problem = "The coastline limits give no map rectangle: the coastlines are not clipped.";
        return false;
    }
    return true;
}

void GraphicsFileReaderCoastlines::CutToMapWindow(std::vector<GR_Polygon>& shapes,
                                                  const GraphicsFileCoordConverter& converter) const {
    const Domain::EPSG::Projection* projection = parameters.projection;
    // Only a file in degrees of a geographic CRS can be cut in degrees.
    if (projection == nullptr || !parameters.limits.IsValid() || converter.sourceSummary.hasProjection ||
        std::abs(converter.unitFactor - RadiansPerDegree) > 1e-12)
        return;
    double minE = 0.0, maxE = 0.0, minN = 0.0, maxN = 0.0;
    std::string problem;
    if (!MapRectangle(minE, maxE, minN, maxN, problem)) return;

    // The rectangle's edges back in degrees, with the limits themselves.
    const extent_struct& limits = parameters.limits;
    double west = std::min(limits.Emin, limits.Emax), east = std::max(limits.Emin, limits.Emax);
    double south = std::min(limits.Nmin, limits.Nmax), north = std::max(limits.Nmin, limits.Nmax);
    for (int step = 0; step <= WindowEdgeSteps; ++step) {
        const double along = static_cast<double>(step) / WindowEdgeSteps;
        const double e = minE + along * (maxE - minE), n = minN + along * (maxN - minN);
        for (const auto& [easting, northing] : {std::pair{e, minN}, {e, maxN}, {minE, n}, {maxE, n}}) {
            double latitude = 0.0, longitude = 0.0;
            if (!projection->GridToGeog(easting, northing, latitude, longitude) || !std::isfinite(latitude) ||
                !std::isfinite(longitude))
                return;
            west = std::min(west, longitude / RadiansPerDegree);
            east = std::max(east, longitude / RadiansPerDegree);
            south = std::min(south, latitude / RadiansPerDegree);
            north = std::max(north, latitude / RadiansPerDegree);
        }
    }
    west = std::max(west - WindowMarginDegrees, -180.0);
    east = std::min(east + WindowMarginDegrees, 180.0);
    south = std::max(south - WindowMarginDegrees, -90.0);
    north = std::min(north + WindowMarginDegrees, 90.0);
    // A map across the 180th meridian, or over half the world, is not cut.
    if (east - west >= 180.0) return;

    const std::vector<poly_node_struct> window = {
        poly_node_struct::Make(west, south), poly_node_struct::Make(west, north), poly_node_struct::Make(east, north),
        poly_node_struct::Make(east, south), poly_node_struct::Make(west, south)};
    std::size_t kept = 0;
    for (GR_Polygon& polygon : shapes) {
        const bool inside = std::all_of(polygon.points.begin(), polygon.points.end(), [&](const GR_Point& point) {
            return point.x >= west && point.x <= east && point.y >= south && point.y <= north;
        });
        if (!inside && !ClipPolygon(polygon, window)) continue;
        if (&shapes[kept] != &polygon) shapes[kept] = std::move(polygon);
        ++kept;
    }
    shapes.resize(kept);
}

bool GraphicsFileReaderCoastlines::ConvertWholePolygons(std::vector<GR_Polygon>& shapes,
                                                        GraphicsFileCoordConverter& converter) {
    // The converter reads the EPSG stores: a damaged one fails the conversion with its
    // message, never the program.
    try {
        converter.Initialise();
    } catch (const std::exception& failure) {
        converter.ready = false;
        AddError(failure.what());
    }
    if (!converter.ready) return false;
    std::size_t kept = 0;
    for (GR_Polygon& polygon : shapes) {
        const bool whole = std::all_of(polygon.points.begin(), polygon.points.end(),
                                       [&converter](GR_Point& point) { return converter.Convert(point.x, point.y); });
        if (!whole) continue;
        if (&shapes[kept] != &polygon) shapes[kept] = std::move(polygon);
        ++kept;
    }
    if (const std::size_t left = shapes.size() - kept; left > 0)
        AddWarning(std::to_string(left) + " coastline polygons cannot be converted into the map CRS: they are left out.");
    shapes.resize(kept);
    return true;
}

void GraphicsFileReaderCoastlines::ClipToLimits() {
    if (parameters.projection == nullptr || !parameters.limits.IsValid()) return;
    double minE = 0.0, maxE = 0.0, minN = 0.0, maxN = 0.0;
    std::string problem;
    if (!MapRectangle(minE, maxE, minN, maxN, problem)) {
        AddWarning(problem);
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
