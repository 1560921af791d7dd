// The run's journal through the program itself, held at a named step, killed,
// its folder copied or moved: a copy of a run killed while it placed files
// under new names, with its files' times or without, opens as it was before that run, a journal spoiled from
// outside is never acted on in part, a project folder moved away with a copy
// put at its old place keeps the copy as it was, and the smaller refusals of
// a run (a project file that cannot be replaced, another project's placed
// files, a multi-user project outside multi-user mode).

#include "app/tests/TestSupport.h"
#include "domain/preplot/compute/tests/EarlierJournalForms.h"
#include "domain/project/data/ModuleData.h"
#include "gui/main/tests/ChildRun.h"
#include "gui/main/tests/ExampleRun.h"
#include "gui/main/tests/RunRecoveryFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using RunRecoverySupport::FolderTreeOf;
using RunRecoverySupport::RunRecoveryTest;
using RunTestSupport::ChildRun;
using RunTestSupport::NamesStarting;

class RunJournalRecoveryTest : public RunRecoveryTest {
protected:
    // The example in a folder of its own beside the survey's.
    void UseExample(const std::string& example)
    {
        folder = root / example;
        fs::create_directories(folder);
        Copy(example);
    }
    // The one journal a killed run left.
    fs::path JournalOf(const fs::path& projectFolder)
    {
        const std::vector<std::string> journals = NamesStarting(projectFolder, ".korvatel-journal-");
        EXPECT_EQ(journals.size(), 1u);
        return journals.empty() ? fs::path() : projectFolder / journals[0] / "journal";
    }
};

TEST_F(RunJournalRecoveryTest, CopyOfARunKilledWhilePlacingFilesUnderNewNamesOpensAsBeforeThatRun)
{
    for (const std::string example : {"survey3d", "base4d", "circle", "obn", "corridor", "lines2d"}) {
        SCOPED_TRACE(example);
        UseExample(example);
        ASSERT_EQ(RunProgram(ProjectPath()), Gui::ExitCode::Success) << lastLog << lastErrors;
        // Another CRS short name and other shot point numbers: every file of the next run has a new name.
        Edit([](Domain::KorvatelProject& project) {
            project.geodetic.crs_id_1 = "ZZ31";
            project.shot_points.first_num = 2001;
        });
        ASSERT_TRUE(Open(ProjectPath()));
        const State old = StateOf(folder, example);
        for (const std::string step : {"placing-5", "dated"}) {
            SCOPED_TRACE(step);
            KillAt(ProjectPath(), step);
            const std::map<std::string, std::string> killed = TestSupport::FilesOf(VersionOf(folder), true);
            const auto newNames = std::count_if(killed.begin(), killed.end(), [](const auto& file) {
                return file.first.find("_ZZ31_") != std::string::npos;
            });
            if (step == "placing-5") {
                ASSERT_EQ(killed.size(), old.files.size() + 5);
                ASSERT_EQ(newNames, 5);
            } else {
                ASSERT_EQ(killed.size(), old.files.size());
                ASSERT_EQ(newNames + 1, static_cast<long>(killed.size()));
            }

            // With the files' times (cp -a) and without them (cp -r).
            for (const std::string command : {"cp -a", "cp -r"}) {
                SCOPED_TRACE(command);
                const fs::path copy = root / (example + "-copy-" + step + command.substr(command.size() - 1));
                ASSERT_EQ(std::system((command + " '" + folder.string() + "' '" + copy.string() + "'").c_str()), 0);
                ASSERT_TRUE(Open(copy / (example + ".kvprj")));
                EXPECT_EQ(Differences(old, StateOf(copy, example)), "");
                EXPECT_TRUE(HiddenFoldersOf(copy).empty());
                // Its next run writes the new set alone.
                ASSERT_EQ(RunProgram(copy / (example + ".kvprj")), Gui::ExitCode::Success) << lastLog << lastErrors;
                const State copied = StateOf(copy, example);
                EXPECT_EQ(copied.files.size(), old.files.size());
                for (const auto& [name, bytes] : copied.files)
                    EXPECT_TRUE(name[0] == '.' || name.find("_ZZ31_") != std::string::npos) << name;
            }

            // The original recovers its own killed run the same way.
            ASSERT_TRUE(Open(ProjectPath()));
            EXPECT_EQ(Differences(old, StateOf(folder, example)), "");
            EXPECT_TRUE(HiddenFoldersOf(folder).empty());
        }
    }
}

// The journal as the form before the check line and the digests wrote it.
std::string LandedForm(const std::string& journal) { return JournalTestSupport::EarlierJournalForm(journal, 3); }

// The text without its last lines.
std::string WithoutLastLines(const std::string& text, int count)
{
    std::size_t end = text.size() - 1;
    for (int line = 0; line < count; ++line)
        end = text.rfind('\n', end - 1);
    return text.substr(0, end + 1);
}

// A journal spoilt from outside (cut, keywords changed) refuses the run and the
// opening, naming it, and stays byte for byte; one of the landed program's
// form, without a check line, is read and recovered as before when it is
// whole, and refused as the current form is when it is cut at a line's end.
TEST_F(RunJournalRecoveryTest, JournalIsReadWholeOrRefusedAndKeptAsItIs)
{
    ASSERT_EQ(RunProgram(ProjectPath()), Gui::ExitCode::Success) << lastLog << lastErrors;
    const State old = TurnTheLines();
    struct Case {
        const char* name;
        std::string (*spoil)(const std::string& journal);
        bool refused;
    };
    for (const Case& c :
         {Case{"cut to 300 bytes", [](const std::string& text) { return text.substr(0, 300); }, true},
          Case{"place and store keywords changed",
               [](const std::string& text) {
                   std::string spoilt = text;
                   for (const auto& [from, to] :
                        {std::pair{"\nplace\t", "\nplaze\t"}, std::pair{"\nstore\t", "\nstora\t"}})
                       for (std::size_t at = 0; (at = spoilt.find(from, at)) != std::string::npos;)
                           spoilt.replace(at, 7, to);
                   return spoilt;
               },
               true},
          Case{"a line cut at its end, check line and all",
               [](const std::string& text) { return text.substr(0, text.rfind("\ncheck\t") + 3); }, true},
          Case{"the landed form, without the check line", [](const std::string& text) { return LandedForm(text); },
               false},
          Case{"the landed form cut at the end of its last move but one",
               [](const std::string& text) { return WithoutLastLines(LandedForm(text), 1); }, true},
          Case{"the landed form cut after its first store line",
               [](const std::string& text) {
                   const std::string landed = LandedForm(text);
                   return landed.substr(0, landed.find('\n', landed.find("\nstore\t") + 1) + 1);
               },
               true}}) {
        SCOPED_TRACE(c.name);
        KillAt(ProjectPath(), "placing-5");
        const fs::path journal = JournalOf(folder);
        const std::string good = TestSupport::ReadFile(journal);
        ASSERT_GT(good.size(), 300u);
        ASSERT_EQ(good.rfind("korvatel-run-journal 5\n", 0), 0u) << good;
        const std::string spoilt = c.spoil(good);
        ASSERT_NE(spoilt, good);
        TestSupport::WriteFile(journal, spoilt);
        if (c.refused) {
            const std::map<std::string, std::string> killed = FolderTreeOf(folder);
            EXPECT_EQ(RunProgram(ProjectPath()), Gui::ExitCode::RunFailed) << lastLog;
            EXPECT_NE(lastErrors.find("the journal " + journal.string() + " cannot be read: it is damaged"),
                      std::string::npos)
                << lastErrors;
            EXPECT_FALSE(Open(ProjectPath()));
            EXPECT_EQ(TestSupport::ReadFile(journal), spoilt);
            // Nothing of the folder acted on: only the lock file is added.
            std::map<std::string, std::string> now = FolderTreeOf(folder);
            std::erase_if(now, [&](const auto& entry) { return !killed.count(entry.first); });
            EXPECT_TRUE(now == killed);
            EXPECT_EQ(FolderTreeOf(folder).size(), killed.size() + (killed.count("survey3d.lock") ? 0 : 1));
            // The journal as the run wrote it.
            TestSupport::WriteFile(journal, good);
        }
        ASSERT_TRUE(Open(ProjectPath()));
        EXPECT_EQ(Differences(old, StateOf(folder)), "");
        EXPECT_TRUE(HiddenFoldersOf(folder).empty());
    }
}

TEST_F(RunJournalRecoveryTest, FolderMovedAwayDuringARunLeavesWhatIsPutAtItsOldPlaceAsItWas)
{
    ASSERT_EQ(RunProgram(ProjectPath()), Gui::ExitCode::Success) << lastLog << lastErrors;
    const State old = TurnTheLines();
    const fs::path place = folder;
    const fs::path moved = root / "moved";
    struct Case {
        const char* name;
        std::vector<const char*> steps;
        bool copy;  // a copy put back at the old place, else an empty folder made there
    };
    for (const Case& c :
         {Case{"a copy put back",
               {"computing", "storing", "writing", "writing-folder", "placing", "placing-1", "placing-12", "dated"},
               true},
          Case{"an empty folder made",
               {"computing", "storing", "writing", "writing-folder", "placing", "placing-3", "dated"},
               false}}) {
        for (const char* step : c.steps) {
            SCOPED_TRACE(std::string(c.name) + " at " + step);
            ChildRun held(ProjectPath(), (root / "held.log").string(), ChildOptions(step));
            ASSERT_TRUE(held.WaitForPause(step)) << held.errorText << held.Log();
            if (c.copy) {
                // "mv proj moved; cp -a moved proj; rm proj/survey3d.lock", the copy made
                // first so that the run never sees the old place empty.
                const fs::path staging = root / "staging";
                ASSERT_EQ(std::system(("cp -a '" + place.string() + "' '" + staging.string() + "'").c_str()), 0);
                fs::rename(place, moved);
                fs::rename(staging, place);
                fs::remove(place / "survey3d.lock");
            } else {
                fs::rename(place, moved);
                fs::create_directory(place);
            }
            const std::map<std::string, std::string> putThere = FolderTreeOf(place);
            held.Resume();
            EXPECT_EQ(held.Wait(), Gui::ExitCode::RunFailed) << held.errorText;
            EXPECT_NE(held.errorText.find("The project folder " + place.string() +
                                          " was moved or removed during the run"),
                      std::string::npos)
                << held.errorText;
            const std::map<std::string, std::string> after = FolderTreeOf(place);
            for (const auto& [name, bytes] : putThere)
                EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << name;
            EXPECT_EQ(after.size(), putThere.size());

            // The run put the moved project back where it is now; its next opening finds it all old.
            folder = moved;
            EXPECT_EQ(Differences(old, StateOf(moved)), "");
            ASSERT_TRUE(Open(ProjectPath()));
            EXPECT_EQ(Differences(old, StateOf(moved)), "");
            EXPECT_TRUE(HiddenFoldersOf(moved).empty());
            fs::remove_all(place);
            fs::rename(moved, place);
            folder = place;
        }
    }
}

TEST_F(RunJournalRecoveryTest, ProjectFileThatCannotBeReplacedFailsTheRunWithoutLeavingItChanged)
{
    ASSERT_EQ(RunProgram(ProjectPath()), Gui::ExitCode::Success) << lastLog << lastErrors;
    const State old = TurnTheLines();
    const std::string projectFile = TestSupport::ReadFile(ProjectPath());
    if (std::system(("chattr +i '" + ProjectPath() + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "chattr +i is refused here";
    const int code = RunProgram(ProjectPath());
    ASSERT_EQ(std::system(("chattr -i '" + ProjectPath() + "'").c_str()), 0);
    EXPECT_EQ(code, Gui::ExitCode::RunFailed) << lastLog << lastErrors;
    EXPECT_NE((lastLog + lastErrors).find("could not save the project file " + ProjectPath()), std::string::npos)
        << lastLog << lastErrors;
    EXPECT_EQ(lastErrors.find("could not be undone"), std::string::npos) << lastErrors;
    EXPECT_EQ(TestSupport::ReadFile(ProjectPath()), projectFile);
    EXPECT_EQ(Differences(old, StateOf(folder)), "");
    EXPECT_TRUE(HiddenFoldersOf(folder).empty());
}

TEST_F(RunJournalRecoveryTest, RunThatWouldRemoveAnotherProjectsPlacedFilesIsRefusedNamingIt)
{
    // A second project of the folder given the same root file name by hand.
    fs::copy_file(PathOf("survey3d.kvprj"), PathOf("other.kvprj"));
    fs::copy_file(PathOf("survey3d.gpf"), PathOf("other.gpf"));
    ASSERT_EQ(RunProgram(ProjectPath()), Gui::ExitCode::Success) << lastLog << lastErrors;
    const std::map<std::string, std::string> first = TestSupport::FilesOf(VersionOf(folder), true);

    EXPECT_EQ(RunProgram(PathOf("other.kvprj")), Gui::ExitCode::RunFailed) << lastLog << lastErrors;
    EXPECT_NE((lastLog + lastErrors)
                  .find("the project " + ProjectPath() + " placed it there, and a run never removes another "
                        "project's files"),
              std::string::npos)
        << lastLog << lastErrors;
    EXPECT_TRUE(TestSupport::FilesOf(VersionOf(folder), true) == first);
    EXPECT_TRUE(HiddenFoldersOf(folder).empty());
    // The project's own next run replaces its own files as ever.
    ASSERT_EQ(RunProgram(ProjectPath()), Gui::ExitCode::Success) << lastLog << lastErrors;
}

TEST_F(RunJournalRecoveryTest, MultiuserProjectOutsideMultiuserModeIsRefusedBeforeAnythingIsTaken)
{
    Edit([](Domain::KorvatelProject& project) { project.multiuser = true; });
    const std::map<std::string, std::string> before = FolderTreeOf(folder);
    EXPECT_EQ(RunProgram(ProjectPath()), Gui::ExitCode::RunFailed) << lastLog;
    EXPECT_NE(lastErrors.find("korvatel: the project \"survey3d\" is a multiuser project, you must activate "
                              "multiuser mode before you can open it"),
              std::string::npos)
        << lastErrors;
    // No lock file, no journal, no scratch copy.
    EXPECT_TRUE(FolderTreeOf(folder) == before);
    EXPECT_TRUE(fs::is_empty(root / "tmp"));
}

}  // namespace
