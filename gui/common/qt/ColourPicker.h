#pragma once
// The colour picker of the forms: a tool button showing a square of its colour,
// whose menu offers a grid of colour cells and "More Colors..." (the colour
// dialog), and, when asked for, an "Automatic" entry above the cells. Colours are
// 0x00BBGGRR, as the project and the plot keep them.

#include <QToolButton>

#include <functional>
#include <vector>

class QAction;
class QColor;
class QIcon;
class QMenu;

namespace Gui {

QColor ColourToQColor(int colour);
int QColorToColour(const QColor& color);
// A square of the colour with a grey frame, size pixels wide and high.
QIcon ColourSquareIcon(int colour, int size);

class TColourPicker : public QToolButton {
public:
    explicit TColourPicker(QWidget* parent = nullptr);

    // Shows the colour; the handler is not called.
    void SetColour(int colour);
    int GetColour() const { return m_Colour; }
    // Called with the colour the user picked, after the button shows it.
    void SetColourPickedHandler(std::function<void(int colour)> handler) { m_Handler = std::move(handler); }
    // What a pick from the menu or the dialog does.
    void PickColour(int colour);
    // The colour dialog on the current colour; a chosen colour is picked.
    void ShowColourDialog();
    // Adds "Automatic" as the menu's first entry (once), which picks the colour.
    void SetAutomaticColour(int colour);
    // The colour dialog's custom colours (process-wide in Qt) come from the list
    // when it opens and go back into it, all of them, when a colour is chosen; a
    // cancelled dialog leaves the list and puts the ones it found back. The list is
    // not owned; null leaves the dialog's own.
    void SetCustomColours(std::vector<int>* colours) { m_CustomColours = colours; }

    // The colours of the cells, row by row, eight to a row.
    static const std::vector<int>& CellColours();

    QMenu* Menu = nullptr;
    QAction* AutomaticAction = nullptr;
    QAction* MoreColorsAction = nullptr;

private:
    int m_Colour = 0;
    int m_AutomaticColour = 0;
    std::vector<int>* m_CustomColours = nullptr;
    std::function<void(int)> m_Handler;
};

}  // namespace Gui
