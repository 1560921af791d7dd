#pragma once
// The recent-projects list behind Project > Recent: most recent first, entry 0
// the open project (never shown), entries 1 to the maximum shown.

#include <string>
#include <vector>

namespace Gui {

// The list without duplicates (the first occurrence of each file kept, in order)
// and cut to maximumEntries + 1 entries. Two paths are one file when their
// canonical paths are equal ("/a/b/../p.kvprj" and "/a/p.kvprj"); letter case counts.
std::vector<std::string> RebuildRecentFiles(const std::vector<std::string>& files, int maximumEntries);

}  // namespace Gui
