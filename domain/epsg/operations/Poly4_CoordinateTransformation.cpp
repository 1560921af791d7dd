/*
 * Shifts a latitude and longitude by two fourth-degree polynomials in their scaled distance from
 * an evaluation point. LoadParameters pairs each coefficient with its term purely by position,
 * through the two code tables, and Transform builds the terms in that same order. The arithmetic
 * runs in degrees, while angles enter and leave in radians.
 */
#include "domain/epsg/operations/Poly4_CoordinateTransformation.h"

namespace Domain::EPSG {

namespace {

constexpr int EvaluationLatitude = 8617, EvaluationLongitude = 8618, ScalingFactor = 8696;
// The method works in degrees at its boundary; these are its own factors.
constexpr double DegreesPerRadian = 57.29577951308232;
constexpr double RadiansPerDegree = 0.017453292519943295;

}  // namespace

// The codes are not consecutive, so they are listed. Position decides the term: index 7 is U²V,
// here code 8722 and in BCodes 8646.
const std::array<int, Poly4_CoordinateTransformation::TermCount>& Poly4_CoordinateTransformation::ACodes()
{
    static const std::array<int, TermCount> codes = {8623, 8716, 8717, 8718, 8719, 8720, 8721, 8722,
                                                     8723, 8632, 8633, 8634, 8635, 8636, 8637};
    return codes;
}

const std::array<int, Poly4_CoordinateTransformation::TermCount>& Poly4_CoordinateTransformation::BCodes()
{
    static const std::array<int, TermCount> codes = {8639, 8724, 8725, 8726, 8643, 8644, 8645, 8646,
                                                     8647, 8648, 8649, 8650, 8651, 8652, 8653};
    return codes;
}

// The flag reverse goes to the base class only; Transform has no branch on it.
Poly4_CoordinateTransformation::Poly4_CoordinateTransformation(const TransformationDefinition& definition,
                                                               bool reverse)
    : CoordinateTransformation(definition, reverse)
{
    // 15 A and 15 B coefficients, two coordinates of the evaluation point and one scaling factor
    // make 33.
    SetRequiredParameterCount(33);
}

void Poly4_CoordinateTransformation::LoadParameters()
{
    // The evaluation point arrives in radians, the base unit of angles.
    phi0 = GetParameterValue(EvaluationLatitude) * DegreesPerRadian;
    lambda0 = GetParameterValue(EvaluationLongitude) * DegreesPerRadian;
    k = GetParameterValue(ScalingFactor);
    for (int i = 0; i < TermCount; ++i) {
        A[i] = GetParameterValue(ACodes()[i]);
        B[i] = GetParameterValue(BCodes()[i]);
    }
}

bool Poly4_CoordinateTransformation::Transform(double& lat, double& lon, double&, double&, double&, double&) const
{
    const double phi = lat * DegreesPerRadian;
    const double lambda = lon * DegreesPerRadian;
    // At the evaluation point U and V are 0, so only the constant terms A[0] and B[0] shift it.
    const double U = k * (phi - phi0);
    const double V = k * (lambda - lambda0);
    const double U2 = U * U, V2 = V * V;
    const std::array<double, TermCount> term = {1.0,        U,         V,         U2,         U * V,
                                                V2,         U2 * U,    U2 * V,    U * V2,     V2 * V,
                                                U2 * U2,    U2 * U * V, U2 * V2,  U * V2 * V, V2 * V2};
    double dPhi = 0.0;
    double dLambda = 0.0;
    for (int i = 0; i < TermCount; ++i) {
        dPhi += A[i] * term[i];
        dLambda += B[i] * term[i];
    }
    lat = (phi + dPhi) * RadiansPerDegree;
    lon = (lambda + dLambda) * RadiansPerDegree;
    // The check comes after the assignments, so lat and lon already hold the new values when it
    // runs.
    RequireFinite("Reversible polynomial of degree 4", lat, lon);
    return true;
}

}  // namespace Domain::EPSG
