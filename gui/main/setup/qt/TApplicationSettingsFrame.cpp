/*
 * Shows the program-wide options as a group of controls filled from one settings record, and reads
 * them back into a new record. The constructor lays out the controls first and then fills and
 * hides them, so a control that is not wanted still exists and can be read. Which optional check
 * boxes count is decided once, at construction, and kept in two flags that the reading back needs
 * too. Reading back does more than collect values: with the autostart box shown it also writes the
 * autostart entry.
 */
#include "gui/main/setup/qt/TApplicationSettingsFrame.h"

#include "app/FileUtils.h"
#include "app/IniSettings.h"
#include "app/Registry.h"
#include "gui/common/Prompter.h"
#include "gui/common/qt/FormUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Gui {

namespace {

constexpr int BrowseButtonSize = 25;

}  // namespace

TApplicationSettingsFrame::TApplicationSettingsFrame(QWidget* owner, const std::string& runValueName,
                                                     bool showRunAtStartup, bool showUseAppDataPath,
                                                     const App::ApplicationSettings& settings, QWidget* parentPanel)
    : QWidget(parentPanel != nullptr ? parentPanel : owner),
      showUseAppDataPath(showUseAppDataPath),
      showRunAtStartup(showRunAtStartup),
      runValueName(runValueName)
{
    ApplicationSettingsGroupBox = new QGroupBox("Application Options", this);
    UpdateCheckFrequencySelection = new QComboBox(ApplicationSettingsGroupBox);
    UpdateCheckFrequencySelection->setObjectName("UpdateCheckFrequencySelection");
    // The position in this list is the value kept in the record, so "Every Week" is 2. Moving or
    // inserting an item would change what existing records mean.
    UpdateCheckFrequencySelection->addItems({"Always", "Every Day", "Every Week", "Every Month", "Never"});
    DatabasesPathLabel = new QLabel("Databases Folder:", ApplicationSettingsGroupBox);
    DatabasesPath = new QLineEdit(ApplicationSettingsGroupBox);
    DatabasesPath->setObjectName("DatabasesPath");
    BrowseDatabasesFolder = new QPushButton("...", ApplicationSettingsGroupBox);
    BrowseDatabasesFolder->setFixedSize(BrowseButtonSize, BrowseButtonSize);
    // Where the settings file lives: the user's configuration folder, else the
    // program's folder (a portable installation).
    UseAppDataPath = new QCheckBox("Keep the settings file in the user's configuration folder",
                                   ApplicationSettingsGroupBox);
    UseAppDataPath->setToolTip(QString::fromStdString("Checked: " + App::GetUserSettingsFolder() +
                                                      "\nUnchecked: " + Utils::GetProgramFolder()));
    RunApplicationAtWindowsStartup = new QCheckBox("Start when I log in", ApplicationSettingsGroupBox);

    auto* grid = new QGridLayout(ApplicationSettingsGroupBox);
    grid->addWidget(new QLabel("Check for Updates:", ApplicationSettingsGroupBox), 0, 0);
    grid->addWidget(UpdateCheckFrequencySelection, 0, 1, Qt::AlignLeft);
    grid->addWidget(DatabasesPathLabel, 1, 0);
    grid->addWidget(DatabasesPath, 1, 1);
    grid->addWidget(BrowseDatabasesFolder, 1, 2);
    // A hidden box takes no room, so the next one moves up into its place.
    grid->addWidget(UseAppDataPath, 2, 1, 1, 2);
    grid->addWidget(RunApplicationAtWindowsStartup, 3, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    // Row 4 is empty and takes the spare height, which keeps the rows above together at the top.
    grid->setRowStretch(4, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ApplicationSettingsGroupBox);
    FillPanel(parentPanel, this);

    DatabasesPath->setText(QString::fromStdString(settings.DatabasesPath));
    UpdateCheckFrequencySelection->setCurrentIndex(settings.UpdateCheckFrequency);
    // The label, box and button go together. The path is filled in even when they are hidden, so
    // GetSettings still returns it.
    const bool showFolder = settings.ShowDatabasesPath;
    DatabasesPathLabel->setVisible(showFolder);
    DatabasesPath->setVisible(showFolder);
    BrowseDatabasesFolder->setVisible(showFolder);
    UseAppDataPath->setVisible(showUseAppDataPath);
    UseAppDataPath->setChecked(settings.UseAppDataPath);
    RunApplicationAtWindowsStartup->setVisible(showRunAtStartup);
    if (showRunAtStartup)
        RunApplicationAtWindowsStartup->setChecked(App::Registry().IsRunAtStartup(runValueName));

    connect(BrowseDatabasesFolder, &QPushButton::clicked, this, [this] { BrowseDatabasesFolderClick(); });
}

void TApplicationSettingsFrame::BrowseDatabasesFolderClick()
{
    // The dialog is given the folder now in the box; with no folder chosen the text stays as it
    // was.
    if (const auto folder = ChooseFolder("Select Databases Folder", DatabasesPath->text().toStdString()))
        DatabasesPath->setText(QString::fromStdString(*folder));
}

App::ApplicationSettings TApplicationSettingsFrame::GetSettings()
{
    App::ApplicationSettings settings;
    settings.DatabasesPath = DatabasesPath->text().toStdString();
    settings.ShowDatabasesPath = true;
    settings.UpdateCheckFrequency = UpdateCheckFrequencySelection->currentIndex();
    // The box was given the record's value even if hidden, so its check mark alone could yield
    // true; the flag rules that out.
    settings.UseAppDataPath = showUseAppDataPath && UseAppDataPath->isChecked();
    if (showRunAtStartup) {
        App::Registry registry;
        // An unchecked box is passed on too, so each call with the box shown sets the entry one
        // way or the other. A failure is only reported: the record is returned all the same.
        if (!registry.SetRunAtStartup(runValueName, RunApplicationAtWindowsStartup->isChecked()))
            ShowError(registry.GetErrorText());
    }
    return settings;
}

}  // namespace Gui
