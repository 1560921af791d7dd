// A file's digest: zlib's CRC-32 and Adler-32 of its bytes, the same read in
// parts on several threads as in one piece; none for what is no regular file.

#include "app/FileDigest.h"

#include "app/tests/TestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

class FileDigestTest : public TestSupport::FolderTest {};

TEST_F(FileDigestTest, DigestIsTheCrc32AndTheAdler32OfTheBytes)
{
    // The check values of both sums for "123456789".
    const auto digest = App::FileDigest(Write("check.txt", "123456789"));
    ASSERT_TRUE(digest);
    EXPECT_EQ(App::DigestText(*digest), "cbf43926091e01de");
    const auto empty = App::FileDigest(Write("empty.txt", ""));
    ASSERT_TRUE(empty);
    EXPECT_EQ(App::DigestText(*empty), "0000000000000001");
}

TEST_F(FileDigestTest, BigFilesReadInPartsOnThreadsGiveTheDigestOfTheWhole)
{
    // Over three parts of 16 MB, with a last one cut short; beside small files.
    std::string big(40u << 20, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 2654435761u) >> 13);
    const auto bytes = reinterpret_cast<const Bytef*>(big.data());
    const std::uint64_t whole = (static_cast<std::uint64_t>(crc32(crc32(0, Z_NULL, 0), bytes, static_cast<uInt>(big.size()))) << 32) |
                                adler32(adler32(0, Z_NULL, 0), bytes, static_cast<uInt>(big.size()));
    const std::vector<std::string> paths = {Write("small.txt", "123456789"), Write("big.bin", big),
                                            Write("empty.txt", "")};
    for (const unsigned threads : {1u, 3u, 8u}) {
        SCOPED_TRACE(threads);
        const std::vector<std::optional<std::uint64_t>> digests = App::FileDigests(paths, threads);
        ASSERT_EQ(digests.size(), 3u);
        ASSERT_TRUE(digests[0] && digests[1] && digests[2]);
        EXPECT_EQ(App::DigestText(*digests[0]), "cbf43926091e01de");
        EXPECT_EQ(*digests[1], whole);
        EXPECT_EQ(App::DigestText(*digests[2]), "0000000000000001");
    }
}

TEST_F(FileDigestTest, WhatIsNoRegularFileHasNoDigest)
{
    const std::string fifo = PathOf("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(PathOf("folder"));
    const std::vector<std::optional<std::uint64_t>> digests =
        App::FileDigests({PathOf("missing.txt"), fifo, PathOf("folder"), Write("file.txt", "x")});
    EXPECT_FALSE(digests[0]);
    EXPECT_FALSE(digests[1]);
    EXPECT_FALSE(digests[2]);
    EXPECT_TRUE(digests[3]);
}

}  // namespace
