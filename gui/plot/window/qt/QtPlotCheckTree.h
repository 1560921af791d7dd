#pragma once
// The layers tree of the plot window: a read-only QTreeWidget with a check box on
// every node and the five layer icons (0 lines, 1 bin grid, 2 polygons, 3
// coastlines, 4 overlay files) that Gui::PlotTreeViewMediator fills. A check the
// user changes is offered to the owner first and undone when the owner refuses it
// (a group the window cannot draw); an accepted change is then reported. A group the
// user expands or collapses is reported at once, so that its state outlives the
// next rebuild of the tree.
// The column is as wide as the widest caption; a narrow panel scrolls sideways. A
// child row shows as its icon the colour key of what it draws.

#include <QTreeWidget>

#include <functional>

#include "gui/plot/PlotTreeViewMediator.h"

namespace Gui {

class QtPlotCheckTree : public QTreeWidget, public PlotCheckTree {
public:
    // False refuses the change; the box goes back.
    using CheckChanging = std::function<bool(const PlotTreeNodeRef& node, bool checked)>;
    using CheckChanged = std::function<void(const PlotTreeNodeRef& node, bool checked)>;
    using ExpandChanged = std::function<void(int parent, bool expanded)>;

    explicit QtPlotCheckTree(QWidget* parent = nullptr);

    // Only changes made by the user reach them, never those of the calls below.
    void SetCheckHandlers(CheckChanging changing, CheckChanged changed);
    void SetExpandHandler(ExpandChanged changed) { m_ExpandChanged = std::move(changed); }
    // Told when an update of the rows ends (EndUpdate), so the owner can make room.
    void SetRowsChangedHandler(std::function<void()> changed) { m_RowsChanged = std::move(changed); }
    // The width that shows every row whole: the widest row with its indentation, the
    // frame and the vertical scroll bar when it shows.
    int WidthForWholeRows() const;
    QTreeWidgetItem* Item(const PlotTreeNodeRef& node) const;

    void BeginUpdate() override;
    void EndUpdate() override;
    int TopLevelCount() const override { return topLevelItemCount(); }
    int ChildCount(int parent) const override;
    void AddTopLevel(const std::string& caption, int imageIndex) override;
    void AddChild(int parent, const std::string& caption, int imageIndex) override;
    void DeleteTopLevel(int parent) override;
    void DeleteChildren(int parent) override;
    void Clear() override;
    bool IsChecked(const PlotTreeNodeRef& node) const override;
    void SetChecked(const PlotTreeNodeRef& node, bool checked) override;
    bool IsExpanded(int parent) const override;
    void SetExpanded(int parent, bool expanded) override;
    // The key stands as the row's icon.
    void SetColourKey(const PlotTreeNodeRef& node, PlotColour colour, PlotColour background, int penStyle) override;

private:
    QTreeWidgetItem* NewItem(const std::string& caption, int imageIndex);
    PlotTreeNodeRef RefOf(QTreeWidgetItem* item) const;
    void ItemChanged(QTreeWidgetItem* item);
    void ItemExpanded(QTreeWidgetItem* item, bool expanded);
    // Sets the box without reporting it.
    void Store(QTreeWidgetItem* item, bool checked);

    CheckChanging m_Changing;
    CheckChanged m_Changed;
    ExpandChanged m_ExpandChanged;
    std::function<void()> m_RowsChanged;
    int m_UpdateDepth = 0;
    bool m_Setting = false;
};

}  // namespace Gui
