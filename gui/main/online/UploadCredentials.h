#pragma once
// The upload password: from the desktop's Secret Service when it holds one for
// the server and user, else asked for once a session and kept in memory only.
// Never written to a file or a log.

#include <map>
#include <set>
#include <string>
#include <utility>

namespace App {

class SecretStore {
public:
    // The stored password for the user at the host; false when there is none.
    virtual bool Lookup(const std::string& host, const std::string& user, std::string& password) = 0;

protected:
    ~SecretStore() = default;
};

// The Secret Service through libsecret. Items carry the attributes
// service "korvatel-upload", host and user, so that
//   secret-tool store --label="Korvatel upload" service korvatel-upload host H user U
// stores one.
class LibsecretStore final : public SecretStore {
public:
    bool Lookup(const std::string& host, const std::string& user, std::string& password) override;
};

// Asks the person for the password (the GUI's password box).
class PasswordAsker {
public:
    virtual bool AskPassword(const std::string& host, const std::string& user, std::string& password) = 0;

protected:
    ~PasswordAsker() = default;
};

class UploadCredentials {
public:
    UploadCredentials(SecretStore* store, PasswordAsker* asker) : store_(store), asker_(asker) {}

    // Neither is owned; null turns that source off.
    void SetStore(SecretStore* store) { store_ = store; }
    void SetAsker(PasswordAsker* asker) { asker_ = asker; }

    // The store's password (unless the server refused it this session), else the
    // one given earlier this session, else asks.
    bool GetPassword(const std::string& host, const std::string& user, std::string& password);
    // The server refused the last password given: a stored one is passed over
    // from now on and the session's copy is dropped, so the next try asks; the
    // answer then holds until the program ends. True when the refused password
    // came from the store.
    bool Forget(const std::string& host, const std::string& user);

private:
    using Key = std::pair<std::string, std::string>;
    SecretStore* store_;
    PasswordAsker* asker_;
    std::map<Key, std::string> session_;
    // Where the last password given for a host and user came from.
    std::set<Key> givenFromStore_;
    std::set<Key> storeRefused_;
};

// The program's credentials: the Secret Service and, once the GUI installed one, its asker.
UploadCredentials& GetUploadCredentials();

}  // namespace App
