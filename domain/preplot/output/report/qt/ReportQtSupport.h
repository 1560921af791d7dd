#pragma once
// What the Qt back ends of the report writer share: the report fonts on this
// platform, Windows colour values as Qt colours, and pictures as Qt images.

#include <string>
#include <string_view>

class QColor;
class QFont;
class QImage;
class QString;

namespace App {

struct Style;
class ReportBitmap;

// "Arial" is drawn with DejaVu Sans and "Consolas" with DejaVu Sans Mono (both of
// fonts-dejavu-core, embedded in every PDF), the latter at the size whose rows are
// as wide as Consolas rows of the size asked; other names are asked of the font
// system as they are. Metrics are unhinted so that widths scale with the device,
// and the fixed-pitch face keeps every character one width.
QFont ReportFont(const Style& style);
// 0x00BBGGRR.
QColor ReportColour(int windowsColour);
QString ToQString(const std::string& text);
// Replaces the file's content with the bytes through QSaveFile: a failed write leaves
// the file as it was; false with the system's message in error.
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& error);
// A copy of the bitmap's pixels.
QImage ToQImage(const ReportBitmap& bitmap);
// Bitmap, JPEG, PNG and the other formats Qt reads; a null image when the file is
// missing, does not decode or has a zero side.
QImage LoadReportPicture(const std::string& path);

}  // namespace App

namespace App {

class RichTextDocument;
class ReportWriter;

// The document as HTML for QTextDocument: one paragraph per line, each run in its
// own font, size, weight, slant and colour.
QString RichTextToHtml(const RichTextDocument& document);

// IncludeTextFile of the back ends: every line of the file through WriteLine;
// false, writing nothing, when the file cannot be read.
bool WriteTextFileLines(ReportWriter& writer, const std::string& path);

// True when the text has something other than blanks to show.
bool IsVisibleText(const std::string& text);

// The error texts of the drawing back ends.
std::string PictureReadFailure(const std::string& path);
extern const char* const EmptyPictureFailure;

}  // namespace App
