#pragma once
// The main window: the view of the main window controller, the host of the forms
// the controller opens, and the owner of the project setup frame (in its body), the
// plot window and the log window (top-level windows of their own). Every button,
// check box and menu item becomes one controller operation; the window shows the
// project, user and grid-unit status and keeps its own and the log window's
// placement in the settings file.

#include "app/Logger.h"
#include "gui/common/qt/HelpMenuMediator.h"
#include "gui/common/qt/RecentMenuMediator.h"
#include "gui/main/controller/MainFormDialogs.h"
#include "gui/main/controller/MainFormView.h"
#include "gui/main/setup/ProjectSetupFrameObserver.h"
#include "gui/plot/preplot/PlotImageFormObserver.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QMenu;
class QProgressBar;
class QPrintDialog;
class QPrinter;
class QProgressDialog;
class QStatusBar;
class QTimer;
class QToolButton;

namespace Gui {

class MainFormController;
class StatusBarMediator;
class TLogView;
class TPlotImageForm;
class TProjectSetupFrame;
class WinParmsMediator;

// The forms the window opens for its controller, one function each; by default the
// forms' own Show functions (tests put recording ones in their place). A form that
// stays open is returned so that it can go before the controller; an empty function
// means the form is not part of this build.
struct MainFormForms {
    std::function<void(QWidget* owner, const std::string& multiuserFolder)> UserManager;
    std::function<bool(QWidget* owner, const KorvatelSettings& settings, bool multiuserModeMayBeSwitchedOff,
                       SettingsFormValues& values)>
        Settings;
    std::function<QWidget*(QWidget* owner, const ChangeLogFormParms& parms)> ChangeLog;
    std::function<QWidget*(QWidget* owner, Domain::KorvatelProject& project, const std::string& templatesFolder,
                           Domain::TemplateManagerObserver* observer)>
        TemplateManager;
    std::function<OnlineServicesDialogResult(QWidget* owner, const OnlineServicesDialogParms& parms)> OnlineServices;
    std::function<void(const std::string& caption, const App::AboutInfo& info)> About;
    std::function<void(const std::string& productName, int& updateCheckFrequency, App::TDateTime& lastUpdateCheck)>
        PeriodicUpdateCheck;
    std::function<void(const std::string& productName)> UpdateCheckNow;
    std::function<bool(ImportP6Options& options, const std::string& fileName)> ImportP6;
    // Creates the coordinate conversion form; false when it could not start.
    std::function<QWidget*(QWidget* owner, const CoordinateConversionsParms& parms, bool& ok)> CoordinateConversions;
};

// The forms of this build.
MainFormForms DefaultMainFormForms();

// The window shown while the program does a long step the user waits for (the
// reference store's build at the first start): a busy bar, no Cancel, modal over
// the owner.
std::unique_ptr<QProgressDialog> CreateProgressWindow(QWidget* owner, const std::string& caption,
                                                      const std::string& text);

// File > Printer Setup: the platform's printer dialog in set-up mode over the
// printer the program prints with.
std::unique_ptr<QPrintDialog> CreatePrinterSetupDialog(QPrinter& printer, QWidget* owner);

// The project name typed into the new-project dialog: not empty, ".", ".." and
// without "/".
bool IsValidProjectName(const std::string& name);

class TMainForm : public QMainWindow,
                  public MainFormView,
                  public MainFormDialogs,
                  public RecentMenuMediator::Observer,
                  public HelpMenuMediator::Observer,
                  public PlotImageFormObserver,
                  public ProjectSetupFrameObserver,
                  public App::LogViewObserver {
public:
    static constexpr int ClientWidth = 884;
    static constexpr int ClientHeight = 661;
    static constexpr int RecentEntries = 10;

    // The settings file at settingsPath (empty: the application settings file)
    // keeps the window's settings and placements; the controller reads it too.
    explicit TMainForm(const std::string& settingsPath = {}, MainFormForms forms = DefaultMainFormForms());
    ~TMainForm() override;

    // The command line's project, opened by the start-up sequence.
    void SetStartUpArguments(const std::vector<std::string>& arguments);

    MainFormController& Controller() { return *controller; }
    TProjectSetupFrame* SetupFrame() const;
    TPlotImageForm* PlotWindow() const;
    TLogView* LogWindow() const;
    bool IsStarted() const { return started; }
    // The open text viewers.
    std::vector<TLogView*> TextViewers() const;

    // Form events and handlers.
    void FormActivate();
    void StartupTimerTimer();
    // The close rules: true when the window may close.
    bool FormCloseQuery();
    void RunButtonClick();
    void SaveFileButtonClick();
    void AutorunClick();
    void ProjectEditModeSelectionStateChanged(bool readWrite);

    // Internal operations, public for the menus and the tests.
    void UpdateView();
    void ShowUserMode(const App::Settings& settings);
    void ShowProcessRunning();
    void ShowProcessIdle();
    void SetEditModeSwitch(bool readWrite);
    void HandleProjectChange(ProjectChangeKind kind);
    void RunPreplot(bool automatic);
    void BuildVersionMenus();
    // Asks, in the dialog of the caption, until a valid name is given or the
    // dialog is cancelled.
    bool AskProjectNameAndFolder(const std::string& caption, std::string& name, std::string& folder);

    // Menu commands.
    void PrinterSetup();
    void NewProject();
    void OpenProject();
    void SaveProject();
    void SaveProjectAs();
    void DeleteProject();
    void ImportP6File();
    void ImportLindrelProject();
    void ShowPlotWindow(bool show);
    void ShowLogWindow(bool show);

    // MainFormView
    void Refresh() override;
    void ProcessStarted() override;
    void ProcessStopped() override;
    bool AskSaveFileName(std::string& fileName) override;
    void UserModeChanged(const App::Settings& settings) override;
    bool HasUnsavedGeodeticChanges() override;
    void RedrawPlotter(const std::string& plotterName) override;
    void ShowLog() override;
    void DismissQuestion() override;

    // MainFormDialogs
    void RunWithProgress(const std::string& caption, const std::string& text,
                         const std::function<void()>& work) override;
    void ShowUserManager(const std::string& multiuserFolder) override;
    bool ShowSettings(const KorvatelSettings& settings, bool multiuserModeMayBeSwitchedOff,
                      SettingsFormValues& values) override;
    void ShowTextFile(const std::string& path, const std::string& caption) override;
    void ShowChangeLog(const ChangeLogFormParms& parms) override;
    void ShowTemplateManager(Domain::KorvatelProject& project, const std::string& templatesFolder,
                             Domain::TemplateManagerObserver& observer) override;
    OnlineServicesDialogResult ShowOnlineServices(const OnlineServicesDialogParms& parms) override;
    void ShowAbout(const std::string& caption, const App::AboutInfo& info) override;
    void CheckForUpdatesPeriodically(const std::string& productName, int& updateCheckFrequency,
                                     App::TDateTime& lastUpdateCheck) override;
    void CheckForUpdatesNow(const std::string& productName) override;
    bool RunImportP6Dialog(ImportP6Options& options, const std::string& fileName) override;
    bool CreateCoordinateConversions(const CoordinateConversionsParms& parms) override;
    void ShowCoordinateConversions() override;
    void CloseCoordinateConversions() override;

    // RecentMenuMediator::Observer
    bool RecentFileSelected(const std::string& path) override;
    // HelpMenuMediator::Observer
    void OnlineServicesSelected() override;
    void AboutSelected() override;
    void CheckForUpdatesSelected() override;
    // PlotImageFormObserver
    void SegmentDirectionNodesChanged(bool accepted) override;
    void LineDirectionChanged() override;
    void PlotWindowClosed() override;
    void PreplotEdited() override;
    void LinesTrimmed() override;
    void PlotOptionsChanged() override;
    // ProjectSetupFrameObserver
    void LineDirectionPickStarted() override;
    void LineDirectionPickEnded() override;
    void SegmentDirectionDefinitionStarted() override;
    void SegmentDirectionDefinitionEnded() override;
    void ProjectParmsChanged(ProjectChangeKind kind) override;
    bool SurveyInputsReplacing(InputsReplaced what) override;
    void LogLines(const std::vector<std::string>& lines) override;
    // App::LogViewObserver
    void LogViewClosed() override;

    // The controls, by their names.
    QToolButton* RunButton = nullptr;
    QToolButton* OpenOutputFolderButton = nullptr;
    QToolButton* OpenPDFReportButton = nullptr;
    QToolButton* OpenTextReportButton = nullptr;
    QToolButton* EditFileButton = nullptr;
    QToolButton* SaveFileButton = nullptr;
    QCheckBox* Autorun = nullptr;
    QToolButton* ProjectEditModeSelection = nullptr;
    QWidget* ProjectSetupPanel = nullptr;
    QProgressBar* ProgressMarquee = nullptr;
    QStatusBar* StatusBar = nullptr;
    QStatusBar* GridUnitsStatusBar = nullptr;
    QTimer* StartupTimer = nullptr;

    QMenu* MainMenuFileMenu = nullptr;
    QAction* MainMenuFilePrinterSetup = nullptr;
    QAction* MainMenuFileExit = nullptr;
    QMenu* MainMenuProjectMenu = nullptr;
    QMenu* MainMenuProjectRecent = nullptr;
    QMenu* MainMenuVersionMenu = nullptr;
    QMenu* MainMenuVersionOpenVersion = nullptr;
    QMenu* MainMenuVersionDeleteVersion = nullptr;
    QMenu* MainMenuUserMenu = nullptr;
    QMenu* MainMenuViewMenu = nullptr;
    QMenu* MainMenuToolsMenu = nullptr;
    QMenu* MainMenuHelpMenu = nullptr;
    QAction* MainMenuProjectNew = nullptr;
    QAction* MainMenuProjectOpen = nullptr;
    QAction* MainMenuProjectSave = nullptr;
    QAction* MainMenuProjectSaveAs = nullptr;
    QAction* MainMenuProjectDelete = nullptr;
    // The folder items and Open Change Log: enabled only with a project open.
    std::vector<QAction*> projectOpenActions;
    QAction* MainMenuVersionNewVersion = nullptr;
    QAction* MainMenuViewPlot = nullptr;
    QAction* MainMenuViewLog = nullptr;

    // The image of a button (0 run with the preplot current, 1 output folder, 2 PDF
    // report, 3 text report, 4 edit file, 5 save file, 6 run), kept in the button's
    // "imageIndex" property.
    static void SetButtonImage(QToolButton* button, int index);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    class TemplateAppliedRelay;

    std::unique_ptr<App::Settings> OpenSettings() const;
    void BuildControls();
    void BuildMenus();
    QToolButton* AddButton(QWidget* panel, const char* hint, int image);
    // Text viewers, the forms the controller opened, the plot window and the setup
    // frame, before the controller and its model go.
    void DeleteProjectWindows();
    // The close rules passed: every other window of the program closes with this
    // one, so that no window keeps the program running once it has closed. Windows
    // that may refuse (a form with its own questions) are asked first, by
    // CloseOtherWindows; false when one refused.
    bool CloseOtherWindows();
    void HideOwnWindows();
    // At the first start, with no placement saved: the plot window right of this
    // one and the log window below it, none on another.
    void KeepCompanionsOffTheMainWindow();
    void PlaceWindowsSideBySide();
    // The project file chosen in an open chooser, made canonical; empty when cancelled.
    std::string ChooseProjectFile(const std::string& title, const std::vector<std::string>& filters,
                                  const std::string& folder);
    int VersionCount() const { return versionCount; }

    std::string settingsPath;
    MainFormForms forms;
    bool started = false;
    bool shuttingDown = false;
    // The user agreed to stop the run to close the window: it closes once the run ended.
    bool closeWhenRunStops = false;
    int versionCount = 0;
    // The project's line direction as "Set from polygon" was pressed: a picked one refused goes back to it.
    double lineDirectionBeforePick = 0.0;
    std::vector<std::string> startUpArguments;
    std::unique_ptr<MainFormController> controller;
    QPointer<TProjectSetupFrame> setupFrame;
    QPointer<TPlotImageForm> plotWindow;
    QPointer<TLogView> logWindow;
    std::vector<QPointer<QWidget>> openForms;
    QPointer<QWidget> coordinateConversions;
    std::unique_ptr<TemplateAppliedRelay> templateRelay;
    std::unique_ptr<RecentMenuMediator> recentMediator;
    std::unique_ptr<HelpMenuMediator> helpMediator;
    std::unique_ptr<WinParmsMediator> mainPlacement;
    std::unique_ptr<WinParmsMediator> logPlacement;
    std::unique_ptr<StatusBarMediator> statusMediator;
    std::unique_ptr<StatusBarMediator> gridUnitsMediator;
};

}  // namespace Gui
