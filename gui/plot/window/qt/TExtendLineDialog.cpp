/*
 * Asks how far to extend a line and whether to keep its azimuth, and hands the answers back as one
 * ExtendLineParms. The constructor builds the fixed layout and presets the azimuth; toggling the
 * check box reruns UpdateAzimuthVisibility. OK goes through accept(), which keeps the dialog open
 * until the fields in use read as numbers, and the caller then takes the result from GetParms().
 */
#include "gui/plot/window/qt/TExtendLineDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "gui/common/NumberText.h"
#include "gui/common/qt/ControlValues.h"
#include "gui/plot/edit/LineEditTexts.h"
#include "gui/plot/window/qt/EditDialogFields.h"

namespace Gui {

namespace {

constexpr const char* DistanceCaption = "Distance (grid units):";
constexpr const char* AzimuthCaption = "Azimuth (deg):";
// The names the refusal gives the fields.
constexpr const char* DistanceName = "Distance";
constexpr const char* AzimuthName = "Azimuth";

}  // namespace

TExtendLineDialog::TExtendLineDialog(QWidget* owner, double azimuth, double sp, const std::string& lineName)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("ExtendLineDialog");
    setWindowTitle("Extend Line");
    // The fields and buttons are placed by hand for this width: 12 + 150 + 12 = 174 across a
    // field, 8 + 75 + 8 + 75 + 8 = 174 across the buttons.
    setFixedSize(ClientWidth, ClientHeight);

    const Domain::ExtendLineTexts texts = Domain::MakeExtendLineTexts(lineName, sp);
    m_Line = new QLabel(QString::fromStdString(texts.line), this);
    m_Line->setObjectName("Line");
    m_Line->setGeometry(12, 10, 150, 16);
    m_SP = new QLabel(QString::fromStdString(texts.sp), this);
    m_SP->setObjectName("SP");
    m_SP->setGeometry(12, 30, 150, 16);

    auto* distanceLabel = new QLabel(DistanceCaption, this);
    distanceLabel->setGeometry(12, 54, 150, 16);
    m_Distance = new QLineEdit(this);
    m_Distance->setObjectName("Distance");
    m_Distance->setGeometry(12, 72, 150, 24);
    distanceLabel->setBuddy(m_Distance);

    m_MaintainAzimuth = new QCheckBox("Maintain azimuth", this);
    m_MaintainAzimuth->setObjectName("MaintainAzimuth");
    m_MaintainAzimuth->setGeometry(12, 102, 150, 20);
    // Checked before the signal is connected, so the handler does not run while the azimuth
    // widgets are still null.
    m_MaintainAzimuth->setChecked(true);
    connect(m_MaintainAzimuth, &QCheckBox::toggled, this, [this] { UpdateAzimuthVisibility(); });

    m_AzimuthLabel = new QLabel(AzimuthCaption, this);
    m_AzimuthLabel->setGeometry(12, 128, 150, 16);
    m_Azimuth = new QLineEdit(this);
    m_Azimuth->setObjectName("Azimuth");
    m_Azimuth->setGeometry(12, 146, 150, 24);
    m_AzimuthLabel->setBuddy(m_Azimuth);
    Utils::SetControlFloat(m_Azimuth, azimuth);

    m_OkBtn = new QPushButton("OK", this);
    m_OkBtn->setObjectName("OkBtn");
    m_OkBtn->setGeometry(8, 186, 75, 28);
    m_OkBtn->setDefault(true);
    m_CancelBtn = new QPushButton("Cancel", this);
    m_CancelBtn->setObjectName("CancelBtn");
    m_CancelBtn->setGeometry(91, 186, 75, 28);
    // accept() is virtual, so this connection reaches the override below and its checks.
    connect(m_OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Sets the starting state, azimuth hidden, now that both widgets exist.
    UpdateAzimuthVisibility();
}

// Hiding keeps the text, so unchecking the box again brings back what the field held.
void TExtendLineDialog::UpdateAzimuthVisibility()
{
    const bool shown = !m_MaintainAzimuth->isChecked();
    m_Azimuth->setVisible(shown);
    m_AzimuthLabel->setVisible(shown);
}

Domain::ExtendLineParms TExtendLineDialog::GetParms() const
{
    Domain::ExtendLineParms parms;
    parms.distance = ReadNumber(m_Distance->text().toStdString()).ValueOr(0.0);
    // Read even while the field is hidden; maintain_azimuth tells the caller whether the azimuth
    // counts. Text that does not read as a number gives 0.0.
    parms.azimuth = ReadNumber(m_Azimuth->text().toStdString()).ValueOr(0.0);
    parms.maintain_azimuth = m_MaintainAzimuth->isChecked();
    return parms;
}

void TExtendLineDialog::accept()
{
    // Receives the parsed numbers just for the check; GetParms() reads the fields again.
    double value = 0.0;
    if (!ReadDialogNumber(m_Distance, DistanceName, value))
        return;
    // A hidden azimuth is not used.
    if (!m_MaintainAzimuth->isChecked() && !ReadDialogNumber(m_Azimuth, AzimuthName, value))
        return;
    QDialog::accept();
}

}  // namespace Gui
