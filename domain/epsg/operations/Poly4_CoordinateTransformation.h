#pragma once
// EPSG method 9651 "Reversible polynomial of degree 4": latitude and
// longitude shifts in degrees from two polynomials in the scaled differences
// of the point from the evaluation point (EPSG Guidance Note 7-2, 2.3.1). The
// reverse direction is the same formula with the coefficients negated.

#include <array>

#include "domain/epsg/operations/CoordinateTransformation.h"

namespace Domain::EPSG {

class Poly4_CoordinateTransformation : public CoordinateTransformation {
public:
    static constexpr int TermCount = 15;

    Poly4_CoordinateTransformation(const TransformationDefinition& definition, bool reverse);

    // Parameter codes of the A and B coefficients, in the order of the terms
    // 1, U, V, U², UV, V², U³, U²V, UV², V³, U⁴, U³V, U²V², UV³, V⁴.
    static const std::array<int, TermCount>& ACodes();
    static const std::array<int, TermCount>& BCodes();

protected:
    void LoadParameters() override;
    bool Transform(double& lat, double& lon, double& h, double& X, double& Y, double& Z) const override;

private:
    double phi0 = 0.0;     // evaluation point latitude, degrees
    double lambda0 = 0.0;  // evaluation point longitude, degrees
    double k = 0.0;        // scaling factor for coordinate differences
    std::array<double, TermCount> A{};
    std::array<double, TermCount> B{};
};

}  // namespace Domain::EPSG
