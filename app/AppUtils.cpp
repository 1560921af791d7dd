/*
 * Builds the window title, finds the desktop folder and passes files to the desktop through an
 * installed opener. That opener is the only shared state: until SetDesktopOpener has been called,
 * opening a file answers with an error code.
 */
#include "app/AppUtils.h"

#include "app/AppTypes.h"
#include "app/FileUtils.h"
#include "app/StringUtils.h"
#include "app/VersionInfo.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace Utils {

namespace {

std::atomic<DesktopOpener*> desktopOpener{nullptr};

// Unset and empty variables both come back as an empty text, so callers need one test only.
std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// The XDG_DESKTOP_DIR line of user-dirs.dirs: XDG_DESKTOP_DIR="$HOME/Desktop".
std::string DesktopFromUserDirs(const std::string& home)
{
    std::string config = Environment("XDG_CONFIG_HOME");
    if (config.empty()) {
        if (home.empty()) {
            return {};
        }
        config = home + "/.config";
    }
    std::ifstream file(config + "/user-dirs.dirs");
    std::string line;
    while (std::getline(file, line)) {
        std::string name;
        std::string value;
        SplitAtFirst(Trim(line), name, value, '=', true);
        // The size test keeps a single quote character from counting as both the opening and the
        // closing one.
        if (name != "XDG_DESKTOP_DIR" || value.size() < 2 || value.front() != '"' || value.back() != '"') {
            continue;
        }
        value = value.substr(1, value.size() - 2);
        if (StartsWith(value, "$HOME")) {
            // Five is the length of "$HOME": with home "/home/u", "$HOME/Desktop" becomes
            // "/home/u/Desktop".
            value = home + value.substr(5);
        }
        // The first quoted entry decides; a relative path there gives an empty text and later
        // lines are not read.
        return StartsWith(value, "/") ? value : std::string();
    }
    return {};
}

}  // namespace

void SetDesktopOpener(DesktopOpener* opener) { desktopOpener.store(opener); }

std::string GetApplicationTitle(const std::string& suffix)
{
    std::string title = std::string(App::Publisher::ShortName) + " - " + GetProductName();
    if (!suffix.empty()) {
        title += " " + suffix;
    }
    return title + " - " + GetVersionText();
}

void EnsureProgramCopy(const std::string&, const std::string&) {}

std::string GetApplicationFolder() { return GetProgramFolder(); }

int ShellOpen(const std::string& file, const std::string& parameters)
{
    if (file.empty()) {
        return ShellFileNotFound;
    }
    // Loaded once, so the null test and the call use the same pointer even if another thread
    // replaces the opener in between.
    DesktopOpener* opener = desktopOpener.load();
    if (opener == nullptr) {
        return ShellNoAssociation;
    }
    std::vector<std::string> arguments{file};
    if (!parameters.empty()) {
        arguments.push_back(parameters);
    }
    return opener->Open(arguments);
}

// The result code is dropped, so callers that must report a failure need ShellOpen itself.
void ShellOpenFile(const std::string& file) { ShellOpen(file, {}); }

void ShellOpenDocument(const std::string& file) { ShellOpen(file, {}); }

std::string GetDesktopFolder()
{
    const std::string explicitFolder = Environment("XDG_DESKTOP_DIR");
    if (!explicitFolder.empty()) {
        return explicitFolder;
    }
    const std::string home = Environment("HOME");
    const std::string fromUserDirs = DesktopFromUserDirs(home);
    if (!fromUserDirs.empty()) {
        return fromUserDirs;
    }
    std::error_code error;
    // Only this last fallback is checked for existence. The error_code overload reports a failed
    // lookup as false instead of throwing.
    if (!home.empty() && std::filesystem::is_directory(home + "/Desktop", error)) {
        return home + "/Desktop";
    }
    return {};
}

}  // namespace Utils
