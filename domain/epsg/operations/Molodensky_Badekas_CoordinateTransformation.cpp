#include "domain/epsg/operations/Molodensky_Badekas_CoordinateTransformation.h"

#include "app/MathUtils.h"

namespace Domain::EPSG {

namespace {

constexpr int TranslationX = 8605, TranslationY = 8606, TranslationZ = 8607;
constexpr int RotationX = 8608, RotationY = 8609, RotationZ = 8610, ScaleDifference = 8611;
constexpr int EvaluationPoint1 = 8617, EvaluationPoint2 = 8618, EvaluationPoint3 = 8667;

}  // namespace

Molodensky_Badekas_CoordinateTransformation::Molodensky_Badekas_CoordinateTransformation(
    const TransformationDefinition& definition, bool reverse)
    : CartesianCoordinateTransformation(definition, reverse)
{
    SetRequiredParameterCount(10);
    // The reverse is the exact inverse of the forward formula, so the values
    // are kept as stored in both directions.
    SetSignReversal(false);
}

bool Molodensky_Badekas_CoordinateTransformation::IsCoordinateFrameMethod(int methodCode)
{
    return methodCode == 1034 || methodCode == 1039 || methodCode == 9636;
}

void Molodensky_Badekas_CoordinateTransformation::LoadParameters()
{
    T = {GetParameterValue(TranslationX), GetParameterValue(TranslationY), GetParameterValue(TranslationZ)};
    const double rX = GetParameterValue(RotationX);
    const double rY = GetParameterValue(RotationY);
    const double rZ = GetParameterValue(RotationZ);
    if (IsCoordinateFrameMethod(GetMethodCode()))
        R = {{1.0, rZ, -rY}, {-rZ, 1.0, rX}, {rY, -rX, 1.0}};
    else
        R = {{1.0, -rZ, rY}, {rZ, 1.0, -rX}, {-rY, rX, 1.0}};
    Xp = {GetParameterValue(EvaluationPoint1), GetParameterValue(EvaluationPoint2),
          GetParameterValue(EvaluationPoint3)};
    dS = GetParameterValue(ScaleDifference);

    // Forward X' = (1 + dS)·R·(X − Xp) + Xp + T; its exact inverse
    // X = R⁻¹·(X' − Xp − T)/(1 + dS) + Xp. R's determinant is
    // 1 + rX² + rY² + rZ², so it always inverts; a scale difference of −1
    // does not.
    if (!IsReverse()) {
        S = Utils::ScaleMatrix(R, 1.0 + dS);
        offset = Utils::AddVectors(Xp, T);
        return;
    }
    Utils::Matrix inverse = R;
    if (1.0 + dS == 0.0 || Utils::InvertMatrix(inverse) != Utils::GaussJordanSucceeded) {
        SetError(GetName() + ": the Molodensky-Badekas transformation cannot be inverted");
        return;
    }
    S = Utils::ScaleMatrix(inverse, 1.0 / (1.0 + dS));
    offset = Utils::SubtractVectors(Xp, Utils::MultiplyMatrixVector(S, T));
}

void Molodensky_Badekas_CoordinateTransformation::ApplyGeocentric(double& X, double& Y, double& Z) const
{
    const double d[3] = {X - Xp[0], Y - Xp[1], Z - Xp[2]};
    X = S[0][0] * d[0] + S[0][1] * d[1] + S[0][2] * d[2] + offset[0];
    Y = S[1][0] * d[0] + S[1][1] * d[1] + S[1][2] * d[2] + offset[1];
    Z = S[2][0] * d[0] + S[2][1] * d[1] + S[2][2] * d[2] + offset[2];
}

}  // namespace Domain::EPSG
