/*
 * Fills a combo box with tagged texts, selects by index or tag, and filters its wheel events. The
 * combo is held by a QPointer, so once Qt has destroyed it the setters do nothing and the getters
 * give -1.
 */
#include "gui/common/qt/ComboMediators.h"

#include <QComboBox>
#include <QEvent>

namespace Gui {

class SingleColumnComboMediator::WheelFilter : public QObject {
public:
    // Refers to the mediator's own flag, so EnableMouseWheel takes effect at once without reaching
    // the filter. The flag must outlive the filter.
    explicit WheelFilter(const bool& enabled) : enabled(enabled) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Wheel && !enabled) {
            // Returning true keeps the event from the combo; ignoring it lets Qt offer it to the
            // parent, so the form can still scroll.
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const bool& enabled;
};

SingleColumnComboMediator::SingleColumnComboMediator(QComboBox* combo)
    : combo(combo), wheelFilter(std::make_unique<WheelFilter>(wheelEnabled))
{
    if (combo != nullptr)
        combo->installEventFilter(wheelFilter.get());
}

SingleColumnComboMediator::~SingleColumnComboMediator()
{
    // Null when the combo was destroyed before the mediator.
    if (combo)
        combo->removeEventFilter(wheelFilter.get());
}

void SingleColumnComboMediator::SetItems(const std::vector<std::string>& texts)
{
    BeginUpdate();
    Clear();
    for (const std::string& text : texts)
        AddItem(text, 0);
    EndUpdate();
}

void SingleColumnComboMediator::SetTwoItems(const std::string& first, const std::string& second)
{
    EnableMouseWheel();
    BeginUpdate();
    AddItem(first, 0);
    AddItem(second, 0);
    SetItemIndex(0);
    EndUpdate();
}

void SingleColumnComboMediator::BeginUpdate() { batch.Begin(combo.data()); }

void SingleColumnComboMediator::EndUpdate() { batch.End(combo.data()); }

void SingleColumnComboMediator::Clear()
{
    if (combo)
        combo->clear();
}

void SingleColumnComboMediator::AddItem(const std::string& text, int tag)
{
    if (combo)
        combo->addItem(QString::fromStdString(text), tag);
}

void SingleColumnComboMediator::SetItemIndex(int index)
{
    if (!combo)
        return;
    // With three items, index 3 and index -5 both clear the selection.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

void SingleColumnComboMediator::SelectTag(int tag, int defaultIndex)
{
    if (!combo)
        return;
    // Set first so that it remains when no tag matches. The loop does not stop at a match: with
    // tags 5, 7, 5, tag 5 selects index 2, and the combo may signal more than one change on the
    // way.
    SetItemIndex(defaultIndex);
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i).toInt() == tag)
            combo->setCurrentIndex(i);
    }
}

int SingleColumnComboMediator::GetItemIndex() const
{
    return combo ? combo->currentIndex() : -1;
}

int SingleColumnComboMediator::GetSelectedTag() const
{
    const int index = GetItemIndex();
    // An item whose own tag is -1 cannot be told from no selection.
    if (index < 0 || index >= combo->count())
        return -1;
    return combo->itemData(index).toInt();
}

YesNoSingleColumnComboMediator::YesNoSingleColumnComboMediator(QComboBox* combo) : SingleColumnComboMediator(combo)
{
    if (combo != nullptr)
        combo->setMaxVisibleItems(2);
    SetItems({"No", "Yes"});
}

}  // namespace Gui
