#pragma once
// The modeless companion of defining a 3D segmented survey's segment direction
// nodes: it explains the two ways to choose, shows the handler's run and writes
// typed entries (node numbers from 1) into it. The run label shows what the
// handler holds after every change (also an empty run), while typed text stays
// as typed. It tells its observer of every change and, exactly once, of its
// closing (true only for OK), then frees itself.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace Gui {

class SegmentDirectionDialogObserver;
struct PlotData;

class TSegmentDirectionDialog : public QDialog {
public:
    static constexpr int ClientWidth = 307;
    static constexpr int ClientHeight = 378;

    // The owner stays below the dialog; the observer and the plot data must outlive
    // it or the observer be told first.
    TSegmentDirectionDialog(QWidget* owner, SegmentDirectionDialogObserver* observer, PlotData& data);

    // The edits, the direction and the run label from the handler; no entry is
    // fed back.
    void ShowHandlerNodes();

    QPlainTextEdit* Instructions() const { return m_Instructions; }
    QLineEdit* FirstNode() const { return m_FirstNode; }
    QLineEdit* LastNode() const { return m_LastNode; }
    QRadioButton* Clockwise() const { return m_Clockwise; }
    QRadioButton* Anticlockwise() const { return m_Anticlockwise; }
    QLabel* RunLabel() const { return m_RunLabel; }
    QPushButton* ClearButton() const { return m_ClearButton; }
    QPushButton* OkButton() const { return m_OkButton; }
    QPushButton* CancelButton() const { return m_CancelButton; }

    void done(int result) override;

private:
    void EntriesChanged();
    void ClearClick();
    void ShowRun();

    PlotData& m_Data;
    SegmentDirectionDialogObserver* m_Observer;
    bool m_Told = false;
    bool m_Updating = false;
    QPlainTextEdit* m_Instructions = nullptr;
    QLineEdit* m_FirstNode = nullptr;
    QLineEdit* m_LastNode = nullptr;
    QRadioButton* m_Clockwise = nullptr;
    QRadioButton* m_Anticlockwise = nullptr;
    QLabel* m_RunLabel = nullptr;
    QPushButton* m_ClearButton = nullptr;
    QPushButton* m_OkButton = nullptr;
    QPushButton* m_CancelButton = nullptr;
};

}  // namespace Gui
