/*
 * Runs the update query and the download against a real HTTP server on this machine. A query first
 * asks with HEAD whether the site answers, then gets the control file, and gets the news text only
 * for a newer version that names one; the server's request list proves that order and what was
 * left out. A download writes into the test's folder under a free name and leaves nothing behind
 * when it fails or is cancelled. The fixture's server speaks plain http, so these tests need the
 * localHttpUpdateSite switch at its starting value of true.
 */
#include "gui/main/online/UpdateService.h"

#include "app/StringUtils.h"
#include "gui/main/online/tests/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using Testing::LocalHttpServer;

const std::string Digest = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
// Has to match the address the program builds from ProductName: the folder in lower case, the file
// name as given.
const std::string ControlPath = "/media/software/korvatel/Korvatel.inf";

// Reads in binary so that the comparison is byte for byte; a file that cannot be opened gives an
// empty text.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class UpdateServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() /
                 ("korvatel-service-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an aborted run may have left, but does not create the folder. Tests that end
        // with is_empty thus also rely on the download creating it, since is_empty throws for a
        // missing path.
        fs::remove_all(folder);
        config.ProductName = "Korvatel";
        config.UpdateSite = server.Root();
        config.RunningVersion = "1.15";
    }
    void TearDown() override { fs::remove_all(folder); }

    // Both references are relative, so they resolve below the server's root. An empty whatsNew
    // still writes the key, with no value.
    void ServeControlFile(const std::string& version, const std::string& whatsNew = "whatsnew.txt")
    {
        server.Set(ControlPath, 200,
                   "[Korvatel]\r\nVersion=" + version + "\r\nWhatsNew=" + whatsNew +
                       "\r\nDownload=files/Korvatel-" + version + ".tar.gz\r\nSHA256=" + Digest + "\r\n");
    }

    LocalHttpServer server;
    App::UpdateSiteConfig config;
    fs::path folder;
};

TEST_F(UpdateServiceTest, ANewerVersionComesWithItsWhatsNewLines)
{
    server.Set("/", 200);
    ServeControlFile("1.16");
    server.Set("/whatsnew.txt", 200, "Version: 1.16\r\n- b\r\nVersion: 1.15\r\n- c\r\n");

    const App::UpdateQuery query = App::QueryUpdateSite(config);
    EXPECT_EQ(query.ErrorText, "");
    EXPECT_TRUE(query.NewVersion);
    EXPECT_EQ(query.Control.Version, "1.16");
    EXPECT_EQ(query.Control.Download, server.Url("/files/Korvatel-1.16.tar.gz"));
    // The query returns the whole text split into lines, including the running version's part;
    // cutting it at that header is left to SelectWhatsNewLines.
    EXPECT_EQ(query.WhatsNew, (std::vector<std::string>{"Version: 1.16", "- b", "Version: 1.15", "- c"}));
    EXPECT_EQ(server.Requests(),
              (std::vector<std::string>{"HEAD /", "GET " + ControlPath, "GET /whatsnew.txt"}));
}

TEST_F(UpdateServiceTest, TheSameVersionIsNoNewVersionAndFetchesNoWhatsNew)
{
    server.Set("/", 200);
    ServeControlFile("1.15");
    const App::UpdateQuery query = App::QueryUpdateSite(config);
    EXPECT_EQ(query.ErrorText, "");
    EXPECT_FALSE(query.NewVersion);
    // The missing third request shows that the news text is not fetched when there is nothing new
    // to tell about.
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{"HEAD /", "GET " + ControlPath}));
}

TEST_F(UpdateServiceTest, TheCheckAddressIsAskedInsteadOfTheSite)
{
    // A redirect status already counts as an answer, and the request list shows that it leads to
    // no further request before the control file.
    server.Set("/alive", 302);
    ServeControlFile("1.16", "");
    config.CheckAddress = server.Url("/alive");
    const App::UpdateQuery query = App::QueryUpdateSite(config);
    EXPECT_TRUE(query.NewVersion);
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{"HEAD /alive", "GET " + ControlPath}));
}

TEST_F(UpdateServiceTest, FailuresAreNoNewVersionAndSayWhy)
{
    // Unreachable: the control file is not asked for.
    server.Set("/", 404);
    ServeControlFile("1.16");
    App::UpdateQuery query = App::QueryUpdateSite(config);
    EXPECT_FALSE(query.NewVersion);
    // The message names the address that was asked and the status, so the user can tell a wrong
    // site from a dead one.
    EXPECT_EQ(query.ErrorText, "The update server cannot be reached: " + server.Root() + "\n\nHTTP status 404");
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{"HEAD /"}));

    // Reachable, but the control file is missing, too large or not on the site.
    server.Set("/", 200);
    server.Set(ControlPath, 404);
    query = App::QueryUpdateSite(config);
    EXPECT_FALSE(query.NewVersion);
    EXPECT_EQ(query.ErrorText, "Cannot read " + server.Url(ControlPath) + ": HTTP status 404");

    // The filler alone has the permitted size, so the 24 bytes of section and version before it
    // take the file over the limit.
    server.Set(ControlPath, 200, "[Korvatel]\nVersion=1.16\n" + std::string(App::ControlFileMaxBytes, ';'));
    query = App::QueryUpdateSite(config);
    EXPECT_FALSE(query.NewVersion);
    EXPECT_EQ(query.ErrorText, "Cannot read " + server.Url(ControlPath) + ": Maximum file size exceeded");

    // A plain http site other than 127.0.0.1 is never asked.
    config.UpdateSite = "http://localhost:" + std::to_string(server.Port());
    query = App::QueryUpdateSite(config);
    EXPECT_FALSE(query.NewVersion);
    EXPECT_EQ(query.ErrorText, "The update site must be an https address:\n\n" + config.UpdateSite);
}

TEST_F(UpdateServiceTest, ADownloadLandsUnderANewNameByteForByte)
{
    std::string content(300000, '\0');
    // Runs through all values from 0 to 250, for example 29 at index 40, so a stop at a zero byte
    // or a converted line end would show. The pattern repeats every 251 bytes, which does not line
    // up with the usual buffer sizes, so swapped or repeated blocks show too.
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7 % 251);
    server.Set("/files/K.tar.gz", 200, content);
    fs::create_directories(folder);
    // Occupies the wanted name, so the download has to move on to "K (1).tar.gz" and leave this
    // file as it is.
    std::ofstream(folder / "K.tar.gz") << "the user's own file";

    std::uint64_t lastPosition = 0;
    const App::UpdateDownload download =
        App::DownloadUpdateFile(server.Url("/files/K.tar.gz"), folder.string(), "K.tar.gz",
                                [&](std::uint64_t position, std::uint64_t) {
                                    lastPosition = position;
                                    // Returning true lets the download go on; false cancels it.
                                    return true;
                                });
    EXPECT_EQ(download.ErrorText, "");
    EXPECT_EQ(download.Path, (folder / "K (1).tar.gz").string());
    EXPECT_EQ(ReadFile(download.Path), content);
    EXPECT_EQ(ReadFile(folder / "K.tar.gz"), "the user's own file");
    // The last report has to reach the full size, or a progress bar would stop short of its end.
    EXPECT_EQ(lastPosition, content.size());
}

TEST_F(UpdateServiceTest, AFailedOrCancelledDownloadLeavesNoFile)
{
    server.Set("/files/missing", 404, "not here");
    LocalHttpServer::Response slow;
    // Ten pieces of 1000 bytes with pauses between them leave time to cancel in the middle of the
    // transfer.
    slow.body = std::string(10000, 'z');
    slow.chunkBytes = 1000;
    slow.pauseMs = 50;
    server.Set("/files/slow", slow);

    const App::UpdateDownload missing =
        App::DownloadUpdateFile(server.Url("/files/missing"), folder.string(), "missing", {});
    EXPECT_EQ(missing.Path, "");
    EXPECT_EQ(missing.ErrorText, "Cannot download " + server.Url("/files/missing") + "\n\nHTTP status 404");
    EXPECT_EQ(missing.Http.ErrorCode(), 404);

    const App::UpdateDownload cancelled = App::DownloadUpdateFile(
        server.Url("/files/slow"), folder.string(), "slow",
        [](std::uint64_t position, std::uint64_t) { return position < 3000; });
    EXPECT_TRUE(cancelled.Cancelled);
    // Cancelling is the user's choice and not an error, so callers have to look at Cancelled as
    // well as ErrorText.
    EXPECT_EQ(cancelled.ErrorText, "");
    EXPECT_EQ(cancelled.Path, "");
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST(UpdateServiceLimits, TheDownloadEndsWhenStalledOrLateAndIsCappedForAnInstaller)
{
    // Ten seconds to connect, an hour in total, a minute without progress and 512 MiB. A change to
    // DownloadLimits has to be made here too.
    const App::HttpLimits limits = App::DownloadLimits();
    EXPECT_EQ(limits.ConnectTimeoutMs, 10000);
    EXPECT_EQ(limits.TotalTimeoutMs, 3600000);
    EXPECT_EQ(limits.StallTimeoutSeconds, 60);
    EXPECT_EQ(limits.MaxBytes, 512ull * 1024 * 1024);
}

TEST_F(UpdateServiceTest, AnOversizedDownloadStopsAtItsCapNamingTheCause)
{
    LocalHttpServer::Response endless;
    endless.body = std::string(200000, 'e');
    endless.chunkBytes = 20000;
    server.Set("/files/endless", endless);
    App::HttpLimits limits = App::DownloadLimits();
    // The body is four times this cap, so the transfer cannot finish within it.
    limits.MaxBytes = 50000;
    const App::UpdateDownload download =
        App::DownloadUpdateFile(server.Url("/files/endless"), folder.string(), "endless", {}, limits);
    EXPECT_EQ(download.Path, "");
    EXPECT_EQ(download.ErrorText, "Cannot download " + server.Url("/files/endless") + "\n\nMaximum file size exceeded");
    EXPECT_EQ(download.Http.ErrorCode(), App::HttpTooLargeCode());
    EXPECT_TRUE(fs::is_empty(folder));

    // A download that outlasts its total time ends too, naming the time-out.
    LocalHttpServer::Response slow;
    // Twenty pieces at 100 ms apart take about two seconds, far over the 500 ms allowed below.
    // Data keeps arriving, so it is the total time that ends the download and not the stall limit.
    slow.body = std::string(10000, 's');
    slow.chunkBytes = 500;
    slow.pauseMs = 100;
    server.Set("/files/slow", slow);
    // Starts again from the defaults, so that the total time is the only limit changed for this
    // case.
    limits = App::DownloadLimits();
    limits.TotalTimeoutMs = 500;
    const App::UpdateDownload late =
        App::DownloadUpdateFile(server.Url("/files/slow"), folder.string(), "slow", {}, limits);
    EXPECT_EQ(late.Path, "");
    EXPECT_NE(late.ErrorText.find("timed out"), std::string::npos) << late.ErrorText;
    EXPECT_TRUE(fs::is_empty(folder));
}

}  // namespace
