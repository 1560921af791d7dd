// NADCON .las/.los pairs: the input is split into the two files (at "|LOS|", else
// in the middle); the pair is opened as a grid area and shifts a few points.
#include "domain/epsg/operations/NadconGrid.h"
#include "fuzz/FuzzSupport.h"

#include <filesystem>
#include <fstream>

using Domain::EPSG::NadCon;
using Domain::EPSG::NadConGridHeader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto [las, los] = Fuzz::SplitInput(Fuzz::AsText(data, size), "|LOS|");
    const std::filesystem::path folder = Fuzz::Folder() / "nadcon";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "conus.las", std::ios::binary | std::ios::trunc).write(las.data(), las.size());
    std::ofstream(folder / "conus.los", std::ios::binary | std::ios::trunc).write(los.data(), los.size());
    NadConGridHeader header;
    if (NadCon::ReadGridHeader(header, (folder / "conus.las").string())) {
        header.GetXMax();
        header.GetYMax();
    }
    bool success = false;
    NadCon grid(folder.string(), success);
    if (success) {
        const double points[][2] = {{0.6, -1.7}, {0.5, -1.6}, {0.0, 0.0}, {1e10, -1e10}};
        for (const auto& p : points) {
            for (const int direction : {1, -1}) {
                double latitude = p[0], longitude = p[1];
                grid.Shift(latitude, longitude, direction);
            }
        }
    }
    return 0;
}
