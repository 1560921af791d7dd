// Projections of real CRSs of the EPSG dataset: cases where a CRS used
// inside its own area of use once came out wrong, checked against figures
// computed once with PROJ 9.1 (cs2cs -f %.5f EPSG:<base> EPSG:<crs>), and a
// sweep over every projected CRS of the reference store at the centre of its
// area of use: PROJ's figures there to a millimetre, and back again.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <locale>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppTypes.h"
#include "app/db/SQLite.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/PrimeMeridian.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/operations/Lambert_Az_EA_Projection.h"
#include "domain/epsg/operations/tests/ProjectionTestSupport.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"

using namespace ProjectionTest;
using Domain::EPSG::Projection;
using Domain::EPSG::ProjectionDefinition;

namespace {

// Angles as the store hands them over: degrees through the dataset's factor
// 3.14159265358979/180, which puts 90° 2e-15 rad short of π/2.
constexpr double DatasetDegree = 3.14159265358979 / 180.0;
constexpr double WGS84a = 6378137.0;
constexpr double WGS84rf = 298.257223563;

ProjectionDefinition PolarLaea(double phi0Degrees, double lambda0Degrees)
{
    return Definition(9820, WGS84a, WGS84rf,
                      {{8801, phi0Degrees * DatasetDegree}, {8802, lambda0Degrees * DatasetDegree}, {8806, 0.0},
                       {8807, 0.0}});
}

struct GridPoint {
    const char* name;
    ProjectionDefinition definition;
    double latDegrees;
    double lonDegrees;
    double E;
    double N;
};

std::ostream& operator<<(std::ostream& out, const GridPoint& point) { return out << point.name; }

class DatasetCRS : public ::testing::TestWithParam<GridPoint> {};

TEST_P(DatasetCRS, ForwardAgreesWithTheIndependentFiguresToAMillimetre)
{
    const GridPoint& point = GetParam();
    auto projection = Make(point.definition);
    double E = 0.0, N = 0.0;
    ASSERT_TRUE(projection->GeogToGridMetres(point.latDegrees * Deg, point.lonDegrees * Deg, E, N));
    EXPECT_NEAR(E, point.E, 0.001);
    EXPECT_NEAR(N, point.N, 0.001);
}

TEST_P(DatasetCRS, InverseOfTheIndependentFiguresReturnsThePoint)
{
    const GridPoint& point = GetParam();
    auto projection = Make(point.definition);
    double lat = 0.0, lon = 0.0;
    ASSERT_TRUE(projection->GridToGeogMetres(point.E, point.N, lat, lon));
    const double a = point.definition.ellipsoid.a;
    const double dLon = std::remainder(lon - point.lonDegrees * Deg, 2.0 * M_PI);
    EXPECT_LT(a * std::hypot(lat - point.latDegrees * Deg, dLon * std::cos(lat)), 0.001)
        << lat / Deg << " " << lon / Deg;
}

// HD72 / EOV: Hotine variant B with αc = γc = 90° on GRS 1967.
const ProjectionDefinition EOV = Definition(9815, 6378160.0, 298.247167427,
    {{8811, 47.1443937222222 * DatasetDegree}, {8812, 19.0485717777778 * DatasetDegree}, {8813, 90.0 * DatasetDegree},
     {8814, 90.0 * DatasetDegree}, {8815, 0.99993}, {8816, 650000.0}, {8817, 200000.0}});

const ProjectionDefinition SwissLV95 = Definition(9815, 6377397.155, 299.1528128,
    {{8811, 46.9524055555556 * DatasetDegree}, {8812, 7.43958333333333 * DatasetDegree}, {8813, 90.0 * DatasetDegree},
     {8814, 90.0 * DatasetDegree}, {8815, 1.0}, {8816, 2600000.0}, {8817, 1200000.0}});

INSTANTIATE_TEST_SUITE_P(
    EPSG, DatasetCRS,
    ::testing::Values(
        // 3832 WGS 84 / PDC Mercator, used across the Pacific: east of 180° is
        // not a circumference west.
        GridPoint{"PDCMercatorEastOfTheAntimeridian",
                  Definition(9804, WGS84a, WGS84rf,
                             {{8801, 0.0}, {8802, 150.0 * DatasetDegree}, {8805, 1.0}, {8806, 0.0}, {8807, 0.0}}),
                  3.335, -164.655, 5047782.31002, 368976.40621},
        GridPoint{"PDCMercatorWestOfTheOrigin",
                  Definition(9804, WGS84a, WGS84rf,
                             {{8801, 0.0}, {8802, 150.0 * DatasetDegree}, {8805, 1.0}, {8806, 0.0}, {8807, 0.0}}),
                  -20.0, 130.0, -2226389.81587, -2258423.64910},
        // 3571 to 3576 North Pole LAEA, 6931 and 6932 EASE-Grid 2.0 North and South.
        GridPoint{"NorthPoleLaeaBeringSea", PolarLaea(90.0, 180.0), 80.0, 180.0, 0.0, -1115409.05096},
        GridPoint{"NorthPoleLaeaBeringSeaAcrossTheAntimeridian", PolarLaea(90.0, 180.0), 60.0, -170.0, 574744.13344,
                  -3259535.95492},
        GridPoint{"NorthPoleLaeaEurope", PolarLaea(90.0, 10.0), 70.0, 25.0, 575010.73763, -2145969.28775},
        // PROJ gives -8.55743, -7.18054 here, a millimetre out from the cancellation
        // in qP - q; these figures are the published formulas in 40-digit arithmetic.
        GridPoint{"NorthPoleLaeaElevenMetresFromThePole", PolarLaea(90.0, 10.0), 89.9999, -40.0, -8.55625524,
                  -7.17955061},
        GridPoint{"EaseGridNorth", PolarLaea(90.0, 0.0), 45.0, -100.0, -4815054.82102, 849024.07854},
        GridPoint{"EaseGridSouth", PolarLaea(-90.0, 0.0), -75.0, 120.0, 1446478.94249, -835125.00682},
        GridPoint{"EaseGridSouth30S", PolarLaea(-90.0, 0.0), -30.0, -60.0, -5526708.71167, 3190846.76241},
        GridPoint{"EaseGridSouthBeyondTheEquator", PolarLaea(-90.0, 0.0), 30.0, -60.0, -9551161.62120,
                  5514365.73307},
        // 23700 HD72 / EOV: a constant 4.3 cm came from asin(G·tan γ0) at 1 - ε.
        GridPoint{"EOVCentre", EOV, 47.1443937222222, 19.0485717777778, 650000.0, 200000.0},
        GridPoint{"EOVBudapestArea", EOV, 47.16, 19.505, 684607.84600, 201835.94499},
        GridPoint{"EOVSouthWest", EOV, 46.0, 16.5, 452588.71351, 76005.58221},
        GridPoint{"EOVNorthEast", EOV, 48.5, 22.5, 905038.55154, 356362.54430},
        // 2056 CH1903+ / LV95, the other east-west initial line.
        GridPoint{"LV95Bern", SwissLV95, 46.5, 7.5, 2604637.32118, 1149715.00028},
        GridPoint{"LV95NorthEast", SwissLV95, 47.5, 9.5, 2755209.64806, 1262912.60703}),
    [](const ::testing::TestParamInfo<GridPoint>& info) { return std::string(info.param.name); });

TEST(DatasetCRS, MercatorInverseOfAnEastingBeyondHalfACircumferenceWrapsOnce)
{
    auto mercator = Make(Definition(9804, WGS84a, WGS84rf,
                                    {{8801, 0.0}, {8802, 150.0 * Deg}, {8805, 1.0}, {8806, 0.0}, {8807, 0.0}}));
    double lat = 0.0, lon = 0.0;
    // 200° east of 150°E on the grid is 10°E.
    ASSERT_TRUE(mercator->GridToGeogMetres(200.0 * Deg * WGS84a, 0.0, lat, lon));
    EXPECT_NEAR(lon, -10.0 * Deg, 1e-12);
}

TEST(DatasetCRS, PolarLaeaHasUnitScaleAtThePoleAndConvergenceOfTheLongitude)
{
    struct Case {
        double phi0;
        double lat;
        double expectedConvergence;  // degrees
    };
    // λ0 = 10°; at 40°E the meridian leans 30° from grid north, west at the
    // north pole (the grid's north points to the pole) and east at the south pole.
    for (const Case& c : {Case{90.0, 75.0, -30.0}, Case{-90.0, -75.0, 30.0}}) {
        auto projection = Make(PolarLaea(c.phi0, 10.0));
        double E = 0, N = 0, convergence = 0, scale = 0;
        ASSERT_TRUE(projection->GeogToGridEx(c.lat * Deg, 40.0 * Deg, E, N, convergence, scale));
        EXPECT_NEAR(convergence, c.expectedConvergence * Deg, 1e-12);
        // Equal area: the scale along the parallel is above 1 off the pole.
        EXPECT_GT(scale, 1.0);
        ASSERT_TRUE(projection->GeogToGridEx(c.phi0 > 0 ? App::Pi / 2.0 : -App::Pi / 2.0, 40.0 * Deg, E, N,
                                             convergence, scale));
        EXPECT_EQ(E, 0.0);
        EXPECT_NEAR(N, 0.0, 1e-9);
        EXPECT_EQ(scale, 1.0);
        const double nearPole = (c.phi0 > 0 ? 1.0 : -1.0) * (App::Pi / 2.0 - 1e-7);
        ASSERT_TRUE(projection->GeogToGridEx(nearPole, 40.0 * Deg, E, N, convergence, scale));
        EXPECT_NEAR(scale, 1.0, 1e-12);
    }
}

TEST(DatasetCRS, PolarLaeaRoundTripsFromThePoleToTheEquatorToAMicrometre)
{
    for (double phi0 : {90.0, -90.0}) {
        auto projection = Make(PolarLaea(phi0, -40.0));
        const double side = phi0 > 0 ? 1.0 : -1.0;
        for (double distance : {1e-9, 1e-6, 1e-3, 0.1, 1.0, 10.0, 45.0, 90.0, 120.0}) {
            for (double lonDegrees : {-180.0, -40.0, 0.0, 95.5, 179.9}) {
                const double lat = side * (90.0 - distance) * Deg;
                double E = 0, N = 0, lat2 = 0, lon2 = 0;
                ASSERT_TRUE(projection->GeogToGridMetres(lat, lonDegrees * Deg, E, N));
                ASSERT_TRUE(projection->GridToGeogMetres(E, N, lat2, lon2)) << distance << " " << lonDegrees;
                const double dLon = std::remainder(lon2 - lonDegrees * Deg, 2.0 * M_PI);
                EXPECT_LT(WGS84a * std::hypot(lat2 - lat, dLon * std::cos(lat)), 1e-6) << distance << " " << lonDegrees;
            }
        }
        double lat = 0, lon = 0;
        ASSERT_TRUE(projection->GridToGeogMetres(0.0, 0.0, lat, lon));
        EXPECT_EQ(lat, side * App::Pi / 2.0);
        EXPECT_EQ(lon, -40.0 * DatasetDegree);
        // Beyond the disc the whole ellipsoid maps onto: refused, not a number.
        EXPECT_FALSE(projection->GridToGeogMetres(1.3e7, 0.0, lat, lon));
    }
}

TEST(DatasetCRS, OriginBeyondAPoleIsRefusedWithAReason)
{
    std::string error;
    EXPECT_EQ(Projection::Create(PolarLaea(90.001, 0.0), error), nullptr);
    EXPECT_NE(error.find("between the poles"), std::string::npos) << error;
}

// --- Every projected CRS of the reference store --------------------------------

// The store the set-up built for the user, else the one the test run builds.
std::filesystem::path ReferenceStorePath()
{
    const std::filesystem::path installed = std::filesystem::path(App::DefaultDatabasesFolder()) / "EPSG" / "epsg_v10.db";
    if (std::filesystem::exists(installed))
        return installed;
    return std::filesystem::path(KORVATEL_BINARY_DIR) / "epsg" / "epsg_v10.db";
}

struct AreaOfUse {
    int crsCode;
    double south, west, north, east;  // degrees, Greenwich longitudes
};

// The extent of each projected CRS's first usage.
constexpr const char* SqlProjectedCRSAreas =
    "select c.coord_ref_sys_code, e.bbox_south_bound_lat, e.bbox_west_bound_lon, e.bbox_north_bound_lat, "
    "e.bbox_east_bound_lon from epsg_coordinatereferencesystem c "
    "join epsg_usage u on u.usage_code = (select min(usage_code) from epsg_usage "
    "  where object_table_name = 'epsg_coordinatereferencesystem' and object_code = c.coord_ref_sys_code) "
    "join epsg_extent e on e.extent_code = u.extent_code "
    "where c.coord_ref_sys_kind = 'projected' and e.bbox_south_bound_lat is not null "
    "order by c.coord_ref_sys_code";

// PROJ's grid coordinates at the centre of each projected CRS's area, in the
// CRS's axis unit: code, latitude, Greenwich longitude, E, N.
struct IndependentFigures {
    double lat, lon, E, N;
};

std::map<int, IndependentFigures> ReadIndependentFigures()
{
    std::map<int, IndependentFigures> figures;
    std::ifstream in(std::string(KORVATEL_TEST_DATA_DIR) + "/projected_crs_centres_proj_golden.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        fields.imbue(std::locale::classic());
        int code = 0;
        IndependentFigures f{};
        if (fields >> code >> f.lat >> f.lon >> f.E >> f.N)
            figures[code] = f;
    }
    return figures;
}

TEST(ReferenceStoreProjections, EveryProjectedCRSAgreesWithPROJAndRoundTripsAtTheCentreOfItsAreaOrIsRefused)
{
    const std::filesystem::path path = ReferenceStorePath();
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "no reference store at " << path;
    const std::filesystem::path databases = std::filesystem::temp_directory_path() /
                                            ("dataset_projections_" + std::to_string(::getpid()));
    std::filesystem::create_directories(databases);
    {
        auto store = Domain::EPSG::EPSG_DB::OpenReference(path.string(), databases.string());
        ASSERT_TRUE(store && !store->HasError()) << (store ? store->GetErrorText() : "");

        std::vector<AreaOfUse> areas;
        DB::SQLiteQuery query(store->GetConnection()->GetHandle(), SqlProjectedCRSAreas);
        while (query.Step() == DB::StepResult::Row)
            areas.push_back({query.GetInt(0), query.GetDouble(1), query.GetDouble(2), query.GetDouble(3),
                             query.GetDouble(4)});
        ASSERT_GT(areas.size(), 5000u);

        const std::map<int, IndependentFigures> independent = ReadIndependentFigures();
        ASSERT_GT(independent.size(), 5000u);
        int supported = 0;
        int projected = 0;
        int compared = 0;
        std::vector<std::string> failures;
        for (const AreaOfUse& area : areas) {
            const Domain::EPSG::CoordRefSys* crs = store->GetCoordRefSysDAO()->Get(area.crsCode);
            ASSERT_NE(crs, nullptr) << area.crsCode;
            std::string error;
            auto projection = Projection::Create(crs, error);
            if (!projection) {
                // Methods the system does not compute, and definitions it cannot use, say so.
                EXPECT_FALSE(error.empty()) << area.crsCode;
                continue;
            }
            ++supported;
            // The centre of the box; one that crosses the antimeridian has west > east.
            const double east = area.east < area.west ? area.east + 360.0 : area.east;
            double lonDegrees = std::remainder((area.west + east) / 2.0, 360.0);
            // Projections take longitudes from the base CRS's prime meridian.
            const Domain::EPSG::PrimeMeridian* meridian =
                crs->GetBaseGeographicCRS()->GetDatum()->GetPrimeMeridian();
            const double meridianLongitude =
                meridian->GetUOM() ? meridian->GetUOM()->ToBase(meridian->greenwich_longitude) : 0.0;
            const double lat = (area.south + area.north) / 2.0 * Deg;
            const double lon = std::remainder(lonDegrees * Deg - meridianLongitude, 2.0 * M_PI);

            double E = 0, N = 0, lat2 = 0, lon2 = 0;
            const std::string label = std::to_string(area.crsCode) + " " + crs->GetName();
            if (!projection->GeogToGridMetres(lat, lon, E, N) || !projection->GridToGeogMetres(E, N, lat2, lon2)) {
                failures.push_back(label + ": refused the centre of its own area");
                continue;
            }
            ++projected;
            if (!std::isfinite(E) || !std::isfinite(N) || !std::isfinite(lat2) || !std::isfinite(lon2)) {
                failures.push_back(label + ": not a number");
                continue;
            }
            const double a = projection->GetEllipsoid().a;
            const double dLon = std::remainder(lon2 - lon, 2.0 * M_PI);
            const double ground = a * std::hypot(lat2 - lat, dLon * std::cos(lat));
            if (!(ground < 0.001))
                failures.push_back(label + ": round trip " + std::to_string(ground) + " m");

            const auto figures = independent.find(area.crsCode);
            if (figures == independent.end())
                continue;
            ++compared;
            // The same centre in the axis unit, to the figures' own precision.
            double axisE = 0, axisN = 0;
            ASSERT_TRUE(projection->GeogToGrid(lat, lon, axisE, axisN)) << label;
            const double metres = projection->GetMetresPerAxisUnit();
            const double off = metres * std::hypot(axisE - figures->second.E, axisN - figures->second.N);
            if (!(off < 0.001))
                failures.push_back(label + ": " + std::to_string(off) + " m from PROJ's figures");
        }
        EXPECT_GT(supported, 5000);
        EXPECT_EQ(projected, supported);
        EXPECT_GT(compared, 5000);
        for (const std::string& failure : failures)
            ADD_FAILURE() << failure;
    }
    std::error_code ignored;
    std::filesystem::remove_all(databases, ignored);
}

}  // namespace
