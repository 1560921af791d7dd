#include "gui/main/window/TMainForm.h"

#include "app/AppUtils.h"
#include "app/FileUtils.h"
#include "app/IniSettings.h"
#include "app/Logger.h"
#include "app/OwnedFolder.h"
#include "domain/epsg/crs/MultiCRSSelectionEPSGParms.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/data/Settings.h"
#include "domain/project/model/KorvatelProject.h"
#include "gui/common/DialogParms.h"
#include "gui/common/FormPlacement.h"
#include "gui/common/Prompter.h"
#include "gui/common/qt/AboutBox.h"
#include "gui/common/qt/FormUtils.h"
#include "gui/common/qt/Printer.h"
#include "gui/common/qt/StatusBarMediator.h"
#include "gui/common/qt/WinParmsMediator.h"
#include "gui/crs/qt/TCoordConvertForm.h"
#include "gui/main/admin/qt/ChangeManagerForm.h"
#include "gui/main/admin/qt/SettingsForm.h"
#include "gui/main/admin/qt/TemplateManagerForm.h"
#include "gui/main/admin/qt/UserManagerForm.h"
#include "gui/main/controller/MainFormController.h"
#include "gui/common/dialogs/qt/LogView.h"
#include "gui/main/online/qt/ImportP6Form.h"
#include "gui/main/online/qt/OnlineServicesDialog.h"
#include "gui/main/online/qt/WebUpdateForm.h"
#include "gui/main/online/qt/WebUpdateManager.h"
#include "gui/main/setup/qt/TProjectSetupFrame.h"
#include "gui/plot/window/qt/TPlotImageForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QMessageBox>
#include <QPixmap>
#include <QPrintDialog>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <atomic>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

namespace Gui {

namespace {

constexpr const char* ProjectFilter = "Korvatel project files (*.kvprj)";
// The settings file's section of the window placements.
constexpr const char* PlacementSection = "Window";
// The log window's height when the first start places it below the main window.
constexpr int FirstLogHeight = 240;
constexpr int FirstLogMinimumHeight = 120;
// The plot window's width at least, when the first start places it right of the main window.
constexpr int FirstPlotMinimumWidth = 360;
constexpr const char* AllFilesFilter = "All files (*)";
constexpr int ButtonWidth = 58;
constexpr int ButtonHeight = 41;
constexpr int ImageRunCurrent = 0;
constexpr int ImageRun = 6;
constexpr int ImageStop = 7;

std::string CanonicalPath(const std::string& path)
{
    if (path.empty())
        return path;
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    return error ? path : canonical.string();
}

bool FileExists(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

constexpr QSize ButtonIconSize(32, 32);

QIcon ButtonIcon(int index)
{
    static constexpr QStyle::StandardPixmap pixmaps[] = {
        QStyle::SP_DialogApplyButton,  // 0 run, the preplot current
        QStyle::SP_DirOpenIcon,        // 1 output folder
        QStyle::SP_FileDialogDetailedView,  // 2 PDF report
        QStyle::SP_FileDialogContentsView,  // 3 text report
        QStyle::SP_FileDialogStart,    // 4 edit file
        QStyle::SP_DialogSaveButton,   // 5 save file
        QStyle::SP_MediaPlay,          // 6 run
        QStyle::SP_MediaStop,          // 7 stop the run going on
    };
    const QIcon icon = QApplication::style()->standardIcon(pixmaps[index]);
    // Some of the style's images come at 16 pixels only: drawn at the buttons'
    // 32 pixels like the others rather than as small marks among large ones.
    if (icon.actualSize(ButtonIconSize).width() >= ButtonIconSize.width())
        return icon;
    return QIcon(icon.pixmap(ButtonIconSize).scaled(ButtonIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// The two positions of the edit-mode switch: "Read Write" green, "Read Only" red.
void ShowSwitchPosition(QToolButton* button, bool readWrite)
{
    button->setText(readWrite ? "Read Write" : "Read Only");
    button->setStyleSheet(readWrite ? "QToolButton { border: 1px solid #00ff00; border-radius: 4px;"
                                      " background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                                      " stop:0 #a8ffc0, stop:1 #7dff7d); }"
                                    : "QToolButton { border: 1px solid #ff0000; border-radius: 4px;"
                                      " background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                                      " stop:0 #ffa6a6, stop:1 #ff5b5b); }");
}

}  // namespace

MainFormForms DefaultMainFormForms()
{
    MainFormForms forms;
    forms.UserManager = [](QWidget* owner, const std::string& multiuserFolder) {
        Gui::ShowUserManager(owner, multiuserFolder);
    };
    forms.Settings = [](QWidget* owner, const KorvatelSettings& settings, bool multiuserModeMayBeSwitchedOff,
                        SettingsFormValues& values) {
        return Gui::ShowSettings(owner, settings, multiuserModeMayBeSwitchedOff, values);
    };
    forms.ChangeLog = [](QWidget* owner, const ChangeLogFormParms& parms) -> QWidget* {
        return Gui::ShowChangeLog(owner, parms.Versions, parms.ReportsFolder, parms.DatabasePath, parms.ProjectName);
    };
    forms.TemplateManager = [](QWidget* owner, Domain::KorvatelProject& project, const std::string& templatesFolder,
                               Domain::TemplateManagerObserver* observer) -> QWidget* {
        return Gui::ShowTemplateManager(owner, project, templatesFolder, observer);
    };
    forms.OnlineServices = ShowOnlineServicesDialog;
    forms.About = ShowAboutBox;
    forms.PeriodicUpdateCheck = ShowPeriodicUpdateCheck;
    forms.UpdateCheckNow = ShowUpdateCheckNow;
    forms.ImportP6 = Gui::RunImportP6Dialog;
    forms.CoordinateConversions = [](QWidget* owner, const CoordinateConversionsParms& parms, bool& ok) -> QWidget* {
        return Gui::CreateCoordConvertForm(owner, parms.DatabasesFolder, parms.GeodeticFilePath, parms.ReportsFolder,
                                           parms.ProjectName, ok);
    };
    return forms;
}

std::unique_ptr<QProgressDialog> CreateProgressWindow(QWidget* owner, const std::string& caption,
                                                      const std::string& text)
{
    auto progress = std::make_unique<QProgressDialog>(QString::fromStdString(text), QString(), 0, 0, owner);
    progress->setObjectName("ProgressWindow");
    progress->setWindowTitle(QString::fromStdString(caption));
    progress->setWindowModality(Qt::WindowModal);
    progress->setCancelButton(nullptr);
    progress->setMinimumDuration(0);
    return progress;
}

std::unique_ptr<QPrintDialog> CreatePrinterSetupDialog(QPrinter& printer, QWidget* owner)
{
    // Set-up mode: the printer and its properties are chosen for the program's
    // printouts and nothing is printed now, so no page range or copies, and the
    // dialog confirms with OK rather than Print.
    auto dialog = std::make_unique<QPrintDialog>(&printer, owner);
    dialog->setObjectName("PrinterSetupDialog");
    dialog->setWindowTitle("Printer Setup");
    dialog->setOptions(QAbstractPrintDialog::PrintShowPageSize);
    if (auto* buttons = dialog->findChild<QDialogButtonBox*>()) {
        for (QAbstractButton* button : buttons->buttons()) {
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                button->setText("OK");
        }
    }
    return dialog;
}

bool IsValidProjectName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// The template manager tells the controller of an applied template, except while
// the window is going.
class TMainForm::TemplateAppliedRelay : public Domain::TemplateManagerObserver {
public:
    explicit TemplateAppliedRelay(const bool& shuttingDown) : shuttingDown(shuttingDown) {}
    bool TemplateApplying() override { return !shuttingDown && (target == nullptr || target->TemplateApplying()); }
    void TemplateApplied() override
    {
        if (!shuttingDown && target != nullptr)
            target->TemplateApplied();
    }
    Domain::TemplateManagerObserver* target = nullptr;

private:
    const bool& shuttingDown;
};

// ---------------------------------------------------------------------------
// Construction and destruction

TMainForm::TMainForm(const std::string& settingsPath, MainFormForms forms)
    : settingsPath(settingsPath), forms(std::move(forms))
{
    controller = std::make_unique<MainFormController>(this, settingsPath);
    controller->SetDialogs(this);
    templateRelay = std::make_unique<TemplateAppliedRelay>(shuttingDown);
    setObjectName("MainForm");
    SetMainForm(this);
    BuildControls();
    BuildMenus();
    resize(ClientWidth, ClientHeight + menuBar()->sizeHint().height());
    PlaceFormInWorkArea(this, 0, 0);
    setWindowTitle(QString::fromStdString(Utils::GetApplicationTitle()));

    mainPlacement = std::make_unique<WinParmsMediator>(this, "Main", settingsPath);
    mainPlacement->SetMinimumSizeToCurrent();

    HelpMenuOptions helpOptions;
    helpOptions.OnlineServices = true;
    helpOptions.Manual = true;
    helpOptions.CRSManual = true;
    helpMediator = std::make_unique<HelpMenuMediator>("Korvatel", MainMenuHelpMenu, this, helpOptions);

    SetEditModeSwitch(false);
    ProjectEditModeSelection->hide();

    statusMediator = std::make_unique<StatusBarMediator>(StatusBar, 2);
    statusMediator->SetPanelWidth(0, 400);
    statusMediator->SetPanelWidth(1, 300);
    gridUnitsMediator = std::make_unique<StatusBarMediator>(GridUnitsStatusBar, 1);
    gridUnitsMediator->SetPanelWidth(0, 200);
    gridUnitsMediator->SetPanelColour(0, 0xFF0000);

    const std::unique_ptr<App::Settings> settings = OpenSettings();
    recentMediator = std::make_unique<RecentMenuMediator>(MainMenuProjectRecent, this, RecentEntries);
    recentMediator->SetFiles(settings->settings.RecentProjects);

    // The model's folder: an empty setting means the default one, which the start-up makes.
    setupFrame = new TProjectSetupFrame(this, this, controller->GetModel().databasesFolder, &controller->GetModel(),
                                        ProjectSetupPanel);
    setupFrame->hide();

    plotWindow = new TPlotImageForm(this, this, settings->settings.PlotOptions, controller->GetModel(), settingsPath);

    logWindow = new TLogView(this);
    logWindow->AddObserver(this);
    logWindow->AllowClose = false;
    logWindow->setWindowTitle("Log");
    logPlacement = std::make_unique<WinParmsMediator>(logWindow, "Log", settingsPath);
    logPlacement->Restore();

    controller->SetLogger(std::unique_ptr<Logger>(App::CreateLogViewLogger(logWindow, false)));

    if (App::IniSettings(settingsPath, true, App::IniSettings::DefaultMaxListLength)
            .ReadInteger(PlacementSection, "Main_Width", 0) <= 0)
        PlaceWindowsSideBySide();
    if (settings->settings.LogShowing)
        ShowLogWindow(true);
    if (settings->settings.PlotShowing)
        ShowPlotWindow(true);
    ShowProcessIdle();
    // The settings were only read: nothing to write back.
}

TMainForm::~TMainForm()
{
    shuttingDown = true;
    StartupTimer->stop();
    {
        const std::unique_ptr<App::Settings> settings = OpenSettings();
        settings->settings.PlotShowing = MainMenuViewPlot->isChecked();
        settings->settings.LogShowing = MainMenuViewLog->isChecked();
        settings->settings.RecentProjects = recentMediator->GetFiles();
        if (plotWindow)
            settings->settings.PlotOptions = plotWindow->Controller().GetPlotOptions();
        DeleteProjectWindows();
        controller->ShutDown(*settings);
        controller.reset();
    }
    gridUnitsMediator.reset();
    statusMediator.reset();
    logPlacement.reset();
    mainPlacement.reset();
    helpMediator.reset();
    recentMediator.reset();
    if (logWindow)
        logWindow->RemoveObserver(this);
    delete logWindow;
    if (GetMainForm() == this)
        SetMainForm(nullptr);
}

void TMainForm::PlaceWindowsSideBySide()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr || !plotWindow || !logWindow)
        return;
    // As frames, title bars included: the window manager frames the windows only
    // once they show, so a frame not yet known counts as large as desktops draw it.
    const auto frameOf = [](const QWidget* window, const QRect& client) {
        const QMargins frame = FrameMarginsOf(window);
        return FormRect{client.left(), client.top(), client.width() + frame.left() + frame.right(),
                        client.height() + frame.top() + frame.bottom()};
    };
    const QRect area = screen->availableGeometry();
    // Not yet framed, the main window's frame stands where it was moved to.
    const QRect known = frameGeometry();
    const FormRect main = known != geometry() ? FormRect{known.left(), known.top(), known.width(), known.height()}
                                              : frameOf(this, QRect(pos(), size()));
    const CompanionPlaces places =
        PlacedBesideMainForm(main, FormRect{area.left(), area.top(), area.width(), area.height()},
                             FirstPlotMinimumWidth, FirstLogHeight, FirstLogMinimumHeight);
    for (const auto& [window, place] : {std::pair<QWidget*, FormRect>{plotWindow, places.Plot},
                                        std::pair<QWidget*, FormRect>{logWindow, places.Log}}) {
        const QMargins frame = FrameMarginsOf(window);
        // A least size laid out for a larger screen gives way: beside beats over.
        const QSize client(place.Width - frame.left() - frame.right(), place.Height - frame.top() - frame.bottom());
        window->setMinimumSize(window->minimumSize().boundedTo(client));
        window->resize(client);
        window->move(place.Left, place.Top);
    }
}

void TMainForm::KeepCompanionsOffTheMainWindow()
{
    // A remembered plot or log that hides the whole main window (a placement
    // saved on a larger screen, or without a window manager to move it away)
    // goes beside it again, as at a first start.
    const QRect main = frameGeometry();
    for (const QWidget* companion : {static_cast<const QWidget*>(plotWindow), static_cast<const QWidget*>(logWindow)})
        if (companion && companion->isVisible() && companion->frameGeometry().contains(main)) {
            PlaceWindowsSideBySide();
            return;
        }
}

bool TMainForm::CloseOtherWindows()
{
    // Held weakly: closing one window may delete another.
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this && window != plotWindow && window != logWindow && window->isVisible() &&
            window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip)
            windows.emplace_back(window);
    }
    for (const QPointer<QWidget>& window : windows) {
        // A form with unsaved edits may ask, and Cancel keeps the program open.
        if (window && window->isVisible() && !window->close() && window && window->isVisible())
            return false;
    }
    return true;
}

void TMainForm::HideOwnWindows()
{
    // Hidden, not closed: View > Plot and View > Log keep their ticks for the next start.
    if (plotWindow)
        plotWindow->hide();
    if (logWindow)
        logWindow->hide();
}

void TMainForm::DeleteProjectWindows()
{
    for (const QPointer<QWidget>& form : openForms)
        delete form.data();
    openForms.clear();
    delete coordinateConversions.data();
    delete plotWindow.data();
    delete setupFrame.data();
}

std::unique_ptr<App::Settings> TMainForm::OpenSettings() const
{
    return settingsPath.empty() ? std::make_unique<App::Settings>() : std::make_unique<App::Settings>(settingsPath);
}

void TMainForm::SetStartUpArguments(const std::vector<std::string>& arguments)
{
    startUpArguments.clear();
    for (const std::string& argument : arguments)
        startUpArguments.push_back(CanonicalPath(argument));
}

TProjectSetupFrame* TMainForm::SetupFrame() const { return setupFrame; }
TPlotImageForm* TMainForm::PlotWindow() const { return plotWindow; }
TLogView* TMainForm::LogWindow() const { return logWindow; }

std::vector<TLogView*> TMainForm::TextViewers() const
{
    std::vector<TLogView*> viewers;
    for (const QPointer<QWidget>& form : openForms) {
        if (auto* viewer = dynamic_cast<TLogView*>(form.data()))
            viewers.push_back(viewer);
    }
    return viewers;
}

void TMainForm::SetButtonImage(QToolButton* button, int index)
{
    button->setIcon(ButtonIcon(index));
    button->setProperty("imageIndex", index);
}

QToolButton* TMainForm::AddButton(QWidget* panel, const char* hint, int image)
{
    auto* button = new QToolButton(panel);
    button->setToolTip(hint);
    button->setFixedSize(ButtonWidth, ButtonHeight);
    button->setIconSize(ButtonIconSize);
    button->setAutoRaise(true);
    SetButtonImage(button, image);
    panel->layout()->addWidget(button);
    return button;
}

void TMainForm::BuildControls()
{
    QFont font("DejaVu Sans");
    font.setPixelSize(11);
    setFont(font);

    auto* mainPanel = new QWidget(this);
    auto* mainLayout = new QVBoxLayout(mainPanel);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);

    auto* buttonsPanel = new QWidget(mainPanel);
    buttonsPanel->setFixedHeight(51);
    auto* buttonsLayout = new QHBoxLayout(buttonsPanel);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    auto* mainButtons = new QWidget(buttonsPanel);
    mainButtons->setFixedWidth(277);
    auto* mainButtonsLayout = new QHBoxLayout(mainButtons);
    mainButtonsLayout->setContentsMargins(8, 0, 0, 0);
    RunButton = AddButton(mainButtons, "Run", ImageRun);
    RunButton->setCheckable(true);
    OpenOutputFolderButton = AddButton(mainButtons, "Output Folder", 1);
    OpenPDFReportButton = AddButton(mainButtons, "PDF Report", 2);
    OpenTextReportButton = AddButton(mainButtons, "Text Report", 3);
    auto* dynamicButtons = new QWidget(buttonsPanel);
    auto* dynamicLayout = new QHBoxLayout(dynamicButtons);
    dynamicLayout->setContentsMargins(8, 0, 0, 0);
    EditFileButton = AddButton(dynamicButtons, "Edit File", 4);
    SaveFileButton = AddButton(dynamicButtons, "Save File", 5);
    dynamicLayout->addStretch();
    auto* autorunPanel = new QWidget(buttonsPanel);
    autorunPanel->setFixedWidth(191);
    auto* autorunLayout = new QHBoxLayout(autorunPanel);
    autorunLayout->setContentsMargins(8, 0, 8, 0);
    Autorun = new QCheckBox("Auto refresh", autorunPanel);
    autorunLayout->addWidget(Autorun);
    ProjectEditModeSelection = new QToolButton(autorunPanel);
    ProjectEditModeSelection->setCheckable(true);
    ProjectEditModeSelection->setFixedSize(84, 30);
    ProjectEditModeSelection->setFocusPolicy(Qt::NoFocus);
    autorunLayout->addWidget(ProjectEditModeSelection);
    buttonsLayout->addWidget(mainButtons);
    buttonsLayout->addWidget(dynamicButtons, 1);
    buttonsLayout->addWidget(autorunPanel);
    mainLayout->addWidget(buttonsPanel);

    ProjectSetupPanel = new QWidget(mainPanel);
    auto* setupLayout = new QVBoxLayout(ProjectSetupPanel);
    setupLayout->setContentsMargins(0, 0, 0, 0);
    setupLayout->setSpacing(0);
    mainLayout->addWidget(ProjectSetupPanel, 1);
    ProgressMarquee = new QProgressBar(mainPanel);
    ProgressMarquee->setFixedHeight(17);
    ProgressMarquee->setRange(0, 0);  // busy: the marquee
    ProgressMarquee->setTextVisible(false);
    mainLayout->addWidget(ProgressMarquee);

    auto* statusPanel = new QWidget(mainPanel);
    statusPanel->setFixedHeight(20);
    auto* statusLayout = new QHBoxLayout(statusPanel);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setSpacing(0);
    StatusBar = new QStatusBar(statusPanel);
    StatusBar->setSizeGripEnabled(false);
    GridUnitsStatusBar = new QStatusBar(statusPanel);
    GridUnitsStatusBar->setSizeGripEnabled(false);
    GridUnitsStatusBar->setFixedWidth(200);
    statusLayout->addWidget(StatusBar, 1);
    statusLayout->addWidget(GridUnitsStatusBar);
    mainLayout->addWidget(statusPanel);
    setCentralWidget(mainPanel);

    StartupTimer = new QTimer(this);
    StartupTimer->setSingleShot(true);
    StartupTimer->setInterval(1);
    connect(StartupTimer, &QTimer::timeout, this, [this] { StartupTimerTimer(); });

    connect(RunButton, &QToolButton::clicked, this, [this] { RunButtonClick(); });
    RunButton->installEventFilter(this);
    connect(OpenOutputFolderButton, &QToolButton::clicked, this, [this] { controller->OpenOutputFolder(); });
    connect(OpenPDFReportButton, &QToolButton::clicked, this, [this] { controller->OpenPDFReport(); });
    connect(OpenTextReportButton, &QToolButton::clicked, this, [this] { controller->OpenTextReport(); });
    connect(EditFileButton, &QToolButton::clicked, this, [this] { controller->EditInputFile(); });
    connect(SaveFileButton, &QToolButton::clicked, this, [this] { SaveFileButtonClick(); });
    // clicked: only the user's clicks, never a state set from code.
    connect(Autorun, &QCheckBox::clicked, this, [this] { AutorunClick(); });
    connect(ProjectEditModeSelection, &QToolButton::clicked, this,
            [this](bool checked) { ProjectEditModeSelectionStateChanged(checked); });
}

void TMainForm::BuildMenus()
{
    QMenuBar* bar = menuBar();
    auto add = [this](QMenu* menu, const char* caption, auto handler) {
        QAction* action = menu->addAction(caption);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };

    MainMenuFileMenu = bar->addMenu("File");
    MainMenuProjectMenu = bar->addMenu("Project");
    MainMenuProjectNew = add(MainMenuProjectMenu, "New", [this] { NewProject(); });
    MainMenuProjectOpen = add(MainMenuProjectMenu, "Open", [this] { OpenProject(); });
    MainMenuProjectSave = add(MainMenuProjectMenu, "Save", [this] { SaveProject(); });
    MainMenuProjectSaveAs = add(MainMenuProjectMenu, "Save As", [this] { SaveProjectAs(); });
    MainMenuProjectRecent = MainMenuProjectMenu->addMenu("Recent");
    MainMenuProjectDelete = add(MainMenuProjectMenu, "Delete", [this] { DeleteProject(); });
    MainMenuProjectMenu->addSeparator();
    projectOpenActions = {
        add(MainMenuProjectMenu, "Open Project Folder", [this] { controller->OpenProjectFolder(); }),
        add(MainMenuProjectMenu, "Open Input Folder", [this] { controller->OpenInputFolder(); }),
        add(MainMenuProjectMenu, "Open Output Folder", [this] { controller->OpenOutputFolder(); }),
        add(MainMenuProjectMenu, "Open Reports Folder", [this] { controller->OpenReportsFolder(); })};
    MainMenuProjectMenu->addSeparator();
    projectOpenActions.push_back(add(MainMenuProjectMenu, "Open Change Log", [this] { controller->OpenChangeLog(); }));

    // The File menu carries the project's life cycle too, where a new user looks
    // for it: the same actions, so that both menus enable alike.
    MainMenuFileMenu->addActions({MainMenuProjectNew, MainMenuProjectOpen, MainMenuProjectSave,
                                  MainMenuProjectSaveAs});
    MainMenuFileMenu->addMenu(MainMenuProjectRecent);
    MainMenuFileMenu->addSeparator();
    MainMenuFilePrinterSetup = add(MainMenuFileMenu, "Printer Setup", [this] { PrinterSetup(); });
    MainMenuFileMenu->addSeparator();
    MainMenuFileExit = add(MainMenuFileMenu, "Exit", [this] { close(); });

    MainMenuVersionMenu = bar->addMenu("Version");
    MainMenuVersionOpenVersion = MainMenuVersionMenu->addMenu("Open Version");
    MainMenuVersionNewVersion = add(MainMenuVersionMenu, "New Version", [this] { controller->NewVersion(); });
    MainMenuVersionDeleteVersion = MainMenuVersionMenu->addMenu("Delete Version");

    MainMenuUserMenu = bar->addMenu("User");
    add(MainMenuUserMenu, "Change", [this] { controller->ChangeUser(); });
    add(MainMenuUserMenu, "Manage", [this] { controller->ManageUsers(); });
    MainMenuUserMenu->menuAction()->setVisible(false);

    MainMenuViewMenu = bar->addMenu("View");
    MainMenuViewPlot = add(MainMenuViewMenu, "Plot", [this](bool checked) { ShowPlotWindow(checked); });
    MainMenuViewPlot->setCheckable(true);
    MainMenuViewLog = add(MainMenuViewMenu, "Log", [this](bool checked) { ShowLogWindow(checked); });
    MainMenuViewLog->setCheckable(true);

    MainMenuToolsMenu = bar->addMenu("Tools");
    add(MainMenuToolsMenu, "Options", [this] { controller->EditSettings(); });
    add(MainMenuToolsMenu, "Manage Templates", [this] { controller->OpenTemplateManager(); });
    add(MainMenuToolsMenu, "Import P6 File", [this] { ImportP6File(); });
    add(MainMenuToolsMenu, "Import Lindrel Preplot Project", [this] { ImportLindrelProject(); });
    add(MainMenuToolsMenu, "Coordinate Conversions", [this] { controller->OpenCoordinateConversions(); });

    MainMenuHelpMenu = bar->addMenu("Help");
}

// ---------------------------------------------------------------------------
// Start-up and closing

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // The second click of a double click on Run is no click: it would ask to stop
    // the run the first one started, and the question would outlast the run.
    if (watched == RunButton && event->type() == QEvent::MouseButtonDblClick)
        return true;
    return QMainWindow::eventFilter(watched, event);
}

bool TMainForm::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QMainWindow::event(event);
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Shown is enough to start: without a window manager (an X server of its
    // own, a remote display) the window may never be activated.
    FormActivate();
}

void TMainForm::FormActivate()
{
    if (!started && !StartupTimer->isActive())
        StartupTimer->start();
}

void TMainForm::StartupTimerTimer()
{
    StartupTimer->stop();
    if (started || !controller)
        return;
    started = true;
    KeepCompanionsOffTheMainWindow();
    controller->CheckForUpdatesAtStartUp();
    controller->StartUp(startUpArguments);
    setupFrame->show();
    // With no project opened nothing has shown the window's state yet.
    UpdateView();
}

bool TMainForm::FormCloseQuery()
{
    if (controller->IsProcessRunning()) {
        if (ShowWarning("Processing is still running.\n\nStop it and close Korvatel?", ButtonsYesNo) != ResultYes)
            return false;
        // The run may have ended while the question was open: then the window closes now.
        if (controller->IsProcessRunning()) {
            closeWhenRunStops = true;
            controller->StopProcess();
            return false;
        }
    }
    if (setupFrame && setupFrame->HasUnsavedGeodeticEdits()) {
        ShowWarning("Please save your changes in the Geodetic tab before closing the project.");
        return false;
    }
    // A text viewer with unsaved edits asks first; Cancel keeps the program open.
    for (TLogView* viewer : TextViewers()) {
        if (viewer->Memo->document()->isModified() && !viewer->close())
            return false;
    }
    if (setupFrame)
        setupFrame->StoreProject();
    if (plotWindow)
        plotWindow->Controller().GetLayerVisibility(controller->GetModel().project.plot_layers);
    return controller->QuerySaveProject(true) && CloseOtherWindows();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    HideOwnWindows();
    event->accept();
}

// ---------------------------------------------------------------------------
// Buttons

void TMainForm::RunButtonClick()
{
    if (controller->IsProcessRunning())
        controller->AbortProcess();
    else
        RunPreplot(false);
    // The button shows the run's state, not the click's.
    RunButton->setChecked(controller->IsProcessRunning());
}

void TMainForm::SaveFileButtonClick()
{
    controller->SaveInputFiles();
    if (setupFrame)
        setupFrame->RefreshPolygonFileNames();
    UpdateView();
}

void TMainForm::AutorunClick() { controller->GetModel().project.auto_refresh = Autorun->isChecked(); }

void TMainForm::ProjectEditModeSelectionStateChanged(bool readWrite)
{
    if (!controller->SetEditMode(readWrite ? 1 : 0, true))
        SetEditModeSwitch(controller->GetControlStates().FileLocked);
    else
        SetEditModeSwitch(readWrite);
}

// ---------------------------------------------------------------------------
// Showing the project

void TMainForm::UpdateView()
{
    if (shuttingDown)
        return;
    const Domain::ModuleData& model = controller->GetModel();
    const Domain::KorvatelProject& project = model.project;
    const bool projectOpen = !project.path.empty();
    std::string title = "Project: " + project.GetVersionTitle(false);
    if (project.IsFinalVersion())
        title += " (FINAL)";
    statusMediator->SetPanelText(0, projectOpen ? title : "No project open");
    setWindowTitle(QString::fromStdString(
        (projectOpen ? project.GetProjectName() + " - " + project.GetVersionLabel(false) + " - " : std::string()) +
        Utils::GetApplicationTitle()));
    // Nothing to edit until a project is open: the pages would edit a project
    // that is not there.
    if (setupFrame)
        setupFrame->setEnabled(projectOpen);
    gridUnitsMediator->SetPanelText(0, "Grid Units: " + model.GetGridUnitName());
    ShowUserMode(*OpenSettings());
    {
        const QSignalBlocker blocker(Autorun);
        Autorun->setChecked(project.auto_refresh);
    }

    Autorun->setEnabled(projectOpen);
    // The project's folders and change log are there only with a project.
    for (QAction* action : projectOpenActions)
        action->setEnabled(projectOpen);
    OpenOutputFolderButton->setEnabled(projectOpen);
    const bool fileButtons = projectOpen && (project.Is2D() || project.IsStreamer3D() || project.IsNodeSurvey());
    EditFileButton->setVisible(fileButtons);
    SaveFileButton->setVisible(fileButtons);
    auto& changeable = controller->GetModel();
    const bool edited = changeable.ArePolygonsChanged() || changeable.IsEdited();
    SaveFileButton->setEnabled(edited);
    // A grey button says why: it waits for an edit on the plot.
    const auto saveHint = [edited](const std::string& hint, const char* what) {
        return QString::fromStdString(edited ? hint : hint + " (nothing to save until " + what + " is edited on the plot)");
    };
    if (project.Is2D()) {
        EditFileButton->setToolTip("Edit Line File");
        SaveFileButton->setToolTip(saveHint("Save Line File", "a line"));
    } else if (project.IsStreamer3D()) {
        EditFileButton->setToolTip("Edit Poly File");
        SaveFileButton->setToolTip(saveHint("Save Poly File", "a polygon"));
    } else if (project.IsNodeSurvey()) {
        EditFileButton->setToolTip("Edit Source Poly File");
        SaveFileButton->setToolTip(saveHint("Save Source Poly File", "the source polygon"));
    }

    const bool running = controller->IsProcessRunning();
    // During a run the button stops it, and shows so.
    SetButtonImage(RunButton, running ? ImageStop : controller->IsPreplotCurrent() ? ImageRunCurrent : ImageRun);
    RunButton->setToolTip(running ? "Stop" : "Run");
    BuildVersionMenus();

    const ControlStates states = controller->GetControlStates();
    MainMenuProjectNew->setEnabled(!running);
    MainMenuProjectOpen->setEnabled(!running);
    MainMenuProjectSaveAs->setEnabled(!running && projectOpen);
    if (running) {
        MainMenuProjectRecent->setEnabled(false);
        MainMenuProjectRecent->menuAction()->setEnabled(false);
    } else {
        recentMediator->Rebuild();
    }
    MainMenuVersionMenu->menuAction()->setEnabled(!running);
    MainMenuUserMenu->menuAction()->setEnabled(!running);
    MainMenuToolsMenu->menuAction()->setEnabled(!running);
    MainMenuProjectSave->setEnabled(states.Saveable && projectOpen);
    MainMenuVersionNewVersion->setEnabled(!running && states.Saveable && projectOpen);
    MainMenuVersionDeleteVersion->menuAction()->setEnabled(!running && states.Saveable && versionCount >= 2);
}

void TMainForm::ShowUserMode(const App::Settings& settings)
{
    statusMediator->SetPanelText(1, settings.settings.MultiuserMode ? "User: " + settings.settings.CurrentUser : "");
    const ControlStates states = controller->GetControlStates();
    ProjectEditModeSelection->setVisible(states.MultiuserProject);
    SetEditModeSwitch(states.FileLocked);
    MainMenuUserMenu->menuAction()->setVisible(settings.settings.MultiuserMode);
    if (setupFrame)
        setupFrame->SetMultiuserState(states.MultiuserModeEnabled, states.ProcessRunning, states.MultiuserEditableIdle);
}

void TMainForm::ShowProcessRunning()
{
    RunButton->setChecked(true);
    RunButton->setToolTip("Stop");
    ProgressMarquee->show();
    if (plotWindow)
        plotWindow->Controller().LockEditing();
}

void TMainForm::ShowProcessIdle()
{
    RunButton->setChecked(false);
    RunButton->setToolTip("Run");
    ProgressMarquee->hide();
    if (plotWindow)
        plotWindow->Controller().UnlockEditing();
}

void TMainForm::SetEditModeSwitch(bool readWrite)
{
    // Set from code: the handler, connected to clicks, is not entered.
    const QSignalBlocker blocker(ProjectEditModeSelection);
    ProjectEditModeSelection->setChecked(readWrite);
    ShowSwitchPosition(ProjectEditModeSelection, readWrite);
}

void TMainForm::HandleProjectChange(ProjectChangeKind kind)
{
    if (shuttingDown)
        return;
    if (setupFrame)
        setupFrame->StoreProject();
    controller->ProjectChanged(kind);
    const bool inputsReplaced = controller->TakeSurveyInputsReplaced();
    UpdateView();
    if (plotWindow) {
        if (kind == ProjectChangeKind::SurveyInputs) {
            if (inputsReplaced)
                plotWindow->Controller().ForgetEditHistory();
            plotWindow->Controller().RefreshFromProject(true);
        }
        else if (kind == ProjectChangeKind::Display)
            plotWindow->Controller().RefreshFromProject(false);
    }
    if (kind == ProjectChangeKind::OutputOnly || kind == ProjectChangeKind::Multiuser)
        return;
    if ((Autorun->isChecked() || controller->GetModel().project.Is2DGeometry()) && !controller->IsProcessRunning())
        RunPreplot(true);
    if (controller->TakeAutomaticLinesDropped() && plotWindow)
        plotWindow->Controller().RefreshFromProject(false);
}

bool TMainForm::SurveyInputsReplacing(InputsReplaced what)
{
    if (shuttingDown)
        return false;
    if (what != InputsReplaced::Reverted && !controller->QuerySavePlotEdits(what != InputsReplaced::ExclusionFiles))
        return false;
    if (plotWindow)
        plotWindow->Controller().ForgetEditHistory();
    return true;
}

void TMainForm::RunPreplot(bool automatic)
{
    if (shuttingDown)
        return;
    if (setupFrame)
        setupFrame->StoreProject();
    const Domain::GeodeticParms& geodetic = controller->GetModel().project.geodetic;
    if (geodetic.second_crs_active && setupFrame) {
        // The selection serves this check only: the run resolves the secondary CRS
        // from the project on its own store.
        Domain::MultiCRSSelectionEPSGParms parms;
        std::string reason;
        if (!setupFrame->GetSecondaryCRSParms(parms, reason)) {
            if (!reason.empty())
                ShowWarning("Error when reading secondary CRS:\n\n" + reason);
            return;
        }
    }
    // The link swap the frame saved into the project, as the batch command reads it from the file.
    if (automatic || controller->ConfirmFinalVersionRun())
        controller->RunPreplot(geodetic.selected_op_link_swapped, automatic);
}

// ---------------------------------------------------------------------------
// Menus

void TMainForm::BuildVersionMenus()
{
    MainMenuVersionOpenVersion->clear();
    MainMenuVersionDeleteVersion->clear();
    const std::vector<int> versions = controller->GetVersions();
    versionCount = static_cast<int>(versions.size());
    const int finalVersion = controller->GetModel().project.final_version;
    auto caption = [finalVersion](int version) {
        return QString::fromStdString("Version " + std::to_string(version) +
                                      (version == finalVersion ? " (final)" : ""));
    };
    for (int version : versions) {
        QAction* action = MainMenuVersionOpenVersion->addAction(caption(version));
        action->setData(version);
        // Queued: the controller rebuilds these menus, deleting the clicked item.
        connect(action, &QAction::triggered, this,
                [this, version] { QTimer::singleShot(0, this, [this, version] { controller->OpenVersion(version); }); });
    }
    MainMenuVersionDeleteVersion->menuAction()->setEnabled(versions.size() >= 2);
    if (versions.size() < 2)
        return;
    for (int version : versions) {
        QAction* action = MainMenuVersionDeleteVersion->addAction(caption(version));
        action->setData(version);
        connect(action, &QAction::triggered, this, [this, version] {
            QTimer::singleShot(0, this, [this, version] { controller->DeleteVersion(version); });
        });
    }
}

bool TMainForm::AskProjectNameAndFolder(const std::string& caption, std::string& name, std::string& folder)
{
    std::string typedName = name;
    std::string typedFolder = folder;
    bool mirrored = typedFolder.empty();
    if (mirrored)
        typedFolder = OpenSettings()->settings.MasterProjectsDir;
    for (;;) {
        const DialogResult result = ShowNameAndFolderDialog(caption, "Project name:", typedName,
                                                            "Project folder", typedFolder, mirrored);
        if (!result.Ok)
            return false;
        if (IsValidProjectName(result.Text1)) {
            name = result.Text1;
            folder = result.Text2;
            return true;
        }
        ShowError("Invalid project name: \"" + result.Text1 + "\"");
        typedName = result.Text1;
        // A folder that followed the refused name is not the user's: asked again,
        // it follows the next name from the same projects folder ("a/b", then
        // "North", gives <projects>/North, not <projects>/a/b/North). A folder the
        // user typed stays as typed.
        if (!mirrored || !Utils::IsSameFile(result.Text2, Utils::CombinePath(typedFolder, result.Text1))) {
            typedFolder = result.Text2;
            mirrored = false;
        }
    }
}

std::string TMainForm::ChooseProjectFile(const std::string& title, const std::vector<std::string>& filters,
                                         const std::string& folder)
{
    FileChooserParms parms;
    parms.Title = title;
    parms.Filters = filters;
    parms.DefaultFolder = folder;
    const std::vector<std::string> files = GetPrompter().ChooseOpenFiles(parms);
    return files.empty() ? std::string() : CanonicalPath(files.front());
}

void TMainForm::PrinterSetup()
{
    if (!CheckPrinterInstalled())
        return;
    CreatePrinterSetupDialog(GetPrinter(), this)->exec();
}

void TMainForm::NewProject()
{
    std::string name;
    std::string folder;
    if (AskProjectNameAndFolder("New Korvatel Project", name, folder))
        controller->NewProject(CanonicalPath((std::filesystem::path(folder) / name).string()));
}

void TMainForm::OpenProject()
{
    const std::string path =
        ChooseProjectFile("Open Korvatel Project", {ProjectFilter}, OpenSettings()->settings.MasterProjectsDir);
    if (!path.empty())
        controller->OpenProject(path);
}

void TMainForm::SaveProject()
{
    if (setupFrame)
        setupFrame->StoreProject();
    controller->SaveProject();
}

void TMainForm::SaveProjectAs()
{
    if (setupFrame)
        setupFrame->StoreProject();
    const Domain::KorvatelProject& project = controller->GetModel().project;
    std::string name = project.GetProjectName();
    std::string folder = project.GetProjectDir();
    if (AskProjectNameAndFolder("Save Korvatel Project As", name, folder))
        controller->SaveProjectAs(CanonicalPath((std::filesystem::path(folder) / name).string()));
}

void TMainForm::DeleteProject()
{
    const std::string path =
        ChooseProjectFile("Delete Korvatel Project", {ProjectFilter}, OpenSettings()->settings.MasterProjectsDir);
    if (path.empty())
        return;
    if (ShowWarning("You are about to delete the project:\n\n" + path + "\n\nAre you sure?", ButtonsYesNo) !=
        ResultYes)
        return;
    if (controller->DeleteProject(path))
        recentMediator->RemoveFile(path);
}

void TMainForm::ImportP6File()
{
    FileChooserParms parms;
    parms.Title = "Import P6 File";
    parms.Filters = {"P6 files (*p6*)", AllFilesFilter};
    parms.DefaultFolder = controller->GetModel().project.GetInputDir();
    const std::vector<std::string> files = GetPrompter().ChooseOpenFiles(parms);
    if (!files.empty())
        controller->ImportP6File(files.front());
}

void TMainForm::ImportLindrelProject()
{
    if (!controller->QuerySaveProject(true))
        return;
    std::string name;
    std::string folder;
    if (!AskProjectNameAndFolder("New Korvatel Project", name, folder))
        return;
    const std::string file = ChooseProjectFile("Select Lindrel Preplot Project File",
                                               {"Lindrel Preplot files (*.ppf)", AllFilesFilter},
                                               controller->GetModel().project.GetProjectDir());
    if (file.empty())
        return;
    controller->ImportLindrelProject(CanonicalPath((std::filesystem::path(folder) / name).string()), file);
}

void TMainForm::ShowPlotWindow(bool show)
{
    MainMenuViewPlot->setChecked(show);
    if (!plotWindow)
        return;
    if (show) {
        plotWindow->show();
        plotWindow->raise();
    } else {
        plotWindow->hide();
    }
}

void TMainForm::ShowLogWindow(bool show)
{
    MainMenuViewLog->setChecked(show);
    if (!logWindow)
        return;
    if (show) {
        logWindow->show();
        logWindow->raise();
    } else {
        logWindow->hide();
    }
}

// ---------------------------------------------------------------------------
// MainFormView

void TMainForm::Refresh()
{
    if (shuttingDown)
        return;
    if (setupFrame)
        setupFrame->ShowProject();
    recentMediator->AddFile(CanonicalPath(controller->GetModel().project.path));
    UpdateView();
    if (plotWindow)
        plotWindow->Controller().ReloadAll();
}

void TMainForm::ProcessStarted()
{
    if (shuttingDown)
        return;
    ShowProcessRunning();
    UpdateView();
}

void TMainForm::ProcessStopped()
{
    // The big files a stopped run set aside go now that its answer is shown,
    // while the window goes on.
    App::OwnedFolder::RemoveSetAside(true);
    if (shuttingDown)
        return;
    ShowProcessIdle();
    if (setupFrame)
        setupFrame->ShowProject();
    if (plotWindow)
        plotWindow->Controller().RefreshFromProject(false);
    UpdateView();
    // The controller counts the run as active until this notice returns: the menus
    // and the Run image follow once it has, and so does a close the user asked for.
    QTimer::singleShot(0, this, [this] {
        UpdateView();
        if (closeWhenRunStops) {
            closeWhenRunStops = false;
            close();
        }
    });
}

bool TMainForm::AskSaveFileName(std::string& fileName)
{
    FileChooserParms parms;
    parms.Title = "Save As";
    // A stored path relative to the project's folder starts on this project's
    // own file, wherever the program was started.
    parms.Path = controller->ResolveInputFile(fileName);
    parms.DefaultFolder = controller->GetModel().project.GetInputDir();
    parms.PresetFileName = true;
    const std::optional<std::string> chosen = GetPrompter().ChooseSaveFile(parms);
    if (!chosen || chosen->empty())
        return false;
    fileName = *chosen;
    return true;
}

void TMainForm::UserModeChanged(const App::Settings& settings)
{
    if (!shuttingDown)
        ShowUserMode(settings);
}

bool TMainForm::HasUnsavedGeodeticChanges() { return setupFrame && setupFrame->HasUnsavedGeodeticEdits(); }

void TMainForm::RedrawPlotter(const std::string& plotterName)
{
    if (plotWindow && !shuttingDown)
        plotWindow->Controller().RedrawPlotter(plotterName);
}

void TMainForm::ShowLog()
{
    if (!shuttingDown)
        ShowLogWindow(true);
}

void TMainForm::DismissQuestion()
{
    // Rejected, the box answers Cancel, which declines its question.
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        box->reject();
}

// ---------------------------------------------------------------------------
// MainFormDialogs

void TMainForm::RunWithProgress(const std::string& caption, const std::string& text,
                                const std::function<void()>& work)
{
    const std::unique_ptr<QProgressDialog> progress = CreateProgressWindow(this, caption, text);
    progress->show();
    std::atomic<bool> done{false};
    std::thread worker;
    try {
        worker = std::thread([&] {
            work();
            done = true;
        });
    } catch (const std::system_error&) {
        // No thread to be had: the work is done here, the window still until it ends.
        work();
        return;
    }
    // The window keeps painting and the marquee moving while the work goes on.
    QEventLoop loop;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done)
            loop.quit();
    });
    poll.start(20);
    loop.exec();
    worker.join();
}

void TMainForm::ShowUserManager(const std::string& multiuserFolder)
{
    if (forms.UserManager)
        forms.UserManager(this, multiuserFolder);
}

bool TMainForm::ShowSettings(const KorvatelSettings& settings, bool multiuserModeMayBeSwitchedOff,
                             SettingsFormValues& values)
{
    return forms.Settings && forms.Settings(this, settings, multiuserModeMayBeSwitchedOff, values);
}

void TMainForm::ShowTextFile(const std::string& path, const std::string& caption)
{
    // No owner: the viewer frees itself when closed; the window still asks it to
    // save before the program closes.
    auto* viewer = new TLogView(nullptr, path, true, true, true);
    // An open viewer does not keep the program running once the main window closed.
    viewer->setAttribute(Qt::WA_QuitOnClose, false);
    viewer->setWindowTitle(QString::fromStdString(caption));
    viewer->resize(1000, 600);
    viewer->show();
    openForms.emplace_back(viewer);
}

void TMainForm::ShowChangeLog(const ChangeLogFormParms& parms)
{
    if (forms.ChangeLog)
        openForms.emplace_back(forms.ChangeLog(this, parms));
}

void TMainForm::ShowTemplateManager(Domain::KorvatelProject& project, const std::string& templatesFolder,
                                    Domain::TemplateManagerObserver& observer)
{
    templateRelay->target = &observer;
    if (forms.TemplateManager)
        openForms.emplace_back(forms.TemplateManager(this, project, templatesFolder, templateRelay.get()));
}

OnlineServicesDialogResult TMainForm::ShowOnlineServices(const OnlineServicesDialogParms& parms)
{
    return forms.OnlineServices ? forms.OnlineServices(this, parms) : OnlineServicesDialogResult{};
}

void TMainForm::ShowAbout(const std::string& caption, const App::AboutInfo& info)
{
    if (forms.About)
        forms.About(caption, info);
}

void TMainForm::CheckForUpdatesPeriodically(const std::string& productName, int& updateCheckFrequency,
                                            App::TDateTime& lastUpdateCheck)
{
    if (forms.PeriodicUpdateCheck)
        forms.PeriodicUpdateCheck(productName, updateCheckFrequency, lastUpdateCheck);
}

void TMainForm::CheckForUpdatesNow(const std::string& productName)
{
    if (forms.UpdateCheckNow)
        forms.UpdateCheckNow(productName);
}

bool TMainForm::RunImportP6Dialog(ImportP6Options& options, const std::string& fileName)
{
    return forms.ImportP6 && forms.ImportP6(options, fileName);
}

bool TMainForm::CreateCoordinateConversions(const CoordinateConversionsParms& parms)
{
    if (!forms.CoordinateConversions) {
        ShowError("Coordinate conversions are not part of this build.");
        return false;
    }
    bool ok = false;
    coordinateConversions = forms.CoordinateConversions(this, parms, ok);
    return ok;
}

void TMainForm::ShowCoordinateConversions()
{
    if (coordinateConversions)
        coordinateConversions->show();
}

void TMainForm::CloseCoordinateConversions()
{
    delete coordinateConversions.data();
}

// ---------------------------------------------------------------------------
// Notices of the menus' mediators, the plot window, the setup frame and the log

bool TMainForm::RecentFileSelected(const std::string& path)
{
    const std::string canonical = CanonicalPath(path);
    if (!FileExists(canonical))
        return false;
    return controller->OpenProject(canonical);
}

void TMainForm::OnlineServicesSelected() { controller->OpenOnlineServices(); }
void TMainForm::AboutSelected() { controller->ShowAbout(); }
void TMainForm::CheckForUpdatesSelected() { controller->CheckForUpdates(); }

void TMainForm::SegmentDirectionNodesChanged(bool accepted)
{
    if (shuttingDown)
        return;
    if (setupFrame)
        setupFrame->EndSegmentDirectionDefinition();
    // A cancelled definition changed nothing.
    if (accepted)
        HandleProjectChange(ProjectChangeKind::Display);
}

void TMainForm::LineDirectionChanged()
{
    if (shuttingDown)
        return;
    // The direction reads the whole project again: refused, the one before stays.
    const bool taken = SurveyInputsReplacing(InputsReplaced::TypedValue);
    if (!taken)
        controller->GetModel().project.geometry.line_direction = lineDirectionBeforePick;
    if (setupFrame)
        setupFrame->ShowPickedLineDirection();
    if (taken)
        HandleProjectChange(ProjectChangeKind::Reload);
}

void TMainForm::PlotWindowClosed() { MainMenuViewPlot->setChecked(false); }

void TMainForm::PreplotEdited()
{
    UpdateView();
    HandleProjectChange(ProjectChangeKind::Preplot);
}

void TMainForm::LinesTrimmed()
{
    UpdateView();
    HandleProjectChange(ProjectChangeKind::Preplot);
}

void TMainForm::PlotOptionsChanged()
{
    if (!plotWindow)
        return;
    const std::unique_ptr<App::Settings> settings = OpenSettings();
    settings->settings.PlotOptions = plotWindow->Controller().GetPlotOptions();
}

void TMainForm::LineDirectionPickStarted()
{
    lineDirectionBeforePick = controller->GetModel().project.geometry.line_direction;
    if (plotWindow && !shuttingDown)
        plotWindow->Controller().SetDefiningLineDirection(true);
}

void TMainForm::LineDirectionPickEnded()
{
    if (plotWindow && !shuttingDown)
        plotWindow->Controller().SetDefiningLineDirection(false);
}

void TMainForm::SegmentDirectionDefinitionStarted()
{
    if (plotWindow && !shuttingDown)
        plotWindow->Controller().SetDefiningSegmentDirectionNodes(true);
}

void TMainForm::SegmentDirectionDefinitionEnded()
{
    if (plotWindow && !shuttingDown)
        plotWindow->Controller().SetDefiningSegmentDirectionNodes(false);
}

void TMainForm::ProjectParmsChanged(ProjectChangeKind kind) { HandleProjectChange(kind); }

void TMainForm::LogLines(const std::vector<std::string>& lines)
{
    if (Logger* logger = controller ? controller->GetLogger() : nullptr)
        logger->WriteLines(lines);
}

void TMainForm::LogViewClosed() { MainMenuViewLog->setChecked(false); }

}  // namespace Gui
