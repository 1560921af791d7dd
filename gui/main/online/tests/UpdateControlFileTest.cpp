/*
 * Checks how a downloaded control file is read: the product's section is picked out, its addresses
 * are resolved against the update site, and whatever is incomplete or invalid is refused with a
 * message. Each test passes file text to the fixture's Read, which writes it to disk and runs the
 * real reader on it. The tests then look at ErrorText, which is empty on success, and at the
 * values in File.
 */
#include "gui/main/online/UpdateControlFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// In capitals here, while the reading is expected to hold it in lower case, so that later
// comparisons need not care about case.
const std::string Digest = "9F86D081884C7D659A2FEAA0C55AD015A3BF4F1B2B0B822CD15D6C15B0F00A08";

// Each test works in a temporary folder carrying its own name, so tests run side by side in
// separate processes do not overwrite each other's control file.
class UpdateControlFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() /
                 ("korvatel-control-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    App::UpdateControlReading Read(const std::string& text)
    {
        const fs::path path = folder / "Korvatel.inf";
        // Binary mode keeps the line ends exactly as the test wrote them. The unnamed stream
        // closes at the end of this statement, so the text is on disk before it is read; a further
        // call replaces it.
        std::ofstream(path, std::ios::binary) << text;
        return App::ReadUpdateControlFile(path.string(), "Korvatel", "https://vorn.example/updates");
    }

    fs::path folder;
};

TEST_F(UpdateControlFileTest, ReadsTheProductsSection)
{
    // The foreign section comes first with a higher version, so a reader that ignored sections
    // would return 9.9. The keys also cover spaces around the equals sign, a reference relative to
    // the site folder and one from the host's root.
    const App::UpdateControlReading reading = Read("[Other]\r\nVersion=9.9\r\n\r\n[Korvatel]\r\nVersion = 1.16\r\n"
                                                   "WhatsNew=whatsnew.txt\r\nDownload=/files/Korvatel-1.16.tar.gz\r\n"
                                                   "SHA256=" + Digest + "\r\n");
    EXPECT_EQ(reading.ErrorText, "");
    EXPECT_EQ(reading.File.Version, "1.16");
    EXPECT_EQ(reading.File.WhatsNew, "https://vorn.example/updates/whatsnew.txt");
    EXPECT_EQ(reading.File.Download, "https://vorn.example/files/Korvatel-1.16.tar.gz");
    EXPECT_EQ(reading.File.SHA256, "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");
}

TEST_F(UpdateControlFileTest, WhatsNewIsOptional)
{
    const App::UpdateControlReading reading = Read("[Korvatel]\nVersion=1.16\nDownload=K.tgz\nSHA256=" + Digest + "\n");
    EXPECT_EQ(reading.ErrorText, "");
    // A missing key stays empty and is not resolved, which would otherwise turn it into the
    // address of the site itself.
    EXPECT_EQ(reading.File.WhatsNew, "");
    EXPECT_EQ(reading.File.Download, "https://vorn.example/updates/K.tgz");
}

TEST_F(UpdateControlFileTest, RefusesWhatItCannotTrust)
{
    // Complete and valid in itself, so under [Other] only the section name can be the reason for
    // refusal.
    const std::string good = "Version=1.16\nDownload=K.tgz\nSHA256=" + Digest + "\n";
    // Apart from the empty file, each row spoils one thing, which ties its message to that cause.
    // A version of 100 digits is quoted as its first 40 and "...", which keeps the message short.
    // WhatsNew may be left out, but one that leads off the site makes the whole file invalid.
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "The update control file has no section [Korvatel]."},
        {"[Other]\n" + good, "The update control file has no section [Korvatel]."},
        {"[Korvatel]\nDownload=K.tgz\nSHA256=" + Digest, "The update control file names no valid version: \"\"."},
        {"[Korvatel]\nVersion=1.16 beta\nDownload=K.tgz\nSHA256=" + Digest,
         "The update control file names no valid version: \"1.16 beta\"."},
        {"[Korvatel]\nVersion=one.sixteen\nDownload=K.tgz\nSHA256=" + Digest,
         "The update control file names no valid version: \"one.sixteen\"."},
        {"[Korvatel]\nVersion=" + std::string(100, '1') + "\nDownload=K.tgz\nSHA256=" + Digest,
         "The update control file names no valid version: \"" + std::string(40, '1') + "...\"."},
        {"[Korvatel]\nVersion=1.16\nSHA256=" + Digest, "The update control file names no download."},
        {"[Korvatel]\nVersion=1.16\nDownload=K.tgz\nSHA256=abc", "The update control file gives no valid SHA256 of the download."},
        {"[Korvatel]\nVersion=1.16\nDownload=K.tgz", "The update control file gives no valid SHA256 of the download."},
        {"[Korvatel]\nVersion=1.16\nDownload=https://elsewhere.example/K.tgz\nSHA256=" + Digest,
         "The address is not on the update site:\n\nhttps://elsewhere.example/K.tgz"},
        {"[Korvatel]\nVersion=1.16\nWhatsNew=http://vorn.example/new.txt\nDownload=K.tgz\nSHA256=" + Digest,
         "The address is not on the update site:\n\nhttp://vorn.example/new.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Read(c.text).ErrorText, c.error) << c.text;
}

}  // namespace
