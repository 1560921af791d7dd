#pragma once
// A UTF-8 byte-order mark at the start of an exchange file is no part of its
// first record: deliveries often come with one. The stream sources decode
// Windows-1252, where its three bytes are three letters.

#include <string>
#include <string_view>

namespace Domain {

// Removes the mark, as on disk or as decoded from Windows-1252, from the front
// of the line; true when there was one.
inline bool RemoveByteOrderMark(std::string& line)
{
    for (const std::string_view mark : {std::string_view("\xEF\xBB\xBF"), std::string_view("\xC3\xAF\xC2\xBB\xC2\xBF")})
        if (line.starts_with(mark)) {
            line.erase(0, mark.size());
            return true;
        }
    return false;
}

}  // namespace Domain
