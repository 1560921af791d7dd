/*
 * Edits the project's map record: page layout, layers, annotations, margins and coastline. The
 * constructor builds five groups of controls, Show fills them from the record and Store writes
 * them back, while ApplyRules shows the interval boxes and the limits panel that the stored
 * settings call for. Most controls only send a notice when edited; the All and None buttons and
 * the coastline limits mode go through SetAllLayers and LimitsChanged, which change several boxes
 * before sending a single notice of their own. The frame's updating flag, shared with the other
 * pages, marks changes made by code.
 */
#include "gui/main/setup/qt/TMapPage.h"

#include "app/AppTypes.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/ProjectEnums.h"
#include "graphics/dxf/CoastlineParms.h"
#include "gui/main/setup/OutputPageRules.h"
#include "gui/main/setup/qt/ProjectSetupTAdvEditMediator.h"
#include "gui/main/setup/qt/TProjectSetupFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace Gui {

namespace {

using Kind = ProjectChangeKind;
using Type = ProjectSetupEditType;

// The boxes of the two crosses (margins, coastline limits): narrower than other
// boxes, so that a cross with a unit beside each box fits the page.
constexpr int CrossBoxWidth = 64;

// The order is that of the project's layer array, because the index alone links a caption, an
// object name, a check box and a stored flag. Index 6, for example, is "Polygon" here,
// "MapLayerPolygon" below, MapLayers[6] on the page and map.layer[6] in the project. A new layer
// must take the same position in both tables.
constexpr const char* LayerCaptions[Domain::MapParms::LayerCount] = {
    "Sail lines",           "CMP lines", "OBN Nodes",         "Binning grid", "Geographic graticule",
    "Projected graticule",  "Polygon",   "Information panel", "Coastline",    "Imported graphics",
    "FF Polygon",
};
// The array size comes from LayerCount, so an entry left out at the end compiles and gives a null
// name, while one too many does not compile.
constexpr const char* LayerNames[Domain::MapParms::LayerCount] = {
    "MapLayerSailLines",     "MapLayerCMPLines", "MapLayerOBNNodes", "MapLayerBinGrid",  "MapLayerGeogGraticule",
    "MapLayerProjGraticule", "MapLayerPolygon",  "MapLayerInfo",     "MapLayerCoastline", "MapLayerGraphics",
    "MapLayerFFPolygon",
};

// Four boxes as a cross, each with its caption beside it: the middle row holds
// the left and right pairs in the cross's columns 0 to 3, and the rows above and
// below hold one pair each in a cell of their own, centred over the middle row,
// so that the cross is no wider than that row.
QGridLayout* CentredCrossRow(QGridLayout* cross, int row)
{
    // Equal stretches on both sides keep the inner cell in the middle at its natural width. The
    // returned cell has its own coordinates, so callers put the pair at row 0, column 0 of it,
    // whatever row of the cross it stands in.
    auto* centred = new QHBoxLayout;
    centred->setContentsMargins(0, 0, 0, 0);
    auto* cell = new QGridLayout;
    cell->setContentsMargins(0, 0, 0, 0);
    centred->addStretch(1);
    centred->addLayout(cell);
    centred->addStretch(1);
    // Spans the four columns of the middle row: caption and box on the left, caption and box on
    // the right.
    cross->addLayout(centred, row, 0, 1, 4);
    return cell;
}

// The button is made without a parent; the layout hands it to the widget that the layout is
// installed on, which then owns it.
QPushButton* AddButton(QGridLayout* grid, int row, int column, const char* caption, const char* name)
{
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    grid->addWidget(button, row, column);
    return button;
}

}  // namespace

// The page grid has two columns of groups: Layout beside Layers, Annotations beside Margins, and
// Coastline alone in the third row.
TMapPage::TMapPage(TProjectSetupFrame& frame) : controls(frame)
{
    auto* grid = new QGridLayout(frame.PagePanel(SetupPage::Map));
    const auto outputOnly = controls.Notice(Kind::OutputOnly);

    QGridLayout* layout = controls.AddGroup(grid, 0, 0, "Layout", "MapLayoutGroupBox");
    MapGridSpacing = controls.AddEdit(layout, 0, 0, "Graticule spacing (grid units):", "MapGridSpacing",
                                      Type::UnsignedFloat, Kind::OutputOnly, SetupUnit::Length);
    MapInfoPos = controls.AddCombo(layout, 1, 0, "Information panel position:", "MapInfoPos",
                                   {{"Automatic", 0}, {"Side", 1}, {"Bottom", 2}}, outputOnly);
    MapPaperSize = controls.AddCombo(layout, 2, 0, "Paper size:", "MapPaperSize",
                                     {{"A0", 0}, {"A1", 1}, {"A2", 2}, {"A3", 3}, {"A4", 4}}, outputOnly);

    QGridLayout* layers = controls.AddGroup(grid, 0, 1, "Layers", "MapLayersGroupBox");
    // Fills downwards, six boxes to a column, and steps two grid columns at a time. Index 5 lands
    // at row 5, column 0; index 7 at row 1, column 2; the last, index 10, at row 4, column 2.
    for (int index = 0; index < Domain::MapParms::LayerCount; ++index)
        MapLayers[index] = controls.AddCheck(layers, index % 6, (index / 6) * 2, LayerCaptions[index],
                                             LayerNames[index], outputOnly);
    // Row 6 is the first one below the six rows of boxes, so each button stands under one of the
    // two columns.
    MapLayersAllButton = AddButton(layers, 6, 0, "All", "MapLayersAllButton");
    MapLayersNoneButton = AddButton(layers, 6, 2, "None", "MapLayersNoneButton");
    // The button is the context object, so the connection ends with it, but the lambda uses the
    // page, which must still exist whenever the button can be clicked.
    QObject::connect(MapLayersAllButton, &QPushButton::clicked, MapLayersAllButton, [this] { SetAllLayers(true); });
    QObject::connect(MapLayersNoneButton, &QPushButton::clicked, MapLayersNoneButton,
                     [this] { SetAllLayers(false); });

    QGridLayout* annotations = controls.AddGroup(grid, 1, 0, "Annotations", "MapAnnotationsGroupBox");
    // For the two ticks that decide whether an interval box is on view: the controls are updated
    // before the notice goes out.
    const auto updateThenOutputOnly = controls.UpdateThenNotice(Kind::OutputOnly);
    MapSP = controls.AddCheck(annotations, 0, 0, "SP Number", "MapSP", updateThenOutputOnly);
    // The SP interval takes whole numbers; its field is a decimal.
    MapSPInterval =
        controls.AddEdit(annotations, 0, 2, "Interval:", "MapSPInterval", Type::UnsignedInteger, Kind::OutputOnly);
    // Under the SP interval it belongs to, in a row that keeps its height while
    // hidden, so that ticking "SP Number" moves no other control.
    MapSPUseModulusInterval =
        controls.AddCheck(annotations, 1, 2, "Modulus interval", "MapSPUseModulusInterval", outputOnly);
    annotations->setRowMinimumHeight(1, MapSPUseModulusInterval->sizeHint().height());
    MapTick = controls.AddCheck(annotations, 2, 0, "Tick marks", "MapTick", updateThenOutputOnly);
    MapTickInterval = controls.AddEdit(annotations, 2, 2, "Interval:", "MapTickInterval", Type::UnsignedInteger,
                                       Kind::OutputOnly);
    // Two boxes are captioned "Interval:"; a refusal says which.
    controls.SetFieldLabel(MapSPInterval, "SP Number interval");
    controls.SetFieldLabel(MapTickInterval, "Tick marks interval");
    MapSize = controls.AddEdit(annotations, 3, 0, "Size:", "MapSize", Type::UnsignedInteger, Kind::OutputOnly);

    QGridLayout* margins = controls.AddGroup(grid, 1, 1, "Margins", "MapMarginsGroupBox");
    const auto addMargin = [this](QGridLayout* cross, int row, int column, const char* caption, const char* name) {
        QLineEdit* edit = controls.AddEdit(cross, row, column, caption, name, Type::UnsignedFloat, Kind::OutputOnly,
                                           SetupUnit::Length);
        edit->setFixedWidth(CrossBoxWidth);
        return edit;
    };
    // Top and bottom go to position 0, 0 of a centred cell of their own, left and right straight
    // into the middle row of the cross.
    MapMarginTop = addMargin(CentredCrossRow(margins, 0), 0, 0, "Top", "MapMarginTop");
    MapMarginLeft = addMargin(margins, 1, 0, "Left", "MapMarginLeft");
    MapMarginRight = addMargin(margins, 1, 2, "Right", "MapMarginRight");
    MapMarginBottom = addMargin(CentredCrossRow(margins, 2), 0, 0, "Bottom", "MapMarginBottom");

    QGridLayout* coastline = controls.AddGroup(grid, 2, 0, "Coastline", "MapCoastlineGroupBox");
    CoastlinesResolution = controls.AddCombo(coastline, 0, 0, "Resolution:", "CoastlinesResolution",
                                             {{"Low", 0}, {"Medium", 1}, {"High", 2}}, controls.Notice(Kind::Display));
    // The mode has its own handler instead of a ready-made notice, because a switch to Manual may
    // have to fill the limit boxes first.
    CoastlinesLimit = controls.AddCombo(coastline, 1, 0, "Limits:", "CoastlinesLimit",
                                        {{"Automatic", Domain::CoastlineLimitsMode::Auto},
                                         {"Manual", Domain::CoastlineLimitsMode::Manual}},
                                        [this] { LimitsChanged(); });
    // The two limits panels take the same place; one shows.
    CoastlineManualLimitsPanel = new QWidget;
    CoastlineManualLimitsPanel->setObjectName("CoastlineManualLimitsPanel");
    auto* manual = new QGridLayout(CoastlineManualLimitsPanel);
    // The cross as wide as its middle row, not the group.
    manual->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    const auto addLimit = [this](QGridLayout* cross, int row, int column, const char* caption, const char* name,
                                 double range) {
        // The caption names the unit ("(°)"): none beside the box as well.
        QLineEdit* edit = controls.AddEdit(cross, row, column, caption, name, Type::SignedFloat, Kind::Display,
                                           SetupUnit::None);
        edit->setFixedWidth(CrossBoxWidth);
        // The range is symmetric about zero: 90 allows latitudes from -90 to 90, and 180 allows
        // longitudes from -180 to 180.
        controls.Edit(edit).SetRange(-range, range);
        return edit;
    };
    CoastlinesLimitMaxLat = addLimit(CentredCrossRow(manual, 0), 0, 0, "Max lat (\u00b0)", "CoastlinesLimitMaxLat", 90.0);
    CoastlinesLimitMinLon = addLimit(manual, 1, 0, "Min lon (\u00b0)", "CoastlinesLimitMinLon", 180.0);
    CoastlinesLimitMaxLon = addLimit(manual, 1, 2, "Max lon (\u00b0)", "CoastlinesLimitMaxLon", 180.0);
    CoastlinesLimitMinLat = addLimit(CentredCrossRow(manual, 2), 0, 0, "Min lat (\u00b0)", "CoastlinesLimitMinLat", 90.0);
    CoastlineAutoLimitsPanel = new QWidget;
    CoastlineAutoLimitsPanel->setObjectName("CoastlineAutoLimitsPanel");
    auto* automatic = new QGridLayout(CoastlineAutoLimitsPanel);
    CoastlinesAutoBorder = controls.AddEdit(automatic, 0, 0, "+ / -  (\u00b0)", "CoastlinesAutoBorder",
                                            Type::UnsignedFloat, Kind::Display, SetupUnit::None);
    automatic->setColumnStretch(2, 1);
    // Both panels are added to the same cells and neither is hidden here; ApplyRules is what
    // leaves just one on view.
    coastline->addWidget(CoastlineManualLimitsPanel, 2, 0, 1, 2);
    coastline->addWidget(CoastlineAutoLimitsPanel, 2, 0, 1, 2);

    grid->setRowStretch(3, 1);
    grid->setColumnStretch(2, 1);
}

// Mirrors Store field by field, and a new setting belongs in both. Whole-number fields go through
// ShowInteger and StoreInteger, the others through the float pair.
void TMapPage::Show()
{
    const Domain::MapParms& map = controls.Frame().GetProject().map;
    controls.ShowFloat(MapGridSpacing, map.grid_spacing);
    controls.SelectTag(MapInfoPos, map.info_pos);
    controls.SelectTag(MapPaperSize, map.paper_size);
    MapSP->setChecked(map.sp);
    controls.ShowFloat(MapSPInterval, map.sp_interval);
    MapSPUseModulusInterval->setChecked(map.sp_modulus_interval);
    MapTick->setChecked(map.tick);
    controls.ShowInteger(MapTickInterval, map.tick_interval);
    controls.ShowInteger(MapSize, map.size);
    for (int index = 0; index < Domain::MapParms::LayerCount; ++index)
        MapLayers[index]->setChecked(map.layer[index]);
    controls.ShowFloat(MapMarginTop, map.t_margin);
    controls.ShowFloat(MapMarginBottom, map.b_margin);
    controls.ShowFloat(MapMarginLeft, map.l_margin);
    controls.ShowFloat(MapMarginRight, map.r_margin);
    controls.SelectTag(CoastlinesResolution, map.coastline_resolution);
    controls.SelectTag(CoastlinesLimit, map.coastline_limits_mode);
    // In the limits record N holds latitudes and E longitudes, so Nmax belongs to the top box of
    // the cross and Emin to the left one.
    controls.ShowFloat(CoastlinesLimitMaxLat, map.coastline_limits.Nmax);
    controls.ShowFloat(CoastlinesLimitMinLat, map.coastline_limits.Nmin);
    controls.ShowFloat(CoastlinesLimitMinLon, map.coastline_limits.Emin);
    controls.ShowFloat(CoastlinesLimitMaxLon, map.coastline_limits.Emax);
    controls.ShowInteger(CoastlinesAutoBorder, map.coastlines_auto_limit_border_deg);
}

// Reads every control whether or not it is on view, so the manual limits are kept while the mode
// is Automatic, and an interval is kept while its tick is off.
void TMapPage::Store()
{
    Domain::MapParms& map = controls.Frame().GetProject().map;
    controls.StoreFloat(MapGridSpacing, map.grid_spacing);
    map.info_pos = controls.SelectedTag(MapInfoPos, map.info_pos);
    map.paper_size = controls.SelectedTag(MapPaperSize, map.paper_size);
    map.sp = MapSP->isChecked();
    controls.StoreFloat(MapSPInterval, map.sp_interval);
    map.sp_modulus_interval = MapSPUseModulusInterval->isChecked();
    map.tick = MapTick->isChecked();
    controls.StoreInteger(MapTickInterval, map.tick_interval);
    controls.StoreInteger(MapSize, map.size);
    for (int index = 0; index < Domain::MapParms::LayerCount; ++index)
        map.layer[index] = MapLayers[index]->isChecked();
    controls.StoreFloat(MapMarginTop, map.t_margin);
    controls.StoreFloat(MapMarginBottom, map.b_margin);
    controls.StoreFloat(MapMarginLeft, map.l_margin);
    controls.StoreFloat(MapMarginRight, map.r_margin);
    map.coastline_resolution = controls.SelectedTag(CoastlinesResolution, map.coastline_resolution);
    map.coastline_limits_mode = controls.SelectedTag(CoastlinesLimit, map.coastline_limits_mode);
    controls.StoreFloat(CoastlinesLimitMaxLat, map.coastline_limits.Nmax);
    controls.StoreFloat(CoastlinesLimitMinLat, map.coastline_limits.Nmin);
    controls.StoreFloat(CoastlinesLimitMinLon, map.coastline_limits.Emin);
    controls.StoreFloat(CoastlinesLimitMaxLon, map.coastline_limits.Emax);
    // Only a text the box takes reaches the field ("-5" is refused in an unsigned box).
    if (controls.Edit(CoastlinesAutoBorder).GetNumber())
        StoreWholeDegrees(controls.Edit(CoastlinesAutoBorder).GetText(), map.coastlines_auto_limit_border_deg);
}

// Works from the project, so a tick or mode has to be stored before its boxes can follow.
void TMapPage::ApplyRules()
{
    const MapRules rules = GetMapRules(controls.Frame().GetProject());
    controls.SetShown(MapSPInterval, rules.SPInterval);
    // The modulus option only qualifies the SP interval, so it shares that box's rule.
    MapSPUseModulusInterval->setVisible(rules.SPInterval);
    controls.SetShown(MapTickInterval, rules.TickInterval);
    CoastlineManualLimitsPanel->setVisible(rules.ManualLimits);
    CoastlineAutoLimitsPanel->setVisible(!rules.ManualLimits);
}

// Changes the boxes only; the project's layer flags get the new ticks when Store runs.
void TMapPage::SetAllLayers(bool checked)
{
    TProjectSetupFrame& frame = controls.Frame();
    // A click that arrives while code is filling the controls is dropped, which also keeps the
    // flag from being cleared below under whoever set it.
    if (frame.IsUpdating())
        return;
    // Each box that changes state emits its own signal. The flag marks these as changes made by
    // code, so that the whole click counts as one edit and not as up to eleven.
    frame.SetUpdating(true);
    for (QCheckBox* layer : MapLayers)
        layer->setChecked(checked);
    // Cleared before the notice, so that the notice counts as a user's edit. It is sent even if
    // the boxes already had the wanted state.
    frame.SetUpdating(false);
    frame.NotifyChanged(ProjectChangeKind::OutputOnly);
}

// Runs when the user picks a limits mode. A first switch to Manual offers the automatic limits as
// a starting point; limits that are already valid in the project are left alone, so going to
// Automatic and back does not overwrite them.
void TMapPage::LimitsChanged()
{
    TProjectSetupFrame& frame = controls.Frame();
    // The mode is read from the combo box, since the project may still hold the previous one.
    // Without a selection it counts as Automatic.
    const bool manual = controls.SelectedTag(CoastlinesLimit, Domain::CoastlineLimitsMode::Auto) ==
                        Domain::CoastlineLimitsMode::Manual;
    if (manual && !frame.GetProject().map.coastline_limits.IsValid()) {
        // Starts from the automatic limits; without an operation to WGS 84 there are
        // none, and the boxes stay as they are.
        App::Coastlines::parms_struct parms;
        if (frame.GetModel()->GetCoastlineParms(parms)) {
            // The limits are turned into whole degrees before they are offered. An empty result
            // leaves the four boxes untouched, as a failed call does.
            if (const std::optional<extent_struct> limits = WholeDegreeLimits(parms.limits)) {
                controls.ShowFloat(CoastlinesLimitMaxLat, limits->Nmax);
                controls.ShowFloat(CoastlinesLimitMinLat, limits->Nmin);
                controls.ShowFloat(CoastlinesLimitMinLon, limits->Emin);
                controls.ShowFloat(CoastlinesLimitMaxLon, limits->Emax);
            }
        }
    }
    // Comes after the boxes are filled, so that the manual panel appears with its values in place,
    // and before the notice, so that the page is settled when others react.
    frame.UpdateControls();
    frame.NotifyChanged(ProjectChangeKind::Display);
}

}  // namespace Gui
