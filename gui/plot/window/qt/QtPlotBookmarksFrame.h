#pragma once
// The bookmarks beside the plot on Qt: under the label "Bookmarks:", a one-column
// table of names (through the toolkit's grid mediator, no fixed row or column) with
// the popup menu New, Delete, Update and Rename, and names edited in place. It hosts
// the bookmarks core (Gui::TPlotBookmarksFrame), which asks its questions through
// the installed toolkit prompter; the owner keeps the core through Frame().

#include <QWidget>

#include <memory>
#include <vector>

#include "gui/plot/PlotBookmarksFrame.h"
#include "gui/plot/window/PlotPrompters.h"

class QAction;
class QMenu;
class QTableWidget;

namespace Gui {

class AdvStringGridMediator;

class QtPlotBookmarksFrame : public QWidget, public PlotBookmarkList {
public:
    // The plot frame and the observer are not owned; the observer may be null.
    QtPlotBookmarksFrame(TPlotImageFrame& plotFrame, std::vector<Domain::PlotBookmark> bookmarks,
                         PlotBookmarksFrameObserver* observer, QWidget* parent = nullptr);
    ~QtPlotBookmarksFrame() override;

    TPlotBookmarksFrame& Frame() { return *m_Frame; }
    QTableWidget* Grid() const { return m_Grid; }
    QMenu* PopupMenu() const { return m_Menu; }
    QAction* NewAction() const { return m_New; }
    QAction* DeleteAction() const { return m_Delete; }
    QAction* UpdateAction() const { return m_Update; }
    QAction* RenameAction() const { return m_Rename; }

    // PlotBookmarkList
    void SetRowCount(int rows) override;
    void SetCell(int row, const std::string& text) override;
    std::string GetCell(int row) const override;
    // x and y are pixels of the table's viewport.
    int RowAt(int x, int y) const override;
    void SelectRow(int row) override;
    void ClearSelection() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateMenu();

    PromptedPlotBookmarksPrompter m_Prompter;
    QTableWidget* m_Grid = nullptr;
    std::unique_ptr<AdvStringGridMediator> m_Mediator;
    QMenu* m_Menu = nullptr;
    QAction* m_New = nullptr;
    QAction* m_Delete = nullptr;
    QAction* m_Update = nullptr;
    QAction* m_Rename = nullptr;
    // Set while the list is written, so only the user's edits reach the core.
    bool m_Filling = false;
    std::unique_ptr<TPlotBookmarksFrame> m_Frame;
};

}  // namespace Gui
