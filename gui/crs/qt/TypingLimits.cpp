/*
 * Applies a length limit to user input in single-line and multi-line edits while leaving
 * program-set text whole. Line edits get a validator that remembers the length shown, whereas the
 * plain text edit checks key presses and pasted text before they reach its base class.
 */
#include "gui/crs/qt/TypingLimits.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTextCursor>
#include <QValidator>

namespace Gui {

namespace {

// Refuses an edit that makes the text longer than both the limit and the text
// before it. The edit already holds the proposed text while it validates, so the
// length before is kept from every accepted change, and SetShownText sets it
// before the program shows a text.
class TypingLimitValidator : public QValidator {
public:
    TypingLimitValidator(QLineEdit* lineEdit, int maximum) : QValidator(lineEdit), limit(maximum)
    {
        // Starts from the text already in the edit, which may exceed the limit.
        shownLength = lineEdit->text().size();
        connect(lineEdit, &QLineEdit::textChanged, this, [this](const QString& text) { shownLength = text.size(); });
    }

    State validate(QString& input, int&) const override
    {
        // With limit 80 and 100 characters shown, an edit down to 99 passes and one up to 101 is
        // refused.
        if (input.size() > limit && input.size() > shownLength)
            return Invalid;
        return Acceptable;
    }

    void Show(qsizetype length) { shownLength = length; }

private:
    int limit;
    qsizetype shownLength = 0;
};

}  // namespace

void LimitTyping(QLineEdit* edit, int limit)
{
    // The edit is the validator's QObject parent and deletes it; setValidator itself takes no
    // ownership.
    if (edit)
        edit->setValidator(new TypingLimitValidator(edit, limit));
}

void SetShownText(QLineEdit* edit, const QString& text)
{
    if (!edit)
        return;
    // Must come before setText, so that a text above the limit is measured against its own length
    // and passes. An edit without this validator skips the step.
    if (auto* limit = dynamic_cast<TypingLimitValidator*>(const_cast<QValidator*>(edit->validator())))
        limit->Show(text.size());
    edit->setText(text);
    edit->setCursorPosition(0);
}

LimitedPlainTextEdit::LimitedPlainTextEdit(QWidget* parent, int characters) : QPlainTextEdit(parent), limit(characters)
{
}

bool LimitedPlainTextEdit::MayInsert(qsizetype count) const
{
    if (limit <= 0)
        return true;
    const QTextCursor cursor = textCursor();
    const qsizetype length = toPlainText().size();
    // With limit 10, 12 characters of which 3 are selected, and 2 typed, the result is 11: over
    // the limit but shorter than before, so allowed.
    const qsizetype after = length - (cursor.selectionEnd() - cursor.selectionStart()) + count;
    return after <= limit || after <= length;
}

void LimitedPlainTextEdit::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    // Keys such as Backspace carry unprintable text and must pass, or a full edit could not be
    // shortened.
    const bool inserts = !text.isEmpty() && (text.at(0).isPrint() || event->key() == Qt::Key_Return ||
                                             event->key() == Qt::Key_Enter || event->key() == Qt::Key_Tab);
    if (inserts && !isReadOnly() && !MayInsert(text.size())) {
        // Accepting the event keeps the swallowed key from travelling on to the parent widget.
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void LimitedPlainTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText() || limit <= 0) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QString text = source->text();
    const QTextCursor cursor = textCursor();
    // The selection is replaced, so it counts as free: limit 10, 8 characters and 3 selected leave
    // room for 5, and a longer paste is cut to that.
    const qsizetype room = limit - (toPlainText().size() - (cursor.selectionEnd() - cursor.selectionStart()));
    if (room <= 0)
        return;
    if (text.size() > room)
        text.truncate(room);
    insertPlainText(text);
}

}  // namespace Gui
