/*
 * Wraps the formulas of the derived projections with the checks and unit conversions they share.
 * Initialise must run after construction: it copies the parameters, lets the derived class load
 * them, and then has it compute its constants. The public conversions check their input, call the
 * virtual Do methods in metres, and hand results out only if they are finite. The remaining
 * methods build line scale factors and two iterative solvers on top of these conversions.
 */
#include "domain/epsg/operations/Projection.h"

#include <cmath>

#include "app/AppTypes.h"
#include "domain/epsg/operations/Geodetic.h"

namespace Domain::EPSG {

namespace {

// A latitude a hair beyond the pole is rounding from degrees; anything more is bad input.
constexpr double LatitudeLimit = App::Pi / 2.0 + 1e-12;

bool AllFinite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

// Longitude may be any finite number; bringing it into range is left to the derived projections.
bool IsGeographicInput(double lat, double lon)
{
    return AllFinite(lat, lon) && std::fabs(lat) <= LatitudeLimit;
}

}  // namespace

// The tests are phrased so that NaN fails too. An error is only recorded, so construction itself
// still completes.
Projection::Projection(const ProjectionDefinition& definition) : definition_(definition)
{
    if (definition_.ellipsoid.a <= 0.0 || !std::isfinite(definition_.ellipsoid.a))
        SetError(definition_.crsName + "\n\nEllipsoid undefined");
    else if (!(definition_.metresPerAxisUnit > 0.0) || !std::isfinite(definition_.metresPerAxisUnit))
        SetError(definition_.crsName + "\n\nAxis unit undefined");
}

// Kept apart from the constructor because LoadParameters and ComputeConstants are virtual, and a
// call from the base constructor would not reach the derived overrides. ComputeConstants is
// skipped after an error, so it can rely on a finite, positive semi-major axis.
void Projection::Initialise()
{
    ReadParameters();
    if (!hasError_)
        ComputeConstants();
}

void Projection::ReadParameters()
{
    const int found = static_cast<int>(definition_.parameters.size());
    // The count must match exactly, but the codes themselves are not compared with those the
    // method expects.
    if (found != requiredParameterCount_) {
        SetError(definition_.conversionName + "\n" + definition_.methodName + "\n\nParameters required: " +
                 std::to_string(requiredParameterCount_) + "\nParameters found: " + std::to_string(found));
        return;
    }
    for (const auto& [code, value] : definition_.parameters) {
        if (!std::isfinite(value)) {
            SetError(definition_.conversionName + "\n\nParameter " + std::to_string(code) + " is not a number");
            return;
        }
        // If a code occurs twice, the later value wins.
        parameters_[code] = value;
    }
    LoadParameters();
}

bool Projection::CheckConstants(std::initializer_list<double> values)
{
    for (double value : values) {
        if (!std::isfinite(value)) {
            SetError(definition_.conversionName + "\n" + definition_.methodName +
                     "\n\nThe parameters do not define a usable projection");
            return false;
        }
    }
    return true;
}

// An absent code reads as 0. In polar variant A, for example, a missing 8805 gives k0_ = 0, which
// ComputeConstants then refuses.
double Projection::GetParameterValue(int code) const
{
    const auto it = parameters_.find(code);
    return it == parameters_.end() ? 0.0 : it->second;
}

// A later error replaces the text of an earlier one; the flag is never cleared here.
void Projection::SetError(const std::string& text)
{
    hasError_ = true;
    errorText_ = text;
}

std::string Projection::GetVariantLabel(int variant)
{
    switch (variant) {
    case VariantA: return "A";
    case VariantB: return "B";
    case VariantC: return "C";
    case VariantSP1: return "SP1";
    case VariantSP2: return "SP2";
    default: return "";
    }
}

// Works on local variables, so the caller's E and N stay untouched on failure. Convergence and
// scale are not requested, hence a point where they are undefined can still be converted.
bool Projection::GeogToGridMetres(double lat, double lon, double& E, double& N) const
{
    if (!IsGeographicInput(lat, lon))
        return false;
    double convergence = 0.0;
    double scale = 0.0;
    double e = 0.0;
    double n = 0.0;
    if (!DoGeogToGrid(lat, lon, e, n, false, convergence, scale) || !AllFinite(e, n))
        return false;
    E = e;
    N = n;
    return true;
}

// Here a factor that is not finite fails the whole call, even if E and N are good.
bool Projection::GeogToGridMetresEx(double lat, double lon, double& E, double& N, double& convergence,
                                    double& scale) const
{
    if (!IsGeographicInput(lat, lon))
        return false;
    double e = 0.0;
    double n = 0.0;
    double gamma = 0.0;
    double k = 0.0;
    if (!DoGeogToGrid(lat, lon, e, n, true, gamma, k) || !AllFinite(e, n) || !AllFinite(gamma, k))
        return false;
    E = e;
    N = n;
    convergence = gamma;
    scale = k;
    return true;
}

bool Projection::GeogToGrid(double lat, double lon, double& E, double& N) const
{
    if (!GeogToGridMetres(lat, lon, E, N))
        return false;
    E /= definition_.metresPerAxisUnit;
    N /= definition_.metresPerAxisUnit;
    return true;
}

bool Projection::GeogToGridEx(double lat, double lon, double& E, double& N, double& convergence,
                              double& scale) const
{
    // Only the coordinates are divided by the axis unit: scale is a ratio and convergence an
    // angle. With 0.3048 m per unit, 304.8 m becomes 1000.
    if (!GeogToGridMetresEx(lat, lon, E, N, convergence, scale))
        return false;
    E /= definition_.metresPerAxisUnit;
    N /= definition_.metresPerAxisUnit;
    return true;
}

bool Projection::GridToGeogMetres(double E, double N, double& lat, double& lon) const
{
    if (!AllFinite(E, N))
        return false;
    double phi = 0.0;
    double lambda = 0.0;
    // A latitude beyond a pole is no position: an inverse that strays there
    // has failed, whatever number it reached.
    if (!DoGridToGeog(E, N, phi, lambda) || !AllFinite(phi, lambda) || std::fabs(phi) > LatitudeLimit)
        return false;
    lat = phi;
    lon = lambda;
    return true;
}

bool Projection::GridToGeog(double E, double N, double& lat, double& lon) const
{
    return GridToGeogMetres(E * definition_.metresPerAxisUnit, N * definition_.metresPerAxisUnit, lat, lon);
}

// E and N are metres, not axis units: the stereographic overrides pass them straight to
// GridToGeogMetres.
bool Projection::GetConvergenceAndScale(double E, double N, double& convergence, double& scale) const
{
    if (!AllFinite(E, N))
        return false;
    double gamma = 0.0;
    double k = 0.0;
    if (!ConvergenceAndScale(E, N, gamma, k) || !AllFinite(gamma, k))
        return false;
    convergence = gamma;
    scale = k;
    return true;
}

bool Projection::GetLineScaleFactor(double E1, double N1, double E2, double N2, double& scale) const
{
    if (!AllFinite(E1, N1) || !AllFinite(E2, N2))
        return false;
    double k = 0.0;
    if (!LineScaleFactor(E1, N1, E2, N2, k) || !std::isfinite(k))
        return false;
    scale = k;
    return true;
}

// Simpson's rule over the ends and the middle of the straight grid line. It averages 1/k rather
// than k, because ground length is grid length divided by k. With k1 = k2 = 1 and km = 2 the
// result is 6 / (1 + 2 + 1) = 1.5.
bool Projection::SimpsonLineScaleFactor(double E1, double N1, double E2, double N2, double& scale) const
{
    double gamma = 0.0;
    double k1 = 0.0;
    double km = 0.0;
    double k2 = 0.0;
    if (!GetConvergenceAndScale(E1, N1, gamma, k1) ||
        !GetConvergenceAndScale((E1 + E2) / 2.0, (N1 + N2) / 2.0, gamma, km) ||
        !GetConvergenceAndScale(E2, N2, gamma, k2))
        return false;
    scale = 6.0 / (1.0 / k1 + 4.0 / km + 1.0 / k2);
    return true;
}

// Divides the straight grid distance by the geodesic distance on the ellipsoid: 999.6 m over 1000
// m gives 0.9996.
bool Projection::GeodesicLineScaleFactor(double E1, double N1, double E2, double N2, double& scale) const
{
    double lat1 = 0.0;
    double lon1 = 0.0;
    double lat2 = 0.0;
    double lon2 = 0.0;
    if (!GridToGeogMetres(E1, N1, lat1, lon1) || !GridToGeogMetres(E2, N2, lat2, lon2))
        return false;
    const double gridDistance = std::hypot(E2 - E1, N2 - N1);
    if (gridDistance == 0.0) {
        // A line of no length has the point scale factor of its one point.
        double gamma = 0.0;
        return GetConvergenceAndScale(E1, N1, gamma, scale);
    }
    double distance = 0.0;
    double azimuth = 0.0;
    double backAzimuth = 0.0;
    // Two different grid points that map to the same position have no ground distance to divide
    // by, so they fail.
    if (!EllipsoidInverse(definition_.ellipsoid, lat1, lon1, lat2, lon2, distance, azimuth, backAzimuth) ||
        distance <= 0.0)
        return false;
    scale = gridDistance / distance;
    return true;
}

// lat is the starting guess on entry and the solution on return. Each pass projects the guess,
// swaps its northing for the target and converts back, keeping only the latitude so that the point
// stays on the given meridian. Coordinates are in axis units. On failure lat and E may already
// have changed.
bool Projection::SolveLatitudeForNorthing(double lon, double targetN, double& lat, double& E) const
{
    // Stop once the northing is within a millimetre; give up after this many steps.
    constexpr double NorthingTolerance = 0.001;
    constexpr int MaxIterations = 101;
    for (int iteration = 1; iteration <= MaxIterations; ++iteration) {
        double N = 0.0;
        if (!GeogToGrid(lat, lon, E, N))
            return false;
        double newLat = 0.0;
        double newLon = 0.0;
        if (!GridToGeog(E, targetN, newLat, newLon))
            return false;
        lat = newLat;
        // N belongs to the latitude before this pass, so the returned lat is one step further on
        // than the one tested, while E still belongs to the tested one.
        if (std::fabs(N - targetN) <= NorthingTolerance)
            return true;
    }
    return false;
}

// The counterpart along a parallel: the easting is swapped and only the longitude kept. It works
// in metres, unlike SolveLatitudeForNorthing, and lon likewise needs a starting guess.
bool Projection::SolveLongitudeForEasting(double lat, double targetE, double& lon, double& N) const
{
    constexpr double EastingTolerance = 0.001;
    constexpr int MaxIterations = 101;
    for (int iteration = 1; iteration <= MaxIterations; ++iteration) {
        double E = 0.0;
        if (!GeogToGridMetres(lat, lon, E, N))
            return false;
        double newLat = 0.0;
        double newLon = 0.0;
        if (!GridToGeogMetres(targetE, N, newLat, newLon))
            return false;
        lon = newLon;
        if (std::fabs(E - targetE) <= EastingTolerance)
            return true;
    }
    return false;
}

}  // namespace Domain::EPSG
