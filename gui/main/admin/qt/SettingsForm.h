#pragma once
// "Options": the application settings (through the application settings frame),
// the master projects and templates folders and the multi-user options. OK checks
// the folders before the form may close; the form stays open with the edits when
// a check fails. Modal, centred on its owner.

#include "gui/main/admin/SettingsFormValues.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace App {
class Settings;
}

namespace Gui {

class TApplicationSettingsFrame;
class WinParmsMediator;

class TSettingsForm : public QDialog {
public:
    // multiuserModeMayBeSwitchedOff: no multi-user project is open.
    TSettingsForm(QWidget* owner, bool multiuserModeMayBeSwitchedOff, const KorvatelSettings& settings);
    ~TSettingsForm() override;

    bool WasAccepted() const { return accepted; }
    SettingsFormValues GetValues();
    // The edited values into the settings; their other fields keep their values.
    void StoreSettings(App::Settings& settings);

    void BrowseMasterProjectDirButtonClick();
    void BrowseTemplatesDirButtonClick();
    void BrowseMultiuserDBDirButtonClick();
    void MultiuserModeClick();
    void OKBtnClick();
    void CancelBtnClick();
    // Whether the form may close: always unless accepted, else the folder checks.
    bool FormCloseQuery();

    QWidget* ApplicationSettingsPanel = nullptr;
    TApplicationSettingsFrame* ApplicationSettingsFrame = nullptr;
    QLineEdit* MasterProjectDir = nullptr;
    QPushButton* BrowseMasterProjectDirButton = nullptr;
    QLineEdit* TemplatesDir = nullptr;
    QPushButton* BrowseTemplatesDirButton = nullptr;
    QCheckBox* MultiuserMode = nullptr;
    QLabel* MultiuserDBDirLabel = nullptr;
    QLineEdit* MultiuserDBDir = nullptr;
    QPushButton* BrowseMultiuserDBDirButton = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    void done(int result) override;

private:
    void ShowMultiuserFolder(bool show);

    bool loading = true;
    bool multiuserModeMayBeSwitchedOff;
    bool accepted = false;
    bool useAppDataPathAtOpening = false;
    std::unique_ptr<WinParmsMediator> placement;
};

// The form over the settings, shown modally and centred on the owner; true, with
// the form's values, when it was closed with OK.
bool ShowSettings(QWidget* owner, const KorvatelSettings& settings, bool multiuserModeMayBeSwitchedOff,
                  SettingsFormValues& values);

}  // namespace Gui
