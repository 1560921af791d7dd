/*
 * Keeps a tree of check boxes in which user changes are told apart from the program's own. Each
 * item stores its last accepted state under CheckedRole beside the visible box; ItemChanged
 * compares the two, asks m_Changing, then either puts the box back or stores the new state and
 * calls m_Changed. m_Setting silences the item signals while the methods here write, and
 * m_UpdateDepth also silences expansion reports during a rebuild. Nodes are addressed by position,
 * so a reference holds only until rows before it are removed.
 */
#include "gui/plot/window/qt/QtPlotCheckTree.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QPainter>
#include <QPixmap>

#include "gui/plot/window/qt/PlotGlyphs.h"

namespace Gui {

namespace {

// The box as the owner last saw it, so that only a change of the box is offered.
constexpr int CheckedRole = Qt::UserRole + 1;
constexpr int ColourKeySide = 16;
constexpr int ColourKeyPenWidth = 3;

QColor ToQColor(PlotColour colour)
{
    // Red is in the lowest byte: 0xC08040 gives red 64, green 128 and blue 192.
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

// A stroke of the colour across a square of the plot's background, framed in grey so
// that a key as dark as a light tree's background still shows.
QIcon ColourKeyIcon(PlotColour colour, PlotColour background, int penStyle)
{
    QPixmap pixmap(ColourKeySide, ColourKeySide);
    pixmap.fill(ToQColor(background));
    QPainter painter(&pixmap);
    // The flat cap ends the stroke exactly at its end points; a square cap would lengthen it, and
    // the dashes too, by half the pen width at each end.
    QPen pen(ToQColor(colour), ColourKeyPenWidth, penStyle == PenStyleDash ? Qt::DashLine : Qt::SolidLine,
             Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(2, ColourKeySide / 2, ColourKeySide - 2, ColourKeySide / 2);
    painter.setPen(QColor(128, 128, 128));
    painter.setBrush(Qt::NoBrush);
    // A one pixel outline reaches one pixel beyond the given size, so 15 is what covers pixels 0
    // to 15.
    painter.drawRect(0, 0, ColourKeySide - 1, ColourKeySide - 1);
    // Painting has to end before the pixmap is handed to the icon.
    painter.end();
    return QIcon(pixmap);
}

}  // namespace

QtPlotCheckTree::QtPlotCheckTree(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName("LayersTree");
    setColumnCount(1);
    setHeaderHidden(true);
    // Long captions scroll sideways in a narrow panel rather than end in "...".
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) { ItemChanged(item); });
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { ItemExpanded(item, true); });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) { ItemExpanded(item, false); });
}

void QtPlotCheckTree::SetCheckHandlers(CheckChanging changing, CheckChanged changed)
{
    m_Changing = std::move(changing);
    m_Changed = std::move(changed);
}

// A negative child means the group itself. An index out of range gives null, which the callers
// below check for.
QTreeWidgetItem* QtPlotCheckTree::Item(const PlotTreeNodeRef& node) const
{
    QTreeWidgetItem* parent = node.parent >= 0 ? topLevelItem(node.parent) : nullptr;
    if (!parent || node.child < 0)
        return parent;
    return parent->child(node.child);
}

// The inverse of Item: a group gets child -1, a child row gets its group's index and its own.
PlotTreeNodeRef QtPlotCheckTree::RefOf(QTreeWidgetItem* item) const
{
    if (QTreeWidgetItem* parent = item->parent())
        return {indexOfTopLevelItem(parent), parent->indexOfChild(item)};
    return {indexOfTopLevelItem(item), -1};
}

void QtPlotCheckTree::BeginUpdate()
{
    // Calls may nest; only the outermost one stops the repainting.
    if (m_UpdateDepth++ == 0)
        setUpdatesEnabled(false);
}

void QtPlotCheckTree::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored. The owner hears of the new rows
    // once, after the outermost call and with repainting on again.
    if (m_UpdateDepth > 0 && --m_UpdateDepth == 0) {
        setUpdatesEnabled(true);
        if (m_RowsChanged)
            m_RowsChanged();
    }
}

// For example, a column hint of 180, a frame of 1 and a visible scroll bar of 16 give 180 + 2 + 16
// + 1 = 199; without the bar it is 183.
int QtPlotCheckTree::WidthForWholeRows() const
{
    const int scrollBar =
        verticalScrollBar()->isVisible() ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) : 0;
    // One pixel more: the column rounds its width up.
    return sizeHintForColumn(0) + 2 * frameWidth() + scrollBar + 1;
}

int QtPlotCheckTree::ChildCount(int parent) const
{
    QTreeWidgetItem* item = topLevelItem(parent);
    return item ? item->childCount() : 0;
}

QTreeWidgetItem* QtPlotCheckTree::NewItem(const std::string& caption, int imageIndex)
{
    auto* item = new QTreeWidgetItem;
    item->setText(0, QString::fromStdString(caption));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setIcon(0, PlotLayerIcon(imageIndex));
    // An item shows a box only once it has a check state. The stored state starts out equal to it,
    // so a later icon or text change is not taken for a check.
    item->setCheckState(0, Qt::Unchecked);
    item->setData(0, CheckedRole, false);
    return item;
}

void QtPlotCheckTree::AddTopLevel(const std::string& caption, int imageIndex)
{
    // Keeps the handlers quiet while the row goes in.
    m_Setting = true;
    addTopLevelItem(NewItem(caption, imageIndex));
    m_Setting = false;
}

void QtPlotCheckTree::AddChild(int parent, const std::string& caption, int imageIndex)
{
    if (QTreeWidgetItem* item = topLevelItem(parent)) {
        m_Setting = true;
        item->addChild(NewItem(caption, imageIndex));
        m_Setting = false;
    }
}

void QtPlotCheckTree::DeleteTopLevel(int parent)
{
    // Taking the item out hands over its ownership, and deleting it deletes its children too. An
    // index out of range yields null, and deleting that does nothing. Later groups move up by one:
    // after group 1 goes, group 2 is group 1.
    delete takeTopLevelItem(parent);
}

void QtPlotCheckTree::DeleteChildren(int parent)
{
    // takeChildren only detaches the rows, so they must be deleted here.
    if (QTreeWidgetItem* item = topLevelItem(parent))
        qDeleteAll(item->takeChildren());
}

void QtPlotCheckTree::Clear()
{
    clear();
}

bool QtPlotCheckTree::IsChecked(const PlotTreeNodeRef& node) const
{
    QTreeWidgetItem* item = Item(node);
    // A node that does not exist counts as unchecked.
    return item && item->checkState(0) == Qt::Checked;
}

void QtPlotCheckTree::Store(QTreeWidgetItem* item, bool checked)
{
    // The two writes below can each emit itemChanged, and between them box and stored state
    // differ. Unsilenced, that would look like a user's check and enter ItemChanged again.
    m_Setting = true;
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    item->setData(0, CheckedRole, checked);
    m_Setting = false;
}

void QtPlotCheckTree::SetChecked(const PlotTreeNodeRef& node, bool checked)
{
    if (QTreeWidgetItem* item = Item(node))
        Store(item, checked);
}

bool QtPlotCheckTree::IsExpanded(int parent) const
{
    QTreeWidgetItem* item = topLevelItem(parent);
    return item && item->isExpanded();
}

void QtPlotCheckTree::SetExpanded(int parent, bool expanded)
{
    if (QTreeWidgetItem* item = topLevelItem(parent)) {
        // The former value is put back, so a caller that has already silenced the signals stays
        // silenced.
        const bool setting = m_Setting;
        m_Setting = true;
        item->setExpanded(expanded);
        for (int i = 0; i < item->childCount(); ++i)
            item->child(i)->setExpanded(expanded);
        m_Setting = setting;
    }
}

void QtPlotCheckTree::SetColourKey(const PlotTreeNodeRef& node, PlotColour colour, PlotColour background,
                                   int penStyle)
{
    if (QTreeWidgetItem* item = Item(node)) {
        const bool setting = m_Setting;
        m_Setting = true;
        item->setIcon(0, ColourKeyIcon(colour, background, penStyle));
        m_Setting = setting;
    }
}

void QtPlotCheckTree::ItemExpanded(QTreeWidgetItem* item, bool expanded)
{
    // Only a group the user opened or closed; the children have no children.
    if (m_Setting || m_UpdateDepth > 0 || item->parent() != nullptr)
        return;
    if (m_ExpandChanged)
        m_ExpandChanged(indexOfTopLevelItem(item), expanded);
}

void QtPlotCheckTree::ItemChanged(QTreeWidgetItem* item)
{
    // Writes made by this class stop here, before any handler is asked.
    if (m_Setting)
        return;
    const bool checked = item->checkState(0) == Qt::Checked;
    if (checked == item->data(0, CheckedRole).toBool())
        return;  // the caption or the icon changed
    // Taken before the handlers run, while the item's position is known to be valid.
    const PlotTreeNodeRef node = RefOf(item);
    // Without a handler every change is accepted. The handler must leave this item in the tree,
    // because Store writes to it next.
    if (m_Changing && !m_Changing(node, checked)) {
        // On refusal the stored state already equals !checked; this brings the box back to it, and
        // m_Changed is not called.
        Store(item, !checked);
        return;
    }
    // Stored before the report, so that IsChecked and the next comparison agree inside m_Changed.
    // The item is not used after that call, so a handler that rebuilds the tree does not leave a
    // dangling pointer in use here; keep the call last.
    Store(item, checked);
    if (m_Changed)
        m_Changed(node, checked);
}

}  // namespace Gui
