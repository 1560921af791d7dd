/*
 * Checks zip listing, extraction and packing against real files in a test folder. Tests that
 * unpack usually build their archive with minizip through MakeZip, while tests that pack first lay
 * out source files with Write; some pack and then unpack to compare both ends. Each result is
 * judged from several sides: the returned flag, the recorded errors and names, the files on disk
 * and, where progress matters, what a RecordingObserver collected. A true result does not mean
 * that nothing was skipped, so several tests look at the errors separately.
 */
#include "app/Zip.h"

#include "app/tests/TestSupport.h"

#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using TestSupport::ReadFile;

// Keeps the percentages in order of arrival, so a test can compare the whole sequence and notice a
// missing or repeated report. The finish is counted rather than flagged, so a second call would
// show up as 2.
class RecordingObserver final : public App::ZlibObserver {
public:
    void OnProgress(int percent) override { progress.push_back(percent); }
    void OnFinished() override { ++finished; }
    std::vector<int> progress;
    int finished = 0;
};

class ZipFiles : public TestSupport::FolderTest {
protected:
    // An archive made with minizip; method 0 stores the bytes as they are.
    std::string MakeZip(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries,
                        int method = Z_DEFLATED)
    {
        const std::string path = (folder / name).string();
        zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
        EXPECT_NE(archive, nullptr);
        for (const auto& [entry, bytes] : entries) {
            zip_fileinfo info{};
            // The month stays 0, which is January in minizip's zero-based months. The day has to
            // be set because days count from 1.
            info.tmz_date.tm_year = 2024;
            info.tmz_date.tm_mday = 1;
            // Level 0 goes with stored entries, and -1 asks zlib for its default level. The final
            // 0 leaves the entry without zip64 sizes, which is enough for the short contents used
            // here.
            EXPECT_EQ(zipOpenNewFileInZip64(archive, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                            method == 0 ? 0 : -1, 0),
                      ZIP_OK);
            // A folder entry such as "sub/" carries no data, so it is only opened and closed.
            if (!bytes.empty()) {
                zipWriteInFileInZip(archive, bytes.data(), static_cast<unsigned>(bytes.size()));
            }
            zipCloseFileInZip(archive);
        }
        zipClose(archive, nullptr);
        return path;
    }
    std::string Write(const fs::path& path, const std::string& bytes)
    {
        // An output stream does not create missing folders, so they are made first; callers can
        // name a nested path directly.
        fs::create_directories(path.parent_path());
        // Opening truncates an existing file, which lets a test replace an archive with altered
        // bytes. The stream closes on return, so the caller sees the complete file.
        std::ofstream out(path, std::ios::binary);
        out << bytes;
        return path.string();
    }
};

TEST_F(ZipFiles, ExtractsFilesAndFoldersWithProgressZeroAndFifty)
{
    const std::string archive = MakeZip("a.zip", {{"a.txt", "alpha"}, {"sub/", ""}, {"sub/b.txt", "beta"}});
    // The folder entry "sub/" is left out of the listing, although the file below it is listed
    // with its path.
    EXPECT_EQ(App::ListZipEntries(archive), (App::StringList{"a.txt", "sub/b.txt"}));
    const fs::path before = fs::current_path();
    RecordingObserver observer;
    App::ZLibExtractor extractor(&observer);
    // Neither "out" nor "deep" exists yet, so the extractor has to create the whole chain of
    // folders.
    const fs::path target = folder / "out" / "deep";
    ASSERT_TRUE(extractor.Extract(archive, target.string()));
    EXPECT_FALSE(extractor.HasErrors());
    EXPECT_EQ(extractor.GetExtractedNames(), (App::StringList{"a.txt", "sub/b.txt"}));
    // Two files give two reports, 0 and 50. The folder entry adds none, and extraction ends
    // without a 100 or a call to OnFinished.
    EXPECT_EQ(observer.progress, (std::vector<int>{0, 50}));
    EXPECT_EQ(observer.finished, 0);
    EXPECT_EQ(ReadFile(target / "a.txt"), "alpha");
    EXPECT_EQ(ReadFile(target / "sub" / "b.txt"), "beta");
    // The process's current folder is never changed.
    EXPECT_EQ(fs::current_path(), before);
}

TEST_F(ZipFiles, SingleEntryReportsProgressZero)
{
    RecordingObserver observer;
    App::ZLibExtractor extractor(&observer);
    ASSERT_TRUE(extractor.Extract(MakeZip("a.zip", {{"only.txt", "x"}}), (folder / "out").string()));
    EXPECT_EQ(observer.progress, (std::vector<int>{0}));
}

TEST_F(ZipFiles, EntryNamesLeavingTheTargetFolderAreRefused)
{
    // The first four names would leave the target by a backslash parent step, a drive letter, an
    // absolute path and a climb that outweighs its descent. The last two stay inside once their
    // separators and "./" are normalised.
    const std::string archive = MakeZip("evil.zip", {{"..\\x.txt", "1"},
                                                      {"C:\\x.txt", "2"},
                                                      {"/tmp/korvatel_abs.txt", "3"},
                                                      {"a/../../y.txt", "4"},
                                                      {"dir\\c.txt", "5"},
                                                      {"./d.txt", "6"}});
    App::ZLibExtractor extractor;
    const fs::path target = folder / "out";
    // Refused names do not fail the call: the other entries are still unpacked and the result is
    // true.
    ASSERT_TRUE(extractor.Extract(archive, target.string()));
    // Backslash separators are normalised; every escaping name is skipped and reported.
    EXPECT_EQ(extractor.GetExtractedNames(), (App::StringList{"dir/c.txt", "d.txt"}));
    EXPECT_EQ(ReadFile(target / "dir" / "c.txt"), "5");
    // Six entries less the two extracted leaves four errors, one for each refused name.
    EXPECT_EQ(extractor.GetErrors().size(), 4u);
    EXPECT_FALSE(fs::exists(folder / "x.txt"));
    // Taken from "out", a/../../y.txt would resolve to y.txt beside it, so that is where a stray
    // file would appear.
    EXPECT_FALSE(fs::exists(folder / "y.txt"));
    EXPECT_FALSE(fs::exists("/tmp/korvatel_abs.txt"));
}

TEST(ZipEntryPath, NormalisesOrRefusesNames)
{
    // Any ".." component is refused, even in a/../b, which would resolve inside the folder. In
    // a/..b/c the dots merely begin an ordinary name, so it passes unchanged.
    const struct {
        const char* name;
        const char* safe;
    } cases[] = {
        {"a.txt", "a.txt"},          {"sub\\b.txt", "sub/b.txt"}, {"./a//b.txt", "a/b.txt"},
        {"../x", ""},                {"a/../b", ""},              {"/etc/passwd", ""},
        {"\\\\server\\x", ""},       {"C:x.txt", ""},             {"d:/x.txt", ""},
        {"folder/", ""},             {"", ""},                    {"..", ""},
        {"a/..b/c", "a/..b/c"},
    };
    for (const auto& c : cases) {
        // The name is added to the message because otherwise a failure in the loop would not tell
        // which row caused it.
        EXPECT_EQ(App::MakeSafeEntryPath(c.name), c.safe) << c.name;
    }
}

TEST_F(ZipFiles, ExistingFilesAreNotOverwrittenUnlessAsked)
{
    const std::string archive = MakeZip("a.zip", {{"a.txt", "new"}});
    const fs::path target = folder / "out";
    Write(target / "a.txt", "old");
    App::ZLibExtractor keep;
    ASSERT_TRUE(keep.Extract(archive, target.string()));
    EXPECT_TRUE(keep.GetExtractedNames().empty());
    // A file that is kept counts as an error and is missing from the extracted names, yet Extract
    // itself returns true.
    EXPECT_TRUE(keep.HasErrors());
    EXPECT_EQ(ReadFile(target / "a.txt"), "old");

    App::ZLibExtractor replace;
    ASSERT_TRUE(replace.Extract(archive, target.string(), true));
    EXPECT_EQ(ReadFile(target / "a.txt"), "new");
}

// A damaged entry stops the unpacking: nothing of the archive is kept, not the
// sound entry written before it either.
TEST_F(ZipFiles, EntryFailingItsChecksumStopsTheUnpackingAndLeavesNothing)
{
    // Storing without compression keeps the text literal in the archive, so the search below can
    // find it and change it.
    const std::string archive = MakeZip("bad.zip", {{"good.txt", "fine"}, {"bad.txt", "HELLOWORLDHELLOWORLD"}}, 0);
    std::string bytes = ReadFile(archive);
    const auto at = bytes.find("HELLOWORLD");
    ASSERT_NE(at, std::string::npos);
    // Changing one byte in place keeps every size and offset valid. Only the checksum recorded for
    // the entry no longer matches.
    bytes[at] = 'J';
    Write(archive, bytes);

    App::ZLibExtractor extractor;
    const fs::path target = folder / "out";
    EXPECT_FALSE(extractor.Extract(archive, target.string()));
    EXPECT_TRUE(extractor.GetExtractedNames().empty());
    EXPECT_EQ(extractor.GetErrorText(), "Uncompressing stopped: the zip entry bad.txt is damaged (its checksum fails); "
                                        "nothing of the archive was kept\n");
    // The target folder did not exist before the call, so a failed extraction must not leave even
    // an empty one.
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(ZipFiles, MissingArchiveOrEmptyArchiveFails)
{
    App::ZLibExtractor extractor;
    EXPECT_FALSE(extractor.Extract((folder / "none.zip").string(), (folder / "out").string()));
    // The same extractor is used again after a failure. An archive that opens properly but has no
    // entries is also a failure.
    EXPECT_FALSE(extractor.Extract(MakeZip("empty.zip", {}), (folder / "out").string()));
    EXPECT_TRUE(App::ListZipEntries((folder / "none.zip").string()).empty());
}

TEST_F(ZipFiles, PackReportsProgressPerChunkAndFinishes)
{
    // The fixed seed gives the same bytes on every run.
    std::mt19937 random(7);
    std::string big(65546, '\0');
    for (char& c : big) {
        c = static_cast<char>(random());
    }
    Write(folder / "src" / "ten.txt", "0123456789");
    Write(folder / "src" / "empty.txt", "");
    Write(folder / "src" / "big.bin", big);
    fs::create_directories(folder / "src" / "docs");

    RecordingObserver observer;
    App::ZLibWriter writer(&observer);
    const std::string archive = (folder / "pack.zip").string();
    const fs::path before = fs::current_path();
    // The names are relative to the folder given last, and the caller supplies the total in bytes:
    // 10 + 0 + 65546 = 65556.
    ASSERT_TRUE(writer.Pack(archive, {"ten.txt", "empty.txt", "big.bin", "docs"}, 65556,
                            (folder / "src").string()));
    EXPECT_EQ(fs::current_path(), before);
    // The values fit chunks of 32768 bytes: 10 of 65556 rounds down to 0, 32778 is exactly 50,
    // 65546 gives 99 and the last 10 bytes reach 100. The empty file and the folder add no report.
    EXPECT_EQ(observer.progress, (std::vector<int>{0, 50, 99, 100}));
    EXPECT_EQ(observer.finished, 1);
    // The folder is an empty entry without a trailing separator, so it is listed as a file.
    EXPECT_EQ(App::ListZipEntries(archive), (App::StringList{"ten.txt", "empty.txt", "big.bin", "docs"}));

    App::ZLibExtractor extractor;
    ASSERT_TRUE(extractor.Extract(archive, (folder / "back").string()));
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing 64 KB of binary data.
    EXPECT_TRUE(ReadFile(folder / "back" / "big.bin") == big);
    EXPECT_EQ(ReadFile(folder / "back" / "ten.txt"), "0123456789");
}

TEST_F(ZipFiles, PackWithTotalZeroReportsNoPercentageButFinishes)
{
    Write(folder / "a.txt", "abc");
    RecordingObserver observer;
    App::ZLibWriter writer(&observer);
    // With a total of 0 there is nothing to take a percentage of, but the pack must still succeed
    // and call OnFinished.
    ASSERT_TRUE(writer.Pack((folder / "p.zip").string(), {"a.txt"}, 0, folder.string()));
    EXPECT_TRUE(observer.progress.empty());
    EXPECT_EQ(observer.finished, 1);
}

TEST_F(ZipFiles, PackFailsWhenAFileCannotBeOpened)
{
    Write(folder / "a.txt", "abc");
    RecordingObserver observer;
    App::ZLibWriter writer(&observer);
    const std::string archive = (folder / "p.zip").string();
    // The missing file comes second, so one entry is already in the archive when the failure
    // happens.
    EXPECT_FALSE(writer.Pack(archive, {"a.txt", "missing.txt"}, 3, folder.string()));
    EXPECT_EQ(observer.finished, 0);
    EXPECT_TRUE(writer.HasErrors());
    // The entries written so far are kept in a valid archive.
    EXPECT_EQ(App::ListZipEntries(archive), (App::StringList{"a.txt"}));
}

TEST_F(ZipFiles, PackFailsWhenAWriteFails)
{
    // On Linux, writes to this device fail as if the disk were full. Systems without it skip the
    // test.
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    std::mt19937 random(3);
    // Random bytes hardly compress, so the output stays large enough to need real writes instead
    // of resting in a buffer.
    std::string noise(300000, '\0');
    for (char& c : noise) {
        c = static_cast<char>(random());
    }
    Write(folder / "noise.bin", noise);
    RecordingObserver observer;
    App::ZLibWriter writer(&observer);
    EXPECT_FALSE(writer.Pack("/dev/full", {"noise.bin"}, 300000, folder.string()));
    EXPECT_EQ(observer.finished, 0);
    EXPECT_TRUE(writer.HasErrors());
    // The output path must survive a failed pack, since here it names a device.
    EXPECT_TRUE(fs::exists("/dev/full"));
}

TEST_F(ZipFiles, EntryDateKeepsTwoSecondStepsOfDosTime)
{
    const std::string path = Write(folder / "dated.txt", "x");
    ASSERT_EQ(TestSupport::SetFileLocalTime(path, 2023, 5, 17, 13, 45, 31), 0);

    const zip_fileinfo info = App::ZipInfoFromFile(path);
    // The odd second is still present in the info; it is lost only when the archive stores the
    // time.
    EXPECT_EQ(info.tmz_date.tm_sec, 31u);
    EXPECT_EQ(info.tmz_date.tm_mon, 4u);
    EXPECT_EQ(info.tmz_date.tm_year, 2023u);

    App::ZLibWriter writer;
    const std::string archive = (folder / "d.zip").string();
    ASSERT_TRUE(writer.Pack(archive, {"dated.txt"}, 1, folder.string()));
    // The date is read back with minizip directly, so the check does not depend on the extractor.
    unzFile handle = unzOpen64(archive.c_str());
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(unzGoToFirstFile(handle), UNZ_OK);
    unz_file_info64 stored{};
    ASSERT_EQ(unzGetCurrentFileInfo64(handle, &stored, nullptr, 0, nullptr, 0, nullptr, 0), UNZ_OK);
    unzClose(handle);
    EXPECT_EQ(stored.tmu_date.tm_hour, 13u);
    EXPECT_EQ(stored.tmu_date.tm_min, 45u);
    // DOS time stores seconds halved: 31 / 2 gives 15, which reads back as 30.
    EXPECT_EQ(stored.tmu_date.tm_sec, 30u);
    EXPECT_EQ(stored.tmu_date.tm_mday, 17u);
    EXPECT_EQ(stored.tmu_date.tm_mon, 4u);
    EXPECT_EQ(stored.tmu_date.tm_year, 2023u);
}

TEST_F(ZipFiles, AnExtractedFileTakesTheTimeOfItsEntry)
{
    const std::string path = Write(folder / "dated.txt", "x");
    ASSERT_EQ(TestSupport::SetFileLocalTime(path, 2023, 5, 17, 13, 45, 31), 0);
    App::ZLibWriter writer;
    const std::string archive = (folder / "d.zip").string();
    ASSERT_TRUE(writer.Pack(archive, {"dated.txt"}, 1, folder.string()));
    App::ZLibExtractor extractor;
    ASSERT_TRUE(extractor.Extract(archive, (folder / "out").string()));
    // Two seconds of DOS time: 13:45:30 local, never later than the packed file.
    const fs::path unpacked = folder / "out" / "dated.txt";
    ASSERT_TRUE(fs::exists(unpacked));
    const auto packed = fs::last_write_time(path);
    const auto taken = fs::last_write_time(unpacked);
    EXPECT_LE(taken, packed);
    // The file was packed at second 31 and its entry holds 30, so the whole-second difference is
    // 1.
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(packed - taken).count(), 1);
}

}  // namespace
