#pragma once
// A P1/11 header written by the file builder from the reference store (ED50 / UTM
// zone 31N with its base ED50 and WGS 84 through a seven-parameter Helmert
// transformation), the variant data that ties record types to its CRSs, and
// position records with points the coordinate converter (or its inverse projection)
// computed. Skipped when the set-up built no reference store.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "app/AppTypes.h"
#include "app/StringUtils.h"
#include "domain/epsg/entities/EPSGUtils.h"
#include "domain/epsg/operations/CoordConverter.h"
#include "domain/epsg/operations/CustomConcatenatedOperation.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/px11/checks/PxRecordsVariantData.h"
#include "domain/px11/checks/integrity/Px11IntegrityChecker.h"
#include "domain/px11/export/FileBuilder.h"
#include "domain/px11/generated/PxRecordsP1.h"
#include "domain/px11/header/Px11EntitiesP1.h"
#include "domain/px11/header/Px11Header.h"
#include "domain/px11/types/Px11DataTypes.h"

namespace PositionCheck {

using namespace Domain;
namespace EPSG = Domain::EPSG;

constexpr std::int32_t ProjectedCode = 23031;  // ED50 / UTM zone 31N
constexpr std::int32_t HelmertCode = 1311;     // ED50 to WGS 84 (18), Position Vector

struct Point {
    double easting = 0.0;
    double northing = 0.0;
    double latitude = 0.0;  // degrees
    double longitude = 0.0;
};

inline std::string Describe(const std::vector<PxRecordErrors>& messages)
{
    std::string text;
    for (const PxRecordErrors& message : messages)
        text += "line " + std::to_string(message.lineNumber) + ": " + message.errors.front().text + "\n";
    return text;
}

class Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = App::DefaultDatabasesFolder();
        reference = EPSG::EPSG_DB::OpenReferenceStore(folder);
        if (!reference || reference->HasError())
            GTEST_SKIP() << "no reference store in the databases folder";
        FileBuilder builder(&header);
        builder.AddStandardUnits();
        builder.AddCRS(reference->GetCoordRefSysDAO()->Get(ProjectedCode), reference->GetCoordRefSysDAO()->Get(4326));
        builder.AddTransformation(reference->GetCoordOpDAO()->Get(HelmertCode));
        projected = builder.GetProjectCRSNumber();
        geographic = builder.GetBaseGeographicCRSNumber();
        wgs84 = builder.GetFurtherGeographicCRSNumber();
        options.GroundResolution = 0.01;
    }

    // Record type key gives CRS A, B and C; a blank CRS C Number is filed as the
    // integer null, as the record type's registration does.
    void DefinePositionRecordType(std::int32_t key, std::int32_t crsA, std::int32_t crsB,
                                  std::int32_t crsC = App::UnsetIntegerValue)
    {
        variantData.SetPositionRecordCRS(key, 1, crsA);
        variantData.SetPositionRecordCRS(key, 2, crsB);
        variantData.SetPositionRecordCRS(key, 3, crsC);
    }

    std::unique_ptr<Px11IntegrityChecker> MakeChecker()
    {
        return std::make_unique<Px11IntegrityChecker>(1, options, &header, &rejected, &variantData, folder);
    }

    // The ED50 latitude and longitude of ED50 / UTM zone 31N points, as the coordinate
    // converter computes them (one conversion of the converter searches the whole store).
    std::vector<Point> ConvertWithConverter(const std::vector<std::pair<double, double>>& grid)
    {
        CoordConverter converter(EPSG::GetReferenceDBPath(folder), folder);
        converter.SetSourceCRS(ProjectedCode);
        converter.SetTargetCRS(4230);
        std::vector<CoordStr> rows;
        for (const auto& [easting, northing] : grid)
            rows.push_back(CoordStr{"", "", Utils::FloatToStrRoundTrip(easting), Utils::FloatToStrRoundTrip(northing)});
        std::string error;
        EXPECT_TRUE(converter.ParseSourceCoords(rows, error)) << error;
        EXPECT_TRUE(converter.ConvertSourceToTarget(error)) << error;
        std::vector<Point> points;
        for (std::size_t k = 0; k < grid.size() && k < converter.GetTargetPoints().size(); ++k) {
            const Coord& result = converter.GetTargetPoints()[k];
            points.push_back(Point{grid[k].first, grid[k].second, result.latitude * 180.0 / std::numbers::pi,
                                   result.longitude * 180.0 / std::numbers::pi});
        }
        return points;
    }

    // The same point through the inverse projection alone, which is what the converter
    // does between a projected CRS and its base.
    Point Compute(double easting, double northing)
    {
        EPSG::CustomConcatenatedOperation chain(std::vector<const EPSG::CoordOp*>{},
                                                reference->GetCoordRefSysDAO()->Get(ProjectedCode),
                                                reference->GetCoordRefSysDAO()->Get(4230), folder, false);
        double latitude = 0.0, longitude = 0.0, e = easting, n = northing;
        EXPECT_FALSE(chain.HasError()) << chain.GetErrorText();
        EXPECT_TRUE(chain.Convert(latitude, longitude, e, n));
        return Point{easting, northing, latitude * 180.0 / std::numbers::pi, longitude * 180.0 / std::numbers::pi};
    }

    template <class Entity>
    static void SetCoordinates(Entity& entity, const Point& a, const Point& b)
    {
        entity.CRSACoordinate1 = Px11::Variant::FromValue(a.easting, Px11::FloatType);
        entity.CRSACoordinate2 = Px11::Variant::FromValue(a.northing, Px11::FloatType);
        entity.CRSBCoordinate1 = Px11::Variant::FromValue(b.latitude, Px11::FloatType);
        entity.CRSBCoordinate2 = Px11::Variant::FromValue(b.longitude, Px11::FloatType);
    }

    // A P1 record of the record type whose CRS A coordinates are a's grid and CRS B
    // coordinates b's geographic position.
    std::unique_ptr<PxRecord_P1> MakeP1(std::int32_t key, const Point& a, const Point& b)
    {
        const std::string line = "P1 line " + std::to_string(++lineNumber);
        auto record = std::make_unique<PxRecord_P1>(line, lineNumber);
        Px11::P1_PositionRecord position(line, lineNumber);
        position.RecordTypeNumber = key;
        SetCoordinates(position, a, b);
        record->Entities.push_back(position);
        return record;
    }

    std::string folder;
    std::unique_ptr<EPSG::EPSG_DB> reference;
    Px11Header header;
    Px11Header rejected;
    PxRecordsVariantData variantData;
    Px11CheckOptions options;
    std::int32_t projected = 0;
    std::int32_t geographic = 0;
    std::int32_t wgs84 = 0;
    std::int32_t lineNumber = 0;
};

}  // namespace PositionCheck
