#pragma once
// The ten-parameter Molodensky-Badekas transformation (EPSG Guidance Note 7-2,
// 2.4.3.3) for both rotation conventions and all three domains. Unlike the
// seven-parameter Helmert its reverse direction is the exact inverse of the
// forward formula, so the stored values serve both directions unreversed.

#include <vector>

#include "domain/epsg/operations/CartesianCoordinateTransformation.h"

namespace Domain::EPSG {

class Molodensky_Badekas_CoordinateTransformation : public CartesianCoordinateTransformation {
public:
    Molodensky_Badekas_CoordinateTransformation(const TransformationDefinition& definition, bool reverse);

    // Coordinate frame for 1034, 1039, 9636; position vector for 1061 to 1063.
    static bool IsCoordinateFrameMethod(int methodCode);
    const std::vector<std::vector<double>>& GetRotationMatrix() const { return R; }

protected:
    void LoadParameters() override;
    void ApplyGeocentric(double& X, double& Y, double& Z) const override;

private:
    std::vector<double> T;               // tX, tY, tZ
    std::vector<std::vector<double>> R;  // rotation matrix, diagonal 1
    std::vector<double> Xp;              // evaluation point
    double dS = 0.0;
    // The direction's linear part S and offset: result = S·(v − Xp) + offset.
    std::vector<std::vector<double>> S;
    std::vector<double> offset;
};

}  // namespace Domain::EPSG
