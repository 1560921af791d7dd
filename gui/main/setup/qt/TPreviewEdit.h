#pragma once
// The external data form's preview: a read-only plain text view in a fixed-pitch
// font with a 60-pixel gutter of line numbers, the caret's line marked, and one
// highlighted run of columns (the fields the selected format characters describe).

#include <QPlainTextEdit>

#include <optional>
#include <string>

namespace Gui {

class TPreviewEdit : public QPlainTextEdit {
public:
    static constexpr int GutterWidth = 60;

    explicit TPreviewEdit(QWidget* parent = nullptr);

    // The line's text (0-based line), none past the last line.
    std::optional<std::string> Line(int index) const;
    int CaretLineNumber() const;
    std::string CaretLine() const;
    // Highlights length columns of the caret's line from start; length 0 clears it.
    void SetColumnHighlight(int start, int length);
    // The highlighted text, empty without a highlight.
    std::string HighlightedText() const;
    int GetHighlightLine() const { return m_HighlightLine; }

    // Paints the line numbers of the visible lines (the gutter calls it).
    void PaintGutter(QPaintEvent* event);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Gutter;

    void UpdateExtraSelections();

    Gutter* m_Gutter = nullptr;
    int m_HighlightLine = -1;
    int m_HighlightStart = 0;
    int m_HighlightLength = 0;
};

}  // namespace Gui
