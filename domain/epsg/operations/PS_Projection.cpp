/*
 * Converts between latitude/longitude and grid coordinates for the polar stereographic methods,
 * and works out scale and convergence. The constructor picks the variant, LoadParameters reads the
 * values that variant defines, and ComputeConstants reduces them to one pole, one origin and one
 * factor K_. Both conversions then work through the distance ρ from the pole, which is
 * proportional to T, so the variants differ there only in the northing. The flag south_ mirrors
 * the signs for the southern hemisphere.
 */
#include "domain/epsg/operations/PS_Projection.h"

#include <cmath>

#include "app/AppTypes.h"

namespace Domain::EPSG {

PS_Projection::PS_Projection(const ProjectionDefinition& definition) : Projection(definition)
{
    // A code other than 9829 and 9830 becomes variant A. The choice has to be made here because
    // LoadParameters and ComputeConstants branch on it later.
    if (definition.methodCode == 9829) {
        SetVariant(VariantB);
        SetRequiredParameterCount(4);
    } else if (definition.methodCode == 9830) {
        SetVariant(VariantC);
        SetRequiredParameterCount(4);
    } else {
        SetVariant(VariantA);
        SetRequiredParameterCount(5);
    }
}

// Variants B and C have no latitude of origin parameter, so the pole stands in for it. Until
// ComputeConstants has set south_, that is the north pole.
double PS_Projection::GetLatitudeOfOrigin() const
{
    if (GetVariant() == VariantA)
        return phi0_;
    return south_ ? -App::Pi / 2.0 : App::Pi / 2.0;
}

void PS_Projection::LoadParameters()
{
    switch (GetVariant()) {
    case VariantA:
        phi0_ = GetParameterValue(8801);
        lambda0_ = GetParameterValue(8802);
        k0_ = GetParameterValue(8805);
        FE_ = GetParameterValue(8806);
        FN_ = GetParameterValue(8807);
        break;
    case VariantB:
        phiF_ = GetParameterValue(8832);
        lambdaOfOrigin_ = GetParameterValue(8833);
        FE_ = GetParameterValue(8806);
        FN_ = GetParameterValue(8807);
        break;
    default:
        phiF_ = GetParameterValue(8832);
        lambdaOfOrigin_ = GetParameterValue(8833);
        EF_ = GetParameterValue(8826);
        NF_ = GetParameterValue(8827);
        break;
    }
}

// t(φ) of the guidance note: exp(−ψ) about the north pole, exp(ψ) about the south.
double PS_Projection::T(double phi) const
{
    const double psi = IsometricLatitude(phi, GetEllipsoid().e);
    return std::exp(south_ ? psi : -psi);
}

// EPSG Guidance Note 7-2, methods 9810, 9829 and 9830.
void PS_Projection::ComputeConstants()
{
    const EllipsoidShape& ellipsoid = GetEllipsoid();
    const double e = ellipsoid.e;
    const std::string& name = Definition().conversionName;
    // On a sphere e is 0 and q_ is 1, which leaves ρ = 2·a·K·t.
    q_ = std::sqrt(std::pow(1.0 + e, 1.0 + e) * std::pow(1.0 - e, 1.0 - e));
    if (GetVariant() == VariantA) {
        if (!(k0_ > 0.0)) {
            SetError(name + "\n\nScale factor at natural origin must be above 0");
            return;
        }
        south_ = phi0_ < 0.0;
        E0_ = FE_;
        N0_ = FN_;
        lambdaOrigin_ = lambda0_;
        K_ = k0_;
    } else {
        // The sign of phiF_ picks the pole, so the equator, which favours neither, is refused.
        if (phiF_ == 0.0 || std::fabs(phiF_) > App::Pi / 2.0) {
            SetError(name + "\n\nLatitude of standard parallel must lie between the equator and a pole");
            return;
        }
        south_ = phiF_ < 0.0;
        E0_ = GetVariant() == VariantB ? FE_ : EF_;
        N0_ = GetVariant() == VariantB ? FN_ : NF_;
        lambdaOrigin_ = lambdaOfOrigin_;
        // T reads south_, so this call must stay below the assignment of south_.
        tF_ = T(phiF_);
        mF_ = ParallelRadius(phiF_, ellipsoid.e2);
        rhoF_ = ellipsoid.a * mF_;
        // A standard parallel at the pole is the tangent plane, scale 1 there.
        K_ = std::fabs(phiF_) == App::Pi / 2.0 ? 1.0 : mF_ * q_ / (2.0 * tF_);
    }
    series_ = ConformalLatitudeSeries(ellipsoid.e2);
    CheckConstants({q_, K_, rhoF_});
}

bool PS_Projection::DoGeogToGrid(double lat, double lon, double& E, double& N, bool wantFactors,
                                 double& convergence, double& scale) const
{
    const EllipsoidShape& ellipsoid = GetEllipsoid();
    const double theta = ReduceLongitudeOnce(lon - lambdaOrigin_);
    const double rho = 2.0 * ellipsoid.a * K_ * T(lat) / q_;
    // At θ = 0 a northern point lies ρ below the pole on the grid, a southern one ρ above it.
    // Variant C has its origin on the standard parallel: at φF in the north, N = N0 + ρF − ρF =
    // N0.
    const double rhoCosTheta = rho * std::cos(theta);
    E = E0_ + rho * std::sin(theta);
    if (GetVariant() == VariantC)
        N = south_ ? N0_ - rhoF_ + rhoCosTheta : N0_ + rhoF_ - rhoCosTheta;
    else
        N = south_ ? N0_ + rhoCosTheta : N0_ - rhoCosTheta;
    if (wantFactors) {
        const double m = ParallelRadius(lat, ellipsoid.e2);
        // At the pole itself ρ/(a·m) is 0/0; its limit is the scale at the pole.
        scale = m == 0.0 || rho == 0.0 ? K_ : rho / (ellipsoid.a * m);
        // A point 30° east of the meridian of origin has convergence −30° in the north and +30° in
        // the south.
        convergence = south_ ? theta : -theta;
    }
    return true;
}

bool PS_Projection::DoGridToGeog(double E, double N, double& lat, double& lon) const
{
    const EllipsoidShape& ellipsoid = GetEllipsoid();
    const double dE = E - E0_;
    double V = 0.0;  // the northward leg towards the pole, signed for atan2
    if (GetVariant() == VariantC)
        V = south_ ? rhoF_ + (N - N0_) : rhoF_ + N0_ - N;
    else
        V = south_ ? N - N0_ : N0_ - N;
    // At the pole both legs are 0, so t is 0, χ is the pole, and atan2(0, 0) = 0 gives the
    // longitude of origin.
    const double rhoPrime = std::hypot(dE, V);
    // ρF/tF equals 2·a·K/q; the latter also holds for a standard parallel at the pole.
    const double tPrime = rhoPrime * q_ / (2.0 * ellipsoid.a * K_);
    // Inverts t = tan(π/4 − χ/2) for the north: t = 1 gives χ = π/2 − 2·π/4 = 0, the equator.
    const double chi = south_ ? 2.0 * std::atan(tPrime) - App::Pi / 2.0 : App::Pi / 2.0 - 2.0 * std::atan(tPrime);
    lat = series_.Latitude(chi);
    lon = ReduceLongitudeOnce(lambdaOrigin_ + std::atan2(dE, V));
    return true;
}

// Goes back to latitude and longitude, then forward again just for the factors; the recomputed
// grid coordinates are dropped.
bool PS_Projection::ConvergenceAndScale(double E, double N, double& convergence, double& scale) const
{
    double lat = 0.0;
    double lon = 0.0;
    double gridE = 0.0;
    double gridN = 0.0;
    return GridToGeogMetres(E, N, lat, lon) && GeogToGridMetresEx(lat, lon, gridE, gridN, convergence, scale);
}

bool PS_Projection::LineScaleFactor(double E1, double N1, double E2, double N2, double& scale) const
{
    return GeodesicLineScaleFactor(E1, N1, E2, N2, scale);
}

}  // namespace Domain::EPSG
