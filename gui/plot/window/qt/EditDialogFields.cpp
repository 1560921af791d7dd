#include "gui/plot/window/qt/EditDialogFields.h"

#include <QLineEdit>

#include "gui/common/NumberText.h"
#include "gui/common/Prompter.h"
#include "gui/common/qt/NumberFields.h"

namespace Gui {

bool ReadDialogNumber(QLineEdit* field, const std::string& label, double& value)
{
    const std::string text = field->text().toStdString();
    const NumberRead<double> number = ReadNumber(text);
    if (number.IsNumber()) {
        value = number.Value;
        return true;
    }
    // These fields have no default: an empty one is refused like any other text.
    SetFieldMarked(field, true);
    ShowError(NotANumberText(label, text));
    field->setFocus();
    return false;
}

}  // namespace Gui
