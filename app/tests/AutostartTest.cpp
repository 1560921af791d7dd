/*
 * Checks that running at startup is stored as a desktop entry file in the autostart folder handed
 * to the registry object. The tests switch the setting through that object and then read the file
 * back, or write entries by hand and ask whether they count as set. The fixture gives each test a
 * root of its own and removes it afterwards. Further tests cover the escaping of the program path
 * and a failure that is reported without an exception.
 */
#include "app/Registry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Neither the root nor the autostart folder exists when a test starts, so enabling has to create
// the path itself.
class AutostartFolder : public ::testing::Test {
protected:
    AutostartFolder()
    {
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        root_ = fs::temp_directory_path() / ("korvatel-autostart-" + std::to_string(::getpid()));
        // Clears what a run with the same process id may have left behind.
        fs::remove_all(root_);
    }
    ~AutostartFolder() override { fs::remove_all(root_); }
    std::string Folder() const { return (root_ / "autostart").string(); }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    fs::path root_;
};

TEST_F(AutostartFolder, EnableWritesAnEntryWithTheQuotedProgramPath)
{
    App::Registry registry(Folder(), "/opt/My Apps/korvatel");
    EXPECT_FALSE(registry.IsRunAtStartup("Korvatel"));
    ASSERT_TRUE(registry.SetRunAtStartup("Korvatel", true)) << registry.GetErrorText();
    EXPECT_TRUE(registry.IsRunAtStartup("Korvatel"));
    // The whole file is compared, so a change in the order of keys or in a line end fails here
    // too.
    EXPECT_EQ(Read(Folder() + "/Korvatel.desktop"),
              "[Desktop Entry]\nType=Application\nName=Korvatel\nExec=\"/opt/My Apps/korvatel\"\n"
              "Terminal=false\nX-GNOME-Autostart-enabled=true\n");
}

TEST_F(AutostartFolder, EnablingAgainRewritesTheMovedProgramPath)
{
    ASSERT_TRUE(App::Registry(Folder(), "/old/korvatel").SetRunAtStartup("Korvatel", true));
    App::Registry moved(Folder(), "/new/korvatel");
    ASSERT_TRUE(moved.SetRunAtStartup("Korvatel", true));
    const std::string entry = Read(Folder() + "/Korvatel.desktop");
    EXPECT_NE(entry.find("Exec=\"/new/korvatel\"\n"), std::string::npos);
    EXPECT_EQ(entry.find("/old/"), std::string::npos);
    // Exactly one file remains: the entry was replaced under its name, with no second or temporary
    // file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 1);
}

TEST_F(AutostartFolder, DisableRemovesTheEntryAndIsHarmlessWithoutOne)
{
    App::Registry registry(Folder(), "/usr/bin/korvatel");
    EXPECT_TRUE(registry.SetRunAtStartup("Korvatel", false));
    // Switching off what was never on succeeds and must not create the folder as a side effect.
    EXPECT_FALSE(fs::exists(Folder()));
    ASSERT_TRUE(registry.SetRunAtStartup("Korvatel", true));
    EXPECT_TRUE(registry.SetRunAtStartup("Korvatel", false));
    EXPECT_FALSE(registry.IsRunAtStartup("Korvatel"));
    EXPECT_FALSE(registry.HasErrors());
}

TEST_F(AutostartFolder, EmptyNameAddressesTheProgramsOwnEntry)
{
    App::Registry registry(Folder(), "/usr/bin/korvatel");
    // An empty name falls back to the file name of the program path, here "korvatel".
    EXPECT_EQ(registry.GetEntryPath(""), Folder() + "/korvatel.desktop");
    // Slashes in a name become underscores, so an entry cannot land outside the autostart folder.
    EXPECT_EQ(registry.GetEntryPath("../../evil"), Folder() + "/.._.._evil.desktop");
}

TEST_F(AutostartFolder, HiddenOrDisabledEntryIsNotSet)
{
    fs::create_directories(Folder());
    // A file's existence is not enough: either flag switches the entry off, and a file without the
    // entry group does not count.
    std::ofstream(Folder() + "/a.desktop") << "[Desktop Entry]\nExec=x\nHidden=true\n";
    std::ofstream(Folder() + "/b.desktop") << "[Desktop Entry]\nExec=x\nX-GNOME-Autostart-enabled=false\n";
    std::ofstream(Folder() + "/c.desktop") << "not a desktop entry\n";
    App::Registry registry(Folder(), "/usr/bin/korvatel");
    EXPECT_FALSE(registry.IsRunAtStartup("a"));
    EXPECT_FALSE(registry.IsRunAtStartup("b"));
    EXPECT_FALSE(registry.IsRunAtStartup("c"));
}

TEST(AutostartExecLine, QuotesAndEscapesEveryReservedCharacter)
{
    struct Case {
        const char* path;
        const char* exec;
    };
    // Two layers of escaping apply. Quoting puts a backslash before a double quote, backtick,
    // dollar sign or backslash; the rules for string values then double every backslash. A dollar
    // sign is thus preceded by two backslashes in the file, and one backslash in the path becomes
    // four. A percent sign is doubled because it would otherwise start a field code. The literals
    // here double each backslash once more for C++.
    const Case cases[] = {
        {"/usr/bin/korvatel", "\"/usr/bin/korvatel\""},
        {"/opt/a b/k", "\"/opt/a b/k\""},
        {"/opt/100%/k", "\"/opt/100%%/k\""},
        {"/opt/$HOME/k", "\"/opt/\\\\$HOME/k\""},
        {"/opt/say \"hi\"/k", "\"/opt/say \\\\\"hi\\\\\"/k\""},
        {"/opt/back\\slash/k", "\"/opt/back\\\\\\\\slash/k\""},
        {"/opt/`tick`/k", "\"/opt/\\\\`tick\\\\`/k\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(App::Registry::FormatExecLine(c.path), c.exec) << c.path;
}

TEST_F(AutostartFolder, UnwritableFolderIsReportedNotThrown)
{
    fs::create_directories(root_);
    // A regular file under the folder's name makes creation fail even for root, which removed
    // write permission would not.
    std::ofstream((root_ / "autostart").string()) << "a file where the folder should be";
    App::Registry registry(Folder(), "/usr/bin/korvatel");
    EXPECT_FALSE(registry.SetRunAtStartup("Korvatel", true));
    EXPECT_TRUE(registry.HasErrors());
}

}  // namespace
