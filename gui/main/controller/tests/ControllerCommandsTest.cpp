/*
 * Drives the controller's commands against copies of example projects and checks what they leave
 * behind: messages, files on disk, the project model, settings and the dialogs asked for. Desktop
 * calls end in a recording opener, while the fixture's prompter, view and dialogs play scripted
 * answers and record what they were asked. A test therefore sets the answers first, runs a command
 * and then compares the records, which pile up within a test until it clears them. Without the
 * reference store SetUp skips the test.
 */
#include "gui/main/controller/tests/ControllerFixture.h"

#include "app/AppTypes.h"
#include "app/AppUtils.h"
#include "app/FileUtils.h"
#include "app/DateTime.h"
#include "domain/project/data/CoordsFiles.h"
#include "domain/project/data/ModuleDataSupport.h"
#include "domain/project/data/tests/ProjectFixture.h"
#include "domain/project/model/ProjectEnums.h"

#include <cmath>

namespace {

using ControllerTest::ControllerFixture;
namespace fs = std::filesystem;

// Takes the place of the desktop: Open starts nothing and keeps each argument list in call order,
// so a test can compare the whole sequence. It is declared as a fixture member, so each test
// begins with an empty record.
class RecordingOpener : public Utils::DesktopOpener {
public:
    int Open(const std::vector<std::string>& arguments) override
    {
        opened.push_back(arguments);
        return result;
    }
    std::vector<std::vector<std::string>> opened;
    // Returned by each Open call. The controller shows no message for 42, so it counts as success;
    // a test that wants a failure sets another code before it runs the command.
    int result = 42;
};

// The working folder changed for the object's lifetime.
class WorkingFolder {
public:
    // The old folder is read in the initialiser list, before anything changes, so that the
    // destructor can go back to it. The new folder is created first because current_path fails on
    // a folder that does not exist.
    explicit WorkingFolder(const fs::path& folder) : previous(fs::current_path())
    {
        fs::create_directories(folder);
        fs::current_path(folder);
    }
    // The working folder belongs to the whole process, so it must be put back for the tests that
    // follow, also when an ASSERT leaves the test early.
    ~WorkingFolder() { fs::current_path(previous); }

private:
    fs::path previous;
};

class ControllerCommandsTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        if (!fs::exists(ProjectFixture::ReferenceStorePath()))
            GTEST_SKIP() << "no reference store";
        // Installed last: GTEST_SKIP returns from SetUp before this line. TearDown runs after a
        // skip as well and then just sets the null pointer again.
        Utils::SetDesktopOpener(&opener);
    }
    void TearDown() override
    {
        // The opener is a member of this test object, so the global pointer has to be cleared
        // before the object is destroyed, or later desktop calls would reach a dead object.
        Utils::SetDesktopOpener(nullptr);
        ControllerFixture::TearDown();
    }
    // EXPECT rather than ASSERT, as a fatal assertion cannot be used in a function that returns a
    // value. A failed open is thus reported while the calling test runs on with the controller.
    std::unique_ptr<Gui::MainFormController> Open(const std::string& path)
    {
        auto controller = MakeController();
        EXPECT_TRUE(controller->OpenProject(path, false));
        return controller;
    }
    static std::string ProjectFolder(const std::string& path) { return fs::path(path).parent_path().string(); }
    // The polygon file read back by the project's own reader.
    static Domain::PreplotPolygon ReadPolygon(Gui::MainFormController& controller, const Domain::ExdatParms& parms)
    {
        // The reader works on the controller's model but fills a separate polygon, so the one in
        // the model stays untouched for comparison. A failed read is only reported, which is why
        // callers assert the node count before they index nodes.
        Domain::ModuleCoordsFiles files(controller.GetModel());
        Domain::PreplotPolygon polygon;
        EXPECT_TRUE(files.files.ReadPolygonFile(parms, polygon)) << files.files.GetErrorText();
        return polygon;
    }

    RecordingOpener opener;
};

TEST_F(ControllerCommandsTest, FoldersOpenTheProjectsFoldersAndTheOutputFolderBeforeTheFirstRun)
{
    const std::string path = CopyExample("survey3d");
    const std::string projectFolder = ProjectFolder(path);
    auto controller = Open(path);
    const Domain::KorvatelProject& project = controller->GetModel().project;
    // The starting point of the test: as long as this version's folder is missing,
    // OpenOutputFolder falls back to the general output folder, the third entry expected below.
    ASSERT_FALSE(fs::exists(project.GetVersionOutputDir()));
    controller->OpenProjectFolder();
    controller->OpenInputFolder();
    controller->OpenOutputFolder();
    controller->OpenReportsFolder();
    fs::create_directories(project.GetVersionOutputDir());
    // The same command again, now with the version's folder in place, so the fifth entry is that
    // folder instead of the general one.
    controller->OpenOutputFolder();
    const std::vector<std::vector<std::string>> expected{{project.GetProjectDir()},
                                                         {project.GetInputDir()},
                                                         {project.GetOutputDir()},
                                                         {project.GetReportsDir()},
                                                         {project.GetVersionOutputDir()}};
    EXPECT_EQ(opener.opened, expected);
    EXPECT_EQ(project.GetInputDir(), projectFolder + "/Input");
    EXPECT_EQ(project.GetReportsDir(), projectFolder + "/Reports");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ControllerCommandsTest, MissingReportsAreNamedAndExistingOnesOpened)
{
    auto controller = Open(CopyExample("survey3d"));
    // Both reports share this base name, a full path without extension; the commands add .pdf or
    // .txt to it.
    const std::string base = controller->GetModel().project.GetOutputBaseName();
    controller->OpenPDFReport();
    controller->OpenTextReport();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Unable to find report file: " + base + ".pdf",
                                                    "Unable to find report file: \n\n" + base + ".txt"}));
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageError);
    EXPECT_EQ(prompter.messages[1].kind, Gui::MessageError);
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_TRUE(dialogs.opened.empty());

    // The output folder is not there before a run, so it has to be made before the report files
    // can be written into it.
    fs::create_directories(fs::path(base).parent_path());
    TestSupport::WriteFile(base + ".pdf", "%PDF-1.4\n");
    TestSupport::WriteFile(base + ".txt", "report\n");
    controller->OpenPDFReport();
    controller->OpenTextReport();
    // The two kinds take different routes: the PDF file goes to the desktop opener, the text
    // report to the program's own text dialog with its path as the caption. One entry in each
    // record shows that neither went both ways.
    EXPECT_EQ(opener.opened, std::vector<std::vector<std::string>>{{base + ".pdf"}});
    EXPECT_EQ(dialogs.opened, std::vector<std::string>{"text " + base + ".txt"});
    EXPECT_EQ(dialogs.captions, std::vector<std::string>{base + ".txt"});
    // The messages were not cleared after the first round, so a count still at two means that
    // opening the existing reports added none.
    EXPECT_EQ(Messages().size(), 2u);
}

TEST_F(ControllerCommandsTest, AFolderOrReportTheDesktopCannotOpenIsSaidAloud)
{
    auto controller = Open(CopyExample("survey3d"));
    const Domain::KorvatelProject& project = controller->GetModel().project;
    const std::string base = project.GetOutputBaseName();
    // With this folder made, OpenOutputFolder takes the version's output folder, the one named in
    // the first expected message, and not the general fallback.
    fs::create_directories(fs::path(base).parent_path());
    TestSupport::WriteFile(base + ".pdf", "%PDF-1.4\n");
    opener.result = Utils::ShellNoAssociation;
    controller->OpenOutputFolder();
    controller->OpenPDFReport();
    const std::string none = "\n\nThe desktop has no application for this kind of ";
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Unable to open folder:\n\n" + project.GetVersionOutputDir() +
                                                        none + "folder.",
                                                    "Unable to open file:\n\n" + base + ".pdf" + none + "file."}));
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageError);
    // Both requests still reached the opener, so the messages follow from the code it returned and
    // not from a check made beforehand.
    EXPECT_EQ(opener.opened.size(), 2u);
}

TEST_F(ControllerCommandsTest, EditFileOfADXFPolygonSavesItAsCSVWhenAgreed)
{
    const std::string path = CopyExample("survey3d");
    auto controller = Open(path);
    Domain::KorvatelProject& project = controller->GetModel().project;
    const std::string dxf = ProjectFolder(path) + "/Input/survey_polygon.dxf";
    // This drawing holds no polygon, and the project is pointed at it without a reload. The model
    // therefore keeps the polygon loaded from the example, and that is what the CSV file must
    // contain later.
    TestSupport::WriteFile(dxf, "0\nSECTION\n0\nEOF\n");
    project.geometry.polyfile_parms.data_file_path = "Input/survey_polygon.dxf";

    // No: nothing happens.
    prompter.messageAnswers = {Gui::ResultNo};
    controller->EditInputFile();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Cannot edit graphics file formats\n\nSave file as CSV?"});
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageInformation);
    EXPECT_EQ(prompter.messages[0].buttons, Gui::ButtonsYesNo);
    EXPECT_TRUE(view.askedFileNames.empty());
    EXPECT_TRUE(dialogs.opened.empty());

    // Yes: the warning, the save chooser, the CSV file written and shown.
    prompter.messages.clear();
    prompter.messageAnswers = {Gui::ResultYes};
    // The chooser's answer is relative to the project's folder, like the name suggested to it. The
    // name is stored in that form, while the text dialog gets the full path.
    view.saveNames = {std::string("Input/survey_polygon.csv")};
    controller->EditInputFile();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Cannot edit graphics file formats\n\nSave file as CSV?",
                                                    "The file:\n\n Input/survey_polygon.dxf\n\nwill be changed to "
                                                    "CSV format. The original file will not be changed"}));
    EXPECT_EQ(prompter.messages[1].kind, Gui::MessageWarning);
    EXPECT_EQ(view.askedFileNames, std::vector<std::string>{"Input/survey_polygon.csv"});
    const std::string csv = ProjectFolder(path) + "/Input/survey_polygon.csv";
    EXPECT_EQ(dialogs.opened, std::vector<std::string>{"text " + csv});
    EXPECT_EQ(TestSupport::ReadFile(dxf), "0\nSECTION\n0\nEOF\n");
    const Domain::ExdatParms& parms = project.geometry.polyfile_parms;
    EXPECT_EQ(parms.data_file_path, "Input/survey_polygon.csv");
    // The format has to change together with the path, because ReadPolygon below parses the
    // written file by these same parms.
    EXPECT_EQ(parms.format, "nxy");
    const Domain::PreplotPolygon written = ReadPolygon(*controller, parms);
    const Domain::PreplotPolygon& polygon = controller->GetModel().surveyPolygon;
    // Fatal on purpose: the loop indexes both node lists by one count, so a shorter written
    // polygon would be read past its end.
    ASSERT_EQ(written.GetNodeCount(), polygon.GetNodeCount());
    for (int i = 0; i < polygon.GetNodeCount(); ++i) {
        // The coordinates have been through decimal text, so they are compared within 0.01 and not
        // for equality.
        EXPECT_NEAR(written.nodes[i].E, polygon.nodes[i].E, 0.01) << i;
        EXPECT_NEAR(written.nodes[i].N, polygon.nodes[i].N, 0.01) << i;
    }
}

TEST_F(ControllerCommandsTest, EditFileOfASpiralDoesNothing)
{
    auto controller = Open(CopyExample("survey3d"));
    // Set straight in the loaded model, without a reload. For this type EditInputFile leaves
    // without a question, and SaveInputFile tells the caller by returning false that nothing was
    // written.
    controller->GetModel().project.general.survey_type = Domain::SurveyType::Spiral;
    controller->EditInputFile();
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(dialogs.opened.empty());
    EXPECT_FALSE(controller->SaveInputFile());
    EXPECT_TRUE(view.askedFileNames.empty());
}

TEST_F(ControllerCommandsTest, SaveFileWithNothingChangedWritesAndAsksNothing)
{
    for (const char* example : {"survey3d", "lines2d", "obn"}) {
        const std::string path = CopyExample(example);
        const fs::path inputs = fs::path(ProjectFolder(path)) / "Input";
        std::vector<std::string> before;
        // Name and content are joined into one string for each file, so a file that was rewritten
        // differently, added, removed or renamed makes the two lists differ.
        for (const auto& entry : fs::directory_iterator(inputs))
            before.push_back(entry.path().filename().string() + TestSupport::ReadFile(entry.path()));
        auto controller = Open(path);
        controller->SaveInputFiles();
        std::vector<std::string> after;
        for (const auto& entry : fs::directory_iterator(inputs))
            after.push_back(entry.path().filename().string() + TestSupport::ReadFile(entry.path()));
        EXPECT_EQ(after, before) << example;
        // The streamed text, with its call to front(), is evaluated only when the expectation
        // fails, that is when the list has an entry. On an empty list front() would be undefined.
        EXPECT_TRUE(view.askedFileNames.empty()) << example << ": " << view.askedFileNames.front();
    }
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(view.askedFileNames.empty());
}

TEST_F(ControllerCommandsTest, EditAndSaveFileUseTheProjectsOwnFilesFromAnotherWorkingFolder)
{
    const std::string path = CopyExample("survey3d");
    const std::string polygonFile = ProjectFolder(path) + "/Input/survey_polygon.csv";
    // From here on a relative name such as Input/survey_polygon.csv would resolve against this
    // other folder if it were used as it stands. Declared before the controller, the object also
    // outlives it, so the folder stays changed during the controller's whole life.
    const WorkingFolder elsewhere(folder / "elsewhere");
    auto controller = Open(path);
    ASSERT_EQ(controller->GetModel().project.geometry.polyfile_parms.data_file_path, "Input/survey_polygon.csv");
    // Guards the access to nodes[0] below and fixes the count that the saved file is checked
    // against.
    ASSERT_EQ(controller->GetModel().surveyPolygon.GetNodeCount(), 4);

    // A CSV file is text: shown as it is, no question.
    controller->EditInputFile();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(dialogs.opened, std::vector<std::string>{"text " + polygonFile});

    // A node moved on the plot, saved into the project's own file.
    controller->GetModel().surveyPolygon.nodes[0].E += 10.0;
    const double moved = controller->GetModel().surveyPolygon.nodes[0].E;
    view.saveNames = {std::string("Input/survey_polygon.csv")};
    controller->SaveInputFiles();
    EXPECT_EQ(view.askedFileNames, std::vector<std::string>{"Input/survey_polygon.csv"});
    EXPECT_TRUE(Messages().empty()) << Messages().front();
    // The chosen name was relative, so an Input folder here would mean that it had been resolved
    // against the working folder instead of the project's.
    EXPECT_FALSE(fs::exists(folder / "elsewhere" / "Input"));
    Domain::ExdatParms parms = controller->GetModel().project.geometry.polyfile_parms;
    // Only this copy gets the full path, so the check does not depend on how the reader resolves
    // relative names while the working folder is elsewhere. The project keeps its relative name.
    parms.data_file_path = polygonFile;
    const Domain::PreplotPolygon written = ReadPolygon(*controller, parms);
    ASSERT_EQ(written.GetNodeCount(), 4);
    EXPECT_NEAR(written.nodes[0].E, moved, 0.01);
}

TEST_F(ControllerCommandsTest, FailedLineFileWriteKeepsTheEdits)
{
    const std::string path = CopyExample("lines2d");
    auto controller = Open(path);
    // Marks the model as edited without moving a point, which is enough for SaveInputFiles to ask
    // for a line file and write it.
    controller->GetModel().SetEdited();
    // Names a file below the project file, which is no folder, so the write fails whatever rights
    // the user running the test has.
    const std::string blocked = ProjectFolder(path) + "/lines2d.kvprj/lines.csv";
    view.saveNames = {blocked};
    controller->SaveInputFiles();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Cannot write file: " + blocked});
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageError);
    EXPECT_TRUE(controller->GetModel().IsEdited());
    // The stored path must stay on the old file after a failed write, or the project would point
    // at a file that was never made. The edited mark stays for the same reason: the changes are
    // still unsaved.
    EXPECT_EQ(controller->GetModel().project.geometry.linefile_parms.data_file_path, "Input/lines.csv");

    // Written: the edits are saved and the file holds the lines.
    prompter.messages.clear();
    const std::string chosen = ProjectFolder(path) + "/Input/edited.csv";
    view.saveNames = {chosen};
    EXPECT_TRUE(controller->SaveInputFile());
    EXPECT_FALSE(controller->GetModel().IsEdited());
    EXPECT_NE(TestSupport::ReadFile(chosen).find("2001"), std::string::npos);
    EXPECT_TRUE(Messages().empty());
}

// The manual's fixed-width line file and a fixed-width polygon file: a value whose
// integer part its field cannot hold is refused with the field and its columns
// named, and the file is left as it was.
TEST_F(ControllerCommandsTest, AValueTooWideForItsFixedWidthFieldIsRefusedNamingTheFieldAndItsColumns)
{
    // The text serves twice, as the input file's first content and as the content it must still
    // have after the refused write. The refusal is the part of the message that follows the file
    // name.
    struct Case {
        const char* example;
        const char* format;
        std::string text;
        std::string refusal;
    };
    // Each run of a letter in the format is one field. In the first case the x run comes after
    // four n and takes columns 5 to 12; in the second it takes columns 1 to 8. Both are eight
    // characters wide, while 123456789 has nine digits, so leaving out the decimals would not make
    // it fit.
    const Case cases[] = {
        {"lines2d", "nnnnxxxxxxxxyyyyyyyyy",
         "2004  491750  5730000\n2004  491750  5731000\n2004  491850  5732000\n",
         "\nThe easting 123456789.00 of line 2004 does not fit in its field (columns 5 to 12); the file was not "
         "changed"},
        {"survey3d", "xxxxxxxxyyyyyyyyy", "  490000  5730000\n  492000  5730000\n  492000  5732000\n  490000  5732000\n",
         "\nRecord 1: the easting \"123456789\" does not fit in its field (columns 1 to 8); the file was not changed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.example);
        const std::string path = CopyExample(c.example);
        const std::string file = ProjectFolder(path) + "/Input/fixed.txt";
        TestSupport::WriteFile(file, c.text);
        auto controller = Open(path);
        Domain::ModuleData& model = controller->GetModel();
        const bool lines = model.project.Is2D();
        // A 2D project keeps its coordinates in the line file and the other example in the polygon
        // file; the rest of the loop body sets up both through this one reference.
        Domain::ExdatParms& parms = lines ? model.project.geometry.linefile_parms : model.project.geometry.polyfile_parms;
        parms.data_file_path = "Input/fixed.txt";
        parms.format = c.format;
        parms.delimited = false;
        parms.start_record = 1;
        // Makes the model read its inputs anew, so the path, format, delimited flag and start
        // record all have to be set before it. The sizes asserted below come from the new
        // fixed-width file.
        controller->ProjectChanged(Gui::ProjectChangeKind::SurveyInputs);
        if (lines) {
            // The three records all carry the number 2004 and so become the nodes of a single
            // line.
            ASSERT_EQ(model.lines[Domain::SailLines].size(), 1u);
            // A copy, so the line passed to NoteLineNodeShift does not refer into the model's own
            // list while the model is being changed.
            const Domain::PreplotLine line = model.lines[Domain::SailLines][0];
            // Index 2 is the third record. The shift is absolute, so 123456789 replaces the
            // easting 491850 instead of being added to it, while the northing stays 5732000.
            model.NoteLineNodeShift(line, 2, Domain::PointShift{Domain::PointShift::Absolute, 123456789.0, 5732000.0});
        } else {
            ASSERT_EQ(model.surveyPolygon.GetNodeCount(), 4);
            // Unlike the line shift this is written straight into the node; ArePolygonsChanged
            // must still find the difference at the end.
            model.surveyPolygon.nodes[0].E = 123456789.0;
        }
        prompter.messages.clear();
        // The chooser answers with the very file the input came from. A writer that emptied or
        // partly filled it before noticing the wide value would destroy that input.
        view.saveNames = {file};
        controller->SaveInputFiles();
        EXPECT_EQ(Messages(), std::vector<std::string>{"Cannot write file: " + file + c.refusal});
        EXPECT_EQ(TestSupport::ReadFile(file), c.text);
        // A refused save must not count as a save, so the changes are still reported as pending.
        EXPECT_TRUE(lines ? model.IsEdited() : model.ArePolygonsChanged());
    }
}

TEST_F(ControllerCommandsTest, OBNSourcePolygonIsNeverWrittenOverADrawing)
{
    const std::string path = CopyExample("obn");
    auto controller = Open(path);
    Domain::KorvatelProject& project = controller->GetModel().project;
    ASSERT_GE(controller->GetModel().surveyPolygon.GetNodeCount(), 3);
    const std::string dxf = ProjectFolder(path) + "/Input/source.dxf";
    TestSupport::WriteFile(dxf, "0\nEOF\n");
    // Set after loading, so the drawing is not read and the model keeps the example's source
    // polygon, asserted above to have at least three nodes.
    project.obn.poly_file = dxf;

    // A cancelled chooser writes nothing.
    EXPECT_FALSE(controller->SaveInputFile());
    EXPECT_EQ(Messages(), std::vector<std::string>{"The file:\n\n " + dxf +
                                                   "\n\nwill be changed to CSV format. The original file will not "
                                                   "be changed"});
    // The suggestion is the drawing's own path with the extension changed to .csv, so accepting it
    // cannot hit the drawing.
    EXPECT_EQ(view.askedFileNames, std::vector<std::string>{ProjectFolder(path) + "/Input/source.csv"});
    EXPECT_EQ(project.obn.poly_file, dxf);

    view.saveNames = {ProjectFolder(path) + "/Input/source.csv"};
    std::string written;
    // The optional argument receives the name in the form in which the project stores it, which
    // need not be the form the chooser returned: here a full path goes in and a relative one comes
    // out.
    EXPECT_TRUE(controller->SaveInputFile(&written));
    // Inside the project's folder the file is named relative to it.
    EXPECT_EQ(written, "Input/source.csv");
    EXPECT_EQ(project.obn.poly_file, written);
    EXPECT_EQ(TestSupport::ReadFile(dxf), "0\nEOF\n");
    const std::string text = TestSupport::ReadFile(ProjectFolder(path) + "/Input/source.csv");
    // One line end for each node: the file has no heading line and does not repeat the first node
    // to close the polygon.
    EXPECT_EQ(static_cast<int>(std::count(text.begin(), text.end(), '\n')),
              controller->GetModel().surveyPolygon.GetNodeCount());
}

// A computed source polygon would be computed anew at the next load: the file
// that holds the moved polygon becomes the project's source polygon file.
TEST_F(ControllerCommandsTest, SavedOBNSourcePolygonIsReadFromItsFileFromThenOn)
{
    const std::string path = CopyExample("obn");
    auto controller = Open(path);
    Domain::ModuleData& model = controller->GetModel();
    Domain::KorvatelProject& project = model.project;
    ASSERT_EQ(project.obn.source_polygon, Domain::SourcePolygonMode::Compute);
    ASSERT_TRUE(project.obn.poly_file.empty());
    model.surveyPolygon.nodes[2].E -= 40.0;
    // Copied before any saving, because the read further down puts its result into the model's own
    // polygon and this would then be the only record of the moved nodes.
    const NodeVec moved = model.surveyPolygon.nodes;

    // A cancelled chooser writes nothing and changes nothing.
    controller->SaveInputFiles();
    const std::string suggested = ProjectFolder(path) + "/Input/source_polygon.csv";
    // A computed polygon has no file name to start from, as poly_file is empty, so a default name
    // in the project's Input folder is offered.
    EXPECT_EQ(view.askedFileNames, std::vector<std::string>{suggested});
    EXPECT_FALSE(fs::exists(suggested));
    EXPECT_EQ(project.obn.source_polygon, Domain::SourcePolygonMode::Compute);
    EXPECT_TRUE(model.IsPolygonChanged(model.surveyPolygon));

    view.saveNames = {suggested};
    controller->SaveInputFiles();
    EXPECT_TRUE(Messages().empty()) << Messages().front();
    EXPECT_EQ(project.obn.source_polygon, Domain::SourcePolygonMode::FromFile);
    EXPECT_EQ(project.obn.poly_file, "Input/source_polygon.csv");
    // After the write the moved polygon is the reference for later comparisons, which is why the
    // next save has nothing left to ask for.
    EXPECT_FALSE(model.IsPolygonChanged(model.surveyPolygon));
    {
        Domain::ModuleCoordsFiles files(model);
        // Goes by the project's new settings and fills the polygon in the model, so it proves that
        // the stored mode and relative name lead to the written file.
        ASSERT_TRUE(files.files.ReadSourcePolygonFile()) << files.files.GetErrorText();
        ASSERT_EQ(model.surveyPolygon.nodes.size(), moved.size());
        for (std::size_t i = 0; i < moved.size(); ++i) {
            EXPECT_NEAR(model.surveyPolygon.nodes[i].E, moved[i].E, 0.001) << i;
            EXPECT_NEAR(model.surveyPolygon.nodes[i].N, moved[i].N, 0.001) << i;
        }
    }
    // Saved once: the command asks for no file again.
    controller->SaveInputFiles();
    // The two entries are the cancelled chooser and the successful one; a third would mean that
    // the polygon still counted as changed.
    EXPECT_EQ(view.askedFileNames.size(), 2u);

    // The changed settings are the project's to save, as a chosen polygon file's name is.
    prompter.messageAnswers = {Gui::ResultYes};
    // Saving the polygon changed the mode and file name only in the project in memory. The project
    // therefore still counts as edited, and a Yes is needed to bring them into the project file.
    EXPECT_TRUE(controller->QuerySaveProject(true));
    EXPECT_EQ(Messages(), std::vector<std::string>{"The project has been edited, do you wish to save it now?"});
    auto reopened = Open(path);
    EXPECT_EQ(reopened->GetModel().project.obn.source_polygon, Domain::SourcePolygonMode::FromFile);
    ASSERT_EQ(reopened->GetModel().surveyPolygon.nodes.size(), moved.size());
    EXPECT_NEAR(reopened->GetModel().surveyPolygon.nodes[2].E, moved[2].E, 0.001);
    // Opening the saved project must not itself count as an edit, or the user would be asked to
    // save a project nobody had touched.
    EXPECT_FALSE(reopened->IsProjectEdited());
}

TEST_F(ControllerCommandsTest, LindrelImportMakesTheNewProjectAndTellsItsOutcome)
{
    const std::string path = CopyExample("survey3d");
    auto controller = Open(path);
    const std::string missing = PathOf("missing.lpj");
    controller->ImportLindrelProject(PathOf("projects/first/first"), missing);
    // A small source file with one recognisable value, a line direction of 5.0, which is followed
    // below into the open project and into the stored one.
    const std::string sibling = Write("old survey.lpj", "[VERSION]\nMaxVersion=1\nVersion=1\n[General]\nLineDirection=5.0\n");
    // Read after the failed import, so a higher count later can only come from the successful one.
    const int refreshes = view.refreshes;
    controller->ImportLindrelProject(PathOf("projects/second/second"), sibling);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{
                  "Unable to import the Lindrel Preplot project file:\n\n" + missing +
                      "\n\nPlease check the file path and permissions.",
                  "The Lindrel Preplot project file was successfully imported:\n\n" + sibling +
                      "\n\nPlease check all project settings as some Korvatel settings are not defined in Lindrel "
                      "Preplot projects."}));
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageWarning);
    EXPECT_EQ(prompter.messages[1].kind, Gui::MessageInformation);
    // The new project was named without an extension; the import adds .kvprj, and the new project
    // replaces the one that was open.
    EXPECT_EQ(controller->GetModel().project.path, PathOf("projects/second/second.kvprj"));
    EXPECT_DOUBLE_EQ(controller->GetModel().project.geometry.line_direction, 5.0);
    EXPECT_GT(view.refreshes, refreshes);
    // Read from disk by a manager of its own, so the value is shown to be stored and not merely
    // held in the open model.
    Domain::KorvatelProject stored;
    ASSERT_TRUE(Domain::KorvatelProjectManager().ReadProject(PathOf("projects/second/second.kvprj"), stored));
    EXPECT_DOUBLE_EQ(stored.geometry.line_direction, 5.0);
}

TEST_F(ControllerCommandsTest, LindrelImportNeverOverwritesTheProjectThatStaysOpen)
{
    const std::string path = CopyExample("survey3d");
    const std::string taken = CopyExample("survey3d", "taken");
    const std::string sibling = Write("old survey.lpj", "[VERSION]\nMaxVersion=1\nVersion=1\n[General]\nLineDirection=5.0\n");
    auto controller = Open(path);
    const std::string before = TestSupport::ReadFile(path);
    const std::string takenBefore = TestSupport::ReadFile(taken);
    // Leaves the open project edited, so each case begins with the save question. No case answers
    // Yes, so the change is still there for the next one and the file on disk keeps its first
    // content.
    controller->GetModel().project.geometry.line_direction += 1.0;
    // The answers are used up in the order of the questions, and asked holds the full texts
    // expected in that order, error messages included.
    struct Case {
        const char* name;
        std::string newPath;
        std::vector<int> answers;
        std::vector<std::string> asked;
    };
    // In the second case the first No declines saving and the second declines overwriting. In the
    // third the new path lies below the open project's file, which is no folder; the lock is tried
    // before the project file, so the message is about the lock.
    const std::vector<Case> cases = {
        // Cancel at the save question of the edited open project.
        {"save question cancelled", PathOf("projects/new/new"), {Gui::ResultCancel},
         {"The project has been edited, do you wish to save it now?"}},
        // No to replacing the file the new project would take.
        {"overwrite refused", taken, {Gui::ResultNo, Gui::ResultNo},
         {"The project has been edited, do you wish to save it now?", taken + "\n\nOverwrite existing file?"}},
        // A folder that is a file cannot hold the new project, nor its lock.
        {"write failed", path + "/new", {Gui::ResultNo},
         {"The project has been edited, do you wish to save it now?",
          "Project " + path + "/new.kvprj cannot be locked: Cannot create file: " + path + "/new.lock: Not a directory"}},
    };
    for (const Case& c : cases) {
        prompter.messages.clear();
        // Replaces the whole queue, so an answer left over from one case cannot be taken as the
        // reply to a question in the next.
        prompter.messageAnswers = {c.answers.begin(), c.answers.end()};
        controller->ImportLindrelProject(c.newPath, sibling);
        EXPECT_EQ(Messages(), c.asked) << c.name;
        // Whatever stopped the import, the old project must stay open and neither project file may
        // change.
        EXPECT_EQ(controller->GetModel().project.path, path) << c.name;
        EXPECT_EQ(TestSupport::ReadFile(path), before) << c.name;
        EXPECT_EQ(TestSupport::ReadFile(taken), takenBefore) << c.name;
    }
}

TEST_F(ControllerCommandsTest, P6ImportTakesOnlyWhatTheFileDefinedAndTheUserChose)
{
    auto controller = Open(CopyExample("survey3d"));
    Domain::ModuleData& model = controller->GetModel();
    // A copy and not a reference, since it is compared with the live project after the first
    // import.
    const Domain::KorvatelProject before = model.project;
    const int refreshes = view.refreshes;
    // Neither parameters nor extent in the file, the user confirming.
    dialogs.importP6 = [](Gui::ImportP6Options& options) {
        options.ImportBinGridParameters = true;
        options.ImportBinGridExtent = true;
        return true;
    };
    controller->ImportP6File("/data/grid.p6");
    EXPECT_EQ(dialogs.opened, std::vector<std::string>{"P6 /data/grid.p6"});
    EXPECT_FALSE(dialogs.importOptionsIn.ShowPerimeters);
    EXPECT_EQ(dialogs.importOptionsIn.CurrentDefinition.methodCode, Domain::BinGridMethodJPlus90);
    EXPECT_EQ(dialogs.importOptionsIn.CurrentDefinition.maxI, model.binGridExtent.i_max);
    EXPECT_EQ(dialogs.importOptionsIn.CurrentDefinition.maxJ, model.binGridExtent.j_max);
    // The file's lengths are taken into the project grid's unit.
    EXPECT_EQ(dialogs.importOptionsIn.GridUnit.name, model.GetGridUnitName());
    EXPECT_EQ(dialogs.importOptionsIn.GridUnit.name, "metre");
    EXPECT_DOUBLE_EQ(dialogs.importOptionsIn.GridUnit.metresPerUnit, 1.0);
    // The project's bin grid as its Bin Grid page and files have it, not the polygon's centre.
    const Domain::BinGridParms& current = dialogs.importOptionsIn.CurrentDefinition.parms;
    EXPECT_TRUE(current.Equals(model.GetProjectBinGridParms()));
    EXPECT_DOUBLE_EQ(current.originE, 490000.0);
    EXPECT_DOUBLE_EQ(current.originN, 5730000.0);
    EXPECT_FALSE(model.project.Differs(before));
    // An import that takes nothing must not move this date either, or the parameters would seem to
    // have been changed.
    EXPECT_EQ(model.project.parms_changed_date, before.parms_changed_date);
    EXPECT_EQ(view.refreshes, refreshes);

    // Both defined and chosen.
    dialogs.importP6 = [](Gui::ImportP6Options& options) {
        options.HasBinGridParameters = options.ImportBinGridParameters = true;
        options.HasBinGridExtent = options.ImportBinGridExtent = true;
        Domain::BinGridDefinition& imported = options.ImportedDefinition;
        imported.parms.originI = 1001;
        imported.parms.originJ = 2001;
        imported.parms.originE = 490000;
        imported.parms.originN = 5730000;
        imported.parms.binWidthI = 12.5;
        imported.parms.binWidthJ = 6.25;
        imported.parms.bearingJ = 30.0;
        imported.maxI = 1200;
        imported.maxJ = 2400;
        return true;
    };
    controller->ImportP6File("/data/grid.p6");
    // The leading colons pick the global type held by the project, which differs from the
    // Domain::BinGridParms that travels through the dialog. The controller has to carry the values
    // from one to the other.
    const ::BinGridParms& binGrid = model.project.bin_grid;
    EXPECT_EQ(binGrid.definition_source, Domain::BinGridDefinitionSource::Manual);
    EXPECT_EQ(binGrid.bin_wid_calc_mode, Domain::BinWidCalcMode::Manual);
    EXPECT_EQ(binGrid.i_0, 1001);
    EXPECT_EQ(binGrid.j_0, 2001);
    EXPECT_EQ(binGrid.origin_E, 490000);
    EXPECT_EQ(binGrid.origin_N, 5730000);
    EXPECT_EQ(binGrid.extent_mode, Domain::BinGridExtentMode::Manual);
    EXPECT_EQ(binGrid.i_max, 1200);
    EXPECT_EQ(binGrid.j_max, 2400);
    EXPECT_DOUBLE_EQ(model.project.geometry.line_direction, binGrid.iaxis_inline ? 120.0 : 30.0);
    // The first import added no refresh, so both of these come from the second.
    EXPECT_EQ(view.refreshes, refreshes + 2);
}

TEST_F(ControllerCommandsTest, CheckForUpdatesCountsTheNextIntervalFromNow)
{
    auto controller = MakeController();
    // The exact moment of the check cannot be known, so the stored time is bracketed between two
    // readings of the clock.
    const double before = App::Now();
    controller->CheckForUpdates();
    EXPECT_EQ(dialogs.opened, std::vector<std::string>{"update check Korvatel"});
    {
        App::Settings settings(settingsPath);
        EXPECT_GE(settings.settings.LastUpdateCheck, before);
        EXPECT_LE(settings.settings.LastUpdateCheck, App::Now());
    }

    // The start-up check gets both values and its answers are kept.
    dialogs.periodicCheck = [](int& frequency, App::TDateTime& last) {
        frequency = 1;
        last = 45000.5;
    };
    controller->CheckForUpdatesAtStartUp();
    EXPECT_EQ(dialogs.opened.back(), "periodic update check Korvatel");
    // The frequency as it was handed to the check, before the callback changed it to 1.
    EXPECT_EQ(dialogs.checkedFrequency, 3);
    App::Settings settings(settingsPath);
    EXPECT_EQ(settings.settings.UpdateCheckFrequency, 1);
    // Exact equality also checks that the time of day is kept: the fraction .5 must survive being
    // written to the settings file and read back.
    EXPECT_EQ(settings.settings.LastUpdateCheck, 45000.5);
}

TEST_F(ControllerCommandsTest, AboutBoxShowsTheProductAndItsReleaseDay)
{
    auto controller = MakeController();
    controller->ShowAbout();
    EXPECT_EQ(dialogs.opened, std::vector<std::string>{"about " + Utils::GetApplicationTitle()});
    EXPECT_EQ(dialogs.about.TitleText, "Korvatel");
    EXPECT_EQ(dialogs.about.BuildDay, 44971);
}

TEST_F(ControllerCommandsTest, AboutBoxShowsTheConfiguredAddresses)
{
    auto controller = MakeController();
    controller->ShowAbout();
    // Not configured: the publisher's, so that the box shows both rows.
    EXPECT_EQ(dialogs.about.WebAddress, App::Publisher::WebAddress);
    EXPECT_EQ(dialogs.about.SupportEmail, App::Publisher::SupportEmail);
    {
        // There is no Save call here: the values reach the file when the object goes out of scope,
        // so the block has to end before ShowAbout reads them.
        App::Settings settings(settingsPath);
        settings.settings.WebAddress = "https://www.example.org";
        settings.settings.SupportEmail = "support@example.org";
    }
    controller->ShowAbout();
    EXPECT_EQ(dialogs.about.WebAddress, "https://www.example.org");
    EXPECT_EQ(dialogs.about.SupportEmail, "support@example.org");
}

TEST_F(ControllerCommandsTest, OnlineServicesGetTheProjectsFilesAndKeepTheCompanyName)
{
    const std::string path = CopyExample("survey3d");
    // A second copy in a folder of its own, which plays the project that the dialog unpacks and
    // asks to have opened.
    const std::string other = CopyExample("survey3d", "unpacked");
    {
        App::Settings settings(settingsPath);
        settings.settings.CompanyName = "Before";
        settings.settings.MasterProjectsDir = "/projects";
        settings.Save();
    }
    auto controller = Open(path);
    // The dialog's result: the company name as typed, then the project to open. The name contains
    // a colon and a slash so that the conversion checked below has something to work on.
    dialogs.onlineServicesResult = {"Acme: Survey/1", other};
    controller->OpenOnlineServices();
    const Gui::OnlineServicesDialogParms& parms = dialogs.onlineServices;
    EXPECT_EQ(parms.ProjectName, "survey3d");
    EXPECT_EQ(parms.CompanyName, "Before");
    EXPECT_EQ(parms.ProjectsFolder, "/projects");
    EXPECT_EQ(parms.UploadFolder, ProjectFolder(path) + "/Upload");
    EXPECT_FALSE(parms.ProjectFileList.empty());
    // The project file itself must head the list of project files.
    EXPECT_EQ(parms.ProjectFileList.front(), path);
    EXPECT_FALSE(parms.InputFileList.empty());
    EXPECT_EQ(parms.OutputFolders.size(), 1u);
    App::Settings settings(settingsPath);
    // The name is stored in the form that is valid as a file name. The expected value comes from
    // the same helper, so this shows that the conversion is applied, not what it yields.
    EXPECT_EQ(settings.settings.CompanyName, Utils::MakeValidFileName("Acme: Survey/1"));
    // The unpacked project the dialog was asked to open.
    EXPECT_EQ(controller->GetModel().project.path, other);
}

TEST_F(ControllerCommandsTest, FormsGetTheProjectsDetails)
{
    const std::string path = CopyExample("survey3d");
    {
        App::Settings settings(settingsPath);
        settings.settings.TemplatesDir = "/templates";
        settings.Save();
    }
    auto controller = Open(path);
    const Domain::KorvatelProject& project = controller->GetModel().project;
    controller->OpenChangeLog();
    EXPECT_EQ(dialogs.changeLog.Versions, std::vector<int>{1});
    EXPECT_EQ(dialogs.changeLog.ReportsFolder, project.GetReportsDir());
    EXPECT_EQ(dialogs.changeLog.DatabasePath, ProjectFolder(path) + "/survey3d.db");
    EXPECT_EQ(dialogs.changeLog.ProjectName, "survey3d");

    controller->OpenTemplateManager();
    EXPECT_EQ(dialogs.opened.back(), "templates /templates");
    EXPECT_EQ(dialogs.templateObserver, controller.get());

    controller->OpenCoordinateConversions();
    // The first call ran with the dialog ready and showed it. This flag makes the second one fail
    // to get ready, and the controller must then close the dialog instead of showing it.
    dialogs.coordinateConversionsReady = false;
    controller->OpenCoordinateConversions();
    EXPECT_EQ(dialogs.coordinateConversions.GeodeticFilePath, project.GetGeodeticFilePath());
    EXPECT_EQ(dialogs.coordinateConversions.ReportsFolder, project.GetReportsDir());
    EXPECT_EQ(dialogs.coordinateConversions.ProjectName, "survey3d");
    EXPECT_EQ(dialogs.coordinateConversions.DatabasesFolder, App::DefaultDatabasesFolder());
    // Other forms were recorded earlier in this test, so only the last four entries are compared:
    // two for each of the two calls.
    const std::vector<std::string> tail(dialogs.opened.end() - 4, dialogs.opened.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"coordinate conversions", "show coordinate conversions",
                                              "coordinate conversions", "close coordinate conversions"}));
}

}  // namespace
