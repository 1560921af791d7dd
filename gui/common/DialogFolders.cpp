/*
 * Works out where file and folder choosers open by testing remembered paths against the file
 * system. Both resolvers first pass their texts through Clean, then try the path, its folder part
 * and the default folder in turn. A file system error ends in empty results, not in an exception
 * for the caller.
 */
#include "gui/common/DialogFolders.h"

#include "app/StringUtils.h"

#include <filesystem>
#include <system_error>

namespace Gui {

namespace fs = std::filesystem;

namespace {

struct CleanTexts {
    std::string path;
    std::string defaultFolder;
};

CleanTexts Clean(const std::string& path, const std::string& defaultFolder)
{
    CleanTexts clean;
    if (!HasInvalidPathCharacters(path))
        clean.path = Utils::Trim(path);
    if (!HasInvalidPathCharacters(defaultFolder)) {
        clean.defaultFolder = Utils::Trim(defaultFolder);
        if (!clean.defaultFolder.empty()) {
            // Clean runs outside its callers' try blocks, so failure is taken as an error code and
            // turns the default folder into an empty one. Normalizing is purely textual:
            // "/a/b/../c" becomes "/a/c".
            std::error_code error;
            const fs::path full = fs::absolute(clean.defaultFolder, error);
            clean.defaultFolder = error ? std::string() : full.lexically_normal().string();
        }
    }
    return clean;
}

// Throws std::filesystem_error when the file system cannot be asked.
bool IsFolder(const std::string& path) { return !path.empty() && fs::is_directory(path); }

std::string FolderPart(const std::string& path) { return fs::path(path).parent_path().string(); }

std::string ExistingOrEmpty(const std::string& folder) { return IsFolder(folder) ? folder : std::string(); }

}  // namespace

bool HasInvalidPathCharacters(std::string_view path)
{
    for (char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        // The unsigned byte matters: where char is signed, UTF-8 bytes above 0x7F would be
        // negative and count as control characters.
        if (byte < 0x20 || byte == 0x7F || c == '*' || c == '?')
            return true;
    }
    return false;
}

std::string ResolveDialogFolder(const std::string& path, const std::string& defaultFolder)
{
    const CleanTexts clean = Clean(path, defaultFolder);
    try {
        if (clean.path.empty())
            return ExistingOrEmpty(clean.defaultFolder);
        if (fs::exists(clean.path) && !fs::is_directory(clean.path))
            return FolderPart(clean.path);
        if (IsFolder(clean.path))
            return clean.path;
        // Nothing exists at the path itself by now, but its folder may remain, as after a file was
        // deleted.
        const std::string folder = FolderPart(clean.path);
        if (IsFolder(folder))
            return folder;
        return ExistingOrEmpty(clean.defaultFolder);
    } catch (const fs::filesystem_error&) {
        return {};
    }
}

void ResolveDialogFileAndFolder(const std::string& path, const std::string& defaultFolder, std::string& fileName,
                                std::string& folder)
{
    const CleanTexts clean = Clean(path, defaultFolder);
    // Cleared only after Clean has copied the inputs, so a caller may pass the same string as
    // input and output.
    fileName.clear();
    folder.clear();
    try {
        if (clean.path.empty()) {
            folder = ExistingOrEmpty(clean.defaultFolder);
        } else if (IsFolder(clean.path)) {
            folder = clean.path;
        } else {
            fileName = fs::path(clean.path).filename().string();
            const std::string pathFolder = FolderPart(clean.path);
            // A bare name such as "a.txt" has an empty folder part, which IsFolder rejects, so the
            // default folder is used.
            folder = IsFolder(pathFolder) ? pathFolder : ExistingOrEmpty(clean.defaultFolder);
        }
    } catch (const fs::filesystem_error&) {
        // The name may already be set when a folder test throws; clearing both avoids returning a
        // name without its folder.
        fileName.clear();
        folder.clear();
    }
}

std::string TextBeforeMarker(const std::string& path)
{
    // "/logs/a.txt > copied" gives "/logs/a.txt"; a ">" without a space before it stays in the
    // path.
    const std::size_t marker = path.find(" >");
    return marker == std::string::npos ? path : path.substr(0, marker);
}

FileDialogStart FileDialogFolderStart(const std::string& path, const std::string& defaultFolder)
{
    return {ResolveDialogFolder(TextBeforeMarker(path), defaultFolder), {}};
}

FileDialogStart FileDialogFileStart(const std::string& path, const std::string& defaultFolder)
{
    FileDialogStart start;
    ResolveDialogFileAndFolder(path, defaultFolder, start.FileName, start.Folder);
    return start;
}

std::string FolderDialogStart(const std::string& defaultFolder) { return ResolveDialogFolder({}, defaultFolder); }

}  // namespace Gui
