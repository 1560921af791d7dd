#pragma once
// What the settings form ("Options") edits: the application settings frame's
// record, the projects and templates folders and the multi-user options. The form
// answers with them; they are stored into the settings record the controller
// loads after the form closed (the settings file may have moved meanwhile).

#include "domain/project/data/KorvatelSettings.h"

#include <string>

namespace Gui {

struct SettingsFormValues {
    bool operator==(const SettingsFormValues&) const = default;

    // The frame's DatabasesPath, ShowDatabasesPath, UpdateCheckFrequency and UseAppDataPath.
    App::ApplicationSettings Application;
    std::string MasterProjectsDir;
    std::string TemplatesDir;
    bool MultiuserMode = false;
    std::string MultiuserDBDir;

    // The form's fields as the record holds them.
    static SettingsFormValues From(const KorvatelSettings& settings);
    // Copies them into the record; its other fields keep their values.
    void StoreInto(KorvatelSettings& settings) const;
};

}  // namespace Gui
