#pragma once
// The program's name and version. Linux executables carry no version resource: the
// program's own file answers from the version CMake stamps into the build, with the
// twelve texts and the fixed record keeping their Windows meaning; any other file
// has no version store and leaves everything clear with the last error set.

#include <array>
#include <cstdint>
#include <string>

namespace Utils {

class VersionInfo {
public:
    // The layout of the Windows VS_FIXEDFILEINFO record.
    struct FixedInfo {
        std::uint32_t signature = 0;
        std::uint32_t structureVersion = 0;
        std::uint32_t fileVersionHigh = 0;
        std::uint32_t fileVersionLow = 0;
        std::uint32_t productVersionHigh = 0;
        std::uint32_t productVersionLow = 0;
        std::uint32_t flagsMask = 0;
        std::uint32_t flags = 0;
        std::uint32_t operatingSystem = 0;
        std::uint32_t fileType = 0;
        std::uint32_t fileSubtype = 0;
        std::uint32_t fileDateHigh = 0;
        std::uint32_t fileDateLow = 0;
    };

    // The version-resource keys, in field order.
    static constexpr std::array<const char*, 12> Keys = {
        "ProductName", "ProductVersion", "OriginalFilename", "FileDescription", "FileVersion",   "CompanyName",
        "LegalCopyright", "LegalTrademarks", "InternalName", "PrivateBuild", "SpecialBuild", "Comments"};

    // Loads the program's own file.
    VersionInfo();

    void SetFileName(const std::string& path);
    const std::string& GetFileName() const { return fileName_; }
    void Clear();
    void Load();

    std::string GetProductVersion() const { return texts_[1]; }
    std::string GetLegalCopyright() const { return texts_[6]; }
    // The text of one of the twelve keys; empty for any other key.
    std::string GetText(const std::string& key) const;
    const FixedInfo& GetFixedInfo() const { return fixedInfo_; }
    std::uint16_t GetLanguage() const { return language_; }
    std::uint16_t GetCodePage() const { return codePage_; }
    // errno-style code of the last load; 0 after a successful one.
    std::uint32_t GetLastError() const { return lastError_; }

private:
    std::string fileName_;
    FixedInfo fixedInfo_;
    std::uint16_t language_ = 0;
    std::uint16_t codePage_ = 0;
    std::array<std::string, 12> texts_;
    std::uint32_t lastError_ = 0;
};

// "Korvatel".
std::string GetProductName();
// "1.15": a constant of the build, not read from the file.
std::string GetVersionText();
// "Korvatel 1.15".
std::string GetProductTitle();
// "%d.%02d" of the first two numbers of a dotted version text: "1.15.0.0" gives
// "1.15", "2.5" gives "2.05", "" gives "0.00"; a part that is not a number counts as 0.
std::string FormatVersionNumber(const std::string& versionText);

}  // namespace Utils
