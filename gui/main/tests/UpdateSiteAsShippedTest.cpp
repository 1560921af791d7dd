// The update check as the program has it (this test program links the program's
// own update site rule): a plain http site is refused, 127.0.0.1 as any other
// host, before anything is asked of it.

#include "gui/main/online/UpdateAddress.h"
#include "gui/main/online/UpdateService.h"
#include "gui/main/online/tests/LocalHttpServer.h"

#include <gtest/gtest.h>

namespace {

TEST(UpdateSiteAsShipped, APlainHttpSiteOnTheLoopbackIsRefusedLikeAnyOther)
{
    EXPECT_FALSE(App::AcceptsLocalHttpUpdateSite());
    Testing::LocalHttpServer server;
    const std::string control = "[Korvatel]\nVersion=1.16\nDownload=K.tgz\nSHA256=" + std::string(64, '0') + "\n";
    server.Set("/media/software/korvatel/Korvatel.inf", 200, control);
    for (const std::string& site : {server.Root(), "http://localhost:" + std::to_string(server.Port()),
                                    "http://[::1]:" + std::to_string(server.Port()), std::string("http://vorn.example")}) {
        SCOPED_TRACE(site);
        App::UpdateSiteConfig config;
        config.ProductName = "Korvatel";
        config.UpdateSite = site;
        config.RunningVersion = "1.15";
        const App::UpdateQuery query = App::QueryUpdateSite(config);
        EXPECT_FALSE(query.NewVersion);
        EXPECT_EQ(query.ErrorText, "The update site must be an https address:\n\n" + site);
        EXPECT_EQ(App::CheckUpdateSite(site), "The update site must be an https address:\n\n" + site);
    }
    EXPECT_TRUE(server.Requests().empty());
}

}  // namespace
