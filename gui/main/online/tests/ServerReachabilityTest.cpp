/*
 * Checks App::IsServerReachable against a LocalHttpServer: which statuses count as reachable, that
 * one HEAD request is sent and redirects are not followed, and that a time limit or a cancel ends
 * the wait for a silent server. The server's request list shows what was really sent, and a clock
 * around the call shows when it gave up.
 */
#include "gui/main/online/ServerReachability.h"

#include "gui/main/online/tests/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace {

using Testing::LocalHttpServer;

TEST(ServerReachability, AnswersByTheStatusOfOneHeadRequest)
{
    LocalHttpServer server;
    LocalHttpServer::Response moved;
    moved.status = 302;
    moved.headers = {{"Location", server.Url("/moved")}};
    server.Set("/found", moved);
    server.Set("/ok", 200, "body");
    server.Set("/missing", 404);
    server.Set("/broken", 500);
    // Where the redirect points answers 404: following it would give false.
    server.Set("/moved", 404);

    const struct {
        const char* path;
        bool reachable;
    } cases[] = {{"/ok", true}, {"/found", true}, {"/missing", false}, {"/broken", false}, {"/nothing-here", false}};
    for (const auto& c : cases)
        EXPECT_EQ(App::IsServerReachable(server.Url(c.path)), c.reachable) << c.path;

    const std::vector<std::string> requests = server.Requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "HEAD /ok"), 1);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "HEAD /found"), 1);
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(), [](const std::string& r) { return r.find("/moved") != std::string::npos; }), 0)
        << "the redirect was followed";
}

TEST(ServerReachability, AClosedPortIsNotReachable)
{
    EXPECT_FALSE(App::IsServerReachable("http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) + "/"));
}

TEST(ServerReachability, ASilentServerIsNotReachableOnceTheTimeOutPassed)
{
    LocalHttpServer server;
    LocalHttpServer::Response silent;
    silent.silent = true;
    server.Set("/", silent);
    App::HttpLimits limits;
    limits.TotalTimeoutMs = 500;

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(App::IsServerReachable(server.Url("/"), limits));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The lower bound, a little under the 500 ms limit, shows that the call really waited. The
    // upper one leaves room for a slow machine yet stays far below the default total of 30
    // seconds.
    EXPECT_GE(seconds, 0.4);
    EXPECT_LT(seconds, 5.0);
}

TEST(ServerReachability, EveryRequestHasTimeOuts)
{
    const App::HttpLimits limits = App::QueryLimits();
    EXPECT_EQ(limits.ConnectTimeoutMs, 10000);
    EXPECT_EQ(limits.TotalTimeoutMs, 30000);
}

TEST(ServerReachability, ACancelEndsTheRequest)
{
    LocalHttpServer server;
    LocalHttpServer::Response silent;
    silent.silent = true;
    server.Set("/", silent);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(App::IsServerReachable(server.Url("/"), App::QueryLimits(),
                                        [&](std::uint64_t, std::uint64_t) {
                                            // True lets the request go on, so it is cancelled at
                                            // the first call after 200 ms. Nothing else would end
                                            // it before the 30 second limit.
                                            return std::chrono::steady_clock::now() - start < std::chrono::milliseconds(200);
                                        }));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
}

TEST(ServerReachability, OnlyHttpAddressesAreAsked)
{
    // libcurl can read file addresses itself, so without a check of the scheme an existing file
    // could count as a reachable server.
    EXPECT_FALSE(App::IsServerReachable("file:///etc/passwd"));
    EXPECT_FALSE(App::IsServerReachable("not an address"));
}

}  // namespace
