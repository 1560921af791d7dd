/*
 * Walks the grid positions among a survey's inputs and judges where they lie. One walker picks the
 * inputs that count for the survey type and passes each with its label to a callback. The area
 * builder turns those positions into a latitude and longitude area, and the pass check sorts them
 * into refused and outside ones, so an input added to the walker reaches both. Nothing is kept
 * between calls.
 */
#include "domain/project/data/InputPositions.h"

#include "app/StringUtils.h"
#include "domain/project/data/CommonModuleData.h"
#include "domain/project/model/ProjectEnums.h"
#include "app/AppTypes.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/operations/Projection.h"

#include <cmath>
#include <utility>
#include <vector>

namespace Domain {

// The callback runs inside the call, in a fixed order: centres, bin grid origin, polygons, OBN
// nodes, then 2D lines. CheckInputsInPassCRS depends on that order for the position it names
// first.
void ForEachInputPosition(const CommonModuleData& model,
                          const std::function<void(const std::string& what, double easting, double northing)>& visit)
{
    const KorvatelProject& project = model.project;
    const GeometryParms& geometry = project.geometry;
    if (project.IsCurvedSurvey())
        visit("spiral_E0, spiral_N0", geometry.spiral_E0, geometry.spiral_N0);
    if (project.IsCoil())
        visit("spiral_E1, spiral_N1", geometry.spiral_E1, geometry.spiral_N1);
    const ::BinGridParms& binGrid = project.bin_grid;
    // The origin counts only when it was entered by hand as grid coordinates; one typed as
    // latitude and longitude is held in other fields.
    if (project.UsesBinGrid() && binGrid.definition_source == BinGridDefinitionSource::Manual &&
        binGrid.origin_coords_type == CoordSystemType::Grid)
        visit("origin_E, origin_N", binGrid.origin_E, binGrid.origin_N);
    // Labels count from 1: index 2 of the second exclusion polygon is told as "Exclusion polygon 2
    // node 3".
    const auto nodes = [&visit](const std::string& what, const NodeVec& list) {
        for (std::size_t i = 0; i < list.size(); ++i)
            visit(what + " " + std::to_string(i + 1), list[i].E, list[i].N);
    };
    if (!project.IsCurvedSurvey())
        nodes(project.IsOBN() ? "Source polygon node" : "Survey polygon node", model.surveyPolygon.nodes);
    for (std::size_t k = 0; k < model.exclusionPolygons.size(); ++k)
        nodes("Exclusion polygon " + std::to_string(k + 1) + " node", model.exclusionPolygons[k].nodes);
    if (project.IsOBN())
        nodes("Node file node", model.obnNodes);
    if (project.Is2D()) {
        for (const PreplotLine& line : model.lines[SailLines]) {
            // Calling front() on an empty list is undefined, so a line without segments is passed
            // over.
            if (line.segments.empty())
                continue;
            // The first start and then each segment's end are visited, so a shared joint is told
            // once: three segments give waypoints 1 to 4.
            visit("Line " + line.name + " waypoint 1", line.segments.front().E1, line.segments.front().N1);
            for (std::size_t i = 0; i < line.segments.size(); ++i)
                visit("Line " + line.name + " waypoint " + std::to_string(i + 2), line.segments[i].E2,
                      line.segments[i].N2);
        }
    }
}

SurveyArea InputPositionsArea(const CommonModuleData& model, const EPSG::EPSG_ModuleData* geodetics)
{
    SurveyArea area;
    const auto add = [&](double easting, double northing) {
        double latitude = 0.0;
        double longitude = 0.0;
        if (!geodetics) {
            // NaN means that the position did not convert. Otherwise the distance is ignored and
            // only the latitude and longitude it filled in are used.
            if (!std::isnan(model.KilometresOutsideAreaOfUse(easting, northing, latitude, longitude)))
                area.Add(latitude, longitude);
            return;
        }
        if (!geodetics->GetProjection() ||
            !geodetics->GetProjection()->GridToGeog(easting, northing, latitude, longitude))
            return;
        // The areas of use count longitudes from Greenwich, the projection
        // from the CRS's own prime meridian (Paris for NTF).
        double greenwich = geodetics->ToGreenwichLongitude(longitude) * App::RadToDeg;
        // Moving the meridian can push a longitude past the date line: 181.5 becomes -178.5, while
        // exactly 180 stays.
        if (greenwich > 180.0)
            greenwich -= 360.0;
        area.Add(latitude * App::RadToDeg, greenwich);
    };
    ForEachInputPosition(model, [&](const std::string&, double easting, double northing) { add(easting, northing); });
    // A circle, spiral or coil covers its radius around each centre, not its
    // centre alone.
    const KorvatelProject& project = model.project;
    const GeometryParms& geometry = project.geometry;
    const double radius = geometry.spiral_max_radius;
    // A radius that is NaN, infinite, zero or negative adds nothing here; the centres were already
    // added by the walk above.
    if (project.IsCurvedSurvey() && std::isfinite(radius) && radius > 0.0) {
        // Four points stand for each circle: a centre at easting 500000 with radius 5000 adds
        // eastings 495000 and 505000, and likewise along the northing.
        std::vector<std::pair<double, double>> centres{{geometry.spiral_E0, geometry.spiral_N0}};
        if (project.IsCoil())
            centres.emplace_back(geometry.spiral_E1, geometry.spiral_N1);
        // The radius is a length of the grid's unit, as the centres are.
        for (const auto& [easting, northing] : centres)
            for (const auto& [dE, dN] : {std::pair{radius, 0.0}, {-radius, 0.0}, {0.0, radius}, {0.0, -radius}})
                add(easting + dE, northing + dN);
    }
    return area;
}

PassPositionFindings CheckInputsInPassCRS(const CommonModuleData& model)
{
    const bool secondary = model.project.is_secondary_crs_pass;
    int refused = 0;
    std::string firstRefused;
    int outside = 0;
    double farthest = 0.0;
    std::string farthestText;
    ForEachInputPosition(model, [&](const std::string& what, double easting, double northing) {
        // The survey CRS's positions were checked before the run: the
        // converted ones are the secondary pass's own to check.
        if (secondary) {
            const std::string fault = model.CheckGridPosition(easting, northing);
            if (!fault.empty()) {
                // Only the first fault is worded, while the count goes on. A refused position
                // returns early and is not also counted as outside.
                if (refused++ == 0)
                    firstRefused = what + ": " + fault;
                return;
            }
        }
        double latitude = 0.0;
        double longitude = 0.0;
        const double kilometres = model.KilometresOutsideAreaOfUse(easting, northing, latitude, longitude);
        // Written as a negation so that NaN, which compares false with everything, leaves here
        // along with zero.
        if (!(kilometres > 0.0))
            return;
        ++outside;
        // The strict comparison keeps the earlier of two equally distant positions.
        if (kilometres > farthest) {
            farthest = kilometres;
            farthestText = what + " (latitude " + Utils::FormatFloat(latitude, 4) + ", longitude " +
                           Utils::FormatFloat(longitude, 4) + ")";
        }
    });
    PassPositionFindings findings;
    if (refused > 0)
        findings.error = Utils::FormatCount(refused, "input position") + " converted into " + model.PassCRSText() +
                         " cannot be used there; the first, " + firstRefused;
    // The distance is shown as at least 1, so that 0.3 km does not read as "0 km outside"; 12.6
    // reads as 13.
    if (outside > 0)
        findings.warning =
            Utils::FormatCount(outside, "input position") + (outside == 1 ? " lies" : " lie") +
            " outside the area of use of " + model.PassCRSText() + " (" + model.AreaOfUseText() +
            "), the farthest " + Utils::FormatFloat(std::max(1.0, std::round(farthest)), 0) + " km outside: " +
            farthestText + "; the projection's scale error grows there";
    return findings;
}

}  // namespace Domain
