#pragma once
// The printf-style column layouts of the UKOOA builders, appended to a line
// with "." as decimal separator whatever the locale. Text widths count
// characters, not UTF-8 bytes; nothing is cut unless a function says so.

#include <string>
#include <string_view>

namespace Domain::UkooaColumns {

// "%<width>d", or "%0<width>d" with zeroPad (zeros after the sign).
void AppendInt(std::string& line, long long value, int width, bool zeroPad = false);
// "%<width>.<decimals>f", or "%0<width>.<decimals>f" with zeroPad. The exact
// binary value is rounded, as printf does. Non-finite values print as
// "nan", "inf" or "-inf", padded with blanks.
void AppendFixed(std::string& line, double value, int width, int decimals, bool zeroPad = false);
// True when AppendFixed of the value takes at most width characters: a wider
// text would shift every later column of its fixed-column record.
bool FitsFixed(double value, int width, int decimals);
// "%-<width>s" (leftAligned) or "%<width>s"; a longer text is kept whole.
void AppendText(std::string& line, std::string_view text, int width, bool leftAligned = true);
// "%+e": sign, one digit, six decimals and an exponent of at least two digits.
std::string FormatScientific(double value);
// An angle in radians as degrees, minutes and seconds to 3 decimals with its
// hemisphere letter: "%3d%2d%6.3f%c", or "%03d%02d%06.3f%c" with zeroPad
// (three-digit degrees for latitudes too).
std::string FormatAngle(double radians, bool latitude, bool zeroPad);
// The text cut to at most maxLength characters.
std::string_view Cut(std::string_view text, int maxLength);
// The text with every control character (below 0x20, and 0x7F) made a blank,
// then cut or padded with blanks to exactly width characters.
void FitLine(std::string& line, int width);

}  // namespace Domain::UkooaColumns
