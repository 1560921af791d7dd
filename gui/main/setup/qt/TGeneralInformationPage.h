#pragma once
// The General Information page of the project setup frame: title and text pairs
// for the reports, ten rows or as many as the project holds with one empty row
// for a new entry. Every change sends OutputOnly.

#include "gui/main/setup/qt/ProjectSetupPage.h"

class QString;
class QTableWidget;

namespace Gui {

class TProjectSetupFrame;

class TGeneralInformationPage : public ProjectSetupPage {
public:
    // Makes the grid on the frame's General Information panel.
    explicit TGeneralInformationPage(TProjectSetupFrame& frame);

    void Show() override;
    void Store() override;

    QTableWidget* GeneralInformation = nullptr;

private:
    void AddRow(const QString& title, const QString& text);
    void CellChanged(int row);

    TProjectSetupFrame& frame;
};

}  // namespace Gui
