// Uploads to local FTP and SFTP servers on 127.0.0.1 that the tests start
// (Debian's python3-pyftpdlib and python3-paramiko); skipped without them.

#include "gui/main/online/FTP.h"

#include "gui/main/online/CurlSession.h"

#include "app/tests/TestSupport.h"
#include "gui/main/online/tests/ServerProcess.h"
#include "gui/main/online/tests/TransferTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>

using App::FTP;
using App::FTPConnectionDetails;
using TransferTest::FakeProfiles;
using TransferTest::QueueDispatcher;
using TransferTest::RecordingObserver;

namespace {

constexpr const char* ConnectError = "Unable to connect, please check the connection parameters";
constexpr const char* User = "support";
constexpr const char* Password = "test-password";

using Notices = std::vector<std::pair<int, int>>;

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string RandomBytes(size_t size)
{
    std::mt19937 random(84);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

bool Holds(const App::StringList& list, const std::string& text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

// How a test server meets renames, removals, listings and new folders besides its rename mode.
struct Slowness {
    double renameDelaySeconds = 0.0;
    bool refuseRemove = false;
    bool refuseList = false;
    double listDelaySeconds = 0.0;
    bool refuseMkdir = false;
    // Each listing waits for another one (at most this long) and both are answered at once.
    double listBatchSeconds = 0.0;
    bool refuseStat = false;
};

// One server process serving a folder of the test's, ended by the test.
class LocalServer {
public:
    LocalServer(int type, const std::filesystem::path& root, const std::filesystem::path& work, int throttle,
                int dropAfter, const std::string& rename = "replace", bool hash = false, Slowness slowness = {})
        : process_(type == 0 ? "ftp_server.py" : "sftp_server.py",
                   Arguments(root, throttle, dropAfter, rename, hash, slowness), work)
    {
        std::istringstream line(process_.readyText);
        line >> port >> hostKey;
    }
    bool IsRunning() const { return process_.IsRunning() && port > 0; }
    static std::vector<std::string> Arguments(const std::filesystem::path& root, int throttle, int dropAfter,
                                              const std::string& rename, bool hash, Slowness slowness)
    {
        std::vector<std::string> arguments = {"--root", root.string(), "--user", User, "--password", Password,
                                              "--throttle", std::to_string(throttle), "--drop-after",
                                              std::to_string(dropAfter), "--rename", rename, "--lifetime", "120",
                                              "--rename-delay", std::to_string(slowness.renameDelaySeconds)};
        if (hash)
            arguments.push_back("--hash");
        if (slowness.refuseRemove)
            arguments.push_back("--refuse-remove");
        if (slowness.refuseList)
            arguments.push_back("--refuse-list");
        if (slowness.refuseMkdir)
            arguments.push_back("--refuse-mkdir");
        if (slowness.refuseStat)
            arguments.push_back("--refuse-stat");
        arguments.insert(arguments.end(), {"--list-delay", std::to_string(slowness.listDelaySeconds), "--list-batch",
                                           std::to_string(slowness.listBatchSeconds)});
        return arguments;
    }

    int port = 0;
    std::string hostKey;

private:
    Testing::ServerProcess process_;
};

// The parameter's lowest bit is the protocol (0 FTP, 1 SFTP); suites of more
// cases keep theirs in the bits above it.
class FTPServerTest : public TestSupport::FolderTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        if (!Testing::HasPythonModule(Protocol() == 0 ? "pyftpdlib" : "paramiko"))
            GTEST_SKIP() << "the local " << (Protocol() == 0 ? "FTP" : "SFTP") << " server's package is missing";
        std::filesystem::create_directories(root());
    }
    void TearDown() override
    {
        App::CurlSession::SetPlacingTimes({});
        FolderTest::TearDown();
    }
    int Protocol() const { return GetParam() % 2; }
    std::filesystem::path root() const { return folder / "server"; }
    bool Start(int throttle = 0, int dropAfter = 0, const std::string& rename = "replace", bool hash = false,
               Slowness slowness = {})
    {
        server.reset();
        server =
            std::make_unique<LocalServer>(Protocol(), root(), folder, throttle, dropAfter, rename, hash, slowness);
        return server->IsRunning();
    }
    // The names the server's folder holds.
    std::vector<std::string> ServerFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(root()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    FTPConnectionDetails Details() const
    {
        FTPConnectionDetails details;
        details.ConnectionType = Protocol();
        details.Host = "127.0.0.1";
        details.Port = server->port;
        details.User = User;
        details.Password = Password;
        details.HostKey = server->hostKey;
        return details;
    }
    std::unique_ptr<FTP> Client(const FTPConnectionDetails& details)
    {
        return std::unique_ptr<FTP>(FTP::Create(details, &observer));
    }
    // Stored profile 1 (its password from the profiles) pointed at the test server's port.
    std::unique_ptr<FTP> StoredProfileClient()
    {
        std::unique_ptr<FTP> profile(FTP::CreateForAccount(1, &observer));
        FTPConnectionDetails details = profile->GetConnectionDetails();
        details.ConnectionType = Protocol();
        details.Port = server->port;
        details.HostKey = server->hostKey;
        std::unique_ptr<FTP> client(FTP::Create(details, &observer));
        client->SetConnectionDetails(details);
        return client;
    }
    void UploadAndWait(FTP& client, const std::string& path, const std::string& name)
    {
        const size_t before = observer.finished.size();
        client.Upload(path, name);
        ASSERT_TRUE(dispatcher.PumpUntil([&] { return observer.finished.size() > before; }));
    }

    // Two different archives of one name, the second sent once waitForSecond has
    // returned, both awaited: the server ends with one of them byte for byte, the
    // other upload is told it failed because of the other (and of nothing it left
    // on the server), and nothing else is left there.
    void ExpectOneOfTwoUploadsWhole(const std::string& first, const std::string& second,
                                    const std::function<void()>& waitForSecond, std::chrono::seconds timeout)
    {
        const std::string firstPath = Write("first.zip", first);
        const std::string secondPath = Write("second.zip", second);
        RecordingObserver otherObserver;
        std::unique_ptr<FTP> one = Client(Details());
        std::unique_ptr<FTP> two(FTP::Create(Details(), &otherObserver));

        one->Upload(firstPath, "acme_survey.zip");
        waitForSecond();
        ASSERT_TRUE(observer.finished.empty());
        two->Upload(secondPath, "acme_survey.zip");
        ASSERT_TRUE(dispatcher.PumpUntil(
            [&] { return !observer.finished.empty() && !otherObserver.finished.empty(); }, timeout));
        const bool firstOk = observer.finished.back().second == App::ftpSuccess;
        const bool secondOk = otherObserver.finished.back().second == App::ftpSuccess;
        SCOPED_TRACE(one->GetErrorText() + " / " + two->GetErrorText());
        ASSERT_NE(firstOk, secondOk);
        EXPECT_EQ((firstOk ? otherObserver : observer).finished.back().second, App::ftpFailed);
        const std::string held = ReadAll(root() / "acme_survey.zip");
        EXPECT_TRUE(held == (firstOk ? first : second)) << held.size() << " bytes held";
        const FTP& failed = firstOk ? *two : *one;
        RecordProperty("held", firstOk ? "first" : "second");
        RecordProperty("failed", App::OneLine(failed.GetErrorText()));
        EXPECT_NE(failed.GetErrorText().find("another upload of acme_survey.zip"), std::string::npos)
            << failed.GetErrorText();
        EXPECT_EQ(failed.GetErrorText().find("on the server as"), std::string::npos) << failed.GetErrorText();
        EXPECT_TRUE((firstOk ? *one : *two).GetWarnings().empty());
        EXPECT_EQ(ServerFiles(), std::vector<std::string>{"acme_survey.zip"});
    }

    // How two uploads of one name ended: told complete (a success not
    // unconfirmed), what each was told, and what the server holds under the name.
    struct RaceEnd {
        int result[2] = {0, 0};
        bool unconfirmed[2] = {false, false};
        std::string said[2];  // the errors of a failure, the warnings of a success
        std::string held;
        bool Complete(int i) const { return result[i] == App::ftpSuccess && !unconfirmed[i]; }
        int CompleteCount() const { return int(Complete(0)) + int(Complete(1)); }
    };
    // Two archives of one name, the second started gap after the first, both awaited.
    RaceEnd RaceTwoUploads(const std::string bytes[2], std::chrono::milliseconds gap, std::chrono::seconds timeout)
    {
        RaceEnd end;
        RecordingObserver observers[2];
        std::unique_ptr<FTP> clients[2];
        for (int i = 0; i < 2; ++i) {
            clients[i].reset(FTP::Create(Details(), &observers[i]));
            if (i == 1)
                dispatcher.Drain(gap);
            clients[i]->Upload(Write("upload" + std::to_string(i) + ".zip", bytes[i]), "acme_survey.zip");
        }
        EXPECT_TRUE(dispatcher.PumpUntil(
            [&] { return !observers[0].finished.empty() && !observers[1].finished.empty(); }, timeout));
        for (int i = 0; i < 2; ++i) {
            if (observers[i].finished.empty())
                continue;
            end.result[i] = observers[i].finished.back().second;
            end.unconfirmed[i] = clients[i]->IsPlacingUnconfirmed();
            end.said[i] = end.result[i] == App::ftpSuccess ? clients[i]->GetWarningText() : clients[i]->GetErrorText();
        }
        end.held = ReadAll(root() / "acme_survey.zip");
        return end;
    }
    // Never both told complete; the one told complete is the one the server
    // holds; one placed unconfirmed says why.
    static void ExpectToldIsHeld(const RaceEnd& end, const std::string bytes[2])
    {
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(testing::Message() << "upload " << i + 1 << ": " << end.result[i] << " " << end.said[i]);
            EXPECT_NE(end.result[i], 0);
            if (end.Complete(i))
                EXPECT_TRUE(end.held == bytes[i]) << end.held.size() << " bytes held";
            if (end.result[i] == App::ftpSuccess && end.unconfirmed[i])
                EXPECT_NE(end.said[i].find("acme_survey.zip"), std::string::npos);
        }
        EXPECT_LE(end.CompleteCount(), 1);
    }

    QueueDispatcher dispatcher;
    FakeProfiles profiles;
    RecordingObserver observer;
    std::unique_ptr<LocalServer> server;
};

}  // namespace

TEST_P(FTPServerTest, UploadedFileIsByteEqualAndOverwritesAnOlderOne)
{
    ASSERT_TRUE(Start());
    TestSupport::WriteFile(root() / "Vorn_Survey.zip", std::string(400000, 'x'));  // longer than the new one
    const std::string bytes = RandomBytes(300000);
    const std::string path = Write("Vorn_Survey.zip", bytes);
    std::unique_ptr<FTP> client = Client(Details());

    UploadAndWait(*client, path, "Vorn_Survey.zip");
    dispatcher.Drain();
    EXPECT_EQ(observer.finished, (Notices{{App::ftpUpload, App::ftpSuccess}})) << client->GetErrorText();
    EXPECT_EQ(ReadAll(root() / "Vorn_Survey.zip"), bytes);
    EXPECT_FALSE(std::filesystem::exists(root() / ".Vorn_Survey.zip.part"));
    EXPECT_EQ(observer.progress.front(), 0);
    EXPECT_EQ(observer.progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(observer.progress.begin(), observer.progress.end()));
    EXPECT_EQ(client->GetFileSize(), 300000);
    EXPECT_TRUE(client->IsConnected());
    EXPECT_EQ(client->GetCurrentOperation(), App::ftpNone);

    // A second file over the same connection, a name with a blank and a percent sign.
    const std::string second = Write("Vorn 100%.zip", "small");
    UploadAndWait(*client, second, "Vorn 100%.zip");
    EXPECT_EQ(ReadAll(root() / "Vorn 100%.zip"), "small");
    // No part file or earlier file is left beside them.
    EXPECT_EQ(ServerFiles(), (std::vector<std::string>{"Vorn 100%.zip", "Vorn_Survey.zip"}));
    client->Disconnect();
    EXPECT_FALSE(client->IsConnected());
    dispatcher.Drain();
    EXPECT_EQ(observer.finished.size(), 2u);
}

TEST_P(FTPServerTest, WrongPasswordFailsToConnectAndIsAskedForAgain)
{
    ASSERT_TRUE(Start());
    std::unique_ptr<FTP> typed = StoredProfileClient();
    profiles.asker.answer = "wrong";

    const std::string path = Write("a.zip", "zip");
    UploadAndWait(*typed, path, "a.zip");
    EXPECT_EQ(observer.finished.back(), std::make_pair(int(App::ftpUpload), int(App::ftpFailed)));
    EXPECT_TRUE(Holds(typed->GetErrors(), ConnectError)) << typed->GetErrorText();
    EXPECT_EQ(typed->GetErrorText().find("wrong"), std::string::npos);
    EXPECT_EQ(profiles.refused, 1);

    profiles.asker.answer = Password;
    UploadAndWait(*typed, path, "a.zip");
    EXPECT_EQ(observer.finished.back(), std::make_pair(int(App::ftpUpload), int(App::ftpSuccess)))
        << typed->GetErrorText();
    EXPECT_EQ(profiles.asker.asked, 2);
    EXPECT_EQ(ReadAll(root() / "a.zip"), "zip");
}

// The Secret Service holds a wrong password: the failure says where the password
// came from, the next upload asks for it, and the answer holds for the session.
TEST_P(FTPServerTest, AStoredPasswordRefusedIsSaidAndTheTypedOneHolds)
{
    ASSERT_TRUE(Start());
    std::unique_ptr<FTP> stored = StoredProfileClient();
    profiles.store.stored = "wrong";
    profiles.asker.answer = Password;

    const std::string path = Write("a.zip", "zip");
    UploadAndWait(*stored, path, "a.zip");
    EXPECT_EQ(observer.finished.back(), std::make_pair(int(App::ftpUpload), int(App::ftpFailed)));
    EXPECT_TRUE(stored->WasStoredPasswordRefused());
    EXPECT_TRUE(Holds(stored->GetErrors(), "The password for support at 127.0.0.1 came from the Secret Service; "
                                           "enter the password to try again."))
        << stored->GetErrorText();
    EXPECT_EQ(profiles.asker.asked, 0);

    for (int upload = 0; upload < 2; ++upload) {
        UploadAndWait(*stored, path, "a.zip");
        EXPECT_EQ(observer.finished.back(), std::make_pair(int(App::ftpUpload), int(App::ftpSuccess)))
            << stored->GetErrorText();
        EXPECT_FALSE(stored->WasStoredPasswordRefused());
        stored->Disconnect();
    }
    EXPECT_EQ(profiles.asker.asked, 1);
    EXPECT_EQ(ReadAll(root() / "a.zip"), "zip");
}

TEST_P(FTPServerTest, AbortDuringAnUploadSendsDisconnectedOnce)
{
    ASSERT_TRUE(Start(100000));  // about 100 kB a second
    const std::string path = Write("big.zip", RandomBytes(3000000));
    std::unique_ptr<FTP> client = Client(Details());
    client->Upload(path, "big.zip");
    ASSERT_TRUE(dispatcher.PumpUntil([&] {
        return !observer.finished.empty() || (!observer.progress.empty() && observer.progress.back() > 0);
    }));
    client->Abort();
    ASSERT_TRUE(dispatcher.PumpUntil([&] { return !observer.finished.empty(); }, std::chrono::seconds(15)));
    dispatcher.Drain(std::chrono::milliseconds(1000));
    EXPECT_EQ(observer.finished, (Notices{{App::ftpUpload, App::ftpDisconnected}}));
    EXPECT_FALSE(client->IsConnected());
    // What an aborted upload may leave is its own part file, under the name it told.
    EXPECT_EQ(client->GetPartName().rfind(".big.zip.", 0), 0u) << client->GetPartName();
    for (const std::string& name : ServerFiles())
        EXPECT_EQ(name, client->GetPartName());
}

// The server drops the connection 131,072 bytes into a 2,000,000-byte upload:
// no file of the upload's name appears, and an older one of the name stays whole.
TEST_P(FTPServerTest, AnUploadCutOffLeavesNoFileUnderItsName)
{
    ASSERT_TRUE(Start(0, 131072));
    const std::string path = Write("big.zip", RandomBytes(2000000));
    std::unique_ptr<FTP> client = Client(Details());
    UploadAndWait(*client, path, "big.zip");
    dispatcher.Drain();
    ASSERT_EQ(observer.finished.size(), 1u);
    EXPECT_NE(observer.finished[0].second, App::ftpSuccess);
    EXPECT_FALSE(std::filesystem::exists(root() / "big.zip"));

    TestSupport::WriteFile(root() / "kept.zip", "the older upload");
    client = Client(Details());
    UploadAndWait(*client, path, "kept.zip");
    EXPECT_NE(observer.finished.back().second, App::ftpSuccess);
    EXPECT_EQ(ReadAll(root() / "kept.zip"), "the older upload");
    // The part of the broken transfer is removed again.
    EXPECT_EQ(ServerFiles(), std::vector<std::string>{"kept.zip"});
}

// A re-upload whose rename the server refuses, or whose connection the server
// drops once the part is whole, leaves the earlier upload byte-equal and no part
// file; one whose server will not rename onto a taken name replaces the earlier
// file through a name aside, leaving nothing else, or puts the earlier file back
// when the part cannot take its name.
TEST_P(FTPServerTest, AReUploadReplacesTheEarlierFileOnlyByARenameOfTheWholePart)
{
    const std::string earlier = RandomBytes(3000000);
    const std::string path = Write("big.zip", earlier);
    ASSERT_TRUE(Start());
    std::unique_ptr<FTP> client = Client(Details());
    UploadAndWait(*client, path, "big.zip");
    ASSERT_EQ(observer.finished.back(), std::make_pair(int(App::ftpUpload), int(App::ftpSuccess)))
        << client->GetErrorText();
    ASSERT_EQ(ReadAll(root() / "big.zip"), earlier);

    const struct {
        const char* rename;
        bool replaced;
        const char* error;  // part of the failure's text
    } cases[] = {
        {"refuse", false, "failed"},  // FTP: "... failed with 550", SFTP: "rename command failed: Permission denied"
        {"drop", false, ""},
        {"keep", true, ""},
        // The earlier file goes aside, the part cannot take its name: put back.
        {"refuse-part", false, "failed"},
    };
    std::string held = earlier;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.rename);
        // Each upload's bytes of its own: the first and the last byte changed.
        std::string sent = earlier;
        sent.front() = static_cast<char>(sent.front() ^ (0x11 * (i + 1)));
        sent.back() = static_cast<char>(sent.back() ^ (0x11 * (i + 1)));
        TestSupport::WriteFile(path, sent);
        client.reset();
        ASSERT_TRUE(Start(0, 0, c.rename));
        client = Client(Details());
        UploadAndWait(*client, path, "big.zip");
        EXPECT_EQ(observer.finished.back().second == App::ftpSuccess, c.replaced) << client->GetErrorText();
        EXPECT_NE(client->GetErrorText().find(c.error), std::string::npos) << client->GetErrorText();
        if (c.replaced)
            held = sent;
        EXPECT_TRUE(ReadAll(root() / "big.zip") == held);
        EXPECT_EQ(ServerFiles(), std::vector<std::string>{"big.zip"});
    }
}

// Two different archives of one name sent at once to a slow server, the second
// once the first is under way: the server ends with one of them byte for byte
// and the other upload is told it failed; no part file is left.
TEST_P(FTPServerTest, TwoUploadsOfOneNameAtOnceLeaveOneWholeArchiveAndTellTheOtherItFailed)
{
    ASSERT_TRUE(Start(200000));  // about 200 kB a second for each upload
    std::string first = RandomBytes(1000000);
    const std::string second = first.substr(0, 500000);
    first[0] = static_cast<char>(first[0] ^ 0x5A);  // not a prefix of each other
    ExpectOneOfTwoUploadsWhole(
        first, second,
        [&] {
            ASSERT_TRUE(dispatcher.PumpUntil(
                [&] { return !observer.progress.empty() && observer.progress.back() >= 5; }));
        },
        std::chrono::seconds(60));
}

// A server that refuses a rename onto a taken name and drops the connection
// right after the final rename, before it answers: the new archive is in
// place, the upload is told a success, and no earlier file is left aside.
TEST_P(FTPServerTest, ARenameThatWentThroughBeforeTheConnectionDroppedIsASuccess)
{
    ASSERT_TRUE(Start(0, 0, "keep-drop"));
    TestSupport::WriteFile(root() / "acme_proj.zip", "the earlier archive");
    const std::string bytes = RandomBytes(200000);
    std::unique_ptr<FTP> client = Client(Details());
    UploadAndWait(*client, Write("acme_proj.zip", bytes), "acme_proj.zip");
    dispatcher.Drain();
    EXPECT_EQ(observer.finished, (Notices{{App::ftpUpload, App::ftpSuccess}})) << client->GetErrorText();
    EXPECT_TRUE(ReadAll(root() / "acme_proj.zip") == bytes);
    EXPECT_EQ(ServerFiles(), std::vector<std::string>{"acme_proj.zip"});
}

// The upload's own token, from the part name it told.
std::string TokenOf(const FTP& client, const std::string& remoteName)
{
    const std::string part = client.GetPartName();
    return part.size() > remoteName.size() + 2 ? part.substr(remoteName.size() + 2, 16) : std::string();
}

std::string WithToken(std::string text, const std::string& token)
{
    for (std::size_t at = text.find("{token}"); at != std::string::npos; at = text.find("{token}"))
        text.replace(at, 7, token);
    return text;
}

// What an upload leaves on the server of its own it says, with a failure or a
// success; and what it says is what the server holds: an earlier file renamed
// back while the answer was lost is not told as left aside.
TEST_P(FTPServerTest, WhatAnUploadLeavesOnTheServerItSays)
{
    const std::string earlier = "the earlier archive";
    const std::string sent = RandomBytes(200000);
    const std::string path = Write("big.zip", sent);
    const struct {
        const char* rename;
        bool refuseRemove;
        bool succeeds;
        const char* holds;  // under big.zip: "sent", "earlier" or nothing
        std::vector<std::string> left;  // besides big.zip
        const char* said;  // of the server's files; empty: nothing
    } cases[] = {
        {"restore-drop", false, false, "earlier", {}, ""},
        {"refuse-restore", false, false, "", {".big.zip.{token}.previous"},
         "the earlier file of big.zip is kept on the server as .big.zip.{token}.previous"},
        {"keep", true, true, "sent", {".big.zip.{token}.previous"},
         "the earlier file of big.zip is left on the server as .big.zip.{token}.previous"},
        {"refuse-part", true, false, "earlier", {"big.zip.{token}.placing"},
         "this upload's file is left on the server as big.zip.{token}.placing"},
        {"refuse", true, false, "earlier", {".big.zip.{token}.part"},
         "this upload's file is left on the server as .big.zip.{token}.part"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rename) + (c.refuseRemove ? ", removals refused" : ""));
        observer.finished.clear();
        std::filesystem::remove_all(root());
        std::filesystem::create_directories(root());
        TestSupport::WriteFile(root() / "big.zip", earlier);
        ASSERT_TRUE(Start(0, 0, c.rename, false, {0.0, c.refuseRemove}));
        std::unique_ptr<FTP> client = Client(Details());
        UploadAndWait(*client, path, "big.zip");
        dispatcher.Drain();
        const std::string token = TokenOf(*client, "big.zip");
        ASSERT_EQ(observer.finished.size(), 1u);
        EXPECT_EQ(observer.finished[0].second == App::ftpSuccess, c.succeeds) << client->GetErrorText();
        const std::string told = c.succeeds ? client->GetWarningText() : client->GetErrorText();
        if (*c.said)
            EXPECT_NE(told.find(WithToken(c.said, token)), std::string::npos) << told;
        else
            EXPECT_EQ(told.find("on the server as"), std::string::npos) << told;
        std::vector<std::string> files = {};
        if (*c.holds)
            files.push_back("big.zip");
        for (const std::string& name : c.left)
            files.push_back(WithToken(name, token));
        std::sort(files.begin(), files.end());
        EXPECT_EQ(ServerFiles(), files);
        if (*c.holds)
            EXPECT_TRUE(ReadAll(root() / "big.zip") == (std::string(c.holds) == "sent" ? sent : earlier));
        if (*c.holds == '\0')
            EXPECT_EQ(ReadAll(root() / WithToken(c.left[0], token)), earlier);
    }
}

// An upload that finds another upload's placing file of its name (another
// upload being put in place) gives way: it fails and leaves that file and the
// earlier archive alone. One left twenty minutes before by an upload that ended
// while it was put in place is no upload under way.
TEST_P(FTPServerTest, AnUploadGivesWayToAnotherOneBeingPutInPlace)
{
    ASSERT_TRUE(Start());
    TestSupport::WriteFile(root() / "acme.zip", "the earlier archive");
    // Its placing name sorts before any this upload draws: this upload gives way.
    const std::string other = "acme.zip.0000000000000000.placing";
    TestSupport::WriteFile(root() / other, "a colleague's archive");
    const std::string sent = RandomBytes(100000);
    const std::string path = Write("acme.zip", sent);
    std::unique_ptr<FTP> client = Client(Details());
    UploadAndWait(*client, path, "acme.zip");
    EXPECT_EQ(observer.finished.back(), std::make_pair(int(App::ftpUpload), int(App::ftpFailed)));
    EXPECT_NE(client->GetErrorText().find("another upload of acme.zip is being put in place on the server (" + other +
                                          "); this one was not placed"),
              std::string::npos)
        << client->GetErrorText();
    EXPECT_EQ(ServerFiles(), (std::vector<std::string>{"acme.zip", other}));
    EXPECT_EQ(ReadAll(root() / "acme.zip"), "the earlier archive");

    std::filesystem::last_write_time(root() / other,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::minutes(20));
    client = Client(Details());
    UploadAndWait(*client, path, "acme.zip");
    EXPECT_EQ(observer.finished.back(), std::make_pair(int(App::ftpUpload), int(App::ftpSuccess)))
        << client->GetErrorText();
    EXPECT_TRUE(ReadAll(root() / "acme.zip") == sent);
    EXPECT_EQ(ServerFiles(), (std::vector<std::string>{"acme.zip", other}));
    EXPECT_EQ(ReadAll(root() / other), "a colleague's archive");
}

// SFTP's quoted rename and removal cannot carry a backslash: such a name is
// refused before anything is sent. FTP takes it as it is.
TEST_P(FTPServerTest, ANameWithABackslashIsRefusedForSFTPBeforeAnythingIsSent)
{
    ASSERT_TRUE(Start());
    std::unique_ptr<FTP> client = Client(Details());
    UploadAndWait(*client, Write("a.zip", "zip"), "acme\\proj.zip");
    dispatcher.Drain();
    if (Protocol() == 1) {
        EXPECT_EQ(observer.finished, (Notices{{App::ftpUpload, App::ftpFailed}}));
        EXPECT_EQ(client->GetErrorText(),
                  "invalid remote file name: acme\\proj.zip (SFTP takes no backslash in a name)\n");
        EXPECT_TRUE(ServerFiles().empty());
        EXPECT_FALSE(client->IsConnected());
        std::string error;
        EXPECT_FALSE(client->Delete("acme\\proj.zip", error));
        EXPECT_EQ(error, "invalid remote file name: acme\\proj.zip (SFTP takes no backslash in a name)");
    } else {
        EXPECT_EQ(observer.finished, (Notices{{App::ftpUpload, App::ftpSuccess}})) << client->GetErrorText();
        EXPECT_EQ(ServerFiles(), std::vector<std::string>{"acme\\proj.zip"});
    }
}

TEST_P(FTPServerTest, ListingRenameAndDeleteRunAsQuoteCommands)
{
    ASSERT_TRUE(Start());
    TestSupport::WriteFile(root() / "one.zip", "1");
    TestSupport::WriteFile(root() / "two.zip", "2");
    std::unique_ptr<FTP> client = Client(Details());
    EXPECT_EQ(client->GetCurrentDir(), "/");

    client->ListDir();
    ASSERT_TRUE(dispatcher.PumpUntil([&] { return !observer.finished.empty(); }));
    EXPECT_EQ(observer.finished.back(), std::make_pair(int(App::ftpListDir), int(App::ftpSuccess)));
    App::StringList names = client->GetNameList();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (App::StringList{"one.zip", "two.zip"}));

    std::string error;
    if (Protocol() == 1) {
        EXPECT_FALSE(client->Rename("one.zip", "two.zip", false, error));
        EXPECT_EQ(error, "File already exists: two.zip");
        EXPECT_EQ(ReadAll(root() / "two.zip"), "2");
    }
    EXPECT_TRUE(client->Rename("one.zip", "three.zip", true, error)) << error;
    EXPECT_EQ(ReadAll(root() / "three.zip"), "1");
    EXPECT_FALSE(std::filesystem::exists(root() / "one.zip"));
    EXPECT_TRUE(client->Delete("three.zip", error)) << error;
    EXPECT_FALSE(std::filesystem::exists(root() / "three.zip"));

    EXPECT_FALSE(client->Delete("missing.zip", error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_FALSE(client->Delete("a\r\nDELE two.zip", error));
    EXPECT_TRUE(std::filesystem::exists(root() / "two.zip"));

    const Notices expected = Protocol() == 0
        ? Notices{{App::ftpListDir, App::ftpSuccess}, {App::ftpRename, App::ftpSuccess}, {App::ftpDelete, App::ftpSuccess}}
        : Notices{{App::ftpListDir, App::ftpSuccess}};
    EXPECT_EQ(observer.finished, expected);
}

INSTANTIATE_TEST_SUITE_P(Servers, FTPServerTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "FTP" : "SFTP"; });

class SFTPHostKeyTest : public FTPServerTest {};

TEST_P(SFTPHostKeyTest, WrongHostKeyIsRefusedNamingTheServersKey)
{
    ASSERT_TRUE(Start());
    FTPConnectionDetails details = Details();
    details.HostKey = "AAAAZQBpfJUOKmk5g002jKWSnp2WCEkw9wsNWGMAai0";
    std::unique_ptr<FTP> client = Client(details);
    UploadAndWait(*client, Write("a.zip", "zip"), "a.zip");
    dispatcher.Drain();
    EXPECT_EQ(observer.finished, (Notices{{App::ftpUpload, App::ftpFailed}}));
    EXPECT_TRUE(Holds(client->GetErrors(), ConnectError));
    EXPECT_TRUE(Holds(client->GetErrors(), "Server host key: SHA256:" + server->hostKey)) << client->GetErrorText();
    EXPECT_FALSE(std::filesystem::exists(root() / "a.zip"));

    // "SHA256:" as ssh-keygen prints it is taken too.
    details.HostKey = "SHA256:" + server->hostKey;
    client = Client(details);
    UploadAndWait(*client, Write("a.zip", "zip"), "a.zip");
    EXPECT_EQ(observer.finished.back(), std::make_pair(int(App::ftpUpload), int(App::ftpSuccess)));
}

INSTANTIATE_TEST_SUITE_P(Servers, SFTPHostKeyTest, ::testing::Values(1),
                         [](const auto&) { return "SFTP"; });

class FTPChecksumTest : public FTPServerTest {};

// An FTP server that tells a file's CRC-32 (HASH): an upload whose rename went
// through before the connection dropped is told a success once the checksum
// shows it in place, and one whose server put other bytes of its size under
// the name is not told a success (its connection dropped).
TEST_P(FTPChecksumTest, WhereTheServerTellsChecksumsTheFileInPlaceIsCheckedByThem)
{
    const std::string bytes = RandomBytes(200000);
    const std::string path = Write("acme_proj.zip", bytes);
    for (const char* rename : {"keep-drop", "swap-drop"}) {
        SCOPED_TRACE(rename);
        const bool swapped = std::string(rename) == "swap-drop";
        observer.finished.clear();
        ASSERT_TRUE(Start(0, 0, rename, true));
        TestSupport::WriteFile(root() / "acme_proj.zip", "the earlier archive");
        std::unique_ptr<FTP> client = Client(Details());
        UploadAndWait(*client, path, "acme_proj.zip");
        dispatcher.Drain();
        ASSERT_EQ(observer.finished.size(), 1u);
        // The dropped connection is told as such.
        EXPECT_EQ(observer.finished[0].second, swapped ? App::ftpDisconnected : App::ftpSuccess)
            << client->GetErrorText();
        EXPECT_EQ(ReadAll(root() / "acme_proj.zip") == bytes, !swapped);
        EXPECT_EQ(ServerFiles(), std::vector<std::string>{"acme_proj.zip"});
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, FTPChecksumTest, ::testing::Values(0), [](const auto&) { return "FTP"; });

class SlowRenameTest : public FTPServerTest {
protected:
    bool Refusing() const { return GetParam() / 2 % 2 == 1; }
    bool EarlierArchive() const { return GetParam() / 4 == 1; }
};

// Two different archives of one name, the second sent 1.5 s after the first, to
// a server that throttles uploads and takes 4 s over each rename, whose rename
// replaces a taken name or refuses it, with an earlier archive of the name
// there or none: the server ends with one of the two byte for byte and the
// other upload is told it failed; nothing else is left.
TEST_P(SlowRenameTest, TwoUploadsOfOneNameLeaveOneWholeArchiveAndTellTheOtherItFailed)
{
    ASSERT_TRUE(Start(200000, 0, Refusing() ? "keep" : "replace", false, {4.0, false}));
    if (EarlierArchive())
        TestSupport::WriteFile(root() / "acme_survey.zip", "the earlier archive");
    std::string second = RandomBytes(200000);
    second[0] = static_cast<char>(second[0] ^ 0x5A);  // not a prefix of the first
    ExpectOneOfTwoUploadsWhole(
        RandomBytes(300000), second, [&] { dispatcher.Drain(std::chrono::milliseconds(1500)); },
        std::chrono::seconds(110));
}

INSTANTIATE_TEST_SUITE_P(Servers, SlowRenameTest, ::testing::Range(0, 8), [](const auto& info) {
    return std::string(info.param % 2 == 0 ? "FTP" : "SFTP") + (info.param / 2 % 2 ? "_Refusing" : "_Replacing") +
           (info.param / 4 ? "_OverAnEarlierArchive" : "_NewName");
});

// Two archives of one name, 1.5 s or 0.3 s apart, to a server that refuses
// every listing and answers every rename after 3 s, an earlier archive of the
// name on it: never both told "Upload complete.", and the one told complete is
// the one the server holds. Where the server makes folders, the name's lock
// folder lets one through and the other gives way; where it makes none, the
// server cannot show another upload under way and neither is told complete.
class RefusedListingRaceTest : public FTPServerTest {
protected:
    std::chrono::milliseconds Gap() const { return std::chrono::milliseconds(GetParam() / 2 % 2 ? 300 : 1500); }
    bool RefusesFolders() const { return GetParam() / 4 == 1; }
};

TEST_P(RefusedListingRaceTest, NeverBothToldCompleteAndTheOneToldCompleteIsHeld)
{
    Slowness slowness;
    slowness.renameDelaySeconds = 3.0;
    slowness.refuseList = true;
    slowness.refuseMkdir = RefusesFolders();
    ASSERT_TRUE(Start(0, 0, "replace", false, slowness));
    TestSupport::WriteFile(root() / "acme_survey.zip", "the earlier archive");
    std::string bytes[2] = {RandomBytes(300000), RandomBytes(200000)};
    bytes[1][0] = static_cast<char>(bytes[1][0] ^ 0x5A);
    const RaceEnd end = RaceTwoUploads(bytes, Gap(), std::chrono::seconds(60));
    ExpectToldIsHeld(end, bytes);
    if (RefusesFolders()) {
        EXPECT_EQ(end.CompleteCount(), 0);
        for (int i = 0; i < 2; ++i)
            if (end.result[i] == App::ftpSuccess)
                EXPECT_NE(end.said[i].find("cannot show whether another upload of acme_survey.zip was under way"),
                          std::string::npos)
                    << end.said[i];
        EXPECT_TRUE(end.held == bytes[0] || end.held == bytes[1]);
    } else {
        EXPECT_EQ(end.CompleteCount(), 1);
        const int failed = end.Complete(0) ? 1 : 0;
        EXPECT_EQ(end.result[failed], App::ftpFailed);
        EXPECT_NE(end.said[failed].find("another upload of acme_survey.zip"), std::string::npos) << end.said[failed];
    }
    EXPECT_EQ(ServerFiles(), std::vector<std::string>{"acme_survey.zip"});
}

INSTANTIATE_TEST_SUITE_P(Servers, RefusedListingRaceTest, ::testing::Range(0, 8), [](const auto& info) {
    return std::string(info.param % 2 == 0 ? "FTP" : "SFTP") + (info.param / 2 % 2 ? "_0_3s" : "_1_5s") +
           (info.param / 4 ? "_NoFolders" : "_LockFolder");
});

// Two archives of one name 0.3 s apart, an earlier archive there, to servers
// that refuse their listings, stall them past the time-out, answer them late,
// make no folders, refuse renames or refuse renames onto a taken name: never
// both told complete, the one told complete held; as many told complete as
// the server lets be shown safe. Listings answered late or together, no
// folders made: where the two see each other's placing files, the one whose
// placing name sorts first is placed (neither giving way to the other for
// nothing).
class PlacingTableTest : public FTPServerTest {
public:
    struct Case {
        const char* what;
        const char* rename;
        bool refuseList;
        double listDelay;
        bool refuseMkdir;
        double listBatch;
        bool refuseStat;
        bool refuseRemove;
        long listSeconds;
        int complete;
        bool earlierKept;
        // What an upload told it failed says (empty: not checked).
        const char* failedSays;
    };
    static const Case* Cases(int& count)
    {
        static const Case cases[] = {
            {"ListingsRefused", "replace", true, 0.0, false, 0.0, false, false, 30, 1, false,
             "(.acme_survey.zip.lock); this one was not placed"},
            {"ListingsRefusedNoFolders", "replace", true, 0.0, true, 0.0, false, false, 30, 0, false,
             "another upload of acme_survey.zip"},
            {"ListingsStalled", "replace", false, 4.0, false, 0.0, false, false, 1, 1, false,
             "(.acme_survey.zip.lock); this one was not placed"},
            {"ListingsStalledNoFolders", "replace", false, 4.0, true, 0.0, false, false, 1, 0, false,
             "another upload of acme_survey.zip"},
            {"ListingsLateNoFolders", "replace", false, 1.0, true, 0.0, false, false, 5, 1, false,
             "another upload of acme_survey.zip"},
            {"ListingsAnsweredTogetherNoFolders", "replace", false, 0.0, true, 2.0, false, false, 5, 1, false,
             ".placing); this one was not placed"},
            {"ListingsAnsweredTogetherNoFoldersNoRemovals", "replace", false, 0.0, true, 2.0, false, true, 5, 1,
             false, ".placing); this one was not placed"},
            {"RenamesRefusedListingsRefused", "refuse", true, 0.0, false, 0.0, false, false, 30, 0, true, ""},
            {"TakenNamesRefusedListingsRefused", "keep", true, 0.0, false, 0.0, false, false, 30, 1, false,
             "(.acme_survey.zip.lock); this one was not placed"},
            {"TakenNamesRefusedListingsRefusedNoFolders", "keep", true, 0.0, true, 0.0, false, false, 30, 0, false, ""},
            {"FilesNotTold", "replace", false, 0.0, false, 0.0, true, false, 30, 0, false,
             "another upload of acme_survey.zip"},
            {"FilesNotToldListingsRefusedNoFolders", "replace", true, 0.0, true, 0.0, true, false, 30, 0, false, ""},
        };
        count = static_cast<int>(std::size(cases));
        return cases;
    }

    static int CaseCount()
    {
        int count = 0;
        Cases(count);
        return count;
    }

protected:
    const Case& TheCase() const
    {
        int count = 0;
        return Cases(count)[GetParam() / 2];
    }
};

TEST_P(PlacingTableTest, WhatTheUploadsAreToldIsWhatTheServerHolds)
{
    const Case& c = TheCase();
    Slowness slowness;
    slowness.renameDelaySeconds = 1.5;
    slowness.refuseList = c.refuseList;
    slowness.listDelaySeconds = c.listDelay;
    slowness.refuseMkdir = c.refuseMkdir;
    slowness.listBatchSeconds = c.listBatch;
    slowness.refuseStat = c.refuseStat;
    slowness.refuseRemove = c.refuseRemove;
    App::CurlSession::PlacingTimes times;
    times.listSeconds = c.listSeconds;
    times.pollMilliseconds = 200;
    App::CurlSession::SetPlacingTimes(times);
    ASSERT_TRUE(Start(0, 0, c.rename, false, slowness));
    TestSupport::WriteFile(root() / "acme_survey.zip", "the earlier archive");
    std::string bytes[2] = {RandomBytes(300000), RandomBytes(200000)};
    bytes[1][0] = static_cast<char>(bytes[1][0] ^ 0x5A);
    const RaceEnd end = RaceTwoUploads(bytes, std::chrono::milliseconds(300), std::chrono::seconds(60));
    ExpectToldIsHeld(end, bytes);
    EXPECT_EQ(end.CompleteCount(), c.complete);
    if (c.earlierKept)
        EXPECT_EQ(end.held, "the earlier archive");
    for (int i = 0; i < 2; ++i) {
        if (!end.Complete(i) && end.result[i] == App::ftpSuccess)
            EXPECT_NE(end.said[i].find("acme_survey.zip"), std::string::npos) << end.said[i];
        if (end.result[i] == App::ftpFailed && *c.failedSays)
            EXPECT_NE(end.said[i].find(c.failedSays), std::string::npos) << end.said[i];
    }
    // Nothing else is left, but what a server that removes nothing keeps, and an upload says it left.
    for (const std::string& name : ServerFiles()) {
        if (name == "acme_survey.zip")
            continue;
        EXPECT_TRUE(c.refuseRemove) << name;
        EXPECT_TRUE(end.said[0].find("left on the server as " + name) != std::string::npos ||
                    end.said[1].find("left on the server as " + name) != std::string::npos)
            << name << ": " << end.said[0] << " / " << end.said[1];
    }
    EXPECT_TRUE(std::filesystem::exists(root() / "acme_survey.zip"));
}

INSTANTIATE_TEST_SUITE_P(Servers, PlacingTableTest, ::testing::Range(0, 2 * PlacingTableTest::CaseCount()),
                         [](const auto& info) {
    int count = 0;
    return std::string(info.param % 2 == 0 ? "FTP_" : "SFTP_") + PlacingTableTest::Cases(count)[info.param / 2].what;
});

// A placing file of another upload dated three days ahead, and a lock folder
// left behind: each holds the name back for the time it counts as under way
// from when this program first saw it (ten minutes; two seconds here), no
// longer. A placing name that sorts after this upload's own is waited for,
// then passed.
TEST_P(FTPServerTest, ALeftPlacingFileOrLockFolderHoldsTheNameBackOnlyForItsTime)
{
    App::CurlSession::PlacingTimes times;
    times.liveSeconds = 2;
    times.pollMilliseconds = 200;
    App::CurlSession::SetPlacingTimes(times);
    ASSERT_TRUE(Start());
    TestSupport::WriteFile(root() / "acme.zip", "the earlier archive");
    const std::string sent = RandomBytes(100000);
    const std::string path = Write("acme.zip", sent);
    const auto ahead = std::filesystem::file_time_type::clock::now() + std::chrono::hours(72);
    const struct {
        const char* left;
        bool folder;
        bool waits;  // placed by the same upload, after the wait
    } cases[] = {
        {"acme.zip.0000000000000000.placing", false, false},
        {"acme.zip.ffffffffffffffff.placing", false, true},
        {".acme.zip.lock", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        std::filesystem::remove_all(root() / c.left);
        if (c.folder)
            std::filesystem::create_directory(root() / c.left);
        else
            TestSupport::WriteFile(root() / c.left, "a colleague's archive");
        std::filesystem::last_write_time(root() / c.left, ahead);
        TestSupport::WriteFile(root() / "acme.zip", "the earlier archive");
        const auto started = std::chrono::steady_clock::now();
        std::unique_ptr<FTP> client = Client(Details());
        UploadAndWait(*client, path, "acme.zip");
        if (c.waits) {
            EXPECT_EQ(observer.finished.back(), std::make_pair(int(App::ftpUpload), int(App::ftpSuccess)))
                << client->GetErrorText();
            EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
            EXPECT_TRUE(ReadAll(root() / "acme.zip") == sent);
        } else {
            EXPECT_EQ(observer.finished.back(), std::make_pair(int(App::ftpUpload), int(App::ftpFailed)));
            EXPECT_NE(client->GetErrorText().find("another upload of acme.zip is being put in place on the server (" +
                                                  std::string(c.left) + "); this one was not placed"),
                      std::string::npos)
                << client->GetErrorText();
            EXPECT_EQ(ReadAll(root() / "acme.zip"), "the earlier archive");
            std::this_thread::sleep_for(std::chrono::milliseconds(3100));
            client = Client(Details());
            UploadAndWait(*client, path, "acme.zip");
            EXPECT_EQ(observer.finished.back(), std::make_pair(int(App::ftpUpload), int(App::ftpSuccess)))
                << client->GetErrorText();
            EXPECT_TRUE(ReadAll(root() / "acme.zip") == sent);
        }
        // A placing file of another's is never removed; a lock folder past its time is.
        const std::vector<std::string> left =
            c.folder ? std::vector<std::string>{"acme.zip"} : std::vector<std::string>{"acme.zip", c.left};
        EXPECT_EQ(ServerFiles(), left);
        std::filesystem::remove_all(root() / c.left);
    }
}

// An abort once the whole file is on the server, while it takes its placing
// name, stops before the final rename and says the server's earlier file is
// left as it was (this upload's files removed); one while the final rename is
// under way ends as that rename did: a success, the server holding the upload.
TEST_P(FTPServerTest, AnAbortAfterTheFileReachedTheServerSaysWhatTheServerHolds)
{
    Slowness slowness;
    slowness.renameDelaySeconds = 2.0;
    ASSERT_TRUE(Start(0, 0, "replace", false, slowness));
    const std::string sent = RandomBytes(100000);
    const std::string path = Write("acme.zip", sent);
    const auto waitFor = [&](const std::function<bool()>& seen) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!seen() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return seen();
    };
    const auto placingThere = [&] {
        for (const std::string& name : ServerFiles())
            if (name.ends_with(".placing"))
                return true;
        return false;
    };
    for (const bool duringFinalRename : {false, true}) {
        SCOPED_TRACE(duringFinalRename ? "during the final rename" : "while it takes its placing name");
        observer.finished.clear();
        TestSupport::WriteFile(root() / "acme.zip", "the earlier archive");
        std::unique_ptr<FTP> client = Client(Details());
        client->Upload(path, "acme.zip");
        if (duringFinalRename) {
            ASSERT_TRUE(waitFor(placingThere));
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        } else {
            ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(root() / ".acme.zip.lock"); }));
        }
        client->Abort();
        ASSERT_TRUE(dispatcher.PumpUntil([&] { return !observer.finished.empty(); }, std::chrono::seconds(20)));
        dispatcher.Drain();
        ASSERT_EQ(observer.finished.size(), 1u);
        if (duringFinalRename) {
            EXPECT_EQ(observer.finished[0], std::make_pair(int(App::ftpUpload), int(App::ftpSuccess)))
                << client->GetErrorText();
            EXPECT_TRUE(ReadAll(root() / "acme.zip") == sent);
        } else {
            EXPECT_EQ(observer.finished[0], std::make_pair(int(App::ftpUpload), int(App::ftpDisconnected)));
            EXPECT_EQ(client->GetErrorText(), "the upload was aborted before it took the name acme.zip: the "
                                              "server's earlier file of that name is left as it was\n");
            EXPECT_EQ(ReadAll(root() / "acme.zip"), "the earlier archive");
        }
        EXPECT_EQ(ServerFiles(), std::vector<std::string>{"acme.zip"});
    }
}
