/*
 * Shows a list of graphics files in a table and lets the user add, remove, reorder, colour and
 * tick them. m_Files is the list itself and the table only its picture: a change to the list is
 * made in m_Files, and Rebuild then draws the rows anew. The observer hears of changes to the list
 * and changes to a file's attributes through two separate calls. Rows passed to m_Grid count the
 * title row as 0, so list row 1 is table row 0 and m_Files[0]; each method that crosses between
 * the two shifts by one.
 */
#include "gui/main/setup/qt/TGraphicsFilesListFrame.h"

#include "app/FileUtils.h"
#include "gui/common/Prompter.h"
#include "gui/common/qt/AdvStringGridMediator.h"
#include "gui/common/qt/ColourPicker.h"
#include "gui/common/qt/FormUtils.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLayout>
#include <QMenu>
#include <QTableWidget>
#include <QVBoxLayout>

#include <set>

namespace Gui {

namespace {

constexpr int CheckColumnWidth = 60;
constexpr int ColumnWidth = 80;

}  // namespace

TGraphicsFilesListFrame::TGraphicsFilesListFrame(QWidget* /*owner*/, GraphicsFilesListFrameObserver* observer,
                                                 const GraphicsFilesListFrameOptions& options, QWidget* parentPanel)
    : QWidget(parentPanel), m_Observer(observer), m_Options(options)
{
    setObjectName("GraphicsFilesListFrame");
    FillPanel(parentPanel, this);
    GraphicsFileList = new QTableWidget(this);
    GraphicsFileList->setObjectName("GraphicsFileList");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(GraphicsFileList);

    const int columns = m_Options.ShowCheckColumn ? 4 : 3;
    m_Grid = std::make_unique<AdvStringGridMediator>(GraphicsFileList, columns);
    m_Grid->DisableEditing();
    if (m_Options.ShowCheckColumn) {
        m_CheckColumn = 0;
        m_Grid->AddColumn(m_Options.CheckColumnTitle, CheckColumnWidth);
    }
    // The columns follow one another, so the check column moves the rest: with it at 0, file,
    // colour and type are 1, 2 and 3.
    m_FileColumn = m_CheckColumn + 1;
    m_ColourColumn = m_FileColumn + 1;
    m_TypeColumn = m_ColourColumn + 1;
    m_Grid->AddColumn("File", ColumnWidth);
    m_Grid->AddColumn("Colour", ColumnWidth);
    m_Grid->AddColumn("Type", ColumnWidth);
    m_Grid->SetStretchColumn(m_FileColumn);
    m_Grid->EnableOleDragDrop();
    GraphicsFileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_Grid->SetRowDropHandler([this](const std::vector<int>& rows, int dropRow) { DropRows(rows, dropRow); });

    PopupMenu = new QMenu(this);
    PopupMenuRemoveSelectedFile = PopupMenu->addAction("Remove Selected File");
    PopupMenuRemoveAllFiles = PopupMenu->addAction("Remove All Files");
    QObject::connect(PopupMenuRemoveSelectedFile, &QAction::triggered, this, [this] { RemoveSelectedFiles(); });
    QObject::connect(PopupMenuRemoveAllFiles, &QAction::triggered, this, [this] { RemoveAllFiles(); });
    GraphicsFileList->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(GraphicsFileList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        UpdatePopupMenu();
        // A table gives this position in the coordinates of its viewport, not of the whole widget,
        // so the viewport must do the mapping.
        PopupMenu->popup(GraphicsFileList->viewport()->mapToGlobal(at));
    });
    QObject::connect(GraphicsFileList, &QTableWidget::itemSelectionChanged, this, [this] { UpdatePopupMenu(); });
    QObject::connect(GraphicsFileList, &QTableWidget::cellClicked, this, [this] { UpdatePopupMenu(); });
    QObject::connect(GraphicsFileList, &QTableWidget::cellChanged, this,
                     [this](int tableRow, int column) { CheckBoxChanged(tableRow, column); });
    // Comes last because Rebuild needs both the grid mediator and the menu actions made above.
    Rebuild();
}

TGraphicsFilesListFrame::~TGraphicsFilesListFrame() = default;

// Replaces the whole list without telling the observer; only changes made in the frame are
// reported.
void TGraphicsFilesListFrame::SetFiles(const std::vector<App::GraphicsFileAttributes>& files)
{
    m_Files = files;
    Rebuild();
}

bool TGraphicsFilesListFrame::AddFiles()
{
    FileChooserParms parms;
    parms.Title = "Select Graphics Files";
    parms.Filters = {"Graphics files (*.dxf *.shp)", "CSV files (*.csv)", "All files (*)"};
    parms.DefaultFolder = m_Options.InitialFolder;
    parms.MultiSelect = true;
    const std::vector<std::string> paths = ChooseOpenFiles(parms);
    // Nothing chosen leaves the list as it was, and the observer is not called.
    if (paths.empty())
        return false;
    for (const std::string& path : paths) {
        // Tested against the growing list, so a path is also refused when it came in earlier in
        // the same selection. The remaining paths are still taken.
        if (ContainsGraphicsFile(m_Files, path)) {
            ShowWarning(DuplicateGraphicsFileText(path));
            continue;
        }
        m_Files.push_back(NewGraphicsFile(path));
        // Drawn after each file, so that the table is up to date while a warning about a later
        // path is open. The observer gets one notice after the loop.
        Rebuild();
    }
    NotifyFilesChanged();
    return true;
}

void TGraphicsFilesListFrame::RemoveAllFiles()
{
    m_Files.clear();
    Rebuild();
    NotifyFilesChanged();
}

void TGraphicsFilesListFrame::RemoveSelectedFiles()
{
    // False means that no entry was removed, so there is neither a notice nor a redraw.
    if (!RemoveEntries(m_Files, SelectedEntries()))
        return;
    NotifyFilesChanged();
    Rebuild();
}

void TGraphicsFilesListFrame::DropRows(const std::vector<int>& rows, int dropRow)
{
    std::vector<int> entries;
    // Grid rows become list indexes: rows 2 and 3 dropped on row 1 are entries 1 and 2 moved to
    // entry 0.
    for (int row : rows)
        entries.push_back(row - 1);
    // A drop on the title row or below the last row moves nothing.
    if (!IsListRow(dropRow) || !MoveEntries(m_Files, entries, dropRow - 1))
        return;
    NotifyFilesChanged();
    Rebuild();
    // The selection goes by position, and after the move those rows may hold other files.
    m_Grid->ClearRowSelect();
}

TColourPicker* TGraphicsFilesListFrame::ColourPickerAt(int row) const
{
    if (!IsListRow(row))
        return nullptr;
    QWidget* cell = GraphicsFileList->cellWidget(row - 1, m_ColourColumn);
    // The cell holds a plain widget that centres the picker, so the picker is looked up as its
    // child.
    return cell != nullptr ? cell->findChild<TColourPicker*>() : nullptr;
}

// Stores the colour, repaints the one picker and sends an attribute notice. It does not call
// Rebuild, which would replace the very picker whose handler may be running.
void TGraphicsFilesListFrame::PickColour(int row, int colour)
{
    if (!IsListRow(row))
        return;
    m_Files[static_cast<std::size_t>(row - 1)].colour = colour;
    if (TColourPicker* picker = ColourPickerAt(row))
        picker->SetColour(colour);
    NotifyAttributesChanged();
}

// Sets the box only; the flag in m_Files and the notice are left to CheckBoxChanged. Without a
// check column, or for a row outside the list, nothing happens.
void TGraphicsFilesListFrame::SetChecked(int row, bool checked)
{
    if (IsListRow(row) && m_CheckColumn >= 0)
        m_Grid->SetCheckBoxState(m_CheckColumn, row, checked);
}

void TGraphicsFilesListFrame::CheckBoxChanged(int tableRow, int column)
{
    const int row = tableRow + 1;
    // Rebuild fills cells too, and its changes must not be taken for the user's clicks.
    if (m_Rebuilding || column != m_CheckColumn || !IsListRow(row))
        return;
    bool& flag = CheckedFlag(m_Files[static_cast<std::size_t>(row - 1)]);
    const bool checked = m_Grid->GetCheckBoxState(m_CheckColumn, row);
    // cellChanged reports any change to the cell's item, so a notice is sent only when the state
    // really differs from the stored flag.
    if (flag == checked)
        return;
    flag = checked;
    NotifyAttributesChanged();
}

// Returns a reference into the file, so that Rebuild reads and CheckBoxChanged writes the same
// flag, whichever of the two the options select.
bool& TGraphicsFilesListFrame::CheckedFlag(App::GraphicsFileAttributes& file) const
{
    return m_Options.CheckUsesSecondFlag ? file.reportPlot : file.plot;
}

std::vector<int> TGraphicsFilesListFrame::SelectedEntries() const
{
    // The selection lists cells, so a row can occur once per column; the set leaves each row once
    // and in ascending order. Cells (2,0), (2,1) and (0,0) give {0, 2}. Table rows start at 0 and
    // serve as indexes into m_Files unchanged.
    std::set<int> rows;
    for (const QModelIndex& index : GraphicsFileList->selectionModel()->selectedIndexes())
        rows.insert(index.row());
    return {rows.begin(), rows.end()};
}

void TGraphicsFilesListFrame::UpdatePopupMenu()
{
    const GraphicsFilesPopupState state =
        GetGraphicsFilesPopupState(static_cast<int>(m_Files.size()), static_cast<int>(SelectedEntries().size()));
    PopupMenuRemoveSelectedFile->setText(QString::fromStdString(state.RemoveSelectedCaption));
    PopupMenuRemoveSelectedFile->setEnabled(state.RemoveSelectedEnabled);
    PopupMenuRemoveAllFiles->setEnabled(state.RemoveAllEnabled);
}

void TGraphicsFilesListFrame::Rebuild()
{
    m_Rebuilding = true;
    m_Grid->BeginUpdate();
    const int count = static_cast<int>(m_Files.size());
    GraphicsFileList->clearContents();
    // One more than the files, for the title row.
    m_Grid->SetRowCount(count + 1);
    for (int row = 1; row <= count; ++row) {
        App::GraphicsFileAttributes& file = m_Files[static_cast<std::size_t>(row - 1)];
        if (m_CheckColumn >= 0)
            m_Grid->AddCheckBox(m_CheckColumn, row, CheckedFlag(file));
        m_Grid->SetCell(m_FileColumn, row, Utils::GetFileName(file.path));
        m_Grid->SetCell(m_TypeColumn, row, file.GetTypeName());
        // The cell shows the bare file name, so the full path goes into the tooltip; this tells
        // apart files of the same name in different folders.
        if (QTableWidgetItem* item = GraphicsFileList->item(row - 1, m_FileColumn))
            item->setToolTip(QString::fromStdString(file.path));

        auto* picker = new TColourPicker;
        picker->SetColour(file.colour);
        // The handler keeps its row number by value. This holds because a change in the order or
        // number of files is followed by a Rebuild, which makes new pickers.
        picker->SetColourPickedHandler([this, row](int colour) { PickColour(row, colour); });
        // The square centred in its cell.
        auto* cell = new QWidget;
        auto* cellLayout = new QHBoxLayout(cell);
        cellLayout->setContentsMargins(0, 0, 0, 0);
        cellLayout->addWidget(picker, 0, Qt::AlignCenter);
        // The table takes ownership of the cell widget, and the picker, placed in its layout, is
        // deleted with it.
        GraphicsFileList->setCellWidget(row - 1, m_ColourColumn, cell);
    }
    m_Grid->EndUpdate();
    m_Grid->Refresh();
    m_Rebuilding = false;
    // The number of files and the selection may both have changed, and the menu depends on both.
    UpdatePopupMenu();
}

void TGraphicsFilesListFrame::NotifyFilesChanged()
{
    if (m_Observer != nullptr)
        m_Observer->GraphicsFilesChanged();
}

void TGraphicsFilesListFrame::NotifyAttributesChanged()
{
    if (m_Observer != nullptr)
        m_Observer->GraphicsFileAttributesChanged();
}

}  // namespace Gui
