/*
 * Converts colours between the packed form and QColor, and builds a tool button whose popup menu
 * picks one. A cell click, the "Automatic" entry and an accepted dialog all end in PickColour,
 * which stores the colour through SetColour and only then calls the handler. The custom colours
 * belong to the whole process, so ShowColourDialog swaps the list in around the dialog and takes a
 * snapshot first.
 */
#include "gui/common/qt/ColourPicker.h"

#include <QColor>
#include <QColorDialog>
#include <QGridLayout>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QWidgetAction>

namespace Gui {

namespace {

constexpr int CellsPerRow = 8;
constexpr int CellSize = 18;
constexpr int ButtonSquareSize = 14;

// 0x00BBGGRR from the usual 0xRRGGBB.
constexpr int FromRgb(int rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF); }

}  // namespace

// Red is the low byte: 0x00794E1F gives red 0x1F, green 0x4E and blue 0x79. Bits above the low 24
// are ignored.
QColor ColourToQColor(int colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

// The alpha of the colour is dropped, so the top byte stays 0.
int QColorToColour(const QColor& color) { return color.red() | (color.green() << 8) | (color.blue() << 16); }

QIcon ColourSquareIcon(int colour, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(ColourToQColor(colour));
    QPainter painter(&pixmap);
    painter.setPen(QColor(128, 128, 128));
    // A one-pixel outline reaches one pixel beyond the given width and height, so size - 1 keeps
    // the right and bottom edges inside the pixmap.
    painter.drawRect(0, 0, size - 1, size - 1);
    return QIcon(pixmap);
}

const std::vector<int>& TColourPicker::CellColours()
{
    // Built on the first call and then shared by all pickers. The table is written as 0xRRGGBB and
    // converted once: 0x993300 is stored as 0x003399.
    static const std::vector<int> colours = [] {
        const int rgb[] = {
            0x000000, 0x993300, 0x333300, 0x003300, 0x003366, 0x000080, 0x333399, 0x333333,  //
            0x800000, 0xFF6600, 0x808000, 0x008000, 0x008080, 0x0000FF, 0x666699, 0x808080,  //
            0xFF0000, 0xFF9900, 0x99CC00, 0x339966, 0x33CCCC, 0x3366FF, 0x800080, 0x969696,  //
            0xFF00FF, 0xFFCC00, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x00CCFF, 0x993366, 0xC0C0C0,  //
            0xFF99CC, 0xFFCC99, 0xFFFF99, 0xCCFFCC, 0xCCFFFF, 0x99CCFF, 0xCC99FF, 0xFFFFFF,
        };
        std::vector<int> cells;
        for (int value : rgb)
            cells.push_back(FromRgb(value));
        return cells;
    }();
    return colours;
}

TColourPicker::TColourPicker(QWidget* parent) : QToolButton(parent)
{
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setAutoRaise(true);
    setIconSize(QSize(ButtonSquareSize, ButtonSquareSize));
    Menu = new QMenu(this);

    auto* cells = new QWidget(Menu);
    auto* grid = new QGridLayout(cells);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(2);
    const std::vector<int>& colours = CellColours();
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const int colour = colours[i];
        auto* cell = new QToolButton(cells);
        cell->setAutoRaise(true);
        cell->setIcon(ColourSquareIcon(colour, CellSize - 4));
        cell->setIconSize(QSize(CellSize - 4, CellSize - 4));
        cell->setFixedSize(CellSize + 2, CellSize + 2);
        // A click on a widget inside a QWidgetAction does not close the menu, so it is hidden by
        // hand, and before the handler runs. The colour is captured by value because the loop
        // variable is gone by then.
        QObject::connect(cell, &QToolButton::clicked, this, [this, colour] {
            Menu->hide();
            PickColour(colour);
        });
        // Cell 10 lands in row 1, column 2.
        grid->addWidget(cell, static_cast<int>(i) / CellsPerRow, static_cast<int>(i) % CellsPerRow);
    }
    auto* cellsAction = new QWidgetAction(Menu);
    cellsAction->setDefaultWidget(cells);
    Menu->addAction(cellsAction);
    Menu->addSeparator();
    MoreColorsAction = Menu->addAction("More Colors...");
    QObject::connect(MoreColorsAction, &QAction::triggered, this, [this] { ShowColourDialog(); });
    setMenu(Menu);
    SetColour(0);
}

void TColourPicker::SetColour(int colour)
{
    // Keeps GetColour within 0 to 0xFFFFFF: -1 becomes white.
    m_Colour = colour & 0xFFFFFF;
    setIcon(ColourSquareIcon(m_Colour, ButtonSquareSize));
}

void TColourPicker::PickColour(int colour)
{
    SetColour(colour);
    if (m_Handler)
        m_Handler(m_Colour);
}

void TColourPicker::SetAutomaticColour(int colour)
{
    // Stored before the early return, so a later call changes the colour of the existing entry:
    // its slot reads the member when clicked.
    m_AutomaticColour = colour;
    if (AutomaticAction)
        return;
    AutomaticAction = new QAction("Automatic", Menu);
    Menu->insertAction(Menu->actions().isEmpty() ? nullptr : Menu->actions().front(), AutomaticAction);
    QObject::connect(AutomaticAction, &QAction::triggered, this, [this] { PickColour(m_AutomaticColour); });
}

void TColourPicker::ShowColourDialog()
{
    // The snapshot must be taken before the list overwrites the slots, or a cancel would have
    // nothing to restore.
    const int slotCount = QColorDialog::customCount();
    std::vector<QColor> before;
    for (int i = 0; i < slotCount; ++i)
        before.push_back(QColorDialog::customColor(i));
    if (m_CustomColours) {
        // A list shorter than the slots leaves the remaining ones as they were; entries beyond the
        // slots are not loaded.
        for (int i = 0; i < slotCount && i < static_cast<int>(m_CustomColours->size()); ++i)
            QColorDialog::setCustomColor(i, ColourToQColor((*m_CustomColours)[i]));
    }
    QColorDialog dialog(ColourToQColor(m_Colour), this);
    const bool chosen = dialog.exec() == QDialog::Accepted && dialog.selectedColor().isValid();
    // After a choice the list has exactly slotCount entries, whatever its length was before. With
    // a null list neither branch runs, and the slots keep whatever the dialog left in them.
    if (chosen && m_CustomColours) {
        m_CustomColours->clear();
        for (int i = 0; i < slotCount; ++i)
            m_CustomColours->push_back(QColorToColour(QColorDialog::customColor(i)));
    } else if (m_CustomColours) {
        for (int i = 0; i < slotCount; ++i)
            QColorDialog::setCustomColor(i, before[i]);
    }
    // Comes last so that the handler already finds the updated custom colours in the list.
    if (chosen)
        PickColour(QColorToColour(dialog.selectedColor()));
}

}  // namespace Gui
