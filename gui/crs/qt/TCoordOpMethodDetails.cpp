/*
 * Shows one coordinate operation method as a few fields and a grid of its parameters. The
 * constructor lays out and connects the controls, then loads the method by its code; without a
 * method it stops there, with captions but no frames or values. ShowEntity copies the record into
 * the controls and has FillParmGrid rebuild the grid, whose row 0 holds the captions, so
 * parameters start at row 1. A double click and the popup's item both end in ShowParameterForm,
 * which reads the parameter code back from the text of the current row.
 */
#include "gui/crs/qt/TCoordOpMethodDetails.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <string>

#include "app/StringUtils.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/store/CoordOpMethod_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "gui/common/qt/ComboMediators.h"
#include "gui/crs/qt/DBFormFactory.h"
#include "gui/crs/qt/EntityFrames.h"

namespace Gui {

using namespace Domain::EPSG;

namespace {

constexpr int GridColumns = 4;

// The flags leave out Qt::ItemIsEditable, so a cell can be selected but not typed into. The table
// owns the item, and setItem deletes the one it replaces, so a refill needs no cleanup.
void SetCell(QTableWidget* grid, int row, int column, const std::string& text)
{
    auto* item = new QTableWidgetItem(QString::fromStdString(text));
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    grid->setItem(row, column, item);
}

}  // namespace

TCoordOpMethodDetails::TCoordOpMethodDetails(QWidget* owner, EPSG_DB* store, int left, int top, std::int32_t code)
    : DBForm(owner, store)
{
    setWindowTitle("Coord Operation Method Details");
    editPanel = new QWidget(this);
    idPanel = new QWidget(editPanel);
    metaPanel = new QWidget(editPanel);
    reversible = new QComboBox(editPanel);
    formula = new TextDropDown(editPanel);
    example = new TextDropDown(editPanel);
    parmGrid = new QTableWidget(editPanel);
    parmGrid->setColumnCount(GridColumns);
    parmGrid->horizontalHeader()->hide();
    parmGrid->verticalHeader()->hide();
    parmGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    parmGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    parmGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    parmGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    parmGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    popupMenu = new QMenu(parmGrid);
    detailsAction = popupMenu->addAction("Parameter Type Details");

    auto* fields = new QGridLayout;
    AddGridRow(fields, 0, "Reversible:", reversible);
    AddGridRow(fields, 1, "Formula:", formula);
    AddGridRow(fields, 2, "Example:", example);
    fields->addWidget(new QLabel("Parameters:", editPanel), 3, 0, Qt::AlignTop);
    fields->addWidget(parmGrid, 3, 1);
    fields->setRowStretch(3, 1);
    auto* panelLayout = new QVBoxLayout(editPanel);
    panelLayout->addWidget(idPanel);
    panelLayout->addLayout(fields, 1);
    panelLayout->addWidget(metaPanel);
    QWidget* bar = MakeButtonBar(this, false, buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editPanel, 1);
    layout->addWidget(bar);
    resize(620, 560);

    SetPosition(top, left);
    SetEmbedPanel(editPanel);
    // Qt's own headers are hidden, so row 0 carries the captions; row 1 is there for the first
    // parameter, or stays blank.
    parmGrid->setRowCount(2);
    SetCell(parmGrid, 0, OrderColumn, "Order");
    SetCell(parmGrid, 0, CodeColumn, "Code");
    SetCell(parmGrid, 0, TypeColumn, "Type");
    SetCell(parmGrid, 0, SignReversalColumn, "Sign Reversal");
    EditPanelResize();
    // The viewport is watched rather than the table: its width already excludes the vertical
    // scroll bar, which is always shown.
    OnResize(parmGrid->viewport(), [this] { EditPanelResize(); });
    reversibleMediator = std::make_unique<YesNoSingleColumnComboMediator>(reversible);

    QObject::connect(reversible, &QComboBox::currentIndexChanged, this, [this] { RestoreListSelection(reversible); });
    for (TextDropDown* dropDown : {formula, example})
        QObject::connect(dropDown->GetButton(), &QToolButton::toggled, this, [this](bool open) {
            if (!open)
                idPanel->setFocus();
        });
    QObject::connect(parmGrid, &QTableWidget::cellDoubleClicked, this, [this] { ParmGridDblClick(); });
    // The item's visibility is settled before the menu opens. For a table Qt gives the point in
    // viewport coordinates, so the viewport maps it to the screen.
    QObject::connect(parmGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        ParmGridPopupMenuPopup();
        popupMenu->popup(parmGrid->viewport()->mapToGlobal(point));
    });
    QObject::connect(detailsAction, &QAction::triggered, this, [this] { ParameterTypeDetailsClick(); });
    ConnectBrowseButtons(this, buttons);

    LoadEntity(code);
    // A null store leaves the method null too, so this return also keeps the code below from
    // dereferencing store.
    if (!method)
        return;
    SetFrames(new TEntityIDFrame(idPanel, IsEditable(), method, store),
              new TEntityMetaFrame(metaPanel, IsEditable(), method));
    EnableBrowseButtons(store->GetCoordOpMethodDAO(), GetCode(), buttons.previousBtn, buttons.nextBtn);
    ShowEntity();
}

TCoordOpMethodDetails::~TCoordOpMethodDetails() = default;

void TCoordOpMethodDetails::LoadEntity(std::int32_t code)
{
    method = GetStore() ? GetStore()->GetCoordOpMethodDAO()->Get(code) : nullptr;
    SetEntity(method);
}

void TCoordOpMethodDetails::ShowEntity()
{
    if (!method)
        return;
    const bool editable = IsEditable();
    setWindowTitle(QString::fromStdString("Coord Operation Method: " + method->coord_op_method_name));
    // A change of index runs RestoreListSelection, so the tag is freed before the value is set.
    // Once everything is shown, a read-only form tags the list with the index on display.
    SetListTag(reversible, FreeListTag);
    reversibleMediator->SetValue(method->reverse_op);
    formula->SetText(method->formula);
    example->SetText(method->example);
    FillParmGrid();
    ShowFrames(method);
    SetListTag(reversible, editable ? FreeListTag : reversible->currentIndex());
    formula->SetReadOnly(!editable);
    example->SetReadOnly(!editable);
}

// The grid has one row per parameter plus the caption row, but at least 2. Three parameters give 4
// rows, filled from 1 to 3; none gives 2 rows, and blanking row 1 first clears what an earlier
// method left there.
void TCoordOpMethodDetails::FillParmGrid()
{
    const auto& parameters = method->GetParameters();
    const int rows = static_cast<int>(parameters.size()) + 1;
    parmGrid->setRowCount(rows < 2 ? 2 : rows);
    for (int column = 0; column < GridColumns; ++column)
        SetCell(parmGrid, 1, column, "");
    int row = 1;
    for (const CoordOpParm* parameter : parameters) {
        // The order shown is the position in the list, counted from 1. A null entry keeps its
        // place and number, and its blank code later reads as 0.
        SetCell(parmGrid, row, OrderColumn, std::to_string(row));
        SetCell(parmGrid, row, CodeColumn, parameter ? std::to_string(parameter->parameter_code) : "");
        SetCell(parmGrid, row, TypeColumn, parameter ? parameter->parameter_name : "");
        SetCell(parmGrid, row, SignReversalColumn, parameter && parameter->sign_reversal ? "Yes" : "No");
        ++row;
    }
}

// The type column takes what the others leave. They need 40 + 40 + 90 = 170 and 180 is subtracted,
// so 10 pixels stay spare: a viewport of 600 gives it 420, and one of 220 or less gives the
// minimum of 40.
void TCoordOpMethodDetails::EditPanelResize()
{
    const int width = parmGrid->viewport()->width();
    parmGrid->setColumnWidth(OrderColumn, 40);
    parmGrid->setColumnWidth(CodeColumn, 40);
    parmGrid->setColumnWidth(TypeColumn, width - 180 > 40 ? width - 180 : 40);
    parmGrid->setColumnWidth(SignReversalColumn, 90);
}

void TCoordOpMethodDetails::ShowParameterForm()
{
    const int row = parmGrid->currentRow();
    // Covers the caption row as well as -1, which Qt returns when there is no current row.
    if (row < 1)
        return;
    const QTableWidgetItem* item = parmGrid->item(row, CodeColumn);
    // A missing cell or a text that is no number gives 0, which opens nothing.
    const std::int32_t code = item ? Utils::StrToIntDef(item->text().toStdString(), 0) : 0;
    if (code != 0)
        DBFormFactory::ShowForm(EntityType::CoordOpParm, this, code, GetStore());
}

void TCoordOpMethodDetails::ParmGridDblClick()
{
    if (DetailsEnabled())
        ShowParameterForm();
}

// Makes no test of DetailsEnabled itself: ParmGridPopupMenuPopup hides the item that leads here
// when details are off.
void TCoordOpMethodDetails::ParameterTypeDetailsClick()
{
    ShowParameterForm();
}

void TCoordOpMethodDetails::ParmGridPopupMenuPopup()
{
    detailsAction->setVisible(DetailsEnabled());
}

}  // namespace Gui
