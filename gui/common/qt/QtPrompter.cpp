/*
 * Shows modal boxes and dialogs for the program and turns how they ended into plain result values.
 * Each request builds its dialog over the active window, swaps any wait cursor for an arrow while
 * the dialog runs, then reads the outcome from the finished dialog object. Message boxes carry
 * their own table from button to result code, and leaving any of these choosers without accepting
 * gives an empty result.
 */
#include "gui/common/qt/QtPrompter.h"

#include "gui/common/qt/FileDialogs.h"
#include "gui/common/qt/FormUtils.h"
#include "gui/common/qt/TDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include <map>

namespace Gui {

namespace {

// A message box that Escape and the close box end with Cancel, whatever its buttons:
// QMessageBox alone would press "No" of a Yes/No box.
class TaskMessageBox final : public QMessageBox {
public:
    explicit TaskMessageBox(QWidget* parent) : QMessageBox(parent) {}

    // Filled by CreateMessageBox and keyed by button, so the caller's code comes back unchanged
    // even where StandardButtonOf fell back to OK.
    std::map<const QAbstractButton*, int> results;
    // Needed beside the clicked button: it makes MessageBoxResult answer Cancel even when the box
    // has no Cancel button.
    bool cancelled = false;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Only the bare key cancels; Escape with a modifier takes QMessageBox's usual path.
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            cancelled = true;
            QDialog::reject();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override
    {
        cancelled = true;
        // Calls QDialog's handler on purpose: QMessageBox's own ignores the close when it finds no
        // button to stand for Escape, which would leave a Yes/No box open.
        QDialog::closeEvent(event);
    }
};

// Picks the button to show for a result code. A code without a case here gets an OK button.
QMessageBox::StandardButton StandardButtonOf(int result)
{
    switch (result) {
    case ResultCancel:
        return QMessageBox::Cancel;
    case ResultRetry:
        return QMessageBox::Retry;
    case ResultYes:
        return QMessageBox::Yes;
    case ResultNo:
        return QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

// While a box is open the arrow shows, even inside a wait cursor; the hourglass
// comes back when it closes.
class ArrowWhileOpen {
public:
    // Override cursors form a stack, so m_Set records whether an arrow was pushed. The destructor
    // then pops exactly that one and leaves the stack alone when no override was active.
    ArrowWhileOpen() : m_Set(QApplication::overrideCursor() != nullptr)
    {
        if (m_Set)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~ArrowWhileOpen()
    {
        if (m_Set)
            QApplication::restoreOverrideCursor();
    }
    ArrowWhileOpen(const ArrowWhileOpen&) = delete;
    ArrowWhileOpen& operator=(const ArrowWhileOpen&) = delete;

private:
    bool m_Set;
};

QString ToQString(const std::string& text) { return QString::fromStdString(text); }

std::vector<std::string> SelectedFiles(const QFileDialog& dialog)
{
    std::vector<std::string> files;
    for (const QString& file : dialog.selectedFiles())
        files.push_back(file.toStdString());
    return files;
}

}  // namespace

std::unique_ptr<QMessageBox> CreateMessageBox(const std::string& text, int kind, int buttons, QWidget* parent)
{
    auto box = std::make_unique<TaskMessageBox>(parent);
    box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Paths and names may hold "<" or "&": never read them as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(ToQString(text));
    box->setWindowTitle(ToQString(MessageTitle(kind)));
    switch (kind) {
    case MessageInformation:
        box->setIcon(QMessageBox::Information);
        break;
    case MessageWarning:
        box->setIcon(QMessageBox::Warning);
        break;
    case MessageError:
        box->setIcon(QMessageBox::Critical);
        break;
    default:
        box->setIcon(QMessageBox::NoIcon);
        break;
    }
    // The buttons are added in the order in which MessageButtonResults lists their codes.
    for (int result : MessageButtonResults(buttons))
        box->results[box->addButton(StandardButtonOf(result))] = result;
    return box;
}

// Call it after exec has returned. Cancel is also the answer for a box of another class and for
// one that ended without a known button, as clickedButton is then null and not in the table.
int MessageBoxResult(const QMessageBox& box)
{
    const auto* task = dynamic_cast<const TaskMessageBox*>(&box);
    if (task == nullptr || task->cancelled)
        return ResultCancel;
    const auto found = task->results.find(box.clickedButton());
    return found != task->results.end() ? found->second : ResultCancel;
}

std::unique_ptr<QFileDialog> CreateFileDialog(const FileChooserParms& parms, bool save, QWidget* parent)
{
    auto dialog = std::make_unique<QFileDialog>(parent, ToQString(parms.Title));
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (save) {
        dialog->setFileMode(QFileDialog::AnyFile);
        // Callers ask about overwriting with their own text.
        dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    } else {
        // A save dialog takes a name that need not exist yet, while an open dialog takes existing
        // files only, and several only on request.
        dialog->setFileMode(parms.MultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    if (!parms.Filters.empty()) {
        QStringList filters;
        for (const std::string& filter : parms.Filters)
            filters << ToQString(filter);
        dialog->setNameFilters(filters);
        // A zero-based index. With three filters 0 to 2 are selected; -1 or 3 leaves the dialog's
        // own choice.
        if (parms.SelectedFilter >= 0 && parms.SelectedFilter < filters.size())
            dialog->selectNameFilter(filters[parms.SelectedFilter]);
    }
    dialog->setDefaultSuffix(ToQString(parms.DefaultSuffix));
    if (parms.PresetFileName)
        SetFileDialogFile(*dialog, parms.Path, parms.DefaultFolder);
    else
        SetFileDialogFolder(*dialog, parms.Path, parms.DefaultFolder);
    return dialog;
}

int QtPrompter::ShowMessageBox(const std::string& text, int kind, int buttons)
{
    std::unique_ptr<QMessageBox> box = CreateMessageBox(text, kind, buttons, QApplication::activeWindow());
    ArrowWhileOpen arrow;
    QApplication::beep();
    // The value exec returns is ignored: the code comes from the button table and the cancelled
    // flag, so the box must still exist on the next line.
    box->exec();
    return MessageBoxResult(*box);
}

DialogResult QtPrompter::ShowDialog(DialogKind kind, const DialogParms& parms)
{
    // Over the window that asks (the main window when none is active), not in the
    // middle of the screen over another window.
    QWidget* owner = QApplication::activeWindow() != nullptr ? QApplication::activeWindow() : GetMainForm();
    TDialog dialog(kind, parms, owner);
    if (owner != nullptr) {
        // The dialog has not been shown yet, so its size is settled before it is centred. With no
        // active window and no main form it is left where Qt puts it.
        dialog.adjustSize();
        CentreFormOver(&dialog, owner, 0, 0);
    }
    ArrowWhileOpen arrow;
    dialog.exec();
    return dialog.GetResult();
}

std::vector<std::string> QtPrompter::ChooseOpenFiles(const FileChooserParms& parms)
{
    std::unique_ptr<QFileDialog> dialog = CreateFileDialog(parms, false, QApplication::activeWindow());
    ArrowWhileOpen arrow;
    if (dialog->exec() != QDialog::Accepted)
        return {};
    // The caller can't tell a cancelled dialog from an empty selection: both are an empty list.
    return SelectedFiles(*dialog);
}

std::optional<std::string> QtPrompter::ChooseSaveFile(const FileChooserParms& parms)
{
    std::unique_ptr<QFileDialog> dialog = CreateFileDialog(parms, true, QApplication::activeWindow());
    ArrowWhileOpen arrow;
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    const std::vector<std::string> files = SelectedFiles(*dialog);
    // Guards front(), which is undefined on an empty vector.
    if (files.empty())
        return std::nullopt;
    return files.front();
}

std::optional<std::string> QtPrompter::ChooseFolder(const std::string& title, const std::string& defaultFolder)
{
    QFileDialog dialog(QApplication::activeWindow());
    SetFolderDialog(dialog, title, defaultFolder);
    ArrowWhileOpen arrow;
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // A chosen folder is reported through selectedFiles as well, so the same helper serves here.
    const std::vector<std::string> folders = SelectedFiles(dialog);
    if (folders.empty())
        return std::nullopt;
    return folders.front();
}

// Pushes a cursor on the same stack that ArrowWhileOpen uses. Calls nest, and each needs its own
// EndWait.
void QtPrompter::BeginWait() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void QtPrompter::EndWait() { QApplication::restoreOverrideCursor(); }

}  // namespace Gui
