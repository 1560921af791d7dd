#pragma once
// The rules of the graphics (overlay) files list frame without its grid: what it
// tells its owner, how it is set up, and how its list changes when the user adds,
// removes and drags files.

#include "app/AppTypes.h"

#include <string>
#include <vector>

namespace Gui {

class GraphicsFilesListFrameObserver {
public:
    // Files were added, removed or reordered.
    virtual void GraphicsFilesChanged() = 0;
    // One entry's colour or check box changed.
    virtual void GraphicsFileAttributesChanged() = 0;

protected:
    ~GraphicsFilesListFrameObserver() = default;
};

struct GraphicsFilesListFrameOptions {
    std::string InitialFolder;  // where the open dialog starts
    bool ShowCheckColumn = false;
    std::string CheckColumnTitle;
    // The check column shows the entries' second flag (reportPlot), else their plot flag.
    bool CheckUsesSecondFlag = false;
};

// A file the user added: plotted in both places, blue, white as the further colour.
App::GraphicsFileAttributes NewGraphicsFile(const std::string& path);

// `The file "a.dxf" is already in the list.`
std::string DuplicateGraphicsFileText(const std::string& path);
// True when an entry has exactly this path text (letter case counts).
bool ContainsGraphicsFile(const std::vector<App::GraphicsFileAttributes>& files, const std::string& path);

// Moves the entries at the indexes (any order, duplicates and indexes outside the
// list ignored) as one block, in their order, in front of the entry at dropIndex.
// Nothing changes when dropIndex is not an entry, is the first moved entry, or
// nothing is moved. True when the order changed.
bool MoveEntries(std::vector<App::GraphicsFileAttributes>& files, std::vector<int> indexes, int dropIndex);
// The block of count entries from first dragged onto the entry at dropIndex: A, B,
// C, D, E with B dropped on D gives A, C, B, D, E; D dropped on B gives A, D, B, C, E.
bool MoveEntryBlock(std::vector<App::GraphicsFileAttributes>& files, int first, int count, int dropIndex);
// Removes exactly the entries at the indexes; true when any was removed.
bool RemoveEntries(std::vector<App::GraphicsFileAttributes>& files, std::vector<int> indexes);

// The popup menu over the grid.
struct GraphicsFilesPopupState {
    bool RemoveSelectedEnabled = false;
    bool RemoveAllEnabled = false;
    std::string RemoveSelectedCaption = "Remove Selected File";
};
GraphicsFilesPopupState GetGraphicsFilesPopupState(int fileCount, int selectedRowCount);

}  // namespace Gui
