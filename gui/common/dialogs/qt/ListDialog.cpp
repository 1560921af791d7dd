/*
 * Builds the picker and settles SelectedIndex in the button handlers before the dialog ends, so
 * the caller finds it ready afterwards. A double click is passed on as a click on OK, and OK
 * without a selection as a click on Cancel, which leaves the result to those two handlers.
 */
#include "gui/common/dialogs/qt/ListDialog.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace Gui {

TListDialog::TListDialog(QWidget* parent) : QDialog(parent)
{
    // CustomizeWindowHint switches off the default title bar hints, leaving a title without a
    // close button.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint);
    resize(219, 302);

    ListBox = new QListWidget(this);
    OKBtn = new QPushButton("OK", this);
    CancelBtn = new QPushButton("Cancel", this);
    OKBtn->setDefault(true);

    auto* panel = new QWidget(this);
    panel->setFixedHeight(41);
    auto* buttons = new QHBoxLayout(panel);
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ListBox, 1);
    layout->addWidget(panel);

    connect(OKBtn, &QPushButton::clicked, this, [this] {
        SelectedIndex = ListBox->currentRow();
        // The current row can stay set while nothing is selected, so both are tested.
        if (SelectedIndex == -1 || ListBox->selectedItems().isEmpty()) {
            // The click runs the Cancel handler at once, resetting the index; the return keeps
            // accept from following it.
            CancelBtn->click();
            return;
        }
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, [this] {
        SelectedIndex = -1;
        reject();
    });
    connect(ListBox, &QListWidget::itemDoubleClicked, this, [this] { OKBtn->click(); });
}

void TListDialog::keyReleaseEvent(QKeyEvent* event)
{
    const QAbstractItemView::SelectionMode mode = ListBox->selectionMode();
    // Ctrl+A works only in the modes that allow several entries, and Ctrl must still be down when
    // A is released.
    if (event->key() == Qt::Key_A && event->modifiers().testFlag(Qt::ControlModifier) &&
        (mode == QAbstractItemView::MultiSelection || mode == QAbstractItemView::ExtendedSelection)) {
        ListBox->selectAll();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

}  // namespace Gui
