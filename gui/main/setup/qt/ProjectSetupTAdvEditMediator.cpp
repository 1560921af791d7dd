#include "gui/main/setup/qt/ProjectSetupTAdvEditMediator.h"

#include "gui/common/qt/NumberFields.h"
#include "gui/main/setup/ProjectSetupFrameObserver.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>

namespace Gui {

class ProjectSetupTAdvEditMediator::EventFilter : public QObject {
public:
    explicit EventFilter(ProjectSetupTAdvEditMediator& mediator) : mediator(mediator) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QLineEdit* edit = mediator.edit.data();
        if (watched != edit)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                const bool typed = edit->isModified();
                edit->setModified(true);
                mediator.ValidateValue(typed, true);
            }
            break;
        }
        case QEvent::FocusIn:
            // The whole text is not selected on entry: the caret stays where the user puts it.
            QMetaObject::invokeMethod(edit, &QLineEdit::deselect, Qt::QueuedConnection);
            break;
        case QEvent::FocusOut: {
            // Another window taking the focus (a message box, a menu, the desktop)
            // is no leaving of the box: its text is judged when the user does leave it.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            const bool left = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
            mediator.ValidateValue(edit->isModified(), left);
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    ProjectSetupTAdvEditMediator& mediator;
};

namespace {

NumberLimits LimitsOf(ProjectSetupEditType type)
{
    NumberLimits limits;
    limits.Whole = !IsFloatEditType(type);
    if (!IsSignedEditType(type))
        limits.Minimum = 0.0;
    return limits;
}

}  // namespace

ProjectSetupTAdvEditMediator::ProjectSetupTAdvEditMediator(QLineEdit* edit, ProjectSetupEditType type,
                                                           ProjectChangeKind changeKind,
                                                           ProjectSetupFrameObserver* observer)
    : edit(edit), type(type), changeKind(changeKind), observer(observer),
      eventFilter(std::make_unique<EventFilter>(*this))
{
    if (edit == nullptr)
        return;
    if (IsNumericEditType(type)) {
        number = std::make_unique<LiveNumberField>(edit, LimitsOf(type),
                                                   [edit] { return edit->objectName().toStdString(); });
    } else if (type == ProjectSetupEditType::Text) {
        edit->setValidator(nullptr);
    }
    edit->installEventFilter(eventFilter.get());
}

ProjectSetupTAdvEditMediator::~ProjectSetupTAdvEditMediator()
{
    if (edit)
        edit->removeEventFilter(eventFilter.get());
}

void ProjectSetupTAdvEditMediator::SetText(const std::string& text)
{
    if (!edit)
        return;
    if (number)
        number->SetText(text);
    else
        edit->setText(QString::fromStdString(text));
    edit->setModified(false);
    reported = text;
}

std::string ProjectSetupTAdvEditMediator::GetText() const { return edit ? edit->text().toStdString() : std::string(); }

std::optional<double> ProjectSetupTAdvEditMediator::GetNumber() const
{
    return number ? number->Value() : std::nullopt;
}

void ProjectSetupTAdvEditMediator::SetLabel(std::function<std::string()> label)
{
    if (number)
        number->SetLabel(std::move(label));
}

void ProjectSetupTAdvEditMediator::SetRange(std::optional<double> minimum, std::optional<double> maximum)
{
    if (!number)
        return;
    NumberLimits limits = LimitsOf(type);
    if (minimum && (!limits.Minimum || *minimum > *limits.Minimum))
        limits.Minimum = minimum;
    limits.Maximum = maximum;
    number->SetLimits(limits);
}

void ProjectSetupTAdvEditMediator::ValidateValue(bool typed, bool judge)
{
    if (!edit)
        return;
    if (number && (judge ? !number->Judge() : !number->IsTaken())) {
        // Refused (and put back) or left to be judged later: nothing changed.
        if (judge)
            edit->setModified(false);
        return;
    }
    const bool modified = edit->isModified();
    // Only text the user typed is rewritten: a stored value of 15 digits shown by
    // the frame keeps its digits when the user merely tabs through the box.
    if (IsFloatEditType(type) && typed) {
        const auto shown = SetupFloatText(edit->text().toStdString());
        if (shown && QString::fromStdString(*shown) != edit->text())
            number->SetText(*shown);
    }
    edit->setModified(modified);
    if (!modified)
        return;
    edit->setModified(false);
    if (observer == nullptr || changeKind == ProjectChangeKind::None)
        return;
    // A value that has the inputs read again takes the place of the edits on the
    // plot: refused, the box shows its value before again.
    const bool readsInputs = changeKind == ProjectChangeKind::SurveyInputs || changeKind == ProjectChangeKind::Reload;
    if (readsInputs && !observer->SurveyInputsReplacing(InputsReplaced::TypedValue)) {
        SetText(reported);
        return;
    }
    reported = GetText();
    observer->ProjectParmsChanged(changeKind);
}

}  // namespace Gui
