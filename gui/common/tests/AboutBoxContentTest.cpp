/*
 * Checks how the about record becomes the strings the about box shows: texts are carried over, the
 * build day number is written as a date, and the links are made from the plain addresses.
 */
#include "gui/common/AboutBoxContent.h"

#include "app/AboutInfo.h"
#include "gui/common/DateFormat.h"

#include <gtest/gtest.h>

namespace {

TEST(AboutBoxContentTest, FillsTheRowsFromTheRecord)
{
    App::AboutInfo info;
    info.TitleText = "Korvatel";
    // Days count from 1899-12-30, so 44971 is 2023-02-14.
    info.BuildDay = 44971;
    info.WebAddress = "www.example.com";
    info.SupportEmail = "support@example.com";
    const Gui::AboutBoxContent content = Gui::MakeAboutBoxContent("About", info, "1.15.0.0", "(c) Vorn");
    EXPECT_EQ(content.Caption, "About");
    EXPECT_EQ(content.Title, "Korvatel");
    EXPECT_EQ(content.Version, "1.15.0.0");
    EXPECT_EQ(content.BuildDate, "2023-02-14");
    EXPECT_EQ(content.WebAddress, "www.example.com");
    EXPECT_EQ(content.WebLink, "https://www.example.com");
    EXPECT_EQ(content.EmailLink, "mailto:support@example.com");
    EXPECT_EQ(content.Copyright, "(c) Vorn");
}

TEST(AboutBoxContentTest, NoBuildDateOrAddressLeavesTheirRowsEmpty)
{
    for (int day : {0, -5}) {
        App::AboutInfo info;
        info.BuildDay = day;
        const Gui::AboutBoxContent content = Gui::MakeAboutBoxContent("About", info, "1.15", "");
        EXPECT_EQ(content.BuildDate, "");
        EXPECT_EQ(content.WebAddress, "");
        EXPECT_EQ(content.WebLink, "");
        EXPECT_EQ(content.EmailLink, "");
    }
}

}  // namespace
