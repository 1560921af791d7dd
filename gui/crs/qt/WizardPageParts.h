#pragma once
// What the two creation wizard pages share in building their controls.

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QString>
#include <QTableWidget>
#include <QToolButton>

#include "gui/crs/qt/EPSGImages.h"
#include "domain/epsg/crs/CRSManager.h"
#include "domain/epsg/entities/Vocabulary.h"

#include <cstdint>
#include <functional>
#include <string>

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

// An entity list of a wizard step: long names do not widen the page.
inline QComboBox* MakeList(QWidget* parent, const QString& name)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(20);
    return list;
}

// The parameter grid of a wizard step: its three columns share the width it gets.
inline QTableWidget* MakeParameterGrid(QWidget* parent, const char* name)
{
    auto* grid = Named(new QTableWidget(parent), name);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return grid;
}

// The line under a parameter grid that says why its marked values are refused.
inline QLabel* MakeReasonLabel(QWidget* parent, const char* name)
{
    auto* label = Named(new QLabel(parent), name);
    label->setStyleSheet(QStringLiteral("color: #b00000;"));
    label->hide();
    return label;
}

// The 48-pixel image of the "Create In" choice: item 0 the user store, 1 the working store.
inline void ShowCreationStoreImage(QLabel* image, int createInItem)
{
    image->setPixmap(
        ActivateImages().Icon(DBImageList_48, createInItem == 1 ? 2 : 1).pixmap(StoreImageSize, StoreImageSize));
}

// Opens an entity's detail form (the manager form's ShowEntityForm).
using EntityFormShower =
    std::function<void(Domain::EPSG::EntityType type, Domain::EPSG::EPSG_DB* store, std::int32_t code)>;

// The detail form of a list's selection; nothing without a shower, a store or a selection.
inline void ShowEntity(const EntityFormShower& shower, Domain::EPSG::EntityType type, Domain::EPSG::EPSG_DB* store,
                       std::int32_t code)
{
    if (shower && store && code != 0)
        shower(type, store, code);
}

// The manager's reason for a refused creation.
inline std::string LastError(const Domain::EPSG::CRSManager* manager)
{
    return manager ? manager->GetLastError() : std::string("no CRS manager");
}

}  // namespace Gui::WizardPage
