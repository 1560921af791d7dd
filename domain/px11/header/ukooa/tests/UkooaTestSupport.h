#pragma once
// A UKOOA builder writing into a temporary file, and the file's lines read back
// as the exchange-file readers see them (Windows-1252, CR LF).

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/Cp1252.h"
#include "app/DateTime.h"
#include "app/StreamWriter.h"
#include "domain/px11/header/ukooa/UkooaFileBuilder.h"

namespace UkooaTest {

// 16 December 2026, 23:27:00, a Wednesday.
inline App::TDateTime FixedTime()
{
    return *App::TryEncodeDateTime({2026, 12, 16}, {23, 27, 0, 0});
}

class WrittenFile {
public:
    explicit WrittenFile(int fileType, Domain::UkooaFileBuilderParms parms = {})
    {
        static int counter = 0;
        path = std::filesystem::temp_directory_path() /
               ("ukooa_" + std::to_string(::getpid()) + "_" + std::to_string(++counter) + ".txt");
        writer = std::make_unique<App::TextStreamWriter>(path.string());
        builder = Domain::UkooaFileBuilder::Create(fileType, writer.get(), parms);
        if (builder)
            builder->SetClock(FixedTime);
    }
    ~WrittenFile()
    {
        builder.reset();
        writer.reset();
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }

    // Destroys the builder, closes the file and reads its lines; every line
    // must end with CR LF.
    std::vector<std::string> Lines()
    {
        builder.reset();
        EXPECT_TRUE(writer->Close()) << writer->GetErrorText();
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (start < bytes.size()) {
            const std::size_t end = bytes.find("\r\n", start);
            if (end == std::string::npos) {
                ADD_FAILURE() << "last line without CR LF";
                break;
            }
            const std::string line = bytes.substr(start, end - start);
            EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a lone line break inside a line";
            lines.push_back(Utils::Cp1252ToUtf8(line));
            start = end + 2;
        }
        return lines;
    }

    std::filesystem::path path;
    std::unique_ptr<App::TextStreamWriter> writer;
    std::unique_ptr<Domain::UkooaFileBuilder> builder;
};

// The lines whose first columns hold the code.
inline std::vector<std::string> WithCode(const std::vector<std::string>& lines, const std::string& code)
{
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        if (line.compare(0, code.size(), code) == 0)
            found.push_back(line);
    }
    return found;
}

inline std::string Blanks(std::size_t count) { return std::string(count, ' '); }

// The text padded with blanks to width characters.
inline std::string Padded(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : text + Blanks(width - text.size());
}

}  // namespace UkooaTest
