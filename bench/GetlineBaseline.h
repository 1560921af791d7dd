#pragma once
// The floor of the readers of text files: every line of the file read with
// std::getline and nothing done with it.

#include <cstddef>
#include <fstream>
#include <string>

namespace Bench {

// The bytes of the lines of the file at path, read line by line.
inline std::size_t GetlineBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::size_t bytes = 0;
    while (std::getline(in, line))
        bytes += line.size();
    return bytes;
}

}  // namespace Bench
