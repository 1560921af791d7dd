#pragma once
// The prompter of the desktop program: message boxes on the active window, the
// generic parameter dialog, Qt file dialogs and the hourglass as an override cursor.

#include "gui/common/Prompter.h"

#include <memory>

class QFileDialog;
class QMessageBox;
class QWidget;

namespace Gui {

class QtPrompter : public Prompter {
public:
    int ShowMessageBox(const std::string& text, int kind, int buttons) override;
    DialogResult ShowDialog(DialogKind kind, const DialogParms& parms) override;
    std::vector<std::string> ChooseOpenFiles(const FileChooserParms& parms) override;
    std::optional<std::string> ChooseSaveFile(const FileChooserParms& parms) override;
    std::optional<std::string> ChooseFolder(const std::string& title, const std::string& defaultFolder) override;
    void BeginWait() override;
    void EndWait() override;
};

// The message box of a kind and button set, plain text, on top, owned by the parent
// (none for null). Escape and the close box end it with Cancel whatever its buttons:
// MessageBoxResult gives 2 for them.
std::unique_ptr<QMessageBox> CreateMessageBox(const std::string& text, int kind, int buttons, QWidget* parent);
// The result code of a finished box from CreateMessageBox.
int MessageBoxResult(const QMessageBox& box);

// The open or save dialog of a chooser request, on the parent.
std::unique_ptr<QFileDialog> CreateFileDialog(const FileChooserParms& parms, bool save, QWidget* parent);

}  // namespace Gui
