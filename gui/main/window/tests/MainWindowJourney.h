#pragma once
// Journeys through the real main window, as a user takes them: the real
// Gui::TMainForm with the forms of the program (only the update checks, which
// would go online, are left out), the fake prompter in place of the desktop's
// message boxes, the settings file and the databases folder in a temporary XDG
// home, the reference EPSG store the test run builds (the test is skipped
// without it) and fresh copies of the example projects.
//
// The helpers find the window's widgets by object name or caption, click, type
// and choose with QTest, open the menus, wait for a run, and read what the
// window saved back from disk (the project file's keys, the project as the
// program's own reader reads it).
//
//     class MyJourneyTest : public Journey::MainWindowJourney {};
//     TEST_F(MyJourneyTest, ...) { Start(); ShowSetupPage("Geodetic"); ... }

#include "app/tests/TestSupport.h"
#include "domain/project/model/KorvatelProject.h"
#include "gui/common/qt/QtGuiDispatcher.h"
#include "gui/main/controller/tests/ControllerFixture.h"
#include "gui/main/window/TMainForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QTableWidget;

namespace Gui {
class TPlotImageForm;
}

namespace Journey {

class MainWindowJourney : public ControllerTest::ControllerFixture {
protected:
    // The XDG home, its settings and databases folder, the reference store; skips
    // the test when the test run built no reference store.
    void SetUp() override;
    // The window goes first (it writes its settings), then the XDG home.
    void TearDown() override;

    // A fresh copy of examples/<name> (under projects/, named copyName when given)
    // and the window started on it, as "korvatel PATH" starts it; the project's path.
    std::string Start(const std::string& example = "survey3d", const std::string& copyName = {});
    // The project file on disk read, changed and written again, before a start.
    static void EditProjectFile(const std::string& path, const std::function<void(Domain::KorvatelProject&)>& edit);
    // A copy of the 3D example with one source and one streamer, both at the vessel; its path.
    std::string CopyWithOneSourceAndOneStreamer(const std::function<void(Domain::KorvatelProject&)>& more = {});
    // A copy of the 3D example moved into US survey feet with 8-digit northings
    // (NAD83 / Texas South Central, EPSG 2278): its square at 3,152,000 E and
    // 13,529,000 N and a new geodetic file, which its first run by the batch
    // command (when run) fills with the CRS; its path.
    std::string CopyInUSFeet(bool run = true, const std::string& copyName = "tx2278");
    // The window started on the project file (empty: on the settings' last project).
    Gui::TMainForm& StartOn(const std::string& projectPath);
    // Closes the window as its close box does (the close rules may ask); true when
    // it closed, and the window is then gone.
    bool CloseWindow();
    // Closes the window and starts a new one on the same project: a restart.
    Gui::TMainForm& Restart();

    Gui::TMainForm& Window() { return *form; }
    Domain::KorvatelProject& Project();
    const std::string& ProjectPath() const { return projectPath; }
    const std::string& DatabasesFolder() const { return databasesFolder; }
    const std::string& XdgSettingsPath() const { return xdgSettingsPath; }

    // --- Finding widgets (visible ones first) ----------------------------------
    // Every widget of the program: the main window and the other top-level windows.
    static std::vector<QWidget*> Windows();
    // The top-level window whose title is the caption; null when none shows.
    static QWidget* WindowTitled(const QString& caption);
    template <class T>
    static T* Named(const QString& objectName, QWidget* within = nullptr)
    {
        for (QWidget* root : Roots(within))
            if (T* found = root->objectName() == objectName ? qobject_cast<T*>(root) : nullptr)
                return found;
        for (QWidget* root : Roots(within))
            if (T* found = root->findChild<T*>(objectName))
                return found;
        return nullptr;
    }
    // The button whose text (without "&") is the caption, in the widget or in
    // every window; a visible one before a hidden one.
    static QAbstractButton* Button(const QString& caption, QWidget* within = nullptr);
    // The widget right of the label whose text is the caption, of type T.
    template <class T>
    static T* Beside(const QString& caption, QWidget* within = nullptr)
    {
        return qobject_cast<T*>(BesideLabel(caption, within, &T::staticMetaObject));
    }

    // --- The setup frame ----------------------------------------------------
    // Clicks the setup frame's tab of the caption; false when the page did not show.
    bool ShowSetupPage(const QString& caption);
    // The page of the caption.
    QWidget* SetupPage(const QString& caption);

    // --- A user's steps -----------------------------------------------------
    static void Click(QAbstractButton* button);
    static void Click(const QString& caption, QWidget* within = nullptr);
    // Replaces the text of the edit as typed, then leaves it (Tab).
    static void Type(QLineEdit* edit, const QString& text);
    // Opens the list and takes the first item with the text in one of its columns
    // (else the first whose text contains it) with the keys; false when no item has it.
    static bool Choose(QComboBox* combo, const QString& text);
    // Opens the menu of the main menu bar and clicks the item (a path such as
    // {"Project", "Save"}); false when an item is missing or disabled.
    bool ChooseMenu(const std::vector<QString>& path);
    // Lets the event loop run for the time.
    static void Wait(int milliseconds) { QTest::qWait(milliseconds); }

    // --- Runs ---------------------------------------------------------------
    // The event loop runs until the window's run ended (at most the timeout);
    // false when it did not end in time.
    bool WaitForRun(int timeoutMilliseconds = 180000);
    // Clicks Run and waits for the run to end; the run's outcome.
    Gui::RunOutcome RunFromButton();
    // The text of the log window.
    std::string LogText();
    // The Run button shows the up-to-date mark (and agrees with the controller).
    bool MarkShown();

    // --- Entering what a user types ------------------------------------------
    // The New Project dialog's answer: the project's name and folder, OK.
    static Gui::DialogResult ProjectNameAndFolder(const std::string& name, const std::string& folder);
    // A double click on the cell opens its editor; the text typed over its own, then Enter.
    static void TypeIntoCell(QTableWidget* grid, int row, int column, const QString& text);
    // Two sources 50 m apart on the Vessel page.
    void EnterTwoSources();
    // The plot window shown at 960 by 700 pixels, raised and exposed.
    Gui::TPlotImageForm& ShowPlotWindow();
    // A right click with the plot's Move Node down on the world point: the Move Node
    // dialog, given the item of its type ("Delta E, N", ...) and the two values, answered
    // with OK. The automatic run after the edit has ended on return.
    void MoveNodeByDialog(Gui::TPlotImageForm& plot, double e, double n, const QString& type, const QString& first,
                          const QString& second);
    // The Geometry page's button of the tool tip; null when none has it.
    QAbstractButton* GeometryButton(const QString& toolTip);
    // The Geometry page's button that chooses the survey polygon file.
    QAbstractButton* PolygonFileButton() { return GeometryButton("Edit survey polygon file"); }
    // The input file form (shown modal) describes the file as a delimited "xy" file, OK.
    static void DescribeDelimitedXYFile(QWidget* modal, const std::string& path);
    // The 3D example's survey polygon file copied into the open project's Input
    // folder and chosen on the Geometry page, as a delimited "xy" file.
    void ChooseTheExamplesSurveyPolygon();
    // On the Geodetic page: Edit, WGS 84 / UTM zone 31N ("UTM31") from the
    // reference list, Save.
    void ChooseUTM31NAsTheSurveyCRS();

    // --- What was saved -----------------------------------------------------
    // The key's value as the project file on disk holds it; empty when absent.
    std::string SavedKey(const std::string& section, const std::string& key) const;
    // The project file on disk as the program's reader reads it.
    Domain::KorvatelProject SavedProject() const;

    std::unique_ptr<Gui::TMainForm> form;
    // The forms the next window opens: the program's, without the update checks
    // (which would go online); a test may put its own in their place before Start.
    Gui::MainFormForms forms;

private:
    static std::vector<QWidget*> Roots(QWidget* within);
    static QWidget* BesideLabel(const QString& caption, QWidget* within, const QMetaObject* type);

    Gui::QtGuiDispatcher dispatcher;
    std::optional<TestSupport::ScopedEnvironment> configHome;
    std::optional<TestSupport::ScopedEnvironment> dataHome;
    std::string xdgSettingsPath;
    std::string databasesFolder;
    std::string projectPath;
};

}  // namespace Journey
