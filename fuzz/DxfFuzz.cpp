// DXF overlay files read by the DXF file reader.
#include "graphics/dxf/DXFFileReader.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = Fuzz::WriteInput("overlay.dxf", data, size);
    App::DXFFileReader reader;
    reader.Read(path);
    return 0;
}
