/*
 * Answers version queries about one path by testing whether it is the running program and, if so,
 * filling the record and texts from build constants. The constructor and SetFileName both end in
 * Load, so the getters give the outcome of the latest load or Clear. The free functions at the end
 * need no VersionInfo object.
 */
#include "app/VersionInfo.h"

#include "app/AppTypes.h"
#include "app/FileUtils.h"
#include "app/StringUtils.h"

#include <korvatel/Version.h>

#include <cerrno>
#include <filesystem>

namespace Utils {

namespace {

constexpr std::uint32_t FixedInfoSignature = 0xFEEF04BD;
constexpr std::uint32_t FixedInfoStructureVersion = 0x00010000;
constexpr std::uint16_t LanguageEnglishUK = 0x0809;
constexpr std::uint16_t CodePageWindows1252 = 1252;

std::string FourPartVersion()
{
    return std::to_string(Korvatel::VersionMajor) + "." + std::to_string(Korvatel::VersionMinor) + "." +
           std::to_string(Korvatel::VersionRelease) + "." + std::to_string(Korvatel::VersionBuild);
}

// Compares file identity, not spelling, so a relative path or a link to the program matches too.
// An unknown program path or a failed comparison counts as no match.
bool IsProgramFile(const std::string& path)
{
    std::error_code error;
    const std::string program = GetProgramPath();
    return !program.empty() && std::filesystem::equivalent(path, program, error) && !error;
}

}  // namespace

VersionInfo::VersionInfo() : fileName_(GetProgramPath()) { Load(); }

void VersionInfo::SetFileName(const std::string& path)
{
    fileName_ = path;
    Load();
}

void VersionInfo::Clear()
{
    fixedInfo_ = FixedInfo{};
    language_ = 0;
    codePage_ = 0;
    for (std::string& text : texts_) {
        text.clear();
    }
    lastError_ = 0;
}

void VersionInfo::Load()
{
    // Clearing first means that each early return below leaves only the error code set, with
    // nothing kept from a previous file.
    Clear();
    std::error_code error;
    if (fileName_.empty() || !std::filesystem::exists(fileName_, error)) {
        lastError_ = ENOENT;
        return;
    }
    if (!IsProgramFile(fileName_)) {
        lastError_ = ENODATA;
        return;
    }
    const auto major = static_cast<std::uint32_t>(Korvatel::VersionMajor);
    const auto minor = static_cast<std::uint32_t>(Korvatel::VersionMinor);
    const auto release = static_cast<std::uint32_t>(Korvatel::VersionRelease);
    const auto build = static_cast<std::uint32_t>(Korvatel::VersionBuild);
    fixedInfo_.signature = FixedInfoSignature;
    fixedInfo_.structureVersion = FixedInfoStructureVersion;
    // Two 16-bit halves: 1 and 15 give 0x0001000F. A minor or build above 65535 would spill into
    // the upper half.
    fixedInfo_.fileVersionHigh = (major << 16) | minor;
    fixedInfo_.fileVersionLow = (release << 16) | build;
    fixedInfo_.productVersionHigh = fixedInfo_.fileVersionHigh;
    fixedInfo_.productVersionLow = fixedInfo_.fileVersionLow;
    language_ = LanguageEnglishUK;
    codePage_ = CodePageWindows1252;

    const std::string version = FourPartVersion();
    // The indices follow the order of Keys, which GetText relies on; 7, 9, 10 and 11 stay empty.
    texts_[0] = Korvatel::ProductName;
    texts_[1] = version;
    texts_[2] = Utils::GetFileName(fileName_);
    texts_[3] = Korvatel::ProductName;
    texts_[4] = version;
    texts_[5] = App::Publisher::CompanyName;
    texts_[6] = std::string("Copyright ") + App::Publisher::CompanyName;
    texts_[8] = Korvatel::ProductName;
}

std::string VersionInfo::GetText(const std::string& key) const
{
    // The match is exact and case-sensitive. An empty result can also mean a known key without
    // text.
    for (std::size_t i = 0; i < Keys.size(); ++i) {
        if (key == Keys[i]) {
            return texts_[i];
        }
    }
    return {};
}

std::string GetProductName() { return Korvatel::ProductName; }

std::string GetVersionText() { return Korvatel::VersionText; }

std::string GetProductTitle() { return GetProductName() + " " + GetVersionText(); }

std::string FormatVersionNumber(const std::string& versionText)
{
    const std::vector<std::string> parts = Split(versionText, '.', true);
    const int major = parts.empty() ? 0 : StrToIntDef(parts[0], 0);
    const int minor = parts.size() < 2 ? 0 : StrToIntDef(parts[1], 0);
    std::string minorText = std::to_string(minor);
    // Pads a single digit only: 5 becomes "05", 15 stays, and a negative number gets no zeros.
    if (minor >= 0 && minorText.size() < 2) {
        minorText.insert(0, 2 - minorText.size(), '0');
    }
    return std::to_string(major) + "." + minorText;
}

}  // namespace Utils
