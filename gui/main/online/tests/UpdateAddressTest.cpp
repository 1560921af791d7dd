/*
 * Pins down which update sites are accepted and how an address found on a site is resolved against
 * it. CheckUpdateSite answers with an empty text or the reason for refusal; ResolveUpdateAddress
 * fills either Address or ErrorText. Both depend on the process-wide localHttpUpdateSite switch,
 * which starts as true, so a test that turns it off has to turn it on again for the tests after
 * it.
 */
#include "gui/main/online/UpdateAddress.h"

#include "gui/main/online/tests/support/LocalHttpUpdateSite.h"

#include <gtest/gtest.h>

namespace {

// The rule as the program has it: https only, 127.0.0.1 as any other host.
TEST(UpdateAddress, TheSiteIsHttpsOnly)
{
    Testing::localHttpUpdateSite = false;
    EXPECT_EQ(App::CheckUpdateSite("https://vorn.example"), "");
    EXPECT_EQ(App::CheckUpdateSite("https://vorn.example/updates/"), "");
    EXPECT_EQ(App::CheckUpdateSite("https://127.0.0.1:8443"), "");
    for (const char* refused : {"http://vorn.example", "ftp://vorn.example", "file:///tmp", "vorn.example", "",
                                "http://localhost.vorn.example", "http://127.0.0.1:8123", "http://127.0.0.1",
                                "http://localhost:8123", "http://[::1]:8123"})
        EXPECT_EQ(App::CheckUpdateSite(refused), std::string("The update site must be an https address:\n\n") + refused)
            << refused;
    // Resolving applies the site rule as well, so a caller cannot get round it by skipping
    // CheckUpdateSite.
    EXPECT_NE(App::ResolveUpdateAddress("/K.tgz", "http://127.0.0.1:8123").ErrorText, "");
    Testing::localHttpUpdateSite = true;
    // The test programs' own local server.
    EXPECT_EQ(App::CheckUpdateSite("http://127.0.0.1:8123"), "");
    EXPECT_NE(App::CheckUpdateSite("http://localhost:8123"), "");
}

TEST(UpdateAddress, ReferencesAreTakenAgainstTheSiteAsAFolder)
{
    const struct {
        const char* reference;
        const char* address;
    } cases[] = {
        {"files/K.tgz", "https://vorn.example/updates/files/K.tgz"},
        {"/media/K.tgz", "https://vorn.example/media/K.tgz"},
        {"https://vorn.example/other/K.tgz", "https://vorn.example/other/K.tgz"},
        {"https://VORN.example/K.tgz", "https://VORN.example/K.tgz"},
    };
    for (const auto& c : cases) {
        // The site has no closing slash, yet "updates" counts as a folder: "files/K.tgz" lands
        // below it, while "/media/K.tgz" starts again at the host. Host names match without regard
        // to case, and the address keeps its spelling.
        const App::ResolvedAddress resolved = App::ResolveUpdateAddress(c.reference, "https://vorn.example/updates");
        EXPECT_EQ(resolved.ErrorText, "") << c.reference;
        EXPECT_EQ(resolved.Address, c.address) << c.reference;
    }
}

TEST(UpdateAddress, AnotherHostOrAPlainHttpDownloadIsRefused)
{
    // Scheme, host and port all have to match the site. A reference starting with "//" takes the
    // scheme from the site but brings its own host, so it is checked like a full address.
    for (const char* reference : {"https://elsewhere.example/K.tgz", "http://vorn.example/K.tgz", "ftp://vorn.example/K",
                                  "//elsewhere.example/K.tgz", "https://vorn.example:8443/K.tgz",
                                  "//vorn.example:444/K.tgz"}) {
        const App::ResolvedAddress resolved = App::ResolveUpdateAddress(reference, "https://vorn.example");
        EXPECT_EQ(resolved.Address, "") << reference;
        EXPECT_NE(resolved.ErrorText.find("The address is not on the update site:"), std::string::npos) << reference;
    }
    EXPECT_NE(App::ResolveUpdateAddress("K.tgz", "http://vorn.example").ErrorText, "");
    // The port as written or as the scheme's default is the same port.
    EXPECT_EQ(App::ResolveUpdateAddress("https://vorn.example:443/K.tgz", "https://vorn.example").ErrorText, "");
    // A local http site keeps to its own port too.
    EXPECT_NE(App::ResolveUpdateAddress("http://127.0.0.1:8124/K.tgz", "http://127.0.0.1:8123").ErrorText, "");
    EXPECT_EQ(App::ResolveUpdateAddress("/K.tgz", "http://127.0.0.1:8123").Address, "http://127.0.0.1:8123/K.tgz");
}

}  // namespace
