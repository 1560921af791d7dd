/*
 * Moves points between reference systems by way of geocentric X, Y, Z. The shared Transform lifts
 * a geographic source to Cartesian coordinates, calls the subclass's ApplyGeocentric, and brings
 * the result down again if the target is geographic. Subclasses differ in the parameters they load
 * and in that one step: a plain translation, a seven-parameter Helmert, or a Helmert whose values
 * are first moved to the coordinate epoch. The pure geographic/geocentric conversion has no such
 * step and stands beside this base.
 */
#include "domain/epsg/operations/CartesianCoordinateTransformation.h"

#include <stdexcept>
#include <string>

#include "domain/epsg/operations/Geodetic.h"

namespace Domain::EPSG {

namespace {

constexpr int TranslationX = 8605, TranslationY = 8606, TranslationZ = 8607;
constexpr int RotationX = 8608, RotationY = 8609, RotationZ = 8610, ScaleDifference = 8611;
constexpr int RateTranslationX = 1040, RateTranslationY = 1041, RateTranslationZ = 1042;
constexpr int RateRotationX = 1043, RateRotationY = 1044, RateRotationZ = 1045, RateScaleDifference = 1046;
constexpr int ReferenceEpoch = 1047;

// The codes of a Helmert's seven values, and of their rates of change, in
// the order tX, tY, tZ, rX, rY, rZ, dS.
constexpr int HelmertValueCodes[7] = {TranslationX, TranslationY, TranslationZ, RotationX,
                                      RotationY,    RotationZ,    ScaleDifference};
constexpr int HelmertRateCodes[7] = {RateTranslationX, RateTranslationY, RateTranslationZ, RateRotationX,
                                     RateRotationY,    RateRotationZ,    RateScaleDifference};

// Serves both the values and their rates, because the two code tables list their entries in the
// same order. Reordering one table would silently put numbers into the wrong fields.
HelmertParameters ReadHelmert(const CoordinateTransformation& transformation, const int (&codes)[7])
{
    HelmertParameters p;
    p.tX = transformation.GetParameterValue(codes[0]);
    p.tY = transformation.GetParameterValue(codes[1]);
    p.tZ = transformation.GetParameterValue(codes[2]);
    p.rX = transformation.GetParameterValue(codes[3]);
    p.rY = transformation.GetParameterValue(codes[4]);
    p.rZ = transformation.GetParameterValue(codes[5]);
    p.dS = transformation.GetParameterValue(codes[6]);
    return p;
}

void ToGeocentric(const TransformationEnd& end, const std::string& name, double lat, double lon, double h,
                  double& X, double& Y, double& Z)
{
    // The ellipsoid flag is tested first, so the conversion never runs on an end without one. Both
    // that case and a failed conversion end in the same exception.
    if (!end.hasEllipsoid || !GeographicToGeocentric(end.ellipsoid, end.primeMeridian, lat, lon, h, X, Y, Z))
        throw std::runtime_error(name + ": the point cannot be converted to geocentric coordinates");
}

void ToGeographic(const TransformationEnd& end, const std::string& name, double X, double Y, double Z,
                  double& lat, double& lon, double& h)
{
    if (!end.hasEllipsoid || !GeocentricToGeographic(end.ellipsoid, end.primeMeridian, X, Y, Z, lat, lon, h))
        throw std::runtime_error(name + ": the point cannot be converted to geographic coordinates");
}

void CheckEllipsoid(CoordinateTransformation& transformation, const TransformationEnd& end, const char* side)
{
    // A geocentric end needs no ellipsoid and passes. An error already recorded is kept, so the
    // first cause found is the one reported.
    if (end.kind != KindGeocentric && !end.hasEllipsoid && !transformation.HasError())
        transformation.SetError(transformation.GetName() + side + "Ellipsoid undefined");
}

}  // namespace

CartesianCoordinateTransformation::CartesianCoordinateTransformation(const TransformationDefinition& definition,
                                                                     bool reverse)
    : CoordinateTransformation(definition, reverse)
{
    // The source is checked before the target; if both lack an ellipsoid, the message names the
    // input side.
    CheckEllipsoid(*this, Source(), ": Input ");
    CheckEllipsoid(*this, Target(), ": Output ");
}

bool CartesianCoordinateTransformation::Transform(double& lat, double& lon, double& h, double& X, double& Y,
                                                  double& Z) const
{
    // A geographic source has its X, Y, Z arguments overwritten from lat, lon, h, while a
    // geocentric source uses X, Y, Z as passed in.
    if (Source().kind != KindGeocentric)
        ToGeocentric(Source(), GetName(), lat, lon, h, X, Y, Z);
    ApplyGeocentric(X, Y, Z);
    RequireFinite("Geocentric transformation", X, Y, Z);
    // With a geocentric target, lat, lon and h keep whatever the caller passed; X, Y, Z hold the
    // transformed position in both cases.
    if (Target().kind != KindGeocentric) {
        ToGeographic(Target(), GetName(), X, Y, Z, lat, lon, h);
        RequireFinite("Geocentric transformation", lat, lon, h);
    }
    return true;
}

GeogGeocen_CoordinateTransformation::GeogGeocen_CoordinateTransformation(const TransformationDefinition& definition,
                                                                         bool reverse)
    : CoordinateTransformation(definition, reverse)
{
    // This conversion uses the ellipsoid and prime meridian of its geographic end and reads no
    // parameters.
    SetRequiredParameterCount(0);
    // Just the geographic end is checked, and which end that is follows the same rule as in
    // Transform.
    CheckEllipsoid(*this, reverse ? Target() : Source(), reverse ? ": Output " : ": Input ");
}

bool GeogGeocen_CoordinateTransformation::Transform(double& lat, double& lon, double& h, double& X, double& Y,
                                                    double& Z) const
{
    // The geographic end is the source forward and the target in reverse.
    if (!IsReverse()) {
        ToGeocentric(Source(), GetName(), lat, lon, h, X, Y, Z);
        RequireFinite("Geographic to geocentric", X, Y, Z);
    }
    else {
        ToGeographic(Target(), GetName(), X, Y, Z, lat, lon, h);
        RequireFinite("Geocentric to geographic", lat, lon, h);
    }
    return true;
}

Geocentric_CoordinateTransformation::Geocentric_CoordinateTransformation(const TransformationDefinition& definition,
                                                                         bool reverse)
    : CartesianCoordinateTransformation(definition, reverse)
{
    SetRequiredParameterCount(3);
}

void Geocentric_CoordinateTransformation::LoadParameters()
{
    tX = GetParameterValue(TranslationX);
    tY = GetParameterValue(TranslationY);
    tZ = GetParameterValue(TranslationZ);
}

void Geocentric_CoordinateTransformation::ApplyGeocentric(double& X, double& Y, double& Z) const
{
    // The shift is added along the geocentric axes, without rotation or scaling.
    X += tX;
    Y += tY;
    Z += tZ;
}

void ApplyHelmert(const HelmertParameters& p, int convention, double& X, double& Y, double& Z)
{
    // Any value other than CoordinateFrame is treated as position vector. With rZ = 1e-6 and Ys =
    // 5,000,000, the rotation changes X by -5 as position vector and by +5 as coordinate frame,
    // before scaling.
    const double s = convention == CoordinateFrame ? -1.0 : 1.0;
    // dS is a plain fraction, not parts per million: 1e-6 lengthens a coordinate of 4,000,000 by
    // 4.
    const double M = 1.0 + p.dS;
    // The inputs are copied because each result needs all or most of the old coordinates; using X
    // after its assignment would feed the new value into Y and Z.
    const double Xs = X, Ys = Y, Zs = Z;
    // The translation is added last and is therefore neither rotated nor scaled.
    X = M * (Xs - s * p.rZ * Ys + s * p.rY * Zs) + p.tX;
    Y = M * (Ys + s * p.rZ * Xs - s * p.rX * Zs) + p.tY;
    Z = M * (Zs - s * p.rY * Xs + s * p.rX * Ys) + p.tZ;
}

Parm7_CoordinateTransformation::Parm7_CoordinateTransformation(const TransformationDefinition& definition,
                                                               bool reverse, int helmertConvention)
    : CartesianCoordinateTransformation(definition, reverse), convention(helmertConvention)
{
    SetRequiredParameterCount(7);
}

void Parm7_CoordinateTransformation::LoadParameters()
{
    helmert = ReadHelmert(*this, HelmertValueCodes);
}

void Parm7_CoordinateTransformation::ApplyGeocentric(double& X, double& Y, double& Z) const
{
    ApplyHelmert(helmert, convention, X, Y, Z);
}

TD_Geocen_CoordinateTransformation::TD_Geocen_CoordinateTransformation(const TransformationDefinition& definition,
                                                                       bool reverse, int helmertConvention)
    : CartesianCoordinateTransformation(definition, reverse), convention(helmertConvention)
{
    // Seven values, seven rates and the reference epoch.
    SetRequiredParameterCount(15);
}

void TD_Geocen_CoordinateTransformation::LoadParameters()
{
    helmert = ReadHelmert(*this, HelmertValueCodes);
    rates = ReadHelmert(*this, HelmertRateCodes);
    referenceEpoch = GetParameterValue(ReferenceEpoch);
}

bool TD_Geocen_CoordinateTransformation::HasRates() const
{
    // The comparison with zero is exact, so even a tiny rate makes a coordinate epoch mandatory in
    // Transform.
    return rates.tX != 0.0 || rates.tY != 0.0 || rates.tZ != 0.0 || rates.rX != 0.0 || rates.rY != 0.0 ||
           rates.rZ != 0.0 || rates.dS != 0.0;
}

bool TD_Geocen_CoordinateTransformation::Transform(double& lat, double& lon, double& h, double& X, double& Y,
                                                   double& Z) const
{
    // An unset epoch once read as 0.0 and moved every point by the parameter
    // epoch (some 2000 years) times the rates, reported as a success.
    if (HasRates() && !HasCoordinateEpoch())
        Fail(GetName() + ": time-dependent transformation needs the epoch of the coordinates; none was given");
    // The check above must come before this call, because the base Transform is what reaches
    // ApplyGeocentric, where a missing epoch is no longer reported.
    return CartesianCoordinateTransformation::Transform(lat, lon, h, X, Y, Z);
}

void TD_Geocen_CoordinateTransformation::ApplyGeocentric(double& X, double& Y, double& Z) const
{
    // dt is negative for coordinates older than the reference epoch. The 0.0 fallback serves the
    // case where all rates are zero, in which dt has no effect.
    const double dt = HasCoordinateEpoch() ? GetCoordinateEpoch() - referenceEpoch : 0.0;
    HelmertParameters p;
    // A rate of 1e-9 per second with epochs 1e8 seconds apart adds 0.1 to tX. The adjusted set is
    // local, so the loaded values stay as they were for the next point.
    p.tX = helmert.tX + rates.tX * dt;
    p.tY = helmert.tY + rates.tY * dt;
    p.tZ = helmert.tZ + rates.tZ * dt;
    p.rX = helmert.rX + rates.rX * dt;
    p.rY = helmert.rY + rates.rY * dt;
    p.rZ = helmert.rZ + rates.rZ * dt;
    p.dS = helmert.dS + rates.dS * dt;
    ApplyHelmert(p, convention, X, Y, Z);
}

}  // namespace Domain::EPSG
