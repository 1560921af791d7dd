/*
 * Shows read-only text with line numbers at the left, a tinted caret line and an optional
 * highlighted range of columns on one line. Caret moves, text changes and SetColumnHighlight all
 * lead to UpdateExtraSelections, which rebuilds both highlights from the caret and the stored
 * line, start and length. The line numbers are drawn by a child widget that hands its painting
 * back to the editor. Lines and columns count from zero in the code; only the painted numbers
 * start at 1.
 */
#include "gui/main/setup/qt/TPreviewEdit.h"

#include <QFont>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>

#include <algorithm>

namespace Gui {

// Forwards its paint events because the block geometry needed for drawing is protected in
// QPlainTextEdit. It is a child of the editor it refers to, so Qt deletes it along with the
// editor.
class TPreviewEdit::Gutter : public QWidget {
public:
    explicit Gutter(TPreviewEdit& editor) : QWidget(&editor), editor(editor) {}
    QSize sizeHint() const override { return {GutterWidth, 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { editor.PaintGutter(event); }

private:
    TPreviewEdit& editor;
};

TPreviewEdit::TPreviewEdit(QWidget* parent) : QPlainTextEdit(parent), m_Gutter(new Gutter(*this))
{
    setReadOnly(true);
    // Read only, but the caret shows and moves, so that a line can be chosen.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font("DejaVu Sans Mono");
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(13);
    setFont(font);
    // Reserves the strip the gutter covers; without it the numbers would lie over the start of the
    // text.
    setViewportMargins(GutterWidth, 0, 0, 0);
    QObject::connect(this, &QPlainTextEdit::updateRequest, m_Gutter, [this](const QRect& rect, int dy) {
        // A nonzero dy means the text has scrolled, so the gutter moves by the same amount;
        // otherwise only the matching band is repainted.
        if (dy != 0)
            m_Gutter->scroll(0, dy);
        else
            m_Gutter->update(0, rect.y(), m_Gutter->width(), rect.height());
    });
    QObject::connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { UpdateExtraSelections(); });
    QObject::connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // The stored line number belonged to the previous text, so it is dropped before the
        // highlights are rebuilt.
        m_HighlightLine = -1;
        UpdateExtraSelections();
    });
    UpdateExtraSelections();
}

// An index outside the text gives nullopt, while an empty line gives an empty string.
std::optional<std::string> TPreviewEdit::Line(int index) const
{
    const QTextBlock block = document()->findBlockByNumber(index);
    if (index < 0 || !block.isValid())
        return std::nullopt;
    return block.text().toStdString();
}

int TPreviewEdit::CaretLineNumber() const { return textCursor().blockNumber(); }

std::string TPreviewEdit::CaretLine() const { return textCursor().block().text().toStdString(); }

void TPreviewEdit::SetColumnHighlight(int start, int length)
{
    // The highlight is tied to the line the caret is on now and stays there when the caret moves
    // away. A length of zero or less removes it.
    m_HighlightLine = length > 0 ? CaretLineNumber() : -1;
    m_HighlightStart = start;
    m_HighlightLength = length;
    UpdateExtraSelections();
}

std::string TPreviewEdit::HighlightedText() const
{
    const std::optional<std::string> line = Line(m_HighlightLine);
    if (!line)
        return {};
    // Goes back to QString so that start and length count characters as the highlight does, not
    // UTF-8 bytes.
    return QString::fromStdString(*line).mid(m_HighlightStart, m_HighlightLength).toStdString();
}

void TPreviewEdit::UpdateExtraSelections()
{
    QList<QTextEdit::ExtraSelection> selections;
    QTextEdit::ExtraSelection caretLine;
    caretLine.format.setBackground(QColor(232, 242, 254));
    caretLine.format.setProperty(QTextFormat::FullWidthSelection, true);
    caretLine.cursor = textCursor();
    // Works on a copy, so the user's own selection is kept.
    caretLine.cursor.clearSelection();
    selections.append(caretLine);

    const QTextBlock block = document()->findBlockByNumber(m_HighlightLine);
    if (m_HighlightLine >= 0 && block.isValid() && m_HighlightLength > 0) {
        QTextEdit::ExtraSelection columns;
        // The active colours are used so that the range looks the same when the window loses
        // focus.
        columns.format.setBackground(palette().color(QPalette::Active, QPalette::Highlight));
        columns.format.setForeground(palette().color(QPalette::Active, QPalette::HighlightedText));
        const int length = static_cast<int>(block.text().size());
        const int start = std::clamp(m_HighlightStart, 0, length);
        // Keeps the range inside the line: with 10 characters, start 8 and length 5, it covers 8
        // to 10. A start of 12 gives an empty range at the end.
        const int end = std::clamp(m_HighlightStart + m_HighlightLength, start, length);
        columns.cursor = QTextCursor(block);
        columns.cursor.setPosition(block.position() + start);
        columns.cursor.setPosition(block.position() + end, QTextCursor::KeepAnchor);
        selections.append(columns);
    }
    setExtraSelections(selections);
}

void TPreviewEdit::PaintGutter(QPaintEvent* event)
{
    QPainter painter(m_Gutter);
    painter.fillRect(event->rect(), QColor(240, 240, 240));
    painter.setPen(QColor(120, 120, 120));
    painter.setFont(font());
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    const int lineHeight = fontMetrics().height();
    // Starts at the first visible line and stops below the area being repainted, so the cost does
    // not grow with the length of the text.
    while (block.isValid() && top <= event->rect().bottom()) {
        if (block.isVisible())
            painter.drawText(0, top, GutterWidth - 6, lineHeight, Qt::AlignRight,
                             QString::number(block.blockNumber() + 1));
        top += qRound(blockBoundingRect(block).height());
        block = block.next();
    }
}

void TPreviewEdit::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    // Inside the frame but outside the viewport margins, which is where the reserved strip lies.
    const QRect area = contentsRect();
    m_Gutter->setGeometry(area.left(), area.top(), GutterWidth, area.height());
}

}  // namespace Gui
