// The stream source over a plain file and over the same bytes as a zip entry:
// lines, fixed 80-character records, line counts and positions. Over a file with
// line ends, the lines' bytes read in blocks, and in parts by sources of their own,
// must give the lines ReadLine gives.
#include "app/StreamSource.h"
#include "app/Zip.h"
#include "fuzz/FuzzSupport.h"

#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

void ReadLineBytesAlike(const std::string& path)
{
    App::StreamSource source(path);
    if (!source.IsOpen() || !source.HasLineEnds())
        return;
    std::vector<std::string> lines;
    for (int i = 0; i < 100000 && !source.Eof(); ++i)
        lines.push_back(source.ReadLine());
    if (!source.Eof())
        return;
    for (const std::int64_t size : {std::int64_t{1}, std::int64_t{7}, std::int64_t{100}, std::int64_t{4099}}) {
        App::StreamSource blocks(path);
        std::string bytes;
        int count = 0;
        while (!blocks.Eof()) {
            const int read = blocks.ReadLineBytes(bytes, size);
            if (read <= 0)
                std::abort();
            count += read;
        }
        if (App::LinesFromBytes(bytes, count) != lines)
            std::abort();

        bytes.clear();
        count = 0;
        auto parts = blocks.OpenAgain();
        if (!parts)
            std::abort();
        for (std::int64_t from = 0; from < blocks.GetSize(); from += size) {
            const int read = parts->ReadLinesStartingIn(bytes, from, from + size);
            if (read < 0)
                std::abort();
            count += read;
        }
        if (App::LinesFromBytes(bytes, count) != lines)
            std::abort();
    }
}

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
    ReadLineBytesAlike(plain);
    // The bytes as an archive of their own ("x.zip > entry" names one entry).
    const std::string archive = Fuzz::WriteInput("nav.zip", data, size);
    ReadAll(archive);
    ReadAll(archive + " > nav.txt");
    return 0;
}
