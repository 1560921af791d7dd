#include "domain/px11/export/Px11Axes.h"

#include "app/AppTypes.h"
#include "app/StringUtils.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/CoordSys.h"
#include "domain/epsg/entities/UOM.h"

#include <cmath>

namespace Domain {

namespace {

const EPSG::UOM* UsableUnit(const EPSG::CoordAxis* axis)
{
    const EPSG::UOM* unit = axis ? axis->GetUOM() : nullptr;
    return unit && unit->CanConvert() ? unit : nullptr;
}

// Methods whose grid coordinates themselves count to the south and west
// (Transverse Mercator (South Orientated), Krovak): their axes take them as
// they are.
bool MethodCountsSouthWest(const EPSG::CoordRefSys& crs)
{
    const EPSG::CoordOp* conversion = crs.GetProjection();
    const std::int32_t method = conversion ? conversion->coord_op_method_code : 0;
    return method == 9808 || method == 9819 || method == 1042;
}

// The axis's orientation in lower case ("north", "south", "east", "west").
std::string Orientation(const EPSG::CoordAxis& axis)
{
    return Utils::LowerCase(Utils::Trim(axis.coord_axis_orientation));
}

// -1 for an axis pointing south or west, which counts the other way from the
// grid's northing or easting.
double AxisSign(const EPSG::CoordAxis& axis)
{
    const std::string orientation = Orientation(axis);
    return orientation == "south" || orientation == "west" ? -1.0 : 1.0;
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
    return {firstUnit ? firstUnit->FromBase(first) : first * App::RadToDeg,
            secondUnit ? secondUnit->FromBase(second) : second * App::RadToDeg};
}

}  // namespace Domain
