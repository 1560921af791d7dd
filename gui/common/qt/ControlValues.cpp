/*
 * Reads and writes a widget's text without the caller knowing its class, and switches its check,
 * visible, enabled and read-only states. The getters all start from RawText, which tries the
 * widget classes in turn, and hand the text to the string helpers. A null control reads as empty
 * text or unchecked, and the setters leave it alone, so forms need no checks of their own.
 */
#include "gui/common/qt/ControlValues.h"

#include "app/StringUtils.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace Utils {

namespace {

// None of the tested classes derives from another, so the order of the tests does not affect the
// result. A widget of no listed class gives its window title.
QString RawText(const QWidget* control)
{
    if (control == nullptr)
        return {};
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(control))
        return plain->toPlainText();
    // Only the characters are returned; the formatting is lost.
    if (const auto* rich = qobject_cast<const QTextEdit*>(control))
        return rich->toPlainText();
    // Includes the spin box's prefix and suffix, if it has them.
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(control))
        return spin->text();
    return control->windowTitle();
}

}  // namespace

// Only this getter trims; the number and character getters pass the text on as it stands.
std::string GetControlText(const QWidget* control) { return Trim(RawText(control).toStdString()); }

// The default goes to TextToFloat, which decides when it applies; a null control reaches it as an
// empty text.
double GetControlFloat(const QWidget* control, double defaultValue)
{
    return TextToFloat(RawText(control).toStdString(), defaultValue);
}

int GetControlInt(const QWidget* control, int defaultValue)
{
    return TextToInt(RawText(control).toStdString(), defaultValue);
}

char GetControlChar(const QWidget* control) { return FirstCharOf(RawText(control).toStdString()); }

void SetControlText(QWidget* control, const std::string& text)
{
    if (control == nullptr)
        return;
    const QString value = QString::fromStdString(text);
    // An editable combo takes any text. One that is not editable can only select an item with that
    // text, and keeps its selection when there is none. The text edits get plain text, so markup
    // appears literally.
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(value);
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        combo->isEditable() ? combo->setEditText(value) : combo->setCurrentText(value);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(value);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(value);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->setPlainText(value);
    else if (auto* rich = qobject_cast<QTextEdit*>(control))
        rich->setPlainText(value);
    else
        control->setWindowTitle(value);
}

void SetControlFloat(QWidget* control, double value) { SetControlText(control, FloatToStr(value)); }

bool IsChecked(const QAbstractButton* checkBox) { return checkBox != nullptr && checkBox->isChecked(); }

void SetChecked(QAbstractButton* checkBox, bool checked)
{
    if (checkBox != nullptr)
        checkBox->setChecked(checked);
}

void SetButtonChecked(QAbstractButton* button, bool checked) { SetChecked(button, checked); }

void SetControlVisible(QWidget* control, bool visible)
{
    if (control != nullptr)
        control->setVisible(visible);
}

void SetControlsVisible(QWidget* first, QWidget* second, bool visible)
{
    SetControlVisible(first, visible);
    SetControlVisible(second, visible);
}

void SetControlPairVisible(QWidget* first, QWidget* second, bool visible)
{
    SetControlsVisible(first, second, visible);
}

void SetControlEnabled(QWidget* control, bool enabled)
{
    if (control != nullptr)
        control->setEnabled(enabled);
}

// A line edit also changes its background, while the other kinds only switch the flag. A combo
// without a line edit, a widget of another class and null are left unchanged.
void SetEditReadOnly(QWidget* edit, bool readOnly)
{
    if (auto* line = qobject_cast<QLineEdit*>(edit)) {
        line->setReadOnly(readOnly);
        QPalette palette = line->palette();
        // Taken from the application rather than from the edit, whose Base may already be the grey
        // of an earlier read-only call; this is how turning read-only off brings the normal
        // background back.
        const QPalette standard = QApplication::palette(line);
        // Every group is set so that the background stays the same when the window loses focus.
        // Starting from the edit's own palette keeps its other colours, such as a text colour set
        // elsewhere.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Base,
                             standard.color(group, readOnly ? QPalette::Window : QPalette::Base));
        }
        line->setPalette(palette);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
        plain->setReadOnly(readOnly);
    else if (auto* rich = qobject_cast<QTextEdit*>(edit))
        rich->setReadOnly(readOnly);
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(edit))
        spin->setReadOnly(readOnly);
    else if (auto* combo = qobject_cast<QComboBox*>(edit); combo != nullptr && combo->lineEdit() != nullptr)
        combo->lineEdit()->setReadOnly(readOnly);
}

}  // namespace Utils
