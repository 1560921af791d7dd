#pragma once
// The number rule on widgets: a refused field is marked until its text changes, and
// boxes that store as you type accept only what can become a number written with
// "." (C-locale validators), so incomplete text ("-", "1e") is never stored as 0.

class QLineEdit;
class QWidget;

namespace Gui {

// Marks a field whose text a form refused (or clears the mark); the mark goes when
// the field's text changes.
void SetFieldMarked(QWidget* field, bool marked);
bool IsFieldMarked(const QWidget* field);

// A validator reading "." whatever the locale, without group separators; integer
// boxes take whole numbers only; without allowSign no "-" is taken.
void SetNumberValidator(QLineEdit* edit, bool integer, bool allowSign = true);

}  // namespace Gui
