// NTv2 grid files, binary (.gsb) and text (.gsa): read whole and on demand, then
// shift a few points both ways through whatever was read.
#include "domain/epsg/operations/NTv2GridFile.h"
#include "fuzz/FuzzSupport.h"

#ifndef KORVATEL_NTV2_EXTENSION
#define KORVATEL_NTV2_EXTENSION "gsb"
#endif

using Domain::EPSG::NTv2GridFile;
using Domain::EPSG::NTv2GridPoint;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = Fuzz::WriteInput("grid." KORVATEL_NTV2_EXTENSION, data, size);
    for (const bool loadData : {true, false}) {
        int code = 0;
        const auto grid = NTv2GridFile::Open(path, true, loadData, nullptr, code);
        NTv2GridFile::GetErrorText(code);
        if (!grid)
            continue;
        for (const bool forward : {true, false}) {
            NTv2GridPoint points[] = {{0.5, 0.5}, {1.5, 0.5}, {-3.0, 46.0}, {7.5, 47.0}, {1e300, -1e300}};
            NTv2GridFile::Shift(grid.get(), 1.0, 5, points, forward);
        }
    }
    return 0;
}
