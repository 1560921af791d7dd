#pragma once
// Binds one edit box of the project setup frames to a project parameter: sets the
// box up for its kind of value, puts text in and takes it out, and tells the
// frames' observer once per user edit, on Enter or when the user leaves the box,
// with the change kind the box was made with (kind None tells nothing). Text put
// in through SetText is never reported. Without a box every operation does nothing.
//
// A number box follows the number rule (LiveNumberField): every key is taken and
// nothing edits what is typed; the box is marked while its text is not a number of
// its kind (a sign where the kind has none, decimals in a whole-number box, a value
// outside the field's range), and the stores take only GetNumber. Enter or leaving
// the box with such a text gives "<label> "<text>" is not a number" (with the kind
// or range it misses), shows the value before again and reports nothing.
//
// A box whose change has the survey inputs read again (SurveyInputs, Reload) asks
// the observer's SurveyInputsReplacing first; refused, it shows its value before.

#include "gui/main/controller/ProjectChangeKind.h"
#include "gui/main/setup/SetupEdits.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QLineEdit;

namespace Gui {

class LiveNumberField;
class ProjectSetupFrameObserver;

class ProjectSetupTAdvEditMediator {
public:
    ProjectSetupTAdvEditMediator(QLineEdit* edit, ProjectSetupEditType type, ProjectChangeKind changeKind,
                                 ProjectSetupFrameObserver* observer);
    ~ProjectSetupTAdvEditMediator();
    ProjectSetupTAdvEditMediator(const ProjectSetupTAdvEditMediator&) = delete;
    ProjectSetupTAdvEditMediator& operator=(const ProjectSetupTAdvEditMediator&) = delete;

    // Shows the text and clears the box's modified mark.
    void SetText(const std::string& text);
    void Clear() { SetText({}); }
    std::string GetText() const;
    // The number of a number box whose text is one of its kind; none otherwise
    // (and always for a text box).
    std::optional<double> GetNumber() const;

    // The field's name in refusals (asked for at each one); the box's name until set.
    void SetLabel(std::function<std::string()> label);
    // The range of a number box, within its kind (an unsigned box never goes below 0).
    void SetRange(std::optional<double> minimum, std::optional<double> maximum);

private:
    class EventFilter;

    // Enter and leaving the box (`leaving`: why the box lost the focus matters):
    // a refused number is put back; a float box the user typed into shows its value
    // with at most six decimals; a modified box is reported once.
    void ValidateValue(bool typed, bool judge);

    QPointer<QLineEdit> edit;
    ProjectSetupEditType type;
    ProjectChangeKind changeKind;
    ProjectSetupFrameObserver* observer;
    std::unique_ptr<LiveNumberField> number;
    std::unique_ptr<EventFilter> eventFilter;
    // The text last shown or reported: what a change refused by the observer puts back.
    std::string reported;
};

}  // namespace Gui
