#pragma once
// The users of the shared multi-user database and the locks they hold on project
// files: the only road to "korvatel_multiuser.db" in the multi-user folder. Every
// database failure is caught: selects answer empty or false, changes answer false,
// and the reason is kept for the caller to show. Nothing is shown or logged here.
// Lock rows are keyed by the project file's canonical path, so two spellings of one
// file share one lock; a row of another path that is the same file (a bind mount,
// a second mount of the share on this machine) holds the file too. GUI thread
// only; no GUI toolkit.

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace DB {
class MultiuserDB;
}

namespace Domain {

struct FileLock;
struct User;

class UserManager {
public:
    // Opens or creates the database in the folder; the folder itself is never
    // created (a missing share must not become an empty local database).
    explicit UserManager(const std::string& multiuserFolder);
    ~UserManager();
    UserManager(const UserManager&) = delete;
    UserManager& operator=(const UserManager&) = delete;

    // False when the database could not be opened; GetOpenError says why.
    bool IsOpen() const;
    const std::string& GetOpenError() const { return openError; }
    // "Unable to open the multiuser database:", the file and the reason, as shown.
    std::string GetOpenFailureText() const;
    // The database file's path.
    const std::string& GetPath() const { return path; }
    // The database's reason for the last failed change; empty after a success.
    const std::string& GetLastError() const { return lastError; }

    // Every user, ordered by name in character-code order ("Zed" before "alf").
    std::vector<User> GetUsers();
    // The ids of the users holding at least one lock.
    std::set<int> GetUsersWithFileLocks();
    // False, with the reason, for an empty name or one already present (compared
    // as LockFile compares names); the check and the insert are one transaction.
    bool CreateUser(const User& user);
    // Gives the existing user's row the changed user's name; false as CreateUser.
    bool UpdateUser(const User& existing, User& changed);
    // Deletes every user of that name; a user who holds a lock stays.
    bool DeleteUser(const User& user);
    bool HasUser(const std::string& name);

    // One insert: false when the file is already locked (under any path of it), by
    // anyone, this user included, or when no user has the name.
    bool LockFile(const std::string& filePath, const std::string& userName);
    // Removes this user's lock of the file (under any path of it); another user's
    // lock stays.
    bool UnlockFile(const std::string& filePath, const std::string& userName);
    // True when the file is locked; the holder's name goes into userName when the
    // holder is still a user, else userName stays as it was.
    bool GetFileLockOwner(const std::string& filePath, std::string& userName);
    std::vector<FileLock> GetUserFileLocks(const User& user);
    // Removes the lock row whoever holds it.
    bool ForceUnlock(const FileLock& lock);
    bool UserHasFileLocks(const User& user);

    // The key of a project file's lock row.
    static std::string LockKey(const std::string& filePath);

private:
    // Inserts or renames under the name check, in one immediate transaction.
    bool StoreUser(const User& user, bool insert);
    bool FindUser(const std::string& name, User& user);
    // The stored keys of the lock rows that name the file: its own key first, then
    // the other paths of the same file.
    std::vector<std::string> SameFileKeys(const std::string& filePath);
    void Fail(const std::string& reason) { lastError = reason; }

    std::string path;
    std::string openError;
    std::string lastError;
    std::unique_ptr<DB::MultiuserDB> db;
};

}  // namespace Domain
