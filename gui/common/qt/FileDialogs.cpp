/*
 * Works out where a file dialog opens from a remembered path and a default folder. The functions
 * of DialogFolders.h choose the folder and file name, and Start applies them to the dialog.
 */
#include "gui/common/qt/FileDialogs.h"

#include "gui/common/DialogFolders.h"

#include <QFileDialog>

namespace Gui {

namespace {

void Start(QFileDialog& dialog, const FileDialogStart& start)
{
    // An empty folder is not applied, so the dialog keeps the directory it has.
    if (!start.Folder.empty())
        dialog.setDirectory(QString::fromStdString(start.Folder));
    // After the folder, since a bare file name belongs to the dialog's current directory.
    dialog.selectFile(QString::fromStdString(start.FileName));
}

}  // namespace

void SetFileDialogFolder(QFileDialog& dialog, const std::string& path, const std::string& defaultFolder)
{
    Start(dialog, FileDialogFolderStart(path, defaultFolder));
}

void SetFolderDialog(QFileDialog& dialog, const std::string& title, const std::string& defaultFolder)
{
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setWindowTitle(QString::fromStdString(title));
    Start(dialog, {FolderDialogStart(defaultFolder), {}});
}

void SetFileDialogFile(QFileDialog& dialog, const std::string& path, const std::string& defaultFolder)
{
    Start(dialog, FileDialogFileStart(path, defaultFolder));
}

}  // namespace Gui
