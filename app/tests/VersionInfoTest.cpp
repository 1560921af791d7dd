/*
 * Pins down the version texts at three levels: the build constants, the formatter that shortens a
 * dotted version, and the reader that answers from a file's version data. A default-constructed
 * reader is expected to report the program's own stamp, which must agree with the constants;
 * SetFileName points it at another file instead.
 */
#include "app/VersionInfo.h"

#include "app/FileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

TEST(VersionInfo, ProductNameAndVersionAreBuildConstants)
{
    EXPECT_EQ(Utils::GetProductName(), "Korvatel");
    EXPECT_EQ(Utils::GetVersionText(), "1.15");
    EXPECT_EQ(Utils::GetProductTitle(), "Korvatel 1.15");
}

TEST(VersionInfo, FormatsFirstTwoNumbersOfDottedVersion)
{
    // The second number is padded to at least two digits, so "2.5" gives "2.05" while "1.100.2"
    // keeps "1.100"; a part that is missing or not a number counts as 0.
    const struct {
        const char* text;
        const char* formatted;
    } cases[] = {
        {"1.15.0.0", "1.15"}, {"2.5", "2.05"}, {"", "0.00"},      {"3", "3.00"},
        {"1.100.2", "1.100"}, {"x.7", "0.07"}, {" 4 . 2 ", "4.02"}, {"1.beta", "1.00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::FormatVersionNumber(c.text), c.formatted) << c.text;
    }
}

TEST(VersionInfo, ProgramFileAnswersFromTheStampedVersion)
{
    Utils::VersionInfo info;
    EXPECT_EQ(info.GetProductVersion(), "1.15.0.0");
    EXPECT_EQ(info.GetText("ProductName"), "Korvatel");
    EXPECT_EQ(info.GetText("FileVersion"), "1.15.0.0");
    EXPECT_EQ(info.GetText("CompanyName"), "Vorn Limited");
    EXPECT_FALSE(info.GetLegalCopyright().empty());
    EXPECT_EQ(info.GetText("OriginalFilename"), Utils::GetFileName(Utils::GetProgramPath()));
    EXPECT_EQ(info.GetText("NoSuchKey"), "");
    EXPECT_EQ(info.GetFixedInfo().signature, 0xFEEF04BDu);
    // Major number in the high 16 bits, minor in the low: 1.15 is 65536 + 15 = 65551.
    EXPECT_EQ(info.GetFixedInfo().fileVersionHigh, (1u << 16) | 15u);
    EXPECT_EQ(info.GetFixedInfo().fileVersionLow, 0u);
    EXPECT_EQ(info.GetCodePage(), 1252);
    EXPECT_EQ(info.GetLastError(), 0u);
    EXPECT_EQ(Utils::FormatVersionNumber(info.GetProductVersion()), "1.15");
}

TEST(VersionInfo, FileWithoutVersionStoreLeavesEverythingClear)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("korvatel_version_" + std::to_string(::getpid()) + ".bin");
    // The temporary stream closes at the end of this statement, so the byte is on disk before the
    // file is read.
    std::ofstream(path) << "x";
    // Two failures with one outcome: a file that exists but holds no version data, and a path that
    // was never created.
    for (const std::string& file : {path.string(), path.string() + ".missing"}) {
        Utils::VersionInfo info;
        info.SetFileName(file);
        EXPECT_EQ(info.GetProductVersion(), "");
        for (const char* key : Utils::VersionInfo::Keys) {
            EXPECT_EQ(info.GetText(key), "") << key;
        }
        EXPECT_EQ(info.GetFixedInfo().signature, 0u);
        EXPECT_EQ(info.GetLanguage(), 0);
        // The error code is what tells a failed read from a file whose texts are merely blank.
        EXPECT_NE(info.GetLastError(), 0u);
    }
    std::filesystem::remove(path);
}

}  // namespace
