/*
 * Shows users and their file locks in two dependent grids and runs the commands on them.
 * RefreshUsers reads the users, fills the upper grid, restores the selection and then calls
 * RefreshLocks, which reads the locks of the selected user and ends by setting the state of Force
 * Unlock. The vectors users and locks mirror the grids by position, and SelectedUser and
 * SelectedLock return pointers into them. Such a pointer holds only until the next refresh, so the
 * commands finish with it before they refresh.
 */
#include "gui/main/admin/qt/UserManagerForm.h"

#include "domain/project/data/MultiuserRecords.h"
#include "gui/common/DateFormat.h"
#include "gui/common/DialogParms.h"
#include "gui/common/Prompter.h"
#include "gui/common/qt/AdvStringGridMediator.h"
#include "gui/common/qt/FormUtils.h"
#include "gui/common/qt/WinParmsMediator.h"
#include "gui/main/admin/UserManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace Gui {

namespace {

constexpr int ClientWidth = 852;
constexpr int ClientHeight = 561;
constexpr int ButtonColumnWidth = 185;
// Used for the locks panel and for the box around Force Unlock, which keeps the button beside the
// grid it acts on. Change both together.
constexpr int LocksHeight = 163;

QPushButton* Button(QWidget* parent, const char* caption, const char* hint)
{
    auto* button = new QPushButton(caption, parent);
    button->setToolTip(hint);
    return button;
}

// Read-only, whole rows, one at a time, under one fixed header; the first column
// takes the width the second leaves.
std::unique_ptr<AdvStringGridMediator> TwoColumnGrid(QTableWidget* grid, const char* first, const char* second,
                                                     int secondWidth)
{
    auto mediator = std::make_unique<AdvStringGridMediator>(grid, 2);
    mediator->AddColumn(first, 100);
    mediator->AddColumn(second, secondWidth);
    // The first column stretches, so the width of 100 given to it above does not last; the second
    // keeps secondWidth.
    mediator->SetStretchColumn(0);
    mediator->DisableEditing();
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    return mediator;
}

// One row per text pair under the header, or one empty row; each cell's hint is its text.
void Fill(AdvStringGridMediator& mediator, const std::vector<std::pair<std::string, std::string>>& rows)
{
    mediator.BeginUpdate();
    mediator.ClearRowSelect();
    // One more than the number of pairs for the header: two pairs give 3 rows. Without pairs there
    // are 2, the header and a blank row.
    mediator.SetRowCount(static_cast<int>(rows.size()) + 1 + (rows.empty() ? 1 : 0));
    mediator.ClearRows(1, mediator.GetRowCount() - 1);
    QTableWidget* grid = mediator.GetGrid();
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const int row = static_cast<int>(index) + 1;
        mediator.SetRowTexts(row, {rows[index].first, rows[index].second});
        for (int column = 0; column < 2; ++column) {
            // The mediator counts the header as row 0, but QTableWidget counts from the first row
            // below it, so mediator row 1 is item row 0. A cell without an item is passed over.
            if (QTableWidgetItem* item = grid->item(row - 1, column))
                item->setToolTip(item->text());
        }
    }
    mediator.EndUpdate();
}

}  // namespace

// The manager is created first, since everything after the layout asks it for data. Selection
// signals are connected once both mediators exist, because their handlers read the two grids.
TUserManagerForm::TUserManagerForm(QWidget* owner, const std::string& multiuserFolder)
    : QDialog(owner), manager(std::make_unique<Domain::UserManager>(multiuserFolder))
{
    setWindowTitle("Manage Users");
    resize(ClientWidth, ClientHeight);

    auto* buttons = new QWidget(this);
    buttons->setFixedWidth(ButtonColumnWidth);
    UserCreateButton = Button(buttons, "New User", "Create a new user in the multiuser database");
    UserEditButton = Button(buttons, "Edit User", "Edit a user in the multiuser database");
    UserDeleteButton = Button(buttons, "Delete User", "Delete a user from the multiuser database");
    RefreshButton = Button(buttons, "Refresh", "Reload the display from the multiuser database");
    ForceUnlockButton =
        Button(buttons, "Force Unlock", "Force a file lock to be removed from the multiuser database");
    auto* buttonColumn = new QVBoxLayout(buttons);
    for (QPushButton* button : {UserCreateButton, UserEditButton, UserDeleteButton, RefreshButton})
        buttonColumn->addWidget(button);
    buttonColumn->addStretch(1);
    auto* lockButtons = new QWidget(buttons);
    lockButtons->setFixedHeight(LocksHeight);
    auto* lockColumn = new QVBoxLayout(lockButtons);
    lockColumn->setContentsMargins(0, 0, 0, 0);
    // Moves the button down past the height where the "File locks:" label stands in the panel
    // beside it.
    lockColumn->addSpacing(20);
    lockColumn->addWidget(ForceUnlockButton);
    lockColumn->addStretch(1);
    buttonColumn->addWidget(lockButtons);

    UsersGrid = new QTableWidget(this);
    UsersGrid->setObjectName("UsersGrid");
    FileLocksGrid = new QTableWidget(this);
    FileLocksGrid->setObjectName("FileLocksGrid");
    usersMediator = TwoColumnGrid(UsersGrid, "Name", "Has File Locks", 100);
    locksMediator = TwoColumnGrid(FileLocksGrid, "File Path", "Lock Time", 200);
    auto* locksPanel = new QWidget(this);
    locksPanel->setFixedHeight(LocksHeight);
    auto* locksColumn = new QVBoxLayout(locksPanel);
    locksColumn->setContentsMargins(0, 0, 0, 0);
    locksColumn->addWidget(new QLabel("File locks:", locksPanel));
    locksColumn->addWidget(FileLocksGrid, 1);
    auto* grids = new QVBoxLayout;
    grids->addWidget(new QLabel("Users:", this));
    grids->addWidget(UsersGrid, 1);
    grids->addWidget(locksPanel);

    CloseButton = new QPushButton("Close", this);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(CloseButton);
    auto* middle = new QHBoxLayout;
    middle->addWidget(buttons);
    middle->addLayout(grids, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);

    connect(UserCreateButton, &QPushButton::clicked, this, [this] { UserCreateButtonClick(); });
    connect(UserEditButton, &QPushButton::clicked, this, [this] { UserEditButtonClick(); });
    connect(UserDeleteButton, &QPushButton::clicked, this, [this] { UserDeleteButtonClick(); });
    connect(RefreshButton, &QPushButton::clicked, this, [this] { RefreshButtonClick(); });
    connect(ForceUnlockButton, &QPushButton::clicked, this, [this] { ForceUnlockButtonClick(); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { CloseButtonClick(); });
    // Whatever chose the user, mouse or keys, the locks shown are that user's.
    connect(UsersGrid, &QTableWidget::itemSelectionChanged, this, [this] { UsersGridClick(); });
    connect(FileLocksGrid, &QTableWidget::itemSelectionChanged, this, [this] { FileLocksGridClick(); });

    placement = std::make_unique<WinParmsMediator>(this, "UserManager");
    // The window still opens when the database does not, with Close as the one button left
    // enabled.
    if (!manager->IsOpen()) {
        ShowError(manager->GetOpenFailureText());
        for (QPushButton* button :
             {UserCreateButton, UserEditButton, UserDeleteButton, RefreshButton, ForceUnlockButton})
            button->setEnabled(false);
    }
    // Also runs without an open database. It ends in UpdateForceUnlockButton, which asks IsOpen
    // again and so does not undo the disabling above.
    RefreshUsers();
}

TUserManagerForm::~TUserManagerForm() = default;

const Domain::User* TUserManagerForm::SelectedUser() const
{
    if (usersMediator->GetSelectedRowCount() == 0)
        return nullptr;
    const int index = usersMediator->GetFirstSelectedRow() - 1;
    // Grid row 1 is users[0]. The blank row of an empty list gives index 0, which is not below
    // size 0, so the result is null.
    return index >= 0 && index < static_cast<int>(users.size()) ? &users[static_cast<std::size_t>(index)] : nullptr;
}

const Domain::FileLock* TUserManagerForm::SelectedLock() const
{
    if (locksMediator->GetSelectedRowCount() == 0)
        return nullptr;
    const int index = locksMediator->GetFirstSelectedRow() - 1;
    // Same mapping as for users: the blank row shown for a user without locks yields null, and
    // that keeps Force Unlock disabled.
    return index >= 0 && index < static_cast<int>(locks.size()) ? &locks[static_cast<std::size_t>(index)] : nullptr;
}

void TUserManagerForm::RefreshUsers()
{
    // The selected user stays selected while listed, else the first row is.
    const Domain::User* selected = SelectedUser();
    // Copied before users is replaced, because selected points into the old vector. The id rather
    // than the name is kept, so a renamed user is found again.
    const int selectedId = selected != nullptr ? selected->id : 0;
    users = manager->GetUsers();
    usersWithLocks = manager->GetUsersWithFileLocks();
    std::vector<std::pair<std::string, std::string>> rows;
    int selectRow = 1;
    for (const Domain::User& user : users) {
        rows.emplace_back(user.name, usersWithLocks.count(user.id) > 0 ? "*" : "");
        // The row was just added, so the size is its grid row. For ids 4, 7 and 9 with 7 selected,
        // the size is 2 at the match and row 2 is selected.
        if (user.id == selectedId)
            selectRow = static_cast<int>(rows.size());
    }
    // By now users already holds the new list, so a selection signal sent from here on pairs the
    // rows with the right users.
    Fill(*usersMediator, rows);
    usersMediator->SelectRow(selectRow);
    RefreshLocks();
}

void TUserManagerForm::RefreshLocks()
{
    // Emptied first, so that with no user selected the grid shows no locks of the one before.
    locks.clear();
    if (const Domain::User* user = SelectedUser())
        locks = manager->GetUserFileLocks(*user);
    std::vector<std::pair<std::string, std::string>> rows;
    for (const Domain::FileLock& lock : locks)
        rows.emplace_back(lock.file_path, FormatDateTime(lock.lock_date));
    Fill(*locksMediator, rows);
    // The first lock is selected after each reading, whichever was selected before. If there is
    // one, Force Unlock is available at once.
    locksMediator->SelectRow(1);
    UpdateForceUnlockButton();
}

void TUserManagerForm::UpdateForceUnlockButton()
{
    ForceUnlockButton->setEnabled(manager->IsOpen() && SelectedLock() != nullptr);
}

// Silent when the manager gives no text. The callers run it straight after the failed call and
// before RefreshUsers, so that the text belongs to that call.
void TUserManagerForm::ReportRefusedName()
{
    if (!manager->GetLastError().empty())
        ShowWarning(manager->GetLastError());
}

void TUserManagerForm::UserCreateButtonClick()
{
    const DialogResult answer = ShowTextInputDialog("Create User", "User name: ", "");
    if (!answer.Ok)
        return;
    // The name goes to the manager as typed, even when empty; the manager decides whether to take
    // it. The user selected before stays selected, not the new one.
    if (!manager->CreateUser(Domain::User(answer.Text1)))
        ReportRefusedName();
    RefreshUsers();
}

void TUserManagerForm::UserEditButtonClick()
{
    const Domain::User* selected = SelectedUser();
    if (selected == nullptr)
        return;
    const DialogResult answer = ShowTextInputDialog("Edit User", "User name: ", selected->name);
    if (!answer.Ok)
        return;
    // Built from the new name alone. Which user is meant comes from *selected, so UpdateUser needs
    // both.
    Domain::User changed(answer.Text1);
    if (!manager->UpdateUser(*selected, changed))
        ReportRefusedName();
    RefreshUsers();
}

void TUserManagerForm::UserDeleteButtonClick()
{
    const Domain::User* selected = SelectedUser();
    if (selected == nullptr)
        return;
    // The database keeps a user who holds locks; say so rather than leave the row silently.
    if (manager->UserHasFileLocks(*selected)) {
        ShowWarning("The user holds file locks and cannot be deleted.");
        return;
    }
    if (ShowWarning("You are about to delete the user\n\n" + selected->name + "\n\nAre you sure?", ButtonsYesNo) !=
        ResultYes)
        return;
    // Locks are looked up again after a refusal, because one may have been taken while the
    // question was open.
    if (!manager->DeleteUser(*selected) && manager->UserHasFileLocks(*selected))
        ShowWarning("The user holds file locks and cannot be deleted.");
    // The deleted id is no longer found, so the first row becomes selected.
    RefreshUsers();
}

void TUserManagerForm::RefreshButtonClick() { RefreshUsers(); }

void TUserManagerForm::ForceUnlockButtonClick()
{
    const Domain::FileLock* selected = SelectedLock();
    // The button is disabled without a selected lock, so this answers direct calls of the method.
    if (selected == nullptr) {
        ShowInformation("Please select a file to unlock.");
        return;
    }
    if (ShowWarning("You should only do this if you are certain that the file is not currently being edited by "
                    "another user, are you sure?",
                    ButtonsYesNo) != ResultYes)
        return;
    if (!manager->ForceUnlock(*selected))
        ShowWarning("Unable to unlock file.");
    // Replaces locks, so selected must not be used after this. It runs after a failure too and
    // shows the locks as they now are.
    RefreshLocks();
}

void TUserManagerForm::UsersGridClick() { RefreshLocks(); }

void TUserManagerForm::FileLocksGridClick() { UpdateForceUnlockButton(); }

// Ends the exec in ShowUserManager. The commands have taken effect by then, so the result carries
// no meaning.
void TUserManagerForm::CloseButtonClick() { accept(); }

void ShowUserManager(QWidget* owner, const std::string& multiuserFolder)
{
    // The form lives on the stack, and its manager with it, until exec returns.
    TUserManagerForm form(owner, multiuserFolder);
    PlaceFormRightOfMainForm(&form, 0, 0);
    form.exec();
}

}  // namespace Gui
