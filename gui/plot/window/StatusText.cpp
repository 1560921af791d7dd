/*
 * Builds status bar numbers as label plus fixed-decimal text, and turns a measured offset into a
 * bearing.
 */
#include "gui/plot/window/StatusText.h"

#include <algorithm>

#include "app/MathUtils.h"
#include "app/StringUtils.h"

namespace Gui {

std::string LabelledFixed(const std::string& label, double value, int decimals)
{
    return label + Utils::FormatFloat(value, decimals);
}

std::string LabelledOneDecimal(const std::string& label, double value)
{
    return label + Utils::FormatFloat(Utils::RoundTo(value, 1), 1);
}

int ClampShotPointDecimals(int decimals) { return std::clamp(decimals, 0, 3); }

double MeasureAzimuthDegrees(double dE, double dN)
{
    // With dE first the angle runs clockwise from north; dE -1, dN 0 gives -90, raised to 270
    // below.
    double azimuth = Utils::SafeAtan2(dE, dN) * 57.29577951308232;
    if (azimuth < 0.0)
        azimuth += 360.0;
    return azimuth;
}

}  // namespace Gui
