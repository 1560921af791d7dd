#pragma once
// Combo boxes of one column whose items carry an integer tag (the item data), and
// the "No"/"Yes" combo. The mouse wheel does not change a combo until
// EnableMouseWheel or SetTwoItems, so that scrolling a form never changes a value.

#include "gui/common/qt/UpdateBatch.h"

#include <QPointer>

#include <memory>
#include <string>
#include <vector>

class QComboBox;

namespace Gui {

class SingleColumnComboMediator {
public:
    explicit SingleColumnComboMediator(QComboBox* combo);
    virtual ~SingleColumnComboMediator();
    SingleColumnComboMediator(const SingleColumnComboMediator&) = delete;
    SingleColumnComboMediator& operator=(const SingleColumnComboMediator&) = delete;

    // The items replaced, tags 0.
    void SetItems(const std::vector<std::string>& texts);
    // Appends two items (tags 0), selects index 0 and enables the wheel.
    void SetTwoItems(const std::string& first, const std::string& second);
    void EnableMouseWheel() { wheelEnabled = true; }
    void BeginUpdate();
    void EndUpdate();
    void Clear();
    void AddItem(const std::string& text, int tag);
    // -1 for none; an index past the items selects none.
    void SetItemIndex(int index);
    // The default index, then the last item with the tag.
    void SelectTag(int tag, int defaultIndex);
    int GetItemIndex() const;
    // -1 when nothing is selected.
    int GetSelectedTag() const;

protected:
    QPointer<QComboBox> combo;

private:
    class WheelFilter;

    bool wheelEnabled = false;
    UpdateBatch batch;
    std::unique_ptr<WheelFilter> wheelFilter;
};

class YesNoSingleColumnComboMediator : public SingleColumnComboMediator {
public:
    // "No" (index 0) and "Yes" (index 1).
    explicit YesNoSingleColumnComboMediator(QComboBox* combo);

    void SetValue(bool value) { SetItemIndex(value ? 1 : 0); }
    // True only when "Yes" is selected.
    bool GetValue() const { return GetItemIndex() == 1; }
};

}  // namespace Gui
