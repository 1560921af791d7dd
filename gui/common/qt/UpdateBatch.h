#pragma once
// Nested batch updates of one widget: painting stops at the first Begin and
// resumes at the matching last End; an End without a Begin does nothing.

#include <QWidget>

namespace Gui {

class UpdateBatch {
public:
    void Begin(QWidget* widget)
    {
        if (widget != nullptr && depth++ == 0)
            widget->setUpdatesEnabled(false);
    }
    void End(QWidget* widget)
    {
        if (depth == 0)
            return;
        if (--depth == 0 && widget != nullptr)
            widget->setUpdatesEnabled(true);
    }

private:
    int depth = 0;
};

}  // namespace Gui
