#pragma once
// The distance scale bar of the plot, drawn along the panel below it: the longest
// length of 1, 2 or 5 times a power of ten grid units that fits in a quarter of the
// panel (longer where its labels would run into each other), in four blocks of
// alternating colour from near its left end, labelled "0", its half (when there is
// room) and its length with the unit; a label without room in the panel is left out. The colours are the
// layer's brush colour (the panel's background) and the colour that stands out on it.

#include <string>

#include "gui/plot/Plotter.h"

namespace Gui {

class ScaleBarPlotter : public Plotter {
public:
    // The grid unit, as the labels show it: "m" (lengths of 1000 and more are then
    // given in "km"), or a unit's name.
    void SetUnit(const std::string& unit) { m_Unit = unit; }
    const std::string& GetUnit() const { return m_Unit; }
    // The panel in pixels and the eastings at its two ends, which give the world size
    // of a pixel; nothing is drawn while they are not finite or the panel is empty.
    void SetSize(int width, int height) { m_Width = width, m_Height = height; }
    void SetRange(double westE, double eastE) { m_WestE = westE, m_EastE = eastE; }

    void Draw() override;

    // The longest of 1, 2 or 5 times a power of ten that does not exceed the length;
    // 0 for a length that is not positive and finite.
    static double BarLength(double longest);
    // The next longer of the lengths BarLength gives: 1, 2, 5, 10 times a power of ten.
    static double NextBarLength(double length);
    // The label of the bar's length: "500 m", "2 km", "250 ft(US)" (the unit as given).
    static std::string LengthText(double length, const std::string& unit);
    // What the labels divide lengths by: 1000 for metres from 1000 m on (shown in km), else 1.
    static double UnitDivisor(double length, const std::string& unit);

private:
    std::string m_Unit = "m";
    int m_Width = 0;
    int m_Height = 0;
    double m_WestE = 0.0;
    double m_EastE = 0.0;
};

}  // namespace Gui
