/*
 * Exercises the upload clients and their helpers with no server present: percentages, message
 * texts, file names, the choice of client, uploads that fail before or while connecting, password
 * lookup and the stored profile. In the fixture tests Upload leads to notices that wait in the
 * QueueDispatcher and reach the RecordingObserver when the test calls Drain or PumpUntil, so
 * expectations on the observer come after one of these. Tests that should get as far as a
 * connection attempt aim at a port that was just closed, which fails quickly and needs no network.
 */
#include "gui/main/online/FTP.h"

#include "gui/main/online/CurlSession.h"

#include "app/tests/TestSupport.h"
#include "domain/project/data/Settings.h"
#include "gui/main/online/UploadCredentials.h"
#include "gui/main/online/tests/TransferTestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

using App::FTP;
using App::FTPConnectionDetails;
using TransferTest::FakeProfiles;
using TransferTest::QueueDispatcher;
using TransferTest::RecordingObserver;

namespace {

// Compared as a whole text, so a change of the wording in the client has to be made here too.
constexpr const char* ConnectError = "Unable to connect, please check the connection parameters";

// A port on 127.0.0.1 where nothing listens: bound, then closed.
int ClosedPort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed address asks for port 0, which lets the system pick a free one. Without
    // getsockname afterwards the chosen number would stay unknown, as bind does not write it back.
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    close(s);
    // The port is stored in network byte order and the connection details take a plain int.
    return ntohs(address.sin_port);
}

// Matches a whole entry, not a part of one, and ignores its position. It serves the tests where
// other messages may stand in the list beside the expected one.
bool Holds(const App::StringList& list, const std::string& text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

// Members of the fixture outlive the clients, which are locals of the test bodies and so are
// destroyed first. That matters because a client holds a pointer to the observer.
class FTPTest : public TestSupport::FolderTest {
protected:
    QueueDispatcher dispatcher;
    FakeProfiles profiles;
    RecordingObserver observer;
};

}  // namespace

TEST(TransferPercent, IsSixtyFourBitAndBounded)
{
    const std::int64_t fiveGiB = std::int64_t{5} << 30;
    struct Case {
        std::int64_t current, total;
        int percent;
    };
    // The result is cut off, not rounded: one byte short of 5 GiB is still 99. A total of 0 or -1
    // gives 0 instead of a division, and a count past the total stays at 100. The case (1 << 32) +
    // 1 is 4294967297 of 5368709120, so 80; kept in 32 bits the count would shrink to 1 and give
    // 0.
    for (const Case& c : std::vector<Case>{{0, 100, 0},
                                           {50, 100, 50},
                                           {99, 100, 99},
                                           {100, 100, 100},
                                           {7, 0, 0},
                                           {7, -1, 0},
                                           {fiveGiB / 2, fiveGiB, 50},
                                           {(std::int64_t{1} << 32) + 1, fiveGiB, 80},
                                           {fiveGiB - 1, fiveGiB, 99},
                                           {fiveGiB + 10, fiveGiB, 100}})
        EXPECT_EQ(App::TransferPercent(c.current, c.total), c.percent) << c.current << " of " << c.total;
}

TEST(TransferTexts, ErrorOfTwoLinesBecomesOneLine)
{
    // Each control character turns into one space, so "\r\n" leaves two spaces and the final "\n"
    // one at the end. Nothing is trimmed or merged.
    EXPECT_EQ(App::OneLine("550 No such file\r\nor folder\n"), "550 No such file  or folder ");
    EXPECT_EQ(App::OneLine("plain"), "plain");
}

// The check returns an empty text for a usable name and the error message otherwise. Bytes outside
// ASCII pass.
TEST(TransferTexts, RemoteNamesWithSeparatorsQuotesOrControlsAreRefused)
{
    EXPECT_EQ(App::CheckRemoteName("Vorn_Survey 1.zip"), "");
    EXPECT_EQ(App::CheckRemoteName("Ünïcode.zip"), "");
    // FTP commands end at a line break, so a name such as "a\nDELE x" would be read as a second
    // command. Searching backwards from position 0 can only match at the start, which makes the
    // rfind a test for the prefix.
    for (const std::string& name : std::vector<std::string>{"a/b.zip", "a\"b.zip", "a\rb.zip", std::string("a\nDELE x"), std::string("a\tb")})
        EXPECT_EQ(App::CheckRemoteName(name).rfind("invalid remote file name: ", 0), 0u) << name;
    EXPECT_EQ(App::CheckRemoteName(""), "empty remote file name");
    // A backslash: FTP sends it as it is, SFTP's quoted commands cannot carry it.
    EXPECT_EQ(App::CheckRemoteName("acme\\proj.zip"), "");
    // The second argument turns on the stricter SFTP rule. Only the backslash message gets the
    // explanation in brackets; a quote is refused with the same text in both modes.
    EXPECT_EQ(App::CheckRemoteName("acme\\proj.zip", true),
              "invalid remote file name: acme\\proj.zip (SFTP takes no backslash in a name)");
    EXPECT_EQ(App::CheckRemoteName("a\"b.zip", true), "invalid remote file name: a\"b.zip");
}

TEST(TransferTexts, EachUploadHasAPartNameOfItsOwn)
{
    const std::string first = App::CurlSession::NewUploadToken();
    const std::string second = App::CurlSession::NewUploadToken();
    // A token is 16 lower-case hexadecimal digits, which adds no separator or quote to the names
    // built from it. Two tokens must differ, or two uploads of the same file would write to the
    // same part file.
    EXPECT_EQ(first.size(), 16u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos) << first;
    EXPECT_NE(first, second);
    EXPECT_EQ(App::CurlSession::PartName("acme_survey.zip", first), ".acme_survey.zip." + first + ".part");
    // The part and aside names start with a dot and differ just in their ending, so one token
    // serves both without a clash.
    EXPECT_EQ(App::CurlSession::AsideName("acme_survey.zip", first), ".acme_survey.zip." + first + ".previous");
    // Seen by the other uploads of the name in a listing, on servers that list no hidden names too.
    EXPECT_EQ(App::CurlSession::PlacingName("acme_survey.zip", first), "acme_survey.zip." + first + ".placing");
}

// Create and CreateForAccount hand out a raw pointer that the caller owns, hence the unique_ptr
// around each client. An unknown type or account gives null, so callers have to test for it.
TEST_F(FTPTest, CreateGivesNoClientForUnknownTypeOrAccountTwo)
{
    FTPConnectionDetails details;
    details.ConnectionType = 3;
    EXPECT_EQ(FTP::Create(details, &observer), nullptr);
    EXPECT_EQ(FTP::CreateForAccount(2, &observer), nullptr);

    details.ConnectionType = 0;
    std::unique_ptr<FTP> plain(FTP::Create(details, &observer));
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(dynamic_cast<App::BasicFTP*>(plain.get()), nullptr);
    std::unique_ptr<FTP> secure(FTP::CreateForAccount(1, &observer));
    ASSERT_NE(secure, nullptr);
    EXPECT_NE(dynamic_cast<App::SFTP*>(secure.get()), nullptr);
    EXPECT_EQ(secure->GetCurrentDir(), "/");
}

// Account 1 makes the profile win over the record: host, user and host key come from the profile,
// and the password that was filled in is emptied. A caller cannot mix its own values into a stored
// profile.
TEST_F(FTPTest, StoredProfileUsesPortTwentyTwoWhateverTheRecordHeld)
{
    FTPConnectionDetails details;
    details.Account = 1;
    details.Port = 2222;
    details.Host = "elsewhere.example";
    details.User = "someone";
    details.Password = "secret";
    std::unique_ptr<FTP> client(FTP::Create(details, &observer));
    const FTPConnectionDetails& used = client->GetConnectionDetails();
    EXPECT_EQ(used.Port, 22);
    EXPECT_EQ(used.Host, "127.0.0.1");
    EXPECT_EQ(used.User, "support");
    EXPECT_EQ(used.HostKey, profiles.hostKey);
    EXPECT_EQ(used.Password, "");  // fetched when the upload needs it
    EXPECT_TRUE(client->IsConfigured());

    // Plain FTP keeps its own port.
    details.ConnectionType = 0;
    // The record still says 2222, so the 21 found here cannot have come from it.
    std::unique_ptr<FTP> plain(FTP::Create(details, &observer));
    EXPECT_EQ(plain->GetConnectionDetails().Port, 21);

    // Profile 0 is never configured.
    std::unique_ptr<FTP> none(FTP::CreateForAccount(0, &observer));
    EXPECT_EQ(none->GetConnectionDetails().Host, "");
    EXPECT_FALSE(none->IsConfigured());
}

TEST_F(FTPTest, MissingLocalFileFailsWithoutConnecting)
{
    std::unique_ptr<FTP> client(FTP::CreateForAccount(1, &observer));
    const std::string path = PathOf("missing.zip");
    client->Upload(path, "missing.zip");
    // Drain without a PumpUntil before it is enough here, since this failure is decided before
    // Upload returns and no worker has to be waited for.
    dispatcher.Drain();
    EXPECT_EQ(client->GetErrors(), App::StringList{"Cannot find file: \n    " + path});
    EXPECT_EQ(observer.finished, (std::vector<std::pair<int, int>>{{App::ftpUpload, App::ftpFailed}}));
    // Both are counters, so their sum is 0 only when neither the user nor the store was asked.
    EXPECT_EQ(profiles.asker.asked + profiles.store.lookups, 0);  // no password was needed
    EXPECT_FALSE(client->IsConnected());
    EXPECT_EQ(client->GetCurrentOperation(), App::ftpNone);
}

// The file exists this time, so the name is the only possible cause of the failure. The exact
// error list also shows that the general connection message is not added when no connection was
// tried.
TEST_F(FTPTest, BadRemoteNameIsRefusedBeforeConnecting)
{
    std::unique_ptr<FTP> client(FTP::CreateForAccount(1, &observer));
    client->Upload(Write("a.zip", "zip"), "a\"b.zip");
    dispatcher.Drain();
    EXPECT_EQ(client->GetErrors(), App::StringList{"invalid remote file name: a\"b.zip"});
    EXPECT_EQ(observer.finished, (std::vector<std::pair<int, int>>{{App::ftpUpload, App::ftpFailed}}));
    EXPECT_EQ(profiles.asker.asked + profiles.store.lookups, 0);
}

TEST_F(FTPTest, RefusedConnectionSendsOneFailedNotice)
{
    for (const int type : {0, 1}) {
        SCOPED_TRACE(type);
        // A fresh observer for each type keeps the notices of the first pass out of the second. It
        // is declared before the client, so it is still alive when the client is destroyed.
        RecordingObserver seen;
        FTPConnectionDetails details;
        details.ConnectionType = type;
        details.Host = "127.0.0.1";
        details.Port = ClosedPort();
        details.User = "support";
        details.Password = "pw";
        details.HostKey = profiles.hostKey;
        std::unique_ptr<FTP> client(FTP::Create(details, &seen));
        client->Upload(Write("a.zip", "zip"), "a.zip");
        ASSERT_TRUE(dispatcher.PumpUntil([&] { return !seen.finished.empty(); }));
        // PumpUntil stops at the first finished notice. The extra Drain delivers whatever is
        // queued behind it, so that a second notice would show up in the exact comparison below.
        dispatcher.Drain();
        EXPECT_EQ(seen.finished, (std::vector<std::pair<int, int>>{{App::ftpUpload, App::ftpFailed}}));
        EXPECT_TRUE(Holds(client->GetErrors(), ConnectError));
        for (const std::string& error : client->GetErrors()) {
            EXPECT_EQ(error.find('\n'), std::string::npos);
            EXPECT_EQ(error.find("pw"), std::string::npos) << error;  // no credentials in texts
        }
        // An upload reports 0 percent before anything else, even when the connection then fails.
        EXPECT_EQ(seen.progress.front(), 0);
    }
}

// The port refuses connections, which makes the order visible: an attempt to connect would have
// ended in a different error than the one about the host key.
TEST_F(FTPTest, SFTPWithoutHostKeyNeverConnects)
{
    FTPConnectionDetails details;
    details.Host = "127.0.0.1";
    details.Port = ClosedPort();
    details.User = "support";
    details.Password = "pw";
    std::unique_ptr<FTP> client(FTP::Create(details, &observer));
    EXPECT_FALSE(client->IsConfigured());
    client->Upload(Write("a.zip", "zip"), "a.zip");
    ASSERT_TRUE(dispatcher.PumpUntil([&] { return !observer.finished.empty(); }));
    EXPECT_TRUE(Holds(client->GetErrors(), ConnectError));
    EXPECT_TRUE(Holds(client->GetErrors(), "Error 60: No server host key is configured"));
}

// The fake asker is left without an answer, which counts as declining. One question is asked and
// not repeated, and the list holds the general message first and the reason second.
TEST_F(FTPTest, DeclinedPasswordFailsTheUploadBeforeConnecting)
{
    std::unique_ptr<FTP> client(FTP::CreateForAccount(1, &observer));
    client->Upload(Write("a.zip", "zip"), "a.zip");
    dispatcher.Drain();
    EXPECT_EQ(profiles.asker.asked, 1);
    EXPECT_EQ(observer.finished, (std::vector<std::pair<int, int>>{{App::ftpUpload, App::ftpFailed}}));
    EXPECT_EQ(client->GetErrors(),
              (App::StringList{ConnectError, "No password was given for support at 127.0.0.1"}));
}

TEST_F(FTPTest, LateNoticesOfADestroyedClientAreDropped)
{
    FTPConnectionDetails details;
    details.ConnectionType = 0;
    details.Host = "127.0.0.1";
    details.Port = ClosedPort();
    details.User = "support";
    details.Password = "pw";
    std::unique_ptr<FTP> client(FTP::Create(details, &observer));
    client->Upload(Write("a.zip", "zip"), "a.zip");
    // Destroying the client before Drain is the point of the test: the queued notices then run
    // while their sender is gone, and must neither touch it nor reach the observer. Empty progress
    // also shows that nothing was delivered directly during Upload.
    client.reset();  // joins the worker; its notices are still queued
    dispatcher.Drain();
    EXPECT_TRUE(observer.finished.empty());
    EXPECT_TRUE(observer.progress.empty());
}

TEST(UploadCredentials, StoreFirstThenAskedOncePerSession)
{
    TransferTest::FakeSecretStore store;
    TransferTest::FakeAsker asker;
    App::UploadCredentials credentials(&store, &asker);
    std::string password;

    store.stored = "from-store";
    ASSERT_TRUE(credentials.GetPassword("h", "u", password));
    EXPECT_EQ(password, "from-store");
    EXPECT_EQ(asker.asked, 0);

    // Emptying the store leads to a question for the same host and user, so a password from the
    // store is not kept by the credentials object. A typed one is: the second call returns it and
    // the count stays at 1.
    store.stored.clear();
    asker.answer = "typed";
    ASSERT_TRUE(credentials.GetPassword("h", "u", password));
    ASSERT_TRUE(credentials.GetPassword("h", "u", password));
    EXPECT_EQ(password, "typed");
    EXPECT_EQ(asker.asked, 1);

    // Another server or user is asked for separately; a refused one is asked again.
    ASSERT_TRUE(credentials.GetPassword("h", "other", password));
    EXPECT_EQ(asker.asked, 2);
    // Forget drops the typed password of this pair. Without it the next call would still find
    // "typed" and succeed, although the asker now has no answer.
    credentials.Forget("h", "u");
    asker.answer.clear();
    EXPECT_FALSE(credentials.GetPassword("h", "u", password));
    EXPECT_EQ(asker.asked, 3);

    // Store and asker may both be null; the lookup then fails like a declined question.
    App::UploadCredentials none(nullptr, nullptr);
    EXPECT_FALSE(none.GetPassword("h", "u", password));
}

// Runs without the fixture, so no fake profile stands in and account 1 is read from the real
// settings.
TEST(StoredProfile, ProfileOneIsSectionOnlineOfTheSettingsFile)
{
    const TestSupport::TempFolder folder;
    // Points the settings at the temporary folder, which keeps the user's own configuration from
    // being read or changed. It is declared after the folder and therefore undone before the
    // folder goes away.
    const TestSupport::ScopedEnvironment configHome("XDG_CONFIG_HOME", (folder.Path() / "config").c_str());
    RecordingObserver observer;
    {
        std::unique_ptr<FTP> client(FTP::CreateForAccount(1, &observer));
        EXPECT_FALSE(client->IsConfigured());  // empty by default
    }
    {
        App::Settings settings;
        settings.settings.UploadHost = "upload.example.org";
        settings.settings.UploadUser = "support";
        settings.settings.UploadHostKey = "SHA256:nThbg6kXUpJWGl7E1IGOCspRomTxdCARLviKw6E5SY8";
    }
    std::unique_ptr<FTP> client(FTP::CreateForAccount(1, &observer));
    const FTPConnectionDetails& details = client->GetConnectionDetails();
    EXPECT_EQ(details.Host, "upload.example.org");
    EXPECT_EQ(details.User, "support");
    EXPECT_EQ(details.HostKey, "SHA256:nThbg6kXUpJWGl7E1IGOCspRomTxdCARLviKw6E5SY8");
    EXPECT_EQ(details.Port, 22);
    EXPECT_EQ(details.Password, "");
    EXPECT_TRUE(client->IsConfigured());

    std::unique_ptr<FTP> none(FTP::CreateForAccount(0, &observer));
    EXPECT_FALSE(none->IsConfigured());

    // Without a host key the profile is not configured: the server is never taken on trust.
    {
        App::Settings settings;
        settings.settings.UploadHostKey.clear();
    }
    // The new client is created before reset destroys the old one, so both exist for a moment.
    client.reset(FTP::CreateForAccount(1, &observer));
    EXPECT_FALSE(client->IsConfigured());
}
