#pragma once
// The controls of a project setup page, made on a grid of caption and control
// rows: edit boxes bound to their mediators, combos of tagged items, check boxes
// and groups. A control's caption, and the unit beside a number box, show and hide
// with it. Handlers run only for the user's changes: never while the frame is
// `updating`. A number box names itself in refusals by its caption.

#include "gui/main/controller/ProjectChangeKind.h"
#include "gui/main/setup/SetupEdits.h"
#include "gui/main/setup/SetupUnits.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace Gui {

class ProjectSetupTAdvEditMediator;
class SingleColumnComboMediator;
class TProjectSetupFrame;

class SetupPageControls {
public:
    using ComboItems = std::vector<std::pair<std::string, int>>;  // text and tag

    explicit SetupPageControls(TProjectSetupFrame& frame);
    ~SetupPageControls();
    SetupPageControls(const SetupPageControls&) = delete;
    SetupPageControls& operator=(const SetupPageControls&) = delete;

    TProjectSetupFrame& Frame() const { return frame; }

    // A group box holding a caption and control grid, added to the grid at the row.
    QGridLayout* AddGroup(QGridLayout* grid, int row, int column, const char* caption, const char* name,
                          QGroupBox** group = nullptr);
    // The caption (none when empty) in column `column`, the control beside it, and
    // beside the control the unit of its value (the frame keeps the grid unit shown).
    QLineEdit* AddEdit(QGridLayout* grid, int row, int column, const char* caption, const char* name,
                       ProjectSetupEditType type, ProjectChangeKind kind, SetupUnit unit = SetupUnit::None);
    QComboBox* AddCombo(QGridLayout* grid, int row, int column, const char* caption, const char* name,
                        const ComboItems& items, std::function<void()> changed);
    // The handler runs on the user's click.
    QCheckBox* AddCheck(QGridLayout* grid, int row, int column, const char* caption, const char* name,
                        std::function<void()> clicked);
    // A combo or check handler that only sends the notice.
    std::function<void()> Notice(ProjectChangeKind kind) const;
    // UpdateControls, then the notice.
    std::function<void()> UpdateThenNotice(ProjectChangeKind kind) const;

    ProjectSetupTAdvEditMediator& Edit(QLineEdit* edit) const;
    SingleColumnComboMediator& Combo(QComboBox* combo) const;
    // The combo's item with the tag (the first item when none has it).
    void SelectTag(QComboBox* combo, int tag) const;
    int SelectedTag(QComboBox* combo, int previous) const;

    void ShowFloat(QLineEdit* edit, double value) const;
    void ShowInteger(QLineEdit* edit, int value) const;
    // The field takes the box's number when its text is a number of the box's kind
    // (and range); any other text leaves it as it was.
    void StoreFloat(QLineEdit* edit, double& field) const;
    void StoreInteger(QLineEdit* edit, int& field) const;
    // The integer part of the box's decimal number ("2.9" -> 2, "-2.9" -> -2).
    void StoreTruncated(QLineEdit* edit, int& field) const;
    // The name a box without a caption of its own goes by in refusals.
    void SetFieldLabel(QLineEdit* edit, const std::string& label) const;

    // The control, its caption and its unit.
    void SetShown(QWidget* control, bool shown) const;
    QLabel* Caption(QWidget* control) const;
    QLabel* Unit(QWidget* control) const;
    // Changes what the unit beside a box stands for (a length that becomes a latitude).
    void SetUnit(QWidget* control, SetupUnit unit) const;

private:
    TProjectSetupFrame& frame;
    std::map<QWidget*, QLabel*> captions;
    std::map<QWidget*, QLabel*> units;
    std::map<QLineEdit*, std::unique_ptr<ProjectSetupTAdvEditMediator>> edits;
    std::map<QComboBox*, std::unique_ptr<SingleColumnComboMediator>> combos;
};

}  // namespace Gui
