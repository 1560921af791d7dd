/*
 * Checks the application title, the program folder, the copy made at start-up, opening documents
 * through the desktop, and the search for the desktop folder. Opening goes through one opener
 * shared by the whole process, which the tests replace with a recorder for the length of a scope.
 * Tests that depend on the working directory or the environment set these up around a temporary
 * folder.
 */
#include "app/AppUtils.h"

#include "app/FileUtils.h"
#include "app/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Stands in for the desktop: it keeps the argument lists in call order and returns a result the
// test can choose. The default of 42 lies above 32, the highest value that counts as a shell
// error.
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
    // Only the address is handed over, so the opener must be declared before the scope and thus
    // destroyed after it.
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
    const TestSupport::TempFolder scratch("korvatel_copy");
    const fs::path folder = scratch.Path();
    // The working directory belongs to the whole process, so it is put back at the end; a failed
    // EXPECT does not skip that step.
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    std::ofstream("Korvatel.exe") << "program";
    EXPECT_NO_THROW(Utils::EnsureProgramCopy("Korvatel", "1.15"));
    EXPECT_NO_THROW(Utils::EnsureProgramCopy("Missing", "1.15"));
    EXPECT_FALSE(fs::exists("Korvatel.1.15"));
    fs::current_path(before);
}

TEST(AppUtils, ShellOpenPassesAnArgumentListToTheOpener)
{
    RecordingOpener opener;
    OpenerScope scope(&opener);
    // A shell would split or expand these characters; the path must reach the opener as one
    // unchanged argument.
    const std::string awkward = "/tmp/a b; rm -rf $HOME `x`.pdf";
    EXPECT_EQ(Utils::ShellOpen(awkward, ""), 42);
    Utils::ShellOpenFile("/data/folder");
    Utils::ShellOpenDocument("https://www.vorn.example");
    EXPECT_EQ(Utils::ShellOpen("report.pdf", "--page 2"), 42);
    ASSERT_EQ(opener.calls.size(), 4u);
    EXPECT_EQ(opener.calls[0], (std::vector<std::string>{awkward}));
    EXPECT_EQ(opener.calls[1], (std::vector<std::string>{"/data/folder"}));
    EXPECT_EQ(opener.calls[2], (std::vector<std::string>{"https://www.vorn.example"}));
    // Parameters arrive as a single argument, not split at the space, while empty parameters add
    // none.
    EXPECT_EQ(opener.calls[3], (std::vector<std::string>{"report.pdf", "--page 2"}));
}

TEST(AppUtils, ShellOpenFailuresReturnShellErrorCodes)
{
    // No opener is installed at this point, which gives the same code as a file type without a
    // program.
    EXPECT_EQ(Utils::ShellOpen("report.pdf", ""), Utils::ShellNoAssociation);
    RecordingOpener opener;
    opener.result = Utils::ShellNoAssociation;
    OpenerScope scope(&opener);
    EXPECT_LE(Utils::ShellOpen("file.unknownext", ""), 32);
    EXPECT_EQ(Utils::ShellOpen("", ""), Utils::ShellFileNotFound);
    // Only the first call got through: an empty path is refused before the opener is asked.
    EXPECT_EQ(opener.calls.size(), 1u);
}

TEST(AppUtils, DesktopFolderFollowsXdgSettings)
{
    const TestSupport::TempFolder folder("korvatel_home");
    const fs::path home = folder.Path();
    fs::create_directories(home / ".config");
    const TestSupport::ScopedEnvironment homeVariable("HOME", home.c_str());
    // Cleared so that settings of the account running the tests cannot decide the result.
    const TestSupport::ScopedEnvironment desktopVariable("XDG_DESKTOP_DIR", nullptr);
    const TestSupport::ScopedEnvironment configVariable("XDG_CONFIG_HOME", nullptr);
    // From here each step adds a source that outranks the one before: nothing, the Desktop folder,
    // the user-dirs entry, then the variable.
    EXPECT_EQ(Utils::GetDesktopFolder(), "");
    fs::create_directories(home / "Desktop");
    EXPECT_EQ(Utils::GetDesktopFolder(), (home / "Desktop").string());
    std::ofstream(home / ".config" / "user-dirs.dirs") << "# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n";
    // This folder was not created, so a configured path is returned without having to exist; $HOME
    // in it is expanded.
    EXPECT_EQ(Utils::GetDesktopFolder(), (home / "Schreibtisch").string());
    ::setenv("XDG_DESKTOP_DIR", "/srv/desk", 1);
    EXPECT_EQ(Utils::GetDesktopFolder(), "/srv/desk");
}

}  // namespace
