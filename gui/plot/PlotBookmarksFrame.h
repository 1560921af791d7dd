#pragma once
// The bookmarks beside the plot without their widgets: a one-column list of named
// views (extent, equal scale, orientation) that the user makes from the current view,
// goes to with a click, updates, renames and deletes. The widget frame implements the
// list and the dialogs and forwards its events here; the owner stores the list (with
// SavePlotBookmarks) whenever the observer hears of a change.

#include <string>
#include <vector>

#include "app/DomainRecords.h"

namespace Gui {

class TPlotImageFrame;

class PlotBookmarksFrameObserver {
public:
    virtual ~PlotBookmarksFrameObserver() = default;
    virtual void OnBookmarksChanged() = 0;
};

// The one-column grid of names; row i shows bookmark i.
class PlotBookmarkList {
public:
    virtual ~PlotBookmarkList() = default;
    virtual void SetRowCount(int rows) = 0;
    virtual void SetCell(int row, const std::string& text) = 0;
    virtual std::string GetCell(int row) const = 0;
    // The row at a pixel of the list, -1 below the last row.
    virtual int RowAt(int x, int y) const = 0;
    virtual void SelectRow(int row) = 0;
    virtual void ClearSelection() = 0;
};

class PlotBookmarksPrompter {
public:
    virtual ~PlotBookmarksPrompter() = default;
    // The text input dialog; false when cancelled.
    virtual bool AskText(const std::string& caption, const std::string& prompt, std::string& text) = 0;
    // A warning with Yes and No; true for Yes.
    virtual bool AskYesNo(const std::string& question) = 0;
};

struct PlotBookmarkMenuState {
    bool newEnabled = true;
    bool deleteEnabled = false;
    bool updateEnabled = false;
    bool renameEnabled = false;
};

// Finite, with E min below E max and N min below N max: a damaged stored row is not.
bool IsUsableBookmarkExtent(const extent_struct& extent);

class TPlotBookmarksFrame {
public:
    // Frame, list, prompter and observer are not owned; the observer may be null.
    TPlotBookmarksFrame(TPlotImageFrame& plotFrame, PlotBookmarkList& list, PlotBookmarksPrompter& prompter,
                        std::vector<Domain::PlotBookmark> bookmarks, PlotBookmarksFrameObserver* observer);

    std::vector<Domain::PlotBookmark> GetBookmarks() const { return m_Bookmarks; }
    // Replaces the list and shows it, no row selected; the observer hears nothing.
    void SetBookmarks(std::vector<Domain::PlotBookmark> bookmarks);
    // The owner calls it after every plot redraw; a redraw that goes to a bookmark
    // keeps that bookmark's row lit.
    void ClearSelectionAfterRedraw();
    void RefreshList();

    void BookmarksListMouseDown(int x, int y);
    void BookmarksListClickCell(int row, int column);
    void BookmarksListEditCellDone(int column, int row);
    PlotBookmarkMenuState PopupMenuPopup() const;
    void PopupMenuNewClick();
    void PopupMenuDeleteClick();
    void PopupMenuUpdateClick();
    void PopupMenuRenameClick();

private:
    bool IsValidRow(int row) const { return row >= 0 && row < static_cast<int>(m_Bookmarks.size()); }
    // The plot's view with its extent snapped outward to whole world units.
    void TakeCurrentView(Domain::PlotBookmark& bookmark) const;
    void NotifyChanged();

    TPlotImageFrame& m_PlotFrame;
    PlotBookmarkList& m_List;
    PlotBookmarksPrompter& m_Prompter;
    std::vector<Domain::PlotBookmark> m_Bookmarks;
    PlotBookmarksFrameObserver* m_Observer = nullptr;
    bool m_GoingTo = false;
    int m_RowUnderMouse = -1;
};

}  // namespace Gui
