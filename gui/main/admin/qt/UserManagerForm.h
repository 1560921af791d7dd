#pragma once
// "Manage Users": the users of the multi-user database with whether each holds a
// file lock, the selected user's locks, and the commands that create, rename and
// delete users and remove a lock by force. Modal; it owns its user manager for its
// whole life and reads the database again after every command and on "Refresh".

#include <QDialog>

#include <memory>
#include <set>
#include <string>
#include <vector>

class QPushButton;
class QTableWidget;

namespace Domain {
struct FileLock;
struct User;
class UserManager;
}  // namespace Domain

namespace Gui {

class AdvStringGridMediator;
class WinParmsMediator;

class TUserManagerForm : public QDialog {
public:
    // A database that cannot be opened is reported once; the lists stay empty and
    // the commands disabled.
    TUserManagerForm(QWidget* owner, const std::string& multiuserFolder);
    ~TUserManagerForm() override;

    void UserCreateButtonClick();
    void UserEditButtonClick();
    void UserDeleteButtonClick();
    void RefreshButtonClick();
    void ForceUnlockButtonClick();
    void UsersGridClick();
    void FileLocksGridClick();
    void CloseButtonClick();

    void RefreshUsers();
    void RefreshLocks();
    const std::vector<Domain::User>& GetUsers() const { return users; }
    const std::vector<Domain::FileLock>& GetLocks() const { return locks; }

    QPushButton* UserCreateButton = nullptr;
    QPushButton* UserEditButton = nullptr;
    QPushButton* UserDeleteButton = nullptr;
    QPushButton* RefreshButton = nullptr;
    QPushButton* ForceUnlockButton = nullptr;
    QPushButton* CloseButton = nullptr;
    QTableWidget* UsersGrid = nullptr;
    QTableWidget* FileLocksGrid = nullptr;

private:
    // Null when no listed user or lock is selected.
    const Domain::User* SelectedUser() const;
    const Domain::FileLock* SelectedLock() const;
    void UpdateForceUnlockButton();
    // Shows why a create or rename was refused.
    void ReportRefusedName();

    std::unique_ptr<Domain::UserManager> manager;
    std::vector<Domain::User> users;
    // The users holding at least one lock, read with the list.
    std::set<int> usersWithLocks;
    std::vector<Domain::FileLock> locks;
    std::unique_ptr<WinParmsMediator> placement;
    std::unique_ptr<AdvStringGridMediator> usersMediator;
    std::unique_ptr<AdvStringGridMediator> locksMediator;
};

// The form on the multi-user folder, placed right of the main window, modal.
void ShowUserManager(QWidget* owner, const std::string& multiuserFolder);

}  // namespace Gui
