#include "app/AppUtils.h"

#include "app/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class RecordingOpener final : public Utils::DesktopOpener {
public:
    int Open(const std::vector<std::string>& arguments) override
    {
        calls.push_back(arguments);
        return result;
    }
    std::vector<std::vector<std::string>> calls;
    int result = 42;
};

// Installs the opener for one test and removes it afterwards.
class OpenerScope {
public:
    explicit OpenerScope(Utils::DesktopOpener* opener) { Utils::SetDesktopOpener(opener); }
    ~OpenerScope() { Utils::SetDesktopOpener(nullptr); }
};

TEST(AppUtils, ApplicationTitleNamesMakerProductSuffixAndVersion)
{
    EXPECT_EQ(Utils::GetApplicationTitle(), "Vorn - Korvatel - 1.15");
    EXPECT_EQ(Utils::GetApplicationTitle("Beta"), "Vorn - Korvatel Beta - 1.15");
}

TEST(AppUtils, ApplicationFolderIsTheProgramFolder)
{
    EXPECT_EQ(Utils::GetApplicationFolder(), Utils::GetProgramFolder());
    EXPECT_FALSE(Utils::GetApplicationFolder().empty());
}

TEST(AppUtils, ProgramCopyAtStartUpDoesNothingOnLinux)
{
    const fs::path folder = fs::temp_directory_path() / ("korvatel_copy_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    std::ofstream("Korvatel.exe") << "program";
    EXPECT_NO_THROW(Utils::EnsureProgramCopy("Korvatel", "1.15"));
    EXPECT_NO_THROW(Utils::EnsureProgramCopy("Missing", "1.15"));
    EXPECT_FALSE(fs::exists("Korvatel.1.15"));
    fs::current_path(before);
    fs::remove_all(folder);
}

TEST(AppUtils, ShellOpenPassesAnArgumentListToTheOpener)
{
    RecordingOpener opener;
    OpenerScope scope(&opener);
    const std::string awkward = "/tmp/a b; rm -rf $HOME `x`.pdf";
    EXPECT_EQ(Utils::ShellOpen(awkward, ""), 42);
    Utils::ShellOpenFile("/data/folder");
    Utils::ShellOpenDocument("https://www.vorn.example");
    EXPECT_EQ(Utils::ShellOpen("report.pdf", "--page 2"), 42);
    ASSERT_EQ(opener.calls.size(), 4u);
    EXPECT_EQ(opener.calls[0], (std::vector<std::string>{awkward}));
    EXPECT_EQ(opener.calls[1], (std::vector<std::string>{"/data/folder"}));
    EXPECT_EQ(opener.calls[2], (std::vector<std::string>{"https://www.vorn.example"}));
    EXPECT_EQ(opener.calls[3], (std::vector<std::string>{"report.pdf", "--page 2"}));
}

TEST(AppUtils, ShellOpenFailuresReturnShellErrorCodes)
{
    EXPECT_EQ(Utils::ShellOpen("report.pdf", ""), Utils::ShellNoAssociation);
    RecordingOpener opener;
    opener.result = Utils::ShellNoAssociation;
    OpenerScope scope(&opener);
    EXPECT_LE(Utils::ShellOpen("file.unknownext", ""), 32);
    EXPECT_EQ(Utils::ShellOpen("", ""), Utils::ShellFileNotFound);
    EXPECT_EQ(opener.calls.size(), 1u);
}

TEST(AppUtils, DesktopFolderFollowsXdgSettings)
{
    const std::string savedHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    const char* savedDesktop = std::getenv("XDG_DESKTOP_DIR");
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string keepDesktop = savedDesktop != nullptr ? savedDesktop : "";
    const std::string keepConfig = savedConfig != nullptr ? savedConfig : "";

    const fs::path home = fs::temp_directory_path() / ("korvatel_home_" + std::to_string(::getpid()));
    fs::create_directories(home / ".config");
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_DESKTOP_DIR");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Utils::GetDesktopFolder(), "");
    fs::create_directories(home / "Desktop");
    EXPECT_EQ(Utils::GetDesktopFolder(), (home / "Desktop").string());
    std::ofstream(home / ".config" / "user-dirs.dirs") << "# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n";
    EXPECT_EQ(Utils::GetDesktopFolder(), (home / "Schreibtisch").string());
    ::setenv("XDG_DESKTOP_DIR", "/srv/desk", 1);
    EXPECT_EQ(Utils::GetDesktopFolder(), "/srv/desk");

    ::setenv("HOME", savedHome.c_str(), 1);
    savedDesktop != nullptr ? ::setenv("XDG_DESKTOP_DIR", keepDesktop.c_str(), 1) : ::unsetenv("XDG_DESKTOP_DIR");
    savedConfig != nullptr ? ::setenv("XDG_CONFIG_HOME", keepConfig.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(home);
}

}  // namespace
