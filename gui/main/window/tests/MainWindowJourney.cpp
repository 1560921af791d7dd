/*
 * Drives a real main window through simulated mouse and key events, so that a test can open a
 * project, fill in its pages, run it and look at what was saved. SetUp points the configuration
 * and data homes into the test's own folder and writes a settings file there before a window is
 * built; TearDown undoes this in reverse. StartOn creates the window and records projectPath,
 * which Restart, SavedKey and SavedProject rely on later. The lookup helpers answer null when
 * nothing matches, and the acting helpers turn that into a test failure or a false result. Modal
 * dialogs are answered by a handler registered before the click that opens them.
 */
#include "gui/main/window/tests/MainWindowJourney.h"

#include "app/FileUtils.h"
#include "app/IniSettings.h"
#include "domain/project/data/Settings.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "gui/common/dialogs/qt/LogView.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/common/qt/tests/WidgetTestApplication.h"
#include "gui/crs/tests/BuiltReferenceStore.h"
#include "gui/main/CommandLine.h"
#include "gui/main/tests/ChildRun.h"
#include "gui/main/tests/ProgramOutputWriters.h"  // the runs write as the program's do
#include "gui/main/controller/MainFormController.h"
#include "gui/crs/qt/TEPSG_EntitySelectionFrame.h"
#include "gui/crs/qt/TMultiCRSSelectionFrame.h"
#include "gui/main/setup/qt/TProjectSetupFrame.h"
#include "domain/preplot/output/report/qt/QtReportWriterFactory.h"
#include "gui/plot/preplot/PreplotPlotReport.h"
#include "gui/plot/qt/QtPlotSurfaceProvider.h"
#include "gui/plot/window/qt/QtPlotImageFrame.h"
#include "gui/plot/window/qt/TMoveNodeDialog.h"
#include "gui/plot/window/qt/TPlotImageForm.h"
#include "gui/main/window/tests/PlotDrags.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <filesystem>

namespace Journey {

namespace {

// Drops the mnemonic marker, so that a caption written "&OK" is found as "OK". The caption is
// taken by value because remove() changes the string in place.
QString Plain(QString caption) { return caption.remove('&'); }

// The window's runs write their PDF files as the program's do: main installs the
// report writers' Qt back ends and the report's preplot sketch on Qt plot surfaces.
class ProgramReportWriters : public ::testing::Environment {
public:
    void SetUp() override
    {
        App::ReportWriterFactory::InstallQtReportBackEnds();
        Domain::InstallPreplotPlotReport(&surfaces);
    }

private:
    // Installed by address, so it has to outlive SetUp; as a member it lives as long as the
    // environment, which GoogleTest owns once it is registered.
    Gui::QtPlotSurfaceProvider surfaces;
};

::testing::Environment* const ReportWritersInstalled = ::testing::AddGlobalTestEnvironment(new ProgramReportWriters);

}  // namespace

void MainWindowJourney::SetUp()
{
    ControllerFixture::SetUp();
    // GTEST_SKIP returns from SetUp at this point, but TearDown still runs, so TearDown has to
    // cope with a null form and with homes that were never set.
    if (!BuiltReferenceStore::Exists())
        GTEST_SKIP() << "no reference store at " << BuiltReferenceStore::Path();
    WidgetTest::Application();

    // The real installation's grids, when it has them, serve here too.
    const std::filesystem::path installedGrids = std::filesystem::path(App::DefaultDatabasesFolder()) / "NTv2";
    // The installed grids' path is taken above, before the homes change; the folder functions
    // called from here on are meant to answer for the test's own homes.
    configHome.emplace("XDG_CONFIG_HOME", PathOf("xdg/config").c_str());
    dataHome.emplace("XDG_DATA_HOME", PathOf("xdg/data").c_str());
    databasesFolder = App::DefaultDatabasesFolder();
    const std::filesystem::path databases(databasesFolder);
    std::filesystem::create_directories(databases / "EPSG");
    // This overload throws if the link cannot be made or already exists, so the test needs a fresh
    // folder. The reference store is required, unlike the grids below.
    std::filesystem::create_symlink(BuiltReferenceStore::Path(), databases / "EPSG/epsg_v10.db");
    // The grids are optional: with the error_code overloads a missing folder or a failed link is
    // passed over and the test goes on without them.
    std::error_code error;
    if (std::filesystem::is_directory(installedGrids, error))
        std::filesystem::create_directory_symlink(installedGrids, databases / "NTv2", error);

    std::filesystem::create_directories(App::GetUserSettingsFolder());
    xdgSettingsPath = App::GetUserSettingsFolder() + "/" + App::GetSettingsFileName();
    // The settings are saved to disk before any window exists, so that a window started later
    // finds the test's folders in them.
    App::Settings settings(xdgSettingsPath);
    settings.settings.DatabasesPath = databasesFolder;
    settings.settings.MasterProjectsDir = App::DefaultProjectsFolder();
    settings.settings.TemplatesDir = App::DefaultTemplatesFolder();
    settings.settings.UpdateCheckFrequency = 4;  // "Never"
    settings.Save();
    std::filesystem::create_directories(settings.settings.MasterProjectsDir);
    std::filesystem::create_directories(settings.settings.TemplatesDir);
    // The window's own settings file is the one of the XDG home.
    settingsPath = xdgSettingsPath;

    // The default forms are kept except for the two update checks, which are replaced by functions
    // that do nothing, so a test never waits for or depends on an update server.
    forms = Gui::DefaultMainFormForms();
    forms.PeriodicUpdateCheck = [](const std::string&, int&, App::TDateTime&) {};
    forms.UpdateCheckNow = [](const std::string&) {};
}

// The order matters: a run still going is waited for while the window exists to follow it, and the
// window is destroyed before the two environment variables are put back, so that its destructor
// still sees the test's homes.
void MainWindowJourney::TearDown()
{
    if (form && form->Controller().IsProcessRunning())
        WaitForRun();
    form.reset();
    dataHome.reset();
    configHome.reset();
    ControllerFixture::TearDown();
}

// Copies the example and opens the copy. The canonical path is both what the window is given and
// what the caller gets back, so links in the temporary folder's path do not make the two differ.
std::string MainWindowJourney::Start(const std::string& example, const std::string& copyName)
{
    const std::string path = std::filesystem::weakly_canonical(CopyExample(example, copyName)).string();
    StartOn(path);
    return path;
}

// An empty path starts the window without a project argument. FormActivate is called directly, and
// the start is then awaited for up to five seconds. projectPath is read back from the model
// instead of being copied from the argument, so it also holds when no argument was given.
Gui::TMainForm& MainWindowJourney::StartOn(const std::string& path)
{
    form = std::make_unique<Gui::TMainForm>(std::string(), forms);
    if (!path.empty())
        form->SetStartUpArguments({path});
    form->show();
    form->FormActivate();
    EXPECT_TRUE(QTest::qWaitFor([this] { return form->IsStarted(); }, 5000));
    projectPath = form->Controller().GetModel().project.path;
    // A 2D-geometry project runs once on opening.
    WaitForRun();
    return *form;
}

// False means either that there is no window or that the window refused the close event; in the
// second case the form is kept. projectPath stays set after a close, so the saved file can still
// be read.
bool MainWindowJourney::CloseWindow()
{
    if (!form || !form->close())
        return false;
    form.reset();
    QTest::qWait(10);
    return true;
}

// The path is copied first because StartOn takes it by reference and assigns projectPath itself. A
// window that refused to close fails the test but is destroyed all the same, so the new one does
// not share the screen with it.
Gui::TMainForm& MainWindowJourney::Restart()
{
    const std::string path = projectPath;
    EXPECT_TRUE(CloseWindow()) << "the window refused to close";
    form.reset();
    return StartOn(path);
}

Domain::KorvatelProject& MainWindowJourney::Project() { return form->Controller().GetModel().project; }

// Hidden top-level widgets are included too; callers that need a visible one check for themselves.
std::vector<QWidget*> MainWindowJourney::Windows()
{
    std::vector<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        windows.push_back(widget);
    return windows;
}

QWidget* MainWindowJourney::WindowTitled(const QString& caption)
{
    for (QWidget* window : Windows())
        if (window->isVisible() && window->windowTitle() == caption)
            return window;
    return nullptr;
}

// A null widget means that the search covers all top-level windows.
std::vector<QWidget*> MainWindowJourney::Roots(QWidget* within)
{
    return within != nullptr ? std::vector<QWidget*>{within} : Windows();
}

// A visible button wins over a hidden one with the same caption, wherever they stand in the
// search. The first hidden match is the fallback, so a test can tell a button that is hidden from
// one that does not exist.
QAbstractButton* MainWindowJourney::Button(const QString& caption, QWidget* within)
{
    QAbstractButton* hidden = nullptr;
    for (QWidget* root : Roots(within)) {
        for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
            if (Plain(button->text()) != caption)
                continue;
            if (button->isVisible())
                return button;
            if (hidden == nullptr)
                hidden = button;
        }
    }
    return hidden;
}

// Finds the field that belongs to a label: its buddy if that has the wanted type, otherwise the
// nearest visible widget on its row. The type comes as a meta-object, whose cast() does at run
// time what qobject_cast does for a type known at compile time.
QWidget* MainWindowJourney::BesideLabel(const QString& caption, QWidget* within, const QMetaObject* type)
{
    for (QWidget* root : Roots(within)) {
        for (QLabel* label : root->findChildren<QLabel*>()) {
            if (Plain(label->text()) != caption || label->parentWidget() == nullptr)
                continue;
            if (QWidget* buddy = label->buddy(); buddy != nullptr && type->cast(buddy))
                return buddy;
            // The nearest widget of the type to the right of the label, on its row.
            const QRect at(label->mapTo(label->window(), QPoint(0, 0)), label->size());
            QWidget* nearest = nullptr;
            int distance = 0;
            // The candidates come from the label's whole window, not just from the given root.
            // Both rectangles are in window coordinates, so widgets in different containers can be
            // compared.
            for (QWidget* candidate : label->window()->findChildren<QWidget*>()) {
                if (!type->cast(candidate) || !candidate->isVisible())
                    continue;
                const QRect box(candidate->mapTo(candidate->window(), QPoint(0, 0)), candidate->size());
                // Being on the same row means that the vertical extents overlap. For a label at
                // left 10, top 50, sized 80 by 20, right is 89 and bottom 69: a field at left 100
                // with top 46 and bottom 73 qualifies at distance 11 and beats one at left 240,
                // distance 151, while a field with top 80 is skipped.
                if (box.left() < at.right() || box.bottom() < at.top() || box.top() > at.bottom())
                    continue;
                if (nearest == nullptr || box.left() - at.right() < distance) {
                    nearest = candidate;
                    distance = box.left() - at.right();
                }
            }
            if (nearest != nullptr)
                return nearest;
        }
    }
    return nullptr;
}

// The tab text is compared as it stands, without removing a mnemonic marker. An unknown caption
// gives null.
QWidget* MainWindowJourney::SetupPage(const QString& caption)
{
    Gui::TProjectSetupFrame* frame = form->SetupFrame();
    for (int index = 0; index < frame->PageControl->count(); ++index)
        if (frame->PageControl->tabText(index) == caption)
            return frame->PageControl->widget(index);
    return nullptr;
}

// Clicks the tab as a user would instead of setting the index. False covers both an unknown
// caption and a click after which the page did not become current.
bool MainWindowJourney::ShowSetupPage(const QString& caption)
{
    QTabWidget* pages = form->SetupFrame()->PageControl;
    QTabBar* bar = pages->tabBar();
    for (int index = 0; index < pages->count(); ++index) {
        if (pages->tabText(index) != caption)
            continue;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        return pages->currentIndex() == index;
    }
    return false;
}

// A failed ASSERT returns only from this helper: the test is marked as failed, but the caller
// carries on unless it checks for the failure itself.
void MainWindowJourney::Click(QAbstractButton* button)
{
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << Plain(button->text()).toStdString();
    // A check box or radio button takes clicks on its box and its text, which
    // start at its left edge; the middle of a wide one may be neither.
    QPoint where = button->rect().center();
    // For a check box 300 wide and 20 high the centre is at x 149 and the click goes to x 10. One
    // only 16 wide keeps its centre, x 7, because the smaller value is taken.
    if (qobject_cast<QCheckBox*>(button) != nullptr || qobject_cast<QRadioButton*>(button) != nullptr)
        where.setX(std::min(where.x(), button->height() / 2));
    QTest::mouseClick(button, Qt::LeftButton, {}, where);
}

// A button that exists but is hidden passes the null check here and fails in the other overload,
// so the message tells the two cases apart.
void MainWindowJourney::Click(const QString& caption, QWidget* within)
{
    QAbstractButton* button = Button(caption, within);
    ASSERT_NE(button, nullptr) << "no button \"" << caption.toStdString() << "\"";
    Click(button);
}

// Replaces the whole text. The selection is made after the click, which would otherwise clear it,
// and Delete empties the field even when the new text is empty. The closing Tab moves the focus
// on, so that handlers of a finished edit run.
void MainWindowJourney::Type(QLineEdit* edit, const QString& text)
{
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->isVisible() && edit->isEnabled() && !edit->isReadOnly()) << edit->objectName().toStdString();
    edit->setFocus(Qt::MouseFocusReason);
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
}

// Chooses an item through the opened list, so that the combo box's own signals fire. False means
// that the box cannot be used, the text was not found, the list did not open or the choice did not
// stick.
bool MainWindowJourney::Choose(QComboBox* combo, const QString& text)
{
    if (combo == nullptr || !combo->isVisible() || !combo->isEnabled())
        return false;
    // A list of several columns (the EPSG lists: code, name) is searched in each.
    const QAbstractItemModel* model = combo->model();
    auto find = [&](bool exact) {
        for (int item = 0; item < combo->count(); ++item)
            for (int column = 0; column < model->columnCount(); ++column) {
                const QString shown = model->index(item, column).data().toString();
                if (exact ? shown == text : shown.contains(text))
                    return item;
            }
        return -1;
    };
    // An exact match anywhere in the list goes before a partial one: in a list of "12" and "2",
    // the text "2" gives index 1, where a search for contained text alone would stop at 0.
    int index = find(true);
    if (index < 0)
        index = find(false);
    if (index < 0)
        return false;
    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView* list = combo->view();
    if (!QTest::qWaitFor([list] { return list->isVisible(); }, 2000))
        return false;
    // The item made current in the open list, as the arrow keys do, and taken with Enter.
    const QModelIndex item = list->model()->index(index, combo->modelColumn(), list->rootIndex());
    // The row may have matched in another column, but the current item is set in the column that
    // the combo box displays.
    list->setCurrentIndex(item);
    list->scrollTo(item);
    QTest::keyClick(list, Qt::Key_Return);
    (void)QTest::qWaitFor([list] { return !list->isVisible(); }, 2000);
    return combo->currentIndex() == index;
}

// Follows the captions from the menu bar down, clicking each entry and waiting for its submenu. An
// entry that is absent, disabled or hidden ends the walk with false.
bool MainWindowJourney::ChooseMenu(const std::vector<QString>& path)
{
    QMenuBar* bar = form->menuBar();
    QWidget* owner = bar;
    QList<QAction*> actions = bar->actions();
    for (std::size_t step = 0; step < path.size(); ++step) {
        QAction* chosen = nullptr;
        for (QAction* action : actions)
            if (Plain(action->text()) == path[step])
                chosen = action;
        if (chosen == nullptr || !chosen->isEnabled() || !chosen->isVisible())
            return false;
        // QMenuBar and QMenu each have their own actionGeometry with no common base for it. The
        // cast holds because owner is either the bar or a menu set at the end of an earlier step.
        const QRect where =
            owner == bar ? bar->actionGeometry(chosen) : static_cast<QMenu*>(owner)->actionGeometry(chosen);
        QTest::mouseClick(owner, Qt::LeftButton, {}, where.center());
        // The last caption is the command itself, so no submenu is expected after it.
        if (step + 1 == path.size())
            break;
        QMenu* menu = chosen->menu();
        if (menu == nullptr || !QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000))
            return false;
        owner = menu;
        actions = menu->actions();
    }
    QTest::qWait(10);
    // The offscreen platform leaves the closed menu the active window, where a
    // desktop gives the activation back: the window takes the keys again.
    if (QWidget* active = QApplication::activeWindow(); active != nullptr && !active->isVisible() && form) {
        QApplication::setActiveWindow(form.get());
        (void)QTest::qWaitForWindowActive(form.get(), 1000);
    }
    return true;
}

// Waiting with qWaitFor keeps the event loop turning, which lets the window take notice of the
// run's end. Without a window there is nothing to wait for and the answer is true; false means
// that the time ran out.
bool MainWindowJourney::WaitForRun(int timeoutMilliseconds)
{
    if (!form)
        return true;
    const bool ended = QTest::qWaitFor([this] { return !form->Controller().IsProcessRunning(); }, timeoutMilliseconds);
    // The window follows the end of the run with a queued update.
    QTest::qWait(10);
    return ended;
}

Gui::RunOutcome MainWindowJourney::RunFromButton()
{
    QTest::mouseClick(form->RunButton, Qt::LeftButton);
    EXPECT_TRUE(WaitForRun()) << "the run did not end";
    return form->Controller().GetLastRunOutcome();
}

std::string MainWindowJourney::LogText() { return form->LogWindow()->Text(); }

// Image index 0 on the run button counts as the mark being shown. The controller is asked as well,
// so a button that disagrees with the model's state fails the test whichever value is returned.
bool MainWindowJourney::MarkShown()
{
    const bool shown = form->RunButton->property("imageIndex").toInt() == 0;
    EXPECT_EQ(shown, form->Controller().IsPreplotCurrent());
    return shown;
}

// Reads the file anew on each call, so it sees what has been saved and not what the window merely
// holds. A missing key comes back as an empty string.
std::string MainWindowJourney::SavedKey(const std::string& section, const std::string& key) const
{
    const App::IniSettings file(projectPath, true);
    return file.ReadString(section, key, std::string());
}

// Loads the saved file into a separate project, independent of the window's model. A failed read
// marks the test as failed but still returns the project object.
Domain::KorvatelProject MainWindowJourney::SavedProject() const
{
    Domain::KorvatelProject project;
    Domain::KorvatelProjectManager manager;
    EXPECT_TRUE(manager.ReadProject(projectPath, project)) << manager.GetErrorText();
    return project;
}

// Builds the answer of a confirmed dialog, with the name in Text1 and the folder in Text2.
Gui::DialogResult MainWindowJourney::ProjectNameAndFolder(const std::string& name, const std::string& folder)
{
    Gui::DialogResult answer;
    answer.Ok = true;
    answer.Text1 = name;
    answer.Text2 = folder;
    return answer;
}

// The cell must already have an item, since the place to click is taken from the item's rectangle.
// The double click opens the editor, which Qt creates as a child of the viewport; hidden line
// edits there are passed over.
void MainWindowJourney::TypeIntoCell(QTableWidget* grid, int row, int column, const QString& text)
{
    const QPoint cell = grid->visualItemRect(grid->item(row, column)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QLineEdit* editor = nullptr;
    for (QLineEdit* open : grid->viewport()->findChildren<QLineEdit*>())
        if (open->isVisible())
            editor = open;
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's item delegate commits on Return through a queued call, so the event loop needs a turn
    // before the cell holds the new text.
    QTest::qWait(10);
}

// The number is set to 2 before rows 0 and 1 are filled, because TypeIntoCell needs an item in
// each cell. Column 1 then gets -25 and 25, which puts the sources 50 apart and symmetrical about
// zero.
void MainWindowJourney::EnterTwoSources()
{
    ASSERT_TRUE(ShowSetupPage("Vessel"));
    ASSERT_TRUE(Choose(Beside<QComboBox>("Number:", SetupPage("Vessel")), "2"));
    auto* sources = Named<QTableWidget>("VesselSources");
    ASSERT_NE(sources, nullptr);
    for (const auto& [row, x] : {std::pair{0, "-25"}, std::pair{1, "25"}})
        TypeIntoCell(sources, row, 1, x);
}

// The buttons are told apart by their tool tips, which must match in full. The page itself has to
// exist, as the result of SetupPage is used directly.
QAbstractButton* MainWindowJourney::GeometryButton(const QString& toolTip)
{
    for (QPushButton* button : SetupPage("Geometry")->findChildren<QPushButton*>())
        if (button->toolTip() == toolTip)
            return button;
    return nullptr;
}

void MainWindowJourney::DescribeDelimitedXYFile(QWidget* modal, const std::string& path)
{
    Type(Beside<QLineEdit>("File:", modal), QString::fromStdString(path));
    Click("Delimited", modal);
    Type(Beside<QLineEdit>("Format:", modal), "xy");
    Type(Beside<QLineEdit>("Field delimiter:", modal), ",");
    Click("OK", modal);
}

void MainWindowJourney::ChooseTheExamplesSurveyPolygon()
{
    const std::filesystem::path polygon =
        std::filesystem::path(Project().GetProjectDir()) / "Input" / "survey_polygon.csv";
    std::filesystem::create_directories(polygon.parent_path());
    // copy_file without options throws if the target is already there, so the open project must
    // not yet have a polygon file of this name.
    std::filesystem::copy_file(std::filesystem::path(KORVATEL_SOURCE_DIR) / "examples/survey3d/Input/survey_polygon.csv",
                               polygon);
    ASSERT_TRUE(ShowSetupPage("Geometry"));
    // Registered before the click, because a modal dialog holds up the click that opens it until
    // it is closed. The handler therefore runs while polygon, captured by reference, is still in
    // scope.
    QtTestSupport::WhenModal([&polygon](QWidget* modal) { DescribeDelimitedXYFile(modal, polygon.string()); });
    QAbstractButton* button = PolygonFileButton();
    ASSERT_NE(button, nullptr);
    Click(button);
    ASSERT_EQ(Window().Controller().GetModel().surveyPolygon.GetNodeCount(), 4);
}

// The edit button is pressed twice: the first press starts the editing and the second ends it,
// after which the project must hold code 32631. The setup frame's CRS frame has to be the
// multi-CRS kind, since the cast is dereferenced at once.
void MainWindowJourney::ChooseUTM31NAsTheSurveyCRS()
{
    ASSERT_TRUE(ShowSetupPage("Geodetic"));
    auto& crs = *dynamic_cast<Gui::TMultiCRSSelectionFrame*>(Window().SetupFrame()->GetCRSFrame());
    Click(crs.EditButton);
    Click(crs.InputCRSRow->EntityDBGroup->button(0));
    ASSERT_TRUE(Choose(crs.InputCRSRow->Entity, "32631"));
    Type(crs.InputCRSId, "UTM31");
    Click(crs.EditButton);
    ASSERT_EQ(Project().geodetic.selected_crs_code, 32631);
}

// Changes the file on disk and not the model of an open window, so it belongs before the window is
// started. If the read fails, the edit is not called and nothing is written.
void MainWindowJourney::EditProjectFile(const std::string& path,
                                        const std::function<void(Domain::KorvatelProject&)>& edit)
{
    Domain::KorvatelProject project;
    Domain::KorvatelProjectManager manager;
    ASSERT_TRUE(manager.ReadProject(path, project)) << manager.GetErrorText();
    edit(project);
    ASSERT_TRUE(manager.WriteProject(project)) << manager.GetErrorText();
}

// Moves the survey3d example to a US survey foot system, EPSG 2278. The polygon and the bin grid
// have to move together: the polygon becomes a square from 3152000 to 3154000 east and 13529000 to
// 13531000 north, 2000 on a side, and the grid's origin is set on its south-west corner.
std::string MainWindowJourney::CopyInUSFeet(bool run, const std::string& copyName)
{
    const std::filesystem::path path = std::filesystem::weakly_canonical(CopyExample("survey3d", copyName));
    // The extension is replaced on a temporary copy, so path keeps naming the project file.
    // Removing a file that is not there is no error.
    std::filesystem::remove(std::filesystem::path(path).replace_extension(".gpf"));
    TestSupport::WriteFile(path.parent_path() / "Input/survey_polygon.csv",
                           "3152000.00,13529000.00\n3154000.00,13529000.00\n3154000.00,13531000.00\n"
                           "3152000.00,13531000.00\n");
    EditProjectFile(path.string(), [](Domain::KorvatelProject& project) {
        project.geodetic.selected_crs_code = 2278;
        project.geodetic.crs_id_1 = "TXSC";
        project.bin_grid.origin_E = 3152000.0;
        project.bin_grid.origin_N = 13529000.0;
    });
    if (!run)
        return path.string();
    // The run happens in a child process before any window opens the copy, with its temporary
    // folder placed inside the test's own.
    RunTestSupport::ChildRun::Options options;
    options.environment = {{"TMPDIR", PathOf("")}};
    RunTestSupport::ChildRun batch(path.string(), PathOf(copyName + "-run.log"), options);
    EXPECT_EQ(batch.Wait(), Gui::ExitCode::Success) << batch.errorText << batch.Log();
    return path.string();
}

// Keeps the first source and the first streamer and centres the source at X 0. The caller's extra
// edit comes last, so it can override these values; an empty function is skipped.
std::string MainWindowJourney::CopyWithOneSourceAndOneStreamer(
    const std::function<void(Domain::KorvatelProject&)>& more)
{
    const std::string path = CopyExample("survey3d");
    EditProjectFile(path, [&more](Domain::KorvatelProject& project) {
        project.vessel.sources.resize(1);
        project.vessel.sources[0].X = 0.0;
        project.vessel.streamers.resize(1);
        if (more)
            more(project);
    });
    return path;
}

Gui::TPlotImageForm& MainWindowJourney::ShowPlotWindow()
{
    Gui::TPlotImageForm* plot = Window().PlotWindow();
    EXPECT_NE(plot, nullptr);
    // A fixed size, set before the window is shown, gives the plot the same starting area in each
    // test that clicks on it by pixel.
    plot->resize(960, 700);
    plot->show();
    plot->raise();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(plot));
    Wait(50);
    return *plot;
}

void MainWindowJourney::MoveNodeByDialog(Gui::TPlotImageForm& plot, double e, double n, const QString& type,
                                         const QString& first, const QString& second)
{
    // The tool is clicked only when it is not already on, since another click on a checked button
    // could switch it off.
    if (!plot.ToolButton(Gui::PlotToolButton::NodeMove)->isChecked())
        QTest::mouseClick(plot.ToolButton(Gui::PlotToolButton::NodeMove), Qt::LeftButton);
    bool shown = false;
    // Registered before the right click, which does not return until the dialog is closed. An
    // ASSERT in the handler leaves only the handler, so shown carries the result out: it stays
    // false if the dialog was of another type.
    QtTestSupport::WhenModal([&](QWidget* modal) {
        auto* dialog = dynamic_cast<Gui::TMoveNodeDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        shown = true;
        for (int item = 0; item < 3; ++item)
            if (dialog->TypeButton(item)->text() == type)
                QTest::mouseClick(dialog->TypeButton(item), Qt::LeftButton, {},
                                  QPoint(8, dialog->TypeButton(item)->height() / 2));
        Type(dialog->Parm1(), first);
        Type(dialog->Parm2(), second);
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    });
    QTest::mouseClick(plot.PlotFrame()->ImageWidget(), Qt::RightButton, {}, PlotPixel(plot, e, n));
    EXPECT_TRUE(shown);
    Wait(20);
    // The move can set off a run, so the helper returns only after that has ended and the caller
    // sees a settled state.
    EXPECT_TRUE(WaitForRun());
}

}  // namespace Journey
