#include "domain/epsg/operations/NZMG_Projection.h"

#include <cmath>

#include "app/AppTypes.h"

namespace Domain::EPSG {

namespace {

using Utils::Complex;

// Latitude differences in units of 10⁵ arc-seconds: 3600/10⁵ per degree.
constexpr double LatitudeUnitsPerDegree = 0.036;
constexpr double DegreesPerRadian = 57.29577951308232;
constexpr double RadiansPerDegree = 0.017453292519943295;

// c1·x + c2·x² + … + cn·xⁿ by Horner's scheme.
template <std::size_t Count>
double RealSeries(const std::array<double, Count>& c, double x)
{
    double sum = 0.0;
    for (std::size_t k = Count; k-- > 0;)
        sum = (sum + c[k]) * x;
    return sum;
}

}  // namespace

NZMG_Projection::NZMG_Projection(const ProjectionDefinition& definition) : Projection(definition)
{
    SetRequiredParameterCount(4);
}

void NZMG_Projection::LoadParameters()
{
    phi0_ = GetParameterValue(8801);
    lambda0_ = GetParameterValue(8802);
    FE_ = GetParameterValue(8806);
    FN_ = GetParameterValue(8807);
}

// New Zealand Department of Lands technical circular 1973/32; S is a
// polynomial in Δψ for √(1 − e²·sin²φ)/cosφ near 41°S on the International 1924 ellipsoid.
void NZMG_Projection::ComputeConstants()
{
    a_ = GetEllipsoid().a;
    A_ = {0.6399175073, -0.1358797613, 0.063294409, -0.02526853, 0.0117879,
          -0.0055161,   0.0026906,     -0.001333,   0.00067,     -0.00034};
    B_ = {{{0.7557853228, 0.0},
           {0.249204646, 0.003371507},
           {-0.001541739, 0.04105856},
           {-0.10162907, 0.01727609},
           {-0.26623489, -0.36249218},
           {-0.6870983, -1.1651967}}};
    C_ = {{{1.3231270439, 0.0},
           {-0.577245789, -0.007809598},
           {0.508307513, -0.112208952},
           {-0.15094762, 0.18200602},
           {1.01418179, 1.64497696},
           {1.9660549, 2.5127645}}};
    D_ = {1.5627014243, 0.5185406398, -0.03333098, -0.1052906, -0.0368594, 0.007317, 0.0122, 0.00394, -0.0013};
    S_ = {1.3230946238, -0.8680281742, 0.6629999306, -0.14371346, 0.05551665, -0.00729966, 0.001708, -0.00021};
}

Complex NZMG_Projection::Polynomial(const Complex& zeta) const
{
    Complex sum;
    for (std::size_t k = B_.size(); k-- > 0;)
        sum = Utils::ComplexMultiply(Utils::ComplexAdd(sum, B_[k]), zeta);
    return sum;
}

Complex NZMG_Projection::Derivative(const Complex& zeta) const
{
    Complex sum;
    for (std::size_t k = B_.size(); k-- > 1;)
        sum = Utils::ComplexMultiply(Utils::ComplexAdd(sum, Utils::ComplexScale(B_[k], double(k + 1))), zeta);
    return Utils::ComplexAdd(sum, B_[0]);
}

bool NZMG_Projection::DoGeogToGrid(double lat, double lon, double& E, double& N, bool wantFactors,
                                   double& convergence, double& scale) const
{
    const double dPhi = (lat * DegreesPerRadian - phi0_ * DegreesPerRadian) * LatitudeUnitsPerDegree;
    const double dPsi = RealSeries(A_, dPhi);
    // The grid lies east of Greenwich across the antimeridian: longitudes count 0 to 2π.
    const double lambda = lon < 0.0 ? lon + 2.0 * App::Pi : lon;
    const Complex zeta{dPsi, lambda - lambda0_};
    const Complex z = Polynomial(zeta);
    N = FN_ + a_ * z.re;
    E = FE_ + a_ * z.im;
    if (wantFactors) {
        const Complex p = Utils::ComplexScale(Derivative(zeta), a_);
        convergence = std::atan(p.im / p.re);
        double S = 0.0;
        for (std::size_t k = S_.size(); k-- > 0;)
            S = S * dPsi + S_[k];
        scale = std::hypot(p.re, p.im) * S / a_;
    }
    return true;
}

bool NZMG_Projection::DoGridToGeog(double E, double N, double& lat, double& lon) const
{
    const Complex z{(N - FN_) / a_, (E - FE_) / a_};
    Complex zeta;
    for (std::size_t k = C_.size(); k-- > 0;)
        zeta = Utils::ComplexMultiply(Utils::ComplexAdd(zeta, C_[k]), z);
    // Two Newton steps on B(ζ) = z bring the first approximation to well under
    // a millimetre inside the method's area. Far outside it they do not, and the
    // point came out thousands of kilometres wrong as a success: more steps are
    // taken only while the residual exceeds the tolerance, and a point that
    // never meets it is refused.
    constexpr int NewtonSteps = 2;
    constexpr int MaxNewtonSteps = 12;
    constexpr double ResidualTolerance = 1e-12;  // in units of a: about 6 µm
    for (int step = 0;; ++step) {
        if (step >= NewtonSteps) {
            const Complex residual = Utils::ComplexAdd(Polynomial(zeta), Utils::ComplexScale(z, -1.0));
            if (std::hypot(residual.re, residual.im) <= ResidualTolerance)
                break;
            if (step >= MaxNewtonSteps)
                return false;
        }
        // ζ·B′(ζ) − B(ζ) + z over B′(ζ): the step in closed form.
        const Complex numerator = Utils::ComplexAdd(
            z, Utils::ComplexAdd(Utils::ComplexMultiply(zeta, Derivative(zeta)), Utils::ComplexScale(Polynomial(zeta), -1.0)));
        zeta = Utils::ComplexDivide(numerator, Derivative(zeta));
        if (!std::isfinite(zeta.re) || !std::isfinite(zeta.im))
            return false;
    }
    const double lambda = ReduceLongitudeOnce(lambda0_ + zeta.im);
    const double dPhi = RealSeries(D_, zeta.re);
    const double phi = phi0_ + (dPhi / LatitudeUnitsPerDegree) * RadiansPerDegree;
    // The latitude series is the inverse of the forward one only near New
    // Zealand: 1000 km out they disagree by millimetres, 4000 km out by
    // kilometres. A point that does not project back onto the grid point is
    // refused instead of being returned that far wrong.
    constexpr double RoundTripTolerance = 0.001;  // metres
    double checkE = 0.0;
    double checkN = 0.0;
    double unusedConvergence = 0.0;
    double unusedScale = 0.0;
    if (!DoGeogToGrid(phi, lambda, checkE, checkN, false, unusedConvergence, unusedScale) ||
        !(std::hypot(checkE - E, checkN - N) <= RoundTripTolerance))
        return false;
    lat = phi;
    lon = lambda;
    return true;
}

bool NZMG_Projection::ConvergenceAndScale(double E, double N, double& convergence, double& scale) const
{
    double lat = 0.0;
    double lon = 0.0;
    double gridE = 0.0;
    double gridN = 0.0;
    return GridToGeogMetres(E, N, lat, lon) && GeogToGridMetresEx(lat, lon, gridE, gridN, convergence, scale);
}

// The mean of the point scale factors at both ends and the midpoint.
bool NZMG_Projection::LineScaleFactor(double E1, double N1, double E2, double N2, double& scale) const
{
    double gamma = 0.0;
    double k1 = 0.0;
    double k2 = 0.0;
    double km = 0.0;
    if (!GetConvergenceAndScale(E1, N1, gamma, k1) || !GetConvergenceAndScale(E2, N2, gamma, k2) ||
        !GetConvergenceAndScale((E1 + E2) / 2.0, (N1 + N2) / 2.0, gamma, km))
        return false;
    scale = (k1 + k2 + km) / 3.0;
    return true;
}

}  // namespace Domain::EPSG
