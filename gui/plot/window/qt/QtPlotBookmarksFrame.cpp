/*
 * Joins a one-column table and its popup menu to the bookmarks core. Clicks, edits and menu
 * choices go from Qt's signals to m_Frame, and the core writes back through the PlotBookmarkList
 * methods, which pass on to the grid mediator. m_Filling is shared by both directions: it is set
 * during writes so that the table's itemChanged does not return them to the core as user edits.
 * The core is built last because it receives this object as its list.
 */
#include "gui/plot/window/qt/QtPlotBookmarksFrame.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include "gui/common/qt/AdvStringGridMediator.h"

namespace Gui {

namespace {

constexpr int TopPanelHeight = 25;

// Sets the flag for the scope's lifetime.
class FillingScope {
public:
    // Restoring the earlier value rather than false lets scopes nest: a SetCell inside the
    // constructor's scope leaves the flag set.
    explicit FillingScope(bool& flag) : m_Flag(flag), m_Before(flag) { m_Flag = true; }
    ~FillingScope() { m_Flag = m_Before; }
    FillingScope(const FillingScope&) = delete;
    FillingScope& operator=(const FillingScope&) = delete;

private:
    bool& m_Flag;
    bool m_Before;
};

}  // namespace

QtPlotBookmarksFrame::QtPlotBookmarksFrame(TPlotImageFrame& plotFrame, std::vector<Domain::PlotBookmark> bookmarks,
                                           PlotBookmarksFrameObserver* observer, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* topPanel = new QWidget(this);
    topPanel->setObjectName("TopPanel");
    topPanel->setFixedHeight(TopPanelHeight);
    auto* topLayout = new QVBoxLayout(topPanel);
    topLayout->setContentsMargins(4, 0, 4, 0);
    auto* label = new QLabel("Bookmarks:", topPanel);
    label->setObjectName("BookmarksListLabel");
    topLayout->addWidget(label);
    layout->addWidget(topPanel);

    m_Grid = new QTableWidget(this);
    m_Grid->setObjectName("BookmarksList");
    m_Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_Grid, 1);
    m_Mediator = std::make_unique<AdvStringGridMediator>(m_Grid, 1);
    m_Mediator->SetFixedColsRows(0, 0);

    m_Menu = new QMenu(this);
    m_Menu->setObjectName("PopupMenu");
    m_New = m_Menu->addAction("New");
    m_Delete = m_Menu->addAction("Delete");
    m_Update = m_Menu->addAction("Update");
    m_Rename = m_Menu->addAction("Rename");
    // Runs before each showing, so the enabled states follow the row under the latest press.
    connect(m_Menu, &QMenu::aboutToShow, this, [this] { UpdateMenu(); });
    connect(m_New, &QAction::triggered, this, [this] { m_Frame->PopupMenuNewClick(); });
    connect(m_Delete, &QAction::triggered, this, [this] { m_Frame->PopupMenuDeleteClick(); });
    connect(m_Update, &QAction::triggered, this, [this] { m_Frame->PopupMenuUpdateClick(); });
    connect(m_Rename, &QAction::triggered, this, [this] { m_Frame->PopupMenuRenameClick(); });
    // A scroll area reports this position in viewport coordinates, so it must be mapped through
    // the viewport and not the table.
    connect(m_Grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_Menu->popup(m_Grid->viewport()->mapToGlobal(at)); });
    connect(m_Grid, &QTableWidget::cellClicked, this,
            [this](int row, int column) { m_Frame->BookmarksListClickCell(row, column); });
    // itemChanged fires for program writes as well as for edits, hence the flag. The core takes
    // column before row here, the reverse of the cell click above.
    connect(m_Grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!m_Filling)
            m_Frame->BookmarksListEditCellDone(item->column(), item->row());
    });
    m_Grid->viewport()->installEventFilter(this);

    // m_Frame is still null while the core's constructor runs, so a change signalled then must not
    // reach the handler that uses it.
    FillingScope filling(m_Filling);
    m_Frame = std::make_unique<TPlotBookmarksFrame>(plotFrame, *this, m_Prompter, std::move(bookmarks), observer);
}

QtPlotBookmarksFrame::~QtPlotBookmarksFrame()
{
    // The base class deletes the grid only after m_Frame and m_Mediator are gone, so the filter
    // comes off first.
    if (m_Grid)
        m_Grid->viewport()->removeEventFilter(this);
}

void QtPlotBookmarksFrame::UpdateMenu()
{
    const PlotBookmarkMenuState state = m_Frame->PopupMenuPopup();
    m_New->setEnabled(state.newEnabled);
    m_Delete->setEnabled(state.deleteEnabled);
    m_Update->setEnabled(state.updateEnabled);
    m_Rename->setEnabled(state.renameEnabled);
}

bool QtPlotBookmarksFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Whatever the button: the popup menu acts on the row under the last press.
    if (m_Frame && watched == m_Grid->viewport() && event->type() == QEvent::MouseButtonPress) {
        // The position is relative to the viewport, the same coordinates that RowAt expects.
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        m_Frame->BookmarksListMouseDown(at.x(), at.y());
    }
    // The press is only observed and goes on to the table, which still selects and edits as usual.
    return QWidget::eventFilter(watched, event);
}

void QtPlotBookmarksFrame::SetRowCount(int rows)
{
    FillingScope filling(m_Filling);
    m_Mediator->SetRowCount(rows);
}

void QtPlotBookmarksFrame::SetCell(int row, const std::string& text)
{
    FillingScope filling(m_Filling);
    m_Mediator->SetCell(0, row, text);
}

std::string QtPlotBookmarksFrame::GetCell(int row) const
{
    return m_Mediator->GetCell(0, row);
}

int QtPlotBookmarksFrame::RowAt(int x, int y) const
{
    // With a single column x does not matter. A y below the last row gives -1.
    return m_Grid->rowAt(y);
}

void QtPlotBookmarksFrame::SelectRow(int row)
{
    m_Mediator->SelectRow(row);
}

void QtPlotBookmarksFrame::ClearSelection()
{
    m_Mediator->ClearRowSelect();
}

}  // namespace Gui
