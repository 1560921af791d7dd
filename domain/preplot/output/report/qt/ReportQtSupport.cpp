/*
 * Holds the conversions between the report's own types and Qt's: fonts, colours, strings,
 * pictures, rich text and files. ReportFont and ReportColour also serve RichTextToHtml, so rich
 * text gets the same font families and colours as drawn text. Failures come back as a null image
 * or false. The one state kept between calls is the fixed-pitch character width, measured once.
 */
#include "domain/preplot/output/report/qt/ReportQtSupport.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QSaveFile>
#include <QString>
#include <algorithm>
#include <cstring>

#include "domain/preplot/output/report/ReportBitmap.h"
#include "domain/preplot/output/report/ReportWriter.h"

namespace App {

namespace {

constexpr const char* ProportionalFamily = "DejaVu Sans";
constexpr const char* FixedPitchFamily = "DejaVu Sans Mono";

// Consolas advances 1126 of its 2048 units an em from one character to the next:
// the report's fixed-pitch rows (81 characters of 11 points) were laid out for it.
constexpr double ConsolasAdvancePerEm = 1126.0 / 2048.0;
// Measured at this many pixels an em, unhinted.
constexpr int MeasuringEm = 2048;

// The size the fixed-pitch stand-in takes for Consolas of the given size: as wide a
// row, so that a row laid out for the page's body stays on one line (DejaVu Sans
// Mono is about a tenth wider).
double FixedPitchStandInSize(const QFont& standIn, double consolasSize)
{
    // Measured on the first call and reused for every later size, since the value is a ratio to
    // the em. If no width can be measured, the Consolas ratio is used, which leaves the size
    // unchanged.
    static const double advancePerEm = [&standIn] {
        QFont probe = standIn;
        probe.setPixelSize(MeasuringEm);
        const double advance = QFontMetricsF(probe).horizontalAdvance(QLatin1Char('0'));
        return advance > 0.0 ? advance / MeasuringEm : ConsolasAdvancePerEm;
    }();
    return consolasSize * std::min(1.0, ConsolasAdvancePerEm / advancePerEm);
}

}  // namespace

QFont ReportFont(const Style& style)
{
    QFont font;
    if (style.fontName == "Arial") {
        font.setFamily(ProportionalFamily);
        font.setStyleHint(QFont::SansSerif);
    } else if (style.fontName == "Consolas") {
        font.setFamily(FixedPitchFamily);
        font.setStyleHint(QFont::Monospace);
        font.setFixedPitch(true);
    } else {
        font.setFamily(ToQString(style.fontName));
    }
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Qt does not accept a point size of zero or less, so such a style gets 1 point.
    const double size = style.size > 0 ? style.size : 1;
    font.setPointSizeF(style.fontName == "Consolas" ? FixedPitchStandInSize(font, size) : size);
    // Report text is drawn as written: no ligatures ("fi" stays two letters for
    // readers and searches) and no kerning, which also spares the shaping.
    font.setKerning(false);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QColor ReportColour(int windowsColour)
{
    // Red is in the lowest byte: 0x00FF8000 becomes red 0, green 128, blue 255. The top byte is
    // ignored.
    return QColor(windowsColour & 0xFF, (windowsColour >> 8) & 0xFF, (windowsColour >> 16) & 0xFF);
}

QString ToQString(const std::string& text)
{
    // The length is passed along, so the text does not end at an embedded zero byte.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QImage ToQImage(const ReportBitmap& bitmap)
{
    if (bitmap.IsEmpty())
        return QImage();
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGBA8888);
    const std::size_t rowBytes = static_cast<std::size_t>(bitmap.Width()) * 4;
    // The source rows are read as packed, four bytes a pixel in RGBA order; scanLine finds each
    // target row whatever the image's own row length.
    const std::uint8_t* source = bitmap.Pixels().data();
    for (int y = 0; y < bitmap.Height(); ++y)
        std::memcpy(image.scanLine(y), source + rowBytes * static_cast<std::size_t>(y), rowBytes);
    return image;
}

QImage LoadReportPicture(const std::string& path)
{
    QImage image;
    if (!image.load(ToQString(path)) || image.width() <= 0 || image.height() <= 0)
        return QImage();
    return image;
}

}  // namespace App

#include <vector>

#include "app/ListUtils.h"
#include "domain/preplot/output/report/RichTextDocument.h"

namespace App {

const char* const EmptyPictureFailure = "Cannot draw a picture without pixels";

QString RichTextToHtml(const RichTextDocument& document)
{
    QString html;
    for (const RichTextParagraph& paragraph : document.Paragraphs()) {
        // Without pre-wrap, HTML would collapse runs of spaces in the text.
        html += QStringLiteral("<p style=\"margin:0; white-space:pre-wrap\">");
        for (const RichTextRun& run : paragraph.runs) {
            const RichTextFormat& format = run.format;
            const QFont font =
                ReportFont(Style{format.fontName, format.size, format.bold, format.italic, format.colour, 0});
            html += QStringLiteral(
                        "<span style=\"font-family:'%1'; font-size:%2pt; font-weight:%3; font-style:%4; color:%5%6\">")
                        .arg(font.family())
                        .arg(format.size > 0 ? format.size : 1)
                        .arg(format.bold ? 700 : 400)
                        .arg(format.italic ? QStringLiteral("italic") : QStringLiteral("normal"))
                        .arg(ReportColour(format.colour).name(),
                             format.underline ? QStringLiteral("; text-decoration:underline") : QString());
            // Escaping keeps characters such as < and & as text instead of markup.
            html += ToQString(run.text).toHtmlEscaped();
            html += QStringLiteral("</span>");
        }
        // A paragraph without runs gets a non-breaking space so that the blank line keeps its
        // height.
        if (paragraph.runs.empty())
            html += QStringLiteral("&nbsp;");
        html += QStringLiteral("</p>");
    }
    return html;
}

bool WriteTextFileLines(ReportWriter& writer, const std::string& path)
{
    std::vector<std::string> lines;
    if (!Utils::ReadLinesFromFile(path, lines))
        return false;
    writer.WriteLines(lines);
    return true;
}

// Only spaces and tabs count as blank; an empty text is not visible, while a line break alone
// would be.
bool IsVisibleText(const std::string& text) { return text.find_first_not_of(" \t") != std::string::npos; }

std::string PictureReadFailure(const std::string& path) { return "Cannot read picture file: " + path; }

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& error)
{
    // QSaveFile writes to a temporary file and replaces the target on commit, so each early return
    // leaves the old content in place.
    QSaveFile file(ToQString(path));
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString().toStdString();
        return false;
    }
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        // Read before cancelWriting, which sets an error message of its own.
        error = file.errorString().toStdString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = file.errorString().toStdString();
        return false;
    }
    return true;
}

}  // namespace App
