/*
 * Builds one dialog with all the rows it might need, then hides those that the requested kind does
 * not use. Texts, captions and switches come from the parameters, and the window gets a fixed size
 * that fits the rows and labels left visible. While it is open, signals drive browsing, disabling
 * the edits and mirroring the first text into the second. After exec the caller reads everything
 * at once with GetResult.
 */
#include "gui/common/qt/TDialog.h"

#include "app/FileUtils.h"
#include "app/StringUtils.h"
#include "gui/common/DialogLayout.h"
#include "gui/common/Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Gui {

namespace {

QString ToQString(const std::string& text) { return QString::fromStdString(text); }

constexpr int PanelMargin = 8;

QLabel* PlainLabel(const std::string& text, QWidget* parent)
{
    auto* label = new QLabel(ToQString(text), parent);
    // User names and paths are never markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A 60-pixel row: the label above, the edit with its "..." button below.
QWidget* EditRow(const std::string& prompt, const std::string& text, QLabel*& label, QLineEdit*& edit,
                 QPushButton*& browse, QWidget* parent)
{
    auto* panel = new QWidget(parent);
    // Fixes both the minimum and the maximum height; the constructor lifts the limit again for a
    // row that only carries a message.
    panel->setFixedHeight(DialogRowHeight);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(PanelMargin, 4, PanelMargin, 4);
    label = PlainLabel(prompt, panel);
    edit = new QLineEdit(ToQString(text), panel);
    browse = new QPushButton("...", panel);
    browse->setFixedWidth(30);
    auto* line = new QHBoxLayout;
    line->addWidget(edit, 1);
    line->addWidget(browse);
    layout->addWidget(label);
    layout->addLayout(line);
    return panel;
}

// Whole-number part of the label's left edge plus 1.1 times its text width.
int WidthForLabel(const QLabel* label, int leftEdge)
{
    const int textWidth = QFontMetrics(label->font()).horizontalAdvance(label->text());
    // The extra tenth leaves slack beside the text: a left edge of 8 and a text 200 pixels wide
    // give 228.
    return static_cast<int>(leftEdge + 1.1 * textWidth);
}

}  // namespace

TDialog::TDialog(DialogKind kind, const DialogParms& parms, QWidget* parent) : QDialog(parent), m_Parms(parms)
{
    // No close button: Escape is Cancel.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setWindowTitle(ToQString(parms.Caption));

    Edit1Panel = EditRow(parms.Prompt1, parms.Text1, Label1, Edit1, OpenFileButton1, this);
    Edit2Panel = EditRow(parms.Prompt2, parms.Text2, Label2, Edit2, OpenFileButton2, this);

    ComboPanel = new QWidget(this);
    ComboPanel->setFixedHeight(DialogRowHeight);
    auto* comboLayout = new QVBoxLayout(ComboPanel);
    comboLayout->setContentsMargins(PanelMargin, 4, PanelMargin, 4);
    ComboLabel = PlainLabel(parms.ComboPrompt, ComboPanel);
    ComboBox = new QComboBox(ComboPanel);
    ComboBox->setEditable(parms.ComboEditable);
    if (parms.ComboEditable) {
        ComboBox->setToolTip("Enter text to edit");
        // Pressing Enter does not add the typed text to the list; GetResult returns it as
        // ComboText.
        ComboBox->setInsertPolicy(QComboBox::NoInsert);
    }
    for (const std::string& item : parms.ComboItems)
        ComboBox->addItem(ToQString(item));
    const int items = ComboBox->count();
    // A negative index means no selection, and one past the end falls back to the first item: with
    // three items, 5 selects item 0 and -1 selects none.
    if (parms.ComboIndex < 0 || items == 0)
        ComboBox->setCurrentIndex(-1);
    else
        ComboBox->setCurrentIndex(parms.ComboIndex < items ? parms.ComboIndex : 0);
    comboLayout->addWidget(ComboLabel);
    comboLayout->addWidget(ComboBox);

    BottomPanel = new QWidget(this);
    BottomPanel->setFixedHeight(DialogBottomHeight);
    auto* bottomLayout = new QHBoxLayout(BottomPanel);
    bottomLayout->setContentsMargins(PanelMargin, 4, PanelMargin, 4);
    CheckBox = new QCheckBox(ToQString(parms.CheckBoxCaption), BottomPanel);
    OkButton = new QPushButton("OK", BottomPanel);
    CancelButton = new QPushButton("Cancel", BottomPanel);
    OkButton->setDefault(true);
    if (!parms.OkCaption.empty())
        OkButton->setText(ToQString(parms.OkCaption));
    if (!parms.CancelCaption.empty())
        CancelButton->setText(ToQString(parms.CancelCaption));
    // Comes after the custom captions, so Yes and No win over them. The buttons still accept and
    // reject as OK and Cancel do.
    if (parms.YesNo) {
        OkButton->setText("Yes");
        CancelButton->setText("No");
    }
    bottomLayout->addWidget(CheckBox);
    bottomLayout->addStretch(1);
    bottomLayout->addWidget(OkButton);
    bottomLayout->addWidget(CancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Edit1Panel);
    layout->addWidget(Edit2Panel);
    layout->addWidget(ComboPanel);
    layout->addStretch(1);
    layout->addWidget(BottomPanel);

    // Unused controls are hidden, not left out, so GetResult and the signal handlers can use every
    // pointer whatever the kind.
    const DialogRows rows = DialogRowsOf(kind);
    Edit1Panel->setVisible(rows.Edit1Panel);
    Edit1->setVisible(rows.Edit1);
    OpenFileButton1->setVisible(rows.OpenFileButton1);
    Edit2Panel->setVisible(rows.Edit2Panel);
    OpenFileButton2->setVisible(rows.OpenFileButton2);
    CheckBox->setVisible(rows.CheckBox);
    ComboPanel->setVisible(rows.ComboPanel);
    CancelButton->setVisible(!parms.OkOnly);
    if (!rows.Edit1) {
        // The first label alone is a message: one of several lines takes more than its row.
        Edit1Panel->setMinimumHeight(DialogRowHeight);
        // EditRow capped the height at one row; without a new maximum the panel could not grow
        // with its text.
        Edit1Panel->setMaximumHeight(QWIDGETSIZE_MAX);
    }

    int width = DialogClientWidth(kind);
    for (const QLabel* label : {Label1, Label2, ComboLabel}) {
        // Tests isHidden and not isVisible: until the dialog itself is shown, isVisible is false
        // for every child, and no label would count.
        if (!label->parentWidget()->isHidden())
            width = std::max(width, WidthForLabel(label, PanelMargin));
    }
    // Makes the layout take in the visibility and height changes above before its minimum size is
    // read.
    layout->activate();
    // The kind's usual height is a lower bound; a message of several lines pushes the layout's
    // minimum, and so the window, above it.
    setFixedSize(width, std::max(DialogClientHeight(rows.Edits), layout->minimumSize().height()));

    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(OpenFileButton1, &QPushButton::clicked, this, [this] { Browse(Edit1); });
    connect(OpenFileButton2, &QPushButton::clicked, this, [this] { Browse(Edit2); });
    connect(CheckBox, &QCheckBox::toggled, this, [this](bool checked) {
        if (m_Parms.CheckDisablesEdits) {
            Edit1->setEnabled(!checked);
            Edit2->setEnabled(!checked);
        }
    });
    // Connected after the initial texts are set, so the second edit keeps its given text until the
    // first one changes.
    connect(Edit1, &QLineEdit::textChanged, this, [this] { MirrorIntoText2(); });
    Edit2->installEventFilter(this);
}

DialogResult TDialog::GetResult() const
{
    DialogResult result;
    // True only after accept; Escape and the cancel button both leave it false. The other fields
    // are filled in either case, so callers should look at Ok first.
    result.Ok = this->result() == QDialog::Accepted;
    result.Text1 = Utils::Trim(Edit1->text().toStdString());
    result.Text2 = Utils::Trim(Edit2->text().toStdString());
    result.Checked = CheckBox->isChecked();
    result.ComboIndex = ComboBox->currentIndex();
    // Unlike the two edits, this text is not trimmed. It may match no item in an editable box, so
    // the index alone does not tell what was entered.
    result.ComboText = ComboBox->currentText().toStdString();
    return result;
}

void TDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Both checks are needed: in a message-only dialog the panel shows while its edit is hidden.
    if (!Edit1Panel->isHidden() && !Edit1->isHidden())
        Edit1->setFocus();
}

bool TDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Any key press in the second edit, even Tab or an arrow key, ends the mirroring for good.
    // Text set by code sends no key event, so neither Browse nor the mirroring itself sets the
    // flag.
    if (watched == Edit2 && event->type() == QEvent::KeyPress)
        m_Edit2Typed = true;
    // The event is only observed; the base class's answer is passed on so that the key still
    // reaches the edit.
    return QDialog::eventFilter(watched, event);
}

void TDialog::Browse(QLineEdit* edit)
{
    const std::string current = edit->text().toStdString();
    std::optional<std::string> chosen;
    if (m_Parms.BrowseFolders) {
        // The edit's current text is passed on as the starting place.
        chosen = ChooseFolder("Select Directory", current);
    } else {
        FileChooserParms parms;
        parms.Path = current;
        chosen = ChooseOpenFile(parms);
    }
    // A cancelled chooser leaves the edit alone. New text in the first edit emits textChanged and
    // so updates the second one too.
    if (chosen)
        edit->setText(ToQString(*chosen));
}

void TDialog::MirrorIntoText2()
{
    if (!m_Parms.MirrorIntoText2 || m_Edit2Typed)
        return;
    // Starts from the Text2 the dialog was given, not from what the edit now holds. Typing "a" and
    // then "ab" therefore combines the original with "ab", and earlier results do not pile up.
    Edit2->setText(ToQString(Utils::CombinePath(m_Parms.Text2, Edit1->text().toStdString())));
}

}  // namespace Gui
