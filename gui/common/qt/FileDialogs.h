#pragma once
// Pointing an open, save or folder dialog at a sensible start from a remembered
// path and a default folder (the rules are in gui/common/DialogFolders.h).

#include <string>

class QFileDialog;

namespace Gui {

// The folder of the path before " >", no file name.
void SetFileDialogFolder(QFileDialog& dialog, const std::string& path, const std::string& defaultFolder);
// The dialog picks folders, with the title, starting in the default folder when it exists.
void SetFolderDialog(QFileDialog& dialog, const std::string& title, const std::string& defaultFolder);
// The path's folder and file name.
void SetFileDialogFile(QFileDialog& dialog, const std::string& path, const std::string& defaultFolder);

}  // namespace Gui
