#pragma once
// The number fields of the move-node and extend-line dialogs: OK takes a field only
// when its text is a number; otherwise the field is marked, the user is told its
// label and text, and the field gets the focus.

#include <string>

class QLineEdit;

namespace Gui {

// True with the number in value.
bool ReadDialogNumber(QLineEdit* field, const std::string& label, double& value);

}  // namespace Gui
