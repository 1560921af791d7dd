/*
 * Drives the text and zip stream writers against real files and checks the bytes that reach the
 * disk. A test creates a writer, sends it lines, and then closes it or lets it go out of scope;
 * only after that is the output read back, through ReadFile for plain text or minizip for
 * archives. Failures to open show in GetErrors straight after creation, while failures to write
 * have surfaced by the time Close returns false. The same lines end in CR LF in a text file and in
 * a bare LF in a zip entry.
 */
#include "app/StreamWriter.h"

#include "app/DateTime.h"

#include "app/tests/TestSupport.h"

#include <gtest/gtest.h>
#include <minizip/unzip.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

using TestSupport::ReadFile;

class StreamWriterFiles : public TestSupport::FolderTest {};

// With no encoding given, the text writer turns UTF-8 input into Windows-1252: the two bytes C2 B0
// of the degree sign become the single byte B0. An empty line still writes its CR LF, and a
// negative indent counts as none.
TEST_F(StreamWriterFiles, TextWriterEndsLinesWithCrLfInWindows1252)
{
    const fs::path path = folder / "out.txt";
    std::unique_ptr<App::StreamWriter> writer(App::CreateTextStreamWriter(path.string()));
    ASSERT_FALSE(writer->HasErrors());
    writer->WriteLine("52\xC2\xB0N");
    writer->WriteLine("");
    writer->WriteIndented("x", 3);
    writer->WriteIndented("x", -2);
    EXPECT_TRUE(writer->Close());
    EXPECT_EQ(ReadFile(path), "52\xB0N\r\n\r\n   x\r\nx\r\n");
}

// A writer that could not open its file is still a usable object: it holds one message, swallows
// lines, and returns false from Close without creating anything.
TEST_F(StreamWriterFiles, TextWriterInMissingFolderReportsAndDropsLines)
{
    const std::string path = (folder / "missing" / "out.txt").string();
    std::unique_ptr<App::StreamWriter> writer(App::CreateTextStreamWriter(path));
    EXPECT_EQ(writer->GetErrors(), (App::StringList{"Unable to open output file: " + path}));
    writer->WriteLine("dropped");
    EXPECT_FALSE(writer->Close());
    EXPECT_FALSE(fs::exists(path));
}

// On Linux /dev/full opens normally and then refuses each write for lack of space, so creation
// succeeds and the error comes later. The loop sends 10000 lines of 102 bytes, about a megabyte,
// yet just one error may be recorded.
TEST_F(StreamWriterFiles, TextWriterReportsWriteFailure)
{
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    std::unique_ptr<App::StreamWriter> writer(App::CreateTextStreamWriter("/dev/full"));
    ASSERT_FALSE(writer->HasErrors());
    // Buffered writes fail at the latest when the buffer is flushed.
    for (int i = 0; i < 10000; ++i) {
        writer->WriteLine(std::string(100, 'x'));
    }
    EXPECT_FALSE(writer->Close());
    ASSERT_EQ(writer->GetErrors().size(), 1u);
    EXPECT_NE(writer->GetErrors()[0].find("/dev/full"), std::string::npos);
}

// Close is not called here: the inner scope destroys the writer, and that alone has to finish the
// archive before minizip opens it.
TEST_F(StreamWriterFiles, ZipWriterMakesOneDeflatedEntryWithLfLines)
{
    const fs::path archivePath = folder / "map.kmz";
    const App::TDateTime before = App::Now();
    {
        std::unique_ptr<App::StreamWriter> writer(App::CreateZipStreamWriter(archivePath.string(), "map.kml"));
        ASSERT_FALSE(writer->HasErrors());
        writer->WriteLine("<kml>");
        writer->WriteLine("");
        writer->WriteIndented("</kml>", 1);
    }
    unzFile archive = unzOpen64(archivePath.c_str());
    ASSERT_NE(archive, nullptr);
    ASSERT_EQ(unzGoToFirstFile(archive), UNZ_OK);
    char name[256] = {};
    unz_file_info64 info{};
    ASSERT_EQ(unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0), UNZ_OK);
    EXPECT_STREQ(name, "map.kml");
    // Method 8 is deflate in the zip format.
    EXPECT_EQ(info.compression_method, 8u);
    // minizip counts months from 0, hence the + 1. The tolerance of a whole day below covers a run
    // in which the date changes after `before` is taken.
    const auto stored = App::TryEncodeDate(static_cast<int>(info.tmu_date.tm_year),
                                           static_cast<int>(info.tmu_date.tm_mon) + 1,
                                           static_cast<int>(info.tmu_date.tm_mday));
    ASSERT_TRUE(stored.has_value());
    EXPECT_NEAR(*stored, static_cast<int>(before), 1.0);
    ASSERT_EQ(unzOpenCurrentFile(archive), UNZ_OK);
    char data[64] = {};
    const int got = unzReadCurrentFile(archive, data, sizeof data);
    EXPECT_EQ(std::string(data, static_cast<std::size_t>(got)), "<kml>\n\n </kml>\n");
    EXPECT_EQ(unzCloseCurrentFile(archive), UNZ_OK);
    // Reaching the end of the list right after the first entry proves that the archive holds one
    // entry.
    EXPECT_EQ(unzGoToNextFile(archive), UNZ_END_OF_LIST_OF_FILE);
    unzClose(archive);
}

TEST_F(StreamWriterFiles, ZipWriterReportsWriteFailureOnceAndDropsLaterLines)
{
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    std::unique_ptr<App::StreamWriter> writer(App::CreateZipStreamWriter("/dev/full", "lines.txt"));
    ASSERT_FALSE(writer->HasErrors()) << writer->GetErrorText();
    // Lines that do not compress away, so that the deflated data outgrows every buffer.
    std::uint32_t state = 12345;
    // Each character is '!' plus 0 to 89, so it stays printable. The high bits of the generator
    // are used because the low bits of such a sequence repeat after short periods. The fixed seed
    // gives the same two million bytes on each run.
    for (int i = 0; i < 20000; ++i) {
        std::string line;
        for (int k = 0; k < 100; ++k) {
            state = state * 1103515245u + 12345u;
            line += static_cast<char>('!' + (state >> 16) % 90);
        }
        writer->WriteLine(line);
    }
    EXPECT_FALSE(writer->Close());
    ASSERT_EQ(writer->GetErrors().size(), 1u) << writer->GetErrorText();
    EXPECT_EQ(writer->GetErrors()[0], "Unable to write output zip file: /dev/full");
}

TEST_F(StreamWriterFiles, ZipWriterInMissingFolderReportsError)
{
    const std::string path = (folder / "missing" / "map.kmz").string();
    std::unique_ptr<App::StreamWriter> writer(App::CreateZipStreamWriter(path, "map.kml"));
    EXPECT_EQ(writer->GetErrors(), (App::StringList{"Unable to open output zip file: " + path}));
    writer->WriteLine("dropped");
    EXPECT_FALSE(writer->Close());
}

// The omega has no place in Windows-1252, so the line survives only if the encoding argument
// reaches both writers. The bytes then match the input apart from the line end.
TEST_F(StreamWriterFiles, Utf8WritersStoreTheLinesAsTheyAreInBothOutputs)
{
    const std::string line = "Bj\xC3\xB8rnafjorden 60\xC2\xB0N \xE2\x82\xAC \xCE\xA9";
    const fs::path textPath = folder / "out.kml";
    std::unique_ptr<App::StreamWriter> text(App::CreateTextStreamWriter(textPath.string(), App::TextEncoding::Utf8));
    text->WriteLine(line);
    EXPECT_TRUE(text->Close());
    EXPECT_EQ(ReadFile(textPath), line + "\r\n");

    const fs::path archivePath = folder / "out.kmz";
    std::unique_ptr<App::StreamWriter> zip(
        App::CreateZipStreamWriter(archivePath.string(), "out.kml", App::TextEncoding::Utf8));
    zip->WriteLine(line);
    EXPECT_TRUE(zip->Close());
    unzFile archive = unzOpen64(archivePath.c_str());
    ASSERT_NE(archive, nullptr);
    ASSERT_EQ(unzGoToFirstFile(archive), UNZ_OK);
    ASSERT_EQ(unzOpenCurrentFile(archive), UNZ_OK);
    char data[64] = {};
    const int got = unzReadCurrentFile(archive, data, sizeof data);
    EXPECT_EQ(std::string(data, static_cast<std::size_t>(got)), line + "\n");
    unzCloseCurrentFile(archive);
    unzClose(archive);
}

// A line of many megabytes goes in parts (WritePart, then WriteLine for the last): the files
// are those of the line written whole.
TEST_F(StreamWriterFiles, ALineWrittenInPartsIsTheLineWrittenWhole)
{
    // Builds "0,7919,15838,..." to well over a million characters. The largest product, 199999 *
    // 7919 = 1583792081, still fits an int.
    std::string line;
    for (int k = 0; k < 200000; ++k)
        line += std::to_string(k * 7919 % 100003) + ',';
    const auto write = [&](App::StreamWriter& writer, bool parts) {
        writer.WriteLine("<kml>");
        std::size_t start = 0;
        // The strict comparison leaves 1 to 65536 characters for WriteLine, which adds the line
        // end. Without `parts` the loop does not run, start stays 0, and the line goes out whole.
        for (; parts && line.size() - start > 65536; start += 65536)
            writer.WritePart(line.substr(start, 65536));
        writer.WriteLine(line.substr(start));
        writer.WriteLine("</kml>");
        EXPECT_TRUE(writer.Close());
    };
    // Returns the bytes of the first entry and fills `info`. It uses EXPECT and a plain return
    // because ASSERT macros work only in functions returning void.
    const auto entry = [](const fs::path& path, unz_file_info64& info) {
        std::string bytes;
        unzFile archive = unzOpen64(path.c_str());
        EXPECT_NE(archive, nullptr);
        if (archive == nullptr)
            return bytes;
        if (unzGoToFirstFile(archive) == UNZ_OK &&
            unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK &&
            unzOpenCurrentFile(archive) == UNZ_OK) {
            char buffer[65536];
            int got = 0;
            // Zero marks the end of the entry and a negative result an error; both stop the loop.
            while ((got = unzReadCurrentFile(archive, buffer, sizeof buffer)) > 0)
                bytes.append(buffer, static_cast<std::size_t>(got));
            unzCloseCurrentFile(archive);
        }
        unzClose(archive);
        return bytes;
    };
    std::string texts[2];
    std::string entries[2];
    unz_file_info64 infos[2] = {};
    // The flag doubles as array index: 0 holds the whole line's results, 1 those of the parts.
    for (const bool parts : {false, true}) {
        const fs::path textPath = folder / (parts ? "parts.kml" : "whole.kml");
        std::unique_ptr<App::StreamWriter> text(App::CreateTextStreamWriter(textPath.string(), App::TextEncoding::Utf8));
        write(*text, parts);
        texts[parts] = ReadFile(textPath);
        const fs::path zipPath = folder / (parts ? "parts.kmz" : "whole.kmz");
        std::unique_ptr<App::StreamWriter> zip(
            App::CreateZipStreamWriter(zipPath.string(), "survey.kml", App::TextEncoding::Utf8));
        write(*zip, parts);
        entries[parts] = entry(zipPath, infos[parts]);
    }
    EXPECT_EQ(texts[0], "<kml>\r\n" + line + "\r\n</kml>\r\n");
    EXPECT_EQ(texts[1], texts[0]);
    EXPECT_EQ(entries[0], "<kml>\n" + line + "\n</kml>\n");
    EXPECT_EQ(entries[1], entries[0]);
    // Equal compressed sizes show that part boundaries leave no trace in the deflated stream, such
    // as an extra flush. The CRC covers the uncompressed bytes.
    EXPECT_EQ(infos[1].compressed_size, infos[0].compressed_size);
    EXPECT_EQ(infos[1].crc, infos[0].crc);
}

}  // namespace
