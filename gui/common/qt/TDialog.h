#pragma once
// The generic parameter dialog: up to two texts, a check box and a choice from a
// list, in the eight arrangements of Gui::DialogKind. The Qt prompter's ShowDialog
// shows it; code asks through the Show...Dialog family of gui/common/DialogParms.h.
// The dialog checks nothing: each caller checks its answer.

#include "gui/common/DialogParms.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Gui {

class TDialog : public QDialog {
public:
    // Without a parent the dialog is centred on the screen.
    TDialog(DialogKind kind, const DialogParms& parms, QWidget* parent = nullptr);

    // Texts trimmed; Checked whether the box was shown or not; ComboText as shown.
    DialogResult GetResult() const;

    QWidget* Edit1Panel = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* OpenFileButton1 = nullptr;
    QWidget* Edit2Panel = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* OpenFileButton2 = nullptr;
    QWidget* ComboPanel = nullptr;
    QLabel* ComboLabel = nullptr;
    QComboBox* ComboBox = nullptr;
    QWidget* BottomPanel = nullptr;
    QCheckBox* CheckBox = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // "...": a folder or an existing file chosen through the prompter lands in the edit.
    void Browse(QLineEdit* edit);
    void MirrorIntoText2();

    DialogParms m_Parms;
    // The user pressed a key in the second edit: it no longer follows the first.
    bool m_Edit2Typed = false;
};

}  // namespace Gui
