/*
 * Drives the Online Services dialog through packing a project, uploading archives and unpacking
 * them, without a server or a user. The dialog gets a fake upload client through a factory and a
 * fake prompter in place of message boxes and file choosers; a test queues the answers first,
 * presses a button, then plays the server by reporting progress and an end. What is checked is the
 * boxes shown, the log text, the files on disk and whether the dialog is busy. Each test works in
 * a temporary folder holding its own copy of the example project and its own settings folder.
 */
#include "gui/main/online/qt/OnlineServicesDialog.h"

#include "app/IniSettings.h"
#include "app/tests/TestSupport.h"
#include "app/tests/ZipTestSupport.h"
#include "domain/project/data/Settings.h"
#include "domain/project/model/InputPaths.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "gui/common/qt/QtPrompter.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/common/tests/FakePrompter.h"
#include "gui/common/dialogs/qt/LogViewFrame.h"
#include "gui/main/online/UploadCredentials.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

// An upload client that talks to nobody: the test plays the server's part.
class FakeClient final : public App::FTP {
public:
    // Without configured the connection details stay as default-constructed, which is what the
    // test of the unconfigured server relies on. The observer is also kept here so that Progress
    // can call it directly.
    FakeClient(App::FTPObserver* observer, bool configured) : FTP(observer), m_Observer(observer)
    {
        App::FTPConnectionDetails details;
        if (configured) {
            details.Host = "127.0.0.1";
            details.User = "support";
            details.Password = "pw";
            details.HostKey = "key";
        }
        SetConnectionDetails(details);
    }
    std::string GetCurrentDir() override { return "/"; }
    bool Rename(const std::string&, const std::string&, bool, std::string&) override { return false; }
    bool Delete(const std::string&, std::string&) override { return false; }
    // Only notes the request and returns, so an upload stays under way until the test calls
    // Finish. This lets a test look at the dialog in mid-transfer.
    void BeginUpload(const std::string& localPath, const std::string& remoteName) override
    {
        uploads.emplace_back(localPath, remoteName);
    }

    // Reaches the dialog within the call, so the progress bar can be read on the next line.
    void Progress(int percent) { m_Observer->TransferProgress(percent); }
    // left: what a successful upload left on the server beside its file.
    // unconfirmed: placed where the server could not show it safe.
    void Finish(int result, const std::string& error = {}, bool storedPasswordRefused = false,
                const App::StringList& left = {}, bool unconfirmed = false)
    {
        // The same client serves a whole queue, so the errors and warnings of one upload must not
        // be carried into the end of the next.
        ClearErrors();
        ClearWarnings();
        if (!error.empty())
            AddError(error);
        AddWarnings(left);
        SetStoredPasswordRefused(storedPasswordRefused);
        SetPlacingUnconfirmed(unconfirmed);
        // Comes last because the observer reads the result's errors, warnings and flags during
        // this call. The dialog may also start the next queued upload inside it, so uploads can
        // have grown by the time Finish returns.
        NotifyFinished(App::ftpUpload, result);
    }

    // Local path and remote name of each upload asked for, in order; a retry of the same file adds
    // a second entry.
    std::vector<std::pair<std::string, std::string>> uploads;

private:
    // Borrowed from whoever made the client; never deleted here.
    App::FTPObserver* m_Observer;
};

// The entry names of a zip archive as Python's zipfile reads them.
std::vector<std::string> ZipNames(const std::string& archive)
{
    // Reading the archive with another zip implementation keeps the check independent of the
    // program's own zip code. Error output is dropped, so an archive that is missing or cannot be
    // read gives an empty list and fails the comparison in the test.
    const std::string command = "/usr/bin/python3 -c \"import sys, zipfile; "
                                "print('\\n'.join(zipfile.ZipFile(sys.argv[1]).namelist()))\" '" +
                                archive + "' 2>/dev/null";
    std::vector<std::string> names;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char line[1024];
        while (fgets(line, sizeof line, pipe)) {
            std::string name(line);
            // Strips the line ending that fgets keeps, so names compare equal to plain literals.
            while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
                name.pop_back();
            if (!name.empty())
                names.push_back(name);
        }
        pclose(pipe);
    }
    // Sorted by byte value, so expected lists do not depend on packing order but must put capitals
    // first: Input, Output, then survey3d.
    std::sort(names.begin(), names.end());
    return names;
}

// Writes a real SQLite database with one table and one row, so that packing has a readable
// database to copy. The test of a failed copy later overwrites it with bytes that are not one.
void MakeDatabase(const std::string& path)
{
    sqlite3* connection = nullptr;
    sqlite3_open(path.c_str(), &connection);
    sqlite3_exec(connection, "CREATE TABLE lines(name TEXT); INSERT INTO lines VALUES ('1001');", nullptr, nullptr,
                 nullptr);
    sqlite3_close(connection);
}

// Sorted names of one folder level, subfolders included but not entered. A folder that cannot be
// opened gives an empty list, so an empty result alone does not show that the folder exists.
std::vector<std::string> FolderNames(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Sets up a project folder with inputs, a database and an output folder, and the parameters that
// point the dialog at them. Tests may still change parms or files before calling Open, since the
// dialog is built only there. The temporary folder, the settings folder and the working folder are
// put back after each test.
class OnlineServicesDialogTest : public TestSupport::FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        QtTestSupport::Application();
        // Moves the program's settings into the test folder, so a test neither reads nor changes
        // the user's own. The path to korvatel.ini expected in the unconfigured server's box
        // follows from it.
        configHome = std::make_unique<TestSupport::ScopedEnvironment>("XDG_CONFIG_HOME", (folder / "config").c_str());
        project = folder / "survey3d";
        fs::copy(fs::path(KORVATEL_SOURCE_DIR) / "examples/survey3d", project, fs::copy_options::recursive);
        MakeDatabase((project / "survey3d.db").string());
        fs::create_directories(project / "Output/Version_1/sub");
        TestSupport::WriteFile(project / "Output/Version_1/x.p190", "H0100 P1/90");
        // Lies one level below the output folder; the archive test expects x.p190 packed and this
        // file left out, so output folders are not packed recursively.
        TestSupport::WriteFile(project / "Output/Version_1/sub/deep.txt", "not packed");

        parms.ProjectName = "survey3d";
        parms.ProjectFileList = {(project / "survey3d.kvprj").string(), (project / "survey3d.gpf").string()};
        // Input paths are relative to the project folder. The second is an input that the archive
        // tests expect to be left out without a message.
        parms.InputFileList = {"Input/survey_polygon.csv", "Input/missing_exclusions.csv"};
        parms.DatabasePath = (project / "survey3d.db").string();
        parms.CompanyName = "Vorn";
        // Named but not created here, so the tests can tell whether the dialog made it.
        parms.UploadFolder = (project / "Upload").string();
        parms.ProjectsFolder = (folder / "Projects").string();
        parms.OutputFolders = {(project / "Output/Version_1").string()};
        // The packing must not depend on the working folder.
        previousFolder = fs::current_path();
        // The relative input paths resolve to nothing useful from the root folder, so a packing
        // that leaned on the working folder would miss them.
        fs::current_path("/");
    }
    // The dialog goes first, while its folders and settings are still in place. The working folder
    // is left before the base class clears up, and client must not be used after the reset because
    // the dialog owned it.
    void TearDown() override
    {
        dialog.reset();
        fs::current_path(previousFolder);
        configHome.reset();
        FolderTest::TearDown();
    }

    // Builds the dialog with a factory that hands it a fake client and keeps a plain pointer to
    // that client for the test. Ownership passes to the dialog, so the pointer is good only as
    // long as that dialog lives. Calling it again builds the new dialog before the old one is
    // destroyed, and client then points at the new dialog's client.
    void Open(bool configured = true)
    {
        dialog = std::make_unique<Gui::TOnlineServicesDialog>(nullptr, parms, [this, configured](App::FTPObserver* o) {
            auto made = std::make_unique<FakeClient>(o, configured);
            client = made.get();
            return std::unique_ptr<App::FTP>(std::move(made));
        });
    }
    std::string Log() const { return dialog->LogFrame->Text(); }
    // Full path of an archive in the upload folder; the file need not exist.
    std::string Archive(const std::string& name) const { return (project / "Upload" / name).string(); }
    // Makes part0.zip, part1.zip and so on, holding plain text. They need not be real archives
    // because the fake client never opens what it is asked to upload.
    std::vector<std::string> Zips(int count)
    {
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i)
            paths.push_back(Write("part" + std::to_string(i) + ".zip", "zip " + std::to_string(i)));
        return paths;
    }

    // Records each message and chooser, and answers from queues the test fills beforehand. Answers
    // must be queued before the button is pressed, since the dialog asks during that call.
    Gui::FakePrompterScope prompter;
    std::unique_ptr<TestSupport::ScopedEnvironment> configHome;
    fs::path project;
    fs::path previousFolder;
    Gui::OnlineServicesDialogParms parms;
    std::unique_ptr<Gui::TOnlineServicesDialog> dialog;
    // Owned by the dialog; set when the dialog calls the factory passed in Open.
    FakeClient* client = nullptr;
};

}  // namespace

// Pins the defaults other tests build on: the database is packed, output files are not, and
// neither automatic upload nor automatic opening is on.
TEST_F(OnlineServicesDialogTest, OpensIdleOnTheCompressTab)
{
    Open();
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Online Services");
    EXPECT_EQ(dialog->ModeTabSet->tabText(0).toStdString(), "Compress Project");
    EXPECT_EQ(dialog->ModeTabSet->tabText(1).toStdString(), "Uncompress Project");
    EXPECT_FALSE(dialog->CompressPanel->isHidden());
    EXPECT_TRUE(dialog->UncompressPanel->isHidden());
    EXPECT_EQ(dialog->CompanyName->text().toStdString(), "Vorn");
    EXPECT_EQ(dialog->CompanyName->toolTip().toStdString(), "Helps to identify zip files on the server");
    EXPECT_FALSE(dialog->AbortButton->isEnabled());
    EXPECT_FALSE(dialog->AutoUpload->isChecked());
    EXPECT_TRUE(dialog->IncludeDBFile->isChecked());
    EXPECT_FALSE(dialog->IncludeOutputFiles->isChecked());
    EXPECT_FALSE(dialog->AutoOpen->isChecked());
    // Changing the tab must swap the panels by itself, with no button pressed.
    dialog->ModeTabSet->setCurrentIndex(1);
    EXPECT_TRUE(dialog->CompressPanel->isHidden());
    EXPECT_FALSE(dialog->UncompressPanel->isHidden());
}

// The name is checked before anything touches the disk, so a refused start leaves no upload folder
// behind.
TEST_F(OnlineServicesDialogTest, EmptyCompanyNameStopsBeforeAnyFolderExists)
{
    Open();
    dialog->CompanyName->setText("  ");
    dialog->CompanyName->setText("");
    dialog->CompressProjectButtonClick();
    EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{"Please enter a company name."});
    EXPECT_FALSE(fs::exists(parms.UploadFolder));
}

TEST_F(OnlineServicesDialogTest, UploadFolderTakenByAFileStopsBeforePacking)
{
    // A plain file at the folder's path makes creating the folder fail even for a user with full
    // rights, which a permission change would not.
    TestSupport::WriteFile(parms.UploadFolder, "a plain file");
    Open();
    dialog->CompressProjectButtonClick();
    // Two boxes are expected in this order: the failed creation itself, then the dialog's own
    // message that stops the work.
    EXPECT_EQ(prompter.MessageTexts(),
              (std::vector<std::string>{"Unable to create directory:\n\n" + parms.UploadFolder,
                                        "Unable to create upload directory:\n\n" + parms.UploadFolder}));
    EXPECT_EQ(Log().find("Compressing"), std::string::npos);
    EXPECT_FALSE(dialog->IsBusy());
}

TEST_F(OnlineServicesDialogTest, ArchiveHoldsTheProjectItsInputsDatabaseAndOutputFiles)
{
    Open();
    // CON is a reserved device name on Windows, so the dialog wraps it in underscores. The archive
    // name is company, underscore, project: _CON_ and survey3d give _CON__survey3d.zip, with two
    // underscores in the middle.
    dialog->CompanyName->setText("CON");
    dialog->IncludeOutputFiles->setChecked(true);
    dialog->CompressProjectButtonClick();
    const std::string archive = Archive("_CON__survey3d.zip");
    ASSERT_TRUE(fs::exists(archive)) << Log();
    // The missing input and the file in the output subfolder are absent, and the files keep their
    // paths relative to the project folder.
    EXPECT_EQ(ZipNames(archive),
              (std::vector<std::string>{"Input/survey_polygon.csv", "Output/Version_1/x.p190", "survey3d.db",
                                        "survey3d.gpf", "survey3d.kvprj"}));
    EXPECT_EQ(FolderNames(project / "Upload"), std::vector<std::string>{"_CON__survey3d.zip"});  // no staging left
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_NE(Log().find("Compressing project file to zip file:\n    " + archive), std::string::npos) << Log();
    EXPECT_NE(Log().find("Zip file successfully created."), std::string::npos);
    EXPECT_EQ(dialog->GetCompanyName(), "_CON_");

    // Without the database and the output files.
    dialog->CompanyName->setText("Vorn");
    // The second run uses the same dialog, so it also shows that the options are read at each
    // press and not once at opening.
    dialog->IncludeDBFile->setChecked(false);
    dialog->IncludeOutputFiles->setChecked(false);
    dialog->CompressProjectButtonClick();
    EXPECT_EQ(ZipNames(Archive("Vorn_survey3d.zip")),
              (std::vector<std::string>{"Input/survey_polygon.csv", "survey3d.gpf", "survey3d.kvprj"}));
}

TEST_F(OnlineServicesDialogTest, FailedPackShowsItsErrorAndLeavesNoStagingFolder)
{
    Open();
    // A folder in the archive's place lets the packing start and fail only when the zip file is to
    // be made, after the upload folder is already in use.
    fs::create_directories(Archive("Vorn_survey3d.zip"));  // the archive's path is taken by a folder
    dialog->CompressProjectButtonClick();
    EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{"Unable to create zipfile."});
    EXPECT_NE(Log().find("Unable to create zipfile."), std::string::npos);
    // Only the blocking folder is left: the staging folder is removed on the failing path too, and
    // the folder that stood in the way is not touched.
    EXPECT_EQ(FolderNames(project / "Upload"), std::vector<std::string>{"Vorn_survey3d.zip"});
    EXPECT_FALSE(dialog->IsBusy());
    EXPECT_TRUE(dialog->CloseButton->isEnabled());

    // A database that cannot be copied.
    fs::remove_all(Archive("Vorn_survey3d.zip"));
    // The prompter keeps its messages for the whole test, so the first failure's box is dropped
    // before the second is checked.
    prompter.messages.clear();
    // The length of 16 keeps the header's closing zero byte, which a plain literal conversion
    // would cut off. The file thus begins like a database but goes on with 2000 bytes of junk: a
    // bare byte copy would succeed, and the error expected here needs a copy that reads it as
    // SQLite.
    TestSupport::WriteFile(parms.DatabasePath, std::string("SQLite format 3\0", 16) + std::string(2000, '\x7f'));
    dialog->CompressProjectButtonClick();
    EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{"Cannot copy file: " + parms.DatabasePath});
    EXPECT_TRUE(FolderNames(project / "Upload").empty());
    EXPECT_FALSE(dialog->IsBusy());
}

// Packing hands the archive straight to the upload, with no file chooser: the local path is the
// full one, the remote name only the file name. The dialog stays busy across the change from
// packing to sending.
TEST_F(OnlineServicesDialogTest, AutoUploadSendsTheNewArchive)
{
    Open();
    dialog->AutoUpload->setChecked(true);
    dialog->CompressProjectButtonClick();
    // Asserted because the next line reads the first entry.
    ASSERT_EQ(client->uploads.size(), 1u);
    EXPECT_EQ(client->uploads[0], std::make_pair(Archive("Vorn_survey3d.zip"), std::string("Vorn_survey3d.zip")));
    EXPECT_TRUE(dialog->IsBusy());
    EXPECT_TRUE(dialog->AbortButton->isEnabled());
    client->Finish(App::ftpSuccess);
    EXPECT_FALSE(dialog->IsBusy());
}

TEST_F(OnlineServicesDialogTest, ThreeQueuedFilesShowOverallProgressAndOneClosingBox)
{
    {
        // The block ends before the dialog is opened, so the settings object is gone by then and
        // the address has to come from what was stored.
        App::Settings settings;
        settings.settings.SupportEmail = "support@example.org";
    }
    Open();
    const std::vector<std::string> files = Zips(3);
    // One answer holding three paths stands for a multiple selection in a single chooser.
    prompter.openAnswers.push_back(files);
    dialog->UploadFilesButtonClick();
    ASSERT_EQ(prompter.openChoosers.size(), 1u);
    EXPECT_EQ(prompter.openChoosers[0].Title, "Upload Zip Files");
    EXPECT_TRUE(prompter.openChoosers[0].MultiSelect);
    EXPECT_EQ(prompter.openChoosers[0].DefaultFolder, parms.UploadFolder);

    std::vector<int> overall;
    for (int i = 0; i < 3; ++i) {
        // One more upload per round shows that files go one at a time: the next begins only when
        // Finish has ended the one before.
        ASSERT_EQ(client->uploads.size(), size_t(i + 1));
        EXPECT_EQ(client->uploads[i].second, "part" + std::to_string(i) + ".zip");
        for (int percent : {0, 50, 100}) {
            client->Progress(percent);
            overall.push_back(dialog->ProgressBar->value());
        }
        // Looked at before each end, the last included, so a box after every file would be caught;
        // the single closing box may come only after the third.
        EXPECT_TRUE(prompter.messages.empty());
        client->Finish(App::ftpSuccess);
    }
    // Each of three files gets a whole-number share of 100 / 3 = 33, and its own percentage is
    // scaled into that share and rounded down. At 50 percent the second file stands at 33 + 16 =
    // 49, not 50, and the third ends at 66 + 33 = 99, so the bar does not reach 100 through
    // progress alone.
    EXPECT_EQ(overall, (std::vector<int>{0, 16, 33, 33, 49, 66, 66, 82, 99}));
    EXPECT_EQ(prompter.MessageTexts(),
              std::vector<std::string>{"Please email support@example.org to advise of the file upload.\n\nInclude "
                                       "brief details of the issue and the name of the project."});
    EXPECT_FALSE(dialog->IsBusy());
    const std::string log = Log();
    EXPECT_NE(log.find("Uploading file:\n    " + files[0] + "\nto:\n    part0.zip"), std::string::npos) << log;
    // Each travels under a part name of its own, which the log tells.
    const std::size_t part = log.find("to:\n    part0.zip\n    as .part0.zip.");
    ASSERT_NE(part, std::string::npos) << log;
    const std::size_t at = part + std::string("to:\n    part0.zip\n    as .part0.zip.").size();
    // The token differs from upload to upload, so it is cut out by position and checked for its
    // form: 16 lowercase hexadecimal digits. The fixed text of 38 characters after it shows that
    // it is no longer than that.
    const std::string token = log.substr(at, 16);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
    EXPECT_EQ(log.substr(at + 16, 38), ".part until the server holds all of it") << log;
    EXPECT_NE(log.find("Upload complete."), std::string::npos);
    // Each file's progress lines replaced one another.
    EXPECT_EQ(log.find("Progress: 0%"), std::string::npos) << log;
    // The percentages logged are the overall ones: 99 is the last value of the third file.
    EXPECT_NE(log.find("Progress: 99%"), std::string::npos);
}

// Calls the text function directly, so neither a dialog nor stored settings play a part.
TEST_F(OnlineServicesDialogTest, ClosingBoxWithoutSupportAddressNamesTechnicalSupport)
{
    EXPECT_EQ(Gui::UploadClosingText(""),
              "Please email technical support to advise of the file upload.\n\nInclude brief details of the issue and "
              "the name of the project.");
}

TEST_F(OnlineServicesDialogTest, AbortLogsAndShowsNoBox)
{
    Open();
    prompter.openAnswers.push_back(Zips(2));
    dialog->UploadFilesButtonClick();
    // Puts the dialog in mid-transfer; nothing ends until the test calls Finish.
    client->Progress(40);
    EXPECT_FALSE(dialog->CloseButton->isEnabled());
    // The dialog has to be shown first, or the visibility check after reject would say nothing
    // about whether closing was refused.
    dialog->show();
    dialog->reject();  // refused while busy
    EXPECT_TRUE(dialog->isVisible());

    // Queued before the click, because the question is asked and answered inside AbortButtonClick.
    prompter.messageAnswers.push_back(Gui::ResultYes);
    dialog->AbortButtonClick();
    // Agreeing to abort does not end the transfer by itself: the client still reports its end, and
    // only then does the dialog log the abort, drop the second file and enable its buttons. No
    // failure box follows, since the user asked for this end.
    client->Finish(App::ftpDisconnected);
    EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{"Abort file transfer?"});
    EXPECT_NE(Log().find("User aborted upload."), std::string::npos);
    EXPECT_EQ(client->uploads.size(), 1u);
    EXPECT_FALSE(dialog->IsBusy());
    EXPECT_TRUE(dialog->CloseButton->isEnabled());
}

// The upload ends by itself while "Abort file transfer?" is open: the question
// closes, and nothing is said to be aborted.
TEST_F(OnlineServicesDialogTest, TheAbortQuestionClosesWhenTheTransferEnds)
{
    Open();
    prompter.openAnswers.push_back(Zips(1));
    dialog->UploadFilesButtonClick();
    // Real message boxes are needed here, as the fake prompter answers at once and leaves no open
    // question to close. They take over only after the file chooser has been answered by the fake
    // one.
    Gui::QtPrompter boxes;
    const Gui::ScopedPrompter realBoxes(boxes);
    std::vector<std::string> shown;
    QTimer watch;
    // Looks every 10 ms for the box now open. The first box seen is the question, and the upload
    // is made to fail under it; the second is the error, which is accepted so that the click can
    // return.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A box that is still open is met again on later ticks; comparing with the last text
        // records each box once and acts on it once.
        if (box == nullptr || (!shown.empty() && shown.back() == box->text().toStdString()))
            return;
        shown.push_back(box->text().toStdString());
        // Out of this timer's call: the error box then opens in a loop the timer still reaches.
        if (shown.size() == 1)
            QTimer::singleShot(0, [this] { client->Finish(App::ftpFailed, "Connection lost"); });
        else
            box->accept();
    });
    // Must be running before the click, which does not return while a modal box is open; the timer
    // is what gets the test out of that loop.
    watch.start(10);
    dialog->AbortButtonClick();
    watch.stop();
    // Both texts in this order show that the question closed without an answer before the error
    // was told.
    EXPECT_EQ(shown, (std::vector<std::string>{"Abort file transfer?", "Upload failed: Connection lost"}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The upload failed by itself before any answer was given, so the log must not put the end
    // down to the user.
    EXPECT_EQ(Log().find("User aborted upload."), std::string::npos);
    EXPECT_FALSE(dialog->IsBusy());
    EXPECT_EQ(client->uploads.size(), 1u);
}

// The server refused the password the Secret Service holds: said, and the same
// file is sent again (the client then asks with the password box); a refused
// typed password ends the uploads.
TEST_F(OnlineServicesDialogTest, AStoredPasswordRefusedIsSaidAndTheUploadIsTriedAgain)
{
    Open();
    prompter.openAnswers.push_back(Zips(1));
    dialog->UploadFilesButtonClick();
    const std::string refused = "The password for support at 127.0.0.1 came from the Secret Service; enter the "
                                "password to try again.";
    // The true flag marks the refused password as a stored one; that flag, not the error text,
    // separates this end from the login failure further down.
    client->Finish(App::ftpFailed, refused, true);
    EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{"Upload failed: " + refused});
    // Two uploads from a queue of one file: the second is the retry, begun within Finish.
    EXPECT_EQ(client->uploads.size(), 2u);
    EXPECT_TRUE(dialog->IsBusy());
    // Here the flag is left false, as for a typed password, so the same kind of failure is final
    // and no third try is made.
    client->Finish(App::ftpFailed, "Login denied");
    EXPECT_EQ(client->uploads.size(), 2u);
    EXPECT_FALSE(dialog->IsBusy());
}

TEST_F(OnlineServicesDialogTest, FailedUploadStopsTheQueueWithItsError)
{
    Open();
    prompter.openAnswers.push_back(Zips(2));
    dialog->UploadFilesButtonClick();
    // The server's text has a line break, which the box and the log are expected to show as a
    // space, keeping the failure on one line.
    client->Finish(App::ftpFailed, "Error 9: Access denied\nby the server");
    EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{"Upload failed: Error 9: Access denied by the server"});
    EXPECT_NE(Log().find("Upload failed: Error 9: Access denied by the server"), std::string::npos);
    // Two files were queued and only one was asked for: a failure drops the rest, unlike an
    // unconfirmed success.
    EXPECT_EQ(client->uploads.size(), 1u);
    EXPECT_FALSE(dialog->IsBusy());
}

// A success that left the earlier archive aside on the server (the server
// would not remove it) says so under "Upload complete.".
TEST_F(OnlineServicesDialogTest, ASuccessThatLeftTheEarlierFileOnTheServerSaysSo)
{
    Open();
    prompter.openAnswers.push_back(Zips(1));
    dialog->UploadFilesButtonClick();
    const std::string left = "the earlier file of part0.zip is left on the server as .part0.zip.0123456789abcdef.previous";
    // The result is still success, with the leftover passed as a warning, so the log gains a note
    // and the upload is not treated as failed.
    client->Finish(App::ftpSuccess, {}, false, {left});
    EXPECT_NE(Log().find("Upload complete.\nNote: " + left + "."), std::string::npos) << Log();
    EXPECT_FALSE(dialog->IsBusy());
}

// What the log tells of an upload's end is what the server holds: a success
// the server could not show safe is not "Upload complete."; an abort that came
// once the upload had taken its name says the server holds it; an abort before
// that says what the server's file of the name is.
TEST_F(OnlineServicesDialogTest, WhatTheLogTellsOfAnUploadsEndIsWhatTheServerHolds)
{
    // Texts the client would supply as a warning or an error. The dialog is expected to pass them
    // on in the log, adding only its own lead-in and closing full stop.
    const std::string doubt = "the server shows no listing of its folder and makes no lock folder, so it cannot "
                              "show whether another upload of part0.zip was under way";
    const std::string before = "the upload was aborted before it took the name part0.zip: the server's earlier file "
                               "of that name is left as it was";
    // Each row gives what the user and the server do, the log text that must follow, and the boxes
    // shown. The second row is the delicate one: the user agreed to abort, yet the result is
    // success, so the log has to go by the result and not by the request.
    const struct {
        const char* what;
        bool abort;
        int result;
        std::string error;
        App::StringList warnings;
        bool unconfirmed;
        std::string logged;
        std::vector<std::string> boxes;
    } cases[] = {
        {"placed unconfirmed", false, App::ftpSuccess, {}, {doubt}, true,
         "Upload placed as part0.zip, not confirmed:\nNote: " + doubt + ".", {}},
        {"aborted during the final rename", true, App::ftpSuccess, {}, {}, false,
         "The abort came after the upload had taken its name: the server holds it as part0.zip.",
         {"Abort file transfer?"}},
        {"aborted before the final rename", true, App::ftpDisconnected, before, {}, false,
         "User aborted upload.\n" + before, {"Abort file transfer?"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The prompter is shared by the rows while the dialog is not: messages are cleared by
        // hand, and Open brings a new dialog with an empty log and a new client.
        prompter.messages.clear();
        Open();
        // Two files in each row, so that the upload count at the end tells whether the queue went
        // on or stopped.
        prompter.openAnswers.push_back(Zips(2));
        dialog->UploadFilesButtonClick();
        if (c.abort) {
            prompter.messageAnswers.push_back(Gui::ResultYes);
            dialog->AbortButtonClick();
        }
        client->Finish(c.result, c.error, false, c.warnings, c.unconfirmed);
        EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
        // Holds for the whole table: an unconfirmed placing, a late abort and an early abort must
        // all avoid the plain success line.
        EXPECT_EQ(Log().find("Upload complete."), std::string::npos) << Log();
        if (c.result == App::ftpSuccess)
            EXPECT_EQ(Log().find("User aborted upload."), std::string::npos) << Log();
        // Only the abort question may appear. The unconfirmed row expects none, since its doubt
        // goes to the log and the queue is still running.
        EXPECT_EQ(prompter.MessageTexts(), c.boxes);
        // An abort stops the queue; an unconfirmed placing goes on with the next file.
        EXPECT_EQ(client->uploads.size(), c.abort ? 1u : 2u);
    }
}

TEST_F(OnlineServicesDialogTest, UnconfiguredServerStopsBeforeConnecting)
{
    // The client is still made, only without connection details, so the check has to come from the
    // dialog before it begins an upload.
    Open(false);
    prompter.openAnswers.push_back(Zips(1));
    dialog->UploadFilesButtonClick();
    EXPECT_EQ(prompter.MessageTexts(),
              std::vector<std::string>{
                  "The upload server is not configured.\n\nSet UploadHost, UploadUser and UploadHostKey in section "
                  "ONLINE of:\n\n" +
                  (folder / "config/korvatel/korvatel.ini").string()});
    // The empty list shows that the refusal came before BeginUpload was called, not as a failure
    // afterwards.
    EXPECT_TRUE(client->uploads.empty());
    EXPECT_FALSE(dialog->IsBusy());
}

TEST_F(OnlineServicesDialogTest, ChosenTargetFolderIsKeptWhenTheArchiveIsChosenAfterIt)
{
    Open();
    // The archive does not exist. Choosing it only fills in the two fields, and the proposed
    // target is the projects folder plus the archive's name without .zip.
    prompter.openAnswers.push_back({"/somewhere/Vorn_survey3d.zip"});
    dialog->SelectCompressedProjectButtonClick();
    EXPECT_EQ(prompter.openChoosers.back().Title, "Select Compressed Project File");
    EXPECT_EQ(dialog->TargetDir->text().toStdString(), parms.ProjectsFolder + "/Vorn_survey3d");

    // From here on the target is the user's own choice, so choosing another archive may change the
    // archive field but no longer the proposal; without that rule the target would become Other in
    // the projects folder.
    prompter.folderAnswers.push_back(std::string("/chosen/target"));
    dialog->SelectTargetDirButtonClick();
    EXPECT_EQ(prompter.folderChoosers.back().title, "Select Target Folder");
    prompter.openAnswers.push_back({"/elsewhere/Other.zip"});
    dialog->SelectCompressedProjectButtonClick();
    EXPECT_EQ(dialog->CompressedProject->text().toStdString(), "/elsewhere/Other.zip");
    EXPECT_EQ(dialog->TargetDir->text().toStdString(), "/chosen/target");
}

TEST_F(OnlineServicesDialogTest, UnpackedProjectPointsAtItsUnpackedInputsAndIsOpened)
{
    Open();
    // The archive comes from the dialog's own packing, so the test covers the round trip from
    // project folder to archive and back.
    dialog->CompressProjectButtonClick();
    const std::string archive = Archive("Vorn_survey3d.zip");
    const std::string target = (folder / "Projects/Unpacked").string();
    // The fields are filled in directly, without the choosers, because the button reads its paths
    // from them.
    dialog->CompressedProject->setText(QString::fromStdString(archive));
    dialog->TargetDir->setText(QString::fromStdString(target));
    dialog->AutoOpen->setChecked(true);
    dialog->UncompressButtonClick();

    // Hides the fixture's project folder for the rest of this test, which is why the last
    // comparison reaches for this->project.
    const std::string project = target + "/survey3d.kvprj";
    std::string toOpen;
    EXPECT_TRUE(dialog->GetProjectToOpen(toOpen));
    EXPECT_EQ(toOpen, project);
    // With automatic opening on, a successful unpacking accepts the dialog, and the caller then
    // fetches the project path from it.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_NE(Log().find("Extracted file: Input/survey_polygon.csv"), std::string::npos) << Log();
    EXPECT_NE(Log().find("Opening project file:\n    " + project), std::string::npos);

    Domain::KorvatelProjectManager manager;
    Domain::KorvatelProject unpacked;
    // Read with the real project manager, since a file merely being there would not show that its
    // input path still works.
    ASSERT_TRUE(manager.ReadProject(project, unpacked)) << manager.GetErrorText();
    const std::string input =
        Domain::ResolveInputPath(target, unpacked.geometry.polyfile_parms.data_file_path);
    // Compares the files themselves and not the spelling of the paths, so a relative and an
    // absolute form of the same file both pass.
    EXPECT_TRUE(fs::equivalent(input, target + "/Input/survey_polygon.csv")) << input;

    // Unpacking again asks before overwriting.
    prompter.messages.clear();
    prompter.messageAnswers.push_back(Gui::ResultNo);
    dialog->UncompressButtonClick();
    EXPECT_EQ(prompter.MessageTexts(),
              std::vector<std::string>{"The target folder already holds 4 of the archive's files.\n\nOverwrite them?"});
    // No keeps the files already in the target, and the project among them is still offered for
    // opening.
    EXPECT_TRUE(dialog->GetProjectToOpen(toOpen));  // the kept project

    // Yes replaces them.
    TestSupport::WriteFile(target + "/Input/survey_polygon.csv", "edited");
    prompter.messageAnswers.push_back(Gui::ResultNo);
    dialog->UncompressButtonClick();
    EXPECT_EQ(TestSupport::ReadFile(target + "/Input/survey_polygon.csv"), "edited");
    prompter.messageAnswers.push_back(Gui::ResultYes);
    dialog->UncompressButtonClick();
    EXPECT_EQ(TestSupport::ReadFile(target + "/Input/survey_polygon.csv"),
              TestSupport::ReadFile((this->project / "Input/survey_polygon.csv").string()));
}

TEST_F(OnlineServicesDialogTest, PasswordBoxAsksOnceAndKeepsTheAnswerForTheSession)
{
    Open();
    App::UploadCredentials& credentials = App::GetUploadCredentials();
    // Without a store no saved password can answer, so the box is the only source.
    credentials.SetStore(nullptr);
    // Set up before GetPassword is called, because that call waits in the modal box until it is
    // closed.
    QtTestSupport::WhenModal([](QWidget* box) {
        auto* edit = box->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        edit->setText("typed secret");
        // The box is known here only as a QWidget, so its accept slot is called by name.
        QMetaObject::invokeMethod(box, "accept");
    });
    std::string password;
    EXPECT_TRUE(credentials.GetPassword("upload.example.org", "support", password));
    EXPECT_EQ(password, "typed secret");
    // Cleared so that the second call has to fill it in again; the old text would otherwise pass
    // the check.
    password.clear();
    EXPECT_TRUE(credentials.GetPassword("upload.example.org", "support", password));  // no second box
    EXPECT_EQ(password, "typed secret");
    // Drops the kept answer, so that the last call cannot succeed from memory and has to ask
    // again.
    credentials.Forget("upload.example.org", "support");
    dialog.reset();  // the box goes with the dialog
    // With the dialog gone there is nobody to ask, and the call fails instead of waiting for an
    // answer.
    EXPECT_FALSE(credentials.GetPassword("upload.example.org", "support", password));
}

TEST_F(OnlineServicesDialogTest, ArchiveWithoutProjectOnlyExtractsOrWarnsWithAutoOpen)
{
    const std::string archive = (folder / "loose.zip").string();
    // The archive is built with Python so that it can hold an entry named ../escape.txt, which
    // climbs out of the target folder.
    const std::string command = "/usr/bin/python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1], 'w'); "
                                "z.writestr('notes.txt', 'n'); z.writestr('../escape.txt', 'x'); z.close()\" '" +
                                archive + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    Open();
    // The target is Projects/Loose, so the climbing entry would land at Projects/escape.txt, the
    // path checked below.
    const std::string target = (folder / "Projects/Loose").string();
    dialog->CompressedProject->setText(QString::fromStdString(archive));
    dialog->TargetDir->setText(QString::fromStdString(target));
    dialog->UncompressButtonClick();
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_NE(Log().find("Extracted file: notes.txt"), std::string::npos) << Log();
    EXPECT_FALSE(fs::exists(folder / "Projects/escape.txt"));
    // The entry is skipped and logged while notes.txt is still extracted: one entry outside the
    // target does not stop the rest.
    EXPECT_NE(Log().find("Zip entry outside the target folder not extracted: ../escape.txt"), std::string::npos);
    EXPECT_EQ(FolderNames(target), std::vector<std::string>{"notes.txt"});
    std::string toOpen;
    EXPECT_FALSE(dialog->GetProjectToOpen(toOpen));

    dialog->AutoOpen->setChecked(true);
    // Answers the overwrite question, which comes up because notes.txt is there from the first
    // run.
    prompter.messageAnswers.push_back(Gui::ResultYes);
    dialog->UncompressButtonClick();
    // Only the last message is compared, as the overwrite question stands before it.
    EXPECT_EQ(prompter.MessageTexts().back(),
              "Unable to find project file from contents of zip, project will not be opened.");
    EXPECT_NE(dialog->result(), QDialog::Accepted);
}

// A 1 MB archive of 1 GiB of zeros: refused before anything is written, the box
// naming the entry and the bound; the target folder the dialog made goes again.
TEST_F(OnlineServicesDialogTest, AnArchiveOverItsBoundIsRefusedAndLeavesNothing)
{
    // The third value is a repeat count: 1 MiB of zeros written 1024 times is 1073741824 bytes.
    // The project entry's 10 bytes bring the total to the 1073741834 named in the box.
    const std::string archive = ZipTestSupport::MakeRepeatedZip(
        (folder / "zeros.zip").string(),
        {{"survey3d.kvprj", "[VERSION]\n"}, {"Input/lines.csv", std::string(1 << 20, '\0'), 1024}});
    // The compressed size is read from the file, not written down, so the expected text does not
    // depend on how well the zeros were packed.
    const std::uint64_t archiveBytes = fs::file_size(archive);
    // Keeps the case meaningful: below 2 MiB the bound of 200 times the archive is under 400 MiB,
    // well short of the 1 GiB inside.
    ASSERT_LT(archiveBytes, 2u << 20);
    Open();
    const std::string target = (folder / "Projects/zeros").string();
    dialog->CompressedProject->setText(QString::fromStdString(archive));
    dialog->TargetDir->setText(QString::fromStdString(target));
    dialog->AutoOpen->setChecked(true);
    dialog->UncompressButtonClick();
    const std::string refusal = "Not uncompressed: the zip entry Input/lines.csv (1073741824 bytes) brings what the "
                                "archive unpacks to 1073741834 bytes, over the bound of " +
                                std::to_string(archiveBytes * 200) + " bytes (200 times the archive's " +
                                std::to_string(archiveBytes) + " bytes)";
    EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{refusal});
    EXPECT_NE(Log().find(refusal), std::string::npos) << Log();
    EXPECT_FALSE(fs::exists(target));
    std::string toOpen;
    EXPECT_FALSE(dialog->GetProjectToOpen(toOpen));
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->IsBusy());
    // The bar is back at nothing, as no unpacking was done.
    EXPECT_EQ(dialog->ProgressBar->value(), 0);
}

// A target whose Input is a link to a folder outside: the unpacking is refused,
// the box names the link, no demo.kvprj is kept and nothing reaches the folder
// outside.
TEST_F(OnlineServicesDialogTest, AnUncompressWhoseInputFolderIsALinkIsRefusedAndKeepsNothing)
{
    // The project entry comes first and could be written without trouble; the refusal at the
    // second entry therefore has to undo it as well.
    const std::string archive = ZipTestSupport::WriteRawZip(
        (folder / "demo.zip").string(), {ZipTestSupport::TrueEntry("demo.kvprj", "[VERSION]\n"),
                                         ZipTestSupport::TrueEntry("Input/poly.csv", "1,2\n", 8)});
    const fs::path target = folder / "Projects/demo";
    const fs::path outside = folder / "elsewhere";
    // The target is there before the unpacking, so it must remain, unlike a folder the dialog
    // makes itself.
    fs::create_directories(target);
    fs::create_directories(outside);
    // If the link were followed, poly.csv would be written to the elsewhere folder, outside the
    // target.
    fs::create_directory_symlink(outside, target / "Input");
    Open();
    dialog->CompressedProject->setText(QString::fromStdString(archive));
    dialog->TargetDir->setText(QString::fromStdString(target.string()));
    dialog->AutoOpen->setChecked(true);
    dialog->UncompressButtonClick();
    const std::string refusal = "Uncompressing stopped: the zip entry Input/poly.csv could not be written: " +
                                (target / "Input").string() +
                                " is a symbolic link, not a folder; nothing of the archive was kept";
    EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{refusal});
    EXPECT_NE(Log().find(refusal), std::string::npos) << Log();
    // No file may be logged as extracted when nothing is kept, not even the entry before the
    // refused one.
    EXPECT_EQ(Log().find("Extracted file:"), std::string::npos) << Log();
    // Only the link the test made is left: the refusal removes what the unpacking wrote and not
    // what was there before.
    EXPECT_EQ(FolderNames(target), std::vector<std::string>{"Input"});
    EXPECT_TRUE(FolderNames(outside).empty());
    std::string toOpen;
    EXPECT_FALSE(dialog->GetProjectToOpen(toOpen));
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->IsBusy());
}

// An Uncompress into projects/new/sub/target, none of which was there, that is
// refused before anything is written (over its bound of bytes or of entries) or
// stopped part way (an entry declaring 10 bytes holds 40 MiB): the box names the reason, and no
// folder the dialog made is left, "new" included.
TEST_F(OnlineServicesDialogTest, ARefusedUncompressLeavesNoFolderItMade)
{
    // Refused by its declared sizes: 1 GiB of zeros against a bound of 200 times a small archive.
    const std::string overBound = ZipTestSupport::MakeRepeatedZip(
        (folder / "zeros.zip").string(),
        {{"survey3d.kvprj", "[VERSION]\n"}, {"Input/lines.csv", std::string(1 << 20, '\0'), 1024}});
    const std::string zeros(40u << 20, '\0');
    // The header declares 10 bytes while the data unpacks to 41943040. The checksum is that of the
    // full data, so the size is the only false statement, and it shows only while the entry is
    // being unpacked.
    const std::string liar = ZipTestSupport::WriteRawZip(
        (folder / "liar.zip").string(),
        {ZipTestSupport::TrueEntry("survey3d.kvprj", "[VERSION]\n"),
         {"Input/lines.csv", ZipTestSupport::Deflated(zeros), 8, ZipTestSupport::Crc(zeros), 10, true}});
    // One entry more than a project archive may hold.
    const std::string many = (folder / "many.zip").string();
    {
        // Written with minizip directly, since only the number of entries matters and they can all
        // be empty.
        zipFile writer = zipOpen64(many.c_str(), APPEND_STATUS_CREATE);
        ASSERT_NE(writer, nullptr);
        zip_fileinfo info{};
        // Runs from 0 to 100000 inclusive, which makes 100001 entries, one over the bound.
        for (int i = 0; i <= 100000; ++i) {
            const std::string name = "Output/Version_" + std::to_string(i / 1000) + "/" + std::to_string(i);
            ASSERT_EQ(zipOpenNewFileInZip64(writer, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0),
                      ZIP_OK);
            zipCloseFileInZip(writer);
        }
        zipClose(writer, nullptr);
    }
    // Refused at its last entry: encrypted, of bzip2, named as the one before, or
    // with a name longer than the disk takes.
    const auto withLast = [&](const std::string& name, ZipTestSupport::RawEntry last) {
        // Puts the entry under test behind two good ones, so the refusal is shown to cover the
        // whole archive and not just the entry that causes it.
        return ZipTestSupport::WriteRawZip((folder / name).string(),
                                           {ZipTestSupport::TrueEntry("survey3d.kvprj", "[VERSION]\n"),
                                            ZipTestSupport::TrueEntry("Input/lines.csv", "1,2\n", 8), last});
    };
    ZipTestSupport::RawEntry encrypted = ZipTestSupport::TrueEntry("Input/poly.csv", "LOCKED");
    // Bit 0 of the general purpose flags marks an entry as encrypted in the zip format.
    encrypted.flags = 1;
    ZipTestSupport::RawEntry bzip2 = ZipTestSupport::TrueEntry("Input/poly.csv", "BZh91AY&SY");
    // Method 12 is bzip2 in the zip format. The number alone has to cause the refusal; the data is
    // never meant to be unpacked.
    bzip2.method = 12;
    // The last part of the name has 300 + 4 = 304 characters, over the 255 bytes common file
    // systems allow for one name. This cannot be seen from the archive's sizes or counts, so it
    // fails when the file is created.
    const std::string longName = "Input/" + std::string(300, 'p') + ".csv";
    const struct {
        std::string archive;
        std::string box;  // its start
    } cases[] = {
        {overBound, "Not uncompressed: the zip entry Input/lines.csv (1073741824 bytes)"},
        {many, "Not uncompressed: the archive holds 100001 entries, over the bound of 100000 entries"},
        {liar, "Uncompressing stopped: the zip entry Input/lines.csv unpacks to more than the 10 bytes it declares; "
               "nothing of the archive was kept"},
        {withLast("encrypted.zip", encrypted), "Not uncompressed: the zip entry Input/poly.csv is encrypted"},
        {withLast("bzip2.zip", bzip2), "Not uncompressed: the zip entry Input/poly.csv is compressed by method 12 "
                                       "(bzip2), which this program does not read"},
        {withLast("twice.zip", ZipTestSupport::TrueEntry("Input/lines.csv", "3,4\n")),
         "Not uncompressed: the archive holds the zip entry Input/lines.csv twice"},
        {withLast("long.zip", ZipTestSupport::TrueEntry(longName, "5,6\n")),
         "Uncompressing stopped: the zip entry " + longName + " could not be written: Cannot create file: "},
    };
    // Made by the test, so it must outlast each case; new, sub and target are the folders the
    // dialog has to make and take away again.
    fs::create_directories(folder / "Projects");
    Open();
    // One dialog serves all cases. Each case counts on the one before having left no target, as
    // files there would bring up the overwrite question and a second box.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        prompter.messages.clear();
        dialog->CompressedProject->setText(QString::fromStdString(c.archive));
        dialog->TargetDir->setText(QString::fromStdString((folder / "Projects/new/sub/target").string()));
        dialog->UncompressButtonClick();
        // Asserted because the next check reads the first message.
        ASSERT_EQ(prompter.MessageTexts().size(), 1u);
        // A search allowed to match only at position 0, which asks whether the box starts with the
        // expected text; the rest may hold sizes or paths.
        EXPECT_EQ(prompter.MessageTexts().front().rfind(c.box, 0), 0u) << prompter.MessageTexts().front();
        EXPECT_FALSE(fs::exists(folder / "Projects/new"));
        EXPECT_TRUE(fs::is_directory(folder / "Projects"));
        EXPECT_FALSE(dialog->IsBusy());
    }
}

// Cancel Uncompress while a 48 MiB entry is written: nothing of the archive is
// left, no box; the buttons come back.
TEST_F(OnlineServicesDialogTest, CancelDuringALargeEntryLeavesNothing)
{
    std::string noise(1 << 20, '\0');
    // A fixed start value gives the same bytes on every run. The 32-bit arithmetic wraps round,
    // and the top byte of each state is used.
    std::uint32_t state = 12345;
    for (char& c : noise) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    // Noise hardly compresses, so the archive stays near the 48 MiB it unpacks to and far from the
    // bound of 200 times its size. Zeros would be refused before there was anything to cancel.
    const std::string archive = ZipTestSupport::MakeRepeatedZip(
        (folder / "big.zip").string(), {{"survey3d.kvprj", "[VERSION]\n"}, {"Input/big.bin", noise, 48}});
    Open();
    const std::string target = (folder / "Projects/big").string();
    dialog->CompressedProject->setText(QString::fromStdString(archive));
    dialog->TargetDir->setText(QString::fromStdString(target));
    bool cancelEnabled = false;
    int clicks = 0;
    // The cancel has to come from inside the unpacking, because UncompressButtonClick returns only
    // when the work is over; the progress bar's signal gives the test a turn in the middle. Having
    // the dialog as context ends the connection with it.
    QObject::connect(dialog->ProgressBar, &QProgressBar::valueChanged, dialog.get(), [&](int value) {
        // The project entry is only 10 bytes, so past 50 percent the large entry is being written.
        // The count makes sure of a single click although the signal goes on coming.
        if (value > 50 && clicks == 0) {
            cancelEnabled = dialog->CancelUncompressButton->isEnabled();
            EXPECT_FALSE(dialog->CloseButton->isEnabled());
            ++clicks;
            dialog->CancelUncompressButton->click();
        }
    });
    dialog->UncompressButtonClick();
    // Shows that the cancel really happened; without it the later checks could be about an
    // unpacking that was never interrupted.
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(cancelEnabled);
    EXPECT_FALSE(fs::exists(target));
    // The first message is read only if the expectation fails, when there is at least one.
    EXPECT_TRUE(prompter.messages.empty()) << prompter.MessageTexts().front();
    EXPECT_NE(Log().find("Uncompressing cancelled: nothing of the archive was kept (at the zip entry Input/big.bin)"),
              std::string::npos)
        << Log();
    EXPECT_FALSE(dialog->IsBusy());
    // The bar goes back to nothing at once, not to full.
    EXPECT_EQ(dialog->ProgressBar->value(), 0);
    EXPECT_FALSE(dialog->CancelUncompressButton->isEnabled());
    EXPECT_TRUE(dialog->UncompressButton->isEnabled());
    EXPECT_TRUE(dialog->CloseButton->isEnabled());
}

// A packed project whose inputs lie outside its folder (a path that climbs out,
// an absolute one, a report logo): unpacked, the box lists them as the project
// stores them.
TEST_F(OnlineServicesDialogTest, InputsOutsideTheUnpackedFolderAreNamed)
{
    // None of the three outside files is created, so the box must go by where a path points and
    // not by whether the file is there.
    const std::string outside = (folder / "elsewhere/outside/platform.csv").string();
    const std::string kvprj = (project / "survey3d.kvprj").string();
    std::string text = TestSupport::ReadFile(kvprj);
    const std::string logo = (folder / "elsewhere/logos/vorn.png").string();
    // One path for each way out of the folder: a relative one that climbs, an absolute one, and a
    // logo, which is no survey input but is read by the project all the same.
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"linefile_parms_data_file_path=", "../outside/x.csv"},
                                     {"nodefile_parms_data_file_path=", outside},
                                     {"logo_file_path_1=", logo}}) {
        const std::size_t at = text.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        // The key must have no value in the example project. Otherwise the inserted path would run
        // together with the old value and the project would hold a path nobody meant.
        ASSERT_TRUE(text[at + key.size()] == '\r' || text[at + key.size()] == '\n') << key;
        text.insert(at + key.size(), value);
    }
    TestSupport::WriteFile(kvprj, text);
    Open();
    dialog->CompressProjectButtonClick();
    const std::string target = (folder / "Projects/Unpacked").string();
    dialog->CompressedProject->setText(QString::fromStdString(Archive("Vorn_survey3d.zip")));
    dialog->TargetDir->setText(QString::fromStdString(target));
    // Drops anything packing said, so that only the boxes of the unpacking are compared.
    prompter.messages.clear();
    dialog->UncompressButtonClick();
    // The paths stand as the project file holds them: ../outside/x.csv is not resolved against the
    // target, so the user can find the same text in the project.
    const std::string expected = "The unpacked project reads input files outside its folder " + target +
                                 ":\n\n    ../outside/x.csv\n    " + outside + "\n    " + logo +
                                 "\n\nCopy them into the project's Input folder and point the project at them there, "
                                 "or check that these are the files meant, before a run.";
    EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{expected});
    EXPECT_NE(Log().find("    ../outside/x.csv"), std::string::npos) << Log();
    // The survey polygon unpacked beside it is the project's own: not named.
    EXPECT_EQ(Log().find("survey_polygon.csv\n\nCopy"), std::string::npos);
}
