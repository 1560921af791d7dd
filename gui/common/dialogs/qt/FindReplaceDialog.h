#pragma once
// The find and replace dialog of the log viewer and pane (Qt has none): the find
// text, the replacement, match case, whole word, up or down, and the buttons. It
// tells its owner through callbacks; Escape closes it.

#include "gui/common/dialogs/LogText.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace Gui {

class TFindReplaceDialog : public QDialog {
public:
    explicit TFindReplaceDialog(QWidget* owner);

    // Shows the dialog for finding (replace row and buttons hidden) or replacing.
    void ShowFor(bool replace);
    bool IsReplacing() const { return m_Replacing; }

    std::u16string FindText() const;
    std::u16string ReplaceText() const;
    FindOptions Options() const;
    bool SearchDown() const;

    std::function<void()> OnFind;
    std::function<void()> OnReplace;
    std::function<void()> OnReplaceAll;

    QLineEdit* FindEdit = nullptr;
    QLineEdit* ReplaceEdit = nullptr;
    QCheckBox* MatchCase = nullptr;
    QCheckBox* WholeWord = nullptr;
    QRadioButton* Up = nullptr;
    QRadioButton* Down = nullptr;
    QPushButton* FindNextButton = nullptr;
    QPushButton* ReplaceButton = nullptr;
    QPushButton* ReplaceAllButton = nullptr;

private:
    QWidget* m_ReplaceRow = nullptr;
    bool m_Replacing = false;
};

}  // namespace Gui
