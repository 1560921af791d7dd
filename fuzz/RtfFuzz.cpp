// Rich-text files given to the report writers' include operations.
#include "domain/preplot/output/report/RTFReader.h"
#include "domain/preplot/output/report/RichTextDocument.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    App::RichTextDocument document;
    std::string error;
    App::ReadRTF(Fuzz::AsText(data, size), document, &error);
    return 0;
}
