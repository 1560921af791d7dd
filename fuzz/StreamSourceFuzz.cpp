// The stream source over a plain file and over the same bytes as a zip entry:
// lines, fixed 80-character records, line counts and positions.
#include "app/StreamSource.h"
#include "app/Zip.h"
#include "fuzz/FuzzSupport.h"

namespace {

void ReadAll(const std::string& path)
{
    {
        App::StreamSource lines(path);
        if (!lines.IsOpen())
            return;
        for (int i = 0; i < 100000 && !lines.Eof(); ++i)
            lines.ReadLine();
        lines.CountLines(0, lines.GetSize());
        lines.GetLineStart(lines.GetSize() / 2);
        lines.FindPreviousLineFeed(lines.GetSize() / 3);
    }
    App::StreamSource records(path);
    for (int i = 0; i < 100000 && !records.Eof(); ++i)
        records.ReadFixed(80);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string plain = Fuzz::WriteInput("nav.txt", data, size);
    ReadAll(plain);
    // The bytes as an archive of their own ("x.zip > entry" names one entry).
    const std::string archive = Fuzz::WriteInput("nav.zip", data, size);
    ReadAll(archive);
    ReadAll(archive + " > nav.txt");
    return 0;
}
