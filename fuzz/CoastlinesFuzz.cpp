// The coastline reader as the plot's coastline layer uses it, over a shoreline file made
// of the input: split at "|SHX|", "|DBF|" and "|PRJ|" into the four files of
// <folder>/Maps/GSHHS_i_L1, whose polygons near the North Sea are read, cut to a window
// in degrees, converted into UTM zone 31N and clipped to the map rectangle of the
// limits, with the border line.
#include "app/AppTypes.h"
#include "domain/epsg/operations/EllipsoidShape.h"
#include "domain/epsg/operations/Projection.h"
#include "fuzz/FuzzSupport.h"
#include "graphics/dxf/CoastlineParms.h"
#include "graphics/overlays/GraphicsFileReaderCoastlines.h"

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

constexpr double RadiansPerDegree = 0.017453292519943295;

// WGS 84 / UTM zone 31N from its definition: the target needs no EPSG store.
std::unique_ptr<Domain::EPSG::Projection> MakeUTM31N()
{
    Domain::EPSG::ProjectionDefinition definition;
    definition.methodCode = 9807;
    definition.methodName = Domain::EPSG::Projection::GetMethodName(9807);
    definition.conversionName = "UTM zone 31N";
    definition.crsName = "WGS 84 / UTM zone 31N";
    std::string error;
    if (!Domain::EPSG::EllipsoidShape::FromInverseFlattening(6378137.0, 298.257223563, definition.ellipsoid, error))
        return nullptr;
    definition.parameters = {{8801, 0.0}, {8802, 3.0 * RadiansPerDegree}, {8805, 0.9996}, {8806, 500000.0}, {8807, 0.0}};
    return Domain::EPSG::Projection::Create(definition, error);
}

void WritePart(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::unique_ptr<Domain::EPSG::Projection> utm = MakeUTM31N();
    const std::filesystem::path maps = Fuzz::Folder() / "Maps";
    std::filesystem::create_directories(maps);
    auto [shp, rest1] = Fuzz::SplitInput(Fuzz::AsText(data, size), "|SHX|");
    auto [shx, rest2] = Fuzz::SplitInput(rest1, "|DBF|");
    auto [dbf, prj] = Fuzz::SplitInput(rest2, "|PRJ|");
    WritePart(maps / "GSHHS_i_L1.shp", shp);
    WritePart(maps / "GSHHS_i_L1.shx", shx);
    WritePart(maps / "GSHHS_i_L1.dbf", dbf);
    WritePart(maps / "GSHHS_i_L1.prj", prj);

    App::Coastlines::parms_struct parms;
    parms.databasesFolder = Fuzz::Folder().string();
    parms.resolution = 0;
    parms.projection = utm.get();
    parms.limits = App::MakeExtent(-2.0, 8.0, 47.0, 57.0);
    parms.drawLimitsOutline = true;
    App::GraphicsFileReaderCoastlines reader(parms);
    if (reader.Load())
        reader.GetExtent();
    return 0;
}
