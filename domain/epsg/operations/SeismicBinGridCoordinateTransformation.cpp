/*
 * Converts points between a projected CRS and a seismic bin grid by a shift, a rotation and a
 * scaling along each axis. The base class works out the direction from the kinds of the two CRSs,
 * loads the parameters and handles the axis unit, while the two derived classes supply the
 * formulas for the two possible senses of the I-axis. The parameters must be loaded before a point
 * is transformed, since both directions use the stored sine and cosine of the bearing.
 */
#include "domain/epsg/operations/SeismicBinGridCoordinateTransformation.h"

#include <cmath>

namespace Domain::EPSG {

namespace {

constexpr int OriginI = 8733, OriginJ = 8734, OriginEasting = 8735, OriginNorthing = 8736;
constexpr int ScaleFactor = 8737, WidthI = 8738, WidthJ = 8739, BearingJ = 8740;
constexpr int IncrementI = 8741, IncrementJ = 8742;

bool IsBinGridKind(int kind) { return kind == KindEngineering; }

}  // namespace

// The direction follows from which end is the projected CRS and which the engineering CRS; any
// other pairing is an error. An error already set by the base class ends the constructor early, so
// its report is not followed by a second one.
SeismicBinGridCoordinateTransformation::SeismicBinGridCoordinateTransformation(
    const TransformationDefinition& definition, bool reverse)
    : CoordinateTransformation(definition, reverse)
{
    SetRequiredParameterCount(10);
    if (HasError())
        return;
    if (Source().kind == KindProjected && IsBinGridKind(Target().kind))
        mapToBin = true;
    else if (IsBinGridKind(Source().kind) && Target().kind == KindProjected)
        mapToBin = false;
    else
        SetError("Bin grid transformation must be applied to one projected and one bin grid CRS");
}

// The bearing must arrive in radians, and its sine and cosine are computed once here for use with
// every point. Bin widths are not tested here but at each conversion, through HasUsableWidths.
void SeismicBinGridCoordinateTransformation::LoadParameters()
{
    I0 = GetParameterValue(OriginI);
    J0 = GetParameterValue(OriginJ);
    E0 = GetParameterValue(OriginEasting);
    N0 = GetParameterValue(OriginNorthing);
    k = GetParameterValue(ScaleFactor);
    wI = GetParameterValue(WidthI);
    wJ = GetParameterValue(WidthJ);
    theta = GetParameterValue(BearingJ);
    incI = GetParameterValue(IncrementI);
    incJ = GetParameterValue(IncrementJ);
    sinTheta = std::sin(theta);
    cosTheta = std::cos(theta);
    // The formulas divide by these; a zero would make every bin or map
    // coordinate infinite.
    if (k == 0.0 || incI == 0.0 || incJ == 0.0)
        SetError(GetName() + ": the bin grid scale factor and bin node increments must not be 0");
}

bool SeismicBinGridCoordinateTransformation::Transform(double& a, double& b, double&, double&, double&,
                                                       double&) const
{
    if (mapToBin) {
        const TransformationEnd& map = Source();
        // Without an axis unit the coordinates count as metres. With 0.3048 metres per unit, an
        // easting of 1000 enters the formula as 304.8.
        const double factor = map.hasAxisUnit ? map.metresPerAxisUnit : 1.0;
        double I = 0.0;
        double J = 0.0;
        MapToBin(a * factor, b * factor, I, J);
        RequireFinite("Bin grid transformation", I, J);
        a = I;
        b = J;
    }
    else {
        const TransformationEnd& map = Target();
        const double factor = map.hasAxisUnit ? map.metresPerAxisUnit : 1.0;
        double E = 0.0;
        double N = 0.0;
        BinToMap(a, b, E, N);
        a = E / factor;
        b = N / factor;
        // Checked after the division, so the test covers the values actually handed back in the
        // axis unit.
        RequireFinite("Bin grid transformation", a, b);
    }
    return true;
}

SeismicBinGridJPlus90_CoordinateTransformation::SeismicBinGridJPlus90_CoordinateTransformation(
    const TransformationDefinition& definition, bool reverse)
    : SeismicBinGridCoordinateTransformation(definition, reverse)
{
}

void SeismicBinGridJPlus90_CoordinateTransformation::MapToBin(double E, double N, double& I, double& J) const
{
    if (!HasUsableWidths()) {
        I = J = 0.0;
        return;
    }
    const double dE = E - E0;
    const double dN = N - N0;
    // With bearing 0, k = 1, increments of 1 and widths 25 and 12.5, a point 100 m east and 50 m
    // north of the origin gives I0 + 4 and J0 + 4. J grows along the bearing and I 90 degrees
    // clockwise from it.
    I = I0 + (dE * cosTheta - dN * sinTheta) * incI / (k * wI);
    J = J0 + (dE * sinTheta + dN * cosTheta) * incJ / (k * wJ);
}

void SeismicBinGridJPlus90_CoordinateTransformation::BinToMap(double I, double J, double& E, double& N) const
{
    // The widths only multiply here, but the test matches MapToBin, so both directions give (0, 0)
    // for the same definitions.
    if (!HasUsableWidths()) {
        E = N = 0.0;
        return;
    }
    const double dI = I - I0;
    const double dJ = J - J0;
    // Exact inverse of MapToBin: with the same numbers, 4 bins along each axis lead back to 100 m
    // east and 50 m north. A sign changed in one method must change in the other.
    E = E0 + dI * cosTheta * k * wI / incI + dJ * sinTheta * k * wJ / incJ;
    N = N0 - dI * sinTheta * k * wI / incI + dJ * cosTheta * k * wJ / incJ;
}

SeismicBinGridJMinus90_CoordinateTransformation::SeismicBinGridJMinus90_CoordinateTransformation(
    const TransformationDefinition& definition, bool reverse)
    : SeismicBinGridCoordinateTransformation(definition, reverse)
{
}

void SeismicBinGridJMinus90_CoordinateTransformation::MapToBin(double E, double N, double& I, double& J) const
{
    if (!HasUsableWidths()) {
        I = J = 0.0;
        return;
    }
    const double dE = E - E0;
    const double dN = N - N0;
    I = I0 - (dE * cosTheta - dN * sinTheta) * incI / (k * wI);
    J = J0 + (dE * sinTheta + dN * cosTheta) * incJ / (k * wJ);
}

void SeismicBinGridJMinus90_CoordinateTransformation::BinToMap(double I, double J, double& E, double& N) const
{
    if (!HasUsableWidths()) {
        E = N = 0.0;
        return;
    }
    const double dI = I - I0;
    const double dJ = J - J0;
    E = E0 - dI * cosTheta * k * wI / incI + dJ * sinTheta * k * wJ / incJ;
    N = N0 + dI * sinTheta * k * wI / incI + dJ * cosTheta * k * wJ / incJ;
}

}  // namespace Domain::EPSG
