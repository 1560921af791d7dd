#pragma once
// What the two creation wizard pages share in building their controls.

#include <QLabel>
#include <QString>
#include <QToolButton>

#include "gui/crs/qt/EPSGImages.h"

namespace Gui::WizardPage {

constexpr int MetaFrameIndent = 26;
constexpr int StoreImageSize = 48;

template <typename Control>
Control* Named(Control* control, const char* name)
{
    control->setObjectName(name);
    return control;
}

inline QToolButton* MakeToolButton(QWidget* parent, const QString& name, const QString& text,
                                   const QString& hint = {})
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    return button;
}

// The 48-pixel image of the "Create In" choice: item 0 the user store, 1 the working store.
inline void ShowCreationStoreImage(QLabel* image, int createInItem)
{
    image->setPixmap(
        ActivateImages().Icon(DBImageList_48, createInItem == 1 ? 2 : 1).pixmap(StoreImageSize, StoreImageSize));
}

}  // namespace Gui::WizardPage
