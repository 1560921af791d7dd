/*
 * Moves the bin grid settings between the project record and the controls of one set-up page. The
 * constructor builds two groups, one above the other; Show copies the record into the controls,
 * Store copies the controls back, and ApplyRules hides, locks, renames and limits controls by what
 * the record says. Because ApplyRules looks at the record and not at the controls, a changed combo
 * has to be stored before the rules can follow it. Angles are radians in the record and degrees in
 * the boxes for the origin and the orientation. Store leaves out an origin or an extent that is
 * not set by hand.
 */
#include "gui/main/setup/qt/TBinGridPage.h"

#include "app/MathUtils.h"
#include "app/StringUtils.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/model/ProjectEnums.h"
#include "app/DomainRecords.h"
#include "gui/common/qt/ComboMediators.h"
#include "gui/common/qt/ControlValues.h"
#include "gui/common/qt/NumberFields.h"
#include "gui/main/setup/BinGridPageRules.h"
#include "gui/main/setup/qt/ProjectSetupTAdvEditMediator.h"
#include "gui/main/setup/qt/TProjectSetupFrame.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace Gui {

namespace {

constexpr double DegreesPerRadian = 57.29577951308232;
// The inverse of the factor above: 180 degrees times this gives about 3.14159, and that times the
// other factor gives 180 again.
constexpr double RadiansPerDegree = 0.017453292519943295;
// Angles typed in degrees are kept to 10 decimals of a radian.
constexpr int RadianDecimals = 10;
constexpr int DerivedValueWidth = 120;

using Items = SetupPageControls::ComboItems;
// Each text goes with its number, and the order matches the numbers. Show and Store rely on 0
// being "Automatic" for the orientation, where the record holds a flag and not a number.
const Items AutomaticManual = {{"Automatic", 0}, {"Manual", 1}};
const Items BinEdgeCentre = {{"Bin Edge", 0}, {"Bin Centre", 1}};

}  // namespace

TBinGridPage::TBinGridPage(TProjectSetupFrame& frame) : controls(frame)
{
    auto* page = new QGridLayout(frame.PagePanel(SetupPage::BinGrid));
    BuildDefinitionGroup(page);
    BuildBinGroup(page);
    // The groups stand in rows 0 and 1 of column 0. The empty row 2 and column 1 take the spare
    // room, which keeps the groups at the top left.
    page->setRowStretch(2, 1);
    page->setColumnStretch(1, 1);
}

void TBinGridPage::BuildDefinitionGroup(QGridLayout* page)
{
    using Kind = ProjectChangeKind;
    // Both handlers report a Preplot change. The method, the target alignment and the I-axis
    // direction need only the notice; the other combos of this group have an update step before
    // it.
    const auto updates = controls.UpdateThenNotice(Kind::Preplot);
    const auto notice = controls.Notice(Kind::Preplot);
    const auto signedFloat = ProjectSetupEditType::SignedFloat;
    // The column given for a control is that of its caption, and the control itself stands one
    // further right. The easting added at column 2 so takes 2 and 3, the northing at 4 takes 4 and
    // 5, and column 6 is left for "(bin number)". A new control has to leave room for both.
    QGridLayout* grid = controls.AddGroup(page, 0, 0, "Bin Grid Definition", "BinGridDefinitionGroupBox");
    BinGridDefinitionSourceMode =
        controls.AddCombo(grid, 0, 0, "Source:", "BinGridDefinitionSourceMode", AutomaticManual, updates);
    BinGridOriginCoordsType = controls.AddCombo(grid, 1, 0, "Origin:", "BinGridOriginCoordsType",
                                                {{"Geographic Coords", 0}, {"Grid Coords", 1}}, updates);
    // "Derived values:" takes the origin combo's place.
    BinGridOriginDerivedValuesLabel = new QLabel("Derived values:");
    BinGridOriginDerivedValuesLabel->setObjectName("BinGridOriginDerivedValuesLabel");
    grid->addWidget(BinGridOriginDerivedValuesLabel, 1, 1);
    // A length for grid coordinates; the rules make it an angle for geographic ones.
    BinGridOriginEasting = controls.AddEdit(grid, 1, 2, "Easting:", "BinGridOriginEasting", signedFloat,
                                            Kind::Preplot, SetupUnit::Length);
    BinGridOriginNorthing = controls.AddEdit(grid, 1, 4, "Northing:", "BinGridOriginNorthing", signedFloat,
                                             Kind::Preplot, SetupUnit::Length);
    BinGridTransMethod = controls.AddCombo(grid, 2, 0, "Method:", "BinGridTransMethod",
                                           {{"I = J + 90°", 0}, {"I = J - 90°", 1}}, notice);
    grid->addWidget(new QLabel("Alignment:"), 3, 0);
    BinGridPolygonAlignment =
        controls.AddCombo(grid, 3, 1, "Polygon:", "BinGridPolygonAlignment", BinEdgeCentre, updates);
    BinGridTargetAlignment =
        controls.AddCombo(grid, 3, 3, "Target:", "BinGridTargetAlignment", BinEdgeCentre, notice);
    BinGridIAxisDir = controls.AddCombo(grid, 4, 0, "I-axis direction:", "BinGridIAxisDir",
                                        {{"Across Line", 0}, {"Along Line", 1}}, notice);
    BinGridExtent = controls.AddCombo(grid, 5, 0, "Extent:", "BinGridExtent", AutomaticManual, updates);
    BinGridExtentIMax = controls.AddEdit(grid, 5, 2, "I Max:", "BinGridExtentIMax", signedFloat, Kind::Preplot);
    BinGridExtentJMax = controls.AddEdit(grid, 5, 4, "J Max:", "BinGridExtentJMax", signedFloat, Kind::Preplot);
    BinGridBinNumberLabel = new QLabel("(bin number)");
    BinGridBinNumberLabel->setObjectName("BinGridBinNumberLabel");
    grid->addWidget(BinGridBinNumberLabel, 5, 6);
    BinGridOrientationMode =
        controls.AddCombo(grid, 6, 0, "Orientation:", "BinGridOrientationMode", AutomaticManual, updates);
    BinGridOrientation = controls.AddEdit(grid, 6, 2, "", "BinGridOrientation", signedFloat, Kind::Preplot,
                                          SetupUnit::Angle);
    // The box has no caption of its own, since the combo's caption already names the row, so the
    // name for messages about it is given here.
    controls.SetFieldLabel(BinGridOrientation, "Orientation");
    grid->setColumnStretch(7, 1);
}

// Stacks three layouts in the group, for the widths, the numbering and the derived values. Each
// has its own columns, so a wide caption in one does not push the boxes of another apart.
void TBinGridPage::BuildBinGroup(QGridLayout* page)
{
    using Kind = ProjectChangeKind;
    const auto signedFloat = ProjectSetupEditType::SignedFloat;
    const auto unsignedFloat = ProjectSetupEditType::UnsignedFloat;
    QGridLayout* group = controls.AddGroup(page, 1, 0, "Bin Definition", "BinDefinitionGroupBox");

    // The bin widths on rows of their own: the acrossline width stands right of its
    // mode, in a column no other value shares.
    auto* widths = new QGridLayout;
    group->addLayout(widths, 0, 0);
    BinGridBinLength = controls.AddEdit(widths, 0, 0, "Bin width alongline:", "BinGridBinLength", unsignedFloat,
                                        Kind::Preplot, SetupUnit::Length);
    BinGridBinWidthMode = controls.AddCombo(widths, 1, 0, "Bin width acrossline:", "BinGridBinWidthMode",
                                            AutomaticManual, controls.UpdateThenNotice(Kind::Preplot));
    // Added at column 1 with an empty caption, so the box itself comes to stand in column 2,
    // beside the mode in column 1.
    BinGridBinWidth = controls.AddEdit(widths, 1, 1, "", "BinGridBinWidth", unsignedFloat, Kind::Preplot,
                                       SetupUnit::Length);
    controls.SetFieldLabel(BinGridBinWidth, "Bin width acrossline");
    widths->setColumnStretch(3, 1);

    // The bin numbering: an I and a J column.
    auto* grid = new QGridLayout;
    group->addLayout(grid, 1, 0);
    // A row's caption, then its I and J boxes, named in refusals "Origin I" and so on.
    const auto addPair = [&](int row, const char* caption, const char* nameI, const char* nameJ,
                             ProjectSetupEditType type, QLineEdit*& boxI, QLineEdit*& boxJ) {
        // The boxes go back to the caller through the two references and the caption as the
        // result. Only the offset row keeps its caption, because ApplyRules has to hide it along
        // with the boxes.
        auto* rowCaption = new QLabel(caption);
        grid->addWidget(rowCaption, row, 0);
        boxI = controls.AddEdit(grid, row, 1, "I:", nameI, type, Kind::Preplot);
        boxJ = controls.AddEdit(grid, row, 3, "J:", nameJ, type, Kind::Preplot);
        // The boxes are captioned just "I:" and "J:" in all three rows, so without the row's name
        // a message could not tell the origin from the increment or the offset.
        const std::string name = CaptionLabel(rowCaption);
        controls.SetFieldLabel(boxI, name + " I");
        controls.SetFieldLabel(boxJ, name + " J");
        return rowCaption;
    };
    addPair(0, "Origin:", "BinGridBinOriginI", "BinGridBinOriginJ", signedFloat, BinGridBinOriginI,
            BinGridBinOriginJ);
    BinGridBinOrigin = controls.AddCombo(grid, 0, 5, "", "BinGridBinOrigin", {{"Bin Corner", 0}, {"Bin Centre", 1}},
                                         controls.UpdateThenNotice(Kind::Preplot));
    addPair(1, "Increment:", "BinGridBinIncrementI", "BinGridBinIncrementJ", unsignedFloat, BinGridBinIncrementI,
            BinGridBinIncrementJ);
    BinGridBinOffsetLabel = addPair(2, "Offset:", "BinGridBinOffsetI", "BinGridBinOffsetJ", signedFloat,
                                    BinGridBinOffsetI, BinGridBinOffsetJ);
    BinGridBinOffsetLabel->setObjectName("BinGridBinOffsetLabel");
    grid->setColumnStretch(7, 1);

    // Derived from the grid, shown and never edited.
    auto* derived = new QGridLayout;
    group->addLayout(derived, 2, 0);
    derived->addWidget(new QLabel("Derived values:"), 0, 0);
    BinGridJBearing = controls.AddEdit(derived, 0, 1, "J bearing:", "BinGridJBearing", ProjectSetupEditType::Text,
                                       Kind::None, SetupUnit::Angle);
    BinGridScaleFactor = controls.AddEdit(derived, 0, 3, "Scale factor:", "BinGridScaleFactor",
                                          ProjectSetupEditType::Text, Kind::None);
    for (QLineEdit* value : {BinGridJBearing, BinGridScaleFactor}) {
        // Read-only keeps the value from being typed over, and without a focus policy the Tab key
        // passes the box by. The boxes were added with no kind of project change, as nothing in
        // them is ever stored.
        Utils::SetEditReadOnly(value, true);
        value->setFocusPolicy(Qt::NoFocus);
        value->setFixedWidth(DerivedValueWidth);
    }
    derived->setColumnStretch(5, 1);
}

void TBinGridPage::ShowDegrees(QLineEdit* edit, double radians) const
{
    // A record value of 0.7853981634 shows as about 45.
    controls.ShowFloat(edit, radians * DegreesPerRadian);
}

void TBinGridPage::StoreRadians(QLineEdit* edit, double& radians) const
{
    // A box that yields no number leaves the record's angle as it was. A typed 45 becomes
    // 0.78539816339..., kept as 0.7853981634; the rounding shifts an angle by at most half a unit
    // in the tenth decimal, far less than a millionth of a degree.
    if (const std::optional<double> degrees = controls.Edit(edit).GetNumber())
        radians = Utils::RoundTo(*degrees * RadiansPerDegree, RadianDecimals);
}

void TBinGridPage::Show()
{
    // The frame must hold a model by now, since the pointer is used straight away.
    Domain::ModuleData& model = *controls.Frame().GetModel();
    const ::BinGridParms& binGrid = model.project.bin_grid;
    controls.Combo(BinGridDefinitionSourceMode).SetItemIndex(binGrid.definition_source);
    controls.Combo(BinGridOriginCoordsType).SetItemIndex(binGrid.origin_coords_type);
    // The same two boxes serve both kinds of origin. For a geographic one the latitude goes into
    // the easting box and the longitude into the northing box, the order in which ApplyRules
    // captions them and Store reads them back.
    if (binGrid.origin_coords_type == Domain::CoordSystemType::Grid) {
        controls.ShowFloat(BinGridOriginEasting, binGrid.origin_E);
        controls.ShowFloat(BinGridOriginNorthing, binGrid.origin_N);
    } else {
        ShowDegrees(BinGridOriginEasting, binGrid.origin_lat);
        ShowDegrees(BinGridOriginNorthing, binGrid.origin_lon);
    }
    controls.Combo(BinGridTransMethod).SetItemIndex(binGrid.method);
    controls.Combo(BinGridPolygonAlignment).SetItemIndex(binGrid.polygon_alignment);
    controls.Combo(BinGridTargetAlignment).SetItemIndex(binGrid.target_alignment);
    // The record holds a flag here: true is "Along Line", item 1.
    controls.Combo(BinGridIAxisDir).SetItemIndex(binGrid.iaxis_inline ? 1 : 0);
    controls.Combo(BinGridExtent).SetItemIndex(binGrid.extent_mode);
    controls.ShowFloat(BinGridExtentIMax, binGrid.i_max);
    controls.ShowFloat(BinGridExtentJMax, binGrid.j_max);
    // The flag and the item numbers run opposite ways: automatic is true in the record but item 0
    // in the combo. Store turns it round in the same way.
    controls.Combo(BinGridOrientationMode).SetItemIndex(binGrid.auto_grid_orientation ? 0 : 1);
    ShowDegrees(BinGridOrientation, binGrid.orientation);
    controls.ShowFloat(BinGridBinLength, binGrid.bin_len);
    controls.Combo(BinGridBinWidthMode).SetItemIndex(binGrid.bin_wid_calc_mode);
    controls.ShowFloat(BinGridBinWidth, binGrid.bin_wid);
    controls.Combo(BinGridBinOrigin).SetItemIndex(binGrid.origin_location);
    controls.ShowFloat(BinGridBinOriginI, binGrid.i_0);
    controls.ShowFloat(BinGridBinOriginJ, binGrid.j_0);
    controls.ShowFloat(BinGridBinIncrementI, binGrid.i_inc);
    controls.ShowFloat(BinGridBinIncrementJ, binGrid.j_inc);
    // The offsets are shown as whole numbers, although their boxes accept a decimal point.
    controls.ShowInteger(BinGridBinOffsetI, binGrid.i_offset);
    controls.ShowInteger(BinGridBinOffsetJ, binGrid.j_offset);

    // The derived values: from the bin grid transformation the model holds, else
    // computed from the project and the geodetic set-up.
    const Domain::BinGridParms derived = model.GetProjectBinGridParms();
    controls.Edit(BinGridJBearing).SetText(Utils::FloatToStr(derived.bearingJ));
    controls.Edit(BinGridScaleFactor).SetText(Utils::FloatToStr(derived.scaleFactor));
}

void TBinGridPage::Store()
{
    Domain::KorvatelProject& project = controls.Frame().GetProject();
    ::BinGridParms& binGrid = project.bin_grid;
    // The two choices are stored before the origin's numbers because the tests below read them
    // from the record. Testing first would judge the boxes by the previous choice.
    binGrid.definition_source = controls.Combo(BinGridDefinitionSourceMode).GetItemIndex();
    binGrid.origin_coords_type = controls.Combo(BinGridOriginCoordsType).GetItemIndex();
    // An origin that is not set by hand is left alone, so the digits shown in its boxes cannot
    // replace the fuller value in the record.
    if (binGrid.definition_source == Domain::BinGridDefinitionSource::Manual) {
        if (binGrid.origin_coords_type == Domain::CoordSystemType::Grid) {
            controls.StoreFloat(BinGridOriginEasting, binGrid.origin_E);
            controls.StoreFloat(BinGridOriginNorthing, binGrid.origin_N);
        } else {
            StoreRadians(BinGridOriginEasting, binGrid.origin_lat);
            StoreRadians(BinGridOriginNorthing, binGrid.origin_lon);
        }
    }
    binGrid.method = controls.Combo(BinGridTransMethod).GetItemIndex();
    binGrid.polygon_alignment = controls.Combo(BinGridPolygonAlignment).GetItemIndex();
    binGrid.target_alignment = controls.Combo(BinGridTargetAlignment).GetItemIndex();
    binGrid.iaxis_inline = controls.Combo(BinGridIAxisDir).GetItemIndex() == 1;
    binGrid.extent_mode = controls.Combo(BinGridExtent).GetItemIndex();
    // As with the origin, the maxima are taken from the boxes only when they are set by hand;
    // otherwise the record keeps its own.
    if (binGrid.extent_mode == Domain::BinGridExtentMode::Manual) {
        controls.StoreFloat(BinGridExtentIMax, binGrid.i_max);
        controls.StoreFloat(BinGridExtentJMax, binGrid.j_max);
    }
    binGrid.auto_grid_orientation = controls.Combo(BinGridOrientationMode).GetItemIndex() == 0;
    // Stored in either mode, unlike the origin and the maxima. The value goes through degrees and
    // the rounding in StoreRadians each time.
    StoreRadians(BinGridOrientation, binGrid.orientation);
    controls.StoreFloat(BinGridBinLength, binGrid.bin_len);
    binGrid.bin_wid_calc_mode = controls.Combo(BinGridBinWidthMode).GetItemIndex();
    if (binGrid.bin_wid_calc_mode == Domain::BinWidCalcMode::Manual)
        controls.StoreFloat(BinGridBinWidth, binGrid.bin_wid);
    binGrid.origin_location = controls.Combo(BinGridBinOrigin).GetItemIndex();
    controls.StoreFloat(BinGridBinOriginI, binGrid.i_0);
    controls.StoreFloat(BinGridBinOriginJ, binGrid.j_0);
    controls.StoreFloat(BinGridBinIncrementI, binGrid.i_inc);
    controls.StoreFloat(BinGridBinIncrementJ, binGrid.j_inc);
    // The box may hold a fraction, but the record takes a whole number: a typed 2.7 is kept as 2.
    controls.StoreTruncated(BinGridBinOffsetI, binGrid.i_offset);
    controls.StoreTruncated(BinGridBinOffsetJ, binGrid.j_offset);
    // An OBN survey has no automatic width: the box's width is the manual one.
    if (project.IsOBN()) {
        // This has to follow the storing of the combo, which would otherwise overwrite Manual with
        // its own choice. If the combo said "Automatic", the width was passed over above, so it is
        // stored here.
        binGrid.bin_wid_calc_mode = Domain::BinWidCalcMode::Manual;
        controls.StoreFloat(BinGridBinWidth, binGrid.bin_wid);
    }
}

// Works from the project record alone and can be repeated freely: each rule sets its control both
// ways, so a control hidden or locked by one choice comes back with the next. The record has to be
// current when this is called.
void TBinGridPage::ApplyRules()
{
    TProjectSetupFrame& frame = controls.Frame();
    const BinGridPageRules rules = GetBinGridPageRules(frame.GetProject());
    frame.SetPageVisible(SetupPage::BinGrid, rules.Page);
    Utils::SetEditReadOnly(BinGridOriginEasting, rules.OriginReadOnly);
    Utils::SetEditReadOnly(BinGridOriginNorthing, rules.OriginReadOnly);
    // The combo and the "Derived values:" label share one cell of the layout, so the rules are to
    // show one of them at a time.
    controls.SetShown(BinGridOriginCoordsType, rules.OriginCoordsType);
    BinGridOriginDerivedValuesLabel->setVisible(rules.OriginDerivedLabel);
    controls.Caption(BinGridOriginEasting)->setText(rules.GeographicOrigin ? "Latitude:" : "Easting:");
    controls.Caption(BinGridOriginNorthing)->setText(rules.GeographicOrigin ? "Longitude:" : "Northing:");
    // A latitude and a longitude are angles within their ranges; grid coordinates are lengths.
    const SetupUnit originUnit = rules.GeographicOrigin ? SetupUnit::Angle : SetupUnit::Length;
    controls.SetUnit(BinGridOriginEasting, originUnit);
    controls.SetUnit(BinGridOriginNorthing, originUnit);
    // Without a value on either side there is no limit. The range is set for grid coordinates as
    // well, to lift the one a geographic origin left behind: an easting of 500000 would fall
    // outside -90 to 90.
    controls.Edit(BinGridOriginEasting).SetRange(rules.GeographicOrigin ? std::optional(-90.0) : std::nullopt,
                                                 rules.GeographicOrigin ? std::optional(90.0) : std::nullopt);
    controls.Edit(BinGridOriginNorthing).SetRange(rules.GeographicOrigin ? std::optional(-180.0) : std::nullopt,
                                                  rules.GeographicOrigin ? std::optional(180.0) : std::nullopt);
    controls.SetShown(BinGridExtentIMax, rules.Maxima);
    controls.SetShown(BinGridExtentJMax, rules.Maxima);
    BinGridBinNumberLabel->setVisible(rules.Maxima);
    controls.SetShown(BinGridOrientationMode, rules.OrientationMode);
    controls.SetShown(BinGridOrientation, rules.Orientation);
    controls.SetShown(BinGridPolygonAlignment, rules.PolygonAlignment);
    controls.SetShown(BinGridTargetAlignment, rules.TargetAlignment);
    controls.SetShown(BinGridBinWidthMode, rules.BinWidthMode);
    Utils::SetEditReadOnly(BinGridBinWidth, rules.AutomaticBinWidth);
    if (rules.AutomaticBinWidth) {
        Domain::ModuleData& model = *frame.GetModel();
        // The separations come first because the width is worked out from them. The box then shows
        // the width the model holds afterwards, so applying the rules can change the model as well
        // as the page.
        model.ComputeCMPSeparations(false);
        model.ComputeBinWidthFromCMPs();
        controls.ShowFloat(BinGridBinWidth, model.project.bin_grid.bin_wid);
    }
    // The row's caption is a plain label that belongs to neither box, so it has to be hidden
    // separately from them.
    BinGridBinOffsetLabel->setVisible(rules.Offsets);
    controls.SetShown(BinGridBinOffsetI, rules.Offsets);
    controls.SetShown(BinGridBinOffsetJ, rules.Offsets);
}

}  // namespace Gui
