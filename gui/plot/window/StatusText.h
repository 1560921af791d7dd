#pragma once
// The fourteen texts of the plot window's two status bars: where the cursor is in
// every coordinate system the survey uses, the preplot lines' total lengths and the
// last measure. Numbers use "." in every locale.

#include <string>

namespace Gui {

struct StatusText {
    // All fourteen empty.
    void Clear() { *this = StatusText(); }
    bool HasMeasure() const { return !MeasureDE.empty() || !MeasureDN.empty(); }

    std::string Easting;
    std::string Northing;
    std::string Latitude;
    std::string Longitude;
    std::string BinI;
    std::string BinJ;
    std::string MeasureDE;
    std::string MeasureDN;
    std::string MeasureDistance;
    std::string MeasureAzimuth;
    std::string LineNumber;
    std::string ShotPoint;
    std::string GridLength;
    std::string EllipsoidalLength;
};

// The label, then the value with the decimals ("%.*f" with "."): "E: " and 500000.04
// with 1 give "E: 500000.0".
std::string LabelledFixed(const std::string& label, double value, int decimals);
// The label, then the value rounded half up to one decimal (the "0.0" pattern).
std::string LabelledOneDecimal(const std::string& label, double value);
// Shot point decimals as a damaged project may hold them, kept within 0 to 3.
int ClampShotPointDecimals(int decimals);
// The clockwise bearing from grid north of an offset, in degrees from 0 to 360.
double MeasureAzimuthDegrees(double dE, double dN);

}  // namespace Gui
