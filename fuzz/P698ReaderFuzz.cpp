// UKOOA P6/98 files: every line dispatched by its code to its parser, the header's
// bin grid checks and the perimeter lists.
#include "domain/px11/records/P698Reader.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Domain::P698Reader reader(Fuzz::WriteInput("bin_grid.p698", data, size));
    if (!reader.Read())
        return 0;
    reader.GetHeader().HasBinGridParameters();
    reader.GetHeader().HasBinGridExtent();
    return 0;
}
