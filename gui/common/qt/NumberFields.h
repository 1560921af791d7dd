#pragma once
// The number rule on widgets. A form with OK or Save marks a field it refuses
// (SetFieldMarked) until its text changes. A box that stores as the user types is a
// LiveNumberField: nothing edits what the user types, the box is marked while its
// text is not a number of the field's kind, and only a text that is one reaches the
// stores; confirming the box (Enter) or leaving it with any other text gives the
// rule's message and shows the text taken before again.

#include "gui/common/NumberText.h"

#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QWidget;

namespace Gui {

// Marks a field whose text a form refused (or clears the mark); the mark goes when
// the field's text changes.
void SetFieldMarked(QWidget* field, bool marked);
bool IsFieldMarked(const QWidget* field);

// A validator reading "." whatever the locale, without group separators; integer
// boxes take whole numbers only; without allowSign no "-" is taken. For dialogs that
// judge their fields on OK only; boxes that store as the user types are
// LiveNumberFields, which take every key.
void SetNumberValidator(QLineEdit* edit, bool integer, bool allowSign = true);

// The field's name in messages from its caption: "Interval:" gives "Interval".
std::string CaptionLabel(const QLabel* caption);

// The editor of a table's number cell closes: an empty text (the field's default)
// or a number of the field's kind is stored (true); any other text is not, and the
// rule's message shows once the editor has gone, the cell keeping its value.
bool TakeNumberCell(const std::string& label, const std::string& text, const NumberLimits& limits);

class LiveNumberField {
public:
    // The label names the field in the refusal; it is asked for at each judgement,
    // so that a caption that changes with the field's meaning is followed.
    LiveNumberField(QLineEdit* edit, const NumberLimits& limits, std::function<std::string()> label);
    ~LiveNumberField();
    LiveNumberField(const LiveNumberField&) = delete;
    LiveNumberField& operator=(const LiveNumberField&) = delete;

    void SetLimits(const NumberLimits& limits);
    const NumberLimits& GetLimits() const { return limits; }
    void SetLabel(std::function<std::string()> label);
    std::string GetLabel() const;

    // A text the program shows (a stored value): it is the text taken.
    void SetText(const std::string& text);
    // The box's number when its text is a number of the field's kind.
    std::optional<double> Value() const;
    // The user confirms the box or leaves it. A text other than the one taken
    // before is judged: taken, it becomes the text taken (true); refused, the rule's
    // message shows and the box holds the text taken before, unmarked (false).
    bool Judge();
    // Judge without the message: whether the box's text would be taken.
    bool IsTaken() const;

private:
    void ShowMark();

    QPointer<QLineEdit> edit;
    NumberLimits limits;
    std::function<std::string()> label;
    std::string taken;
    QMetaObject::Connection marking;
};

}  // namespace Gui
