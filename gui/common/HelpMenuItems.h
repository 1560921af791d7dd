#pragma once
// The items of the Help menu and the documents they open.

#include <string>
#include <vector>

namespace Gui {

// The optional items of the Help menu.
struct HelpMenuOptions {
    bool OnlineServices = false;
    bool Manual = true;
    bool CRSManual = false;
};

// The tags of the Help menu's items.
enum HelpMenuTag : int {
    HelpSeparator = 0,
    HelpManual = 1,
    HelpCRSManual = 2,
    HelpReleaseNotes = 4,
    HelpOnlineServices = 5,
    HelpCheckForUpdates = 7,
    HelpAbout = 8,
};

struct HelpMenuItem {
    bool operator==(const HelpMenuItem&) const = default;

    std::string caption;  // "-" for a separator
    int tag = HelpSeparator;
};

// In menu order.
std::vector<HelpMenuItem> GetHelpMenuItems(const HelpMenuOptions& options);
// The document an item opens, relative to the help folder ("Manual/Korvatel_Manual.pdf");
// empty for the items that open none.
std::string GetHelpDocument(int tag, const std::string& productName);
// The folder the documents live in, for a program in programFolder: an installed
// program's <prefix>/share/korvatel beside its <prefix>/bin; for a program in a build
// tree (a folder above it holds CMakeCache.txt) without the former, that tree's
// share/korvatel, where the build writes them. With neither, the installed place,
// which a missing document's message then names.
std::string GetHelpFolderOf(const std::string& programFolder);
// GetHelpFolderOf the running program's folder.
std::string GetHelpFolder();

}  // namespace Gui
