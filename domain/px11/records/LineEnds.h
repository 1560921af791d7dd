#pragma once
// Files whose lines end in a carriage return alone, as old Mac programs wrote them:
// the readers end lines at line feeds, so such a file reads as one line of every
// record. It is refused saying why, never read as records cut at random.

#include <string>
#include <string_view>

namespace Domain {

// Why such a file is refused.
inline constexpr const char* CROnlyLineEndsReason =
    "its lines end in a carriage return alone (CR), so that it reads as one line; the file must end its lines in LF "
    "or CR LF";

// The first 64 KiB of the file as bytes; empty when it cannot be read.
std::string FileStart(const std::string& fileName);

// The bytes hold a carriage return and no line feed.
bool EndsLinesWithCROnly(std::string_view bytes);

}  // namespace Domain
