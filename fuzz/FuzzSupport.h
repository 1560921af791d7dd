#pragma once
// What every fuzz target shares: the input as a file in a folder of this process,
// removed again when the process ends.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

namespace Fuzz {

// Whole files above this size are passed over: a run is to find faults, not to
// measure how long a large file takes.
constexpr std::size_t MaxFileSize = 256 * 1024;

inline const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("korvatel_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    static const struct Remover {
        ~Remover()
        {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    } remover;
    return folder;
}

inline std::string WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path path = Folder() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path.string();
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// Splits the input at its first occurrence of the separator (or in the middle).
inline std::pair<std::string_view, std::string_view> SplitInput(std::string_view text, std::string_view separator)
{
    const std::size_t at = text.find(separator);
    if (at == std::string_view::npos)
        return {text.substr(0, text.size() / 2), text.substr(text.size() / 2)};
    return {text.substr(0, at), text.substr(at + separator.size())};
}

}  // namespace Fuzz
