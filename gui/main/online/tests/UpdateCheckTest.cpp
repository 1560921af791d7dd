/*
 * Checks the pure rules behind the update check: when one is due, where the control file lies, how
 * versions compare, which news lines are shown and how a download is named. Most tests are tables
 * of input and expected result, so a new case is usually a new row. Only the download folder test
 * touches process state, the environment, and it puts that back.
 */
#include "gui/main/online/UpdateCheck.h"

#include <gtest/gtest.h>

#include <stdlib.h>

namespace {

// Times are counted in days, so an hour is a fraction of one.
constexpr double Hour = 1.0 / 24.0;

TEST(UpdateCheck, DueRuleCountsWholeDaysSinceTheLastCheck)
{
    // The half day tells elapsed time from calendar dates. 1 day 20 hours before 46000.5 is about
    // 45998.67, two dates back but only one whole day, so a daily check is not yet due. The whole
    // days have to exceed the period: 2 for a day, 8 for a week, 31 for a month. Unknown
    // frequencies such as 7 or -1 are not due at all.
    const double now = 46000.5;
    const struct {
        const char* what;
        int frequency;
        double daysAgo;
        bool due;
    } cases[] = {
        {"Always, just now", App::UpdateCheckAlways, 0.0, true},
        {"Always, an hour ago", App::UpdateCheckAlways, Hour, true},
        {"Every Day, 1 day 20 hours", App::UpdateCheckEveryDay, 1.0 + 20 * Hour, false},
        {"Every Day, 2 days", App::UpdateCheckEveryDay, 2.0, true},
        {"Every Week, 7 days 23 hours", App::UpdateCheckEveryWeek, 7.0 + 23 * Hour, false},
        {"Every Week, 8 days", App::UpdateCheckEveryWeek, 8.0, true},
        {"Every Month, 30 days", App::UpdateCheckEveryMonth, 30.0, false},
        {"Every Month, 31 days", App::UpdateCheckEveryMonth, 31.0, true},
        {"Never, a year", App::UpdateCheckNever, 365.0, false},
        {"7, a year", 7, 365.0, false},
        {"-1, a year", -1, 365.0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(App::IsUpdateCheckDue(c.frequency, now - c.daysAgo, now), c.due) << c.what;
}

TEST(UpdateCheck, ControlFileAddressIsUnderMediaSoftware)
{
    // The folder is the product name in lower case while the file keeps its capitals, which
    // matters on servers with case-sensitive paths. A closing slash on the site is not doubled.
    EXPECT_EQ(App::GetControlFileAddress("https://vorn.example", "Korvatel"),
              "https://vorn.example/media/software/korvatel/Korvatel.inf");
    EXPECT_EQ(App::GetControlFileAddress("https://vorn.example/", "Korvatel"),
              "https://vorn.example/media/software/korvatel/Korvatel.inf");
}

TEST(UpdateCheck, VersionsCompareNumberByNumber)
{
    // Parts compare as numbers, so 1.100 is above 1.99 and 1.2.3 is below 1.15. Missing parts
    // count as zero, which makes 1.15.0 equal to 1.15. An empty or malformed text on either side
    // gives false, so it cannot offer an update.
    const struct {
        const char* candidate;
        const char* running;
        bool newer;
    } cases[] = {
        {"1.16", "1.15", true},   {"1.15", "1.15", false}, {"1.14", "1.15", false}, {"1.2.3", "1.15", false},
        {"2.0", "1.15", true},    {"1.15.1", "1.15", true}, {"1.15.0", "1.15", false}, {"1.100", "1.99", true},
        {"", "1.15", false},      {"1.x", "1.15", false},  {"1..2", "1.0", false},    {"1.16", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(App::IsNewerVersion(c.candidate, c.running), c.newer) << c.candidate << " against " << c.running;
}

TEST(UpdateCheck, AVersionHasAtMostEightParts)
{
    EXPECT_TRUE(App::IsVersionText("1.2.3.4.5.6.7.8"));
    EXPECT_TRUE(App::IsNewerVersion("1.15.0.0.0.0.0.1", "1.15"));
    EXPECT_FALSE(App::IsVersionText("1.2.3.4.5.6.7.8.9"));
    // Builds 20000 parts starting with 2. By its first number it would beat 1.15, so only the
    // limit on parts makes the comparison false.
    std::string many = "2";
    for (int i = 1; i < 20000; ++i)
        many += ".0";
    EXPECT_FALSE(App::IsVersionText(many));
    EXPECT_FALSE(App::IsNewerVersion(many, "1.15"));
}

TEST(UpdateCheck, WhatsNewShowsTheLinesBeforeTheRunningVersionsHeader)
{
    const std::vector<std::string> lines = {"Version: 1.17", "- a", "Version: 1.16", "- b", "Version: 1.15", "- c"};
    EXPECT_EQ(App::SelectWhatsNewLines(lines, "1.15"),
              (std::vector<std::string>{"Version: 1.17", "- a", "Version: 1.16", "- b"}));
    // Without a header for the running version there is nowhere to stop, so all lines are shown.
    EXPECT_EQ(App::SelectWhatsNewLines(lines, "1.14"), lines);

    const std::vector<std::string> headerLast = {"Version: 1.17", "- a", "Version: 1.16", "- b", "Version: 1.15"};
    EXPECT_EQ(App::SelectWhatsNewLines(headerLast, "1.15"),
              (std::vector<std::string>{"Version: 1.17", "- a", "Version: 1.16", "- b"}));

    // "1.1" is not the header of "1.15", nor of "1.1.2".
    const std::vector<std::string> longer = {"Version: 1.15", "- x", "Version: 1.1.2", "- y", "Version: 1.1 (2020)",
                                             "- z"};
    EXPECT_EQ(App::SelectWhatsNewLines(longer, "1.1"),
              (std::vector<std::string>{"Version: 1.15", "- x", "Version: 1.1.2", "- y"}));
    EXPECT_TRUE(App::SelectWhatsNewLines({"Version: 1.15", "- c"}, "1.15").empty());
}

TEST(UpdateCheck, TextLinesSplitAtLineBreaks)
{
    // The blank line in the middle is kept, but the final line break adds no empty line after "c".
    EXPECT_EQ(App::SplitTextLines("a\r\nb\n\nc\r\n"), (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(App::SplitTextLines("a"), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(App::SplitTextLines("").empty());
}

TEST(UpdateCheck, DownloadsGoToTheXdgDownloadFolder)
{
    const char* saved = std::getenv("XDG_DOWNLOAD_DIR");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv or
    // unsetenv.
    const std::string kept = saved != nullptr ? saved : "";
    ::setenv("XDG_DOWNLOAD_DIR", "/tmp/my downloads", 1);
    EXPECT_EQ(App::GetDownloadFolder(), "/tmp/my downloads");
    ::unsetenv("XDG_DOWNLOAD_DIR");
    EXPECT_EQ(App::GetDownloadFolder(), std::string(std::getenv("HOME")) + "/Downloads");
    // A variable that was not set before stays unset, rather than coming back as an empty one.
    if (saved != nullptr)
        ::setenv("XDG_DOWNLOAD_DIR", kept.c_str(), 1);
}

TEST(UpdateCheck, DownloadNamesComeFromTheAddressMadeSafe)
{
    // Query and fragment are cut off and escapes are decoded before the name is cleaned.
    // "..%2F..%2F.bashrc" therefore keeps neither its slashes nor its leading dots, and "%2e%2e"
    // leaves nothing, so the fallback name is used.
    const struct {
        const char* address;
        const char* name;
    } cases[] = {
        {"https://h/media/software/korvatel/Korvatel-1.16.tar.gz", "Korvatel-1.16.tar.gz"},
        {"https://h/files/Korvatel%201.16.zip?token=1#x", "Korvatel1.16.zip"},
        {"https://h/files/..%2F..%2F.bashrc", "bashrc"},
        {"https://h/files/", "Korvatel-update"},
        {"https://h", "Korvatel-update"},
        {"https://h/a/%2e%2e", "Korvatel-update"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(App::GetDownloadFileName(c.address, "Korvatel-update"), c.name) << c.address;
}

TEST(UpdateCheck, TakenNamesAreNumbered)
{
    EXPECT_EQ(App::NumberedFileName("Korvatel-1.16.tar.gz", 0), "Korvatel-1.16.tar.gz");
    // The number goes before ".tar.gz" as a whole, and the dot inside 1.16 does not count as the
    // start of an extension. Number 0 returns the name unchanged.
    EXPECT_EQ(App::NumberedFileName("Korvatel-1.16.tar.gz", 1), "Korvatel-1.16 (1).tar.gz");
    EXPECT_EQ(App::NumberedFileName("Korvatel-1.16.zip", 2), "Korvatel-1.16 (2).zip");
    EXPECT_EQ(App::NumberedFileName("Korvatel", 3), "Korvatel (3)");
}

}  // namespace
