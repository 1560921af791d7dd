#include "gui/plot/window/qt/TLineInfoForm.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "gui/common/qt/WinParmsMediator.h"
#include "gui/plot/window/LineInfoFormObserver.h"

namespace Gui {

namespace {

constexpr int LabelColumnWidth = 120;
constexpr int RowHeight = 22;

}  // namespace

TLineInfoForm::TLineInfoForm(QWidget* owner, LineInfoFormObserver* observer, const std::string& iniPath)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint), m_Observer(observer)
{
    setObjectName("LineInfoForm");
    setWindowTitle("Line Attributes");
    setAttribute(Qt::WA_DeleteOnClose);
    resize(ClientWidth, ClientHeight);

    m_Info = new QTableWidget(10, 2, this);
    m_Info->setObjectName("Info");
    m_Info->horizontalHeader()->hide();
    m_Info->verticalHeader()->hide();
    m_Info->verticalHeader()->setDefaultSectionSize(RowHeight);
    m_Info->setColumnWidth(0, LabelColumnWidth);
    m_Info->horizontalHeader()->setStretchLastSection(true);
    m_Info->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_Info->setSelectionMode(QAbstractItemView::NoSelection);
    m_Info->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_Info);

    m_Placement = std::make_unique<WinParmsMediator>(this, "LineInfo", iniPath);
}

TLineInfoForm::~TLineInfoForm() = default;

void TLineInfoForm::SetUpLabels(const Domain::KorvatelProject& project, bool metric)
{
    m_Rows = Domain::MakeLineAttributeRows(project, metric);
    ShowRows();
}

void TLineInfoForm::ShowLine(const Domain::KorvatelProject& project, bool metric,
                             const std::vector<Domain::PreplotLine>& lines, int lineIndex, int segmentIndex)
{
    if (m_Rows.empty())
        SetUpLabels(project, metric);
    if (Domain::FillLineAttributeValues(m_Rows, project, lines, lineIndex, segmentIndex))
        ShowRows();
}

void TLineInfoForm::ShowRows()
{
    m_Info->setRowCount(static_cast<int>(m_Rows.size()));
    for (int row = 0; row < static_cast<int>(m_Rows.size()); ++row) {
        m_Info->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(m_Rows[row].label)));
        m_Info->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(m_Rows[row].value)));
    }
}

void TLineInfoForm::closeEvent(QCloseEvent* event)
{
    if (LineInfoFormObserver* told = m_Observer) {
        m_Observer = nullptr;
        told->LineInfoFormClosed();
    }
    QWidget::closeEvent(event);
}

}  // namespace Gui
