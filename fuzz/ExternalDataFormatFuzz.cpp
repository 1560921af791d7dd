// The external data format string ("DD MM SSSS H ddd mm ssss h", field letters and
// widths): parsed and checked for every data type.
#include "domain/project/model/ExdatParms.h"
#include "domain/project/model/ExternalData.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = Fuzz::AsText(data, size);
    for (int dataType = 0; dataType < 8; ++dataType) {
        Domain::ExdatParms parms;
        parms.format = std::string(text);
        parms.Type = dataType % 4;
        parms.delimited = dataType >= 4;
        parms.delimiter = "^t";
        Domain::ExternalDataFormat format(parms);
        format.Check();
        for (const auto& field : format.GetFields())
            (void)field;
    }
    return 0;
}
