/*
 * Checks reading of text and raw bytes through the stream sources and the filters below them, for
 * plain files and for entries of zip archives. Each test writes its input into the test folder,
 * opens it by path and compares lines, positions and counts. Data with line feeds is read line by
 * line, data without them near its start as records of 80 characters. Several inputs are longer
 * than 1 MiB, so that lines and searches have to pass from one window of the file to the next.
 */
#include "app/StreamFilter.h"
#include "app/StreamSource.h"

#include "app/tests/TestSupport.h"

#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class StreamSourceFiles : public TestSupport::FolderTest {
protected:
    // A zip archive holding the given entries, made with minizip.
    std::string WriteZip(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries)
    {
        const std::string path = (folder / name).string();
        zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
        EXPECT_NE(archive, nullptr);
        for (const auto& [entry, bytes] : entries) {
            zip_fileinfo info{};
            info.tmz_date.tm_year = 2023;
            // minizip counts months from 0, so 11 is December.
            info.tmz_date.tm_mon = 11;
            info.tmz_date.tm_mday = 31;
            info.tmz_date.tm_hour = 23;
            info.tmz_date.tm_min = 59;
            // Zip times are stored in steps of two seconds; an odd number would not come back
            // unchanged.
            info.tmz_date.tm_sec = 58;
            EXPECT_EQ(zipOpenNewFileInZip64(archive, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                            Z_DEFLATED, -1, 0),
                      ZIP_OK);
            EXPECT_EQ(zipWriteInFileInZip(archive, bytes.data(), static_cast<unsigned>(bytes.size())), ZIP_OK);
            zipCloseFileInZip(archive);
        }
        // Writes the archive's central directory, without which no reader can find the entries, so
        // it must come before the path is handed out.
        zipClose(archive, nullptr);
        return path;
    }
    std::vector<std::string> ReadAllLines(App::IStreamSource& source)
    {
        std::vector<std::string> lines;
        // The end has to be asked before each read, because ReadLine at the end gives an empty
        // text and no failure.
        while (!source.Eof()) {
            lines.push_back(source.ReadLine());
        }
        return lines;
    }
};

TEST_F(StreamSourceFiles, ReadsLinesEndingInLfOrCrLfAndKeepsLoneCr)
{
    // A carriage return is dropped only directly before a line feed. A line feed at the very end
    // closes its line and opens no further one, so "\n\n" is two empty lines.
    const struct {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"A\r\nB\n", {"A", "B"}},
        {"A\rB\n", {"A\rB"}},
        {"A\nC", {"A", "C"}},
        {"A\nC\r", {"A", "C\r"}},
        {"\n\n", {"", ""}},
    };
    for (const auto& c : cases) {
        auto source = App::CreateStreamSource(Write("lines.txt", c.bytes));
        ASSERT_TRUE(source->IsOpen());
        EXPECT_TRUE(source->HasLineEnds());
        EXPECT_EQ(ReadAllLines(*source), c.lines);
        EXPECT_TRUE(source->Eof());
        EXPECT_EQ(source->GetPosition(), source->GetSize());
    }
}

TEST_F(StreamSourceFiles, LineBytesReadInBlocksOrPartsGiveTheLinesOfReadLine)
{
    const std::string cases[] = {
        "A\r\nB\n", "A\rB\n", "A\nC", "A\nC\r", "\n\n", "\r\n", "x\r\r\n\r", "\xe9t\xe9\r\n\nlong line here\r\n\r\nz\r\n",
    };
    for (const std::string& bytes : cases) {
        const std::string path = Write("lines.txt", bytes);
        // ReadLine on the whole file is the measure for both other ways of reading.
        const std::vector<std::string> expected = ReadAllLines(*App::CreateStreamSource(path));
        // Starting at 1 and going one past the length puts a border at each place, also between a
        // carriage return and its line feed.
        for (std::int64_t size = 1; size <= static_cast<std::int64_t>(bytes.size()) + 1; ++size) {
            // Blocks of at least size bytes, one after the other.
            auto source = App::CreateStreamSource(path);
            std::string read;
            int count = 0;
            while (!source->Eof()) {
                // Appends to read, which therefore holds the whole data at the end. The block is
                // carried on to a line's end, so even size 1 gives whole lines.
                const int lines = source->ReadLineBytes(read, size);
                ASSERT_GT(lines, 0);
                count += lines;
            }
            EXPECT_EQ(App::LinesFromBytes(read, count), expected) << size;
            EXPECT_EQ(source->GetLineCount(), count);
            // At the end there are 0 lines, which is no error.
            EXPECT_EQ(source->ReadLineBytes(read, size), 0);

            // Parts of size bytes, read in any order by a source each.
            std::vector<std::string> partBytes;
            std::vector<int> partCounts;
            // A line belongs to the part that holds its first byte. "A\r\nB\n" with size 2 has the
            // parts 0-2, 2-4 and 4-6: A starts at 0, B at 3, and the third part has no line.
            for (std::int64_t from = 0; from < static_cast<std::int64_t>(bytes.size()); from += size) {
                // The first source is a temporary and is gone after this statement; the one opened
                // again must work without it.
                auto own = App::CreateStreamSource(path)->OpenAgain();
                ASSERT_NE(own, nullptr);
                partBytes.emplace_back();
                partCounts.push_back(own->ReadLinesStartingIn(partBytes.back(), from, from + size));
                // 0 is a valid answer for a part in which no line starts; -1 would mean a refused
                // range.
                ASSERT_GE(partCounts.back(), 0);
            }
            std::string joined;
            int joinedCount = 0;
            for (std::size_t k = 0; k < partBytes.size(); ++k) {
                joined += partBytes[k];
                joinedCount += partCounts[k];
            }
            // Joined in file order, the parts must give each line once, none lost at a border and
            // none read twice.
            EXPECT_EQ(App::LinesFromBytes(joined, joinedCount), expected) << size;
        }
    }
}

TEST_F(StreamSourceFiles, PartsOfLongLinesAndPartsOutsideTheData)
{
    // 2097157 bytes. After "h\r\n" the long line starts at position 3.
    const std::string big(2 * 1048576 + 5, 'x');
    const std::string path = Write("big.txt", "h\r\n" + big + "\r\ntail");
    auto source = App::CreateStreamSource(path);
    std::string bytes;
    // A part within the long line holds no line; the part where it starts holds all of it.
    EXPECT_EQ(source->ReadLinesStartingIn(bytes, 100, 65636), 0);
    EXPECT_TRUE(bytes.empty());
    // The range holds position 3, so the line is read to its end far beyond the range, with its
    // two line end bytes.
    EXPECT_EQ(source->ReadLinesStartingIn(bytes, 1, 65537), 1);
    EXPECT_EQ(bytes.size(), big.size() + 2);
    bytes.clear();
    // Starts inside the long line, which is left out; "tail" starts in the range and needs no line
    // feed.
    EXPECT_EQ(source->ReadLinesStartingIn(bytes, static_cast<std::int64_t>(big.size()), source->GetSize()), 1);
    EXPECT_EQ(bytes, "tail");
    // A start at or after the end of the data is refused, as is an empty range.
    EXPECT_EQ(source->ReadLinesStartingIn(bytes, source->GetSize(), source->GetSize() + 10), -1);
    EXPECT_EQ(source->ReadLinesStartingIn(bytes, 5, 5), -1);

    // Only a plain file with line ends is opened again, and only while it is the same.
    EXPECT_EQ(App::CreateStreamSource(Write("fixed.txt", std::string(2000, 'f')))->OpenAgain(), nullptr);
    const std::string archive = WriteZip("lines.zip", {{"lines.txt", "a\nb\n"}});
    EXPECT_EQ(App::CreateStreamSource(archive + " > lines.txt")->OpenAgain(), nullptr);
    // The temporary stream is closed at the end of the statement, so the file has grown on disk
    // before OpenAgain compares it.
    std::ofstream(path, std::ios::binary | std::ios::app) << "more\n";
    EXPECT_EQ(source->OpenAgain(), nullptr);
}

TEST_F(StreamSourceFiles, EmptyFileIsOpenAndAtItsEnd)
{
    auto source = App::CreateStreamSource(Write("empty.txt", ""));
    ASSERT_TRUE(source->IsOpen());
    EXPECT_EQ(source->GetSize(), 0);
    EXPECT_TRUE(source->Eof());
    EXPECT_FALSE(source->HasLineEnds());
    EXPECT_EQ(source->ReadLine(), "");
    // Even the read that found nothing is counted.
    EXPECT_EQ(source->GetLineCount(), 1);
}

TEST_F(StreamSourceFiles, MissingFileGivesSourceThatIsNotOpen)
{
    auto source = App::CreateStreamSource((folder / "missing.txt").string());
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->IsOpen());
    // -1 tells a file that is not open from an empty one, whose size is 0.
    EXPECT_EQ(source->GetSize(), -1);
    EXPECT_TRUE(source->Eof());
    EXPECT_EQ(source->ReadLine(), "");
    char buffer[4];
    EXPECT_EQ(source->Read(buffer, 4), 0);
    // A source that never opened does not report a successful copy.
    EXPECT_FALSE(source->SaveAsTextFile((folder / "copy.txt").string()));
    // Only an empty path gives no object at all; a missing file gives a source that is not open.
    EXPECT_EQ(App::CreateStreamSource(""), nullptr);
}

TEST_F(StreamSourceFiles, ReadLineAtEndReturnsEmptyAndStillCounts)
{
    auto source = App::CreateStreamSource(Write("a.txt", "x\n"));
    EXPECT_EQ(source->ReadLine(), "x");
    EXPECT_EQ(source->ReadLine(), "");
    // The extra read counts a line but leaves the position at the end.
    EXPECT_EQ(source->GetPosition(), 2);
    EXPECT_EQ(source->GetLineCount(), 2);
    EXPECT_TRUE(source->SetPosition(0));
    // Going back to the start begins the line count anew.
    EXPECT_EQ(source->GetLineCount(), 0);
}

TEST_F(StreamSourceFiles, SetPositionAcceptsZeroToSize)
{
    auto source = App::CreateStreamSource(Write("a.txt", "abc\ndef\n"));
    // The size itself is a valid position, the end; one more is refused and leaves the position as
    // it was.
    EXPECT_TRUE(source->SetPosition(source->GetSize()));
    EXPECT_TRUE(source->Eof());
    EXPECT_FALSE(source->SetPosition(source->GetSize() + 1));
    EXPECT_FALSE(source->SetPosition(-1));
    EXPECT_EQ(source->GetPosition(), source->GetSize());
    EXPECT_TRUE(source->SetPosition(4));
    EXPECT_EQ(source->ReadLine(), "def");
}

TEST_F(StreamSourceFiles, CountsLineFeedsAndRejectsBadRanges)
{
    auto source = App::CreateStreamSource(Write("a.txt", "a\nbb\n\nccc\nd"));
    const std::int64_t size = source->GetSize();
    // The line feeds are at 1, 4, 5 and 9. The last line, "d", has none and is not counted.
    EXPECT_EQ(source->CountLines(0, size), 4);
    EXPECT_EQ(source->CountLines(size), 4);
    // The end of the range is excluded: of 2, 3 and 4 only 4 is a line feed, and the one at 5
    // stays out.
    EXPECT_EQ(source->CountLines(2, 5), 1);
    EXPECT_EQ(source->CountLines(5, 4), -1);
    EXPECT_EQ(source->CountLines(size, size), -1);
    EXPECT_EQ(source->CountLines(0, size + 1), -1);
    source->SetPosition(2);
    source->CountLines(0, size);
    // Counting reads through the file but must put the position back.
    EXPECT_EQ(source->GetPosition(), 2);
}

TEST_F(StreamSourceFiles, FindsPreviousLineFeedAndLineStart)
{
    // Positions: a=0 \n=1 b=2 c=3 \n=4 d=5
    auto source = App::CreateStreamSource(Write("a.txt", "a\nbc\nd"));
    // The first line has no line feed before it, so the answer is -1 and not 0.
    EXPECT_EQ(source->GetLineStart(0), -1);
    EXPECT_EQ(source->GetLineStart(1), -1);
    EXPECT_EQ(source->FindPreviousLineFeed(3), 1);
    EXPECT_EQ(source->GetLineStart(3), 2);
    // The byte at the position is not examined.
    EXPECT_EQ(source->FindPreviousLineFeed(4), 1);
    EXPECT_EQ(source->FindPreviousLineFeed(5), 4);
    // 6 is the size, which this search refuses although SetPosition accepts it.
    EXPECT_EQ(source->FindPreviousLineFeed(6), -1);
    EXPECT_EQ(source->FindPreviousLineFeed(-1), -1);
}

TEST_F(StreamSourceFiles, LongLinesSpanningWindowsAreReturnedWhole)
{
    const std::string big(3 * 1048576 + 17, 'x');
    auto source = App::CreateStreamSource(Write("big.txt", "h\n" + big + "\r\ntail"));
    ASSERT_TRUE(source->HasLineEnds());
    EXPECT_EQ(source->ReadLine(), "h");
    // Compared with == so that a failure does not print megabytes of text.
    EXPECT_TRUE(source->ReadLine() == big);
    EXPECT_EQ(source->ReadLine(), "tail");
    EXPECT_TRUE(source->Eof());
    EXPECT_EQ(source->CountLines(0, source->GetSize()), 2);
    // The data ends in "\ntail", so the line feed is the fifth byte from the end.
    EXPECT_EQ(source->FindPreviousLineFeed(source->GetSize() - 1), source->GetSize() - 5);
    // Searches back through two windows full of x to the line feed at 1.
    EXPECT_EQ(source->FindPreviousLineFeed(2 + 1048576 * 2), 1);
}

TEST_F(StreamSourceFiles, ReusedLineTextGetsTheSameLines)
{
    // A carriage return as the last byte of the first window, its line feed the first of
    // the next; a Windows-1252 byte after a long ASCII run.
    const std::string first(1048576 - 3, 'a');
    // "h\n" and 1048573 letters put the carriage return at position 1048575 and its line feed at
    // 1048576.
    const std::string bytes = "h\n" + first + "\r\nsecond line \xB0 end\r\n\r\nlast\r";
    auto source = App::CreateStreamSource(Write("reused.txt", bytes));
    // Old content must be replaced by the first read, not added to.
    std::string line = "stale text";
    source->ReadLine(line);
    EXPECT_EQ(line, "h");
    source->ReadLine(line);
    EXPECT_TRUE(line == first);
    source->ReadLine(line);
    EXPECT_EQ(line, "second line \xC2\xB0 end");
    source->ReadLine(line);
    EXPECT_EQ(line, "");
    source->ReadLine(line);
    EXPECT_EQ(line, "last\r");
    EXPECT_TRUE(source->Eof());
    source->ReadLine(line);
    EXPECT_EQ(line, "");
    // Five lines and the read at the end.
    EXPECT_EQ(source->GetLineCount(), 6);
}

TEST_F(StreamSourceFiles, FixedWidthRecordsWithoutLineFeedsInFirstKilobyte)
{
    // Longer than the first 1024 bytes, where no line feed is found, so the source turns to
    // records of 80: 15 * 80 = 1200.
    const std::string first(1200, 'R');
    auto source = App::CreateStreamSource(Write("fixed.txt", first + "ABC\r\n\n" + std::string(80, 'Z') + "X\nEND"));
    ASSERT_FALSE(source->HasLineEnds());
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(source->ReadLine(), std::string(80, 'R'));
    }
    // A line end cuts the record short, and spaces fill it up to 80.
    EXPECT_EQ(source->ReadLine(), "ABC" + std::string(77, ' '));
    EXPECT_EQ(source->ReadLine(), std::string(80, ' '));
    EXPECT_EQ(source->ReadLine(), std::string(80, 'Z'));
    // The record of Z is full before its line feed, so the X behind it starts a record of its own.
    EXPECT_EQ(source->ReadLine(), "X" + std::string(79, ' '));
    // The final short record is returned, not lost.
    EXPECT_EQ(source->ReadLine(), "END");
    EXPECT_TRUE(source->Eof());
}

TEST_F(StreamSourceFiles, ReadFixedStopsAtLineFeedAndPads)
{
    auto source = App::CreateStreamSource(Write("a.txt", "abcdef\nxy\n"));
    EXPECT_EQ(source->ReadFixed(4), "abcd");
    // The line feed is passed over with the record it ends, so the next read starts at "xy".
    EXPECT_EQ(source->ReadFixed(4), "ef  ");
    EXPECT_EQ(source->ReadFixed(0), "");
    // The last record comes without padding, and its line feed is taken too.
    EXPECT_EQ(source->ReadFixed(4), "xy");
    EXPECT_TRUE(source->Eof());
}

TEST_F(StreamSourceFiles, ReadCopiesRawBytesAndMovesPosition)
{
    auto source = App::CreateStreamSource(Write("a.txt", "0123456789"));
    char buffer[16] = {};
    source->SetPosition(3);
    EXPECT_EQ(source->Read(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "3456");
    EXPECT_EQ(source->GetPosition(), 7);
    // 16 bytes are asked for and 3 are left: the count tells how much of the buffer is new.
    EXPECT_EQ(source->Read(buffer, 16), 3);
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_EQ(source->Read(nullptr, 2), 0);
}

TEST_F(StreamSourceFiles, TextIsConvertedFromWindows1252)
{
    auto source = App::CreateStreamSource(Write("a.txt", "52\xB0N\r\n"));
    // The Windows-1252 byte B0, the degree sign, becomes the two UTF-8 bytes C2 B0.
    EXPECT_EQ(source->ReadLine(), "52\xC2\xB0N");
}

TEST_F(StreamSourceFiles, SavesFixedWidthDataAsTextFileOfRecords)
{
    auto source = App::CreateStreamSource(Write("fixed.txt", std::string(1100, 'Q') + "\xB0"));
    const fs::path copy = folder / "copy.txt";
    ASSERT_TRUE(source->SaveAsTextFile(copy.string()));
    std::ifstream in(copy, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string expected;
    for (int i = 0; i < 13; ++i) {
        expected += std::string(80, 'Q') + "\r\n";
    }
    // 1101 bytes are 13 records of 80 and a rest of 61, which is not padded. The byte B0 is copied
    // as it is, not converted as ReadLine would.
    expected += std::string(60, 'Q') + "\xB0\r\n";
    EXPECT_EQ(bytes.str(), expected);
    EXPECT_FALSE(source->SaveAsTextFile((folder / "no" / "copy.txt").string()));
}

TEST_F(StreamSourceFiles, PlainFileIsReadOnlyUpToItsSizeAtOpening)
{
    const std::string path = Write("grow.txt", "a\nb\n");
    auto source = App::CreateStreamSource(path);
    std::ofstream(path, std::ios::binary | std::ios::app) << "c\n";
    // The size is taken at opening, so the line added afterwards is never seen.
    EXPECT_EQ(source->GetSize(), 4);
    EXPECT_EQ(ReadAllLines(*source), (std::vector<std::string>{"a", "b"}));
}

TEST_F(StreamSourceFiles, FileCutShortWhileReadEndsWithoutStaleBytes)
{
    const std::string path = Write("cut.txt", "first\n" + std::string(3000000, 'y') + "\nlast\n");
    auto source = App::CreateStreamSource(path);
    EXPECT_EQ(source->ReadLine(), "first");
    // The first window holds bytes up to 1 MiB; the file now ends at 1.5 MiB.
    fs::resize_file(path, 1572864);
    const std::string line = source->ReadLine();
    // The line begins after the 6 bytes of "first\n" and ends where the file now ends, not at the
    // size known from opening.
    EXPECT_EQ(line.size(), 1572864u - 6u);
    // A buffer filled up with zeros or other bytes would show here.
    EXPECT_EQ(std::count(line.begin(), line.end(), 'y'), static_cast<long>(line.size()));
    EXPECT_TRUE(source->Eof());
}

TEST_F(StreamSourceFiles, ReadsZipEntriesByPathSyntax)
{
    const std::string archive = WriteZip("lines.p111.zip", {{"lines.p111", "H1\r\nH2\n"}, {"SUB/B.TXT", "b1\nb2"}});
    // No entry is named: lines.p111 opens, which is named like the archive and also comes first in
    // it.
    auto named = App::CreateStreamSource(archive);
    ASSERT_TRUE(named->IsOpen());
    EXPECT_EQ(ReadAllLines(*named), (std::vector<std::string>{"H1", "H2"}));

    // The entry is found without regard to case, and spaces around the sign do not matter.
    auto entry = App::CreateStreamSource(archive + " > sub/b.txt");
    ASSERT_TRUE(entry->IsOpen());
    EXPECT_EQ(ReadAllLines(*entry), (std::vector<std::string>{"b1", "b2"}));
    // Reading backwards rewinds the entry.
    EXPECT_EQ(entry->GetLineStart(4), 3);
    entry->SetPosition(3);
    EXPECT_EQ(entry->ReadLine(), "b2");

    EXPECT_FALSE(App::CreateStreamSource(archive + ">missing.txt")->IsOpen());
    // The ending of the archive's own name may be in any case as well.
    const std::string upper = (folder / "Copy.Zip").string();
    fs::copy_file(archive, upper);
    EXPECT_TRUE(App::CreateStreamSource(upper + ">lines.p111")->IsOpen());
    EXPECT_FALSE(App::CreateStreamSource(Write("plain.txt", "x") + ">x")->IsOpen());
}

TEST_F(StreamSourceFiles, ZipFilterSeeksByReadingForwardAndReportsEntryDate)
{
    std::string data(3000, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) {
        // Neighbouring letters differ, so a seek that is off by one shows: position 2000 holds
        // 'y', as 2000 % 26 = 24, and position 5 holds 'f'.
        data[i] = static_cast<char>('a' + i % 26);
    }
    const std::string archive = WriteZip("a.zip", {{"a", data}});
    App::ZlibStreamFilter filter(archive, "A");
    ASSERT_TRUE(filter.IsOpen());
    EXPECT_EQ(filter.GetSize(), 3000);
    filter.Seek(2000);
    char byte = 0;
    EXPECT_EQ(filter.Read(&byte, 1), 1);
    EXPECT_EQ(byte, data[2000]);
    // Compressed data can only be unpacked forward, so going back means starting the entry again.
    filter.Seek(5);
    EXPECT_EQ(filter.Read(&byte, 1), 1);
    EXPECT_EQ(byte, data[5]);
    filter.Seek(5000);
    // A position beyond the 3000 bytes is kept as asked, and counts as the end.
    EXPECT_EQ(filter.GetPosition(), 5000);
    EXPECT_TRUE(filter.Eof());

    const App::DateParts date = App::DecodeDate(filter.GetFileDate());
    const App::TimeParts time = App::DecodeTime(filter.GetFileDate());
    EXPECT_EQ(date.year, 2023);
    EXPECT_EQ(date.month, 12);
    EXPECT_EQ(date.day, 31);
    EXPECT_EQ(time.hour, 23);
    EXPECT_EQ(time.minute, 59);
    EXPECT_EQ(time.second, 58);
}

TEST_F(StreamSourceFiles, PlainFileDateIsItsLastWriteTime)
{
    const std::string path = Write("dated.txt", "x");
    ASSERT_EQ(TestSupport::SetFileLocalTime(path, 2021, 6, 7, 8, 9, 10), 0);
    App::UncompressedStreamFilter filter(path);
    // The date and the time of day add up to one number, in local time like the file's time set
    // above.
    const auto expected = *App::TryEncodeDate(2021, 6, 7) + *App::TryEncodeTime(8, 9, 10, 0);
    EXPECT_NEAR(filter.GetFileDate(), expected, 1e-9);
}

}  // namespace
