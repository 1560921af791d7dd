#pragma once
// Binds one edit box of the project setup frames to a project parameter: sets the
// box up for its kind of value, puts text in and takes it out, and tells the
// frames' observer once per user edit, on Enter or when the user leaves the box,
// with the change kind the box was made with (kind None tells nothing). Text put
// in through SetText is never reported. Without a box every operation does nothing.
//
// The mediator reports from its own Enter and focus-out handling: Qt suppresses
// editingFinished while a validator calls the text incomplete ("-", "1e"), and such
// an edit must be reported like any other (the store leaves its field until the
// text parses).

#include "gui/main/controller/ProjectChangeKind.h"
#include "gui/main/setup/SetupEdits.h"

#include <QPointer>

#include <memory>
#include <string>

class QLineEdit;

namespace Gui {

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

private:
    class EventFilter;

    // Enter and leaving the box: a float box the user typed into shows its value
    // with at most six decimals, an empty number box "0", and a modified box is
    // reported once.
    void ValidateValue(bool typed);

    QPointer<QLineEdit> edit;
    ProjectSetupEditType type;
    ProjectChangeKind changeKind;
    ProjectSetupFrameObserver* observer;
    std::unique_ptr<EventFilter> eventFilter;
};

}  // namespace Gui
