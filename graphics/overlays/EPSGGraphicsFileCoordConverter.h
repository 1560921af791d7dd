#pragma once
// The overlay converter on the EPSG engine. Initialise recreates the source CRS of the
// description as user records of a private in-memory store (prime meridian, ellipsoid,
// datum, geographic CRS, its position vector transformation to WGS 84 and, for a
// projected source, the projected CRS with a new projection) and takes the prepared
// operations out of it. Convert then chains: inverse source projection (or the source
// angles times unitFactor), source datum to WGS 84, WGS 84 to the target datum (fromWGS84)
// and the target projection (or degrees, x the longitude). Angles pass between the steps
// as radians.
//
// The creator keeps targetProjection and fromWGS84 alive while the converter lives.

#include "graphics/GraphicsFileCoordConverter.h"

#include <memory>
#include <string>

namespace Domain::EPSG {
class EPSG_DB;
class EPSG_ModuleData;
class Projection;
class CoordinateTransformation;
class CoordOp;
}  // namespace Domain::EPSG

namespace App {

class EPSGGraphicsFileCoordConverter : public GraphicsFileCoordConverter {
public:
    // Either operation may be null: no datum shift into the target, or a result in degrees.
    EPSGGraphicsFileCoordConverter(const Domain::EPSG::Projection* targetProjection,
                                   const Domain::EPSG::CoordinateTransformation* fromWGS84,
                                   const std::string& databasesFolder);
    ~EPSGGraphicsFileCoordConverter() override;

    // Releases what an earlier call built, then builds again from sourceSummary. Ready
    // only when every record was stored and every operation the source needs was built.
    void Initialise() override;
    // Allocates nothing.
    bool Convert(double& x, double& y) override;

    // The store of the last Initialise (null before), for inspection.
    Domain::EPSG::EPSG_DB* GetWorkingDB() const { return workingDB.get(); }

    // Rotations of a description are radians; the store keeps them in arc-seconds of
    // the same constant the .prj reader divides by, so that a .prj's seconds come back.
    static constexpr double ArcSecondsPerRadian = 1.0 / 4.8481368e-06;

private:
    void Release();
    // Steps of Initialise; each false when the store or the CRS manager refuses.
    bool CreateSourceRecords(Domain::EPSG::CoordOp*& transformation);
    bool CreateOperations(const Domain::EPSG::CoordOp* transformation);

    std::unique_ptr<Domain::EPSG::EPSG_DB> workingDB;
    std::unique_ptr<Domain::EPSG::EPSG_ModuleData> moduleData;
    std::string databasesFolder;
    const Domain::EPSG::Projection* targetProjection;
    const Domain::EPSG::CoordinateTransformation* fromWGS84;
    std::unique_ptr<Domain::EPSG::CoordinateTransformation> toWGS84;
    const Domain::EPSG::Projection* sourceProjection = nullptr;  // held by moduleData
    double sourceLinearUnitFactor = 1.0;                        // metres per unit of a projected source
};

// The caller owns the result until it hands it to an overlay reader.
std::unique_ptr<EPSGGraphicsFileCoordConverter> CreateEPSGGraphicsFileCoordConverter(
    const Domain::EPSG::Projection* targetProjection, const Domain::EPSG::CoordinateTransformation* fromWGS84,
    const std::string& databasesFolder);

}  // namespace App
