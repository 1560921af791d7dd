/*
 * Lays out the vessel controls and carries their values between the widgets and the project's
 * vessel, in both directions. Show fills the boxes and both tables from the project. An edited
 * cell, a new source count or "Update" writes to the project first, then refreshes the derived
 * values, and sends a Preplot notice last, so whoever gets the notice reads the new data. The
 * derived values come from the stored vessel and not from the tables, which is why storing has to
 * come before showing them. The filling flag is raised while the page writes a table itself, so
 * that its own writes are not taken for edits.
 */
#include "gui/main/setup/qt/TVesselPage.h"

#include "app/StringUtils.h"
#include "domain/project/data/ModuleData.h"
#include "gui/common/qt/AdvStringGridMediator.h"
#include "gui/common/qt/ComboMediators.h"
#include "gui/common/qt/ControlValues.h"
#include "gui/main/setup/VesselPageRules.h"
#include "gui/main/setup/qt/ProjectSetupTAdvEditMediator.h"
#include "gui/main/setup/qt/TProjectSetupFrame.h"
#include "gui/main/setup/qt/TPxHeaderPage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <string>

namespace Gui {

namespace {

const char* const OffsetsHint = "Offsets in grid units, across line starboard positive, along line forward positive";
// The same under each table, with the grid unit named.
const char* const OffsetsNote = "Offsets in %1, across line starboard positive, along line forward positive";
constexpr int IdColumnWidth = 100;
constexpr int OffsetColumnWidth = 200;
constexpr int ReceiversColumnWidth = 100;

}  // namespace

// Page rows run from 0 (vessel id) to 3 (derived values); row 4 holds nothing and takes the spare
// height. The tables, notes and button are made without a parent and get one when they are added
// to a layout.
TVesselPage::TVesselPage(TProjectSetupFrame& frame) : controls(frame)
{
    using Kind = ProjectChangeKind;
    const auto unsignedInteger = ProjectSetupEditType::UnsignedInteger;
    const auto unsignedFloat = ProjectSetupEditType::UnsignedFloat;
    auto* page = new QGridLayout(frame.PagePanel(SetupPage::Vessel));
    auto* top = new QGridLayout;
    page->addLayout(top, 0, 0);
    VesselId = controls.AddEdit(top, 0, 0, "Vessel Id:", "VesselId", unsignedInteger, Kind::OutputOnly);
    top->setColumnStretch(2, 1);

    QGridLayout* sources = controls.AddGroup(page, 1, 0, "Sources in Firing Sequence", "SourcesGroupBox");
    // ResetSourcesGrid stores the new list before the notice goes out. Choosing a number starts
    // the table afresh, so offsets typed for the earlier sources are gone.
    VesselNumSources = controls.AddCombo(sources, 0, 0, "Number:", "VesselNumSources", {}, [this] {
        ResetSourcesGrid();
        controls.Frame().NotifyChanged(ProjectChangeKind::Preplot);
    });
    // The numbers offered depend on how many sources the project holds. No project has been shown
    // yet, so the list starts from a count of 0, and Show sets it again.
    SetSourceCountChoices(SourceCountChoices(0));
    sourcesGrid = MakeGrid(VesselSources, "VesselSources", "Source ID", 3);
    sources->addWidget(VesselSources, 1, 0, 1, 3);
    sources->addWidget(AddOffsetsNote("VesselSourcesUnit"), 2, 0, 1, 3);
    sources->setColumnStretch(2, 1);

    // The group box is kept because ApplyRules hides it or changes its title.
    QGridLayout* streamers = controls.AddGroup(page, 2, 0, "Streamers", "StreamersGroupBox", &StreamersGroupBox);
    // The defaults tell nothing until "Update".
    VesselNumStreamers = controls.AddEdit(streamers, 0, 0, "Number:", "VesselNumStreamers", unsignedInteger, Kind::None);
    VesselStreamerStartId =
        controls.AddEdit(streamers, 0, 2, "Start Id:", "VesselStreamerStartId", unsignedInteger, Kind::None);
    VesselStreamerSep = controls.AddEdit(streamers, 0, 4, "Separation:", "VesselStreamerSep", unsignedFloat,
                                         Kind::None, SetupUnit::Length);
    VesselStreamerYOffset = controls.AddEdit(streamers, 1, 0, "Inline offset:", "VesselStreamerYOffset",
                                             ProjectSetupEditType::SignedFloat, Kind::None, SetupUnit::Length);
    VesselStreamerNumRx =
        controls.AddEdit(streamers, 1, 2, "Rx groups:", "VesselStreamerNumRx", unsignedInteger, Kind::None);
    VesselStreamerRxInterval = controls.AddEdit(streamers, 1, 4, "Rx interval:", "VesselStreamerRxInterval",
                                                unsignedFloat, Kind::None, SetupUnit::Length);
    // ShowStreamers holds the values to these same limits again, because its starting values come
    // from the project and not from the boxes.
    controls.Edit(VesselNumStreamers).SetRange(0.0, MaxDefaultStreamers);
    // "Number:" alone would not say of what.
    controls.SetFieldLabel(VesselNumStreamers, "Number of streamers");
    controls.Edit(VesselStreamerNumRx).SetRange(0.0, MaxDefaultReceivers);
    StreamerSetupUpdateButton = new QPushButton("Update");
    StreamerSetupUpdateButton->setObjectName("StreamerSetupUpdateButton");
    streamers->addWidget(StreamerSetupUpdateButton, 1, 6);
    // "Update" replaces the whole streamer list, including rows typed by hand. The notice follows
    // once the new streamers are in the project.
    QObject::connect(StreamerSetupUpdateButton, &QPushButton::clicked, StreamerSetupUpdateButton, [this] {
        ShowStreamers(true);
        controls.Frame().NotifyChanged(ProjectChangeKind::Preplot);
    });
    // MakeGrid sets up columns 0 to 2 of the four; the receiver groups follow as column 3, the
    // index StoreStreamers reads them from.
    streamersGrid = MakeGrid(VesselStreamers, "VesselStreamers", "Streamer ID", 4);
    streamersGrid->AddColumn("Rx groups", ReceiversColumnWidth);
    streamersGrid->SetColumnNumberKind(3, CellNumberKind::UnsignedInteger);
    streamers->addWidget(VesselStreamers, 2, 0, 1, 8);
    streamers->addWidget(AddOffsetsNote("VesselStreamersUnit"), 3, 0, 1, 8);
    streamers->setColumnStretch(7, 1);

    QGridLayout* derived = controls.AddGroup(page, 3, 0, "Derived Values", "DerivedValuesGroupBox");
    VesselLaybackDerived = controls.AddEdit(derived, 0, 0, "Layback:", "VesselLaybackDerived",
                                            ProjectSetupEditType::Text, Kind::None, SetupUnit::Length);
    VesselStreamerLengthDerived = controls.AddEdit(derived, 0, 2, "Streamer length:", "VesselStreamerLengthDerived",
                                                   ProjectSetupEditType::Text, Kind::None, SetupUnit::Length);
    // These two boxes only show results, so neither typing nor the Tab key reaches them.
    for (QLineEdit* value : {VesselLaybackDerived, VesselStreamerLengthDerived}) {
        Utils::SetEditReadOnly(value, true);
        value->setFocusPolicy(Qt::NoFocus);
    }
    derived->setColumnStretch(4, 1);
    page->setRowStretch(4, 1);
}

// Defined here because the header only declares AdvStringGridMediator, and destroying the
// unique_ptr members needs the complete type.
TVesselPage::~TVesselPage() = default;

// The frame gets the label together with the text holding %1, and puts the length unit in its
// place. The caller puts the label in a layout.
QLabel* TVesselPage::AddOffsetsNote(const char* name)
{
    auto* note = new QLabel;
    note->setObjectName(name);
    controls.Frame().AddUnitLabel(note, SetupUnit::Length, OffsetsNote);
    return note;
}

std::unique_ptr<AdvStringGridMediator> TVesselPage::MakeGrid(QTableWidget*& grid, const char* name,
                                                              const char* idTitle, int columns)
{
    grid = new QTableWidget;
    grid->setObjectName(name);
    grid->setColumnCount(columns);
    grid->setToolTip(OffsetsHint);
    QObject::connect(grid, &QTableWidget::cellChanged, grid, [this] {
        // Without this check, the first cell written by Show or ShowStreamers would call
        // CellsChanged, which clears the very vector the filling loop is reading from and stores a
        // half-filled table.
        if (!filling && !controls.Frame().IsUpdating())
            CellsChanged();
    });
    auto mediator = std::make_unique<AdvStringGridMediator>(grid, columns);
    mediator->SetShowSelection(false);
    mediator->SetStretch(false);
    mediator->AddColumn(idTitle, IdColumnWidth);
    mediator->AddColumn("Crossline offset from vessel", OffsetColumnWidth);
    mediator->AddColumn("Inline offset from vessel", OffsetColumnWidth);
    mediator->SetColumnNumberKind(0, CellNumberKind::UnsignedInteger);
    mediator->SetColumnNumberKind(1, CellNumberKind::Float);
    mediator->SetColumnNumberKind(2, CellNumberKind::Float);
    return mediator;
}

// Each number is its own tag, so the selected tag is the source count itself. A list of the same
// length already has the same items, 1 to count, and is left alone with its selection.
void TVesselPage::SetSourceCountChoices(int count)
{
    SingleColumnComboMediator& combo = controls.Combo(VesselNumSources);
    if (VesselNumSources->count() == count)
        return;
    combo.BeginUpdate();
    combo.Clear();
    for (int number = 1; number <= count; ++number)
        combo.AddItem(std::to_string(number), number);
    combo.EndUpdate();
}

void TVesselPage::Show()
{
    const Domain::VesselParms& vessel = controls.Frame().GetProject().vessel;
    controls.ShowInteger(VesselId, vessel.id);
    controls.ShowInteger(VesselNumStreamers, vessel.dflt_num_streamers);
    controls.ShowInteger(VesselStreamerStartId, vessel.dflt_streamer_start_id);
    controls.ShowInteger(VesselStreamerNumRx, vessel.dflt_num_rx_per_streamer);
    controls.ShowFloat(VesselStreamerSep, vessel.streamer_sep);
    controls.ShowFloat(VesselStreamerYOffset, vessel.dflt_streamer_Y_offset);
    controls.ShowFloat(VesselStreamerRxInterval, vessel.rx_interval);

    const int count = vessel.GetNumSources();
    // The list has to be long enough before SelectTag looks for the count in it.
    SetSourceCountChoices(SourceCountChoices(count));
    if (count > 0) {
        controls.SelectTag(VesselNumSources, count);
        filling = true;
        // Row 0 holds the column titles, so source index 0 goes to row 1 and three sources need
        // four rows.
        sourcesGrid->SetRowCount(count + 1);
        for (int index = 0; index < count; ++index) {
            const Domain::SourceDefinition& source = vessel.sources[index];
            sourcesGrid->SetRowTexts(index + 1, {Utils::IntToStr(source.id), Utils::FloatToStr(source.X),
                                                 Utils::FloatToStr(source.Y)});
        }
        sourcesGrid->AutoFitColumns(true);
        filling = false;
    } else {
        // A project without sources gets one here: id 1 at offsets 0 and 0. ResetSourcesGrid also
        // stores it, so showing such a project changes it. The id box was filled above, which
        // matters because StoreSources reads that box too.
        controls.SelectTag(VesselNumSources, 1);
        ResetSourcesGrid();
    }
    ShowStreamers(false);
}

void TVesselPage::ResetSourcesGrid()
{
    const int count = controls.SelectedTag(VesselNumSources, 1);
    filling = true;
    sourcesGrid->SetRowCount(count + 1);
    for (int number = 1; number <= count; ++number)
        sourcesGrid->SetRowTexts(number, {Utils::IntToStr(number), "0", "0"});
    sourcesGrid->AutoFitColumns(true);
    filling = false;
    // The cell changes were held back while filling, so the new rows are stored by this direct
    // call.
    StoreSources();
    ShowVesselDerivedValues();
}

void TVesselPage::ShowStreamers(bool regenerate)
{
    Domain::KorvatelProject& project = controls.Frame().GetProject();
    Domain::VesselParms& vessel = project.vessel;
    if (regenerate) {
        // The locals start from the project's values and are then read from the boxes. The
        // receiver interval goes straight into the vessel, since SetDefaultStreamers is not given
        // it.
        int count = vessel.dflt_num_streamers;
        int startId = vessel.dflt_streamer_start_id;
        double separation = vessel.streamer_sep;
        double inlineOffset = vessel.dflt_streamer_Y_offset;
        int receivers = vessel.dflt_num_rx_per_streamer;
        controls.StoreInteger(VesselNumStreamers, count);
        controls.StoreInteger(VesselStreamerStartId, startId);
        controls.StoreFloat(VesselStreamerSep, separation);
        controls.StoreFloat(VesselStreamerYOffset, inlineOffset);
        controls.StoreInteger(VesselStreamerNumRx, receivers);
        controls.StoreFloat(VesselStreamerRxInterval, vessel.rx_interval);
        // A number the boxes never take (a project file written elsewhere) builds no more than they allow.
        count = std::clamp(count, 0, MaxDefaultStreamers);
        receivers = std::clamp(receivers, 0, MaxDefaultReceivers);
        vessel.SetDefaultStreamers(count, startId, receivers, separation, inlineOffset);
        // Counted after SetDefaultStreamers so that the total is that of the new streamers, and
        // set before the header page shows it. If the frame has no such page, only the project is
        // updated.
        project.info.rx_groups_per_shot = vessel.GetTotalReceivers();
        if (auto* header = dynamic_cast<TPxHeaderPage*>(controls.Frame().Page(SetupPage::PxHeader)))
            header->ShowHeader();
    }
    filling = true;
    streamersGrid->SetRowCount(vessel.GetNumStreamers() + 1);
    for (int index = 0; index < vessel.GetNumStreamers(); ++index) {
        const Domain::StreamerDefinition& streamer = vessel.streamers[index];
        streamersGrid->SetRowTexts(index + 1, {Utils::IntToStr(streamer.id), Utils::FloatToStr(streamer.X),
                                               Utils::FloatToStr(streamer.Y), Utils::IntToStr(streamer.num_rx)});
    }
    streamersGrid->AutoFitColumns(true);
    filling = false;
    ShowVesselDerivedValues();
}

// Call this after the sources and streamers are stored; it reads the vessel and not the tables.
void TVesselPage::ShowVesselDerivedValues()
{
    const Domain::VesselParms& vessel = controls.Frame().GetProject().vessel;
    controls.ShowFloat(VesselLaybackDerived, vessel.GetSourceStreamerDistance());
    controls.ShowFloat(VesselStreamerLengthDerived, vessel.GetMeanStreamerLength());
}

void TVesselPage::Store()
{
    StoreSources();
    StoreStreamers();
}

// Builds the source list anew from the table and also stores the vessel id. The smaller of the
// chosen number and the data rows counts: with 3 chosen but only a title row and 2 sources in the
// table, min(3, 3 - 1) stores 2.
void TVesselPage::StoreSources()
{
    Domain::VesselParms& vessel = controls.Frame().GetProject().vessel;
    controls.StoreInteger(VesselId, vessel.id);
    const int count = std::min(controls.SelectedTag(VesselNumSources, 1), sourcesGrid->GetRowCount() - 1);
    vessel.sources.clear();
    for (int row = 1; row <= count; ++row) {
        vessel.sources.push_back(
            {sourcesGrid->GetCellInt(0, row), sourcesGrid->GetCellFloat(1, row), sourcesGrid->GetCellFloat(2, row)});
    }
}

// Takes every row below the titles, so a table with titles alone leaves no streamers. The default
// boxes are stored as well, but no streamers are made from them here.
void TVesselPage::StoreStreamers()
{
    Domain::VesselParms& vessel = controls.Frame().GetProject().vessel;
    vessel.streamers.clear();
    for (int row = 1; row < streamersGrid->GetRowCount(); ++row) {
        // The order differs from the table's: the receiver groups are column 3 there but come
        // second here, before the two offsets.
        vessel.streamers.emplace_back(streamersGrid->GetCellInt(0, row), streamersGrid->GetCellInt(3, row),
                                      streamersGrid->GetCellFloat(1, row), streamersGrid->GetCellFloat(2, row));
    }
    controls.StoreFloat(VesselStreamerSep, vessel.streamer_sep);
    controls.StoreFloat(VesselStreamerRxInterval, vessel.rx_interval);
    controls.StoreInteger(VesselNumStreamers, vessel.dflt_num_streamers);
    controls.StoreInteger(VesselStreamerStartId, vessel.dflt_streamer_start_id);
    controls.StoreTruncated(VesselStreamerNumRx, vessel.dflt_num_rx_per_streamer);
    controls.StoreFloat(VesselStreamerYOffset, vessel.dflt_streamer_Y_offset);
}

// Serves both tables, so an edit in either one stores both lists.
void TVesselPage::CellsChanged()
{
    StoreSources();
    StoreStreamers();
    ShowVesselDerivedValues();
    controls.Frame().NotifyChanged(ProjectChangeKind::Preplot);
}

// Hiding the group leaves its streamers alone: Store still reads them from the hidden table.
void TVesselPage::ApplyRules()
{
    const VesselPageRules rules = GetVesselPageRules(controls.Frame().GetProject());
    StreamersGroupBox->setVisible(rules.StreamersGroup);
    StreamersGroupBox->setTitle(QString::fromStdString(rules.StreamersCaption));
}

}  // namespace Gui
