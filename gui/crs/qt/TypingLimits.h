#pragma once
// Length limits that bind typing only. Qt's own maximum length also cuts the
// text a program sets, and stored names and descriptions may be longer than
// what a user may type: the text set by the program is always shown whole, and
// typing (or pasting) that would make a text longer than both the limit and
// what it already is, is refused.

#include <QPlainTextEdit>

class QLineEdit;
class QString;

namespace Gui {

void LimitTyping(QLineEdit* edit, int limit);
// Shows a text of any length in an edit with a typing limit, the cursor at the start.
void SetShownText(QLineEdit* edit, const QString& text);

class LimitedPlainTextEdit : public QPlainTextEdit {
public:
    explicit LimitedPlainTextEdit(QWidget* parent = nullptr, int limit = 0);
    void SetTypingLimit(int characters) { limit = characters; }
    int GetTypingLimit() const { return limit; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Whether inserting this many characters over the selection stays allowed.
    bool MayInsert(qsizetype count) const;

    int limit = 0;
};

}  // namespace Gui
