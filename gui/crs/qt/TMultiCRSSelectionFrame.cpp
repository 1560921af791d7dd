/*
 * Builds the widgets of the CRS selection and joins them to a MultiCRSSelectionController, which
 * makes the decisions. User actions go from the widgets to the controller through the connections
 * made in Connect; the controller answers through the view methods, which show, hide, fill and
 * read widgets by enum value. The public calls of the frame are passed on to the controller, so
 * the selection state is not kept here. The constructor's order matters: controls, then rows, then
 * mediators, then the controller's start, and the signals last.
 */
#include "gui/crs/qt/TMultiCRSSelectionFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/common/qt/ComboMediators.h"
#include "gui/common/qt/FormUtils.h"
#include "gui/crs/CRSManagerMediator.h"
#include "gui/crs/qt/StoreMediators.h"
#include "gui/crs/qt/TCRSManagerForm.h"
#include "gui/crs/qt/TEPSG_EntitySelectionFrame.h"

namespace Gui {

using Domain::EPSG::EntityType;

namespace {

// The legend in LegendRow has this width so that it covers the same span as a row's three radio
// buttons.
constexpr int StoreChoiceWidth = 90;  // three radio buttons 30 pixels apart
constexpr int ShortNameWidth = 160;

// Returns the frame for the caller to size and place, and hands back the label inside it for the
// text. The two are kept apart because showing and hiding concerns the frame, while the value is
// written to the label.
QFrame* SunkenPanel(QWidget* parent, QLabel*& label)
{
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label = new QLabel(panel);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(4, 1, 4, 1);
    layout->addWidget(label);
    return panel;
}

// An empty widget that holds a column open. It is 1 pixel high, so the row's height comes from its
// neighbours.
QWidget* FixedSpace(QWidget* parent, int width)
{
    auto* space = new QWidget(parent);
    space->setFixedSize(width, 1);
    return space;
}

// The store legend above the rows' radio buttons: the rows' label column, the
// list, the store choice and the two buttons, as a row lays them out.
QWidget* LegendRow(QWidget* parent, QWidget*& legend)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The first spacer stands for the label column and the stretch for the list, which takes the
    // spare width. The legend and the two spacers after it are fixed at 90, 28 and 32 pixels, so
    // they stay at the right edge when the frame grows. A change to a row's button widths has to
    // be repeated here, or the legend drifts off the radio buttons.
    layout->addWidget(FixedSpace(row, TMultiCRSSelectionFrame::RowLabelWidth));
    layout->addStretch(1);
    legend = new QWidget(row);
    legend->setFixedSize(StoreChoiceWidth, 18);
    layout->addWidget(legend);
    layout->addWidget(FixedSpace(row, 28));
    layout->addWidget(FixedSpace(row, 32));
    return row;
}

// "Short name:" with its edit and the saved text's panel in the edit's place.
QWidget* ShortNameRow(QWidget* parent, QLabel*& label, QLineEdit*& edit, QFrame*& savedPanel, QLabel*& savedLabel)
{
    // The edit and the saved panel both go into the layout at the same width of 160. A box layout
    // gives no room to a hidden widget, so hiding one and showing the other swaps them without
    // moving anything else in the row.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    label = new QLabel("Short name:", row);
    label->setFixedWidth(TMultiCRSSelectionFrame::RowLabelWidth);
    edit = new QLineEdit(row);
    edit->setFixedWidth(ShortNameWidth);
    savedPanel = SunkenPanel(row, savedLabel);
    savedPanel->setFixedWidth(ShortNameWidth);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(savedPanel);
    layout->addStretch(1);
    return row;
}

}  // namespace

// The controller receives this view while the widget pointers are still null, so its constructor
// must not call back into the view. It may do so from Start on, when the controls, the rows and
// the link mediators exist.
TMultiCRSSelectionFrame::TMultiCRSSelectionFrame(QWidget* panel, MultiCRSSelectionFrameObserver* observer,
                                                 Logger* logger, const std::string& databasesFolder,
                                                 const MultiCRSSelectionGuiConfig& config)
    : QWidget(panel),
      controller(std::make_unique<MultiCRSSelectionController>(*this, observer, logger, databasesFolder, config))
{
    RegisterCRSManagerForm();  // its "CRS Manager" button opens it
    FillPanel(panel, this);
    BuildControls(config);
    MakeRows(config);
    // The mediators wrap widgets that BuildControls has made, so they cannot move into the
    // initializer list.
    crsLegend = std::make_unique<DBImageMediator>(CRSDBImagePanel);
    transformationLegend = std::make_unique<DBImageMediator>(TransformationDBImagePanel);
    sourceLink = std::make_unique<SingleColumnComboMediator>(SourceCRSLink);
    // Both link lists get the same two items in the same order, so an index means the same CRS in
    // either of them.
    sourceLink->SetTwoItems("Input CRS", "Output CRS");
    targetLink = std::make_unique<SingleColumnComboMediator>(TargetCRSLink);
    targetLink->SetTwoItems("Input CRS", "Output CRS");
    // Without a CRS manager form there is nothing for the two buttons to open.
    CRSManagerButton->setEnabled(HasCRSManagerFormCreator());
    NewTransformationButton->setEnabled(HasCRSManagerFormCreator());
    // The rows are passed by position: input CRS, output CRS, transformation, then the two WGS 84
    // rows. They share one type, so the compiler would not notice a swap.
    controller->Start({InputCRSRow, OutputCRSRow, TransformationRow, InputWGS84Row, OutputWGS84Row});
    controller->Finish();
    // Connected last, so that texts set during Start and Finish do not come back to the controller
    // as edits by the user.
    Connect();
}

// Without the reset the link and legend mediators would be destroyed first, as they are declared
// after the controller. The rows are child widgets and live on until QWidget's own destructor.
TMultiCRSSelectionFrame::~TMultiCRSSelectionFrame()
{
    // The rules go before the rows that speak to them.
    controller.reset();
}

// Creates the controls except the five entity rows, for which it leaves empty host panels that
// MakeRows fills. Items stack in the order they are added, so the order of the addWidget calls is
// the order on screen.
void TMultiCRSSelectionFrame::BuildControls(const MultiCRSSelectionGuiConfig& config)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* buttonsPanel = new QWidget(this);
    auto* buttonsLayout = new QHBoxLayout(buttonsPanel);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    EditButton = new QPushButton("Edit", buttonsPanel);
    CancelButton = new QPushButton("Cancel", buttonsPanel);
    CRSManagerButton = new QPushButton("CRS Manager", buttonsPanel);
    buttonsLayout->addWidget(EditButton);
    buttonsLayout->addWidget(CancelButton);
    buttonsLayout->addStretch(1);
    buttonsLayout->addWidget(CRSManagerButton);
    layout->addWidget(buttonsPanel);

    CRSGroupBox = new QGroupBox("Projected CRS", this);
    auto* crsLayout = new QVBoxLayout(CRSGroupBox);
    crsLayout->addWidget(LegendRow(CRSGroupBox, CRSDBImagePanel));
    InputCRSSelectionPanel = new QWidget(CRSGroupBox);
    crsLayout->addWidget(InputCRSSelectionPanel);
    crsLayout->addWidget(
        ShortNameRow(CRSGroupBox, InputCRSIdLabel, InputCRSId, InputCRSIdSavedPanel, InputCRSIdSavedLabel));
    OutputCRSSelectionPanel = new QWidget(CRSGroupBox);
    crsLayout->addWidget(OutputCRSSelectionPanel);
    crsLayout->addWidget(
        ShortNameRow(CRSGroupBox, OutputCRSIdLabel, OutputCRSId, OutputCRSIdSavedPanel, OutputCRSIdSavedLabel));
    layout->addWidget(CRSGroupBox);

    ApplyWGS84Transformation = new QCheckBox("Apply transformation through WGS 84", this);
    layout->addWidget(ApplyWGS84Transformation);

    TransformationGroupBox = new QGroupBox("Transformation", this);
    auto* transformationLayout = new QVBoxLayout(TransformationGroupBox);
    auto* showPanel = new QHBoxLayout;
    ShowMatchingTransformations = new QRadioButton("Show Matching", TransformationGroupBox);
    // The two radio buttons share a parent and are therefore exclusive: checking one clears the
    // other. Starting with one checked means that exactly one is on from here on.
    ShowMatchingTransformations->setChecked(true);
    ShowAllTransformations = new QRadioButton("Show All", TransformationGroupBox);
    showPanel->addWidget(ShowMatchingTransformations);
    showPanel->addWidget(ShowAllTransformations);
    showPanel->addStretch(1);
    transformationLayout->addLayout(showPanel);
    transformationLayout->addWidget(LegendRow(TransformationGroupBox, TransformationDBImagePanel));
    // The WGS 84 rows take the transformation row's place; only one kind shows at a time.
    TransformationSelectionPanel = new QWidget(TransformationGroupBox);
    TransformationWGS84InputSelectionPanel = new QWidget(TransformationGroupBox);
    TransformationWGS84OutputSelectionPanel = new QWidget(TransformationGroupBox);
    transformationLayout->addWidget(TransformationSelectionPanel);
    transformationLayout->addWidget(TransformationWGS84InputSelectionPanel);
    transformationLayout->addWidget(TransformationWGS84OutputSelectionPanel);

    TransformationLinkPanel = new QWidget(TransformationGroupBox);
    auto* linkLayout = new QGridLayout(TransformationLinkPanel);
    linkLayout->setContentsMargins(0, 0, 0, 0);
    // Adds one line of the link grid and stores its code label, name label and list in the member
    // pointers passed by reference. The columns are 0 caption, 1 code, 2 name, 3 the words before
    // the list and 4 the list.
    const auto addLinkRow = [this, linkLayout](int row, const char* caption, QLabel*& code, QLabel*& name,
                                                QComboBox*& link) {
        auto* label = new QLabel(caption, TransformationLinkPanel);
        label->setFixedWidth(RowLabelWidth);
        linkLayout->addWidget(label, row, 0);
        QFrame* codePanel = SunkenPanel(TransformationLinkPanel, code);
        codePanel->setFixedWidth(70);
        linkLayout->addWidget(codePanel, row, 1);
        linkLayout->addWidget(SunkenPanel(TransformationLinkPanel, name), row, 2);
        linkLayout->addWidget(new QLabel("Link to:", TransformationLinkPanel), row, 3);
        link = new QComboBox(TransformationLinkPanel);
        linkLayout->addWidget(link, row, 4);
    };
    addLinkRow(0, "Source CRS:", SourceCRSCode, SourceCRSName, SourceCRSLink);
    addLinkRow(1, "Target CRS:", TargetCRSCode, TargetCRSName, TargetCRSLink);
    // The code column is fixed at 70 pixels, so a wider frame gives its extra room to the CRS
    // name.
    linkLayout->setColumnStretch(2, 1);
    transformationLayout->addWidget(TransformationLinkPanel);

    auto* newPanel = new QHBoxLayout;
    NewTransformationButton = new QPushButton("New Transformation ...", TransformationGroupBox);
    newPanel->addStretch(1);
    newPanel->addWidget(NewTransformationButton);
    transformationLayout->addLayout(newPanel);
    layout->addWidget(TransformationGroupBox);
    layout->addStretch(1);

    // With short names configured, the edits and the saved panels are left as built, and
    // SetControlVisible decides which of them shows. Otherwise the saved panels are hidden
    // explicitly, so showing the frame does not bring them up; only a direct call to show them
    // does.
    if (config.ShowShortNames)
        return;
    InputCRSIdSavedPanel->hide();
    OutputCRSIdSavedPanel->hide();
}

// Puts an entity row into each host panel. The rows keep the raw controller pointer, so the
// controller has to exist before this runs. BuildControls must have run too, since the hosts are
// made there.
void TMultiCRSSelectionFrame::MakeRows(const MultiCRSSelectionGuiConfig& config)
{
    MultiCRSSelectionController* rules = controller.get();
    const auto crsRow = [rules](QWidget* host, const std::string& label, const char* caption) {
        auto* row = new TEPSG_EntitySelectionFrame(host, rules, EntityType::CoordRefSys, label, RowLabelWidth);
        row->SetCRSSearch(caption, 2);
        row->SetSimpleFilter(4);  // projected CRSs
        return row;
    };
    // The three operation rows share their search settings and filter and differ only in host,
    // label and caption. A change made here therefore reaches the direct transformation and both
    // WGS 84 rows.
    const auto operationRow = [rules](QWidget* host, const char* label, const char* caption) {
        auto* row = new TEPSG_EntitySelectionFrame(host, rules, EntityType::CoordOp, label, RowLabelWidth);
        row->SetCoordOpSearch(caption, 4);
        row->SetSimpleFilter(13);  // transformations, concatenated operations, method 9659
        return row;
    };
    InputCRSRow = crsRow(InputCRSSelectionPanel, config.InputCRSLabel, "Select Input Coordinate Reference System");
    OutputCRSRow =
        crsRow(OutputCRSSelectionPanel, config.OutputCRSLabel, "Select Output Coordinate Reference System");
    TransformationRow = operationRow(TransformationSelectionPanel, "Transformation:", "Select Transformation");
    InputWGS84Row = operationRow(TransformationWGS84InputSelectionPanel, "Input CRS <--> WGS84:",
                                 "Select Input CRS <--> WGS 84 Transformation");
    OutputWGS84Row = operationRow(TransformationWGS84OutputSelectionPanel, "Output CRS <--> WGS84:",
                                  "Select Output CRS <--> WGS 84 Transformation");
}

// The signals differ in who can raise them. clicked on the check box and radio buttons and
// activated on the lists follow the user and are not raised by setChecked or setCurrentIndex.
// textChanged also follows setText, so the short name handlers run for changes made by the program
// too.
void TMultiCRSSelectionFrame::Connect()
{
    // The lambdas copy the raw pointer, so the controller has to remain the same object while the
    // frame is in use. Assigning a new one would leave every connection calling the old, freed
    // one.
    MultiCRSSelectionController* rules = controller.get();
    connect(EditButton, &QPushButton::clicked, this, [rules] { rules->EditButtonClick(); });
    connect(CancelButton, &QPushButton::clicked, this, [rules] { rules->CancelButtonClick(); });
    connect(CRSManagerButton, &QPushButton::clicked, this, [rules] { rules->CRSManagerButtonClick(); });
    connect(NewTransformationButton, &QPushButton::clicked, this, [rules] { rules->NewTransformationButtonClick(); });
    connect(ApplyWGS84Transformation, &QCheckBox::clicked, this, [rules] { rules->ApplyWGS84TransformationClick(); });
    connect(ShowMatchingTransformations, &QRadioButton::clicked, this,
            [rules] { rules->ShowMatchingTransformationsClick(); });
    connect(ShowAllTransformations, &QRadioButton::clicked, this, [rules] { rules->ShowAllTransformationsClick(); });
    connect(InputCRSId, &QLineEdit::textChanged, this, [rules] { rules->InputCRSIdChange(); });
    connect(OutputCRSId, &QLineEdit::textChanged, this, [rules] { rules->OutputCRSIdChange(); });
    // activated is raised even when the user picks the item that is already current, so the
    // handler can run without a change of index.
    connect(SourceCRSLink, &QComboBox::activated, this, [rules] { rules->SourceCRSLinkChange(); });
    connect(TargetCRSLink, &QComboBox::activated, this, [rules] { rules->TargetCRSLinkChange(); });
}

// From here through GetEPSGParms the calls go to the controller unchanged. New rules for these
// belong there, not in the frame.
void TMultiCRSSelectionFrame::Reset()
{
    controller->Reset();
}

void TMultiCRSSelectionFrame::SetParms(const MultiCRSSelectionFrameParms& parms,
                                       Domain::EPSG::EPSG_DB* workingStore)
{
    controller->SetParms(parms, workingStore);
}

void TMultiCRSSelectionFrame::SetDatabasesFolder(const std::string& folder)
{
    controller->SetDatabasesFolder(folder);
}

MultiCRSSelectionFrameParms TMultiCRSSelectionFrame::GetParms()
{
    return controller->GetParms();
}

bool TMultiCRSSelectionFrame::IsModified() const
{
    return controller->IsModified();
}

bool TMultiCRSSelectionFrame::CanLeave() const
{
    return controller->CanLeave();
}

bool TMultiCRSSelectionFrame::GetEPSGParms(Domain::MultiCRSSelectionEPSGParms& parms, std::string& reason)
{
    return controller->GetEPSGParms(parms, reason);
}

// Maps the controller's names to widgets. There is no default case, so a compiler can warn when an
// enum value is added without a line here. A value with no case gives null.
QWidget* TMultiCRSSelectionFrame::GetControl(CRSFrameControl control) const
{
    switch (control) {
    case CRSFrameControl::EditButton: return EditButton;
    case CRSFrameControl::CancelButton: return CancelButton;
    case CRSFrameControl::InputCRSId: return InputCRSId;
    case CRSFrameControl::InputCRSIdLabel: return InputCRSIdLabel;
    case CRSFrameControl::InputCRSIdSavedPanel: return InputCRSIdSavedPanel;
    case CRSFrameControl::OutputCRSId: return OutputCRSId;
    case CRSFrameControl::OutputCRSIdLabel: return OutputCRSIdLabel;
    case CRSFrameControl::OutputCRSIdSavedPanel: return OutputCRSIdSavedPanel;
    case CRSFrameControl::CRSDBImagePanel: return CRSDBImagePanel;
    case CRSFrameControl::TransformationDBImagePanel: return TransformationDBImagePanel;
    case CRSFrameControl::ApplyWGS84Transformation: return ApplyWGS84Transformation;
    case CRSFrameControl::TransformationGroupBox: return TransformationGroupBox;
    case CRSFrameControl::TransformationSelectionPanel: return TransformationSelectionPanel;
    case CRSFrameControl::ShowMatchingTransformations: return ShowMatchingTransformations;
    case CRSFrameControl::ShowAllTransformations: return ShowAllTransformations;
    case CRSFrameControl::TransformationWGS84InputSelectionPanel: return TransformationWGS84InputSelectionPanel;
    case CRSFrameControl::TransformationWGS84OutputSelectionPanel: return TransformationWGS84OutputSelectionPanel;
    case CRSFrameControl::TransformationLinkPanel: return TransformationLinkPanel;
    }
    return nullptr;
}

// A value without a widget is ignored. Several controls are containers, and their contents follow
// them: hiding TransformationGroupBox also hides the radio buttons, the operation rows, the link
// lists and the new transformation button. Showing a control inside a hidden container takes
// effect only when the container is shown.
void TMultiCRSSelectionFrame::SetControlVisible(CRSFrameControl control, bool visible)
{
    if (QWidget* widget = GetControl(control))
        widget->setVisible(visible);
}

// The value is read as UTF-8. For the two short name edits a text that differs from the present
// one raises textChanged, so InputCRSIdChange or OutputCRSIdChange runs before this call returns;
// with InputCRSId at "A", setting "B" runs the handler and setting "A" does not. The button and
// the labels have no such connection.
void TMultiCRSSelectionFrame::SetControlText(CRSFrameText text, const std::string& value)
{
    const QString shown = QString::fromStdString(value);
    switch (text) {
    case CRSFrameText::EditButton: EditButton->setText(shown); break;
    case CRSFrameText::InputCRSId: InputCRSId->setText(shown); break;
    case CRSFrameText::OutputCRSId: OutputCRSId->setText(shown); break;
    case CRSFrameText::InputCRSIdSavedLabel: InputCRSIdSavedLabel->setText(shown); break;
    case CRSFrameText::OutputCRSIdSavedLabel: OutputCRSIdSavedLabel->setText(shown); break;
    case CRSFrameText::SourceCRSCode: SourceCRSCode->setText(shown); break;
    case CRSFrameText::SourceCRSName: SourceCRSName->setText(shown); break;
    case CRSFrameText::TargetCRSCode: TargetCRSCode->setText(shown); break;
    case CRSFrameText::TargetCRSName: TargetCRSName->setText(shown); break;
    }
}

// Reads the widget itself, so what the user has typed is included at once. The cases have to match
// those of SetControlText, or a text could be set and then read back as empty.
std::string TMultiCRSSelectionFrame::GetControlText(CRSFrameText text) const
{
    switch (text) {
    case CRSFrameText::EditButton: return EditButton->text().toStdString();
    case CRSFrameText::InputCRSId: return InputCRSId->text().toStdString();
    case CRSFrameText::OutputCRSId: return OutputCRSId->text().toStdString();
    case CRSFrameText::InputCRSIdSavedLabel: return InputCRSIdSavedLabel->text().toStdString();
    case CRSFrameText::OutputCRSIdSavedLabel: return OutputCRSIdSavedLabel->text().toStdString();
    case CRSFrameText::SourceCRSCode: return SourceCRSCode->text().toStdString();
    case CRSFrameText::SourceCRSName: return SourceCRSName->text().toStdString();
    case CRSFrameText::TargetCRSCode: return TargetCRSCode->text().toStdString();
    case CRSFrameText::TargetCRSName: return TargetCRSName->text().toStdString();
    }
    return {};
}

bool TMultiCRSSelectionFrame::IsApplyWGS84Checked() const
{
    return ApplyWGS84Transformation->isChecked();
}

// Raises no clicked signal, so ApplyWGS84TransformationClick does not run. A caller that changes
// the box has to update whatever depends on it.
void TMultiCRSSelectionFrame::SetApplyWGS84Checked(bool checked)
{
    ApplyWGS84Transformation->setChecked(checked);
}

// Asking one button is enough, because the two are exclusive: false means that the matching ones
// are shown.
bool TMultiCRSSelectionFrame::IsShowAllChecked() const
{
    return ShowAllTransformations->isChecked();
}

// Checks the wanted button instead of unchecking the other, since an exclusive radio button cannot
// be switched off by setChecked(false). With checked false, Show Matching goes on and Show All
// goes off by itself.
void TMultiCRSSelectionFrame::SetShowAllChecked(bool checked)
{
    // clicked, which the handlers follow, comes only from the user.
    (checked ? ShowAllTransformations : ShowMatchingTransformations)->setChecked(true);
}

// The four link index methods go through the mediators, which are created after the rows, so they
// are usable only from that point of the constructor on.
int TMultiCRSSelectionFrame::GetSourceLinkIndex() const
{
    return sourceLink->GetItemIndex();
}

// SourceCRSLinkChange hangs on activated, which only a user's choice raises, so setting the index
// here does not call it. The same holds for the target list.
void TMultiCRSSelectionFrame::SetSourceLinkIndex(int index)
{
    sourceLink->SetItemIndex(index);
}

int TMultiCRSSelectionFrame::GetTargetLinkIndex() const
{
    return targetLink->GetItemIndex();
}

void TMultiCRSSelectionFrame::SetTargetLinkIndex(int index)
{
    targetLink->SetItemIndex(index);
}

}  // namespace Gui
