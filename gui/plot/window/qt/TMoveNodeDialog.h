#pragma once
// Moves one node by numbers: by a range and a bearing, to given coordinates or by
// coordinate differences. The plot window opens it modally when the move-node tool
// is active and the right button clicks; OK refuses a field that is not a number or
// is empty, marking it and naming it and its text.

#include <QDialog>

#include "domain/project/model/PreplotRecords.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace Gui {

class TMoveNodeDialog : public QDialog {
public:
    static constexpr int ClientWidth = 274;
    static constexpr int ClientHeight = 330;

    // The caption is "Move Node " and the number when it is above 0, else "Move Node ".
    TMoveNodeDialog(QWidget* owner, int nodeNumber);

    // The shift of the dialog's state; read after OK.
    Domain::PointShift GetShift() const;

    // The type by item: 0 "Range, bearing", 1 "E, N", 2 "Delta E, N".
    void SetParameterType(int item);
    int GetParameterType() const;

    QRadioButton* TypeButton(int item) const { return m_Types[item]; }
    QLineEdit* Parm1() const { return m_Parm1; }
    QLineEdit* Parm2() const { return m_Parm2; }
    QLabel* Parm1Label() const { return m_Parm1Label; }
    QLabel* Parm2Label() const { return m_Parm2Label; }
    QPushButton* OkButton() const { return m_OkButton; }
    QPushButton* CancelButton() const { return m_CancelButton; }

    void accept() override;

private:
    void UpdateLabels();

    QRadioButton* m_Types[3] = {};
    QLabel* m_Parm1Label = nullptr;
    QLineEdit* m_Parm1 = nullptr;
    QLabel* m_Parm2Label = nullptr;
    QLineEdit* m_Parm2 = nullptr;
    QPushButton* m_OkButton = nullptr;
    QPushButton* m_CancelButton = nullptr;
};

}  // namespace Gui
