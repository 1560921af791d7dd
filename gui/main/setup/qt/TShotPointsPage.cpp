/*
 * Builds the shot point controls once, then moves values between them and the project: Show fills
 * the controls, Store writes them back, and ApplyRules hides or disables what the project's
 * settings do not call for. The rules are worked out from the project and not from the controls,
 * so an edit has to be stored before it can affect them. Choosing a record type also picks a
 * matching shooting point before the change is told. Most values live in the project's
 * shot_points, but the maximum SPs per line belongs to its geometry.
 */
#include "gui/main/setup/qt/TShotPointsPage.h"

#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/ProjectEnums.h"
#include "gui/common/qt/ControlValues.h"
#include "gui/main/setup/ShotPointsPageRules.h"
#include "gui/main/setup/qt/ProjectSetupTAdvEditMediator.h"
#include "gui/main/setup/qt/TProjectSetupFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <string>

namespace Gui {

namespace {

using Kind = ProjectChangeKind;
using Type = ProjectSetupEditType;

// Makes a box for one character, matching the single char the project keeps for each code. The
// caption goes to column 1, which leaves column 0 of the panel for the shared "Instrument code:"
// label.
QLineEdit* AddInstrumentCode(SetupPageControls& controls, QGridLayout* grid, int row, const char* caption,
                             const char* name)
{
    QLineEdit* edit = controls.AddEdit(grid, row, 1, caption, name, Type::Text, Kind::Preplot);
    edit->setMaxLength(1);
    edit->setFixedWidth(30);
    return edit;
}

// A NUL and a space both mean "no code". CodeText and StoreCode must share this test: if they
// disagreed, a code shown as empty could be changed by a mere show and store.
bool IsBlankCode(char code) { return code == '\0' || code == ' '; }

// An unset code (a blank or a NUL) shows as an empty box: in a box of one
// character it took the place a typed code needs, and typing did nothing.
std::string CodeText(char code) { return IsBlankCode(code) ? std::string() : std::string(1, code); }

// The box's character; an empty box keeps the blank the project holds, so that
// showing a page edits nothing.
void StoreCode(const QLineEdit* box, char& code)
{
    // With a NUL in the project and an empty box, both sides are blank and the NUL stays. With 'A'
    // in the project, an emptied box replaces it by the blank, and a typed 'B' replaces it by 'B'.
    const char typed = Utils::GetControlChar(box);
    if (!(IsBlankCode(typed) && IsBlankCode(code)))
        code = typed;
}

}  // namespace

// Lays the controls out in rows 0 to 10 of one grid, with the SPS panels in row 11. Values are not
// loaded here; the controls get them from Show.
TShotPointsPage::TShotPointsPage(TProjectSetupFrame& frame) : controls(frame)
{
    QWidget* panel = frame.PagePanel(SetupPage::ShotPoints);
    auto* grid = new QGridLayout(panel);
    // One callback serves the precision and distance mode combos, which need nothing done beyond
    // the notice.
    const auto preplot = controls.Notice(Kind::Preplot);
    ShotPointFirstSP = controls.AddEdit(grid, 0, 0, "First SP number:", "ShotPointFirstSP", Type::UnsignedFloat,
                                        Kind::Preplot);
    ShotPointInc = controls.AddEdit(grid, 1, 0, "Increment:", "ShotPointInc", Type::SignedFloat, Kind::Preplot);
    // Each tag is the number of decimals itself, so ndp is stored without translation and can be
    // picked from 0 to 6.
    ShotPointNDP = controls.AddCombo(grid, 2, 0, "Precision (ndp):", "ShotPointNDP",
                                     {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}, {"6", 6}}, preplot);
    ShotPointInterval = controls.AddEdit(grid, 3, 0, "Interval:", "ShotPointInterval", Type::UnsignedFloat,
                                         Kind::Preplot, SetupUnit::Length);
    ShotPointDistanceMode = controls.AddCombo(grid, 4, 0, "Distance mode:", "ShotPointDistanceMode",
                                              {{"Ellipsoid", Domain::DistanceMode::Ellipsoid},
                                               {"Grid", Domain::DistanceMode::Grid}},
                                              preplot);
    // Goes through RecordChanged instead of a plain notice, because a new record type also moves
    // the shooting point combo.
    ShotPointRecord = controls.AddCombo(grid, 5, 0, "Record:", "ShotPointRecord",
                                        {{"CMP", Domain::OutputRecordType::CMP},
                                         {"Source", Domain::OutputRecordType::Source},
                                         {"Vessel", Domain::OutputRecordType::Vessel},
                                         {"Other", Domain::OutputRecordType::Other}},
                                        [this] { RecordChanged(); });
    ShotPointOutputInterval = controls.AddEdit(grid, 6, 0, "Output interval:", "ShotPointOutputInterval",
                                               Type::UnsignedInteger, Kind::Preplot);
    // The one control on this page that tells OutputOnly; the others, the record combo included,
    // tell Preplot.
    ShotPointShootingPoint =
        controls.AddCombo(grid, 7, 0, "Shooting point:", "ShotPointShootingPoint",
                          {{"Vessel Reference", Domain::ShootingPoint::VesselReference},
                           {"Mean CMP", Domain::ShootingPoint::MeanCMP},
                           {"Mean Gun Position (no skew correction)", Domain::ShootingPoint::MeanGunNoSkew},
                           {"Mean Gun Position (with skew correction)", Domain::ShootingPoint::MeanGunWithSkew},
                           {"Mean Receiver Position", Domain::ShootingPoint::MeanReceiver}},
                          controls.Notice(Kind::OutputOnly));
    // "Align SPs" sits at the left of "Max SPs per line:" (the two never show together).
    ShotPointAlignSP = controls.AddCheck(grid, 8, 0, "Align SPs", "ShotPointAlignSP",
                                         controls.UpdateThenNotice(Kind::Preplot));
    // Shares row 8 with the align box but starts at column 2, so the two do not overlap in the
    // grid.
    ShotPointMaxSPs = controls.AddEdit(grid, 8, 2, "Max SPs per line:", "ShotPointMaxSPs", Type::UnsignedInteger,
                                       Kind::Preplot);
    ShotPointDithering = controls.AddCheck(grid, 9, 0, "Dithering", "ShotPointDithering",
                                           controls.UpdateThenNotice(Kind::Preplot));
    ShotPointDitherRange = controls.AddEdit(grid, 10, 0, "Dither range +/- :", "ShotPointDitherRange",
                                            Type::UnsignedFloat, Kind::Preplot, SetupUnit::Length);

    // The two SPS panels side by side: the second takes the first's place when the
    // first is hidden.
    auto* spsRow = new QWidget;
    // The row and its two panels are made without a parent; adding them to a layout on the page's
    // panel gives them one, and with it an owner.
    auto* spsLayout = new QHBoxLayout(spsRow);
    spsLayout->setContentsMargins(0, 0, 0, 0);
    ShotPointSPSPanel1 = new QWidget;
    ShotPointSPSPanel1->setObjectName("ShotPointSPSPanel1");
    auto* panel1 = new QGridLayout(ShotPointSPSPanel1);
    ShotPointRuninSP =
        controls.AddEdit(panel1, 0, 0, "Run-in SPs:", "ShotPointRuninSP", Type::UnsignedInteger, Kind::Preplot);
    ShotPointRunoutSP =
        controls.AddEdit(panel1, 1, 0, "Run-out SPs:", "ShotPointRunoutSP", Type::UnsignedInteger, Kind::Preplot);
    ShotPointSPSPanel2 = new QWidget;
    ShotPointSPSPanel2->setObjectName("ShotPointSPSPanel2");
    auto* panel2 = new QGridLayout(ShotPointSPSPanel2);
    panel2->addWidget(new QLabel("Instrument code:"), 0, 0);
    ShotPointInstrCodeSrc = AddInstrumentCode(controls, panel2, 0, "Source:", "ShotPointInstrCodeSrc");
    ShotPointInstrCodeRx = AddInstrumentCode(controls, panel2, 1, "Receiver:", "ShotPointInstrCodeRx");
    spsLayout->addWidget(ShotPointSPSPanel1);
    spsLayout->addWidget(ShotPointSPSPanel2);
    // Takes the spare width, which keeps the panels at the left whether one or both are shown.
    spsLayout->addStretch(1);
    // Spans columns 0 to 3, so the width of the panels does not widen a single column of the rows
    // above.
    grid->addWidget(spsRow, 11, 0, 1, 4);
    // Row 12 and column 4 hold nothing; they absorb spare space and keep the controls together at
    // the top left.
    grid->setRowStretch(12, 1);
    grid->setColumnStretch(4, 1);
}

// Loads every control, including those the rules hide, so a control that appears later already
// holds the project's value.
void TShotPointsPage::Show()
{
    const Domain::KorvatelProject& project = controls.Frame().GetProject();
    const Domain::ShotPointParms& parms = project.shot_points;
    controls.ShowFloat(ShotPointFirstSP, parms.first_num);
    controls.ShowFloat(ShotPointInc, parms.inc);
    controls.SelectTag(ShotPointNDP, parms.ndp);
    controls.ShowFloat(ShotPointInterval, parms.interval);
    controls.SelectTag(ShotPointShootingPoint, parms.shooting_point);
    controls.SelectTag(ShotPointDistanceMode, parms.distance_mode);
    controls.SelectTag(ShotPointRecord, parms.record_type);
    controls.ShowInteger(ShotPointOutputInterval, parms.output_interval);
    // Read from geometry, not from shot_points; Store has to write it back to the same place.
    controls.ShowInteger(ShotPointMaxSPs, project.geometry.max_sps_per_line);
    ShotPointAlignSP->setChecked(parms.align_sps);
    ShotPointDithering->setChecked(parms.dithering);
    controls.ShowFloat(ShotPointDitherRange, parms.dither_range);
    controls.ShowInteger(ShotPointRuninSP, parms.run_in);
    controls.ShowInteger(ShotPointRunoutSP, parms.run_out);
    controls.Edit(ShotPointInstrCodeSrc).SetText(CodeText(parms.instrument_code_src));
    controls.Edit(ShotPointInstrCodeRx).SetText(CodeText(parms.instrument_code_rcvr));
}

// Mirrors Show field by field and asks no rule: hidden controls are stored too, which keeps their
// values while they are out of sight. A field added to one of the two methods needs its partner in
// the other, or edits are lost or overwritten.
void TShotPointsPage::Store()
{
    Domain::KorvatelProject& project = controls.Frame().GetProject();
    Domain::ShotPointParms& parms = project.shot_points;
    controls.StoreFloat(ShotPointFirstSP, parms.first_num);
    controls.StoreFloat(ShotPointInc, parms.inc);
    parms.ndp = controls.SelectedTag(ShotPointNDP, parms.ndp);
    controls.StoreFloat(ShotPointInterval, parms.interval);
    parms.shooting_point = controls.SelectedTag(ShotPointShootingPoint, parms.shooting_point);
    parms.distance_mode = controls.SelectedTag(ShotPointDistanceMode, parms.distance_mode);
    parms.record_type = controls.SelectedTag(ShotPointRecord, parms.record_type);
    controls.StoreInteger(ShotPointOutputInterval, parms.output_interval);
    controls.StoreInteger(ShotPointMaxSPs, project.geometry.max_sps_per_line);
    parms.align_sps = ShotPointAlignSP->isChecked();
    parms.dithering = ShotPointDithering->isChecked();
    controls.StoreFloat(ShotPointDitherRange, parms.dither_range);
    controls.StoreInteger(ShotPointRuninSP, parms.run_in);
    controls.StoreInteger(ShotPointRunoutSP, parms.run_out);
    // One character each; an empty box is a blank.
    StoreCode(ShotPointInstrCodeSrc, parms.instrument_code_src);
    StoreCode(ShotPointInstrCodeRx, parms.instrument_code_rcvr);
}

void TShotPointsPage::ApplyRules()
{
    // Taken from the project as it stands, so values typed but not yet stored do not count.
    const ShotPointsRules rules = GetShotPointsRules(controls.Frame().GetProject());
    controls.SetShown(ShotPointRecord, rules.Record);
    controls.SetShown(ShotPointDitherRange, rules.DitherRange);
    controls.SetShown(ShotPointMaxSPs, rules.MaxSPsPerLine);
    // Plain setVisible is enough here: a check box carries its own caption, and a panel takes its
    // contents along.
    ShotPointAlignSP->setVisible(rules.AlignSPs);
    ShotPointSPSPanel1->setVisible(rules.SPSPanel1);
    ShotPointSPSPanel2->setVisible(rules.SPSPanel2);
    // These boxes sit inside the second SPS panel, so they appear only when both their own rule
    // and the panel's allow it.
    controls.SetShown(ShotPointInstrCodeSrc, rules.SourceInstrumentCode);
    controls.SetShown(ShotPointInstrCodeRx, rules.ReceiverInstrumentCode);
    ShotPointRecord->setEnabled(rules.RecordEnabled);
    // A locked combo must not go on showing an earlier choice such as CMP, so it is put on Source.
    // This line sets the combo; parms.record_type takes the value when Store runs.
    if (!rules.RecordEnabled)
        controls.SelectTag(ShotPointRecord, Domain::OutputRecordType::Source);
}

void TShotPointsPage::SurveyTypeChanged(int surveyType)
{
    // Sets the combo and not the project, which takes the record type over when Store runs.
    controls.SelectTag(ShotPointRecord, RecordTypeForSurveyType(surveyType));
}

void TShotPointsPage::RecordChanged()
{
    // Read from the combo, since the project may still hold the previous record type at this
    // point.
    const int record = controls.SelectedTag(ShotPointRecord, Domain::OutputRecordType::CMP);
    // Replaces whatever shooting point was selected before, even one the user picked by hand. It
    // comes ahead of the notice so that a store made during the notice takes both combos in their
    // new state.
    controls.SelectTag(ShotPointShootingPoint, ShootingPointForRecordType(record));
    controls.Frame().NotifyChanged(ProjectChangeKind::Preplot);
}

}  // namespace Gui
