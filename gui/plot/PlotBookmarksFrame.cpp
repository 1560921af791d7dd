/*
 * Keeps the plot's bookmarks in a vector and shows them in a list where row i stands for bookmark
 * i. Menu commands act on the row noted by the last mouse press, so that event has to come before
 * them, while the cell events bring their own row. Edits made through the frame end by notifying
 * the observer, but replacing the whole list with SetBookmarks does not. Clicking a row sends the
 * stored view to the plot frame and redraws it.
 */
#include "gui/plot/PlotBookmarksFrame.h"

#include <cmath>

#include "gui/plot/PlotImageFrame.h"

namespace Gui {

namespace {

// Bookmarks are stored in whole world units.
constexpr double BookmarkSnapStep = 1.0;

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

}  // namespace

bool IsUsableBookmarkExtent(const extent_struct& extent)
{
    // The strict comparisons also refuse an extent without width or height, such as E 5 to 5. The
    // finite tests are needed besides, since minus infinity to infinity would pass the
    // comparisons.
    return std::isfinite(extent.Emin) && std::isfinite(extent.Emax) && std::isfinite(extent.Nmin) &&
           std::isfinite(extent.Nmax) && extent.Emin < extent.Emax && extent.Nmin < extent.Nmax;
}

TPlotBookmarksFrame::TPlotBookmarksFrame(TPlotImageFrame& plotFrame, PlotBookmarkList& list,
                                         PlotBookmarksPrompter& prompter, std::vector<Domain::PlotBookmark> bookmarks,
                                         PlotBookmarksFrameObserver* observer)
    : m_PlotFrame(plotFrame), m_List(list), m_Prompter(prompter), m_Bookmarks(std::move(bookmarks)), m_Observer(observer)
{
    RefreshList();
}

void TPlotBookmarksFrame::ClearSelectionAfterRedraw()
{
    // While a clicked bookmark is being shown its row stays selected. After other redraws the view
    // may no longer match the row.
    if (!m_GoingTo)
        m_List.ClearSelection();
}

void TPlotBookmarksFrame::SetBookmarks(std::vector<Domain::PlotBookmark> bookmarks)
{
    m_Bookmarks = std::move(bookmarks);
    // The old row could now name a different bookmark or lie beyond the end.
    m_RowUnderMouse = -1;
    RefreshList();
}

void TPlotBookmarksFrame::RefreshList()
{
    m_List.SetRowCount(0);
    m_List.SetRowCount(static_cast<int>(m_Bookmarks.size()));
    for (std::size_t i = 0; i < m_Bookmarks.size(); ++i)
        m_List.SetCell(static_cast<int>(i), m_Bookmarks[i].name);
    m_List.ClearSelection();
}

void TPlotBookmarksFrame::TakeCurrentView(Domain::PlotBookmark& bookmark) const
{
    bookmark.extent = m_PlotFrame.GetView();
    // Snapping outward keeps the stored extent from cutting into the view: 10.3 to 20.6 becomes 10
    // to 21.
    bookmark.extent.SnapOutward(BookmarkSnapStep);
    bookmark.trueScale = m_PlotFrame.IsEqualScale();
    bookmark.orientation = m_PlotFrame.GetOrientation();
}

void TPlotBookmarksFrame::NotifyChanged()
{
    if (m_Observer)
        m_Observer->OnBookmarksChanged();
}

void TPlotBookmarksFrame::BookmarksListMouseDown(int x, int y)
{
    // The press may miss the rows, so each command that needs a row checks it again before use.
    m_RowUnderMouse = m_List.RowAt(x, y);
}

PlotBookmarkMenuState TPlotBookmarksFrame::PopupMenuPopup() const
{
    PlotBookmarkMenuState state;
    const bool valid = IsValidRow(m_RowUnderMouse);
    state.deleteEnabled = state.updateEnabled = state.renameEnabled = valid;
    return state;
}

void TPlotBookmarksFrame::PopupMenuNewClick()
{
    std::string name = "new";
    if (!m_Prompter.AskText("New Bookmark", "Name", name))
        return;
    Domain::PlotBookmark bookmark;
    bookmark.name = name;
    TakeCurrentView(bookmark);
    m_Bookmarks.push_back(bookmark);
    RefreshList();
    // This has to follow RefreshList, which clears the selection.
    m_List.SelectRow(static_cast<int>(m_Bookmarks.size()) - 1);
    NotifyChanged();
}

void TPlotBookmarksFrame::PopupMenuDeleteClick()
{
    if (!IsValidRow(m_RowUnderMouse))
        return;
    // The reference points into the vector and must not be used after the erase below.
    const std::string& name = m_Bookmarks[m_RowUnderMouse].name;
    if (!m_Prompter.AskYesNo("Delete bookmark " + Quoted(name) + ", are you sure?"))
        return;
    m_Bookmarks.erase(m_Bookmarks.begin() + m_RowUnderMouse);
    RefreshList();
    NotifyChanged();
}

void TPlotBookmarksFrame::PopupMenuUpdateClick()
{
    if (!IsValidRow(m_RowUnderMouse))
        return;
    Domain::PlotBookmark& bookmark = m_Bookmarks[m_RowUnderMouse];
    if (!m_Prompter.AskYesNo("Update bookmark " + Quoted(bookmark.name) + ", are you sure?"))
        return;
    // The name stays the same, so the list needs no refresh.
    TakeCurrentView(bookmark);
    NotifyChanged();
}

void TPlotBookmarksFrame::PopupMenuRenameClick()
{
    if (!IsValidRow(m_RowUnderMouse))
        return;
    // The prompt edits a copy, so cancelling leaves the bookmark as it was.
    std::string name = m_Bookmarks[m_RowUnderMouse].name;
    if (!m_Prompter.AskText("Rename Bookmark", "Name", name))
        return;
    m_Bookmarks[m_RowUnderMouse].name = name;
    RefreshList();
    NotifyChanged();
}

void TPlotBookmarksFrame::BookmarksListEditCellDone(int, int row)
{
    if (!IsValidRow(row))
        return;
    // The list already shows the edited text, so it is only copied back.
    m_Bookmarks[row].name = m_List.GetCell(row);
    NotifyChanged();
}

void TPlotBookmarksFrame::BookmarksListClickCell(int row, int)
{
    if (!IsValidRow(row))
        return;
    const Domain::PlotBookmark& bookmark = m_Bookmarks[row];
    // A damaged stored extent (not finite or inverted) must not reach the view.
    if (IsUsableBookmarkExtent(bookmark.extent))
        m_PlotFrame.SetView(bookmark.extent);
    // Scale and orientation are applied even when the stored extent was refused.
    m_PlotFrame.SetEqualScale(bookmark.trueScale);
    m_PlotFrame.SetOrientation(bookmark.orientation);
    // The flag has to be up during Redraw, so that a call of ClearSelectionAfterRedraw from within
    // it leaves the clicked row selected.
    m_GoingTo = true;
    m_PlotFrame.Redraw();
    m_GoingTo = false;
}

}  // namespace Gui
