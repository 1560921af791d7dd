#include "gui/main/setup/qt/ProjectSetupTAdvEditMediator.h"

#include "gui/common/qt/NumberFields.h"
#include "gui/main/setup/ProjectSetupFrameObserver.h"

#include <QEvent>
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
                mediator.ValidateValue(typed);
            }
            break;
        }
        case QEvent::FocusIn:
            // The whole text is not selected on entry: the caret stays where the user puts it.
            QMetaObject::invokeMethod(edit, &QLineEdit::deselect, Qt::QueuedConnection);
            break;
        case QEvent::FocusOut:
            mediator.ValidateValue(edit->isModified());
            break;
        default:
            break;
        }
        return false;
    }

private:
    ProjectSetupTAdvEditMediator& mediator;
};

ProjectSetupTAdvEditMediator::ProjectSetupTAdvEditMediator(QLineEdit* edit, ProjectSetupEditType type,
                                                           ProjectChangeKind changeKind,
                                                           ProjectSetupFrameObserver* observer)
    : edit(edit), type(type), changeKind(changeKind), observer(observer),
      eventFilter(std::make_unique<EventFilter>(*this))
{
    if (edit == nullptr)
        return;
    if (IsNumericEditType(type))
        SetNumberValidator(edit, !IsFloatEditType(type), IsSignedEditType(type));
    else if (type == ProjectSetupEditType::Text)
        edit->setValidator(nullptr);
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
    edit->setText(QString::fromStdString(text));
    edit->setModified(false);
}

std::string ProjectSetupTAdvEditMediator::GetText() const { return edit ? edit->text().toStdString() : std::string(); }

void ProjectSetupTAdvEditMediator::ValidateValue(bool typed)
{
    if (!edit)
        return;
    const bool modified = edit->isModified();
    // Only text the user typed is rewritten: a stored value of 15 digits shown by
    // the frame keeps its digits when the user merely tabs through the box.
    if (IsFloatEditType(type) && typed) {
        const auto shown = SetupFloatText(edit->text().toStdString());
        if (shown && QString::fromStdString(*shown) != edit->text())
            edit->setText(QString::fromStdString(*shown));
    }
    if (IsNumericEditType(type) && edit->text().trimmed().isEmpty())
        edit->setText("0");
    edit->setModified(modified);
    if (!modified)
        return;
    edit->setModified(false);
    if (observer != nullptr && changeKind != ProjectChangeKind::None)
        observer->ProjectParmsChanged(changeKind);
}

}  // namespace Gui
