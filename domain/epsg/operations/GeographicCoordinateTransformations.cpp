/*
 * Shifts geographic coordinates in place by constant offsets, or drops their height, without
 * passing through geocentric coordinates. Each constructor tells the base how many parameters its
 * method needs, LoadParameters copies them into fields, and Transform only adds those fields, so
 * loading has to come before the first point. RequireFinite runs after the arithmetic and
 * therefore judges the results.
 */
#include "domain/epsg/operations/GeographicCoordinateTransformations.h"

namespace Domain::EPSG {

namespace {

constexpr int LatitudeOffset = 8601, LongitudeOffset = 8602, GeoidUndulation = 8604;
constexpr int WithHeightMethod = 9618;

}  // namespace

LR_CoordinateTransformation::LR_CoordinateTransformation(const TransformationDefinition& definition, bool reverse)
    : CoordinateTransformation(definition, reverse)
{
    SetRequiredParameterCount(1);
}

void LR_CoordinateTransformation::LoadParameters()
{
    longitudeOffset = GetParameterValue(LongitudeOffset);
}

bool LR_CoordinateTransformation::Transform(double& lat, double& lon, double&, double&, double&, double&) const
{
    lon += longitudeOffset;
    RequireFinite("Longitude rotation", lat, lon);
    return true;
}

Geographic2DOffsets_CoordinateTransformation::Geographic2DOffsets_CoordinateTransformation(
    const TransformationDefinition& definition, bool reverse)
    : CoordinateTransformation(definition, reverse), withHeight(definition.methodCode == WithHeightMethod)
{
    SetRequiredParameterCount(withHeight ? 3 : 2);
}

void Geographic2DOffsets_CoordinateTransformation::LoadParameters()
{
    latitudeOffset = GetParameterValue(LatitudeOffset);
    longitudeOffset = GetParameterValue(LongitudeOffset);
    // The undulation parameter is requested only for the method that counts it among its three;
    // otherwise the offset is a plain 0.
    heightOffset = withHeight ? GetParameterValue(GeoidUndulation) : 0.0;
}

bool Geographic2DOffsets_CoordinateTransformation::Transform(double& lat, double& lon, double& h, double&, double&,
                                                             double&) const
{
    lat += latitudeOffset;
    lon += longitudeOffset;
    if (withHeight)
        h += heightOffset;
    // Without a height offset h stays as the caller passed it, and 0.0 is checked in its place.
    RequireFinite("Geographic offsets", lat, lon, withHeight ? h : 0.0);
    return true;
}

Geographic3Dto2D_CoordinateTransformation::Geographic3Dto2D_CoordinateTransformation(
    const TransformationDefinition& definition, bool reverse)
    : CoordinateTransformation(definition, reverse)
{
    SetRequiredParameterCount(0);
}

bool Geographic3Dto2D_CoordinateTransformation::Transform(double& lat, double& lon, double& h, double&, double&,
                                                          double& Z) const
{
    // The height is discarded and cannot be recovered from the output: (0.8, 0.2, 520) becomes
    // (0.8, 0.2, 0). The reverse flag is not consulted here.
    h = 0.0;
    Z = 0.0;
    RequireFinite("Geographic 3D to 2D", lat, lon);
    return true;
}

}  // namespace Domain::EPSG
