/*
 * Shows a line's attributes as label and value rows in a two-column read-only grid. SetUpLabels
 * makes the rows, ShowLine fills in their values, and both hand m_Rows to ShowRows, which rewrites
 * the whole grid. Closing the window notifies the observer once and then deletes the form.
 */
#include "gui/plot/window/qt/TLineInfoForm.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "gui/common/qt/AdvStringGridMediator.h"
#include "gui/common/qt/WinParmsMediator.h"
#include "gui/plot/window/LineInfoFormObserver.h"

namespace Gui {

namespace {

constexpr int LabelColumnWidth = 120;
constexpr int RowHeight = 22;
// Rows shown before the first ShowRows(), which sets the count to that of m_Rows.
constexpr int DesignedRowCount = 10;

}  // namespace

TLineInfoForm::TLineInfoForm(QWidget* owner, LineInfoFormObserver* observer, const std::string& iniPath)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint), m_Observer(observer)
{
    setObjectName("LineInfoForm");
    setWindowTitle("Line Attributes");
    // close() also deletes the form, so a holder of a plain pointer has to drop it by then.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(ClientWidth, ClientHeight);

    m_Info = new QTableWidget(this);
    m_Info->setObjectName("Info");
    // Labels in column 0, values in column 1, no header row; read-only, without
    // a shown selection or focus rectangle.
    m_Grid = std::make_unique<AdvStringGridMediator>(m_Info, 2);
    m_Grid->SetFixedColsRows(0, 0);
    m_Grid->SetRowCount(DesignedRowCount);
    m_Grid->DisableEditing();
    m_Grid->SetShowSelection(false);
    m_Grid->HideFocusRect();
    m_Grid->SetColWidth(0, LabelColumnWidth);
    m_Grid->SetStretchColumn(1);
    m_Info->verticalHeader()->setDefaultSectionSize(RowHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_Info);

    m_Placement = std::make_unique<WinParmsMediator>(this, "LineInfo", iniPath);
}

// Defined here, where the mediators held by unique_ptr are complete types; the header just
// declares them.
TLineInfoForm::~TLineInfoForm() = default;

void TLineInfoForm::SetUpLabels(const Domain::KorvatelProject& project, bool metric)
{
    m_Rows = Domain::MakeLineAttributeRows(project, metric);
    ShowRows();
}

void TLineInfoForm::ShowLine(const Domain::KorvatelProject& project, bool metric,
                             const std::vector<Domain::PreplotLine>& lines, int lineIndex, int segmentIndex)
{
    // The labels are made here just once: after a change of unit, SetUpLabels must be called
    // again, as metric has no effect while m_Rows is filled.
    if (m_Rows.empty())
        SetUpLabels(project, metric);
    if (Domain::FillLineAttributeValues(m_Rows, project, lines, lineIndex, segmentIndex))
        ShowRows();
}

void TLineInfoForm::ShowRows()
{
    m_Grid->BeginUpdate();
    m_Grid->SetRowCount(static_cast<int>(m_Rows.size()));
    for (int row = 0; row < static_cast<int>(m_Rows.size()); ++row)
        m_Grid->SetRowTexts(row, {m_Rows[row].label, m_Rows[row].value});
    m_Grid->EndUpdate();
}

void TLineInfoForm::closeEvent(QCloseEvent* event)
{
    // Cleared before the call, so a second close event, even one raised from within the notice,
    // does not tell the observer again. The form still exists during the notice.
    if (LineInfoFormObserver* told = m_Observer) {
        m_Observer = nullptr;
        told->LineInfoFormClosed();
    }
    QWidget::closeEvent(event);
}

}  // namespace Gui
