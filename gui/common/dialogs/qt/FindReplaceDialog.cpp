/*
 * Builds all widgets once and lets ShowFor switch the same dialog between finding and replacing by
 * hiding what a mode does not need. It does no searching itself: a click runs one of the owner's
 * callbacks, which can read the texts, options and direction back through the accessors. The
 * widgets are children of the dialog, so Qt deletes them with it.
 */
#include "gui/common/dialogs/qt/FindReplaceDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Gui {

TFindReplaceDialog::TFindReplaceDialog(QWidget* owner) : QDialog(owner)
{
    // Not modal, so the text can still be scrolled and edited while the dialog is open.
    setModal(false);
    FindEdit = new QLineEdit(this);
    ReplaceEdit = new QLineEdit(this);
    MatchCase = new QCheckBox("Match case", this);
    WholeWord = new QCheckBox("Match whole word only", this);
    Up = new QRadioButton("Up", this);
    Down = new QRadioButton("Down", this);
    // Radio buttons with the same parent exclude each other, so one of the two stays checked and
    // SearchDown needs to look at Up only.
    Down->setChecked(true);
    FindNextButton = new QPushButton("Find Next", this);
    ReplaceButton = new QPushButton("Replace", this);
    ReplaceAllButton = new QPushButton("Replace All", this);
    auto* cancel = new QPushButton("Cancel", this);
    FindNextButton->setDefault(true);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel("Find what:", this), 0, 0);
    fields->addWidget(FindEdit, 0, 1);
    m_ReplaceRow = new QLabel("Replace with:", this);
    fields->addWidget(m_ReplaceRow, 1, 0);
    fields->addWidget(ReplaceEdit, 1, 1);
    auto* direction = new QHBoxLayout;
    direction->addWidget(Up);
    direction->addWidget(Down);
    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(MatchCase);
    left->addWidget(WholeWord);
    left->addLayout(direction);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(FindNextButton);
    buttons->addWidget(ReplaceButton);
    buttons->addWidget(ReplaceAllButton);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    // The callbacks are looked up at the click, so they can be set after construction. The test is
    // needed because calling an empty std::function throws.
    connect(FindNextButton, &QPushButton::clicked, this, [this] {
        if (OnFind)
            OnFind();
    });
    connect(ReplaceButton, &QPushButton::clicked, this, [this] {
        if (OnReplace)
            OnReplace();
    });
    connect(ReplaceAllButton, &QPushButton::clicked, this, [this] {
        if (OnReplaceAll)
            OnReplaceAll();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
}

void TFindReplaceDialog::ShowFor(bool replace)
{
    m_Replacing = replace;
    setWindowTitle(replace ? "Replace" : "Find");
    for (QWidget* widget : {m_ReplaceRow, static_cast<QWidget*>(ReplaceEdit), static_cast<QWidget*>(ReplaceButton),
                            static_cast<QWidget*>(ReplaceAllButton)})
        widget->setVisible(replace);
    // Replacing searches down, as the platform's replace dialog does.
    Up->setVisible(!replace);
    Down->setVisible(!replace);
    // An Up choice left over from finding would still count while hidden, as SearchDown reads the
    // button and not the mode.
    if (replace)
        Down->setChecked(true);
    show();
    // Brings a dialog that is already open to the front; show alone would leave it where it is.
    raise();
    FindEdit->setFocus();
    // Selects the previous phrase, so that typing replaces it.
    FindEdit->selectAll();
}

std::u16string TFindReplaceDialog::FindText() const { return FindEdit->text().toStdU16String(); }

std::u16string TFindReplaceDialog::ReplaceText() const { return ReplaceEdit->text().toStdU16String(); }

FindOptions TFindReplaceDialog::Options() const { return {MatchCase->isChecked(), WholeWord->isChecked()}; }

bool TFindReplaceDialog::SearchDown() const { return !Up->isChecked(); }

}  // namespace Gui
