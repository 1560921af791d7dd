#pragma once
// "Change Log": the recorded parameter changes of one project version or of a
// range of versions, and the PDF changes report of what it shows. A window beside
// the main window that frees itself when closed.

#include "gui/main/admin/ChangeReport.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace Domain {
class ChangeManager;
struct ProjectParmChange;
}  // namespace Domain

namespace Gui {

class AdvStringGridMediator;
class SingleColumnComboMediator;
class WinParmsMediator;

class TChangeManagerForm : public QWidget {
public:
    // The versions in the order to list them (highest first).
    TChangeManagerForm(QWidget* owner, const std::vector<int>& versions, std::string reportsFolder,
                       const std::string& preplotDBPath, std::string projectName);
    ~TChangeManagerForm() override;

    void VersionChange();
    void Version2Change();
    void ShowVersion2Click();
    void ReportsButtonClick();
    void CloseButtonClick();

    // Reads the changes of the chosen versions again.
    void Refresh();
    const std::vector<Domain::ProjectParmChange>& GetChanges() const { return changes; }
    ChangeVersions GetVersions() const;

    QLabel* Header = nullptr;
    QLabel* VersionLabel = nullptr;
    QComboBox* Version = nullptr;
    QCheckBox* ShowVersion2 = nullptr;
    QComboBox* Version2 = nullptr;
    QPushButton* ReportsButton = nullptr;
    QTableWidget* ChangesGrid = nullptr;
    QPushButton* CloseButton = nullptr;

private:
    std::string projectName;
    std::string reportsFolder;
    std::unique_ptr<Domain::ChangeManager> changeManager;
    std::vector<Domain::ProjectParmChange> changes;
    bool readFailureShown = false;
    std::unique_ptr<WinParmsMediator> placement;
    std::unique_ptr<SingleColumnComboMediator> versionMediator;
    std::unique_ptr<SingleColumnComboMediator> version2Mediator;
    std::unique_ptr<AdvStringGridMediator> gridMediator;
};

// Creates the window owned by the owner, places it right of the owner and shows it
// without waiting.
TChangeManagerForm* ShowChangeLog(QWidget* owner, const std::vector<int>& versions, const std::string& reportsFolder,
                                  const std::string& preplotDBPath, const std::string& projectName);

}  // namespace Gui
