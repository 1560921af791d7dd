#pragma once
// Fixed-width pieces of the report tables: numbers with "." whatever the
// locale, angles split into degrees, minutes and seconds (or decimal minutes)
// with the hemisphere letter. Widths count characters. Used by the report text
// sections and the writer base only.

#include <string>

namespace Domain::ReportColumns {

// Shot point decimals of the project bounded to what the tables can hold.
int ClampDecimals(int decimals);

// An angle in radians split for printing: magnitudes in the numbers, the sign
// in the letter. Seconds are rounded to 3 decimals and carried.
struct DMS {
    int degrees = 0;
    int minutes = 0;
    double seconds = 0.0;
    char hemisphere = ' ';
};
DMS SplitDMS(double radians, int axis);

// Minutes to the 4 printed decimals; 60.0000 is carried into the degree.
struct DM {
    int degrees = 0;
    double minutes = 0.0;
    char hemisphere = ' ';
};
DM SplitDM(double radians, int axis);

// "12° 34' 56.789" N" (degreeSigns) or "12 34 56.789 N"; the degrees take 2
// digits for a latitude, 3 for a longitude.
std::string FormatAngle(double radians, int axis, bool degreeSigns);

}  // namespace Domain::ReportColumns
