/*
 * Builds the controls for the survey's polygon files, sail lines and curved shapes, and keeps them
 * in step with the project's geometry. Numbers and choices stay in the controls until StoreProject
 * copies them, while changes to the polygon files go into the model at once, after a check for
 * duplicates and the observer's consent. Each edit and combo box has a mediator, found through the
 * maps edits and combos, so a control must be made by AddEdit or AddCombo before other methods use
 * it. The frame's own flag updating silences its notices while ShowProject and UpdateLayout change
 * the controls.
 */
#include "gui/main/setup/qt/TProjectSetupGeometryFrame.h"

#include "app/MathUtils.h"
#include "app/StringUtils.h"
#include "domain/project/data/CommonModuleData.h"
#include "domain/project/model/InputPaths.h"
#include "domain/project/model/ProjectEnums.h"
#include "gui/common/Prompter.h"
#include "gui/common/qt/AdvStringGridMediator.h"
#include "gui/common/qt/ComboMediators.h"
#include "gui/common/qt/ControlValues.h"
#include "gui/common/qt/FormUtils.h"
#include "gui/common/qt/NumberFields.h"
#include "gui/main/controller/ProjectChangeKind.h"
#include "gui/main/setup/ProjectSetupFrameObserver.h"
#include "gui/main/setup/SetupEdits.h"
#include "gui/main/setup/qt/ProjectSetupTAdvEditMediator.h"
#include "gui/main/setup/qt/TExternalDataForm.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace Gui {

namespace {

constexpr int FrameWidth = 922;
constexpr int FrameHeight = 1101;
// Used twice: as the fixed height of the exclusion grid and as the height that UpdateLayout takes
// off the polygons panel when the grid is hidden.
constexpr int ExclusionGridHeight = 90;
constexpr int RevertHoverButtonWidth = 70;
constexpr int EditWidth = 110;
// The line direction is kept to 10 decimals.
constexpr int LineDirectionDecimals = 10;
// A sail line direction within one turn either way.
constexpr double LineDirectionLimit = 360.0;

const std::string CancelHint = "Click again to cancel the operation";
const std::string LineDirectionHint = "Click inside polygon leg to set line direction\nOutside to reverse direction";
const std::string SegmentDirectionsHint = "Click plot or use dialog to set segment directions";
const std::string ExclusionCaption = "Exclusion Polygon Data";

// The label is made without a parent; adding it to the grid of a widget gives it one, so the
// result is for access only and must not be deleted by the caller.
QLabel* AddLabel(QGridLayout* grid, const char* text, int row, int column)
{
    auto* label = new QLabel(text);
    grid->addWidget(label, row, column);
    return label;
}

}  // namespace

TProjectSetupGeometryFrame::TProjectSetupGeometryFrame(QWidget* ownerForm, ProjectSetupFrameObserver* observer,
                                                       Domain::CommonModuleData* model, QWidget* parent)
    : QWidget(parent), ownerForm(ownerForm), model(model), observer(observer)
{
    setObjectName("ProjectSetupGeometryFrame");
    resize(FrameWidth, FrameHeight);
    Build();
    FillPanel(parent, this);
    // Measured once, while the exclusion controls are still shown: hidden widgets do not count in
    // a size hint, so measuring after UpdateLayout had hidden them would give too small a height.
    polygonsPanelDesignHeight = PolygonsPanel->sizeHint().height();
    // The path is changed through the external data dialog, where it is checked and the observer
    // is asked; typing in the box would go round both steps.
    Utils::SetEditReadOnly(SurveyPolygonFile, true);
    SetButtonHints();
    updating = false;
}

TProjectSetupGeometryFrame::~TProjectSetupGeometryFrame() = default;

void TProjectSetupGeometryFrame::Build()
{
    auto* frameLayout = new QVBoxLayout(this);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    MainPanel = new QWidget(this);
    MainPanel->setObjectName("MainPanel");
    frameLayout->addWidget(MainPanel);
    auto* layout = new QVBoxLayout(MainPanel);

    PanelCommon = new QWidget;
    PanelCommon->setObjectName("PanelCommon");
    auto* commonLayout = new QVBoxLayout(PanelCommon);
    commonLayout->setContentsMargins(0, 0, 0, 0);
    commonLayout->addWidget(BuildPolygonsPanel());
    commonLayout->addWidget(BuildLinesPanel());
    layout->addWidget(PanelCommon);
    layout->addWidget(BuildCurvedPanels());
    // The stretch takes up the spare height, so the panels stay together at the top when some of
    // them are hidden, with BottomPanel below the gap.
    layout->addStretch();
    BottomPanel = new QWidget;
    BottomPanel->setObjectName("BottomPanel");
    layout->addWidget(BottomPanel);
}

QWidget* TProjectSetupGeometryFrame::BuildPolygonsPanel()
{
    PolygonsPanel = new QWidget;
    PolygonsPanel->setObjectName("PolygonsPanel");
    auto* grid = new QGridLayout(PolygonsPanel);
    SurveyPolygonFileLabel = AddLabel(grid, "Survey Polygon File:", 0, 0);
    SurveyPolygonFile = AddEdit("SurveyPolygonFile", ProjectSetupEditType::Text, ProjectChangeKind::SurveyInputs);
    grid->addWidget(SurveyPolygonFile, 0, 1);
    EditSurveyPolygonFileButton = new QPushButton("...");
    EditSurveyPolygonFileButton->setToolTip("Edit survey polygon file");
    EditSurveyPolygonFileButton->setFixedWidth(30);
    RevertSurveyPolygonButton = new QPushButton("Revert");
    RevertSurveyPolygonButton->setToolTip("Revert survey polygon to file nodes");
    grid->addWidget(EditSurveyPolygonFileButton, 0, 2);
    grid->addWidget(RevertSurveyPolygonButton, 0, 3);

    ExclusionPolygonFilesLabel = AddLabel(grid, "Exclusion polygon files:", 1, 0);
    ExclusionPolygonFilesLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ExclusionPolygonFiles = new QTableWidget;
    ExclusionPolygonFiles->setObjectName("ExclusionPolygonFiles");
    ExclusionPolygonFiles->setFixedHeight(ExclusionGridHeight);
    grid->addWidget(ExclusionPolygonFiles, 1, 1);
    AddExclusionPolygonButton = new QPushButton("+");
    AddExclusionPolygonButton->setToolTip("Add exclusion polygon file");
    AddExclusionPolygonButton->setFixedWidth(30);
    grid->addWidget(AddExclusionPolygonButton, 1, 2, Qt::AlignTop);
    grid->setColumnStretch(1, 1);

    // The mediator must exist before UpdatePopupMenu and RebuildExclusionList run, since both of
    // them use it.
    exclusionGrid = std::make_unique<AdvStringGridMediator>(ExclusionPolygonFiles, 1);
    exclusionGrid->SetFixedColsRows(0, 0);
    exclusionGrid->AddColumn("", 400);
    exclusionGrid->SetStretchColumn(0);
    exclusionGrid->DisableEditing();
    exclusionGrid->HideFocusRect();
    // The fourth argument is the tag that ExclusionHoverButtonClick receives: 0 for editing and 1
    // for reverting. The two places must agree.
    exclusionGrid->AddHoverButton(0, "...", "Edit exclusion polygon file", 0, 0);
    exclusionGrid->AddHoverButton(0, "Revert", "Revert exclusion polygon to file nodes", 1, RevertHoverButtonWidth);
    exclusionGrid->SetHoverButtonHandler([this](int row, int tag) { ExclusionHoverButtonClick(row, tag); });
    exclusionGrid->SetRowCount(0);
    ExclusionPolygonFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    ExclusionPolygonFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ExclusionPolygonFiles->horizontalHeader()->hide();
    ExclusionPolygonFiles->verticalHeader()->hide();
    // Lets this frame's eventFilter see the mouse entering the grid.
    ExclusionPolygonFiles->installEventFilter(this);

    ExclusionPolygonFilesPopupMenu = new QMenu(this);
    RemoveSelectedItem = ExclusionPolygonFilesPopupMenu->addAction("Remove Selected");
    RemoveAllItem = ExclusionPolygonFilesPopupMenu->addAction("Remove All");
    ExclusionPolygonFiles->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu items are brought up to date on each opening, because a change of the grid's
    // selection alone does not call UpdatePopupMenu. For a table the position comes in the
    // coordinates of its viewport, hence the mapping through viewport().
    QObject::connect(ExclusionPolygonFiles, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        UpdatePopupMenu();
        ExclusionPolygonFilesPopupMenu->popup(ExclusionPolygonFiles->viewport()->mapToGlobal(at));
    });
    QObject::connect(RemoveSelectedItem, &QAction::triggered, this, [this] { RemoveSelectedExclusionPolygonFiles(); });
    QObject::connect(RemoveAllItem, &QAction::triggered, this, [this] { RemoveAllExclusionPolygonFiles(); });
    QObject::connect(EditSurveyPolygonFileButton, &QPushButton::clicked, this, [this] { EditSurveyPolygonFile(); });
    QObject::connect(RevertSurveyPolygonButton, &QPushButton::clicked, this, [this] { RevertSurveyPolygon(); });
    QObject::connect(AddExclusionPolygonButton, &QPushButton::clicked, this, [this] { AddExclusionPolygonFile(); });
    // Has to come after the mediator and both menu actions have been made, as it reads the one and
    // sets the others.
    UpdatePopupMenu();
    return PolygonsPanel;
}

QWidget* TProjectSetupGeometryFrame::BuildLinesPanel()
{
    LinesPanel = new QWidget;
    LinesPanel->setObjectName("LinesPanel");
    auto* layout = new QHBoxLayout(LinesPanel);

    SailLinesGroupBox = new QGroupBox("Sail Lines");
    auto* sail = new QGridLayout(SailLinesGroupBox);
    GeometryLineDirectionLabel = AddLabel(sail, "Direction (degrees):", 0, 0);
    // A changed direction is told as Reload, whereas the separation and the minimum gap are told
    // as Preplot.
    GeometryLineDirection =
        AddEdit("GeometryLineDirection", ProjectSetupEditType::SignedFloat, ProjectChangeKind::Reload);
    // Its caption names the unit: none beside the box as well.
    PlaceNumber(sail, GeometryLineDirection, 0, 1, SetupUnit::None, "Direction (degrees)");
    // Both signs are accepted, so a line heading west may be given as 270 or as -90.
    Edit(GeometryLineDirection).SetRange(-LineDirectionLimit, LineDirectionLimit);
    GeometryLineDirectionFromPolygonButton = new QPushButton("Set from polygon");
    GeometryLineDirectionFromPolygonButton->setCheckable(true);
    sail->addWidget(GeometryLineDirectionFromPolygonButton, 0, 2);
    AddLabel(sail, "Separation mode:", 1, 0);
    // The position of an item is what the project stores: 0 for "Automatic" and 1 for "Manual".
    // UpdateLayout tests for 1, so changing the order here would change the meaning of saved
    // projects.
    GeometrySailLineSepMode = AddCombo("GeometrySailLineSepMode", "Automatic", "Manual");
    sail->addWidget(GeometrySailLineSepMode, 1, 1);
    GeometrySailLineSepLabel = AddLabel(sail, "Separation:", 2, 0);
    GeometrySailLineSep =
        AddEdit("GeometrySailLineSep", ProjectSetupEditType::UnsignedFloat, ProjectChangeKind::Preplot);
    PlaceNumber(sail, GeometrySailLineSep, 2, 1, SetupUnit::Length, "Separation");
    layout->addWidget(SailLinesGroupBox);

    ThreeDSegmentedGroupBox = new QGroupBox("3D Segmented");
    auto* segmented = new QGridLayout(ThreeDSegmentedGroupBox);
    AddLabel(segmented, "Segment border computation:", 0, 0);
    // Here too the item's position goes into the project, 0 for the bisection and 1 for the
    // nearest opposite node, so the order is fixed.
    GeometrySegmentBorderCalculation =
        AddCombo("GeometrySegmentBorderCalculation", "Node angle bisection", "Nearest opposite node");
    segmented->addWidget(GeometrySegmentBorderCalculation, 0, 1);
    AddLabel(segmented, "Min gap between same swath lines:", 1, 0);
    GeometryMinSegmentGap =
        AddEdit("GeometryMinSegmentGap", ProjectSetupEditType::UnsignedFloat, ProjectChangeKind::Preplot);
    PlaceNumber(segmented, GeometryMinSegmentGap, 1, 1, SetupUnit::Length, "Min gap between same swath lines");
    GeometryDefineSegmentDirections = new QPushButton("Define segment directions");
    GeometryDefineSegmentDirections->setCheckable(true);
    segmented->addWidget(GeometryDefineSegmentDirections, 2, 0, 1, 2);
    layout->addWidget(ThreeDSegmentedGroupBox);
    layout->addStretch();

    // Connected once both buttons exist, because either handler ends in SetButtonHints, which
    // reads the state of both.
    QObject::connect(GeometryLineDirectionFromPolygonButton, &QPushButton::toggled, this,
                     [this](bool down) { LineDirectionButtonToggled(down); });
    QObject::connect(GeometryDefineSegmentDirections, &QPushButton::toggled, this,
                     [this](bool down) { SegmentDirectionsButtonToggled(down); });
    return LinesPanel;
}

// Makes one panel each for circle, coil and spiral with the help of small local functions. They
// share rowCaption, so calls for a row must stay in order: addRow sets it, then nameFirst and
// addSecond read it before the next addRow replaces it.
QWidget* TProjectSetupGeometryFrame::BuildCurvedPanels()
{
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    // Fills the two members passed by reference and returns the group box's grid, ready for rows.
    // The name is given to the outer panel, which is also the widget UpdateLayout shows or hides.
    const auto makePanel = [&](const char* name, const char* caption, QWidget*& panel, QGroupBox*& box) {
        panel = new QWidget;
        panel->setObjectName(name);
        auto* panelLayout = new QHBoxLayout(panel);
        box = new QGroupBox(caption);
        panelLayout->addWidget(box);
        panelLayout->addStretch();
        layout->addWidget(panel);
        return new QGridLayout(box);
    };
    // A labelled box of a group's row: a row's own box sits in column 2 (after the
    // "Easting:" or "Max:" label of column 1), the second box of a row in column 4.
    // Lengths unless the box is an angle; a box goes by its caption in refusals, a
    // row's second box by the row's caption and its own ("Centre Northing").
    std::string rowCaption;
    const auto addBox = [this, &rowCaption](QGridLayout* grid, int row, int labelColumn, const char* label,
                                            const char* name, ProjectSetupEditType type, SetupUnit unit) {
        QLabel* caption = AddLabel(grid, label, row, labelColumn);
        QLineEdit* edit = AddEdit(name, type, ProjectChangeKind::Preplot);
        std::string fieldLabel = CaptionLabel(caption);
        // A label in column 0 opens a new row and is remembered; one further right is joined to
        // it. On the spiral panel "Radius:" is remembered as "Radius", so the "Min:" box in column
        // 3 becomes "Radius Min" and sits in column 4.
        if (labelColumn == 0)
            rowCaption = fieldLabel;
        else
            fieldLabel = rowCaption + " " + fieldLabel;
        PlaceNumber(grid, edit, row, labelColumn == 0 ? 2 : labelColumn + 1, unit, fieldLabel);
        return edit;
    };
    const auto addRow = [&addBox](QGridLayout* grid, int row, const char* label, const char* name,
                                  ProjectSetupEditType type, SetupUnit unit = SetupUnit::Length) {
        return addBox(grid, row, 0, label, name, type, unit);
    };
    const auto addSecond = [&addBox](QGridLayout* grid, int row, const char* label, const char* name,
                                     ProjectSetupEditType type) {
        return addBox(grid, row, 3, label, name, type, SetupUnit::Length);
    };
    // The first box of a row with two ("Centre:" "Easting:"), named after both.
    const auto nameFirst = [this, &rowCaption](QLineEdit* edit, const char* second) {
        // Replaces the name that PlaceNumber gave the box. The text is built now and kept by value
        // in the function, because rowCaption changes with the next row and is gone when this
        // method returns.
        Edit(edit).SetLabel([label = rowCaption + " " + second] { return label; });
    };
    // The combo goes into column 2, under the first boxes of the other rows.
    const auto addDirection = [this](QGridLayout* grid, int row, const char* name) {
        AddLabel(grid, "Direction:", row, 0);
        QComboBox* combo = AddDirectionCombo(name);
        grid->addWidget(combo, row, 2);
        return combo;
    };
    const auto signedFloat = ProjectSetupEditType::SignedFloat;
    const auto unsignedFloat = ProjectSetupEditType::UnsignedFloat;

    QGridLayout* circle = makePanel("PanelCircle", "Circle", PanelCircle, CircleGroupBox);
    CircleCentreEasting = addRow(circle, 0, "Centre:", "CircleCentreEasting", signedFloat);
    nameFirst(CircleCentreEasting, "Easting");
    AddLabel(circle, "Easting:", 0, 1);
    CircleCentreNorthing = addSecond(circle, 0, "Northing:", "CircleCentreNorthing", signedFloat);
    CircleRadius = addRow(circle, 1, "Radius:", "CircleRadius", unsignedFloat);
    // The caption already says degrees, so no unit is asked for; without the last argument the box
    // would be marked as a length.
    CircleDirToSOL =
        addRow(circle, 2, "Dir. Centre to SOL (grid deg):", "CircleDirToSOL", signedFloat, SetupUnit::None);
    CircleDir = addDirection(circle, 3, "CircleDir");

    // The coil has a start and an end centre but no direction from centre to start of line, which
    // is why its CurvedPanel entries carry a null azimuth further down.
    QGridLayout* coil = makePanel("PanelCoil", "Coil", PanelCoil, CoilGroupBox);
    CoilCentreEastingStart = addRow(coil, 0, "Centre start:", "CoilCentreEastingStart", signedFloat);
    nameFirst(CoilCentreEastingStart, "Easting");
    AddLabel(coil, "Easting:", 0, 1);
    CoilCentreNorthingStart = addSecond(coil, 0, "Northing:", "CoilCentreNorthingStart", signedFloat);
    CoilCentreEastingEnd = addRow(coil, 1, "Centre end:", "CoilCentreEastingEnd", signedFloat);
    nameFirst(CoilCentreEastingEnd, "Easting");
    AddLabel(coil, "Easting:", 1, 1);
    CoilCentreNorthingEnd = addSecond(coil, 1, "Northing:", "CoilCentreNorthingEnd", signedFloat);
    CoilSpacing = addRow(coil, 2, "Coil spacing:", "CoilSpacing", unsignedFloat);
    CoilRadius = addRow(coil, 3, "Radius:", "CoilRadius", unsignedFloat);
    CoilDir = addDirection(coil, 4, "CoilDir");

    QGridLayout* spiral = makePanel("PanelSpiral", "Spiral", PanelSpiral, SpiralGroupBox);
    SpiralCentreEasting = addRow(spiral, 0, "Centre:", "SpiralCentreEasting", signedFloat);
    nameFirst(SpiralCentreEasting, "Easting");
    AddLabel(spiral, "Easting:", 0, 1);
    SpiralCentreNorthing = addSecond(spiral, 0, "Northing:", "SpiralCentreNorthing", signedFloat);
    SpiralLineSpacing = addRow(spiral, 1, "Line spacing:", "SpiralLineSpacing", unsignedFloat);
    SpiralRadiusMax = addRow(spiral, 2, "Radius:", "SpiralRadiusMax", unsignedFloat);
    nameFirst(SpiralRadiusMax, "Max");
    AddLabel(spiral, "Max:", 2, 1);
    SpiralRadiusMin = addSecond(spiral, 2, "Min:", "SpiralRadiusMin", unsignedFloat);
    SpiralDirToSOL =
        addRow(spiral, 3, "Dir. Centre to SOL (grid deg):", "SpiralDirToSOL", signedFloat, SetupUnit::None);
    SpiralDir = addDirection(spiral, 4, "SpiralDir");
    return holder;
}

// The mediator is stored under the widget's address, and Edit finds it there. It also gets the
// observer and the kind of change, so notices about typed values do not pass through Notify. Text
// boxes keep a flexible width, number boxes a fixed one.
QLineEdit* TProjectSetupGeometryFrame::AddEdit(const char* name, ProjectSetupEditType type, ProjectChangeKind kind)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    if (type != ProjectSetupEditType::Text)
        edit->setFixedWidth(EditWidth);
    edits[edit] = std::make_unique<ProjectSetupTAdvEditMediator>(edit, type, kind, observer);
    return edit;
}

QComboBox* TProjectSetupGeometryFrame::AddCombo(const char* name, const std::string& first, const std::string& second)
{
    auto* combo = new QComboBox;
    combo->setObjectName(name);
    auto mediator = std::make_unique<SingleColumnComboMediator>(combo);
    mediator->SetTwoItems(first, second);
    combos[combo] = std::move(mediator);
    // Connected after the two items are in, because adding the first item to an empty combo box
    // already changes its current index and would call ComboChanged.
    QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this, combo] { ComboChanged(combo); });
    return combo;
}

// The positions carry meaning: "Anti-clockwise" is item 1, which StoreProject turns into
// spiral_dir being true, and "Clockwise" is item 0, which gives false.
QComboBox* TProjectSetupGeometryFrame::AddDirectionCombo(const char* name)
{
    return AddCombo(name, "Clockwise", "Anti-clockwise");
}

// Sets the name of the box and lays it out in one grid cell together with its unit. The edit must
// come from AddEdit, as its mediator is looked up here. The label is captured by value because it
// has to outlast the call.
void TProjectSetupGeometryFrame::PlaceNumber(QGridLayout* grid, QLineEdit* edit, int row, int column, SetupUnit unit,
                                             const std::string& label)
{
    Edit(edit).SetLabel([label] { return label; });
    auto* cell = new QHBoxLayout;
    cell->setSpacing(4);
    cell->addWidget(edit);
    // A caption that names its unit ("Direction (degrees):") has none beside the box.
    if (unit != SetupUnit::None) {
        auto* unitLabel = new QLabel;
        unitLabel->setObjectName(edit->objectName() + "Unit");
        // The entry lets ShowUnits fill in the text, which is empty until then, and lets
        // SetNumberShown hide the unit with its box. For CircleRadius the label's object name is
        // "CircleRadiusUnit".
        units[edit] = {unitLabel, unit};
        cell->addWidget(unitLabel);
    } else {
        cell->addStretch();
    }
    grid->addLayout(cell, row, column);
}

void TProjectSetupGeometryFrame::ShowUnits()
{
    // The unit is read from the model on each call, so that a change of the project's CRS shows up
    // with the next refresh.
    const std::string gridUnit = GridUnitText(*model);
    for (const auto& [edit, unit] : units)
        unit.label->setText(QString::fromStdString(UnitText(unit.unit, gridUnit)));
}

// Use this rather than setVisible on a number box, or its unit would be left standing alone. Boxes
// placed without a unit, such as the line direction, have no entry in units and are just shown or
// hidden themselves.
void TProjectSetupGeometryFrame::SetNumberShown(QLineEdit* edit, bool shown) const
{
    edit->setVisible(shown);
    if (const auto found = units.find(edit); found != units.end())
        found->second.label->setVisible(shown);
}

// Throws std::out_of_range for a box that AddEdit did not make; the same holds for Combo and
// AddCombo.
ProjectSetupTAdvEditMediator& TProjectSetupGeometryFrame::Edit(QLineEdit* edit) const { return *edits.at(edit); }

SingleColumnComboMediator& TProjectSetupGeometryFrame::Combo(QComboBox* combo) const { return *combos.at(combo); }

void TProjectSetupGeometryFrame::ShowNumber(QLineEdit* edit, double value) const
{
    Edit(edit).SetText(Utils::FloatToStr(value));
}

// When the box yields no number the field keeps its former value, so an unfinished entry does not
// put a zero into the project.
void TProjectSetupGeometryFrame::StoreNumber(QLineEdit* edit, double& field) const
{
    if (const std::optional<double> number = Edit(edit).GetNumber())
        field = *number;
}

// --- Show, store and layout ---------------------------------------------------

struct TProjectSetupGeometryFrame::CurvedPanel {
    // One curved panel's boxes for the fields that the three panels share: the centre is spiral_E0
    // and spiral_N0, the radius is spiral_max_radius and the azimuth is spiral_azimuth. Boxes
    // found on a single panel, such as the coil spacing, are handled outside this struct.
    QLineEdit* easting;
    QLineEdit* northing;
    QLineEdit* radius;
    QLineEdit* azimuth;  // none on the coil panel
    QComboBox* direction;
};

// Fills the controls from the project without notices from the combos. The list of exclusion files
// and the visibility of the panels are left to UpdateLayout, which has to follow.
void TProjectSetupGeometryFrame::ShowProject()
{
    updating = true;
    const Domain::GeometryParms& geometry = model->project.geometry;
    Edit(SurveyPolygonFile).SetText(model->project.GetMainInputFileParms().data_file_path);
    ShowNumber(GeometryLineDirection, geometry.line_direction);
    Combo(GeometrySailLineSepMode).SetItemIndex(geometry.sail_line_separation_mode);
    ShowNumber(GeometrySailLineSep, geometry.sail_line_separation);
    Combo(GeometrySegmentBorderCalculation).SetItemIndex(geometry.segment_border_calculation_type);
    ShowNumber(GeometryMinSegmentGap, geometry.min_segment_gap);
    const int direction = geometry.spiral_dir ? 1 : 0;
    // The panels are filled alike, including the hidden ones, so that after a change of survey
    // type the new panel already shows the shared values.
    for (const CurvedPanel& panel : {CurvedPanel{CircleCentreEasting, CircleCentreNorthing, CircleRadius,
                                                 CircleDirToSOL, CircleDir},
                                     CurvedPanel{CoilCentreEastingStart, CoilCentreNorthingStart, CoilRadius, nullptr,
                                                 CoilDir},
                                     CurvedPanel{SpiralCentreEasting, SpiralCentreNorthing, SpiralRadiusMax,
                                                 SpiralDirToSOL, SpiralDir}}) {
        ShowNumber(panel.easting, geometry.spiral_E0);
        ShowNumber(panel.northing, geometry.spiral_N0);
        ShowNumber(panel.radius, geometry.spiral_max_radius);
        if (panel.azimuth != nullptr)
            ShowNumber(panel.azimuth, geometry.spiral_azimuth);
        Combo(panel.direction).SetItemIndex(direction);
    }
    ShowNumber(CoilCentreEastingEnd, geometry.spiral_E1);
    ShowNumber(CoilCentreNorthingEnd, geometry.spiral_N1);
    ShowNumber(CoilSpacing, geometry.spiral_coil_spacing);
    ShowNumber(SpiralLineSpacing, geometry.spiral_spacing);
    ShowNumber(SpiralRadiusMin, geometry.spiral_min_radius);
    // A pick in progress ends in the button's look only; Release is silent, so the observer is not
    // told from here.
    Release(GeometryLineDirectionFromPolygonButton);
    SetButtonHints();
    updating = false;
}

// Copies the controls into the project and sends no notice. File paths are not copied, because the
// methods that edit the files write them to the model themselves.
void TProjectSetupGeometryFrame::StoreProject()
{
    Domain::KorvatelProject& project = model->project;
    Domain::GeometryParms& geometry = project.geometry;
    // Rounded on the way in, so the project may hold a slightly different value from the one
    // typed. Without a readable number the old direction stays.
    if (const std::optional<double> lineDirection = Edit(GeometryLineDirection).GetNumber())
        geometry.line_direction = Utils::RoundTo(*lineDirection, LineDirectionDecimals);
    geometry.sail_line_separation_mode = Combo(GeometrySailLineSepMode).GetItemIndex();
    StoreNumber(GeometrySailLineSep, geometry.sail_line_separation);
    geometry.segment_border_calculation_type = Combo(GeometrySegmentBorderCalculation).GetItemIndex();
    StoreNumber(GeometryMinSegmentGap, geometry.min_segment_gap);
    // These fields have one box each, so they can be stored whatever the survey type is; a hidden
    // box still holds what ShowProject put there.
    StoreNumber(CoilCentreEastingEnd, geometry.spiral_E1);
    StoreNumber(CoilCentreNorthingEnd, geometry.spiral_N1);
    StoreNumber(CoilSpacing, geometry.spiral_coil_spacing);
    StoreNumber(SpiralLineSpacing, geometry.spiral_spacing);
    StoreNumber(SpiralRadiusMin, geometry.spiral_min_radius);
    // The three curved panels show the same shared fields; the survey type's panel keeps them.
    const CurvedPanel panel =
        project.IsCircle()
            ? CurvedPanel{CircleCentreEasting, CircleCentreNorthing, CircleRadius, CircleDirToSOL, CircleDir}
        : project.IsCoil()
            ? CurvedPanel{CoilCentreEastingStart, CoilCentreNorthingStart, CoilRadius, nullptr, CoilDir}
            : CurvedPanel{SpiralCentreEasting, SpiralCentreNorthing, SpiralRadiusMax, SpiralDirToSOL, SpiralDir};
    StoreNumber(panel.easting, geometry.spiral_E0);
    StoreNumber(panel.northing, geometry.spiral_N0);
    StoreNumber(panel.radius, geometry.spiral_max_radius);
    if (panel.azimuth != nullptr)
        StoreNumber(panel.azimuth, geometry.spiral_azimuth);
    geometry.spiral_dir = Combo(panel.direction).GetItemIndex() == 1;
}

// Shows the panels and boxes that fit the survey type. The flag set here keeps
// RebuildExclusionList and ComboChanged from sending notices. It is cleared at the end rather than
// put back, so a caller that goes on filling controls afterwards must set it again.
void TProjectSetupGeometryFrame::UpdateLayout()
{
    updating = true;
    ShowUnits();
    const Domain::KorvatelProject& project = model->project;
    PanelCircle->setVisible(project.IsCircle());
    PanelCoil->setVisible(project.IsCoil());
    PanelSpiral->setVisible(project.IsSpiral());
    PanelCommon->setVisible(!project.IsCurvedSurvey());
    // For a curved survey the common panel is hidden as a whole, so its contents are left as they
    // were until another survey type shows it again.
    if (!project.IsCurvedSurvey()) {
        // The 2D test comes first and so decides the caption when it holds. EditSurveyPolygonFile
        // also uses this caption as the title of its dialog.
        const char* label = project.Is2D() ? "Line Waypoint File:" : project.IsOBN() ? "Node Coordinate File:"
                                                                                     : "Survey Polygon File:";
        SurveyPolygonFileLabel->setText(label);
        Edit(SurveyPolygonFile).SetText(project.GetMainInputFileParms().data_file_path);
        const bool exclusions = project.UsesExclusionPolygons();
        ExclusionPolygonFilesLabel->setVisible(exclusions);
        ExclusionPolygonFiles->setVisible(exclusions);
        AddExclusionPolygonButton->setVisible(exclusions);
        RebuildExclusionList();
        // With a design height of 140 pixels, for example, the panel is fixed at 140 with the
        // exclusion grid and at 50 without it.
        PolygonsPanel->setFixedHeight(exclusions ? polygonsPanelDesignHeight
                                                 : polygonsPanelDesignHeight - ExclusionGridHeight);
        SailLinesGroupBox->setVisible(project.HasSailLines());
        // Read from the combo and not from the project, because ComboChanged calls this method
        // before the new choice has been stored.
        const bool manualSeparation = Combo(GeometrySailLineSepMode).GetItemIndex() == 1;
        GeometrySailLineSepLabel->setVisible(manualSeparation);
        SetNumberShown(GeometrySailLineSep, manualSeparation);
        // A segmented survey has its directions defined per segment, so the single line direction
        // gives way to the group with the segment settings.
        const bool segmented = project.Is3DSegmented();
        GeometryLineDirectionLabel->setVisible(!segmented);
        SetNumberShown(GeometryLineDirection, !segmented);
        GeometryLineDirectionFromPolygonButton->setVisible(!segmented);
        ThreeDSegmentedGroupBox->setVisible(segmented);
    }
    updating = false;
}

// Outside of filling, the rebuild of the list also sends a SurveyInputs notice. The caller must
// therefore be ready for the observer's reaction before it calls this.
void TProjectSetupGeometryFrame::RefreshSurveyPolygonFileName()
{
    Edit(SurveyPolygonFile).SetText(model->project.GetMainInputFileParms().data_file_path);
    RebuildExclusionList();
}

// Makes the grid match the project's exclusion files row for row, so a row number can serve as an
// index into that list. The methods that add, edit or remove files end with this call and rely on
// it for their notice.
void TProjectSetupGeometryFrame::RebuildExclusionList()
{
    const std::vector<Domain::ExdatParms>& files = model->project.geometry.excl_polyfile_parms;
    exclusionGrid->BeginUpdate();
    exclusionGrid->SetRowCount(static_cast<int>(files.size()));
    for (std::size_t row = 0; row < files.size(); ++row)
        exclusionGrid->SetCell(0, static_cast<int>(row), files[row].data_file_path);
    exclusionGrid->EndUpdate();
    // With an empty list there is no row for the hover buttons to act on, so they are switched
    // off.
    hoverButtonsEnabled = !files.empty();
    exclusionGrid->SetHoverButtonsEnabled(hoverButtonsEnabled);
    exclusionGrid->Refresh();
    UpdatePopupMenu();
    if (!updating)
        Notify(ProjectChangeKind::SurveyInputs);
}

bool TProjectSetupGeometryFrame::InputsReplacing(InputsReplaced what) const
{
    // Asks whether the inputs may be replaced; callers must stop on false, before they have
    // changed anything. Without an observer the answer is yes.
    return observer == nullptr || observer->SurveyInputsReplacing(what);
}

// Does not look at updating itself; callers that can run while controls are being filled test the
// flag first.
void TProjectSetupGeometryFrame::Notify(ProjectChangeKind kind) const
{
    if (observer != nullptr)
        observer->ProjectParmsChanged(kind);
}

void TProjectSetupGeometryFrame::ComboChanged(QComboBox* combo)
{
    if (updating)
        return;
    // The separation box depends on this choice, so the layout is put right before the observer
    // hears of the change.
    if (combo == GeometrySailLineSepMode)
        UpdateLayout();
    Notify(ProjectChangeKind::Preplot);
}

// --- The pick buttons -----------------------------------------------------------

void TProjectSetupGeometryFrame::LineDirectionButtonToggled(bool down)
{
    // Reached when the button's state changes by a click. Release blocks the signal, so code that
    // lets the button up has to tell the observer itself where that is wanted.
    if (observer != nullptr) {
        if (down)
            observer->LineDirectionPickStarted();
        else
            observer->LineDirectionPickEnded();
    }
    SetButtonHints();
}

void TProjectSetupGeometryFrame::SegmentDirectionsButtonToggled(bool down)
{
    // Works like the handler above: pressing starts the definition and a second click cancels it.
    if (observer != nullptr) {
        if (down)
            observer->SegmentDirectionDefinitionStarted();
        else
            observer->SegmentDirectionDefinitionEnded();
    }
    SetButtonHints();
}

// Chooses each tip by the state of its button. It must be called after a silent Release, since the
// toggled handlers that would otherwise do it are not run.
void TProjectSetupGeometryFrame::SetButtonHints()
{
    GeometryLineDirectionFromPolygonButton->setToolTip(
        QString::fromStdString(GeometryLineDirectionFromPolygonButton->isChecked() ? CancelHint : LineDirectionHint));
    GeometryDefineSegmentDirections->setToolTip(
        QString::fromStdString(GeometryDefineSegmentDirections->isChecked() ? CancelHint : SegmentDirectionsHint));
}

// Lets the button up without its toggled signal, which would tell the observer that the user had
// cancelled. The blocker ends with the method, so later clicks are reported again.
void TProjectSetupGeometryFrame::Release(QPushButton* button)
{
    const QSignalBlocker blocker(button);
    button->setChecked(false);
}

// Finishes a pick that the plot has completed. The observer is told by hand because Release is
// silent, and the value goes into the box only, as the caller has just read it from the project.
void TProjectSetupGeometryFrame::ShowPickedLineDirection(double lineDirection)
{
    Release(GeometryLineDirectionFromPolygonButton);
    if (observer != nullptr)
        observer->LineDirectionPickEnded();
    SetButtonHints();
    ShowNumber(GeometryLineDirection, lineDirection);
}

void TProjectSetupGeometryFrame::EndSegmentDirectionDefinition()
{
    // Only the button and its tip change here; unlike at the end of a line direction pick, the
    // observer gets no call.
    Release(GeometryDefineSegmentDirections);
    SetButtonHints();
}

// --- Input files --------------------------------------------------------------------

std::string TProjectSetupGeometryFrame::ResolvedPath(const std::string& path) const
{
    // A path of blanks gives an empty result, which DuplicateText takes to mean that there is no
    // file to compare.
    if (Utils::Trim(path).empty())
        return {};
    const std::string resolved = Domain::ResolveInputPath(model->project.GetProjectDir(), path);
    // Makes different spellings of one path comparable: "/data/lines/../a.txt" becomes
    // "/data/a.txt". This works on the text alone and does not look at the disk, so the file need
    // not exist.
    return std::filesystem::path(resolved).lexically_normal().string();
}

// Returns the warning to show, or an empty string when the path is free. The argument except names
// the row being edited, so that a file does not clash with itself; -1 matches no row. With except
// 1, an unchanged path in row 1 passes, while the same path in row 0 is refused.
std::string TProjectSetupGeometryFrame::DuplicateText(const std::string& path, bool checkMainInputFile,
                                                      int except) const
{
    const std::string resolved = ResolvedPath(path);
    if (resolved.empty())
        return {};
    const Domain::KorvatelProject& project = model->project;
    if (checkMainInputFile && ResolvedPath(project.GetMainInputFileParms().data_file_path) == resolved)
        return "The new file is the same as the survey polygon file, please choose a different file.";
    const std::vector<Domain::ExdatParms>& files = project.geometry.excl_polyfile_parms;
    for (std::size_t index = 0; index < files.size(); ++index) {
        if (static_cast<int>(index) != except && ResolvedPath(files[index].data_file_path) == resolved)
            return "The new file is the same as one of the exclusion polygon files, please choose a different file.";
    }
    return {};
}

std::optional<Domain::ExdatParms> TProjectSetupGeometryFrame::EditExternalData(const std::string& caption,
                                                                              const Domain::ExdatParms& parms)
{
    // When an editor function has been set it takes the place of the dialog, with the same
    // contract: the edited parameters, or none when the user cancels.
    if (externalDataEditor)
        return externalDataEditor(caption, parms);
    const Domain::KorvatelProject& project = model->project;
    TExternalDataForm form(ownerForm, project.GetInputDir(), parms, caption, project.GetProjectDir());
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return form.GetParms();
}

void TProjectSetupGeometryFrame::EditSurveyPolygonFile()
{
    // A reference into the project: it is read for the dialog and written only after the duplicate
    // check and the observer's consent have passed, so an early return leaves the project
    // unchanged.
    Domain::ExdatParms& mainFile = model->project.GetMainInputFileParms();
    const std::optional<Domain::ExdatParms> edited =
        EditExternalData(CaptionLabel(SurveyPolygonFileLabel), mainFile);
    if (!edited)
        return;
    // The main file is not compared with itself, hence false, and there is no exclusion row to
    // leave out, hence -1. The check stands before InputsReplacing so that the observer is not
    // asked about a file that is refused anyway.
    if (const std::string duplicate = DuplicateText(edited->data_file_path, false, -1); !duplicate.empty()) {
        ShowWarning(duplicate);
        return;
    }
    if (!InputsReplacing(InputsReplaced::SurveyFile))
        return;
    mainFile = *edited;
    Edit(SurveyPolygonFile).SetText(mainFile.data_file_path);
    // The stored polygon goes, so that the next load reads the file.
    model->DeleteSurveyPolygon();
    Notify(ProjectChangeKind::SurveyInputs);
}

// Runs the same steps as for the survey file, but compares the new path with the main file and
// with every exclusion file. The list changes last, and the rebuild sends the notice.
void TProjectSetupGeometryFrame::AddExclusionPolygonFile()
{
    Domain::ExdatParms parms;
    // A new entry opens in the dialog as a coordinate file; the parameters the dialog returns
    // replace this start value.
    parms.Type = Domain::ExdatType::Coords;
    const std::optional<Domain::ExdatParms> edited = EditExternalData(ExclusionCaption, parms);
    if (!edited)
        return;
    if (const std::string duplicate = DuplicateText(edited->data_file_path, true, -1); !duplicate.empty()) {
        ShowWarning(duplicate);
        return;
    }
    if (!InputsReplacing(InputsReplaced::ExclusionFiles))
        return;
    model->project.geometry.excl_polyfile_parms.push_back(*edited);
    RebuildExclusionList();
}

void TProjectSetupGeometryFrame::EditExclusionPolygonFile(int index)
{
    std::vector<Domain::ExdatParms>& files = model->project.geometry.excl_polyfile_parms;
    // The index comes from a grid row, so it is tested against the project's list before use.
    if (index < 0 || index >= static_cast<int>(files.size()))
        return;
    const std::optional<Domain::ExdatParms> edited = EditExternalData(ExclusionCaption, files[index]);
    if (!edited)
        return;
    if (const std::string duplicate = DuplicateText(edited->data_file_path, true, index); !duplicate.empty()) {
        ShowWarning(duplicate);
        return;
    }
    if (!InputsReplacing(InputsReplaced::ExclusionFiles))
        return;
    files[index] = *edited;
    // The polygon held for this index was made from the former parameters, so it is dropped as
    // with the survey file. This comes before the rebuild, whose notice may lead the observer to
    // load the inputs again.
    model->DeleteExclusionPolygon(index);
    RebuildExclusionList();
}

// The common course of both reverts; the caller supplies the question and the action that reloads
// the polygon. The observer is asked only after the user has said yes, because the second test is
// skipped otherwise.
void TProjectSetupGeometryFrame::Revert(const std::string& question, const std::function<void()>& reload)
{
    // The question says the edits go: the plot's history goes with them.
    if (ShowWarning(question, ButtonsYesNo) != ResultYes || !InputsReplacing(InputsReplaced::Reverted))
        return;
    // Old messages are cleared so that the warning below shows what this reload reported and
    // nothing from before.
    model->ClearErrors();
    model->ClearWarnings();
    reload();
    if (model->HasMessages())
        ShowWarning(model->GetErrorText() + "\n" + model->GetWarningText());
    // Sent also when the reload left messages, since the polygon may have changed all the same.
    Notify(ProjectChangeKind::SurveyInputs);
}

void TProjectSetupGeometryFrame::RevertSurveyPolygon()
{
    Revert("This will revert the survey polygon to the nodes in the file, are you sure?",
           [this] { model->ReloadSurveyPolygon(); });
}

void TProjectSetupGeometryFrame::RevertExclusionPolygon(int index)
{
    if (index < 0 || index >= static_cast<int>(model->project.geometry.excl_polyfile_parms.size()))
        return;
    // The user sees rows counted from one, so index 0 is asked about as exclusion polygon 1, while
    // the reload uses the index itself.
    Revert("This will revert exclusion polygon " + std::to_string(index + 1) +
               " to the nodes in the file, are you sure?",
           [this, index] { model->ReloadExclusionPolygon(index); });
}

void TProjectSetupGeometryFrame::ExclusionHoverButtonClick(int row, int tag)
{
    // The tags are those given to AddHoverButton; a tag other than 0 or 1 does nothing.
    if (tag == 0)
        EditExclusionPolygonFile(row);
    else if (tag == 1)
        RevertExclusionPolygon(row);
}

void TProjectSetupGeometryFrame::RemoveSelectedExclusionPolygonFiles()
{
    if (exclusionGrid->GetSelectedRowCount() == 0)
        return;
    std::vector<int> selected;
    // The rows are counted from the project's list and not from the grid, so the indexes collected
    // are valid for the model. They come out in rising order.
    const int count = static_cast<int>(model->project.geometry.excl_polyfile_parms.size());
    for (int row = 0; row < count; ++row) {
        if (exclusionGrid->IsRowSelected(row))
            selected.push_back(row);
    }
    RemoveExclusionPolygonFiles(selected);
}

// Builds the indexes 0 to n-1 and goes through the common removal, so the consent and the error
// handling are the same as for selected rows. With no files the list is empty and the removal
// returns at once.
void TProjectSetupGeometryFrame::RemoveAllExclusionPolygonFiles()
{
    std::vector<int> all(model->project.geometry.excl_polyfile_parms.size());
    for (std::size_t index = 0; index < all.size(); ++index)
        all[index] = static_cast<int>(index);
    RemoveExclusionPolygonFiles(all);
}

void TProjectSetupGeometryFrame::RemoveExclusionPolygonFiles(const std::vector<int>& indexes)
{
    // The order of the tests matters: with nothing to remove, the observer is not asked.
    if (indexes.empty() || !InputsReplacing(InputsReplaced::ExclusionFiles))
        return;
    // Cleared first, so that the text shown on failure belongs to this removal.
    model->ClearErrors();
    // The files, their polygons and their stored copies change together, or not at all.
    if (!model->RemoveExclusionPolygons(indexes)) {
        ShowWarning(model->GetErrorText());
        return;
    }
    // The selection is kept by row, and the rows move up after a removal. With row 0 of three
    // removed, the second file takes its place and would otherwise appear selected without the
    // user having chosen it.
    exclusionGrid->ClearRowSelect();
    RebuildExclusionList();
}

// "Remove All" needs at least one file, and "Remove Selected" a selected row as well.
void TProjectSetupGeometryFrame::UpdatePopupMenu()
{
    const bool hasFiles = !model->project.geometry.excl_polyfile_parms.empty();
    RemoveAllItem->setEnabled(hasFiles);
    RemoveSelectedItem->setEnabled(hasFiles && exclusionGrid->GetSelectedRowCount() > 0);
}

bool TProjectSetupGeometryFrame::eventFilter(QObject* watched, QEvent* event)
{
    // The grid takes the focus when the mouse enters it in the active window, so
    // that its rows can be selected and scrolled at once.
    if (watched == ExclusionPolygonFiles && event->type() == QEvent::Enter) {
        // Falls back to the window that holds this frame when no owner form was given. The test
        // for the active window keeps a passing mouse from drawing the focus while the user works
        // in another window.
        QWidget* form = ownerForm != nullptr ? ownerForm : window();
        if (form->isActiveWindow())
            ExclusionPolygonFiles->setFocus(Qt::MouseFocusReason);
    }
    // The event is passed on and not swallowed, so the grid still reacts to the mouse entering it.
    return QWidget::eventFilter(watched, event);
}

}  // namespace Gui
