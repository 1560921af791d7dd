// Every caption the documents quote in their field tables is one the program's
// windows show: the windows are built here as the program builds them and their
// captions read from the widgets, so that a renamed control fails this test
// instead of leaving the manual stale.

#include "gui/docs/ManualMarkdown.h"

#include "app/tests/TestSupport.h"
#include "domain/epsg/static/EPSG_DB_Populator.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/project/data/Settings.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "gui/common/qt/QtGuiDispatcher.h"
#include "gui/common/qt/tests/WidgetTestApplication.h"
#include "gui/common/tests/FakePrompter.h"
#include "gui/crs/qt/TCRSManagerForm.h"
#include "gui/common/dialogs/qt/LogView.h"  // complete for the form's report window
#include "gui/crs/qt/TCoordConvertForm.h"
#include "gui/main/admin/TemplateManager.h"
#include "gui/main/admin/qt/ChangeManagerForm.h"
#include "gui/main/admin/qt/SettingsForm.h"
#include "gui/main/admin/qt/TemplateEditForm.h"
#include "gui/main/admin/qt/TemplateManagerForm.h"
#include "gui/main/admin/qt/UserManagerForm.h"
#include "gui/main/online/qt/OnlineServicesDialog.h"
#include "gui/main/setup/qt/TProjectSetupFrame.h"
#include "gui/main/window/TMainForm.h"
#include "gui/plot/window/qt/TPlotImageForm.h"
#include "gui/plot/window/qt/TPlotOptionsForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Captions = std::set<std::string>;

// A caption as the user reads it: without the "&" of a keyboard mnemonic.
std::string Plain(const QString& text)
{
    QString plain = text;
    plain.replace("&&", "\x01");
    plain.remove('&');
    plain.replace("\x01", "&");
    return plain.trimmed().toStdString();
}

void AddMenu(const QMenu* menu, Captions& captions)
{
    captions.insert(Plain(menu->title()));
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        captions.insert(Plain(action->text()));
        if (action->menu() != nullptr)
            AddMenu(action->menu(), captions);
    }
}

// Every text a window shows of its own: its title, labels, buttons (and their
// hints, for buttons that show a picture), group boxes, tabs, menus and the
// column headings of its grids, visible or not (a field may be hidden by the
// survey type and still be documented). The windows it owns (the main window's
// plot and log windows) and the part given as `except` are left to their own scopes.
Captions CaptionsOf(const QWidget* window, const QWidget* except = nullptr)
{
    Captions captions;
    captions.insert(Plain(window->windowTitle()));
    if (const auto* main = qobject_cast<const QMainWindow*>(window); main != nullptr && main->menuBar() != nullptr)
        for (const QAction* action : main->menuBar()->actions())
            if (action->menu() != nullptr)
                AddMenu(action->menu(), captions);
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        if (except != nullptr && (widget == except || except->isAncestorOf(widget)))
            continue;
        if (const auto* menu = qobject_cast<const QMenu*>(widget)) {
            // A menu is a window of its own; its owner's decides.
            if (menu->parentWidget() != nullptr && menu->parentWidget()->window() == window->window())
                AddMenu(menu, captions);
            continue;
        }
        if (widget->window() != window->window())
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            captions.insert(Plain(label->text()));
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            captions.insert(Plain(button->text()));
            captions.insert(Plain(button->toolTip()));
        } else if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
            captions.insert(Plain(group->title()));
        } else if (const auto* tabs = qobject_cast<const QTabWidget*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                captions.insert(Plain(tabs->tabText(i)));
        } else if (const auto* table = qobject_cast<const QTableWidget*>(widget)) {
            for (int column = 0; column < table->columnCount(); ++column)
                if (const QTableWidgetItem* item = table->horizontalHeaderItem(column))
                    captions.insert(Plain(item->text()));
            // Grids whose first row holds the headings.
            if (table->rowCount() > 0)
                for (int column = 0; column < table->columnCount(); ++column)
                    if (const QTableWidgetItem* item = table->item(0, column))
                        captions.insert(Plain(item->text()));
        } else if (const auto* tree = qobject_cast<const QTreeWidget*>(widget)) {
            for (int column = 0; column < tree->columnCount(); ++column)
                captions.insert(Plain(tree->headerItem()->text(column)));
        }
    }
    captions.erase("");
    return captions;
}

std::string SourceFile(const std::string& name) { return std::string(KORVATEL_SOURCE_DIR) + "/docs/" + name; }

const char* const Documents[] = {"user-manual.md", "crs-manual.md", "release-notes.md"};

// The program's windows, built once for all the tests of this file, each on a
// scratch copy of the 3D example where it shows a project.
class ProgramWindows {
public:
    ProgramWindows()
    {
        WidgetTest::Application();
        Gui::FakePrompterScope prompter;  // a window that cannot read its data says so, never blocking
        const std::filesystem::path example = std::filesystem::path(KORVATEL_SOURCE_DIR) / "examples" / "survey3d";
        std::filesystem::copy(example, folder.Path() / "survey3d", std::filesystem::copy_options::recursive);
        const std::string projectPath = (folder.Path() / "survey3d" / "survey3d.kvprj").string();
        Domain::KorvatelProjectManager().ReadProject(projectPath, project);
        std::filesystem::create_directories(folder.Path() / "Templates");
        std::filesystem::create_directories(folder.Path() / "Shared");
        std::filesystem::create_directories(folder.Path() / "Reports");

        const std::string settingsPath = folder.File("korvatel.ini");
        {
            App::Settings settings(settingsPath);
            settings.settings.MasterProjectsDir = folder.Path().string();
            settings.settings.TemplatesDir = folder.File("Templates");
            settings.Save();
        }
        Gui::MainFormForms forms = Gui::DefaultMainFormForms();
        forms.PeriodicUpdateCheck = nullptr;
        mainWindow = std::make_unique<Gui::TMainForm>(settingsPath, std::move(forms));
        Add("main-window", mainWindow.get(), mainWindow->SetupFrame());
        // Each menu of the menu bar is a scope of its own: its items, in their order.
        for (const QAction* action : mainWindow->menuBar()->actions()) {
            if (action->menu() == nullptr)
                continue;
            const std::string menu = Plain(action->menu()->title());
            menus.push_back(menu);
            std::vector<std::string>& items = menuItems[menu];
            for (const QAction* item : action->menu()->actions())
                if (!item->isSeparator())
                    items.push_back(Plain(item->text()));
            scopes["menu:" + menu] = Captions(items.begin(), items.end());
        }
        const QTabWidget* pages = mainWindow->SetupFrame()->PageControl;
        for (int i = 0; i < pages->count(); ++i) {
            setupPages.push_back(Plain(pages->tabText(i)));
            scopes["setup:" + setupPages.back()] = CaptionsOf(pages->widget(i));
            scopes["setup-pages"].insert(setupPages.back());
        }
        Add("plot-window", mainWindow->PlotWindow());

        Keep("plot-options", std::make_unique<Gui::TPlotOptionsForm>(nullptr, PlotOptions()));
        KorvatelSettings settings;
        Keep("options", std::make_unique<Gui::TSettingsForm>(nullptr, true, settings));
        templateForm.reset(Gui::ShowTemplateManager(nullptr, project, folder.File("Templates"), nullptr));
        Add("project-templates", templateForm.get());
        templates = std::make_unique<Domain::TemplateManager>(project, folder.File("Templates"), nullptr);
        Keep("edit-template", std::make_unique<Gui::TTemplateEditForm>(nullptr, *templates));
        changeLog.reset(Gui::ShowChangeLog(nullptr, {1}, folder.File("Reports"),
                                           folder.File("survey3d/survey3d.db"), "survey3d"));
        Add("change-log", changeLog.get());
        Keep("manage-users", std::make_unique<Gui::TUserManagerForm>(nullptr, folder.File("Shared")));
        Keep("online-services", std::make_unique<Gui::TOnlineServicesDialog>(nullptr, Gui::OnlineServicesDialogParms{},
                                                                              [](App::FTPObserver*) { return nullptr; }));

        for (auto* store : {&referenceStore, &userStore, &workingStore}) {
            *store = Domain::EPSG::EPSG_DB::CreateInMemory("");
            Domain::EPSG::EPSG_DB_Populator(**store).Run();
        }
        Keep("crs-manager", std::make_unique<Gui::TCRSManagerForm>(nullptr, nullptr, referenceStore.get(),
                                                                     userStore.get(), workingStore.get()));
        Keep("coordinate-conversions",
             std::make_unique<Gui::TCoordConvertForm>(nullptr, "survey3d", folder.File("Reports"),
                                                      folder.File("survey3d/survey3d.gpf"), folder.Path().string()));
        for (const auto& [scope, captions] : titles)
            scopes["windows"].insert(captions);
    }

    // The captions of the scope; null for a scope no window answers to.
    const Captions* Find(const std::string& scope) const
    {
        const auto found = scopes.find(scope);
        return found == scopes.end() ? nullptr : &found->second;
    }
    const std::vector<std::string>& SetupPages() const { return setupPages; }
    // The menu bar's menus, left to right, and the items of each.
    const std::vector<std::string>& Menus() const { return menus; }
    const std::vector<std::string>& MenuItems(const std::string& menu) const { return menuItems.at(menu); }

private:
    void Add(const std::string& scope, const QWidget* window, const QWidget* except = nullptr)
    {
        scopes[scope] = CaptionsOf(window, except);
        titles[scope] = Plain(window->windowTitle());
    }
    void Keep(const std::string& scope, std::unique_ptr<QWidget> window)
    {
        Add(scope, window.get());
        windows.push_back(std::move(window));
    }

    TestSupport::TempFolder folder;
    Domain::KorvatelProject project;
    Gui::QtGuiDispatcher dispatcher;
    std::unique_ptr<Domain::EPSG::EPSG_DB> referenceStore;
    std::unique_ptr<Domain::EPSG::EPSG_DB> userStore;
    std::unique_ptr<Domain::EPSG::EPSG_DB> workingStore;
    std::unique_ptr<Domain::TemplateManager> templates;
    std::unique_ptr<Gui::TMainForm> mainWindow;
    std::unique_ptr<QWidget> templateForm;
    std::unique_ptr<QWidget> changeLog;
    std::vector<std::unique_ptr<QWidget>> windows;
    std::map<std::string, Captions> scopes;
    std::map<std::string, std::string> titles;
    std::vector<std::string> setupPages;
    std::vector<std::string> menus;
    std::map<std::string, std::vector<std::string>> menuItems;
};

class ManualCaptionsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { windows = new ProgramWindows; }
    static void TearDownTestSuite()
    {
        delete windows;
        windows = nullptr;
    }
    static ProgramWindows& Windows() { return *windows; }

private:
    static inline ProgramWindows* windows = nullptr;
};

TEST_F(ManualCaptionsTest, EveryQuotedCaptionIsOnItsWindow)
{
    int quoted = 0;
    for (const char* name : Documents) {
        const Gui::ManualCaptionTables tables = Gui::ReadManualCaptions(TestSupport::ReadFile(SourceFile(name)));
        for (const std::string& error : tables.errors)
            ADD_FAILURE() << "docs/" << name << ": " << error;
        for (const Gui::ManualCaption& caption : tables.captions) {
            const Captions* captions = Windows().Find(caption.scope);
            if (captions == nullptr) {
                ADD_FAILURE() << "docs/" << name << ":" << caption.line << ": no window answers to the scope \""
                              << caption.scope << "\"";
                continue;
            }
            EXPECT_TRUE(captions->count(caption.caption) == 1)
                << "docs/" << name << ":" << caption.line << ": \"" << caption.caption
                << "\" is not a caption of " << caption.scope;
            ++quoted;
        }
    }
    // The documents quote the setup pages, menus and windows at length; a reader that
    // found no tables would pass everything.
    EXPECT_GT(quoted, 200);
}

// The manual's table of the setup pages lists every page of the setup frame, in the
// frame's order.
TEST_F(ManualCaptionsTest, ManualListsEverySetupPage)
{
    std::vector<std::string> listed;
    for (const Gui::ManualCaption& caption :
         Gui::ReadManualCaptions(TestSupport::ReadFile(SourceFile("user-manual.md"))).captions)
        if (caption.scope == "setup-pages")
            listed.push_back(caption.caption);
    EXPECT_EQ(listed, Windows().SetupPages());
    EXPECT_EQ(Windows().SetupPages().size(), 14u);
}

// The table of the enumerated keys names each key's page as the window captions
// it, which is how a refusal of the key names it ("Line Naming: pos 9 is not one
// of its choices"); the bin grid's keys go by "Binning Grid", the label of its
// checks. The table once said "Line Name" for the Line Naming page's keys.
TEST_F(ManualCaptionsTest, TheTableOfChoicesNamesEachKeysPageAsTheWindowCaptionsIt)
{
    const std::string manual = TestSupport::ReadFile(SourceFile("user-manual.md"));
    const std::string heading = "| Page | Key | Choices |\n|---|---|---|\n";
    const std::size_t start = manual.find(heading);
    ASSERT_NE(start, std::string::npos);
    std::set<std::string> pages(Windows().SetupPages().begin(), Windows().SetupPages().end());
    pages.insert("Binning Grid");
    std::map<std::string, std::string> pageOfKey;
    std::istringstream rows(manual.substr(start + heading.size()));
    for (std::string row; std::getline(rows, row) && row.rfind("| ", 0) == 0;) {
        const std::size_t bar = row.find(" | ", 2);
        ASSERT_NE(bar, std::string::npos) << row;
        const std::string page = row.substr(2, bar - 2);
        const std::size_t tick = row.find('`', bar);
        const std::string key = row.substr(tick + 1, row.find('`', tick + 1) - tick - 1);
        EXPECT_EQ(pages.count(page), 1u) << "no page captioned \"" << page << "\" for " << key;
        pageOfKey[key] = page;
    }
    EXPECT_GT(pageOfKey.size(), 20u);
    for (const char* key : {"pos", "numbering_mode", "cmp_for_line_numbering"})
        EXPECT_EQ(pageOfKey[key], "Line Naming") << key;
}

// Each page the manual describes field by field has a table of its own.
TEST_F(ManualCaptionsTest, EverySetupPageHasAFieldTable)
{
    std::set<std::string> tabled;
    for (const Gui::ManualCaption& caption :
         Gui::ReadManualCaptions(TestSupport::ReadFile(SourceFile("user-manual.md"))).captions)
        tabled.insert(caption.scope);
    for (const std::string& page : Windows().SetupPages())
        EXPECT_EQ(tabled.count("setup:" + page), 1u) << page;
}

// The manual has a table per menu of the menu bar, in the menus' order, and each
// lists every item of its menu in the menu's order: an item added, renamed or
// moved to another menu fails here.
TEST_F(ManualCaptionsTest, ManualHasATableOfEveryMenuWithItsItems)
{
    std::vector<std::string> tabled;
    std::map<std::string, std::vector<std::string>> listed;
    for (const Gui::ManualCaption& caption :
         Gui::ReadManualCaptions(TestSupport::ReadFile(SourceFile("user-manual.md"))).captions) {
        if (caption.scope.rfind("menu:", 0) != 0)
            continue;
        const std::string menu = caption.scope.substr(std::string("menu:").size());
        if (tabled.empty() || tabled.back() != menu)
            tabled.push_back(menu);
        listed[menu].push_back(caption.caption);
    }
    EXPECT_EQ(tabled, Windows().Menus());
    for (const std::string& menu : Windows().Menus())
        EXPECT_EQ(listed[menu], Windows().MenuItems(menu)) << menu;
    // File, Project, Version, User, View, Tools and Help.
    EXPECT_EQ(Windows().Menus().size(), 7u);
}

}  // namespace
