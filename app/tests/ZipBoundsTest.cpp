// What an extraction may write: the bounds checked before anything is written,
// a cancel part way, and the entries taking their names only once all are written.

#include "app/Zip.h"

#include "app/tests/TestSupport.h"
#include "app/tests/ZipTestSupport.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <filesystem>
#include <functional>
#include <random>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

class CancellingObserver final : public App::ZlibObserver {
public:
    void OnProgress(int percent) override { progress.push_back(percent); }
    void OnFinished() override {}
    bool IsCancelled() override
    {
        ++asked;
        return cancelWhen && cancelWhen(*this);
    }
    std::vector<int> progress;
    int asked = 0;
    std::function<bool(const CancellingObserver&)> cancelWhen;
};

// Every file and folder under the folder, relative to it.
std::vector<std::string> Tree(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(fs::relative(it->path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

class ZipBounds : public TestSupport::FolderTest {
protected:
    std::string MakeZip(const std::string& name, const std::vector<ZipTestSupport::RepeatedEntry>& entries)
    {
        return ZipTestSupport::MakeRepeatedZip((folder / name).string(), entries);
    }
    static std::string RandomBytes(std::size_t size)
    {
        std::mt19937 random(7);
        std::string bytes(size, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random() & 0xFF);
        return bytes;
    }
};

// 1 GiB of zeros in an archive of about 1 MB: refused before anything is
// written, the error naming the entry and the bound.
TEST_F(ZipBounds, AnArchiveOverItsRatioIsRefusedBeforeAnythingIsWritten)
{
    const std::string archive =
        MakeZip("zeros.zip", {{"survey3d.kvprj", "[VERSION]\n"}, {"Input/lines.csv", std::string(1 << 20, '\0'), 1024}});
    const std::uint64_t archiveBytes = fs::file_size(archive);
    ASSERT_LT(archiveBytes, 2u << 20);
    App::ExtractBounds bounds;
    bounds.maxTotalBytes = 16ULL << 30;
    bounds.maxRatio = 200;
    bounds.ratioFloorBytes = 64ULL << 20;
    bounds.checkFreeSpace = true;
    CancellingObserver observer;
    App::ZLibExtractor extractor(&observer);
    extractor.SetBounds(bounds);
    const fs::path target = folder / "Projects" / "zeros";
    EXPECT_FALSE(extractor.Extract(archive, target.string()));
    EXPECT_EQ(extractor.GetErrorText(),
              "Not uncompressed: the zip entry Input/lines.csv (1073741824 bytes) brings what the archive unpacks to "
              "1073741834 bytes, over the bound of " +
                  std::to_string(archiveBytes * 200) + " bytes (200 times the archive's " +
                  std::to_string(archiveBytes) + " bytes)\n");
    EXPECT_TRUE(extractor.GetExtractedNames().empty());
    EXPECT_FALSE(fs::exists(folder / "Projects"));
    EXPECT_EQ(observer.asked, 0);

    // The total bound alone, and the floor of a small archive.
    bounds.maxRatio = 0;
    bounds.maxTotalBytes = 1000;
    extractor.Clear();
    extractor.SetBounds(bounds);
    EXPECT_FALSE(extractor.Extract(archive, target.string()));
    EXPECT_EQ(extractor.GetErrorText(), "Not uncompressed: the zip entry Input/lines.csv (1073741824 bytes) brings what "
                                        "the archive unpacks to 1073741834 bytes, over the bound of 1000 bytes\n");
    EXPECT_FALSE(fs::exists(folder / "Projects"));
}

// More than the disk holds is refused before anything is written: 4096 entries
// that each declare almost 4 GiB (16 TiB in all), their data empty deflate streams.
TEST_F(ZipBounds, AnArchiveLargerThanTheFreeSpaceIsRefused)
{
    const std::string archive = (folder / "huge.zip").string();
    zipFile writer = zipOpen64(archive.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(writer, nullptr);
    zip_fileinfo info{};
    info.tmz_date.tm_year = 2024;
    info.tmz_date.tm_mday = 1;
    const char emptyStream[] = {0x03, 0x00};
    constexpr std::uint64_t Declared = 0xFFFFFFFEULL;
    for (int i = 0; i < 4096; ++i) {
        const std::string name = "Output/Version_1/part" + std::to_string(i) + ".txt";
        ASSERT_EQ(zipOpenNewFileInZip2_64(writer, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6,
                                          1, 0),
                  ZIP_OK);
        zipWriteInFileInZip(writer, emptyStream, sizeof emptyStream);
        zipCloseFileInZipRaw64(writer, Declared, 0);
    }
    zipClose(writer, nullptr);

    App::ExtractBounds bounds;
    bounds.checkFreeSpace = true;
    App::ZLibExtractor extractor;
    extractor.SetBounds(bounds);
    const fs::path target = folder / "Projects" / "huge";
    ASSERT_GT(Declared * 4096, fs::space(folder).available);
    EXPECT_FALSE(extractor.Extract(archive, target.string()));
    const std::string expected = "Not uncompressed: the archive unpacks to " + std::to_string(Declared * 4096) +
                                 " bytes, the disk of " + target.string() + " has ";
    EXPECT_EQ(extractor.GetErrorText().rfind(expected, 0), 0u) << extractor.GetErrorText();
    EXPECT_FALSE(fs::exists(folder / "Projects"));
}

// Cancel while a large entry is written: nothing of the archive stays, neither
// the entries written before it nor the folders made for them.
TEST_F(ZipBounds, CancelDuringALargeEntryLeavesNothing)
{
    const std::string archive = MakeZip("big.zip", {{"notes.txt", "first"},
                                                     {"Input/big.bin", RandomBytes(1 << 20), 48},
                                                     {"Output/Version_1/after.txt", "last"}});
    fs::create_directories(folder / "target");
    TestSupport::WriteFile(folder / "target/notes.txt", "the user's own");
    CancellingObserver observer;
    // Cancelled once the large entry has reported its first step within it.
    observer.cancelWhen = [](const CancellingObserver& o) { return !o.progress.empty() && o.progress.back() > 33; };
    App::ZLibExtractor extractor(&observer);
    EXPECT_FALSE(extractor.Extract(archive, (folder / "target").string(), true));
    EXPECT_EQ(extractor.GetErrorText(),
              "Uncompressing cancelled: nothing of the archive was kept (at the zip entry Input/big.bin)\n");
    EXPECT_EQ(Tree(folder / "target"), std::vector<std::string>{"notes.txt"});
    EXPECT_EQ(TestSupport::ReadFile(folder / "target/notes.txt"), "the user's own");
    EXPECT_GT(observer.progress.size(), 2u);
    EXPECT_LT(observer.progress.back(), 66);

    // Not cancelled: every entry in place, the file there replaced only now.
    observer.cancelWhen = nullptr;
    observer.progress.clear();
    extractor.Clear();
    EXPECT_TRUE(extractor.Extract(archive, (folder / "target").string(), true)) << extractor.GetErrorText();
    EXPECT_EQ(Tree(folder / "target"), (std::vector<std::string>{"Input", "Input/big.bin", "Output",
                                                                 "Output/Version_1", "Output/Version_1/after.txt",
                                                                 "notes.txt"}));
    EXPECT_EQ(TestSupport::ReadFile(folder / "target/notes.txt"), "first");
    EXPECT_EQ(fs::file_size(folder / "target/Input/big.bin"), 48u << 20);
    EXPECT_TRUE(std::is_sorted(observer.progress.begin(), observer.progress.end()));
}

// Two entries that name one file (the same name twice, or spelt apart): which
// is the file cannot be told, and the archive is refused before anything is
// written, overwriting asked for or not; a file of that name there stays.
TEST_F(ZipBounds, TwoEntriesOfOneFileAreRefusedBeforeAnythingIsWritten)
{
    using ZipTestSupport::TrueEntry;
    const struct {
        const char* first;
        const char* second;
        std::string error;
    } cases[] = {
        {"Input/a.txt", "Input/a.txt", "Not uncompressed: the archive holds the zip entry Input/a.txt twice\n"},
        {"Input/a.txt", "Input\\a.txt",
         "Not uncompressed: the zip entries Input/a.txt and Input\\a.txt name one file, Input/a.txt\n"},
        {"Input/a.txt", "Input//./a.txt",
         "Not uncompressed: the zip entries Input/a.txt and Input//./a.txt name one file, Input/a.txt\n"},
    };
    int n = 0;
    for (const auto& c : cases) {
        for (const bool overwrite : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.second << (overwrite ? ", overwriting" : ""));
            const std::string archive = ZipTestSupport::WriteRawZip(
                (folder / ("twice" + std::to_string(n) + ".zip")).string(),
                {TrueEntry("survey3d.kvprj", "[VERSION]\n"), TrueEntry(c.first, "one"), TrueEntry(c.second, "two")});
            const fs::path target = folder / ("Projects" + std::to_string(n++)) / "new/sub/target";
            App::ZLibExtractor extractor;
            EXPECT_FALSE(extractor.Extract(archive, target.string(), overwrite));
            EXPECT_EQ(extractor.GetErrorText(), c.error);
            EXPECT_TRUE(extractor.GetExtractedNames().empty());
            EXPECT_FALSE(fs::exists(target.parent_path().parent_path()));
        }
    }
    // Into a folder holding the file: it stays as it was.
    const fs::path target = folder / "kept";
    fs::create_directories(target / "Input");
    TestSupport::WriteFile(target / "Input/a.txt", "the user's");
    App::ZLibExtractor extractor;
    EXPECT_FALSE(extractor.Extract(
        ZipTestSupport::WriteRawZip((folder / "twice.zip").string(),
                                    {TrueEntry("Input/a.txt", "one"), TrueEntry("Input/a.txt", "two")}),
        target.string(), true));
    EXPECT_EQ(Tree(target), (std::vector<std::string>{"Input", "Input/a.txt"}));
    EXPECT_EQ(TestSupport::ReadFile(target / "Input/a.txt"), "the user's");
}

// An entry the extractor cannot read (encrypted, or compressed by another
// method than deflate), wherever it stands in the archive, refuses the whole
// archive before anything is written: no folder is made for the target.
TEST_F(ZipBounds, AnEntryThatCannotBeReadRefusesTheArchiveAndMakesNoFolder)
{
    using ZipTestSupport::TrueEntry;
    ZipTestSupport::RawEntry encrypted = TrueEntry("Input/lines.csv", "LOCKED", 8);
    encrypted.flags = 1;
    ZipTestSupport::RawEntry bzip2 = TrueEntry("Input/lines.csv", "BZh91AY&SY");
    bzip2.method = 12;
    ZipTestSupport::RawEntry lzma = bzip2;
    lzma.method = 14;
    ZipTestSupport::RawEntry unknown = bzip2;
    unknown.method = 77;
    const struct {
        ZipTestSupport::RawEntry entry;
        std::string error;
    } cases[] = {
        {encrypted, "Not uncompressed: the zip entry Input/lines.csv is encrypted\n"},
        {bzip2, "Not uncompressed: the zip entry Input/lines.csv is compressed by method 12 (bzip2), which this "
                "program does not read\n"},
        {lzma, "Not uncompressed: the zip entry Input/lines.csv is compressed by method 14 (LZMA), which this "
               "program does not read\n"},
        {unknown, "Not uncompressed: the zip entry Input/lines.csv is compressed by method 77, which this program "
                  "does not read\n"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const std::string archive = ZipTestSupport::WriteRawZip(
            (folder / ("unreadable" + std::to_string(n) + ".zip")).string(),
            {TrueEntry("survey3d.kvprj", "[VERSION]\n"), TrueEntry("Input/poly.csv", "1,2\n", 8), c.entry});
        const fs::path projects = folder / ("Projects" + std::to_string(n++));
        App::ZLibExtractor extractor;
        EXPECT_FALSE(extractor.Extract(archive, (projects / "new/sub/target").string()));
        EXPECT_EQ(extractor.GetErrorText(), c.error);
        EXPECT_TRUE(extractor.GetExtractedNames().empty());
        EXPECT_FALSE(fs::exists(projects));
    }
}

// An entry that cannot be written (a name part of 300 characters, longer than
// the disk takes, as its file or as its folder) stops the unpacking wherever it
// stands: nothing of the archive is kept, not the folders made, and a file an
// earlier entry replaced is back as it was.
TEST_F(ZipBounds, AnEntryThatCannotBeWrittenStopsTheUnpackingAndKeepsNothing)
{
    using ZipTestSupport::TrueEntry;
    const std::string longName(300, 'n');
    const struct {
        std::string name;
        std::string error;  // after the target folder
    } cases[] = {
        {"Input/" + longName + ".csv",
         "Cannot create file: {target}/Input/" + longName + ".csv: File name too long"},
        {"Input/" + longName + "/lines.csv", "Cannot create folder: {target}/Input/" + longName + ": File name too long"},
    };
    int n = 0;
    for (const auto& c : cases) {
        for (const bool overwrite : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name.substr(0, 12) << (overwrite ? ", overwriting" : ""));
            const fs::path target = folder / ("Projects" + std::to_string(n)) / "target";
            fs::create_directories(target);
            TestSupport::WriteFile(target / "survey3d.kvprj", "the user's project");
            const std::string archive = ZipTestSupport::WriteRawZip(
                (folder / ("long" + std::to_string(n++) + ".zip")).string(),
                {TrueEntry("survey3d.kvprj", "[VERSION]\n"), TrueEntry("Input/poly.csv", "1,2\n", 8),
                 TrueEntry(c.name, "LINES"), TrueEntry("Output/after.txt", "last")});
            App::ZLibExtractor extractor;
            EXPECT_FALSE(extractor.Extract(archive, target.string(), overwrite));
            std::string error = c.error;
            error.replace(error.find("{target}"), 8, target.string());
            EXPECT_EQ(extractor.GetErrorText(),
                      (overwrite ? std::string() : "File exists, zip entry not extracted: " +
                                                       (target / "survey3d.kvprj").string() + "\n") +
                          "Uncompressing stopped: the zip entry " + c.name + " could not be written: " + error +
                          "; nothing of the archive was kept\n");
            EXPECT_TRUE(extractor.GetExtractedNames().empty());
            EXPECT_EQ(Tree(target), std::vector<std::string>{"survey3d.kvprj"});
            EXPECT_EQ(TestSupport::ReadFile(target / "survey3d.kvprj"), "the user's project");
        }
    }
}

// Whatever stands where an entry belongs in the target (a symbolic link to a
// folder outside, or a file, where it needs its folder; a link, a dangling
// link, a folder or a pipe at its file's name) stops the unpacking, with or
// without overwriting: nothing of the archive is kept (not the project file
// written before it), the error names what stands there, and nothing is
// written through the link.
TEST_F(ZipBounds, AnEntryWhosePlaceIsTakenStopsTheUnpackingAndKeepsNothing)
{
    using ZipTestSupport::TrueEntry;
    const struct {
        const char* what;
        std::string entry;
        std::function<void(const fs::path& target, const fs::path& outside)> make;
        std::string error;  // after the target folder
        bool unwritableInput = false;  // Input a folder that takes no new entry
    } cases[] = {
        {"Input a link to a folder outside", "Input/poly.csv",
         [](const fs::path& target, const fs::path& outside) {
             fs::create_directory_symlink(outside, target / "Input");
         },
         "{target}/Input is a symbolic link, not a folder"},
        {"Input a link, the entry below it deeper", "Input/sub/poly.csv",
         [](const fs::path& target, const fs::path& outside) {
             fs::create_directory_symlink(outside, target / "Input");
         },
         "{target}/Input is a symbolic link, not a folder"},
        {"Input a file", "Input/poly.csv",
         [](const fs::path& target, const fs::path&) { TestSupport::WriteFile(target / "Input", "a file"); },
         "{target}/Input is a file, not a folder"},
        {"the entry's name a link to a file outside", "Input/poly.csv",
         [](const fs::path& target, const fs::path& outside) {
             fs::create_directories(target / "Input");
             fs::create_symlink(outside / "victim.txt", target / "Input/poly.csv");
         },
         "{target}/Input/poly.csv is a symbolic link, not a file"},
        {"the entry's name a dangling link", "Input/poly.csv",
         [](const fs::path& target, const fs::path& outside) {
             fs::create_directories(target / "Input");
             fs::create_symlink(outside / "none.txt", target / "Input/poly.csv");
         },
         "{target}/Input/poly.csv is a symbolic link, not a file"},
        {"the entry's name a folder", "Input/poly.csv",
         [](const fs::path& target, const fs::path&) { fs::create_directories(target / "Input/poly.csv"); },
         "{target}/Input/poly.csv is a folder, not a file"},
        {"the entry's name a pipe", "Input/poly.csv",
         [](const fs::path& target, const fs::path&) {
             fs::create_directories(target / "Input");
             ASSERT_EQ(::mkfifo((target / "Input/poly.csv").c_str(), 0644), 0);
         },
         "{target}/Input/poly.csv is a special file, not a file"},
        {"Input a folder that takes no new entry", "Input/poly.csv",
         [](const fs::path& target, const fs::path&) { fs::create_directories(target / "Input"); },
         "Cannot create file: {target}/Input/poly.csv: " + TestSupport::Unremovable::RefusalText(), true},
    };
    int n = 0;
    for (const auto& c : cases) {
        for (const bool overwrite : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (overwrite ? ", overwriting" : ""));
            const fs::path base = folder / ("Projects" + std::to_string(n++));
            const fs::path target = base / "demo";
            const fs::path outside = base / "outside";
            fs::create_directories(target);
            fs::create_directories(outside);
            TestSupport::WriteFile(outside / "victim.txt", "safe");
            c.make(target, outside);
            std::unique_ptr<TestSupport::Unremovable> unwritable;
            if (c.unwritableInput) {
                unwritable = std::make_unique<TestSupport::Unremovable>(target / "Input");
                if (!unwritable->IsMade())
                    continue;  // the file system takes no such mark
            }
            const std::vector<std::string> before = Tree(target);
            const std::string archive = ZipTestSupport::WriteRawZip(
                (base / "demo.zip").string(), {TrueEntry("demo.kvprj", "[VERSION]\n"), TrueEntry(c.entry, "1,2\n", 8),
                                               TrueEntry("Output/after.txt", "last")});
            App::ZLibExtractor extractor;
            EXPECT_FALSE(extractor.Extract(archive, target.string(), overwrite));
            std::string error = c.error;
            error.replace(error.find("{target}"), 8, target.string());
            EXPECT_EQ(extractor.GetErrorText(), "Uncompressing stopped: the zip entry " + c.entry +
                                                    " could not be written: " + error +
                                                    "; nothing of the archive was kept\n");
            EXPECT_TRUE(extractor.GetExtractedNames().empty());
            EXPECT_EQ(Tree(target), before);
            EXPECT_FALSE(fs::exists(target / "demo.kvprj"));
            EXPECT_EQ(Tree(outside), std::vector<std::string>{"victim.txt"});
            EXPECT_EQ(TestSupport::ReadFile(outside / "victim.txt"), "safe");
        }
    }
}

// An entry whose headers (local and central, with or without a data
// descriptor, stored or deflated) declare 10 bytes while it holds 40 MiB of
// zeros: the unpacking stops there and leaves nothing, not the folders made
// for the target either. Its checksum that of the 40 MiB, or of the 10 bytes
// that a reader stopping at the declared size would see.
TEST_F(ZipBounds, AnEntryBringingMoreThanItDeclaresStopsTheUnpackingAndLeavesNothing)
{
    const std::string zeros(40u << 20, '\0');
    const std::string deflatedZeros = ZipTestSupport::Deflated(zeros);
    const struct {
        int method;
        bool descriptor;
        bool crcOfDeclared;
    } cases[] = {{0, false, false}, {0, true, false}, {8, false, false}, {8, true, false}, {8, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << c.method << (c.descriptor ? ", descriptor" : "")
                                        << (c.crcOfDeclared ? ", checksum of 10 bytes" : ""));
        ZipTestSupport::RawEntry liar{"Input/lines.csv", c.method == 0 ? zeros : deflatedZeros, c.method,
                                      ZipTestSupport::Crc(c.crcOfDeclared ? zeros.substr(0, 10) : zeros), 10,
                                      c.descriptor};
        const std::string archive = ZipTestSupport::WriteRawZip(
            (folder / "liar.zip").string(), {ZipTestSupport::TrueEntry("survey3d.kvprj", "[VERSION]\n"), liar,
                                             ZipTestSupport::TrueEntry("Output/after.txt", "last", 8)});
        App::ZLibExtractor extractor;
        extractor.SetBounds({16ULL << 30, 200, 64ULL << 20, true});
        const fs::path target = folder / "Projects/new/sub/target";
        EXPECT_FALSE(extractor.Extract(archive, target.string()));
        EXPECT_EQ(extractor.GetErrorText(), "Uncompressing stopped: the zip entry Input/lines.csv unpacks to more "
                                            "than the 10 bytes it declares; nothing of the archive was kept\n");
        EXPECT_TRUE(extractor.GetExtractedNames().empty());
        EXPECT_FALSE(fs::exists(folder / "Projects"));
    }
}

// No entry's name is another's temporary or final name: an entry named as a
// staging name might be (".poly.csv.unpacking", ".unpacking", ".unpacking-2")
// holds its own bytes beside the entry it might have taken the place of; a
// file entry that is the folder of another is refused before anything is
// written.
TEST_F(ZipBounds, NoEntryTakesAnotherEntrysPlace)
{
    using ZipTestSupport::TrueEntry;
    const struct {
        std::vector<ZipTestSupport::RawEntry> entries;
        std::vector<std::string> tree;  // empty: refused
        std::string error;
    } cases[] = {
        {{TrueEntry("Input/.poly.csv.unpacking", "HIDDEN-ENTRY-BYTES"), TrueEntry("Input/poly.csv", "REAL POLYGON")},
         {"Input", "Input/.poly.csv.unpacking", "Input/poly.csv"},
         ""},
        // The first staging names are the archive's: the one after them holds the entries.
        {{TrueEntry(".unpacking/0", "STAGED-LOOKALIKE", 8), TrueEntry(".unpacking-2/1", "SECOND LOOKALIKE"),
          TrueEntry("0", "FIRST ENTRY"), TrueEntry("1", "SECOND ENTRY", 8)},
         {".unpacking", ".unpacking-2", ".unpacking-2/1", ".unpacking/0", "0", "1"},
         ""},
        {{TrueEntry("Input", "A FILE"), TrueEntry("Input/poly.csv", "REAL POLYGON")},
         {},
         "Not uncompressed: the zip entry Input is a file where the zip entry Input/poly.csv needs a folder\n"},
        {{TrueEntry("Input/poly.csv/x", "DEEP"), TrueEntry("Input/poly.csv", "REAL POLYGON")},
         {},
         "Not uncompressed: the zip entry Input/poly.csv is a file where the zip entry Input/poly.csv/x needs a "
         "folder\n"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries.front().name);
        const std::string archive =
            ZipTestSupport::WriteRawZip((folder / ("names" + std::to_string(n) + ".zip")).string(), c.entries);
        const fs::path target = folder / ("target" + std::to_string(n++));
        App::ZLibExtractor extractor;
        const bool extracted = extractor.Extract(archive, target.string());
        EXPECT_EQ(extracted, !c.tree.empty());
        EXPECT_EQ(extractor.GetErrorText(), c.error);
        EXPECT_EQ(Tree(target), c.tree);
        if (c.tree.empty()) {
            EXPECT_FALSE(fs::exists(target));
            continue;
        }
        for (const ZipTestSupport::RawEntry& entry : c.entries) {
            const std::string bytes = TestSupport::ReadFile(target / entry.name);
            EXPECT_EQ(ZipTestSupport::Crc(bytes), entry.crc) << entry.name << ": " << bytes;
            EXPECT_EQ(bytes.size(), entry.declaredSize) << entry.name;
        }
    }
}

// A folder of the user's that has the first staging name is left as it is: the
// entries are staged under the next name, and none of the staging is left.
TEST_F(ZipBounds, AFolderOfTheFirstStagingNameIsLeftAsItIs)
{
    const fs::path target = folder / "target";
    fs::create_directories(target / ".unpacking");
    TestSupport::WriteFile(target / ".unpacking/0", "the user's own");
    const std::string archive = ZipTestSupport::WriteRawZip(
        (folder / "a.zip").string(), {ZipTestSupport::TrueEntry("0", "FIRST ENTRY"),
                                      ZipTestSupport::TrueEntry("Input/poly.csv", "REAL POLYGON", 8)});
    App::ZLibExtractor extractor;
    EXPECT_TRUE(extractor.Extract(archive, target.string())) << extractor.GetErrorText();
    EXPECT_EQ(Tree(target), (std::vector<std::string>{".unpacking", ".unpacking/0", "0", "Input", "Input/poly.csv"}));
    EXPECT_EQ(TestSupport::ReadFile(target / ".unpacking/0"), "the user's own");
    EXPECT_EQ(TestSupport::ReadFile(target / "0"), "FIRST ENTRY");
    EXPECT_EQ(TestSupport::ReadFile(target / "Input/poly.csv"), "REAL POLYGON");
}

// The number of entries is bounded: an archive of more is refused before
// anything is written, the error naming the bound.
TEST_F(ZipBounds, AnArchiveOfMoreEntriesThanTheBoundIsRefused)
{
    std::vector<ZipTestSupport::RawEntry> entries;
    for (int i = 0; i < 4; ++i)
        entries.push_back(ZipTestSupport::TrueEntry("part" + std::to_string(i) + ".txt", std::to_string(i)));
    const std::string four = ZipTestSupport::WriteRawZip((folder / "four.zip").string(), entries);
    entries.pop_back();
    const std::string three = ZipTestSupport::WriteRawZip((folder / "three.zip").string(), entries);
    App::ExtractBounds bounds;
    bounds.maxEntries = 3;
    App::ZLibExtractor extractor;
    extractor.SetBounds(bounds);
    EXPECT_FALSE(extractor.Extract(four, (folder / "new/four").string()));
    EXPECT_EQ(extractor.GetErrorText(), "Not uncompressed: the archive holds 4 entries, over the bound of 3 entries\n");
    EXPECT_FALSE(fs::exists(folder / "new"));
    extractor.Clear();
    EXPECT_TRUE(extractor.Extract(three, (folder / "new/three").string())) << extractor.GetErrorText();
    EXPECT_EQ(Tree(folder / "new/three"), (std::vector<std::string>{"part0.txt", "part1.txt", "part2.txt"}));
}

}  // namespace
