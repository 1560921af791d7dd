/*
 * Puts the judgements of JudgeNumber on widgets: a mark on a refused field, a check when a table
 * cell closes, and LiveNumberField, which looks at a line edit at every change. A mark is kept in
 * properties of the widget itself. LiveNumberField remembers the last text taken; ShowMark
 * compares the box with it, and Judge either replaces it with the new text or puts it back into
 * the box.
 */
#include "gui/common/qt/NumberFields.h"

#include "app/StringUtils.h"
#include "gui/common/Prompter.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVariant>

#include <limits>
#include <utility>

namespace Gui {

namespace {

// A field's mark lives in these dynamic properties: whether it is marked, its style sheet before
// the mark, and whether its text is already watched.
constexpr const char* MarkedProperty = "korvatelRefusedNumber";
constexpr const char* StyleProperty = "korvatelStyleBeforeMark";
constexpr const char* WatchedProperty = "korvatelMarkWatched";
constexpr const char* MarkStyle = "background-color: #ffd6d6;";

QLineEdit* EditOf(QWidget* field)
{
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        return edit;
    // Null for a combo box that is not editable; such a field can be marked, but no text change
    // clears it.
    if (auto* combo = qobject_cast<QComboBox*>(field))
        return combo->lineEdit();
    return nullptr;
}

// The mark's look, without the watcher that takes it away.
void ShowFieldMark(QWidget* field, bool marked)
{
    // Marking twice would save the coloured style sheet as the one to restore, and the colour
    // would then stay.
    if (field == nullptr || IsFieldMarked(field) == marked)
        return;
    if (marked) {
        field->setProperty(StyleProperty, field->styleSheet());
        field->setStyleSheet(field->styleSheet() + MarkStyle);
    } else {
        field->setStyleSheet(field->property(StyleProperty).toString());
    }
    field->setProperty(MarkedProperty, marked);
}

}  // namespace

void SetFieldMarked(QWidget* field, bool marked)
{
    if (field == nullptr || IsFieldMarked(field) == marked)
        return;
    ShowFieldMark(field, marked);
    QLineEdit* edit = EditOf(field);
    // The connection outlasts the mark, so it is made once per field; otherwise each new mark
    // would add another.
    if (marked && edit != nullptr && !field->property(WatchedProperty).toBool()) {
        field->setProperty(WatchedProperty, true);
        QObject::connect(edit, &QLineEdit::textChanged, field, [field] { SetFieldMarked(field, false); });
    }
}

bool IsFieldMarked(const QWidget* field) { return field != nullptr && field->property(MarkedProperty).toBool(); }

void SetNumberValidator(QLineEdit* edit, bool integer, bool allowSign)
{
    if (edit == nullptr)
        return;
    QValidator* validator = nullptr;
    if (integer) {
        validator = allowSign ? new QIntValidator(edit) : new QIntValidator(0, std::numeric_limits<int>::max(), edit);
    } else {
        auto* number = new QDoubleValidator(edit);
        if (!allowSign)
            number->setBottom(0.0);
        // Takes exponents as well as plain decimals: both "1.5e-3" and "0.0015".
        number->setNotation(QDoubleValidator::ScientificNotation);
        validator = number;
    }
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    validator->setLocale(locale);
    edit->setValidator(validator);
}

std::string CaptionLabel(const QLabel* caption)
{
    if (caption == nullptr)
        return {};
    std::string text = Utils::Trim(caption->text().toStdString());
    if (!text.empty() && text.back() == ':')
        text.pop_back();
    // Trimmed again for a blank before the colon: "Depth :" becomes "Depth " and then "Depth".
    return Utils::Trim(text);
}

bool TakeNumberCell(const std::string& label, const std::string& text, const NumberLimits& limits)
{
    if (Utils::Trim(text).empty())
        return true;
    // Not const, so that the refusal can be moved into the queued call, which runs after this
    // function has returned.
    NumberJudgement judged = JudgeNumber(label, text, limits);
    if (judged.IsTaken())
        return true;
    // Not while the view closes its editor: a message box would take the focus from
    // an editor that is committing.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [refusal = std::move(judged.Refusal)] { ShowError(refusal); },
        Qt::QueuedConnection);
    return false;
}

LiveNumberField::LiveNumberField(QLineEdit* edit, const NumberLimits& limits, std::function<std::string()> label)
    : edit(edit), limits(limits), label(std::move(label))
{
    if (edit == nullptr)
        return;
    // Every key is taken: a text is judged, never edited.
    edit->setValidator(nullptr);
    // The text found in the box counts as taken even when it is not a number, so it starts
    // unmarked.
    taken = edit->text().toStdString();
    marking = QObject::connect(edit, &QLineEdit::textChanged, edit, [this] { ShowMark(); });
    ShowMark();
}

LiveNumberField::~LiveNumberField()
{
    // The lambda holds this, so the connection must end here when the box lives on.
    QObject::disconnect(marking);
    // The box outlives the rule: it keeps no mark of it.
    if (edit)
        ShowFieldMark(edit, false);
}

void LiveNumberField::SetLimits(const NumberLimits& value)
{
    limits = value;
    // The new limits may change the verdict on a text being typed; the text taken before stays
    // unmarked even outside them.
    ShowMark();
}

void LiveNumberField::SetLabel(std::function<std::string()> value) { label = std::move(value); }

std::string LiveNumberField::GetLabel() const { return label ? label() : std::string(); }

void LiveNumberField::SetText(const std::string& text)
{
    if (!edit)
        return;
    // Set before the box, because setText emits textChanged and ShowMark then compares with this
    // text.
    taken = text;
    edit->setText(QString::fromStdString(text));
    // Setting the same text emits no signal. If the user typed "abc" and the program now sets
    // "abc", only this call clears the mark.
    ShowMark();
}

std::optional<double> LiveNumberField::Value() const
{
    if (!edit)
        return std::nullopt;
    return JudgeNumber({}, edit->text().toStdString(), limits).Value;
}

// The optional is tested for holding a number, not for its value, so "0" is taken.
bool LiveNumberField::IsTaken() const { return edit && (edit->text().toStdString() == taken || Value()); }

bool LiveNumberField::Judge()
{
    if (!edit)
        return true;
    const std::string text = edit->text().toStdString();
    // Leaving an unchanged box never gives a message, whatever the limits say of its text.
    if (text == taken)
        return true;
    const NumberJudgement judged = JudgeNumber(GetLabel(), text, limits);
    if (judged.IsTaken()) {
        taken = text;
        return true;
    }
    // The box is back to the text taken before it is told, so that whatever the
    // message box does to the focus meets a box with nothing to judge.
    const bool modified = edit->isModified();
    edit->setText(QString::fromStdString(taken));
    edit->setModified(modified);
    ShowError(judged.Refusal);
    return false;
}

void LiveNumberField::ShowMark()
{
    // Not SetFieldMarked: its watcher would clear the mark at every text change, against the
    // judgement made here.
    if (edit)
        ShowFieldMark(edit, !IsTaken());
}

}  // namespace Gui
