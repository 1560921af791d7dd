#pragma once
// Archives for the extraction tests: each entry one piece repeated, made in
// moments whatever its size. The piece is deflated once and its compressed
// bytes repeated (a full flush leaves no reference to earlier bytes), so a
// gibibyte of zeros takes a megabyte and a few milliseconds.

#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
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

// One entry of an archive written byte by byte: its data as the archive holds
// it (stored bytes, or a raw deflate stream for method 8) and what its headers
// declare, which need not be true of the data.
struct RawEntry {
    std::string name;
    std::string data;
    int method = 0;
    std::uint32_t crc = 0;
    std::uint32_t declaredSize = 0;
    // The sizes and checksum follow the data in a descriptor; the local header has zeros.
    bool descriptor = false;
    // General-purpose flags besides the descriptor's (1: encrypted).
    std::uint32_t flags = 0;
};

// The data as a raw deflate stream.
inline std::string Deflated(const std::string& bytes)
{
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&stream, bytes.size()) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(out.size() - stream.avail_out);
    deflateEnd(&stream);
    return out;
}

inline std::uint32_t Crc(const std::string& bytes)
{
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// A true entry: its checksum and size those of the bytes.
inline RawEntry TrueEntry(const std::string& name, const std::string& bytes, int method = 0)
{
    return {name, method == 0 ? bytes : Deflated(bytes), method, Crc(bytes), static_cast<std::uint32_t>(bytes.size())};
}

// Writes the archive's local headers, data, central directory and end record.
inline std::string WriteRawZip(const std::string& path, const std::vector<RawEntry>& entries)
{
    std::string out;
    const auto u16 = [&out](std::uint32_t value) {
        out += static_cast<char>(value & 0xFF);
        out += static_cast<char>((value >> 8) & 0xFF);
    };
    const auto u32 = [&](std::uint32_t value) {
        u16(value & 0xFFFF);
        u16(value >> 16);
    };
    std::string central;
    for (const RawEntry& entry : entries) {
        const auto offset = static_cast<std::uint32_t>(out.size());
        const auto compressed = static_cast<std::uint32_t>(entry.data.size());
        const std::uint32_t flags = (entry.descriptor ? 8 : 0) | entry.flags;
        u32(0x04034b50);
        u16(20);
        u16(flags);
        u16(static_cast<std::uint32_t>(entry.method));
        u16(0);       // time
        u16(0x5821);  // date: 2024-01-01
        u32(entry.descriptor ? 0 : entry.crc);
        u32(entry.descriptor ? 0 : compressed);
        u32(entry.descriptor ? 0 : entry.declaredSize);
        u16(static_cast<std::uint32_t>(entry.name.size()));
        u16(0);
        out += entry.name;
        out += entry.data;
        if (entry.descriptor) {
            u32(0x08074b50);
            u32(entry.crc);
            u32(compressed);
            u32(entry.declaredSize);
        }
        std::string local;
        local.swap(out);
        u32(0x02014b50);
        u16(20);
        u16(20);
        u16(flags);
        u16(static_cast<std::uint32_t>(entry.method));
        u16(0);
        u16(0x5821);
        u32(entry.crc);
        u32(compressed);
        u32(entry.declaredSize);
        u16(static_cast<std::uint32_t>(entry.name.size()));
        u16(0);
        u16(0);
        u16(0);
        u16(0);
        u32(0);
        u32(offset);
        out += entry.name;
        central += out;
        out.swap(local);
    }
    const auto centralOffset = static_cast<std::uint32_t>(out.size());
    out += central;
    u32(0x06054b50);
    u16(0);
    u16(0);
    u16(static_cast<std::uint32_t>(entries.size()));
    u16(static_cast<std::uint32_t>(entries.size()));
    u32(static_cast<std::uint32_t>(central.size()));
    u32(centralOffset);
    u16(0);
    std::ofstream file(path, std::ios::binary);
    file << out;
    return path;
}

}  // namespace ZipTestSupport
