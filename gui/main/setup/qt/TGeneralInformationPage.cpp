/*
 * Copies the project's general_info pairs into a two-column grid and back. Show rebuilds the rows
 * from the project, Store turns the rows into entries again, and CellChanged, run on an edit,
 * keeps an empty row at the end and tells the frame. The page holds no copy of its own: between
 * Show and Store an edit lives in the grid alone.
 */
#include "gui/main/setup/qt/TGeneralInformationPage.h"

#include "domain/project/model/KorvatelProject.h"
#include "gui/main/setup/PxHeaderRows.h"
#include "gui/main/setup/qt/HeaderGrids.h"
#include "gui/main/setup/qt/TProjectSetupFrame.h"

#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <string>
#include <utility>
#include <vector>

namespace Gui {

TGeneralInformationPage::TGeneralInformationPage(TProjectSetupFrame& frame) : frame(frame)
{
    QWidget* panel = frame.PagePanel(SetupPage::GeneralInformation);
    auto* layout = new QVBoxLayout(panel);
    GeneralInformation = MakeItemDescriptionGrid("GeneralInformation", GeneralInformationRowCount(0), panel);
    layout->addWidget(GeneralInformation);
    QObject::connect(GeneralInformation, &QTableWidget::cellChanged, GeneralInformation,
                     [this](int row, int) { CellChanged(row); });
}

void TGeneralInformationPage::Show()
{
    const std::vector<App::TextPair>& entries = frame.GetProject().info.general_info;
    // AddRow sets cells, and without the blocker each of them could run CellChanged and report the
    // loading as a user's change.
    const QSignalBlocker blocker(GeneralInformation);
    GeneralInformation->clearContents();
    GeneralInformation->setRowCount(0);
    for (const App::TextPair& entry : entries)
        AddRow(QString::fromStdString(entry.title), QString::fromStdString(entry.text));
    while (GeneralInformation->rowCount() < GeneralInformationRowCount(entries.size()))
        AddRow({}, {});
}

void TGeneralInformationPage::AddRow(const QString& title, const QString& text)
{
    // Every cell has its item, so that an edit is one change.
    const int row = GeneralInformation->rowCount();
    GeneralInformation->setRowCount(row + 1);
    SetCellText(GeneralInformation, row, 0, title, true);
    SetCellText(GeneralInformation, row, 1, text, true);
}

void TGeneralInformationPage::Store()
{
    // Row order is kept and empty rows go along too; GeneralInformationEntries makes the entries
    // from them.
    std::vector<std::pair<std::string, std::string>> rows;
    for (int row = 0; row < GeneralInformation->rowCount(); ++row)
        rows.emplace_back(CellText(GeneralInformation, row, 0).toStdString(),
                          CellText(GeneralInformation, row, 1).toStdString());
    frame.GetProject().info.general_info = GeneralInformationEntries(rows);
}

void TGeneralInformationPage::CellChanged(int row)
{
    // The last row filled: one more empty row for the next entry.
    const int last = GeneralInformation->rowCount() - 1;
    if (row == last &&
        !(CellText(GeneralInformation, row, 0).isEmpty() && CellText(GeneralInformation, row, 1).isEmpty())) {
        // Blocked in this scope only, so that the new row's empty cells send no notices and the
        // edit itself gives one below. With ten rows, text in row 9 adds row 10, while an edit in
        // row 4 adds none.
        const QSignalBlocker blocker(GeneralInformation);
        AddRow({}, {});
    }
    frame.NotifyChanged(ProjectChangeKind::OutputOnly);
}

}  // namespace Gui
