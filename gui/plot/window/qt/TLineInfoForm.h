#pragma once
// A small tool window on top of the plot window showing the attributes of the sail
// line and segment under the cursor: labels in column 0, values in column 1. Its
// placement is kept under "LineInfo"; closing tells the observer and frees it.

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "gui/plot/edit/LineEditTexts.h"

class QTableWidget;

namespace Domain {
class KorvatelProject;
struct PreplotLine;
}  // namespace Domain

namespace Gui {

class AdvStringGridMediator;
class LineInfoFormObserver;
class WinParmsMediator;

class TLineInfoForm : public QWidget {
public:
    static constexpr int ClientWidth = 288;
    static constexpr int ClientHeight = 399;

    // The placement lives in the settings file at iniPath (empty: the application's).
    TLineInfoForm(QWidget* owner, LineInfoFormObserver* observer, const std::string& iniPath = {});
    ~TLineInfoForm() override;

    // The row count and the labels for the project and the grid's unit; the values
    // are emptied.
    void SetUpLabels(const Domain::KorvatelProject& project, bool metric);
    // The values of the line and segment; unchanged when either index is out of range.
    void ShowLine(const Domain::KorvatelProject& project, bool metric, const std::vector<Domain::PreplotLine>& lines,
                  int lineIndex, int segmentIndex);

    QTableWidget* Info() const { return m_Info; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowRows();

    LineInfoFormObserver* m_Observer;
    QTableWidget* m_Info = nullptr;
    std::vector<Domain::LineAttributeRow> m_Rows;
    std::unique_ptr<AdvStringGridMediator> m_Grid;
    std::unique_ptr<WinParmsMediator> m_Placement;
};

}  // namespace Gui
