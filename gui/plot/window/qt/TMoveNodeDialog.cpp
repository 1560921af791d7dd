/*
 * Collects two numbers and the way to read them, and returns them as a PointShift. The checked
 * radio button is the single record of the type: GetParameterType derives an index from it, and
 * the field labels, the refusal texts and the shift's mode all follow from that index. accept()
 * checks both fields before the dialog closes, after which the caller reads GetShift().
 */
#include "gui/plot/window/qt/TMoveNodeDialog.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/StringUtils.h"
#include "gui/common/NumberText.h"
#include "gui/plot/window/qt/EditDialogFields.h"

namespace Gui {

namespace {

constexpr const char* TypeItems[] = {"Range, bearing", "E, N", "Delta E, N"};
// Row i labels the two fields for TypeItems[i], so both arrays keep the same order, as does the
// mode choice in GetShift(). Item 1, "E, N", gives the labels "E" and "N".
constexpr const char* Labels[][2] = {{"Range", "Bearing"}, {"E", "N"}, {"dE", "dN"}};

}  // namespace

TMoveNodeDialog::TMoveNodeDialog(QWidget* owner, int nodeNumber) : QDialog(owner)
{
    setObjectName("MoveNodeDialog");
    QFont font("Tahoma");
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(ClientWidth, ClientHeight);
    setWindowTitle(QString::fromStdString("Move Node " + (nodeNumber > 0 ? Utils::IntToStr(nodeNumber) : "")));

    auto* group = new QGroupBox(this);
    group->setObjectName("ParameterType");
    group->setGeometry(16, 12, 242, 110);
    auto* groupLayout = new QVBoxLayout(group);
    auto* buttons = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        m_Types[i] = new QRadioButton(TypeItems[i], group);
        groupLayout->addWidget(m_Types[i]);
        buttons->addButton(m_Types[i], i);
    }
    m_Types[0]->setChecked(true);
    // idClicked comes from clicks and not from setChecked(), which is why SetParameterType()
    // updates the labels itself.
    connect(buttons, &QButtonGroup::idClicked, this, [this] { UpdateLabels(); });

    // Takes the member pointers by reference and fills them in. With top 140 the label spans 140
    // to 156 and the edit starts at 158.
    auto field = [this](QLabel*& label, QLineEdit*& edit, const char* name, int top) {
        label = new QLabel(this);
        label->setGeometry(16, top, 242, 16);
        edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setGeometry(16, top + 18, 242, 24);
        label->setBuddy(edit);
    };
    field(m_Parm1Label, m_Parm1, "Parm1", 140);
    field(m_Parm2Label, m_Parm2, "Parm2", 200);

    m_OkButton = new QPushButton("OK", this);
    m_OkButton->setObjectName("OkButton");
    m_OkButton->setGeometry(56, 280, 90, 28);
    m_OkButton->setDefault(true);
    m_CancelButton = new QPushButton("Cancel", this);
    m_CancelButton->setObjectName("CancelButton");
    m_CancelButton->setGeometry(156, 280, 90, 28);
    connect(m_OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Needs the checked type and both labels, so it runs after they are made.
    UpdateLabels();
}

void TMoveNodeDialog::SetParameterType(int item)
{
    // An index outside 0 to 2 leaves the selection as it was.
    if (item >= 0 && item < 3)
        m_Types[item]->setChecked(true);
    UpdateLabels();
}

int TMoveNodeDialog::GetParameterType() const
{
    for (int i = 0; i < 3; ++i)
        if (m_Types[i]->isChecked())
            return i;
    return 0;
}

// Changes the captions alone: numbers already typed stay and are read under the new type.
void TMoveNodeDialog::UpdateLabels()
{
    const int item = GetParameterType();
    m_Parm1Label->setText(Labels[item][0]);
    m_Parm2Label->setText(Labels[item][1]);
}

Domain::PointShift TMoveNodeDialog::GetShift() const
{
    Domain::PointShift shift;
    const int item = GetParameterType();
    // Any item other than 0 or 1 means Delta.
    shift.mode = item == 0 ? Domain::PointShift::RangeBearing
                           : (item == 1 ? Domain::PointShift::Absolute : Domain::PointShift::Delta);
    shift.value1 = ReadNumber(m_Parm1->text().toStdString()).ValueOr(0.0);
    shift.value2 = ReadNumber(m_Parm2->text().toStdString()).ValueOr(0.0);
    return shift;
}

void TMoveNodeDialog::accept()
{
    const int item = GetParameterType();
    double value = 0.0;
    // The second field is checked once the first has passed, so one refusal is raised at a time,
    // under the label then showing, such as "Range".
    if (!ReadDialogNumber(m_Parm1, Labels[item][0], value) || !ReadDialogNumber(m_Parm2, Labels[item][1], value))
        return;
    QDialog::accept();
}

}  // namespace Gui
