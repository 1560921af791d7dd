#include "domain/epsg/operations/Lambert_Az_EA_Projection.h"

#include <algorithm>
#include <cmath>

#include "app/AppTypes.h"

namespace Domain::EPSG {

namespace {

// A sine a hair beyond ±1 is rounding at a pole; more is a point outside the domain.
constexpr double RoundingAllowance = 1e-12;

}  // namespace

Lambert_Az_EA_Projection::Lambert_Az_EA_Projection(const ProjectionDefinition& definition) : Projection(definition)
{
    SetRequiredParameterCount(4);
}

void Lambert_Az_EA_Projection::LoadParameters()
{
    phi0_ = GetParameterValue(8801);
    lambda0_ = GetParameterValue(8802);
    FE_ = GetParameterValue(8806);
    FN_ = GetParameterValue(8807);
}

// EPSG Guidance Note 7-2, method 9820, oblique aspect.
void Lambert_Az_EA_Projection::ComputeConstants()
{
    const EllipsoidShape& ellipsoid = GetEllipsoid();
    const double a = ellipsoid.a;
    const double e = ellipsoid.e;
    const std::string& name = Definition().conversionName;
    // At a pole cos βO is 0 and D is 0/0: the polar aspect has formulas of its own.
    if (std::fabs(phi0_) >= App::Pi / 2.0) {
        SetError(name + "\n\nLatitude of natural origin at a pole (polar aspect) is not supported");
        return;
    }
    qO_ = AuthalicQ(phi0_, e);
    qP_ = AuthalicQ(App::Pi / 2.0, e);
    betaO_ = std::asin(qO_ / qP_);
    Rq_ = a * std::sqrt(qP_ / 2.0);
    const double sinPhi0 = std::sin(phi0_);
    D_ = a * (std::cos(phi0_) / std::sqrt(1.0 - ellipsoid.e2 * sinPhi0 * sinPhi0)) / (Rq_ * std::cos(betaO_));
    series_ = AuthalicLatitudeSeries(ellipsoid.e2);
    CheckConstants({qO_, qP_, betaO_, Rq_, D_});
}

double Lambert_Az_EA_Projection::Beta(double phi) const
{
    return std::asin(std::clamp(AuthalicQ(phi, GetEllipsoid().e) / qP_, -1.0, 1.0));
}

bool Lambert_Az_EA_Projection::DoGeogToGrid(double lat, double lon, double& E, double& N, bool wantFactors,
                                            double& convergence, double& scale) const
{
    const double beta = Beta(lat);
    const double dLambda = lon - lambda0_;
    const double sinBeta = std::sin(beta);
    const double cosBeta = std::cos(beta);
    const double sinBetaO = std::sin(betaO_);
    const double cosBetaO = std::cos(betaO_);
    const double sinDL = std::sin(dLambda);
    const double cosDL = std::cos(dLambda);
    const double denominator = 1.0 + sinBetaO * sinBeta + cosBetaO * cosBeta * cosDL;
    // 0 only at the antipode of the origin, which maps onto a whole circle.
    if (!(denominator > 0.0))
        return false;
    const double B = Rq_ * std::sqrt(2.0 / denominator);
    const double northTerm = cosBetaO * sinBeta - sinBetaO * cosBeta * cosDL;
    E = FE_ + B * D_ * cosBeta * sinDL;
    N = FN_ + (B / D_) * northTerm;
    if (!wantFactors)
        return true;

    // Convergence: the direction of ∂(E, N)/∂β, the meridian's northward direction.
    const double BBeta = -B / (2.0 * denominator) * (sinBetaO * cosBeta - cosBetaO * sinBeta * cosDL);
    const double EBeta = D_ * sinDL * (BBeta * cosBeta - B * sinBeta);
    const double NBeta = (BBeta * northTerm + B * (cosBetaO * cosBeta + sinBetaO * sinBeta * cosDL)) / D_;
    convergence = std::atan2(EBeta, NBeta);

    // Point scale factor along the parallel: |∂(E, N)/∂λ| over ν·cosφ. Both
    // carry a factor cos β, taken out so that the pole keeps its limit.
    const double BLambdaOverCosBeta = B * cosBetaO * sinDL / (2.0 * denominator);
    const double ELambda = D_ * (BLambdaOverCosBeta * cosBeta * sinDL + B * cosDL);
    const double NLambda = (BLambdaOverCosBeta * northTerm + B * sinBetaO * sinDL) / D_;
    const EllipsoidShape& ellipsoid = GetEllipsoid();
    const double sinPhi = std::sin(lat);
    const double cosPhi = std::cos(lat);
    // ν·cosφ/cosβ, which tends to Rq at a pole.
    constexpr double PoleCosine = 1e-9;
    const double parallelRadiusOverCosBeta =
        cosBeta < PoleCosine ? Rq_ : ellipsoid.a * cosPhi / std::sqrt(1.0 - ellipsoid.e2 * sinPhi * sinPhi) / cosBeta;
    scale = std::hypot(ELambda, NLambda) / parallelRadiusOverCosBeta;
    return true;
}

bool Lambert_Az_EA_Projection::DoGridToGeog(double E, double N, double& lat, double& lon) const
{
    const double x = E - FE_;
    const double y = N - FN_;
    const double rho = std::hypot(x / D_, D_ * y);
    if (rho == 0.0) {
        lat = phi0_;
        lon = lambda0_;
        return true;
    }
    const double sinHalfC = rho / (2.0 * Rq_);
    // Beyond 2·Rq lies outside the disc the whole ellipsoid maps onto.
    if (!(sinHalfC <= 1.0 + RoundingAllowance))
        return false;
    const double C = 2.0 * std::asin(std::min(sinHalfC, 1.0));
    const double sinBetaO = std::sin(betaO_);
    const double cosBetaO = std::cos(betaO_);
    const double sinBetaPrime = std::cos(C) * sinBetaO + D_ * y * std::sin(C) * cosBetaO / rho;
    if (!(std::fabs(sinBetaPrime) <= 1.0 + RoundingAllowance))
        return false;
    if (!LatitudeFromAuthalicQ(std::clamp(sinBetaPrime, -1.0, 1.0) * qP_, qP_, GetEllipsoid().e, series_, lat))
        return false;
    // The two-argument arctangent: the quotient alone puts points more than a
    // quarter turn of longitude from the origin (across a pole) in the wrong half.
    lon = ReduceLongitudeOnce(
        lambda0_ + std::atan2(x * std::sin(C), D_ * rho * cosBetaO * std::cos(C) - D_ * D_ * y * sinBetaO * std::sin(C)));
    return true;
}

bool Lambert_Az_EA_Projection::ConvergenceAndScale(double E, double N, double& convergence, double& scale) const
{
    double lat = 0.0;
    double lon = 0.0;
    double gridE = 0.0;
    double gridN = 0.0;
    return GridToGeogMetres(E, N, lat, lon) && GeogToGridMetresEx(lat, lon, gridE, gridN, convergence, scale);
}

bool Lambert_Az_EA_Projection::LineScaleFactor(double E1, double N1, double E2, double N2, double& scale) const
{
    return GeodesicLineScaleFactor(E1, N1, E2, N2, scale);
}

}  // namespace Domain::EPSG
