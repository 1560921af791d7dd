#pragma once
// The application settings record: what belongs to the installation and the
// user rather than to a project. App::Settings keeps it in the settings file.

#include "app/DateTime.h"
#include "domain/project/data/PlotOptions.h"

#include <string>
#include <vector>

namespace App {

// The values the application settings frame edits.
struct ApplicationSettings {
    bool operator==(const ApplicationSettings&) const = default;

    std::string DatabasesPath;
    bool ShowDatabasesPath = true;  // never stored
    int UpdateCheckFrequency = 3;   // "Always", "Every Day", "Every Week", "Every Month", "Never"
    bool UseAppDataPath = false;    // the settings file lives in the per-user folder
};

}  // namespace App

struct KorvatelSettings : App::ApplicationSettings {
    bool operator==(const KorvatelSettings&) const = default;

    App::TDateTime LastUpdateCheck = 0.0;
    std::string CurrentProject;
    std::vector<std::string> RecentProjects;  // most recent first
    std::string CompanyName;
    std::string MasterProjectsDir;
    std::string TemplatesDir;
    bool MultiuserMode = false;
    std::string MultiuserDBDir;  // folder of the multi-user database
    std::string CurrentUser;
    bool PlotShowing = true;
    bool LogShowing = true;
    ::PlotOptions PlotOptions;
    // Section ONLINE: the support server that takes uploads (its password is
    // kept in the desktop's secret store, never here) and the addresses shown
    // in the about box. All empty until the installation sets them.
    std::string UploadHost;
    std::string UploadUser;
    std::string UploadHostKey;  // the server key's SHA-256 fingerprint in base64, as ssh-keygen -l prints it
    std::string SupportEmail;
    std::string WebAddress;
    // The program update site (https) and the address whose answer tells that
    // it can be reached; an empty check address means the update site.
    std::string UpdateSite;
    std::string UpdateCheckAddress;
};
