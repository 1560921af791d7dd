/*
 * Reads the raw start of a file and tests whether its lines end in carriage returns alone.
 */
#include "domain/px11/records/LineEnds.h"

#include <algorithm>
#include <fstream>

namespace Domain {

std::string FileStart(const std::string& fileName)
{
    constexpr std::size_t Length = 65536;
    std::ifstream in(fileName, std::ios::binary);
    std::string bytes(Length, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(Length));
    // A shorter or unopened file gives a smaller gcount, which cuts the padding off.
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return bytes;
}

bool EndsLinesWithCROnly(std::string_view bytes)
{
    return bytes.find('\r') != std::string_view::npos && bytes.find('\n') == std::string_view::npos;
}

}  // namespace Domain
