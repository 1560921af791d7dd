#pragma once
// "Application Options", the upper part of the settings form: the update check
// frequency, the databases folder, where the settings file lives and, when its
// owner asks, whether the program starts with the desktop session. Filled from an
// App::ApplicationSettings record and giving one back.

#include "domain/project/data/KorvatelSettings.h"

#include <QWidget>

#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Gui {

class TApplicationSettingsFrame : public QWidget {
public:
    // Put into the parent panel, filling it. runValueName names the program's
    // autostart entry, read and written only when showRunAtStartup.
    TApplicationSettingsFrame(QWidget* owner, const std::string& runValueName, bool showRunAtStartup,
                              bool showUseAppDataPath, const App::ApplicationSettings& settings, QWidget* parentPanel);

    // The edited record: the databases folder as typed, UseAppDataPath false while
    // its box is hidden. With "Start when I log in" shown, the autostart entry is
    // written or removed at once.
    App::ApplicationSettings GetSettings();

    void BrowseDatabasesFolderClick();

    QGroupBox* ApplicationSettingsGroupBox = nullptr;
    QComboBox* UpdateCheckFrequencySelection = nullptr;
    QLabel* DatabasesPathLabel = nullptr;
    QLineEdit* DatabasesPath = nullptr;
    QPushButton* BrowseDatabasesFolder = nullptr;
    QCheckBox* UseAppDataPath = nullptr;
    QCheckBox* RunApplicationAtWindowsStartup = nullptr;

private:
    bool showUseAppDataPath;
    bool showRunAtStartup;
    std::string runValueName;
};

}  // namespace Gui
