#pragma once
// Transformations that work on geocentric Cartesian coordinates: the
// geographic/geocentric conversion, geocentric translations, the
// seven-parameter Helmert and the time-dependent Helmert. The Cartesian base
// lifts geographic input to X, Y, Z on the source ellipsoid and brings the
// result down on the target ellipsoid, so one class serves the geocentric,
// geographic 3D and geographic 2D forms of a method.

#include "domain/epsg/operations/CoordinateTransformation.h"

namespace Domain::EPSG {

enum HelmertConvention { PositionVector = 0, CoordinateFrame = 1 };

class CartesianCoordinateTransformation : public CoordinateTransformation {
protected:
    // Records an error when a geographic end has no ellipsoid to lift or drop
    // the point with, so that no such object is handed out.
    CartesianCoordinateTransformation(const TransformationDefinition& definition, bool reverse);

    bool Transform(double& lat, double& lon, double& h, double& X, double& Y, double& Z) const override;
    virtual void ApplyGeocentric(double& X, double& Y, double& Z) const = 0;
};

// EPSG method 9602. Forward: geographic to geocentric on the source datum;
// reverse: geocentric to geographic on the target datum.
class GeogGeocen_CoordinateTransformation : public CoordinateTransformation {
public:
    GeogGeocen_CoordinateTransformation(const TransformationDefinition& definition, bool reverse);

protected:
    void LoadParameters() override {}
    bool Transform(double& lat, double& lon, double& h, double& X, double& Y, double& Z) const override;
};

// EPSG methods 1031, 1035, 9603.
class Geocentric_CoordinateTransformation : public CartesianCoordinateTransformation {
public:
    Geocentric_CoordinateTransformation(const TransformationDefinition& definition, bool reverse);

protected:
    void LoadParameters() override;
    void ApplyGeocentric(double& X, double& Y, double& Z) const override;

private:
    double tX = 0.0, tY = 0.0, tZ = 0.0;
};

// The seven Helmert values in base units (metres, radians, unity).
struct HelmertParameters {
    double tX = 0.0, tY = 0.0, tZ = 0.0;
    double rX = 0.0, rY = 0.0, rZ = 0.0;
    double dS = 0.0;
};

// The small-angle Helmert formula of EPSG Guidance Note 7-2 (2.4.3.2.1); the
// coordinate frame convention is the position vector one with the rotations'
// signs changed.
void ApplyHelmert(const HelmertParameters& p, int convention, double& X, double& Y, double& Z);

// EPSG methods 1037, 9606 (position vector) and 1038, 9607 (coordinate frame).
// The reverse direction is EPSG's sign-reversal approximation, not the exact
// inverse.
class Parm7_CoordinateTransformation : public CartesianCoordinateTransformation {
public:
    Parm7_CoordinateTransformation(const TransformationDefinition& definition, bool reverse, int convention);

    int GetConvention() const { return convention; }
    const HelmertParameters& GetHelmertParameters() const { return helmert; }

protected:
    void LoadParameters() override;
    void ApplyGeocentric(double& X, double& Y, double& Z) const override;

private:
    int convention;
    HelmertParameters helmert;
};

// EPSG methods 1053 to 1055 (position vector) and 1056 to 1058 (coordinate
// frame): the seven values move with their rates from the parameter reference
// epoch to the coordinate epoch. Without a coordinate epoch a transformation
// with any non-zero rate fails rather than guess one.
class TD_Geocen_CoordinateTransformation : public CartesianCoordinateTransformation {
public:
    TD_Geocen_CoordinateTransformation(const TransformationDefinition& definition, bool reverse, int convention);

    int GetConvention() const { return convention; }

protected:
    void LoadParameters() override;
    bool Transform(double& lat, double& lon, double& h, double& X, double& Y, double& Z) const override;
    void ApplyGeocentric(double& X, double& Y, double& Z) const override;

private:
    bool HasRates() const;

    int convention;
    HelmertParameters helmert;
    HelmertParameters rates;  // per second
    double referenceEpoch = 0.0;  // t0, base unit of its unit (seconds)
};

}  // namespace Domain::EPSG
