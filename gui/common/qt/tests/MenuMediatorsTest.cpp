/*
 * Checks the mediators that fill the menu of recent projects and the help menu and pass clicks on
 * to an observer. The tests trigger the menu's actions directly and compare the calls recorded by
 * the observers, the captions and the list of files. In the recent list the first path is the open
 * project, which the menu leaves out. Help documents are looked up in a temporary folder, with a
 * fake prompter and a fake desktop opener in place of dialogs and applications.
 */
#include "gui/common/qt/HelpMenuMediator.h"
#include "gui/common/qt/RecentMenuMediator.h"

#include "app/AppUtils.h"
#include "app/tests/TestSupport.h"
#include "gui/common/qt/tests/WidgetTestApplication.h"
#include "gui/common/tests/FakePrompter.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The projects need not exist on disk; path 0 stands for the open project wherever the list goes
// into the menu.
std::vector<std::string> Paths(int count)
{
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i)
        paths.push_back("/projects/p" + std::to_string(i) + ".kvprj");
    return paths;
}

// Separators appear as "-", so one comparison covers both the entries and their grouping.
std::vector<std::string> Captions(const QMenu& menu)
{
    std::vector<std::string> captions;
    for (const QAction* action : menu.actions())
        captions.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    return captions;
}

// Plays the main window: it records each chosen path and answers whether the project was opened.
// With a mediator set, it also changes the list while the click is still being handled.
class RecentObserver : public Gui::RecentMenuMediator::Observer {
public:
    bool RecentFileSelected(const std::string& path) override
    {
        selected.push_back(path);
        // As the main window does: the opened project goes to the top of the list,
        // from inside the click of the item being handled.
        if (answer && mediator != nullptr)
            mediator->AddFile(path);
        return answer;
    }

    bool answer = true;
    Gui::RecentMenuMediator* mediator = nullptr;
    std::vector<std::string> selected;
};

class RecentMenuTest : public ::testing::Test {
protected:
    // Before the widgets below: members are made in order.
    QApplication& application = WidgetTest::Application();

    QMenu menu;
    RecentObserver observer;
};

TEST_F(RecentMenuTest, ShowsTheMaximumNumberOfEntriesAfterTheOpenProject)
{
    Gui::RecentMenuMediator recent(&menu, &observer, 10);
    // Of 12 paths 11 are kept, the open project and the 10 the menu may show, and the last is
    // dropped. The entries start with the second path and carry their index in the list as data,
    // so entry 0 has 1.
    const std::vector<std::string> twelve = Paths(12);
    recent.SetFiles(twelve);
    EXPECT_EQ(recent.GetFiles(), std::vector<std::string>(twelve.begin(), twelve.begin() + 11));
    ASSERT_EQ(menu.actions().size(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(menu.actions()[i]->data().toInt(), i + 1);
        EXPECT_EQ(menu.actions()[i]->text().toStdString(), twelve[static_cast<std::size_t>(i) + 1]);
    }
    EXPECT_TRUE(menu.isEnabled());
}

TEST_F(RecentMenuTest, AddFileMovesAPathToTheFront)
{
    Gui::RecentMenuMediator recent(&menu, &observer, 10);
    const std::vector<std::string> paths = Paths(5);
    recent.SetFiles(paths);
    recent.AddFile(paths[2]);
    // The path moves and is not doubled: p2 goes to the front, and the others keep their order
    // behind it.
    EXPECT_EQ(recent.GetFiles(), (std::vector<std::string>{paths[2], paths[0], paths[1], paths[3], paths[4]}));
    recent.AddFile("");
    EXPECT_EQ(recent.GetFiles().size(), 5u);
    recent.RemoveFile(paths[0]);
    EXPECT_EQ(recent.GetFiles(), (std::vector<std::string>{paths[2], paths[1], paths[3], paths[4]}));
    // Four paths are left, and the open one is not shown. Outside a click the menu is up to date
    // at once, with no events to process.
    EXPECT_EQ(menu.actions().size(), 3);
}

TEST_F(RecentMenuTest, OnePathLeavesTheMenuDisabledAndEmpty)
{
    Gui::RecentMenuMediator recent(&menu, &observer, 10);
    // The menu is filled first, to show that the entries go away when only the open project is
    // left.
    recent.SetFiles(Paths(3));
    recent.SetFiles({"/projects/open.kvprj"});
    EXPECT_FALSE(menu.isEnabled());
    EXPECT_FALSE(menu.menuAction()->isEnabled());
    EXPECT_TRUE(menu.actions().isEmpty());
}

TEST_F(RecentMenuTest, PathsAreComparedAsFiles)
{
    Gui::RecentMenuMediator recent(&menu, &observer, 10);
    // The third path leads to the same file as the first once "b/.." is resolved, so it is
    // dropped. "P.kvprj" differs in case and stays as a file of its own.
    recent.SetFiles({"/a/p.kvprj", "/a/P.kvprj", "/a/b/../p.kvprj"});
    EXPECT_EQ(recent.GetFiles(), (std::vector<std::string>{"/a/p.kvprj", "/a/P.kvprj"}));
}

TEST_F(RecentMenuTest, ClickOpensAndMovesTheProjectToTheFront)
{
    Gui::RecentMenuMediator recent(&menu, &observer, 10);
    observer.mediator = &recent;
    const std::vector<std::string> paths = Paths(4);
    recent.SetFiles(paths);
    menu.actions()[2]->trigger();  // tag 3
    EXPECT_EQ(observer.selected, std::vector<std::string>{paths[3]});
    // The list has its new order at once, although the menu still holds the old entries.
    // Rebuilding the menu within the click would delete the action that is being triggered.
    EXPECT_EQ(recent.GetFiles(), (std::vector<std::string>{paths[3], paths[0], paths[1], paths[2]}));
    // The menu is rebuilt once the click has returned.
    QCoreApplication::processEvents();
    EXPECT_EQ(Captions(menu), (std::vector<std::string>{paths[0], paths[1], paths[2]}));
}

TEST_F(RecentMenuTest, RefusedProjectChangesNothing)
{
    Gui::RecentMenuMediator recent(&menu, &observer, 10);
    observer.answer = false;
    const std::vector<std::string> paths = Paths(4);
    recent.SetFiles(paths);
    // The observer is asked, but after its refusal the path is neither moved to the front nor
    // removed.
    menu.actions()[0]->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(observer.selected, std::vector<std::string>{paths[1]});
    EXPECT_EQ(recent.GetFiles(), paths);
    EXPECT_EQ(menu.actions().size(), 3);
}

TEST_F(RecentMenuTest, MenuGoneFirstIsHarmless)
{
    auto* owned = new QMenu;
    Gui::RecentMenuMediator recent(owned, &observer, 10);
    recent.SetFiles(Paths(3));
    delete owned;
    // The list of files does not depend on the menu and is kept up after the menu is gone.
    recent.AddFile("/projects/new.kvprj");
    EXPECT_EQ(recent.GetFiles().front(), "/projects/new.kvprj");
}

// Keeps the commands in the order they arrive, so that a wrong or doubled call shows in the
// comparison.
class HelpObserver : public Gui::HelpMenuMediator::Observer {
public:
    void OnlineServicesSelected() override { calls.push_back("online"); }
    void AboutSelected() override { calls.push_back("about"); }
    void CheckForUpdatesSelected() override { calls.push_back("updates"); }

    std::vector<std::string> calls;
};

// Asks for the optional entries. "Release Notes", "Check For Updates" and "About" are not set
// here, yet they belong to the menu expected below.
Gui::HelpMenuOptions MainWindowOptions()
{
    Gui::HelpMenuOptions options;
    options.OnlineServices = true;
    options.Manual = true;
    options.CRSManual = true;
    return options;
}

TEST(HelpMenuTest, MainWindowMenuReadsInOrder)
{
    WidgetTest::Application();
    QMenu menu;
    // The mediator replaces what the menu held before, so this entry must not appear among the
    // captions.
    menu.addAction("old item");
    HelpObserver observer;
    Gui::HelpMenuMediator help("Korvatel", &menu, &observer, MainWindowOptions());
    EXPECT_EQ(Captions(menu), (std::vector<std::string>{"Manual", "CRS Manual", "Release Notes", "-",
                                                        "Online Services", "-", "Check For Updates", "About"}));
    const QList<QAction*> actions = menu.actions();
    // The data of an action is its command number, not its position: "CRS Manual" is at index 1
    // and has number 2.
    EXPECT_EQ(actions[1]->data().toInt(), 2);
    // The indexes count separators too: 4 is "Online Services", 6 "Check For Updates" and 7
    // "About".
    actions[4]->trigger();
    actions[6]->trigger();
    actions[7]->trigger();
    actions[3]->trigger();  // a separator does nothing
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"online", "updates", "about"}));
}

TEST(HelpMenuTest, NoObserverIgnoresTheCommands)
{
    WidgetTest::Application();
    QMenu menu;
    Gui::HelpMenuMediator help("Korvatel", &menu, nullptr, MainWindowOptions());
    for (QAction* action : menu.actions()) {
        // Only the higher numbers are triggered. "CRS Manual", with number 2, stays out because it
        // opens a document instead of calling the observer.
        if (action->data().toInt() >= 5)
            action->trigger();
    }
    // There is nothing to compare: the test passes when the clicks return without using the
    // missing observer.
    SUCCEED();
}

TEST(HelpMenuTest, MissingDocumentShowsTheFullPath)
{
    WidgetTest::Application();
    TestSupport::TempFolder help;
    Gui::FakePrompterScope prompter;
    QMenu menu;
    Gui::HelpMenuMediator mediator("Korvatel", &menu, nullptr, MainWindowOptions());
    // The folder is new and empty, so the manual cannot be found. The message must name the full
    // path, to show the user where the file was expected.
    mediator.SetHelpFolder(help.Path().string());
    menu.actions()[0]->trigger();  // Manual
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "Unable to find file:\n\n" + help.File("Manual/Korvatel_Manual.pdf"));
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageError);
    EXPECT_EQ(prompter.messages[0].buttons, Gui::ButtonsOk);
}

// Takes the place of the desktop, so that no application is started. It records the first
// argument, the document's path, and returns a result the test can choose; the default of 42
// counts as success, as no message follows it.
class RecordingOpener : public Utils::DesktopOpener {
public:
    int Open(const std::vector<std::string>& arguments) override
    {
        opened.push_back(arguments.front());
        return result;
    }
    std::vector<std::string> opened;
    int result = 42;
};

TEST(HelpMenuTest, DocumentOpensWithTheDesktopApplication)
{
    WidgetTest::Application();
    TestSupport::TempFolder help;
    TestSupport::WriteFile(help.Path() / "Korvatel_Release.pdf", "%PDF-1.4");
    Gui::FakePrompterScope prompter;
    RecordingOpener opener;
    // The opener is registered for the whole process by pointer, so it has to be taken back before
    // this local object goes out of scope.
    Utils::SetDesktopOpener(&opener);
    QMenu menu;
    Gui::HelpMenuMediator mediator("Korvatel", &menu, nullptr, MainWindowOptions());
    mediator.SetHelpFolder(help.Path().string());
    // The release notes lie in the help folder itself, while the manuals are in its "Manual"
    // subfolder.
    menu.actions()[2]->trigger();  // Release Notes
    Utils::SetDesktopOpener(nullptr);
    EXPECT_EQ(opener.opened, std::vector<std::string>{help.File("Korvatel_Release.pdf")});
    EXPECT_TRUE(prompter.messages.empty());
}

// A desktop without an application for PDF documents opens nothing: the click is
// answered with a message instead of silence.
TEST(HelpMenuTest, DocumentNoApplicationOpensIsReported)
{
    WidgetTest::Application();
    TestSupport::TempFolder help;
    std::filesystem::create_directories(help.Path() / "Manual");
    // The document has to exist, or the click would be answered with "Unable to find file"
    // instead.
    TestSupport::WriteFile(help.Path() / "Manual" / "CRS_Manual.pdf", "%PDF-1.4");
    Gui::FakePrompterScope prompter;
    RecordingOpener opener;
    // The opener is still called with the path; its result alone makes the difference between
    // silence and the message.
    opener.result = Utils::ShellNoAssociation;
    Utils::SetDesktopOpener(&opener);
    QMenu menu;
    Gui::HelpMenuMediator mediator("Korvatel", &menu, nullptr, MainWindowOptions());
    mediator.SetHelpFolder(help.Path().string());
    menu.actions()[1]->trigger();  // CRS Manual
    // Taken back before the checks, because a failing ASSERT returns from the test at once and
    // would leave the pointer registered.
    Utils::SetDesktopOpener(nullptr);
    EXPECT_EQ(opener.opened, std::vector<std::string>{help.File("Manual/CRS_Manual.pdf")});
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "Unable to open file:\n\n" + help.File("Manual/CRS_Manual.pdf") +
                                             "\n\nThe desktop has no application for this kind of file.");
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageError);
}

}  // namespace
