/*
 * Runs App::HttpGet against a LocalHttpServer and checks how a transfer ends: a complete body, a
 * refused status, a size limit, no connection, or a cancel. Each test sets its answers first,
 * fetches through Get and then looks at the HttpResult, the collected body and, for redirects, the
 * server's request list.
 */
#include "gui/main/online/HttpTransfer.h"

#include "gui/main/online/tests/LocalHttpServer.h"

#include <gtest/gtest.h>

namespace {

using Testing::LocalHttpServer;

// Appends each piece to the body, since an answer may arrive in several. The default maxBytes of 0
// has to mean no cap, as the tests that expect a whole body rely on it.
App::HttpResult Get(const std::string& address, std::string& body, std::uint64_t maxBytes = 0,
                    const App::HttpProgress& progress = {})
{
    return App::HttpGet(
        address, App::QueryLimits(maxBytes),
        [&body](const char* data, std::size_t size) {
            body.append(data, size);
            return true;
        },
        progress);
}

TEST(HttpTransfer, GetDeliversTheBodyOfA200Answer)
{
    LocalHttpServer server;
    server.Set("/file", 200, "line 1\nline 2\n");
    std::string body;
    const App::HttpResult result = Get(server.Url("/file"), body);
    EXPECT_TRUE(result.Succeeded());
    EXPECT_EQ(result.Status, 200);
    EXPECT_EQ(body, "line 1\nline 2\n");
}

TEST(HttpTransfer, AnyOtherStatusFailsWithItsCodeAndDeliversNothing)
{
    LocalHttpServer server;
    server.Set("/missing", 404, "<html>not here</html>");
    LocalHttpServer::Response moved;
    moved.status = 302;
    moved.body = "elsewhere";
    moved.headers = {{"Location", server.Url("/file")}};
    server.Set("/moved", moved);
    // The target of the redirect answers 200, so following it would show up as a success and as a
    // third request.
    server.Set("/file", 200, "the file");

    for (const auto& [path, status] : {std::pair<std::string, long>{"/missing", 404}, {"/moved", 302}}) {
        std::string body;
        const App::HttpResult result = Get(server.Url(path), body);
        EXPECT_FALSE(result.Succeeded()) << path;
        EXPECT_EQ(result.ErrorCode(), status) << path;
        EXPECT_EQ(result.ErrorText, "HTTP status " + std::to_string(status));
        EXPECT_EQ(body, "") << path;
    }
    EXPECT_EQ(server.Requests().size(), 2u) << "a redirect was followed";
}

TEST(HttpTransfer, AnAnswerOverItsCapIsRefused)
{
    LocalHttpServer server;
    server.Set("/big", 200, std::string(5000, 'x'));
    std::string body;
    const App::HttpResult result = Get(server.Url("/big"), body, 4096);
    EXPECT_FALSE(result.Succeeded());
    EXPECT_EQ(result.CurlCode, App::HttpTooLargeCode());
    // ErrorCode has to give the library's code here, not the status, because the status of this
    // answer is 200.
    EXPECT_EQ(result.ErrorCode(), App::HttpTooLargeCode());
}

TEST(HttpTransfer, NoAnswerGivesTheLibraryCode)
{
    std::string body;
    const App::HttpResult result =
        Get("http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) + "/", body);
    EXPECT_FALSE(result.Succeeded());
    // With no answer there is no status, so ErrorCode falls back to the library code.
    EXPECT_EQ(result.Status, 0);
    EXPECT_NE(result.CurlCode, 0);
    EXPECT_EQ(result.ErrorCode(), result.CurlCode);
    EXPECT_FALSE(result.ErrorText.empty());
}

// The body goes out as ten pieces of 100 bytes, 100 ms apart, so about a second passes in all. The
// callback asks to stop at 300 bytes, long before the end.
TEST(HttpTransfer, TheProgressCallbackSeesTheSizeAndCancels)
{
    LocalHttpServer server;
    LocalHttpServer::Response slow;
    slow.body = std::string(1000, 'y');
    slow.chunkBytes = 100;
    slow.pauseMs = 100;
    server.Set("/slow", slow);
    std::string body;
    std::uint64_t announced = 0;
    const App::HttpResult result = Get(server.Url("/slow"), body, 0, [&](std::uint64_t position, std::uint64_t size) {
        // The size may be reported as 0 until the headers have arrived, so the largest value seen
        // is kept.
        announced = std::max(announced, size);
        return position < 300;
    });
    EXPECT_EQ(result.CurlCode, App::HttpCancelledCode());
    EXPECT_EQ(announced, 1000u);
    EXPECT_LT(body.size(), 1000u);
}

}  // namespace
