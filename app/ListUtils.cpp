/*
 * Copies text lines between string vectors, a GUI line list and text files. Texts are UTF-8 in
 * memory, and conversion to or from Windows-1252 happens line by line at the file boundary. The
 * functions share no state; the list copies replace the target's content, while reading a file
 * adds to it.
 */
#include "app/ListUtils.h"

#include "app/Cp1252.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <fstream>

namespace Utils {

void StringsToVector(const StringListAccess& strings, std::vector<std::string>& texts)
{
    texts.clear();
    const int count = strings.Count();
    // A negative count cast to size_t would become a huge reservation, so it counts as 0.
    texts.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
    for (int i = 0; i < count; ++i) {
        texts.push_back(strings.Get(i));
    }
}

int VectorToStrings(const std::vector<std::string>& texts, StringListAccess& strings)
{
    strings.Clear();
    for (const std::string& text : texts) {
        strings.Add(text);
    }
    return static_cast<int>(texts.size());
}

bool WriteLinesToFile(const std::string& path, const std::vector<std::string>& texts, bool append)
{
    // Binary mode, so that Windows does not expand the explicit CR LF to CR CR LF.
    std::FILE* file = std::fopen(path.c_str(), append ? "ab" : "wb");
    if (file == nullptr) {
        return false;
    }
    bool written = true;
    std::string bytes;
    for (const std::string& text : texts) {
        // ASCII is the same in both encodings: only other lines need converting.
        const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
        // The view points into bytes, which therefore lives outside the loop.
        const std::string_view line = ascii ? std::string_view(text) : std::string_view(bytes = Utf8ToCp1252(text));
        if (std::fwrite(line.data(), 1, line.size(), file) != line.size() || std::fwrite("\r\n", 1, 2, file) != 2) {
            written = false;
            break;
        }
    }
    // Closing flushes the buffer, so a full disk may show up only here.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

bool ReadLinesFromFile(const std::string& path, std::vector<std::string>& texts)
{
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) {
        return false;
    }
    // Collected apart, so a read error halfway leaves texts unchanged.
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(Cp1252ToUtf8(line));
    }
    if (file.bad()) {
        return false;
    }
    texts.insert(texts.end(), lines.begin(), lines.end());
    return true;
}

}  // namespace Utils
