#pragma once
// Reading and setting the values of the forms' controls: trimmed texts, numbers with
// "." in every locale (a default for anything else), single characters, checked,
// visible, enabled and read-only states. Every setter accepts a null control and
// then does nothing; the getters give the empty text or the default for one.
// The number a form stores goes through Gui::ReadNumber, which tells text that is
// not a number from an empty field; these getters are for boxes that may fall back.

#include <string>

class QAbstractButton;
class QWidget;

namespace Utils {

// The text of a line edit, combo box (its current text), label, button, plain or
// rich text edit, else the window title; blanks and control characters trimmed.
std::string GetControlText(const QWidget* control);
double GetControlFloat(const QWidget* control, double defaultValue);
int GetControlInt(const QWidget* control, int defaultValue);
// Utils::FirstCharOf of the untrimmed text.
char GetControlChar(const QWidget* control);

void SetControlText(QWidget* control, const std::string& text);
// Utils::FloatToStr: "." whatever the locale, so the getters read it back.
void SetControlFloat(QWidget* control, double value);

bool IsChecked(const QAbstractButton* checkBox);
void SetChecked(QAbstractButton* checkBox, bool checked);
void SetButtonChecked(QAbstractButton* button, bool checked);

void SetControlVisible(QWidget* control, bool visible);
void SetControlsVisible(QWidget* first, QWidget* second, bool visible);
void SetControlPairVisible(QWidget* first, QWidget* second, bool visible);
void SetControlEnabled(QWidget* control, bool enabled);
// Line edits, plain and rich text edits, spin boxes and editable combo boxes. A
// read-only line edit looks it: its ground is the window's, as a label's.
void SetEditReadOnly(QWidget* edit, bool readOnly);

}  // namespace Utils
