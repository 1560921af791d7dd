/*
 * Reads, writes and deletes one autostart desktop entry per value name. GetEntryPath maps the name
 * to a file, and both the query and the change go through it, so they agree on which file is
 * meant. Enabling builds the whole text in memory, with FormatExecLine quoting the program path,
 * and then puts it in place through a temporary file. Failures to change an entry go to the error
 * list, while the query answers a plain true or false.
 */
#include "app/Registry.h"

#include "app/FileUtils.h"
#include "app/StringUtils.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace App {

namespace fs = std::filesystem;

namespace {

constexpr const char* DefaultEntryName = "korvatel";
constexpr const char* DisplayName = "Korvatel";

std::string DefaultAutostartFolder() { return Utils::GetConfigHome() + "/autostart"; }

// The general string escapes of a desktop-entry value.
std::string EscapeStringValue(const std::string& text)
{
    std::string out;
    // One pass over the source text, so that a backslash added here is not escaped again.
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

Registry::Registry() : Registry(DefaultAutostartFolder(), Utils::GetProgramPath()) {}

Registry::Registry(std::string autostartFolder, std::string programPath)
    : autostartFolder_(std::move(autostartFolder)), programPath_(std::move(programPath))
{
}

std::string Registry::GetEntryPath(const std::string& valueName) const
{
    // A blank name falls back to the fixed entry name; other names are made fit for a file name,
    // since they become part of the path.
    const std::string name = Utils::Trim(valueName).empty() ? DefaultEntryName : Utils::MakeValidFileName(valueName);
    return Utils::CombinePath(autostartFolder_, name + ".desktop");
}

std::string Registry::FormatExecLine(const std::string& programPath)
{
    // Inside the quotes the Exec rules escape ", `, $ and \ with a backslash;
    // "%" would start a field code. The value as a whole then takes the
    // string escapes, which double every backslash once more.
    std::string quoted = "\"";
    // For /opt/a$b the loop and the closing quote give "/opt/a\$b", which the string escapes turn
    // into "/opt/a\\$b". A % becomes %%, and a backslash in the path ends up as four.
    for (char c : programPath) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return EscapeStringValue(quoted);
}

bool Registry::IsRunAtStartup(const std::string& valueName) const
{
    std::ifstream in(GetEntryPath(valueName), std::ios::binary);
    if (!in)
        return false;
    bool inEntry = false;
    bool found = false;
    std::string line;
    while (std::getline(in, line)) {
        line = Utils::Trim(line);
        if (line.starts_with("[")) {
            // Set anew at each group header, so that keys in other groups of the file are ignored.
            inEntry = line == "[Desktop Entry]";
            found = found || inEntry;
            continue;
        }
        if (!inEntry)
            continue;
        std::string key;
        std::string value;
        Utils::SplitAtFirst(line, key, value, '=', true);
        // One such key settles the answer at once; a file without the entry group ends with false.
        if ((key == "Hidden" && value == "true") || (key == "X-GNOME-Autostart-enabled" && value == "false"))
            return false;
    }
    return found;
}

bool Registry::SetRunAtStartup(const std::string& valueName, bool enable)
{
    const std::string path = GetEntryPath(valueName);
    std::error_code error;
    if (!enable) {
        // Removing a file that is not there sets no error, so disabling twice succeeds.
        fs::remove(path, error);
        if (error) {
            AddError("Unable to remove the start-up entry \"" + path + "\": " + error.message());
            return false;
        }
        return true;
    }
    if (!Utils::EnsureFolder(autostartFolder_)) {
        AddError("Unable to create the folder \"" + autostartFolder_ + "\"");
        return false;
    }
    const std::string name = Utils::Trim(valueName).empty() ? DisplayName : valueName;
    std::ostringstream entry;
    entry << "[Desktop Entry]\n"
          << "Type=Application\n"
          << "Name=" << EscapeStringValue(name) << "\n"
          << "Exec=" << FormatExecLine(programPath_) << "\n"
          << "Terminal=false\n"
          << "X-GNOME-Autostart-enabled=true\n";
    // Written beside the entry and renamed over it, so a session never starts
    // from a half-written file.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << entry.str();
        // Closing flushes the buffer, so a write that fails this late still shows in the test
        // below, as does a failed open.
        out.close();
        if (!out) {
            fs::remove(temporary, error);
            AddError("Unable to write the start-up entry \"" + path + "\"");
            return false;
        }
    }
    fs::rename(temporary, path, error);
    if (error) {
        fs::remove(temporary, error);
        AddError("Unable to write the start-up entry \"" + path + "\"");
        return false;
    }
    return true;
}

}  // namespace App
