#pragma once
// The modeless guide of trimming sail lines to a contour: the first OK moves from
// choosing the contour to choosing the lines, the second confirms. It tells its
// observer exactly once of its closing (true only after the second OK), then frees
// itself.

#include <QDialog>

class QLabel;
class QPushButton;

namespace Gui {

class TrimToContourDialogObserver;
struct PlotData;

class TTrimToContourDialog : public QDialog {
public:
    static constexpr int ClientWidth = 435;
    static constexpr int ClientHeight = 191;

    TTrimToContourDialog(QWidget* owner, TrimToContourDialogObserver* observer, PlotData& data);

    // Both instructions, the one of the editor's trim stage enabled, the other greyed.
    void ShowInstructions();

    QLabel* Instruction1Label() const { return m_Instruction1; }
    QLabel* Instruction2Label() const { return m_Instruction2; }
    QLabel* ClickOkLabel() const { return m_ClickOk; }
    QPushButton* OkButton() const { return m_OkButton; }
    QPushButton* CancelButton() const { return m_CancelButton; }

    void accept() override;
    void done(int result) override;

private:
    PlotData& m_Data;
    TrimToContourDialogObserver* m_Observer;
    bool m_Told = false;
    QLabel* m_Instruction1 = nullptr;
    QLabel* m_Instruction2 = nullptr;
    QLabel* m_ClickOk = nullptr;
    QPushButton* m_OkButton = nullptr;
    QPushButton* m_CancelButton = nullptr;
};

}  // namespace Gui
