/*
 * Checks copying between a vector and a string list behind an interface, and reading and writing
 * text files line by line. VectorList implements that interface over a plain vector, which the
 * tests fill and inspect directly. The file tests share the LineFiles fixture for their folder and
 * compare raw bytes, which pins both the CR LF line ends and the conversion between UTF-8 in
 * memory and single bytes on disk.
 */
#include "app/ListUtils.h"

#include "app/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

using TestSupport::ReadFile;

class VectorList final : public Utils::StringListAccess {
public:
    int Count() const override { return static_cast<int>(items.size()); }
    // The index is not checked, so it must lie between 0 and Count() - 1.
    std::string Get(int index) const override { return items[static_cast<std::size_t>(index)]; }
    void Clear() override { items.clear(); }
    void Add(const std::string& text) override { items.push_back(text); }
    std::vector<std::string> items;
};

class LineFiles : public TestSupport::FolderTest {};

TEST(ListUtils, CopiesBetweenVectorAndStringList)
{
    VectorList list;
    list.items = {"stale"};
    // Both directions replace what the target held, as "stale" here and "old" below show. The
    // return value is the number of texts copied.
    EXPECT_EQ(Utils::VectorToStrings({"a", "b"}, list), 2);
    EXPECT_EQ(list.items, (std::vector<std::string>{"a", "b"}));
    std::vector<std::string> texts{"old"};
    Utils::StringsToVector(list, texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Utils::VectorToStrings({}, list), 0);
    EXPECT_TRUE(list.items.empty());
}

TEST_F(LineFiles, WritesAndReadsBackLinesWithEmptyOne)
{
    const std::string path = (folder / "a.txt").string();
    ASSERT_TRUE(Utils::WriteLinesToFile(path, {"a", "", "b\xC2\xB0"}, false));
    // The degree sign is two bytes in memory, C2 B0, and the single byte B0 in the file.
    EXPECT_EQ(ReadFile(path), "a\r\n\r\nb\xB0\r\n");
    std::vector<std::string> lines;
    ASSERT_TRUE(Utils::ReadLinesFromFile(path, lines));
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "", "b\xC2\xB0"}));
}

TEST_F(LineFiles, AppendAddsAfterExistingLines)
{
    const std::string path = Write("a.txt", "one\r\ntwo\r\n");
    ASSERT_TRUE(Utils::WriteLinesToFile(path, {"three"}, true));
    EXPECT_EQ(ReadFile(path), "one\r\ntwo\r\nthree\r\n");
    ASSERT_TRUE(Utils::WriteLinesToFile(path, {"only"}, false));
    EXPECT_EQ(ReadFile(path), "only\r\n");
}

TEST_F(LineFiles, ReadsLfLastLineWithoutBreakAndAppendsToList)
{
    std::vector<std::string> lines{"kept"};
    // Unlike StringsToVector, reading a file adds to the vector and keeps what was there.
    ASSERT_TRUE(Utils::ReadLinesFromFile(Write("a.txt", "x\ny\r\nz"), lines));
    EXPECT_EQ(lines, (std::vector<std::string>{"kept", "x", "y", "z"}));
    std::vector<std::string> none;
    ASSERT_TRUE(Utils::ReadLinesFromFile(Write("empty.txt", ""), none));
    EXPECT_TRUE(none.empty());
}

TEST_F(LineFiles, LinesOfAnyLengthAreReadWhole)
{
    const std::string longLine(250000, 'q');
    std::vector<std::string> lines;
    ASSERT_TRUE(Utils::ReadLinesFromFile(Write("long.txt", "a\n" + longLine + "\nb\n"), lines));
    ASSERT_EQ(lines.size(), 3u);
    // Compared inside EXPECT_TRUE so that a failure does not print 250,000 characters.
    EXPECT_TRUE(lines[1] == longLine);
    EXPECT_EQ(lines[2], "b");
}

TEST_F(LineFiles, MissingFileOrFolderGivesFalseAndLeavesListUntouched)
{
    std::vector<std::string> lines{"kept"};
    EXPECT_FALSE(Utils::ReadLinesFromFile((folder / "missing.txt").string(), lines));
    // On Linux a folder can be opened for reading and fails only when read, so a successful open
    // is not proof enough.
    EXPECT_FALSE(Utils::ReadLinesFromFile(folder.string(), lines));
    EXPECT_EQ(lines, (std::vector<std::string>{"kept"}));
    EXPECT_FALSE(Utils::WriteLinesToFile((folder / "no" / "a.txt").string(), {"x"}, false));
    EXPECT_FALSE(fs::exists(folder / "no"));
}

TEST_F(LineFiles, WriteFailureIsReported)
{
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    // The device accepts the open and refuses the data with "no space left". The 100,000
    // characters overrun a usual stream buffer, and the failure has to reach the return value.
    EXPECT_FALSE(Utils::WriteLinesToFile("/dev/full", std::vector<std::string>(1000, std::string(100, 'x')), false));
}

}  // namespace
