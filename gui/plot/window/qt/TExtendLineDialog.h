#pragma once
// How far and in which direction a sail line is extended at the end the user
// clicked. The azimuth shows only while "Maintain azimuth" is unchecked; OK refuses
// a distance, or a shown azimuth, that is not a number or is empty.

#include <QDialog>

#include <string>

#include "domain/project/model/PreplotRecords.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Gui {

class TExtendLineDialog : public QDialog {
public:
    static constexpr int ClientWidth = 174;
    static constexpr int ClientHeight = 225;

    // The azimuth preset in degrees, the shot point at the click and the line's name.
    TExtendLineDialog(QWidget* owner, double azimuth, double sp, const std::string& lineName);

    Domain::ExtendLineParms GetParms() const;
    void UpdateAzimuthVisibility();

    QLabel* LineLabel() const { return m_Line; }
    QLabel* SPLabel() const { return m_SP; }
    QLineEdit* Distance() const { return m_Distance; }
    QLineEdit* Azimuth() const { return m_Azimuth; }
    QLabel* AzimuthLabel() const { return m_AzimuthLabel; }
    QCheckBox* MaintainAzimuth() const { return m_MaintainAzimuth; }
    QPushButton* OkButton() const { return m_OkBtn; }
    QPushButton* CancelButton() const { return m_CancelBtn; }

    void accept() override;

private:
    QLabel* m_Line = nullptr;
    QLabel* m_SP = nullptr;
    QLineEdit* m_Distance = nullptr;
    QLabel* m_AzimuthLabel = nullptr;
    QLineEdit* m_Azimuth = nullptr;
    QCheckBox* m_MaintainAzimuth = nullptr;
    QPushButton* m_OkBtn = nullptr;
    QPushButton* m_CancelBtn = nullptr;
};

}  // namespace Gui
