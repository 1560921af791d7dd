#include "gui/common/Links.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(LinksTest, FullWebAddressKeepsAGivenScheme)
{
    EXPECT_EQ(Gui::FullWebAddress("http://example.com"), "http://example.com");
    EXPECT_EQ(Gui::FullWebAddress(" example.com:8080/x "), "https://example.com:8080/x");
    EXPECT_EQ(Gui::FullWebAddress("file:///etc/passwd"), "file:///etc/passwd");
}

TEST(LinksTest, OnlyWebAndMailLinksAreOpened)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://example.com", true},   {"HTTP://example.com/a", true}, {"mailto:support@example.com", true},
        {"file:///etc/passwd", false},   {"javascript:alert(1)", false}, {"/usr/bin/xterm", false},
        {"ftp://example.com", false},    {"https:", false},              {"https://", false},
        {"mailto:", false},              {"smb://host/share", false},    {"", false}};
    for (const auto& [link, openable] : cases)
        EXPECT_EQ(Gui::IsOpenableLink(link), openable) << link;
}

TEST(LinksTest, UrlsNameASchemeAndPathsDoNot)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://example.com", true}, {"mailto:a@example.com", true}, {"file:///tmp/a.txt", true},
        {"/tmp/a.txt", false},         {"notes:2023.txt", false},      {"relative/a.txt", false},
        {"www.example.com:8080", false}};
    for (const auto& [text, url] : cases)
        EXPECT_EQ(Gui::IsUrl(text), url) << text;
}

}  // namespace
