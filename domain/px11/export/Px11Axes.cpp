#include "domain/px11/export/Px11Axes.h"

#include "app/AppTypes.h"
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

}  // namespace

Px11Axes::Px11Axes(const EPSG::CoordRefSys* crs)
{
    const EPSG::CoordSys* system = crs ? crs->GetCoordSys() : nullptr;
    const EPSG::CoordAxis* first = system ? system->GetAxis(1) : nullptr;
    const EPSG::CoordAxis* second = system ? system->GetAxis(2) : nullptr;
    if (!first || !second)
        return;
    if (crs->IsProjected()) {
        northingFirst = first->IsNorthAxis();
        return;
    }
    longitudeFirst = first->IsLongitudeAxis();
    firstUnit = UsableUnit(first);
    secondUnit = UsableUnit(second);
}

std::pair<double, double> Px11Axes::Grid(double easting, double northing) const
{
    return northingFirst ? std::pair{northing, easting} : std::pair{easting, northing};
}

std::pair<double, double> Px11Axes::Geographic(double latitude, double longitude) const
{
    const double first = longitudeFirst ? longitude : latitude;
    const double second = longitudeFirst ? latitude : longitude;
    return {firstUnit ? firstUnit->FromBase(first) : first * App::RadToDeg,
            secondUnit ? secondUnit->FromBase(second) : second * App::RadToDeg};
}

}  // namespace Domain
