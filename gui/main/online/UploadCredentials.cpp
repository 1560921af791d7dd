/*
 * Finds the upload password for a host and user by trying the secret store, the session's memory
 * and the asker in that order. GetPassword notes whether the store supplied its answer, and Forget
 * uses that note after a refusal to decide whether to bar the store for that pair. A caller
 * therefore reports a refusal with Forget before it calls GetPassword again.
 */
#include "gui/main/online/UploadCredentials.h"

#include <libsecret/secret.h>

namespace App {

namespace {

const SecretSchema* UploadSchema()
{
    // Matched by attributes only, so items stored by secret-tool are found too.
    static const SecretSchema schema = {"org.korvatel.Upload",
                                        SECRET_SCHEMA_DONT_MATCH_NAME,
                                        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"host", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

}  // namespace

bool LibsecretStore::Lookup(const std::string& host, const std::string& user, std::string& password)
{
    GError* error = nullptr;
    // The attribute names must match those of the schema, and the closing nullptr ends the list.
    gchar* found = secret_password_lookup_sync(UploadSchema(), nullptr, &error, "service", "korvatel-upload", "host",
                                               host.c_str(), "user", user.c_str(), nullptr);
    if (error) {
        // No Secret Service on this desktop: the password box takes over.
        g_error_free(error);
        return false;
    }
    if (!found)
        return false;
    // Copied first, since the string from libsecret is released on the next line.
    password = found;
    secret_password_free(found);
    return true;
}

bool UploadCredentials::GetPassword(const std::string& host, const std::string& user, std::string& password)
{
    const Key key(host, user);
    // Cleared on every call, so that a password from the session or the asker is not later taken
    // for a stored one.
    givenFromStore_.erase(key);
    if (store_ && !storeRefused_.count(key) && store_->Lookup(host, user, password) && !password.empty()) {
        givenFromStore_.insert(key);
        return true;
    }
    if (const auto it = session_.find(key); it != session_.end()) {
        password = it->second;
        return true;
    }
    if (!asker_ || !asker_->AskPassword(host, user, password) || password.empty())
        return false;
    // Kept before the server has accepted it; Forget drops it again if it is refused.
    session_[key] = password;
    return true;
}

bool UploadCredentials::Forget(const std::string& host, const std::string& user)
{
    const Key key(host, user);
    session_.erase(key);
    if (!givenFromStore_.erase(key))
        return false;
    // Reached only when the store gave the last password; a refused typed one leaves the store in
    // use.
    storeRefused_.insert(key);
    return true;
}

UploadCredentials& GetUploadCredentials()
{
    // Constructed before credentials, which holds its address, and so destroyed after it.
    static LibsecretStore store;
    static UploadCredentials credentials(&store, nullptr);
    return credentials;
}

}  // namespace App
