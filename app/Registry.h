#pragma once
// The per-user "start with the session" value. On this platform it is an XDG
// autostart entry ($XDG_CONFIG_HOME/autostart/<name>.desktop) whose Exec line
// runs the program's full path.

#include "app/ModuleErrorHandler.h"

#include <string>

namespace App {

class Registry : public ModuleErrorHandler {
public:
    // The user's autostart folder and this program's path.
    Registry();
    Registry(std::string autostartFolder, std::string programPath);

    // True when the entry exists and is not hidden or disabled.
    bool IsRunAtStartup(const std::string& valueName) const;
    // Enable writes (or rewrites) the entry with the current program path;
    // disable removes it, and does nothing when there is none. False, with the
    // reason in the error list, when the entry cannot be written or removed.
    bool SetRunAtStartup(const std::string& valueName, bool enable);

    // The entry's file; an empty value name addresses the program's own entry.
    std::string GetEntryPath(const std::string& valueName) const;
    // The Exec value running the program: one argument in double quotes with
    // the desktop-entry escapes, "%" doubled.
    static std::string FormatExecLine(const std::string& programPath);

private:
    std::string autostartFolder_;
    std::string programPath_;
};

}  // namespace App
