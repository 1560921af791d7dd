/*
 * Builds the Help menu as captions with tags, turns a tag into a document's relative path and
 * finds the folder that path belongs to. The path from GetHelpDocument is to be joined to
 * GetHelpFolder; neither function checks that the document exists.
 */
#include "gui/common/HelpMenuItems.h"

#include "app/AppUtils.h"

#include <filesystem>

namespace Gui {

std::vector<HelpMenuItem> GetHelpMenuItems(const HelpMenuOptions& options)
{
    std::vector<HelpMenuItem> items;
    if (options.Manual)
        items.push_back({"Manual", HelpManual});
    if (options.CRSManual)
        items.push_back({"CRS Manual", HelpCRSManual});
    items.push_back({"Release Notes", HelpReleaseNotes});
    if (options.OnlineServices) {
        items.push_back({"-", HelpSeparator});
        items.push_back({"Online Services", HelpOnlineServices});
    }
    // Release Notes is always above, so this separator can neither open the menu nor follow
    // another one.
    items.push_back({"-", HelpSeparator});
    items.push_back({"Check For Updates", HelpCheckForUpdates});
    items.push_back({"About", HelpAbout});
    return items;
}

std::string GetHelpDocument(int tag, const std::string& productName)
{
    switch (tag) {
    case HelpManual:
        return "Manual/" + productName + "_Manual.pdf";
    case HelpCRSManual:
        return "Manual/CRS_Manual.pdf";
    case HelpReleaseNotes:
        return productName + "_Release.pdf";
    default:
        return {};
    }
}

std::string GetHelpFolderOf(const std::string& programFolder)
{
    const std::filesystem::path program(programFolder);
    // "/opt/app/bin" gives "/opt/app/share/korvatel". The folder must come without a trailing
    // slash, as parent_path would then strip only the slash.
    const std::filesystem::path installed = program.parent_path() / "share" / "korvatel";
    // With an error code the file checks answer false instead of throwing, for instance on an
    // unreadable folder.
    std::error_code error;
    if (std::filesystem::is_directory(installed, error))
        return installed.string();
    // Climbs from the program's own folder upwards. The root has no relative path, which ends the
    // loop; its parent is itself, so the climb would otherwise never stop.
    for (std::filesystem::path folder = program; folder.has_relative_path(); folder = folder.parent_path()) {
        if (std::filesystem::is_regular_file(folder / "CMakeCache.txt", error))
            return (folder / "share" / "korvatel").string();
    }
    return installed.string();
}

std::string GetHelpFolder() { return GetHelpFolderOf(Utils::GetApplicationFolder()); }

}  // namespace Gui
