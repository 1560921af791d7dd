#pragma once
// The application settings file (sections APPLICATION, WINDOW, PLOT and ONLINE) and the
// record it holds. Construct one for each read or change of settings: it loads
// the file when constructed and saves when destroyed.
//
// Objects alive at the same time do not overwrite each other: saving writes only
// the keys whose values this object changed since it loaded them (and the keys
// the file lacks), into the file as it is on disk at that moment.

#include "domain/project/data/KorvatelSettings.h"

#include <string>

namespace App {

class Settings {
public:
    // The file at GetDefaultSettingsPath().
    Settings();
    // The file at the path (tests, a relocated file).
    explicit Settings(const std::string& path);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Replaces every field with the file's value, or its default when the key is absent.
    void Load();
    // Writes the changed and the missing keys to the file on disk now.
    bool Save();

    // False when the file could not be opened or written; the record then keeps
    // its defaults and nothing is written.
    bool IsOk() const { return ok_; }
    const std::string& GetErrorText() const { return errorText_; }
    const std::string& GetPath() const { return path_; }

    KorvatelSettings settings;

private:
    std::string path_;
    KorvatelSettings loaded_;  // as last loaded or saved
    bool ok_ = true;
    std::string errorText_;
};

}  // namespace App
