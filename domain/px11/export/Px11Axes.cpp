/*
 * Reads the first two axes of a CRS once, in the constructor, and keeps what later conversions
 * need: order and signs for a projected CRS, order and units for one that is not. Grid and
 * Geographic then only swap and scale, so the caller picks the one that fits the CRS. The unit
 * pointers are borrowed, so those units must outlive the object.
 */
#include "domain/px11/export/Px11Axes.h"

#include "app/AppTypes.h"
#include "app/StringUtils.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/CoordSys.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/px11/header/AxisDirections.h"

#include <cmath>

namespace Domain {

namespace {

const EPSG::UOM* UsableUnit(const EPSG::CoordAxis* axis)
{
    const EPSG::UOM* unit = axis ? axis->GetUOM() : nullptr;
    return unit && unit->CanConvert() ? unit : nullptr;
}

bool MethodCountsSouthWest(const EPSG::CoordRefSys& crs)
{
    const EPSG::CoordOp* conversion = crs.GetProjection();
    return Px11::MethodCountsSouthWest(conversion ? conversion->coord_op_method_code : 0);
}

// The axis's orientation in lower case ("north", "south", "east", "west").
std::string Orientation(const EPSG::CoordAxis& axis)
{
    return Utils::LowerCase(Utils::Trim(axis.coord_axis_orientation));
}

double AxisSign(const EPSG::CoordAxis& axis)
{
    return Px11::AxisSign(Orientation(axis));
}

}  // namespace

Px11Axes::Px11Axes(const EPSG::CoordRefSys* crs)
{
    const EPSG::CoordSys* system = crs ? crs->GetCoordSys() : nullptr;
    const EPSG::CoordAxis* first = system ? system->GetAxis(1) : nullptr;
    const EPSG::CoordAxis* second = system ? system->GetAxis(2) : nullptr;
    if (!first || !second)
        return;
    if (crs->IsProjected()) {
        const std::string orientation = Orientation(*first);
        northingFirst = first->IsNorthAxis() || orientation == "south" || orientation == "north";
        // A method that itself counts towards south and west leaves both signs at 1, so its values
        // are not negated again. Otherwise a south axis followed by a west axis turns Grid(500,
        // 2000) into (-2000, -500).
        if (!MethodCountsSouthWest(*crs)) {
            firstSign = AxisSign(*first);
            secondSign = AxisSign(*second);
        }
        return;
    }
    longitudeFirst = first->IsLongitudeAxis();
    firstUnit = UsableUnit(first);
    secondUnit = UsableUnit(second);
}

std::pair<double, double> Px11Axes::Grid(double easting, double northing) const
{
    const auto [first, second] = northingFirst ? std::pair{northing, easting} : std::pair{easting, northing};
    return {firstSign * first, secondSign * second};
}

std::pair<double, double> Px11Axes::Geographic(double latitude, double longitude) const
{
    const double first = longitudeFirst ? longitude : latitude;
    const double second = longitudeFirst ? latitude : longitude;
    // FromBase is handed radians. Without a usable unit the factor gives degrees, so pi/2 becomes
    // 90.
    return {firstUnit ? firstUnit->FromBase(first) : first * App::RadToDeg,
            secondUnit ? secondUnit->FromBase(second) : second * App::RadToDeg};
}

}  // namespace Domain
