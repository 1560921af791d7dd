// Areas of use against a survey's box, as the pick of a transformation to WGS 84
// weighs them, across the antimeridian too.

#include "domain/epsg/crs/GeographicAreas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

TEST(GeographicAreas, BoxesMeetOverlapAndLieApartAcrossTheAntimeridianToo)
{
    // EPSG's Alaska bounds, west greater than east: 167.65 E over 180 to 129.99 W.
    const Domain::GeographicBox alaska{51.3, 71.4, 167.65, -129.99};
    // A box of 0.2 degrees of longitude between 52.0 and 52.1 N, PROJ's pseudo-area.
    const double degree = std::numbers::pi / 180.0;
    const double small = 0.2 * (std::sin(52.1 * degree) - std::sin(52.0 * degree));
    struct Case {
        const char* what;
        Domain::GeographicBox survey;
        bool meet;
        double overlap;
        double kilometres;  // the sphere's great circles, found apart by a search along the edges
    };
    const Case cases[] = {
        {"inside, west of 180", {52.0, 52.1, 178.0, 178.2}, true, small, 0.0},
        {"across 180 itself", {52.0, 52.1, 179.9, -179.9}, true, small, 0.0},
        {"touching its northern edge", {71.4, 71.5, -140.0, -139.0}, true, 0.0, 0.0},
        {"west of its western edge", {52.0, 52.1, 160.0, 161.0}, false, 0.0, 453.596},
        {"east of its eastern edge", {52.0, 52.1, -120.0, -119.0}, false, 0.0, 680.211},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Domain::AreasMeet(alaska, c.survey), c.meet);
        EXPECT_EQ(Domain::AreasMeet(c.survey, alaska), c.meet);
        EXPECT_NEAR(Domain::OverlapPseudoArea(alaska, c.survey), c.overlap, 1e-12);
        EXPECT_NEAR(Domain::KilometresBetween(alaska, c.survey), c.kilometres, 0.01);
    }
    // The whole world holds the box across 180 once, not twice.
    EXPECT_NEAR(Domain::OverlapPseudoArea({-90.0, 90.0, -180.0, 180.0}, cases[1].survey), small, 1e-12);
}

}  // namespace
