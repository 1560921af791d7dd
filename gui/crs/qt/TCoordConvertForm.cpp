/*
 * Shows two coordinate grids side by side, one for each chosen coordinate reference system, and
 * converts points from one to the other. The converter holds the systems, units and degree format,
 * CoordConvertGrids holds the cell texts, row marks and button flags, and the widgets merely
 * display them. User actions go to one of those two objects first, then ShowSettings, ShowGrids or
 * ShowButtonColours copies the result back to the screen. Those objects count table rows with the
 * header as row 0, while the widgets start at the first data row, so row numbers shift by one at
 * the border. Program writes to cells are bracketed by showingGrids so that they are not taken for
 * user edits.
 */
#include "gui/crs/qt/TCoordConvertForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "domain/epsg/entities/EntityRecords.h"
#include "domain/epsg/operations/CoordConverter.h"
#include "domain/preplot/output/report/RichTextDocument.h"
#include "gui/common/Prompter.h"
#include "gui/crs/CoordConvertGrids.h"
#include "gui/crs/qt/ColumnMediators.h"
#include "gui/common/dialogs/qt/LogView.h"

namespace Gui {

namespace {

// Caption colours of the convert buttons: red while the grids flag that direction, green
// otherwise.
const QColor HintGreen(0, 128, 0);
const QColor HintRed(Qt::red);
// The colour of a marked field (gui/common/qt/NumberFields).
const QColor MarkedCell(0xff, 0xd6, 0xd6);
// The width is a lower bound that a wide report exceeds; the height is used as it stands.
constexpr int ReportWidth = 900;
constexpr int ReportHeight = 700;

// The text is read as UTF-8, which matches the toStdString calls that carry cell and clipboard
// texts the other way.
QString ToQString(const std::string& text) { return QString::fromStdString(text); }

bool IsCopyKey(const QKeyEvent* event)
{
    // Masking out the other modifiers lets the keypad's Insert count too, since Qt adds a keypad
    // modifier to it. Shift stays in the mask, so Ctrl+Shift+C is not a copy.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    return modifiers == Qt::ControlModifier && (event->key() == Qt::Key_C || event->key() == Qt::Key_Insert);
}

bool IsPasteKey(const QKeyEvent* event)
{
    // Each key needs its own modifier alone: Ctrl+V and Shift+Insert match, Ctrl+Shift+V and
    // Ctrl+Shift+Insert do not.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    return (modifiers == Qt::ControlModifier && event->key() == Qt::Key_V) ||
           (modifiers == Qt::ShiftModifier && event->key() == Qt::Key_Insert);
}

// Only characters a mask position took, not its literals.
bool HasTypedCharacter(const QString& text)
{
    // Punctuation, signs and spaces do not count, so a text such as ": :" is treated as nothing
    // typed.
    for (const QChar c : text) {
        if (c.isLetterOrNumber())
            return true;
    }
    return false;
}

}  // namespace

const char* const TCoordConvertForm::Caption = "Coordinate Conversions";

// Translates an edit mask character by character into the notation of QLineEdit::setInputMask. For
// example "90N" becomes "09\N": an optional digit, a required digit and the literal N.
QString QtInputMask(const std::string& editMask)
{
    const QString mask = ToQString(editMask);
    QString result;
    for (const QChar c : mask) {
        switch (c.unicode()) {
        // The two notations use 0 and 9 the opposite way round: here 0 demands a digit and 9
        // permits one, in Qt 9 demands and 0 permits. Upper-case letter codes likewise demand a
        // character and lower-case ones permit it.
        case '0': result += '9'; break;
        case '9': result += '0'; break;
        case 'L': result += 'A'; break;
        case 'l': result += 'a'; break;
        case 'A': result += 'N'; break;
        case 'a': result += 'n'; break;
        case 'C': result += 'X'; break;
        case 'c': result += 'x'; break;
        default:
            // A literal that is a code in Qt's masks keeps its meaning with an escape.
            if (QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{}").contains(c))
                result += '\\';
            result += c;
            break;
        }
    }
    return result;
}

// A grid that tells the form of its mouse presses and moves, and copies and
// pastes on Ctrl+C or Ctrl+Insert and Ctrl+V or Shift+Insert.
class TCoordConvertForm::CoordGrid : public QTableWidget {
public:
    CoordGrid(QWidget* parent, TCoordConvertForm& form, int grid) : QTableWidget(parent), form(form), grid(grid) {}

    // Called after the base class has handled a resize. It is empty until Build assigns it, hence
    // the test in resizeEvent.
    std::function<void()> onResize;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // The view handles the press first and sets its own current cell and selection; a range
        // the form applies afterwards then replaces that selection. In the reverse order the view
        // would overwrite the form's range.
        QTableWidget::mousePressEvent(event);
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid() && event->button() == Qt::LeftButton)
            form.GridMouseDown(grid, index.column(), index.row(), event->modifiers() & Qt::ShiftModifier);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        QTableWidget::mouseMoveEvent(event);
        // The index is invalid over the blank area beyond the last cell, and such moves are not
        // passed on.
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid())
            form.GridMouseMove(grid, index.column(), index.row(), event->buttons() & Qt::LeftButton);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // The keys act on release; the view's own copy of one cell is not wanted.
        if (IsCopyKey(event) || IsPasteKey(event)) {
            // Accepting the event keeps it from travelling on to the parent widgets, while the
            // return skips the table's own key handling.
            event->accept();
            return;
        }
        QTableWidget::keyPressEvent(event);
    }
    void keyReleaseEvent(QKeyEvent* event) override
    {
        if (IsCopyKey(event))
            form.CopyGrid(grid);
        else if (IsPasteKey(event))
            form.PasteGrid(grid);
        else
            QTableWidget::keyReleaseEvent(event);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QTableWidget::resizeEvent(event);
        if (onResize)
            onResize();
    }

private:
    TCoordConvertForm& form;
    int grid;
};

// Sets the edit mask of a cell's editor; a masked edit left without a typed
// character stores nothing, not the mask's literals.
class TCoordConvertForm::CellDelegate : public QStyledItemDelegate {
public:
    CellDelegate(QObject* parent, const CoordConvertGrids& grids) : QStyledItemDelegate(parent), grids(grids) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base class picks the editor for the cell's value. A mask can be set just when that
        // editor is a line edit, so the cast result is tested.
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The mask depends on the column and not on the grid, and it is asked for again whenever
        // an editor opens, so nothing here needs refreshing when the settings change.
        const std::string mask = grids.EditMask(index.column());
        if (auto* edit = qobject_cast<QLineEdit*>(editor); edit != nullptr && !mask.empty())
            edit->setInputMask(QtInputMask(mask));
        return editor;
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        if (edit != nullptr && !edit->inputMask().isEmpty() && !HasTypedCharacter(edit->text())) {
            // Writing an empty text still goes through the model, so clearing a filled cell raises
            // itemChanged and reaches CellEdited like other edits.
            model->setData(index, QString());
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    // Not owned; the form holds the object.
    const CoordConvertGrids& grids;
};

// The form deletes itself when closed, so a caller must not keep using the pointer after that. The
// database is opened through the converter here, but the lists of systems are filled at the first
// show.
TCoordConvertForm::TCoordConvertForm(QWidget* owner, const std::string& projectName, const std::string& reportsFolder,
                                     const std::string& geodeticFilePath, const std::string& databasesFolder)
    : QMainWindow(owner), projectName(projectName), reportsFolder(reportsFolder)
{
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Caption);
    // The order of the next steps matters: the grids refer to the converter, Build hands the grids
    // to the cell delegates, and the mediators need the combo boxes that Build creates.
    converter = std::make_unique<Domain::CoordConverter>(geodeticFilePath, databasesFolder);
    grids = std::make_unique<CoordConvertGrids>(*converter);
    Build();
    crs1Mediator = std::make_unique<CRS_ColumnComboMediator>(CRS1, nullptr);
    crs2Mediator = std::make_unique<CRS_ColumnComboMediator>(CRS2, nullptr);
    ShowGrids();
    ShowButtonColours();
    // The size must be set before the move, which subtracts half of it. On a screen whose
    // available area has its centre at (959, 519), half of 1100 by 640 is (549, 319), so the
    // window goes to (410, 200).
    resize(1100, 640);
    if (const QScreen* screen = QGuiApplication::primaryScreen(); screen != nullptr)
        move(screen->availableGeometry().center() - rect().center());
    // A store that cannot be read does not stop construction: the user is told, and InitFailed
    // reports the same state to the creator.
    if (converter->HasStoreError())
        ShowError("Unable to read EPSG at :\n\n" + geodeticFilePath);
}

TCoordConvertForm::~TCoordConvertForm() = default;

bool TCoordConvertForm::InitFailed() const { return converter->HasStoreError(); }

// Creates the widgets and connects their signals. The grids object must exist before this runs,
// and nothing that touches a widget member may run earlier.
void TCoordConvertForm::Build()
{
    QMenu* fileMenu = menuBar()->addMenu("File");
    fileMenu->addAction("Report", this, [this] { MainMenuFileReportClick(); });
    fileMenu->addAction("Exit", this, [this] { MainMenuFileExitClick(); });

    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName("ToolBar");
    toolBar->setMovable(false);
    addToolBar(toolBar);
    Convert12Btn = new QPushButton("Convert 1 to 2  >>", toolBar);
    Convert21Btn = new QPushButton("<<  Convert 2 to 1", toolBar);
    DegreeFormatOption = new QComboBox(toolBar);
    // The item order carries meaning: index 0 is decimal degrees and index 1 is DMSH, both in
    // ShowSettings and in the index given to ChangeDegreeFormat.
    DegreeFormatOption->addItems({"[-]Decimal degrees", "DMSH"});
    Metric = new QCheckBox("Metric", toolBar);
    Metric->setChecked(true);
    toolBar->addWidget(Convert12Btn);
    toolBar->addWidget(Convert21Btn);
    toolBar->addSeparator();
    toolBar->addWidget(new QLabel(" Degree format: ", toolBar));
    toolBar->addWidget(DegreeFormatOption);
    toolBar->addSeparator();
    toolBar->addWidget(Metric);
    connect(Convert12Btn, &QPushButton::clicked, this, [this] { ConvertBtnClick(Convert12Btn); });
    connect(Convert21Btn, &QPushButton::clicked, this, [this] { ConvertBtnClick(Convert21Btn); });
    // The activated and clicked signals come from user action, not from setCurrentIndex or
    // setChecked. ShowSettings can therefore set the combo boxes without starting these handlers
    // again.
    connect(DegreeFormatOption, &QComboBox::activated, this, [this] { DegreeFormatOptionChange(); });
    connect(Metric, &QCheckBox::clicked, this, [this] { MetricClick(); });

    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* crsPanel = new QHBoxLayout;
    CRS1 = new QComboBox(central);
    CRS2 = new QComboBox(central);
    for (auto [combo, title] : {std::pair{CRS1, "Coordinate Reference System 1"},
                                std::pair{CRS2, "Coordinate Reference System 2"}}) {
        auto* column = new QVBoxLayout;
        column->addWidget(new QLabel(title, central));
        column->addWidget(combo);
        crsPanel->addLayout(column);
    }
    connect(CRS1, &QComboBox::activated, this, [this] { CRS1Change(); });
    connect(CRS2, &QComboBox::activated, this, [this] { CRS2Change(); });

    PopupMenu = new QMenu(this);
    PopupMenu->addAction("Copy", this, [this] { PopupMenuCopyClick(); });
    PopupMenu->addAction("Paste", this, [this] { PopupMenuPasteClick(); });

    auto* gridPanel = new QHBoxLayout;
    for (int grid : {CoordConvertGrids::Grid1, CoordConvertGrids::Grid2}) {
        auto* widget = new CoordGrid(central, *this, grid);
        (grid == CoordConvertGrids::Grid1 ? Grid1 : Grid2) = widget;
        widget->setObjectName(grid == CoordConvertGrids::Grid1 ? "Grid1" : "Grid2");
        widget->verticalHeader()->hide();
        // Six pixels more than the font height, so a 16-pixel font gives rows of 22.
        widget->verticalHeader()->setDefaultSectionSize(widget->fontMetrics().height() + 6);
        widget->setWordWrap(false);
        widget->horizontalHeader()->setStretchLastSection(false);
        // ShowColumnWidths divides the visible width among the columns, so no horizontal bar is
        // offered.
        widget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // One visible bar serves both grids: the hidden bar of Grid1 still holds a position and is
        // tied to the bar of Grid2 below.
        widget->setVerticalScrollBarPolicy(grid == CoordConvertGrids::Grid1 ? Qt::ScrollBarAlwaysOff
                                                                             : Qt::ScrollBarAlwaysOn);
        // A GridRange is one rectangle, so the view is limited to a selection in one block.
        widget->setSelectionMode(QAbstractItemView::ContiguousSelection);
        // The view does not take ownership of a delegate; making the widget its parent gets it
        // deleted with the grid.
        widget->setItemDelegate(new CellDelegate(widget, *grids));
        widget->setContextMenuPolicy(Qt::CustomContextMenu);
        widget->onResize = [this, grid] { ShowColumnWidths(grid); };
        connect(widget, &QWidget::customContextMenuRequested, this, [this, widget, grid](const QPoint& position) {
            // Both grids share one menu, whose actions carry no grid, so the grid is noted here
            // for PopupMenuCopyClick and PopupMenuPasteClick.
            popupGrid = grid;
            // For a scrolling view the requested position is relative to the viewport, not to the
            // whole widget, so the viewport must do the mapping.
            PopupMenu->popup(widget->viewport()->mapToGlobal(position));
        });
        // The signal comes for each change of an item, its text or background, whoever makes it.
        // Without the flag, drawing the grids would feed their own texts back as edits.
        connect(widget, &QTableWidget::itemChanged, this, [this, grid](QTableWidgetItem* item) {
            if (!showingGrids)
                CellEdited(grid, item->column(), item->row());
        });
        connect(widget, &QTableWidget::currentCellChanged, this,
                [this](int row) { StatusText->setText(QString("Row %1").arg(row + 1)); });
        // A press on a column header is passed as widget row -1, which GridMouseDown turns into
        // table row 0, the header row.
        connect(widget->horizontalHeader(), &QHeaderView::sectionPressed, this,
                [this, grid](int column) { GridMouseDown(grid, column, -1, false); });
        gridPanel->addWidget(widget);
    }
    // Either grid scrolls the other to the same top row.
    connect(Grid1->verticalScrollBar(), &QScrollBar::valueChanged, Grid2->verticalScrollBar(), &QScrollBar::setValue);
    // The pair of connections does not loop, because a scroll bar that already has the value emits
    // no further valueChanged.
    connect(Grid2->verticalScrollBar(), &QScrollBar::valueChanged, Grid1->verticalScrollBar(), &QScrollBar::setValue);

    auto* layout = new QVBoxLayout(central);
    layout->addLayout(crsPanel);
    layout->addLayout(gridPanel, 1);

    StatusText = new QLabel("Row 1", this);
    statusBar()->addWidget(StatusText, 1);
}

void TCoordConvertForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Together with the flag this makes FormShow run once, at the first real show.
    if (!shown && !event->spontaneous()) {
        shown = true;
        FormShow();
    }
}

// Fills the combo boxes from one list of systems and then selects the converter's current pair.
// With an unreadable store it stops after drawing the grids and leaves the lists empty.
void TCoordConvertForm::FormShow()
{
    ShowGrids();
    Grid1->setFocus();
    if (converter->HasStoreError())
        return;
    std::vector<Domain::EPSG::EntitySummary> crsList;
    converter->GetCRSList(crsList);
    crs1Mediator->Fill(crsList);
    crs2Mediator->Fill(crsList);
    // The lists must be filled by now, since ShowSettings selects entries by their code.
    ShowSettings();
}

// Brings the window in line with the converter. Handlers must store a new setting before calling
// this, or the control jumps back to the old value.
void TCoordConvertForm::ShowSettings()
{
    // A degree format other than 0 is shown as the second item.
    DegreeFormatOption->setCurrentIndex(converter->degreeFormat == 0 ? 0 : 1);
    crs1Mediator->SelectCode(converter->GetSourceCode());
    crs2Mediator->SelectCode(converter->GetTargetCode());
    // The tables are updated before ShowGrids, which copies whatever they hold at that moment.
    grids->ShowSettings();
    ShowGrids();
}

// Gives the columns of a grid one common width worked out from the viewport. It runs on each
// resize and after each ShowGrid, as the number of columns may have changed.
void TCoordConvertForm::ShowColumnWidths(int grid)
{
    QTableWidget* widget = GridWidget(grid);
    const int width = CoordConvertGrids::ColumnWidth(widget->viewport()->width(), widget->columnCount());
    for (int column = 0; column < widget->columnCount(); ++column)
        widget->setColumnWidth(column, width);
}

// Copies one table into its widget. Table row 0 supplies the headers and table row n goes to
// widget row n - 1, so a table of 101 rows fills 100 widget rows.
void TCoordConvertForm::ShowGrid(int grid)
{
    const CoordGridTable& table = grids->Table(grid);
    QTableWidget* widget = GridWidget(grid);
    // Set before the first cell is touched and cleared after the last one, because setItem,
    // setText and setBackground all raise itemChanged.
    showingGrids = true;
    widget->setUpdatesEnabled(false);
    // Rows are added in one batch, however many a paste brought.
    widget->setColumnCount(table.ColumnCount());
    widget->setRowCount(table.RowCount() - 1);
    QStringList headers;
    for (int column = 0; column < table.ColumnCount(); ++column)
        headers << ToQString(table.Cell(column, 0));
    widget->setHorizontalHeaderLabels(headers);
    for (int row = 1; row < table.RowCount(); ++row) {
        const bool marked = grids->IsRowMarked(grid, row);
        for (int column = 0; column < table.ColumnCount(); ++column) {
            QTableWidgetItem* item = widget->item(row - 1, column);
            // New rows and columns start without items. Existing items are reused, and a new one
            // belongs to the widget once it is set.
            if (item == nullptr) {
                item = new QTableWidgetItem;
                widget->setItem(row - 1, column, item);
            }
            item->setText(ToQString(table.Cell(column, row)));
            // The empty brush removes the mark from a reused item whose row is no longer marked.
            item->setBackground(marked ? QBrush(MarkedCell) : QBrush());
        }
    }
    widget->setUpdatesEnabled(true);
    showingGrids = false;
    ShowColumnWidths(grid);
}

void TCoordConvertForm::ShowGrids()
{
    ShowGrid(CoordConvertGrids::Grid1);
    ShowGrid(CoordConvertGrids::Grid2);
}

// Recolours both buttons from the grids' flags. Call it after whatever may change a flag; the
// flags do not repaint the buttons themselves.
void TCoordConvertForm::ShowButtonColours()
{
    for (auto [button, red] : {std::pair{Convert12Btn, grids->convert12Red}, std::pair{Convert21Btn, grids->convert21Red}}) {
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, red ? HintRed : HintGreen);
        button->setPalette(palette);
    }
}

void TCoordConvertForm::CRS1Change()
{
    // The converter gets the new code first, because ShowSettings selects the combo entry again
    // from the converter.
    converter->SetSourceCRS(crs1Mediator->GetSelectedCode());
    // Choosing system 1 flags the direction that ends in system 1; CRS2Change does the same for
    // the 1 to 2 button.
    grids->convert21Red = true;
    ShowButtonColours();
    ShowSettings();
}

void TCoordConvertForm::CRS2Change()
{
    converter->SetTargetCRS(crs2Mediator->GetSelectedCode());
    grids->convert12Red = true;
    ShowButtonColours();
    ShowSettings();
}

void TCoordConvertForm::DegreeFormatOptionChange()
{
    // The returned text lists problems and is empty when there are none. The window is refreshed
    // in both cases, before the warning appears.
    const std::string errors = grids->ChangeDegreeFormat(DegreeFormatOption->currentIndex());
    ShowSettings();
    if (!errors.empty())
        ShowWarning(errors);
}

void TCoordConvertForm::MetricClick()
{
    // The unit choice lives in the converter; ShowSettings then has the tables updated and
    // redrawn.
    converter->metric = Metric->isChecked();
    ShowSettings();
}

void TCoordConvertForm::ConvertBtnClick(QPushButton* button)
{
    // Both lists are filled from the same systems, so the positions can be compared instead of
    // codes. Two combo boxes without a selection are both at -1 and also stop here.
    if (CRS1->currentIndex() == CRS2->currentIndex()) {
        ShowInformation("From and To coordinate systems are the same");
        return;
    }
    std::string readErrors;
    std::string error;
    // The result tells whether the conversion ran, while readErrors is reported separately, so a
    // single click can produce both messages.
    const bool converted = grids->Convert(button == Convert12Btn, readErrors, error);
    ShowButtonColours();
    // Buttons and grids are redrawn even after a failure, so the screen matches the state the
    // attempt left behind.
    ShowGrids();
    if (!converted)
        ShowError("Unable to perform coordinate conversion:\n\n" + error);
    if (!readErrors.empty())
        ShowWarning(readErrors);
}

void TCoordConvertForm::MainMenuFileReportClick()
{
    App::RichTextDocument document;
    // Nothing written (no conversion yet): no viewer is shown.
    if (!converter->WriteReport(document, projectName))
        return;
    // A file name ending in "/" makes the folder the viewer's file location.
    std::string location = reportsFolder;
    // An empty folder stays empty; adding the slash would turn it into the root folder.
    if (!location.empty() && location.back() != '/')
        location += '/';
    auto* view = new TLogView(this, location, false);
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setWindowTitle("Coordinate Conversion");
    // The content has to be in place before the width is measured below.
    view->SetRichContent(document);
    // As wide as its widest line (the point table's last column was cut at 900
    // pixels); the screen bounds it.
    const int contentWidth = static_cast<int>(std::ceil(view->Memo->document()->idealWidth())) +
                             view->Memo->verticalScrollBar()->sizeHint().width() + 2 * view->Memo->frameWidth() +
                             std::max(0, view->sizeHint().width() - view->Memo->sizeHint().width());
    // With an ideal width of 1000.4, a 17-pixel scroll bar, a 1-pixel frame and 20 pixels around
    // the text, the sum is 1001 + 17 + 2 + 20 = 1040. A sum below 900 gives 900.
    view->resize(std::max(ReportWidth, contentWidth), ReportHeight);
    view->MoveCaretToStart();
    reportView = view;
    view->show();
}

void TCoordConvertForm::MainMenuFileExitClick() { close(); }

void TCoordConvertForm::PopupMenuCopyClick() { CopyGrid(popupGrid); }

void TCoordConvertForm::PopupMenuPasteClick() { PasteGrid(popupGrid); }

// Returns the selection in table rows, ready for CopyText and Paste. Widget rows 2 to 4 in columns
// 0 and 1 give left 0, top 3, right 1, bottom 5.
GridRange TCoordConvertForm::Selection(int grid) const
{
    QTableWidget* widget = GridWidget(grid);
    const QList<QTableWidgetSelectionRange> ranges = widget->selectedRanges();
    if (ranges.isEmpty()) {
        // Without a selection the current cell stands in for it. Without a current cell both
        // numbers are -1, which gives column 0 and table row 1, the first data cell.
        const int row = std::max(widget->currentRow(), 0) + 1;
        const int column = std::max(widget->currentColumn(), 0);
        return {column, row, column, row};
    }
    GridRange range{ranges[0].leftColumn(), ranges[0].topRow() + 1, ranges[0].rightColumn(), ranges[0].bottomRow() + 1};
    // The view may report several ranges; the smallest rectangle around them all is returned.
    for (const QTableWidgetSelectionRange& more : ranges) {
        range.left = std::min(range.left, more.leftColumn());
        range.top = std::min(range.top, more.topRow() + 1);
        range.right = std::max(range.right, more.rightColumn());
        range.bottom = std::max(range.bottom, more.bottomRow() + 1);
    }
    return range;
}

// The reverse of Selection: takes table rows and replaces the view's selection. The current cell,
// and with it the row in the status bar, stays where it is.
void TCoordConvertForm::ApplySelection(int grid, const GridRange& range)
{
    QTableWidget* widget = GridWidget(grid);
    const QModelIndex topLeft = widget->model()->index(range.top - 1, range.left);
    const QModelIndex bottomRight = widget->model()->index(range.bottom - 1, range.right);
    widget->selectionModel()->select(QItemSelection(topLeft, bottomRight), QItemSelectionModel::ClearAndSelect);
}

void TCoordConvertForm::CopyGrid(int grid)
{
    // The text comes from the tables, not from the widget's items.
    QApplication::clipboard()->setText(ToQString(grids->CopyText(grid, Selection(grid))));
}

void TCoordConvertForm::PasteGrid(int grid)
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (data == nullptr || !data->hasText())
        return;
    const GridRange pasted = grids->Paste(grid, Selection(grid), data->text().toStdString());
    // The paste may have added rows, so the widgets are redrawn first; ApplySelection needs the
    // pasted cells to exist.
    ShowGrids();
    ApplySelection(grid, pasted);
    ShowButtonColours();
}

// Passes a cell edited by the user to the tables and removes the colour of a marked row without
// redrawing the grid.
void TCoordConvertForm::CellEdited(int grid, int column, int widgetRow)
{
    QTableWidget* widget = GridWidget(grid);
    // Read before EditCell, because the edit may change the mark.
    const bool wasMarked = grids->IsRowMarked(grid, widgetRow + 1);
    grids->EditCell(grid, column, widgetRow + 1, widget->item(widgetRow, column)->text().toStdString());
    ShowButtonColours();
    if (wasMarked) {
        // Changing a background raises itemChanged too; without the flag each cell of the row
        // would come back here as an edit.
        showingGrids = true;
        for (int col = 0; col < widget->columnCount(); ++col) {
            if (QTableWidgetItem* item = widget->item(widgetRow, col))
                item->setBackground(QBrush());
        }
        showingGrids = false;
    }
}

void TCoordConvertForm::GridMouseDown(int grid, int column, int widgetRow, bool shift)
{
    // The shift by one makes a header press row 0 and the first data row 1. An empty result leaves
    // the selection the view made itself.
    if (const std::optional<GridRange> range = grids->MouseDown(grid, column, widgetRow + 1, shift))
        ApplySelection(grid, *range);
}

void TCoordConvertForm::GridMouseMove(int grid, int column, int widgetRow, bool leftButton)
{
    // Moves without the left button are passed on as well, with the button state, and
    // CoordConvertGrids decides whether they extend a range.
    if (const std::optional<GridRange> range = grids->MouseMove(grid, column, widgetRow + 1, leftButton))
        ApplySelection(grid, *range);
}

// Returns a form even when ok is false, so the caller has to deal with it in both cases. The form
// is not shown here.
TCoordConvertForm* CreateCoordConvertForm(QWidget* owner, const std::string& databasesFolder,
                                          const std::string& geodeticFilePath, const std::string& reportsFolder,
                                          const std::string& projectName, bool& ok)
{
    auto* form = new TCoordConvertForm(owner, projectName, reportsFolder, geodeticFilePath, databasesFolder);
    ok = !form->InitFailed();
    return form;
}

}  // namespace Gui
