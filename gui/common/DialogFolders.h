#pragma once
// Where an open, save or folder chooser starts: the folder (and file name) of a
// remembered path when it still exists there, else a default folder. Paths holding
// characters not allowed in a path (NUL, control characters, "*", "?") count as empty.

#include <string>
#include <string_view>

namespace Gui {

bool HasInvalidPathCharacters(std::string_view path);

// The folder of the path when a file exists there; else the path when it is an
// existing folder; else the path's folder part when it exists; else the default
// folder when it exists; else empty.
std::string ResolveDialogFolder(const std::string& path, const std::string& defaultFolder);
// An existing folder gives no file name and itself as folder; another path gives
// its file name part and its folder part when that exists, else the default folder
// when it exists, else empty.
void ResolveDialogFileAndFolder(const std::string& path, const std::string& defaultFolder, std::string& fileName,
                                std::string& folder);

// Lists show a path with a note after " >": only the text before its first " >" is the path.
std::string TextBeforeMarker(const std::string& path);

struct FileDialogStart {
    std::string Folder;
    std::string FileName;
};

// The chooser starts in the folder of the path before " >", with no file name.
FileDialogStart FileDialogFolderStart(const std::string& path, const std::string& defaultFolder);
// The chooser starts on the path's file name in its folder.
FileDialogStart FileDialogFileStart(const std::string& path, const std::string& defaultFolder);
// A folder chooser starts in the default folder when it exists.
std::string FolderDialogStart(const std::string& defaultFolder);

}  // namespace Gui
