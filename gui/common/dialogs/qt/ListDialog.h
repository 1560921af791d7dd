#pragma once
// A minimal modal picker: a list with OK and Cancel. The caller fills ListBox (texts,
// optionally with data each), shows the dialog modally and reads SelectedIndex.

#include <QDialog>

class QListWidget;
class QPushButton;

namespace Gui {

class TListDialog : public QDialog {
public:
    explicit TListDialog(QWidget* parent = nullptr);

    // The chosen entry; -1 when cancelled or nothing was selected.
    int SelectedIndex = -1;

    QListWidget* ListBox = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
};

}  // namespace Gui
