/*
 * Converts between geographic and grid coordinates with truncated series around a central
 * meridian. LoadParameters supplies the origin and false offsets, and ComputeConstants then
 * derives the arc coefficients and the origin's meridian distance, which both directions read.
 * Project holds the forward formula, and DoGeogToGrid calls it again at neighbouring latitudes
 * when convergence and scale are wanted. The reverse direction finds a latitude on the central
 * meridian first and corrects it for the easting.
 */
#include "domain/epsg/operations/CS_Projection.h"

#include <cmath>

#include "app/AppTypes.h"

namespace Domain::EPSG {

CS_Projection::CS_Projection(const ProjectionDefinition& definition) : Projection(definition)
{
    // Matches the four values that LoadParameters reads.
    SetRequiredParameterCount(4);
}

void CS_Projection::LoadParameters()
{
    phi0_ = GetParameterValue(8801);
    lambda0_ = GetParameterValue(8802);
    FE_ = GetParameterValue(8806);
    FN_ = GetParameterValue(8807);
}

void CS_Projection::ComputeConstants()
{
    const double e2 = GetEllipsoid().e2;
    const double e4 = e2 * e2;
    const double e6 = e4 * e2;
    // These coefficients must be filled before MeridionalArc is called below. On a sphere (e2 = 0)
    // they become 1, 0, 0, 0 and the arc is simply a·φ; with e2 = 0.00669438 the first is about
    // 0.998324.
    arc_[0] = 1.0 - e2 / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0;
    arc_[1] = 3.0 * e2 / 8.0 + 3.0 * e4 / 32.0 + 45.0 * e6 / 1024.0;
    arc_[2] = 15.0 * e4 / 256.0 + 45.0 * e6 / 1024.0;
    arc_[3] = 35.0 * e6 / 3072.0;
    M0_ = MeridionalArc(phi0_);
    CheckConstants({M0_});
}

double CS_Projection::MeridionalArc(double phi) const
{
    // Distance along the meridian from the equator, negative for southern latitudes since each
    // term is odd in phi, which is in radians.
    return GetEllipsoid().a * (arc_[0] * phi - arc_[1] * std::sin(2.0 * phi) + arc_[2] * std::sin(4.0 * phi) -
                               arc_[3] * std::sin(6.0 * phi));
}

// EPSG Guidance Note 7-2, method 9806; λ − λ0 is used as given, not reduced.
void CS_Projection::Project(double lat, double lon, double& E, double& N) const
{
    const EllipsoidShape& ellipsoid = GetEllipsoid();
    const double e2 = ellipsoid.e2;
    const double sinPhi = std::sin(lat);
    const double cosPhi = std::cos(lat);
    const double tanPhi = std::tan(lat);
    // A is zero on the central meridian, so there E is FE_ and N is FN_ plus the arc from phi0_ to
    // lat; at the origin itself the result is exactly FE_, FN_.
    const double A = (lon - lambda0_) * cosPhi;
    const double T = tanPhi * tanPhi;
    const double C = e2 * cosPhi * cosPhi / (1.0 - e2);
    const double nu = ellipsoid.a / std::sqrt(1.0 - e2 * sinPhi * sinPhi);
    const double A2 = A * A;
    E = FE_ + nu * (A - T * A * A2 / 6.0 - (8.0 - T + 8.0 * C) * T * A * A2 * A2 / 120.0);
    N = FN_ + MeridionalArc(lat) - M0_ + nu * tanPhi * (A2 / 2.0 + (5.0 - T + 6.0 * C) * A2 * A2 / 24.0);
}

bool CS_Projection::DoGeogToGrid(double lat, double lon, double& E, double& N, bool wantFactors,
                                 double& convergence, double& scale) const
{
    // convergence and scale are left untouched unless wantFactors is set, which spares the two
    // extra projections below.
    Project(lat, lon, E, N);
    if (wantFactors) {
        // Cassini is not conformal: the convergence is the direction of the
        // meridian on the grid and the scale factor the one along the meridian,
        // both from the derivative of the series in latitude. (Earlier releases
        // gave the unset value for both.)
        constexpr double LatitudeStep = 1e-5;  // radians; truncation and rounding both near 1e-11
        double En = 0.0, Nn = 0.0, Es = 0.0, Ns = 0.0;
        Project(lat + LatitudeStep, lon, En, Nn);
        Project(lat - LatitudeStep, lon, Es, Ns);
        // Central difference: the two points lie 2e-5 radians apart, and the symmetric spacing
        // cancels the first-order error a one-sided step would have.
        const double dE = (En - Es) / (2.0 * LatitudeStep);
        const double dN = (Nn - Ns) / (2.0 * LatitudeStep);
        const EllipsoidShape& ellipsoid = GetEllipsoid();
        const double sinPhi = std::sin(lat);
        const double w = 1.0 - ellipsoid.e2 * sinPhi * sinPhi;
        // rho is the ellipsoidal length of a radian of latitude here, so dividing the grid length
        // by it gives the scale. On the central meridian dE is 0 and dN is about rho, giving
        // convergence 0 and scale 1.
        const double rho = ellipsoid.a * (1.0 - ellipsoid.e2) / (w * std::sqrt(w));
        convergence = std::atan2(dE, dN);
        scale = std::hypot(dE, dN) / rho;
    }
    return true;
}

bool CS_Projection::DoGridToGeog(double E, double N, double& lat, double& lon) const
{
    const EllipsoidShape& ellipsoid = GetEllipsoid();
    const double e2 = ellipsoid.e2;
    const double e1 = ellipsoid.e1;
    // Undoes the false northing and the origin offset, leaving the distance from the equator that
    // MeridionalArc measures.
    const double M1 = M0_ + (N - FN_);
    const double mu1 = M1 / (ellipsoid.a * arc_[0]);
    const double e1_2 = e1 * e1;
    const double e1_3 = e1_2 * e1;
    const double e1_4 = e1_3 * e1;
    // phi1 is the latitude on the central meridian whose arc from the equator is M1. The series in
    // e1 inverts MeridionalArc directly, without iteration.
    const double phi1 = mu1 + (3.0 * e1 / 2.0 - 27.0 * e1_3 / 32.0) * std::sin(2.0 * mu1) +
                        (21.0 * e1_2 / 16.0 - 55.0 * e1_4 / 32.0) * std::sin(4.0 * mu1) +
                        (151.0 * e1_3 / 96.0) * std::sin(6.0 * mu1) + (1097.0 * e1_4 / 512.0) * std::sin(8.0 * mu1);
    const double sinPhi1 = std::sin(phi1);
    const double w = 1.0 - e2 * sinPhi1 * sinPhi1;
    const double nu1 = ellipsoid.a / std::sqrt(w);
    const double rho1 = ellipsoid.a * (1.0 - e2) / (w * std::sqrt(w));
    const double tanPhi1 = std::tan(phi1);
    const double T1 = tanPhi1 * tanPhi1;
    const double D = (E - FE_) / nu1;
    const double D2 = D * D;
    // With E equal to FE_, D is 0 and the point lies on the central meridian: lat is phi1 and the
    // longitude is lambda0_ before reduction.
    lat = phi1 - (nu1 * tanPhi1 / rho1) * (D2 / 2.0 - (1.0 + 3.0 * T1) * D2 * D2 / 24.0);
    lon = ReduceLongitudeOnce(lambda0_ + (D - T1 * D * D2 / 3.0 + (1.0 + 3.0 * T1) * T1 * D * D2 * D2 / 15.0) /
                                             std::cos(phi1));
    return true;
}

bool CS_Projection::ConvergenceAndScale(double E, double N, double& convergence, double& scale) const
{
    double lat = 0.0;
    double lon = 0.0;
    double gridE = 0.0;
    double gridN = 0.0;
    // The factors depend on latitude and longitude, so the grid point is inverted first and
    // projected again. If the inversion fails, the second call is skipped; gridE and gridN are
    // discarded.
    return GridToGeogMetres(E, N, lat, lon) && GeogToGridMetresEx(lat, lon, gridE, gridN, convergence, scale);
}

// A non-conformal grid has no single scale per point, so the line's own
// ratio of grid to ellipsoidal distance is used (earlier releases gave 1.0).
bool CS_Projection::LineScaleFactor(double E1, double N1, double E2, double N2, double& scale) const
{
    return GeodesicLineScaleFactor(E1, N1, E2, N2, scale);
}

}  // namespace Domain::EPSG
