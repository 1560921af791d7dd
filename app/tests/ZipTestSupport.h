#pragma once
// Archives for the extraction tests: each entry one piece repeated, made in
// moments whatever its size. The piece is deflated once and its compressed
// bytes repeated (a full flush leaves no reference to earlier bytes), so a
// gibibyte of zeros takes a megabyte and a few milliseconds.

#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ZipTestSupport {

struct RepeatedEntry {
    std::string name;
    std::string piece;
    std::size_t repeats = 1;
};

inline std::string MakeRepeatedZip(const std::string& path, const std::vector<RepeatedEntry>& entries)
{
    zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    EXPECT_NE(archive, nullptr);
    for (const RepeatedEntry& entry : entries) {
        // The piece as one byte-aligned run of deflate blocks.
        z_stream stream{};
        EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
        std::string block(deflateBound(&stream, entry.piece.size()) + 64, '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(entry.piece.data()));
        stream.avail_in = static_cast<uInt>(entry.piece.size());
        stream.next_out = reinterpret_cast<Bytef*>(block.data());
        stream.avail_out = static_cast<uInt>(block.size());
        EXPECT_EQ(deflate(&stream, Z_FULL_FLUSH), Z_OK);
        block.resize(block.size() - stream.avail_out);
        deflateEnd(&stream);
        const uLong pieceCrc = crc32(0, reinterpret_cast<const Bytef*>(entry.piece.data()),
                                     static_cast<uInt>(entry.piece.size()));
        uLong crc = 0;
        for (std::size_t i = 0; i < entry.repeats; ++i)
            crc = crc32_combine(crc, pieceCrc, static_cast<z_off_t>(entry.piece.size()));
        const std::uint64_t size = static_cast<std::uint64_t>(entry.piece.size()) * entry.repeats;

        zip_fileinfo info{};
        info.tmz_date.tm_year = 2024;
        info.tmz_date.tm_mday = 1;
        EXPECT_EQ(zipOpenNewFileInZip2_64(archive, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                          Z_DEFLATED, Z_BEST_COMPRESSION, 1, size >= 0xFFFFFFFFULL ? 1 : 0),
                  ZIP_OK);
        for (std::size_t i = 0; i < entry.repeats; ++i)
            zipWriteInFileInZip(archive, block.data(), static_cast<unsigned>(block.size()));
        const char finalBlock[] = {0x03, 0x00};  // an empty last block
        zipWriteInFileInZip(archive, finalBlock, sizeof finalBlock);
        zipCloseFileInZipRaw64(archive, size, crc);
    }
    zipClose(archive, nullptr);
    return path;
}

}  // namespace ZipTestSupport
