// A settings or project file is only ever replaced whole: written beside it,
// flushed and renamed over it, through a symbolic link to its target, keeping
// its mode; a write that fails leaves the file as it was.

#include "app/IniSettings.h"
#include "app/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class IniFileReplacement : public TestSupport::FolderTest {
protected:
    // A file of many keys, larger than any limit the test sets.
    std::string WriteLargeIni(const std::string& name) const
    {
        std::string text = "[GENERAL]\nname=survey\n[NOTES]\n";
        for (int i = 0; i < 2000; ++i)
            text += "note_" + std::to_string(i) + "=" + std::string(60, 'x') + "\n";
        return Write(name, text);
    }
};

TEST_F(IniFileReplacement, AWriteOverTheFileSizeLimitLeavesTheFileWholeAndSaysWhy)
{
    const std::string path = WriteLargeIni("survey.kvprj");
    const std::string before = TestSupport::ReadFile(path);
    // In a child process: the limit and the ignored signal are its own.
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{before.size() / 2, before.size() / 2};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        App::IniSettings ini(path, false);
        ini.WriteString("GENERAL", "name", "changed");
        const bool failed = !ini.UpdateFile() && !ini.IsOk() &&
                            ini.GetErrorText() == "cannot write " + path + ": File too large";
        ::_exit(failed ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(TestSupport::ReadFile(path), before);
    // No half-written file left beside it.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename(), "survey.kvprj");
}

TEST_F(IniFileReplacement, ALinkedFileIsWrittenThroughItsLinkAndKeepsItsMode)
{
    std::filesystem::create_directories(folder / "kept");
    const std::string target = Write("kept/survey.kvprj", "[GENERAL]\nname=survey\n");
    ASSERT_EQ(::chmod(target.c_str(), 0664), 0);
    const std::string link = PathOf("survey.kvprj");
    std::filesystem::create_symlink("kept/survey.kvprj", link);
    {
        App::IniSettings ini(link, false);
        ini.WriteString("GENERAL", "name", "changed");
        EXPECT_TRUE(ini.UpdateFile()) << ini.GetErrorText();
    }
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), "kept/survey.kvprj");
    EXPECT_NE(TestSupport::ReadFile(target).find("name=changed"), std::string::npos);
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0664u);
}

TEST_F(IniFileReplacement, AWriteThatCannotBeMadeNamesTheFileAndTheSystemsReason)
{
    const std::string path = Write("locked/survey.kvprj", "[GENERAL]\nname=survey\n");
    App::IniSettings ini(path, false);
    ini.WriteString("GENERAL", "name", "changed");
    // The folder replaced by a file of the same name: nothing can be written beside the file.
    std::filesystem::remove_all(folder / "locked");
    TestSupport::WriteFile(folder / "locked", "not a folder");
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_EQ(ini.GetErrorText(), "cannot write " + path + ": Not a directory");
    EXPECT_EQ(TestSupport::ReadFile(folder / "locked"), "not a folder");
}

}  // namespace
