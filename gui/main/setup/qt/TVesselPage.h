#pragma once
// The Vessel page of the project setup frame: the vessel id, the sources in firing
// order, the streamers (typed one by one or made by "Update" from the default
// values) and the layback and mean streamer length derived from them.

#include "gui/main/setup/qt/ProjectSetupPage.h"
#include "gui/main/setup/qt/SetupPageControls.h"

#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace Gui {

class AdvStringGridMediator;
class TProjectSetupFrame;

class TVesselPage : public ProjectSetupPage {
public:
    // Makes the controls on the frame's Vessel panel.
    explicit TVesselPage(TProjectSetupFrame& frame);
    ~TVesselPage() override;

    void Show() override;
    // StoreSources, then StoreStreamers.
    void Store() override;
    void ApplyRules() override;

    // The source table refilled with ids 1 to the chosen number at zero offsets,
    // stored, and the derived values shown.
    void ResetSourcesGrid();
    // With regenerate, the streamers made from the default boxes first, and the
    // header's receiver groups per shot set and shown on the header page; then the
    // table and the derived values.
    void ShowStreamers(bool regenerate);
    void ShowVesselDerivedValues();
    void StoreSources();
    void StoreStreamers();

    QLineEdit* VesselId = nullptr;
    QComboBox* VesselNumSources = nullptr;
    QTableWidget* VesselSources = nullptr;
    QGroupBox* StreamersGroupBox = nullptr;
    QLineEdit* VesselNumStreamers = nullptr;
    QLineEdit* VesselStreamerStartId = nullptr;
    QLineEdit* VesselStreamerSep = nullptr;
    QLineEdit* VesselStreamerYOffset = nullptr;
    QLineEdit* VesselStreamerNumRx = nullptr;
    QLineEdit* VesselStreamerRxInterval = nullptr;
    QPushButton* StreamerSetupUpdateButton = nullptr;
    QTableWidget* VesselStreamers = nullptr;
    QLineEdit* VesselLaybackDerived = nullptr;
    QLineEdit* VesselStreamerLengthDerived = nullptr;

    const SetupPageControls& Controls() const { return controls; }
    AdvStringGridMediator& SourcesGrid() const { return *sourcesGrid; }
    AdvStringGridMediator& StreamersGrid() const { return *streamersGrid; }

private:
    // The note under a table that names the unit of its offsets.
    QLabel* AddOffsetsNote(const char* name);
    // A table with the id and the two offset columns (number columns), its cell
    // changes handled; the caller adds any further column.
    std::unique_ptr<AdvStringGridMediator> MakeGrid(QTableWidget*& grid, const char* name, const char* idTitle,
                                                    int columns);
    // The number list offers 1 to the count.
    void SetSourceCountChoices(int count);
    void CellsChanged();

    SetupPageControls controls;
    std::unique_ptr<AdvStringGridMediator> sourcesGrid;
    std::unique_ptr<AdvStringGridMediator> streamersGrid;
    // The page fills a table: its cell changes are no edits.
    bool filling = false;
};

}  // namespace Gui
