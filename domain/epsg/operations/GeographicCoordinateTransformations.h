#pragma once
// Small methods that work directly on geographic coordinates: longitude
// rotation (9601), geographic 2D offsets with and without a height offset
// (9618, 9619) and geographic 3D to 2D (9659). The reverse direction of the
// offsets is the same addition with the offsets negated by the sign reversal
// of the parameter values. No longitude is normalised.

#include "domain/epsg/operations/CoordinateTransformation.h"

namespace Domain::EPSG {

class LR_CoordinateTransformation : public CoordinateTransformation {
public:
    LR_CoordinateTransformation(const TransformationDefinition& definition, bool reverse);

protected:
    void LoadParameters() override;
    bool Transform(double& lat, double& lon, double& h, double& X, double& Y, double& Z) const override;

private:
    double longitudeOffset = 0.0;
};

class Geographic2DOffsets_CoordinateTransformation : public CoordinateTransformation {
public:
    Geographic2DOffsets_CoordinateTransformation(const TransformationDefinition& definition, bool reverse);

protected:
    void LoadParameters() override;
    bool Transform(double& lat, double& lon, double& h, double& X, double& Y, double& Z) const override;

private:
    double latitudeOffset = 0.0;
    double longitudeOffset = 0.0;
    double heightOffset = 0.0;
    bool withHeight = false;
};

class Geographic3Dto2D_CoordinateTransformation : public CoordinateTransformation {
public:
    Geographic3Dto2D_CoordinateTransformation(const TransformationDefinition& definition, bool reverse);

protected:
    void LoadParameters() override {}
    bool Transform(double& lat, double& lon, double& h, double& X, double& Y, double& Z) const override;
};

}  // namespace Domain::EPSG
