/*
 * Supplies the FTP code with connection details and passwords through one replaceable source. The
 * default source takes host, user and host key from the settings and leaves passwords and refusals
 * to the shared upload credentials.
 */
#include "domain/project/data/Settings.h"
#include "gui/main/online/FTP.h"
#include "gui/main/online/UploadCredentials.h"

namespace App {

namespace {

// Profile 1 is the support server of section ONLINE; profile 0 is never configured.
class SettingsProfileSource final : public FTPProfileSource {
public:
    bool GetProfile(int account, FTPConnectionDetails& details) override
    {
        if (account != 1)
            return false;
        const Settings settings;
        details.Host = settings.settings.UploadHost;
        details.User = settings.settings.UploadUser;
        details.HostKey = settings.settings.UploadHostKey;
        // A missing host key also makes the profile unusable, though details has been filled by
        // then.
        return !details.Host.empty() && !details.User.empty() && !details.HostKey.empty();
    }
    bool GetPassword(const FTPConnectionDetails& details, std::string& password) override
    {
        return GetUploadCredentials().GetPassword(details.Host, details.User, password);
    }
    bool PasswordRefused(const FTPConnectionDetails& details) override
    {
        return GetUploadCredentials().Forget(details.Host, details.User);
    }
};

SettingsProfileSource settingsSource;
FTPProfileSource* currentSource = &settingsSource;

}  // namespace

// Null brings the settings source back. A source passed in is not owned, so it must outlive its
// use here.
void SetFTPProfileSource(FTPProfileSource* source) { currentSource = source ? source : &settingsSource; }

FTPProfileSource& GetFTPProfileSource() { return *currentSource; }

}  // namespace App
