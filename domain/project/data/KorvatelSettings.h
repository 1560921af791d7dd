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
};
