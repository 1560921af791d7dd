#pragma once
// A text file with CR LF line ends in the temporary folder for the reader and import
// tests, removed with the object; reading a whole file with a reader.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace ImportTests {

class TempFile {
public:
    explicit TempFile(const std::vector<std::string>& lines)
        : path(std::filesystem::temp_directory_path() /
               ("korvatel_px11_import_" + std::to_string(::getpid()) + "_" + std::to_string(++counter) + ".txt"))
    {
        std::ofstream out(path, std::ios::binary);
        for (const std::string& line : lines)
            out << line << "\r\n";
    }
    ~TempFile() { std::filesystem::remove(path); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    std::string Path() const { return path.string(); }

private:
    static inline int counter = 0;
    std::filesystem::path path;
};

// Start, Step until the reader is finished, Finish.
template <class Reader>
void ReadAll(Reader& reader)
{
    reader.Start();
    while (!reader.IsFinished())
        reader.Step();
    reader.Finish();
}

}  // namespace ImportTests
