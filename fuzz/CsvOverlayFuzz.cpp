// CSV polygon overlay files read by the CSV overlay reader.
#include "graphics/overlays/GraphicsFileReaderCSV.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = Fuzz::WriteInput("overlay.csv", data, size);
    App::GraphicsFileReaderCSV reader(path);
    reader.Load();
    return 0;
}
