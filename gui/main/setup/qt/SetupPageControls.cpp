/*
 * Builds a setup page's controls and keeps, by widget pointer, the mediator, caption and unit
 * label that belong to them. The Add methods fill these maps, and the lookups, stores and
 * visibility changes read them, so a control has to be added before it is used. Values go out
 * through the Show methods and come back through the Store methods, which leave a field alone when
 * the box holds no usable number. Edit boxes report changes through the frame's observer; combos
 * and check boxes run handlers that are held back while the frame is updating.
 */
#include "gui/main/setup/qt/SetupPageControls.h"

#include "app/StringUtils.h"
#include "gui/common/qt/ComboMediators.h"
#include "gui/common/qt/NumberFields.h"
#include "gui/main/setup/qt/ProjectSetupTAdvEditMediator.h"
#include "gui/main/setup/qt/TProjectSetupFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <cmath>

namespace Gui {

namespace {

constexpr int EditWidth = 90;

}  // namespace

SetupPageControls::SetupPageControls(TProjectSetupFrame& frame) : frame(frame) {}

// Defined here, where the mediator types are complete; the header only declares them, and the
// maps' unique_ptrs need the full types to delete them.
SetupPageControls::~SetupPageControls() = default;

QGridLayout* SetupPageControls::AddGroup(QGridLayout* grid, int row, int column, const char* caption,
                                         const char* name, QGroupBox** group)
{
    auto* box = new QGroupBox(caption);
    box->setObjectName(name);
    auto* inner = new QGridLayout(box);
    // A group taller than its rows keeps them at its top, so that hiding a row
    // moves no other control.
    inner->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    grid->addWidget(box, row, column);
    if (group != nullptr)
        *group = box;
    return inner;
}

QLineEdit* SetupPageControls::AddEdit(QGridLayout* grid, int row, int column, const char* caption, const char* name,
                                      ProjectSetupEditType type, ProjectChangeKind kind, SetupUnit unit)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    if (IsNumericEditType(type))
        edit->setFixedWidth(EditWidth);
    auto mediator = std::make_unique<ProjectSetupTAdvEditMediator>(edit, type, kind, frame.GetObserver());
    // Without a caption the box gets no entry in `captions`, and refusals use its object name
    // until SetFieldLabel gives another.
    if (*caption != '\0') {
        auto* label = new QLabel(caption);
        label->setBuddy(edit);
        grid->addWidget(label, row, column);
        captions[edit] = label;
        // The label is read at each refusal, so a caption changed later is the one shown.
        mediator->SetLabel([label] { return CaptionLabel(label); });
    }
    edits[edit] = std::move(mediator);
    // A box made without a unit has no unit label, so a later SetUnit on it does nothing.
    if (unit == SetupUnit::None) {
        grid->addWidget(edit, row, column + 1);
        return edit;
    }
    // The unit stands right after the box, in the box's own cell.
    auto* unitLabel = new QLabel;
    unitLabel->setObjectName(QString(name) + "Unit");
    auto* cell = new QHBoxLayout;
    cell->setSpacing(4);
    cell->addWidget(edit);
    cell->addWidget(unitLabel);
    grid->addLayout(cell, row, column + 1);
    units[edit] = unitLabel;
    frame.AddUnitLabel(unitLabel, unit);
    return edit;
}

QComboBox* SetupPageControls::AddCombo(QGridLayout* grid, int row, int column, const char* caption, const char* name,
                                       const ComboItems& items, std::function<void()> changed)
{
    auto* combo = new QComboBox;
    combo->setObjectName(name);
    auto mediator = std::make_unique<SingleColumnComboMediator>(combo);
    mediator->BeginUpdate();
    for (const auto& [text, tag] : items)
        mediator->AddItem(text, tag);
    mediator->SetItemIndex(0);
    mediator->EndUpdate();
    mediator->EnableMouseWheel();
    combos[combo] = std::move(mediator);
    // Connected only after the items are in and the first is selected, so filling the combo runs
    // no handler. The lambda uses `this`, so this object must still exist whenever the combo's
    // index changes.
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [this, changed = std::move(changed)] {
        if (!frame.IsUpdating())
            changed();
    });
    auto* label = new QLabel(caption);
    label->setBuddy(combo);
    grid->addWidget(label, row, column);
    captions[combo] = label;
    grid->addWidget(combo, row, column + 1);
    return combo;
}

QCheckBox* SetupPageControls::AddCheck(QGridLayout* grid, int row, int column, const char* caption, const char* name,
                                       std::function<void()> clicked)
{
    auto* check = new QCheckBox(caption);
    check->setObjectName(name);
    // `clicked` is not emitted by setChecked, so showing a stored value does not run the handler.
    QObject::connect(check, &QCheckBox::clicked, check, [this, clicked = std::move(clicked)] {
        if (!frame.IsUpdating())
            clicked();
    });
    grid->addWidget(check, row, column, 1, 2);
    return check;
}

std::function<void()> SetupPageControls::Notice(ProjectChangeKind kind) const
{
    // Captures the frame and not this object, so the handler depends only on the frame's lifetime.
    return [&frame = frame, kind] { frame.NotifyChanged(kind); };
}

std::function<void()> SetupPageControls::UpdateThenNotice(ProjectChangeKind kind) const
{
    return [&frame = frame, kind] {
        // Stores the controls and applies the rules first, so that whoever receives the notice
        // finds the project up to date.
        frame.UpdateControls();
        frame.NotifyChanged(kind);
    };
}

// `at` throws std::out_of_range for a box that AddEdit of this object did not make; Combo does the
// same for combos.
ProjectSetupTAdvEditMediator& SetupPageControls::Edit(QLineEdit* edit) const { return *edits.at(edit); }

SingleColumnComboMediator& SetupPageControls::Combo(QComboBox* combo) const { return *combos.at(combo); }

void SetupPageControls::SelectTag(QComboBox* combo, int tag) const
{
    // A selection made by the program is no change of the user's.
    const QSignalBlocker blocker(combo);
    Combo(combo).SelectTag(tag, 0);
}

int SetupPageControls::SelectedTag(QComboBox* combo, int previous) const
{
    const int tag = Combo(combo).GetSelectedTag();
    // A negative tag counts as no selection and keeps the caller's previous value, so tags that
    // are to be stored must be 0 or more.
    return tag < 0 ? previous : tag;
}

void SetupPageControls::ShowFloat(QLineEdit* edit, double value) const { Edit(edit).SetText(Utils::FloatToStr(value)); }

void SetupPageControls::ShowInteger(QLineEdit* edit, int value) const { Edit(edit).SetText(std::to_string(value)); }

void SetupPageControls::StoreFloat(QLineEdit* edit, double& field) const
{
    if (const std::optional<double> number = Edit(edit).GetNumber())
        field = *number;
}

void SetupPageControls::StoreInteger(QLineEdit* edit, int& field) const { StoreTruncated(edit, field); }

void SetupPageControls::StoreTruncated(QLineEdit* edit, int& field) const
{
    const std::optional<double> number = Edit(edit).GetNumber();
    // Casting a double outside the int range is undefined, so the size is checked first:
    // 3000000000 leaves the field as it was, while 2147483647.5 is stored as 2147483647.
    if (number && std::fabs(*number) < 2147483648.0)
        field = static_cast<int>(std::trunc(*number));
}

void SetupPageControls::SetFieldLabel(QLineEdit* edit, const std::string& label) const
{
    Edit(edit).SetLabel([label] { return label; });
}

void SetupPageControls::SetShown(QWidget* control, bool shown) const
{
    // Check boxes have neither caption nor unit label here, and combos have no unit; the lookups
    // then return null and only the control changes.
    control->setVisible(shown);
    if (QLabel* label = Caption(control))
        label->setVisible(shown);
    if (QLabel* unit = Unit(control))
        unit->setVisible(shown);
}

QLabel* SetupPageControls::Caption(QWidget* control) const
{
    // Looks up with `find` so that asking about a control without a caption adds no empty entry.
    const auto found = captions.find(control);
    return found == captions.end() ? nullptr : found->second;
}

QLabel* SetupPageControls::Unit(QWidget* control) const
{
    const auto found = units.find(control);
    return found == units.end() ? nullptr : found->second;
}

void SetupPageControls::SetUnit(QWidget* control, SetupUnit unit) const
{
    if (QLabel* label = Unit(control))
        frame.SetUnit(label, unit);
}

}  // namespace Gui
