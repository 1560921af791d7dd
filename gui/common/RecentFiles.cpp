/*
 * Walks the list once and keeps a path the first time its canonical form turns up, in the spelling
 * it was given.
 */
#include "gui/common/RecentFiles.h"

#include "app/FileUtils.h"

#include <algorithm>
#include <unordered_set>

namespace Gui {

std::vector<std::string> RebuildRecentFiles(const std::vector<std::string>& files, int maximumEntries)
{
    // A maximum of 4 gives a limit of 5; zero or a negative maximum still leaves room for entry 0.
    const std::size_t limit = static_cast<std::size_t>(std::max(maximumEntries, 0)) + 1;
    std::vector<std::string> result;
    std::unordered_set<std::string> seen;
    for (const std::string& file : files) {
        if (result.size() == limit)
            break;
        if (seen.insert(Utils::GetCanonicalPath(file)).second)
            result.push_back(file);
    }
    return result;
}

}  // namespace Gui
