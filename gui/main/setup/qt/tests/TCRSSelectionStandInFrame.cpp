/*
 * Shows two CRS rows and runs a small edit cycle over two copies of the selection, current and
 * saved. SetParms and Reset replace both copies, LoadSelection then pushes current into the
 * widgets, and GetParms pulls the short names back out of them. Save copies the result to saved,
 * while Cancel copies saved back to current. The updating flag marks loads made by the code, so
 * that only the user's typing reaches the observer.
 */
#include "gui/main/setup/qt/tests/TCRSSelectionStandInFrame.h"

#include "gui/common/qt/FormUtils.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Gui {

namespace {

// Code 0 gives a blank label instead of "0"; 4326 gives "4326".
QString CodeText(int code) { return code == 0 ? QString() : QString::number(code); }

}  // namespace

// The config parameter hides the member of the same name in this body; the later methods read the
// member copy. The observer is not owned and may be null, and it must live as long as the frame
// can call it.
TCRSSelectionStandInFrame::TCRSSelectionStandInFrame(QWidget* panel, MultiCRSSelectionFrameObserver* observer,
                                                     const MultiCRSSelectionGuiConfig& config)
    : QWidget(panel), config(config), observer(observer)
{
    setObjectName("CRSSelectionFrame");
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    EditButton = new QPushButton("Edit", this);
    CancelButton = new QPushButton("Cancel", this);
    buttons->addWidget(EditButton);
    buttons->addWidget(CancelButton);
    buttons->addStretch();
    layout->addLayout(buttons);

    auto* grid = new QGridLayout;
    InputCRSLabel = new QLabel(QString::fromStdString(config.InputCRSLabel), this);
    InputCRSCode = new QLabel(this);
    InputCRSId = new QLineEdit(this);
    OutputCRSLabel = new QLabel(QString::fromStdString(config.OutputCRSLabel), this);
    OutputCRSCode = new QLabel(this);
    OutputCRSId = new QLineEdit(this);
    for (QLabel* code : {InputCRSCode, OutputCRSCode}) {
        code->setFrameShape(QFrame::Panel);
        code->setFrameShadow(QFrame::Sunken);
        code->setMinimumWidth(200);
    }
    grid->addWidget(InputCRSLabel, 0, 0);
    grid->addWidget(InputCRSCode, 0, 1);
    grid->addWidget(new QLabel("Short name:", this), 0, 2);
    grid->addWidget(InputCRSId, 0, 3);
    grid->addWidget(OutputCRSLabel, 1, 0);
    grid->addWidget(OutputCRSCode, 1, 1);
    grid->addWidget(new QLabel("Short name:", this), 1, 2);
    grid->addWidget(OutputCRSId, 1, 3);
    // Column 4 holds no widget, so it takes the spare width and keeps the four used columns
    // together.
    grid->setColumnStretch(4, 1);
    layout->addLayout(grid);
    layout->addStretch();

    QObject::connect(EditButton, &QPushButton::clicked, this, [this] { EditButtonClick(); });
    QObject::connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    for (QLineEdit* shortName : {InputCRSId, OutputCRSId})
        QObject::connect(shortName, &QLineEdit::textChanged, this, [this] { ShortNameEdited(); });

    FillPanel(panel, this);
    // Without an Edit button the frame is always in editing, and CanLeave still returns true.
    editing = !config.HasEditButton;
    EditButton->setVisible(config.HasEditButton);
    CancelButton->hide();
    LoadSelection();
    ShowEditState();
}

void TCRSSelectionStandInFrame::Reset()
{
    // Both copies change together, so a later Cancel cannot bring back the selection from before
    // the reset.
    current = saved = MultiCRSSelectionFrameParms();
    modified = false;
    LoadSelection();
    ShowEditState();
}

void TCRSSelectionStandInFrame::SetParms(const MultiCRSSelectionFrameParms& parms, Domain::EPSG::EPSG_DB*)
{
    current = saved = parms;
    modified = false;
    LoadSelection();
    ShowEditState();
}

// Also updates current. Hidden short name boxes are not read, so the names given to SetParms stay.
MultiCRSSelectionFrameParms TCRSSelectionStandInFrame::GetParms()
{
    if (config.ShowShortNames) {
        current.InputCRSShortName = InputCRSId->text().toStdString();
        current.OutputCRSShortName = OutputCRSId->text().toStdString();
    }
    return current;
}

bool TCRSSelectionStandInFrame::GetEPSGParms(Domain::MultiCRSSelectionEPSGParms&, std::string& reason)
{
    reason = "The CRS selection cannot be resolved yet.";
    return false;
}

void TCRSSelectionStandInFrame::EditButtonClick()
{
    if (!editing) {
        editing = true;
        EditButton->setText("Save");
        CancelButton->show();
        ShowEditState();
        return;
    }
    // A frame without an Edit button is always in editing, so a direct call gets this far; it must
    // not leave that state.
    if (!config.HasEditButton)
        return;
    // The state changes before the observer is called, so an observer that asks CanLeave gets
    // true.
    editing = false;
    EditButton->setText("Edit");
    CancelButton->hide();
    ShowEditState();
    // As the real frame: the selection is modified and saved before the observer hears of it.
    saved = GetParms();
    modified = true;
    if (observer != nullptr)
        observer->MultiCRSSelectionChanged(true);
}

void TCRSSelectionStandInFrame::CancelButtonClick()
{
    editing = !config.HasEditButton;
    modified = false;
    EditButton->setText("Edit");
    CancelButton->hide();
    current = saved;
    LoadSelection();
    ShowEditState();
}

void TCRSSelectionStandInFrame::LoadSelection()
{
    // setText emits textChanged, which would otherwise report the load as an edit.
    updating = true;
    InputCRSCode->setText(CodeText(current.InputCRSCode));
    OutputCRSCode->setText(CodeText(current.OutputCRSCode));
    InputCRSId->setText(QString::fromStdString(current.InputCRSShortName));
    OutputCRSId->setText(QString::fromStdString(current.OutputCRSShortName));
    updating = false;
}

void TCRSSelectionStandInFrame::ShowEditState()
{
    for (QLineEdit* shortName : {InputCRSId, OutputCRSId}) {
        shortName->setVisible(config.ShowShortNames);
        shortName->setReadOnly(!editing);
    }
    // The output code is greyed only when the output CRS is optional and not in use.
    const bool outputUsed = !config.OutputCRSOptional || current.UseOutputCRS;
    OutputCRSCode->setEnabled(outputUsed);
}

// Passes false, where Save passes true, so the observer can tell typing from a saved selection.
void TCRSSelectionStandInFrame::ShortNameEdited()
{
    if (!updating && observer != nullptr)
        observer->MultiCRSSelectionChanged(false);
}

}  // namespace Gui
