/*
 * Exercises App::IniSettings and the helpers around the settings file by working on real files in
 * a temporary folder. A typical test writes raw bytes, opens the settings in an inner block, reads
 * or changes values, lets the block end, and then compares the bytes on disk or reloads them
 * through a second object opened read-only. That order matters, because the changed values are
 * expected on disk once the writing object has been destroyed. The SettingsLocation fixture also
 * points XDG_CONFIG_HOME into its own folder, so the default path resolves there and not in the
 * user's real configuration.
 */
#include "app/IniSettings.h"

#include "app/tests/TestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

using TestSupport::CommaLocale;
using TestSupport::ReadFile;
using TestSupport::TempFolder;
using TestSupport::WriteFile;

TEST(IniSettings, WritesTheNormalisedFormatWithCrLf)
{
    TempFolder folder;
    const std::string path = folder.File("a.ini");
    // The input mixes LF and CRLF and holds a key before any section, a comment, blanks around
    // names and values, a key without an equals sign and a second APPLICATION section in another
    // case. The stray key, the comment and the second section's value are gone from the expected
    // output.
    WriteFile(path,
               "stray=before any section\n"
               "; a comment\n"
               "[ APPLICATION ]\n"
               "  Folder   =   /data/x  \n"
               "\n"
               "NoValue\n"
               "[WINDOW]\r\n"
               "Top=5\r\n"
               "[application]\n"
               "Folder=ignored second section\n");
    {
        // The inner block ends before the file is compared, since destroying the object is what
        // brings the rewritten content to disk.
        App::IniSettings ini(path, false);
        ASSERT_TRUE(ini.IsOk()) << ini.GetErrorText();
        EXPECT_EQ(ini.ReadString("Application", "FOLDER", "?"), "/data/x");
        ini.WriteInteger("WINDOW", "Left", 7);
        // Section and key are matched without regard to case, so this changes the stored Top=5 in
        // place and keeps the spelling from the file. Left was written earlier but is new, so it
        // comes after Top.
        ini.WriteInteger("window", "top", 6);
        ini.WriteString("NEW", "Key", "v");
    }
    // Each section closes with a blank line, and the bare NoValue has gained an equals sign.
    // Sections keep the order of the file, with the new one at the end.
    EXPECT_EQ(ReadFile(path),
              "[APPLICATION]\r\nFolder=/data/x\r\nNoValue=\r\n\r\n"
              "[WINDOW]\r\nTop=6\r\nLeft=7\r\n\r\n"
              "[NEW]\r\nKey=v\r\n\r\n");
}

TEST(IniSettings, ReadsAndWritesBackByteOrderMarkedFiles)
{
    TempFolder folder;
    const std::string utf8 = folder.File("utf8.ini");
    WriteFile(utf8, "\xEF\xBB\xBF[S]\r\nName=Gr\xC3\xBC\xC3\x9F\r\n");
    {
        // Nothing is changed here, yet the file is rewritten when the object goes: the bytes
        // checked below have one more CR LF than the input. The mark at the start must survive
        // that rewrite.
        App::IniSettings ini(utf8, false);
        EXPECT_EQ(ini.ReadString("S", "Name", ""), "Gr\xC3\xBC\xC3\x9F");
    }
    EXPECT_EQ(ReadFile(utf8), "\xEF\xBB\xBF[S]\r\nName=Gr\xC3\xBC\xC3\x9F\r\n\r\n");

    const std::string utf16 = folder.File("utf16.ini");
    // "[S]\r\nA=°\r\n" in UTF-16 LE with its mark.
    const std::string le("\xFF\xFE[\0S\0]\0\r\0\n\0A\0=\0\xB0\0\r\0\n\0", 22);
    WriteFile(utf16, le);
    {
        App::IniSettings ini(utf16, false);
        EXPECT_EQ(ini.ReadString("S", "A", ""), "\xC2\xB0");
    }
    // The closing blank line is also written in UTF-16, so the file grows by four bytes and not by
    // two.
    EXPECT_EQ(ReadFile(utf16), le + std::string("\r\0\n\0", 4));

    const std::string ansi = folder.File("ansi.ini");
    // A lone B0 byte is not valid UTF-8. Getting C2 B0 back shows that a file without a mark can
    // still be read as single-byte text and converted.
    WriteFile(ansi, "[S]\r\nUnit=\xB0\r\n");  // Windows-1252 degree sign
    App::IniSettings ini(ansi, true);
    EXPECT_EQ(ini.ReadString("S", "Unit", ""), "\xC2\xB0");
}

TEST(IniSettings, QuotedTextsKeepTheirBlanks)
{
    TempFolder folder;
    const std::string path = folder.File("q.ini");
    {
        App::IniSettings ini(path, false);
        ini.WriteString("S", "Plain", "  ab  ");
        // The last argument wraps the value in << and >>. These markers protect the outer blanks,
        // which the plain value above loses by the time it is reloaded.
        ini.WriteString("S", "Quoted", "  ab  ", true);
    }
    EXPECT_NE(ReadFile(path).find("Quoted=<<  ab  >>\r\n"), std::string::npos);
    App::IniSettings ini(path, true);
    EXPECT_EQ(ini.ReadString("S", "Plain", ""), "ab");
    // The reader has to ask for the markers to be taken off, either with this flag or by calling
    // ReadStringUnquoted.
    EXPECT_EQ(ini.ReadString("S", "Quoted", "", true), "  ab  ");
    EXPECT_EQ(ini.ReadStringUnquoted("S", "Quoted", ""), "  ab  ");
}

TEST(IniSettings, TakesOffQuoteMarkersAsTheReaderAsks)
{
    struct Case {
        const char* stored;
        const char* quoted;
        const char* unquoted;
    };
    // The two readers differ on a half-marked value. ReadString with the flag removes a marker
    // found at either end, so "<<abc" gives "abc", while ReadStringUnquoted removes them as a pair
    // and leaves "<<abc" as it is.
    const Case cases[] = {
        {"<<abc", "abc", "<<abc"},
        {"<<>>", "", ""},
        {"<<x>>", "x", "x"},
        {"abc>>", "abc", "abc>>"},
        {"abc", "abc", "abc"},
    };
    TempFolder folder;
    App::IniSettings ini(folder.File("m.ini"), false);
    for (const Case& c : cases) {
        // The same key is overwritten in each round and read back from the same object, so the
        // cases do not depend on saving or reloading.
        ini.WriteString("S", "K", c.stored);
        EXPECT_EQ(ini.ReadString("S", "K", "", true), c.quoted) << c.stored;
        EXPECT_EQ(ini.ReadStringUnquoted("S", "K", ""), c.unquoted) << c.stored;
    }
}

TEST(IniSettings, ValuesWithLineBreaksSurviveASaveAndReload)
{
    TempFolder folder;
    const std::string path = folder.File("lines.ini");
    // Holds both kinds of line break, double quotes, and a backslash followed by n. The last must
    // not turn into a line break on reload, so any escaping of breaks has to cover the backslash
    // as well.
    const std::string remarks = "first line\r\nsecond \"line\"\nC:\\data\\new";
    // A value that already begins and ends with quotes must not lose them as if the writer had
    // added them.
    const std::string quotedLooking = "\"quoted\"";
    {
        App::IniSettings ini(path, false);
        ini.WriteString("S", "Remarks", remarks);
        ini.WriteString("S", "Q", quotedLooking);
        ini.WriteString("S", "Path", "C:\\data\\new");
    }
    App::IniSettings ini(path, true);
    EXPECT_EQ(ini.ReadString("S", "Remarks", ""), remarks);
    EXPECT_EQ(ini.ReadString("S", "Q", ""), quotedLooking);
    EXPECT_EQ(ini.ReadString("S", "Path", ""), "C:\\data\\new");
    EXPECT_NE(ReadFile(path).find("Path=C:\\data\\new\r\n"), std::string::npos) << "plain values are not escaped";
}

TEST(IniSettings, WritesHexAndFloatsWithADotInAnyLocale)
{
    TempFolder folder;
    const std::string path = folder.File("n.ini");
    {
        // Declared before the settings object, so it is destroyed after it. The save at the end of
        // the block therefore still happens while the comma locale object is alive.
        CommaLocale comma;
        if (!comma.Active())
            GTEST_SKIP() << "de_DE.UTF-8 is not installed";
        App::IniSettings ini(path, false);
        ini.WriteHex("S", "Hex", 255);
        ini.WriteColour("S", "Colour", 0x00FF8000);
        ini.WriteFloat("S", "Half", 1.5, 6);
        // Ten decimals are asked for and the tenth is a zero, which has to be kept: -0.1234567890.
        ini.WriteFloat("S", "Ten", -0.12345678901, 10);
        // 0.125 is exact in binary and so a true tie. The expected 0.13 rounds it up, where printf
        // with its usual half-to-even rounding would give 0.12.
        ini.WriteFloat("S", "Up", 0.125, 2);
        // The value rounds to zero at three decimals, and the sign must go with it: 0.000 and not
        // -0.000.
        ini.WriteFloat("S", "Zero", -0.0000001, 3);
        ini.WriteFloat("S", "Whole", 2.0, 0);
        // Read while the comma locale is active. A parser that follows the locale would stop at
        // the dot and return 1.
        EXPECT_EQ(ini.ReadFloat("S", "Half", 0.0), 1.5);
    }
    const std::string bytes = ReadFile(path);
    for (const char* line : {"Hex=0x000000FF\r\n", "Colour=0x00FF8000\r\n", "Half=1.500000\r\n",
                             "Ten=-0.1234567890\r\n", "Up=0.13\r\n", "Zero=0.000\r\n", "Whole=2\r\n"})
        EXPECT_NE(bytes.find(line), std::string::npos) << line << " in\n" << bytes;
    App::IniSettings ini(path, true);
    EXPECT_EQ(ini.ReadHex("S", "Hex", 0), 255u);
    EXPECT_EQ(ini.ReadColour("S", "Colour", 0), 0x00FF8000);
    EXPECT_EQ(ini.ReadHex("S", "Missing", 7), 7u);
}

TEST(IniSettings, ReadsTypedValuesWithTheirDefaults)
{
    TempFolder folder;
    const std::string path = folder.File("t.ini");
    WriteFile(path,
               "[S]\nWord=abc\nEmpty=\nHexInt=0x1F\nNeg=-12\nBoolTwo=2\nBoolWord=yes\nFloat=2.25\n"
               "Comma=1,5\nChar=xyz\n");
    App::IniSettings ini(path, true);
    // Text that is present but not a number gives 0.0 and not the default. ReadInteger differs:
    // for the same entry it returns its default of 4. An absent or empty entry gives the default
    // for floats.
    EXPECT_EQ(ini.ReadFloat("S", "Word", 9.0), 0.0);
    EXPECT_EQ(ini.ReadFloat("S", "Missing", 9.0), 9.0);
    EXPECT_EQ(ini.ReadFloat("S", "Empty", 9.0), 9.0);
    EXPECT_EQ(ini.ReadFloat("S", "Float", 0.0), 2.25);
    // The number must make up the whole text. "1,5" is not read as 1 with a rest left over, but
    // counts as no number and gives 0.0.
    EXPECT_EQ(ini.ReadFloat("S", "Comma", 9.0), 0.0);
    EXPECT_EQ(ini.ReadInteger("S", "HexInt", 0), 31);
    EXPECT_EQ(ini.ReadInteger("S", "Neg", 0), -12);
    EXPECT_EQ(ini.ReadInteger("S", "Word", 4), 4);
    EXPECT_TRUE(ini.ReadBool("S", "BoolTwo", false));
    // "yes" is not understood as a truth value, so the default decides. Asking with both defaults
    // shows that the result follows it each time.
    EXPECT_TRUE(ini.ReadBool("S", "BoolWord", true));
    EXPECT_FALSE(ini.ReadBool("S", "BoolWord", false));
    EXPECT_EQ(ini.ReadChar("S", "Char", '?'), 'x');
    EXPECT_EQ(ini.ReadChar("S", "Empty", '?'), '?');
    EXPECT_EQ(ini.ReadInteger("s", "neg", 0), -12) << "keys differing in case are the same key";
}

TEST(IniSettings, WritesDatesIsoAndStillReadsTheRegionalForm)
{
    TempFolder folder;
    const std::string path = folder.File("d.ini");
    const App::TDateTime stamp = *App::TryEncodeDateTime({2023, 2, 5}, {14, 3, 9, 45});
    // 05/02/2023 is read day first, as 5 February. In 2/25/2023 the 25 cannot be a month, so the
    // month comes first, and 2 PM becomes 14. 32/13/2023 fits neither order and leaves the
    // caller's default.
    WriteFile(path,
               "[S]\nUK=05/02/2023 14:03:09\nDots=05.02.2023\nUS=2/25/2023 2:03:09 PM\nBad=32/13/2023\n");
    {
        App::IniSettings ini(path, false);
        EXPECT_EQ(App::FormatDateTimeISO(ini.ReadDateTime("S", "UK", 0.0)), "2023-02-05 14:03:09.000");
        EXPECT_EQ(App::FormatDateTimeISO(ini.ReadDateTime("S", "Dots", 0.0)), "2023-02-05 00:00:00.000");
        EXPECT_EQ(App::FormatDateTimeISO(ini.ReadDateTime("S", "US", 0.0)), "2023-02-25 14:03:09.000");
        EXPECT_EQ(ini.ReadDateTime("S", "Bad", 1.25), 1.25);
        EXPECT_EQ(ini.ReadDateTime("S", "Missing", 2.5), 2.5);
        // Dates are written in ISO form down to the millisecond, so the 45 ms of the stamp appear
        // as .045 and survive the reload.
        ini.WriteDateTime("S", "Stamp", stamp);
    }
    EXPECT_NE(ReadFile(path).find("Stamp=2023-02-05 14:03:09.045\r\n"), std::string::npos);
    App::IniSettings ini(path, true);
    EXPECT_EQ(App::FormatDateTimeISO(ini.ReadDateTime("S", "Stamp", 0.0)), "2023-02-05 14:03:09.045");
}

TEST(IniSettings, ParsesDateTextsInTheFormsOfStoredDates)
{
    EXPECT_EQ(App::ParseDateTimeText("2023-02-05"), App::TryEncodeDate(2023, 2, 5));
    EXPECT_EQ(App::ParseDateTimeText("05/02/2023"), App::TryEncodeDate(2023, 2, 5));
    // A two-digit year of 23 is taken as 2023.
    EXPECT_EQ(App::ParseDateTimeText("05.02.23"), App::TryEncodeDate(2023, 2, 5));
    EXPECT_FALSE(App::ParseDateTimeText(""));
    // Text that is no date gives an empty result and not some fallback date, so the caller can
    // tell the difference.
    EXPECT_FALSE(App::ParseDateTimeText("early spring"));
    EXPECT_FALSE(App::ParseDateTimeText("32/13/2023"));
}

TEST(IniSettings, FindsEverySectionAfterOneIsErased)
{
    TempFolder folder;
    const std::string path = folder.File("e.ini");
    App::IniSettings ini(path, false);
    for (int i = 0; i < 5; ++i)
        ini.WriteInteger("S" + std::to_string(i), "Key", i);
    // The erase ignores case. The sections behind S1 move up one place, so any positions
    // remembered for them would now be wrong.
    ini.EraseSection("s1");
    EXPECT_FALSE(ini.SectionExists("S1"));
    // Each section stores its own number, so a lookup that is off by one place would return a
    // neighbour's value and fail.
    for (int i : {0, 2, 3, 4})
        EXPECT_EQ(ini.ReadInteger("s" + std::to_string(i), "key", -1), i);
    // S4 must be found and updated, not added a second time. S1 no longer exists, so writing to it
    // creates it anew at the end of the list.
    ini.WriteInteger("S4", "Key", 40);
    ini.WriteInteger("S1", "Key", 10);
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"S0", "S2", "S3", "S4", "S1"}));
    EXPECT_EQ(ini.ReadInteger("S4", "Key", -1), 40);
}

TEST(IniSettings, ListWithoutCountReadsEveryPresentIndexWithoutGaps)
{
    TempFolder folder;
    const std::string path = folder.File("l.ini");
    // There is no Files_Count entry, so the reader has to look for the indices themselves. It
    // closes the gap between 1 and 5, stops before 100, and does not take 01 for index 1.
    WriteFile(path, "[S]\nFiles_0=a\nFiles_1=b\nFiles_5=f\nFiles_100=beyond the limit\nFiles_01=not an index\n");
    App::IniSettings ini(path, true);
    EXPECT_EQ(ini.ReadStringList("S", "Files"), (std::vector<std::string>{"a", "b", "f"}));
    // No key is called just Files; the numbered entries are enough for the list to count as
    // existing.
    EXPECT_TRUE(ini.ValueExists("S", "Files"));
    EXPECT_FALSE(ini.ValueExists("S", "Other"));
}

TEST(IniSettings, ShorterListLeavesNoOldEntriesBehind)
{
    TempFolder folder;
    App::IniSettings ini(folder.File("l.ini"), false);
    ini.WriteIntegerList("S", "Codes", {1, 2, 3, 4, 5});
    // The shorter list must remove Codes_3 and Codes_4 as well as lower the count. Otherwise the
    // old 4 and 5 would stay in the file.
    ini.WriteIntegerList("S", "Codes", {7, 8, 9});
    EXPECT_EQ(ini.ReadIntegerList("S", "Codes"), (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(ini.ReadInteger("S", "Codes_Count", 0), 3);
    EXPECT_FALSE(ini.ValueExists("S", "Codes_3"));
    EXPECT_FALSE(ini.ValueExists("S", "Codes_4"));

    ini.WriteBoolArray("S", "Flags", {true, false, true});
    // An array has its size set by the caller and stores no count. The fourth flag was not written
    // and reads as false.
    EXPECT_EQ(ini.ReadBoolArray("S", "Flags", 4), (std::vector<bool>{true, false, true, false}));
    EXPECT_FALSE(ini.ValueExists("S", "Flags_Count"));
}

TEST(IniSettings, HugeStoredCountDoesNotHang)
{
    TempFolder folder;
    const std::string path = folder.File("c.ini");
    // The count is the largest 32-bit int while a single entry exists. A loop that trusted it
    // would run two billion times, both here and when the rewrite below clears the old entries.
    WriteFile(path, "[S]\nL_Count=2147483647\nL_0=x\n");
    App::IniSettings ini(path, false);
    EXPECT_EQ(ini.ReadStringList("S", "L"), std::vector<std::string>{"x"});
    ini.WriteStringList("S", "L", {"y"});
    EXPECT_EQ(ini.ReadStringList("S", "L"), std::vector<std::string>{"y"});
}

TEST(IniSettings, RoundTripsAWindowPlacementInItsSixEntries)
{
    TempFolder folder;
    const std::string path = folder.File("w.ini");
    // The numbers all differ, so two swapped entries would show up in the file or on reading back.
    const App::WindowPlacement placement{10, 20, 300, 400, 2, true};
    {
        App::IniSettings ini(path, false);
        ini.WriteWindowPlacement("WINDOW", "Main", placement);
    }
    EXPECT_EQ(ReadFile(path),
              "[WINDOW]\r\nMain_Top=10\r\nMain_Left=20\r\nMain_Height=300\r\nMain_Width=400\r\nMain_State=2\r\n"
              "Main_Visible=1\r\n\r\n");
    App::IniSettings ini(path, true);
    const App::WindowPlacement back = ini.ReadWindowPlacement("WINDOW", "Main", {});
    EXPECT_EQ(back.top, 10);
    EXPECT_EQ(back.left, 20);
    EXPECT_EQ(back.height, 300);
    EXPECT_EQ(back.width, 400);
    EXPECT_EQ(back.state, 2);
    EXPECT_TRUE(back.visible);
    // None of the entries for this name exist, so the result comes from the placement passed in;
    // its fourth member is the width of 4.
    const App::WindowPlacement defaults = ini.ReadWindowPlacement("WINDOW", "Other", {1, 2, 3, 4, 5, false});
    EXPECT_EQ(defaults.width, 4);
}

TEST(IniSettings, CreatesAMissingFileAndFolderAtOnce)
{
    TempFolder folder;
    const std::string path = folder.File("x/y/new.ini");
    App::IniSettings ini(path, false);
    EXPECT_TRUE(ini.IsOk());
    // Checked while the object is still alive, so it is opening that creates the file and both
    // missing folders, not the save at the end.
    EXPECT_TRUE(fs::exists(path));
    // Read-only use of a missing file counts as fine, but must leave nothing on disk.
    App::IniSettings readOnly(folder.File("z/none.ini"), true);
    EXPECT_TRUE(readOnly.IsOk());
    EXPECT_FALSE(fs::exists(folder.File("z/none.ini")));
}

TEST(IniSettings, UnwritableFileIsReportedNotThrown)
{
    TempFolder folder;
    // An ordinary file in the place of a folder makes creation fail for any user. Permission bits
    // would not do, since root passes over them.
    WriteFile(folder.File("blocker"), "a file where a folder is needed");
    App::IniSettings ini(folder.File("blocker/s.ini"), false);
    EXPECT_FALSE(ini.IsOk());
    EXPECT_FALSE(ini.GetErrorText().empty());
}

// Gives each test a private folder and makes it the base of the user configuration for as long as
// the test runs.
class SettingsLocation : public ::testing::Test {
protected:
    // Must stay ahead of configHome_, whose initialiser calls it. Members are destroyed in
    // reverse, so the environment object also goes before the folder.
    TempFolder folder_;
    TestSupport::ScopedEnvironment configHome_{"XDG_CONFIG_HOME", folder_.File("config").c_str()};
};

TEST_F(SettingsLocation, DefaultPathIsInTheUserConfigFolder)
{
    EXPECT_EQ(App::GetSettingsFileName(), "korvatel.ini");
    EXPECT_EQ(App::GetDefaultSettingsPath(), folder_.File("config") + "/korvatel/korvatel.ini");
    // An empty path selects the default location, and the folders leading to it are created on the
    // way.
    App::IniSettings ini("", false);
    EXPECT_TRUE(ini.IsOk());
    EXPECT_TRUE(fs::exists(folder_.File("config/korvatel/korvatel.ini")));
}

TEST_F(SettingsLocation, MoveKeepsAnExistingDestinationAsBackup)
{
    const std::string source = folder_.File("program/korvatel.ini");
    const std::string destination = folder_.File("user/korvatel.ini");
    fs::create_directories(folder_.File("program"));
    fs::create_directories(folder_.File("user"));
    WriteFile(source, "[APPLICATION]\r\nFolder=/new\r\n\r\n");
    WriteFile(destination, "[APPLICATION]\r\nFolder=/old\r\n\r\n");

    ASSERT_TRUE(App::MoveSettingsFileChecked(source, destination));
    EXPECT_FALSE(fs::exists(source));
    EXPECT_EQ(ReadFile(destination), "[APPLICATION]\r\nFolder=/new\r\n\r\n");
    EXPECT_EQ(ReadFile(destination + ".bak"), "[APPLICATION]\r\nFolder=/old\r\n\r\n");
    // The two entries are the moved file and its .bak copy.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.File("user")), fs::directory_iterator()), 2)
        << "no write-test file stays behind";
}

TEST_F(SettingsLocation, MoveToAnUnwritableFolderChangesNothing)
{
    const std::string source = folder_.File("program/korvatel.ini");
    fs::create_directories(folder_.File("program"));
    WriteFile(source, "[A]\r\nB=1\r\n\r\n");
    WriteFile(folder_.File("blocker"), "a file where a folder is needed");

    // Two ways to fail: here the parent is a file, and in the next call a folder would have to be
    // created beneath that file. Both must leave the source and the blocking file unchanged.
    EXPECT_FALSE(App::MoveSettingsFileChecked(source, folder_.File("blocker/korvatel.ini")));
    EXPECT_FALSE(App::MoveSettingsFileChecked(source, folder_.File("blocker/sub/korvatel.ini")));
    EXPECT_EQ(ReadFile(source), "[A]\r\nB=1\r\n\r\n");
    EXPECT_EQ(ReadFile(folder_.File("blocker")), "a file where a folder is needed");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.File("program")), fs::directory_iterator()), 1);
}

TEST_F(SettingsLocation, RefusesADestinationThatIsAFolder)
{
    const std::string source = folder_.File("program/korvatel.ini");
    fs::create_directories(folder_.File("program"));
    WriteFile(source, "[A]\r\nB=1\r\n\r\n");
    // This makes korvatel.ini itself a folder with something in it, so a move that replaced or
    // removed the destination would destroy the content checked below.
    fs::create_directories(folder_.File("new/deeper/korvatel.ini/inside"));
    EXPECT_FALSE(App::MoveSettingsFileChecked(source, folder_.File("new/deeper/korvatel.ini")));
    EXPECT_TRUE(fs::exists(source));
    EXPECT_TRUE(fs::is_directory(folder_.File("new/deeper/korvatel.ini/inside")));
}

TEST_F(SettingsLocation, MoveWithoutASourceLeavesAnEmptyFileAtTheNewPlace)
{
    const std::string destination = folder_.File("config/korvatel/korvatel.ini");
    // A missing source is no failure. The call still succeeds and creates both the destination's
    // folder and an empty file.
    ASSERT_TRUE(App::MoveSettingsFileChecked(folder_.File("nowhere/korvatel.ini"), destination));
    EXPECT_EQ(ReadFile(destination), "");
}

}  // namespace

TEST(IniSettingsReadOnly, NeverCreatesAMissingFolder)
{
    // The process id keeps test runs that share the temporary folder from meeting each other's
    // files.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("korvatel_ini_ro_" + std::to_string(::getpid())) / "missing";
    {
        // The block makes sure that the destructor has run too before the folder is looked for.
        App::IniSettings ini((folder / "x.ini").string(), true);
        EXPECT_EQ(ini.ReadString("A", "b", "default"), "default");
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
    std::filesystem::remove_all(folder.parent_path());
}
