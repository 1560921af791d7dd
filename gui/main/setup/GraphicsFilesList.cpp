/*
 * Changes a list of graphics files by entry index and gives the texts and menu state that go with
 * it. Moving and removing first pass their indexes through one filter that sorts them and drops
 * strays and repeats, and the later steps rely on that order. Both report whether the list really
 * changed.
 */
#include "gui/main/setup/GraphicsFilesList.h"

#include "app/FileUtils.h"

#include <algorithm>
#include <set>

namespace Gui {

namespace {

// The valid indexes, ascending, each once.
std::vector<int> EntryIndexes(const std::vector<App::GraphicsFileAttributes>& files, const std::vector<int>& indexes)
{
    // The set gives the ascending order that the binary search, the test on the first index and
    // the removal from the back need.
    std::set<int> valid;
    for (int index : indexes) {
        if (index >= 0 && index < static_cast<int>(files.size()))
            valid.insert(index);
    }
    return {valid.begin(), valid.end()};
}

constexpr int Blue = 0xFF0000;   // 0x00BBGGRR
constexpr int White = 0xFFFFFF;  // 255 in each component

}  // namespace

App::GraphicsFileAttributes NewGraphicsFile(const std::string& path)
{
    App::GraphicsFileAttributes file(path, true, Blue, White);
    file.reportPlot = true;
    return file;
}

std::string DuplicateGraphicsFileText(const std::string& path)
{
    return "The file \"" + Utils::GetFileName(path) + "\" is already in the list.";
}

bool ContainsGraphicsFile(const std::vector<App::GraphicsFileAttributes>& files, const std::string& path)
{
    return std::any_of(files.begin(), files.end(),
                       [&path](const App::GraphicsFileAttributes& file) { return file.path == path; });
}

bool MoveEntries(std::vector<App::GraphicsFileAttributes>& files, std::vector<int> indexes, int dropIndex)
{
    indexes = EntryIndexes(files, indexes);
    // The empty test must stand before front(), which needs an entry. After the filter, front() is
    // the smallest index.
    if (indexes.empty() || dropIndex < 0 || dropIndex >= static_cast<int>(files.size()) || dropIndex == indexes.front())
        return false;
    // The new order as indexes of the old list, so that entries with equal paths count too.
    std::vector<int> moved;
    std::vector<int> order;
    int movedBeforeDrop = 0;
    for (int index = 0; index < static_cast<int>(files.size()); ++index) {
        if (std::binary_search(indexes.begin(), indexes.end(), index)) {
            moved.push_back(index);
            if (index < dropIndex)
                ++movedBeforeDrop;
        } else {
            order.push_back(index);
        }
    }
    // The drop row's entry index less the moved entries that stood before it.
    order.insert(order.begin() + (dropIndex - movedBeforeDrop), moved.begin(), moved.end());
    bool changed = false;
    std::vector<App::GraphicsFileAttributes> reordered;
    reordered.reserve(files.size());
    for (std::size_t position = 0; position < order.size(); ++position) {
        // A drop can give the old order again, for example entry 0 dropped on entry 1; the result
        // is then false.
        changed = changed || order[position] != static_cast<int>(position);
        reordered.push_back(files[static_cast<std::size_t>(order[position])]);
    }
    files = std::move(reordered);
    return changed;
}

bool MoveEntryBlock(std::vector<App::GraphicsFileAttributes>& files, int first, int count, int dropIndex)
{
    std::vector<int> indexes;
    // A negative count is taken as 0, and negative indexes from a negative first are dropped later
    // by MoveEntries.
    for (int index = first; index < first + std::max(count, 0) && index < static_cast<int>(files.size()); ++index)
        indexes.push_back(index);
    return MoveEntries(files, std::move(indexes), dropIndex);
}

bool RemoveEntries(std::vector<App::GraphicsFileAttributes>& files, std::vector<int> indexes)
{
    indexes = EntryIndexes(files, indexes);
    // Erasing from the highest index down keeps the lower indexes pointing at their entries.
    for (auto index = indexes.rbegin(); index != indexes.rend(); ++index)
        files.erase(files.begin() + *index);
    return !indexes.empty();
}

GraphicsFilesPopupState GetGraphicsFilesPopupState(int fileCount, int selectedRowCount)
{
    GraphicsFilesPopupState state;
    if (fileCount <= 0)
        return state;
    // Removing all needs no selected row, only a file in the list.
    state.RemoveAllEnabled = true;
    state.RemoveSelectedEnabled = selectedRowCount > 0;
    if (selectedRowCount > 1)
        state.RemoveSelectedCaption = "Remove Selected Files";
    return state;
}

}  // namespace Gui
