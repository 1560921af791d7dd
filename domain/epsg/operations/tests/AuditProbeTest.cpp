/*
 * Runs a table of map projections at one point apiece and prints the convergence, point scale and
 * line scale they report beside figures worked out numerically from their own coordinates. Each
 * row goes through the forward projection, a finite difference along the meridian, the lookup from
 * grid coordinates and a line scale. Ellipsoidal distances from EllipsoidInverse serve as the
 * yardstick. The sole assertion is that the forward projection succeeds; agreement between the
 * printed pairs is left to the reader.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include "app/AppTypes.h"
#include "domain/epsg/operations/Geodetic.h"
#include "domain/epsg/operations/tests/ProjectionTestSupport.h"
using namespace ProjectionTest;
using namespace Domain::EPSG;
struct P { const char* n; ProjectionDefinition d; double lat, lon; };
TEST(Probe, Factors)
{
    // Angles are stored in radians through Deg and ellipsoids as semi-major axis with inverse
    // flattening. PSA and PSAS mirror one point across the equator, so a sign that depends on the
    // hemisphere shows up between the two rows.
    P ps[] = {
      {"TM", Definition(9807, 6377563.396, 299.32496, {{8801, 49.0 * Deg}, {8802, -2.0 * Deg}, {8805, 0.9996013}, {8806, 400000.0}, {8807, -100000.0}}), 50.5*Deg, 0.5*Deg},
      {"TMSO", Definition(9808, 6378137, 298.257223563, {{8801, 0.0}, {8802, 29.0 * Deg}, {8805, 1.0}, {8806, 0.0}, {8807, 0.0}}), -25*Deg, 30.5*Deg},
      {"LCC1", Definition(9801, 6378206.400, 294.97870, {{8801, 18.0 * Deg}, {8802, -77.0 * Deg}, {8805, 1.0}, {8806, 250000.0}, {8807, 150000.0}}), 17.93*Deg, -76.94*Deg},
      {"LCC2", Definition(9802, 6378160.0, 298.25, {{8821, -37.0 * Deg}, {8822, 145.0 * Deg}, {8823, -36.0 * Deg}, {8824, -38.0 * Deg}, {8826, 2500000.0}, {8827, 4500000.0}}), -37.75*Deg, 144.75*Deg},
      {"MercA", Definition(9804, 6377397.155, 299.15281, {{8801, 0.0}, {8802, 110.0 * Deg}, {8805, 0.997}, {8806, 3900000.0}, {8807, 900000.0}}), -3*Deg, 120*Deg},
      {"MercB", Definition(9805, 6378245.0, 298.3, {{8823, 42.0 * Deg}, {8802, 51.0 * Deg}, {8806, 0.0}, {8807, 0.0}}), 53*Deg, 53*Deg},
      {"CS", Definition(9806, 6378137, 298.257223563, {{8801, 10.0 * Deg}, {8802, -61.0 * Deg}, {8806, 430000.0}, {8807, 325000.0}}), 10.3*Deg, -61.7*Deg},
      {"PSA", Definition(9810, 6378137.0, 298.2572236, {{8801, 90.0 * Deg}, {8802, 0.0}, {8805, 0.994}, {8806, 2000000.0}, {8807, 2000000.0}}), 73*Deg, 44*Deg},
      {"PSAS", Definition(9810, 6378137.0, 298.2572236, {{8801, -90.0 * Deg}, {8802, 0.0}, {8805, 0.994}, {8806, 2000000.0}, {8807, 2000000.0}}), -73*Deg, 44*Deg},
      {"PSB", Definition(9829, 6378137.0, 298.2572236, {{8832, -71.0 * Deg}, {8833, 70.0 * Deg}, {8806, 6000000.0}, {8807, 6000000.0}}), -75*Deg, 120*Deg},
      {"PSC", Definition(9830, 6378388.0, 297.0, {{8832, -67.0 * Deg}, {8833, 140.0 * Deg}, {8826, 300000.0}, {8827, 200000.0}}), -66.6*Deg, 140.07*Deg},
      {"PSCN", Definition(9830, 6378388.0, 297.0, {{8832, 67.0 * Deg}, {8833, 140.0 * Deg}, {8826, 300000.0}, {8827, 200000.0}}), 66.6*Deg, 141.07*Deg},
      {"NZMG", Definition(9811, 6378388.0, 297.0, {{8801, -41.0 * Deg}, {8802, 173.0 * Deg}, {8806, 2510000.0}, {8807, 6023150.0}}), -40*Deg, 175*Deg},
      {"Poly", Definition(9818, 6378206.4, 294.9786982, {{8801, 30.0 * Deg}, {8802, -96.0 * Deg}, {8806, 0.0}, {8807, 0.0}}), 40*Deg, -75*Deg},
    };
    EllipsoidShape ell;
    for (auto& p : ps) {
        auto proj = Make(p.d);
        ell = proj->GetEllipsoid();
        double E, N, g, k;
        ASSERT_TRUE(proj->GeogToGridMetresEx(p.lat, p.lon, E, N, g, k)) << p.n;
        // numeric: move north 1 m along meridian
        const double h = 1e-6;
        // The points lie h = 1e-6 rad either side of p, 2e-6 rad apart, which is near 13 m on the
        // ground.
        double E1, N1, E2, N2;
        proj->GeogToGridMetres(p.lat + h, p.lon, E1, N1);
        proj->GeogToGridMetres(p.lat - h, p.lon, E2, N2);
        // A meridian leaning west of grid north has E1 < E2, so the negated difference makes the
        // angle positive.
        double gNum = std::atan2(-(E1 - E2), N1 - N2);  // convergence: angle from grid north to true north, +ve when true north east of grid north? 
        double dist, az, baz;
        EllipsoidInverse(ell, p.lat - h, p.lon, p.lat + h, p.lon, dist, az, baz);
        // This must be taken before dist is reused for the long line below. It is the scale along
        // the meridian, which in a non-conformal projection differs from other directions.
        double kNum = std::hypot(E1 - E2, N1 - N2) / dist;
        double gc, kc;
        bool ok = proj->GetConvergenceAndScale(E, N, gc, kc);
        double ls;
        // The line is centred on the point and its grid length is hypot(10000, 6000), about
        // 11661.9 m.
        proj->GetLineScaleFactor(E - 5000, N - 3000, E + 5000, N + 3000, ls);
        double la1, lo1, la2, lo2;
        proj->GridToGeogMetres(E - 5000, N - 3000, la1, lo1);
        proj->GridToGeogMetres(E + 5000, N + 3000, la2, lo2);
        EllipsoidInverse(ell, la1, lo1, la2, lo2, dist, az, baz);
        double lsNum = std::hypot(10000, 6000) / dist;
        printf("%-5s g %.9f num %.9f gc %.9f | k %.9f num %.9f kc %.9f ok %d | line %.9f num %.9f\n", p.n, g, gNum, gc, k, kNum, kc, ok, ls, lsNum);
    }
}
