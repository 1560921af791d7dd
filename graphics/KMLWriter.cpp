/*
 * Turns points into KML placemarks and sends the text to a stream writer for a plain file or a zip
 * archive. Open creates the output and writes the header, WritePlacemark and WriteLineString both
 * go through WriteGeometry, and Close writes the footer and releases the output. The output
 * pointer doubles as the open state, so after a failed Open or a Close the placemark calls do
 * nothing. Errors are copied out of the stream writer before it is released, because it is
 * destroyed then.
 */
#include "graphics/KMLWriter.h"

#include "app/FileUtils.h"
#include "app/PeriodicStop.h"
#include "app/StreamWriter.h"
#include "app/StringUtils.h"

#include <charconv>
#include <system_error>

namespace App {

namespace {

constexpr std::string_view KMLNamespace = "http://www.opengis.net/kml/2.2";

// XML 1.0 Char: tab, line feed, carriage return, and the ranges below without the
// surrogates and U+FFFE, U+FFFF.
bool IsXmlCharacter(char32_t c) {
    if (c < 0x20) return c == 0x09 || c == 0x0A || c == 0x0D;
    return c <= 0xD7FF || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Lets plain ASCII text skip the decoding loop. Tabs and other bytes below 0x20 give false too;
// the slow path then decides which of them stay.
bool NeedsNoEscape(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || byte < 0x20 || c == '&' || c == '<' || c == '>' || c == '"' || c == '\'') return false;
    }
    return true;
}

// Fixed notation with "." (to_chars never follows the locale); "%0.8f" and "%0.1f" alike.
void AppendFixed(std::string& out, double value, int decimals) {
    char buffer[64];
    if (const char* end = Utils::ToCharsFixed(buffer, buffer + sizeof buffer, value, decimals)) {
        out.append(buffer, static_cast<std::size_t>(end - buffer));
    } else {
        out += Utils::FormatFloat(value, decimals);  // beyond the buffer: about 1e55 and more
    }
}

// "<longitude>,<latitude>,<altitude>".
void AppendTuple(std::string& out, const KMLPoint& point) {
    // KML wants longitude first, the reverse of the KMLPoint constructor. Eight decimals of a
    // degree are about a millimetre on the ground.
    AppendFixed(out, point.longitude, 8);
    out += ',';
    AppendFixed(out, point.latitude, 8);
    out += ',';
    AppendFixed(out, point.altitude, 1);
}

void AppendEscaped(std::string& out, std::string_view text) {
    if (NeedsNoEscape(text)) {
        out.append(text);
        return;
    }
    for (std::size_t pos = 0; pos < text.size();) {
        // A byte that is not UTF-8 comes back as its own value and is kept as that character.
        const char32_t c = Utils::Utf8Next(text, pos);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            // Other characters are dropped, not written as numeric references, since XML 1.0 does
            // not allow references to them either.
            if (IsXmlCharacter(c)) Utils::AppendUtf8(out, c);
        }
    }
}

}  // namespace

KMLWriter::KMLWriter(bool absoluteAltitude) : absoluteAltitude(absoluteAltitude) {}

KMLWriter::~KMLWriter() = default;

std::string KMLWriter::EscapeText(std::string_view text) {
    std::string escaped;
    AppendEscaped(escaped, text);
    return escaped;
}

bool KMLWriter::Open(const std::string& path, bool kmz) {
    ReleaseOutput();
    if (kmz) {
        output.reset(CreateZipStreamWriter(Utils::ChangeExtension(path, "kmz"), Utils::GetFileName(path),
                                           TextEncoding::Utf8));
    } else {
        output.reset(CreateTextStreamWriter(path, TextEncoding::Utf8));
    }
    if (!output || output->HasErrors()) {
        if (output) {
            AddErrors(output->GetErrors());
            errorNumber = output->GetErrorNumber();
        }
        // Without this a failed writer would stay in output, and IsOpen and the writes would take
        // the document for open.
        ReleaseOutput();
        return false;
    }
    WriteLine(0, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    line.assign("<kml xmlns=\"").append(KMLNamespace).append("\">");
    output->WriteLine(line);
    WriteLine(2, "<Document>");
    return true;
}

void KMLWriter::WritePlacemark(std::string_view name, std::string_view description, const KMLPoint& point) {
    (void)WriteGeometry(name, description, "Point", &point, 1, {});
}

bool KMLWriter::WriteLineString(std::string_view name, std::string_view description,
                                const std::vector<KMLPoint>& points, const std::function<bool()>& stopped) {
    return WriteGeometry(name, description, "LineString", points.data(), points.size(), stopped);
}

bool KMLWriter::Close() {
    if (!output) return false;
    WriteLine(2, "</Document>");
    WriteLine(0, "</kml>");
    const bool closed = output->Close();
    if (!closed) {
        AddErrors(output->GetErrors());
        errorNumber = output->GetErrorNumber();
    }
    ReleaseOutput();
    return closed;
}

void KMLWriter::ReleaseOutput() { output.reset(); }

bool KMLWriter::WriteGeometry(std::string_view name, std::string_view description, std::string_view kind,
                              const KMLPoint* points, std::size_t count, const std::function<bool()>& stopped) {
    // False is kept for a stop, so a missing output counts as done.
    if (!output) return true;
    App::PeriodicStop stop(stopped);
    // The tuples are made before the placemark's first tag goes out, so a stop in this loop leaves
    // the document as it was.
    coordinates.assign(8, ' ').append("<coordinates>");
    for (std::size_t i = 0; i < count; ++i) {
        if (stop.Step()) {
            coordinates.clear();
            return false;
        }
        if (i > 0) coordinates += ' ';
        AppendTuple(coordinates, points[i]);
    }
    coordinates.append("</coordinates>");
    WriteLine(4, "<Placemark>");
    WriteElement(6, "name", name);
    WriteElement(6, "description", description);
    line.assign(6, ' ').append("<").append(kind).append(">");
    output->WriteLine(line);
    // KML puts altitudeMode ahead of coordinates; without it the geometry is clamped to the ground
    // by default.
    if (absoluteAltitude) WriteLine(6, "<altitudeMode>absolute</altitudeMode>");
    // Millions of points make tens of megabytes, compressed into a .kmz: written in
    // parts, with the stop asked between them (a stopped placemark is left unfinished).
    constexpr std::size_t BytesPerPart = std::size_t{1} << 20;
    std::size_t start = 0;
    if (stopped) {
        // The strict comparison leaves a remainder for the WriteLine below. With 2500000 bytes,
        // two parts of 1048576 go out here and 402848 bytes remain.
        for (; coordinates.size() - start > BytesPerPart; start += BytesPerPart) {
            if (stopped()) return false;
            output->WritePart(coordinates.substr(start, BytesPerPart));
        }
    }
    output->WriteLine(start == 0 ? coordinates : coordinates.substr(start));
    line.assign(6, ' ').append("</").append(kind).append(">");
    output->WriteLine(line);
    WriteLine(4, "</Placemark>");
    return true;
}

void KMLWriter::WriteLine(int indent, std::string_view text) {
    // line is overwritten first, so text must not be a view into it.
    line.assign(static_cast<std::size_t>(indent), ' ').append(text);
    output->WriteLine(line);
}

void KMLWriter::WriteElement(int indent, std::string_view tag, std::string_view text) {
    line.assign(static_cast<std::size_t>(indent), ' ').append("<").append(tag).append(">");
    // Only the text is escaped; tag goes out as given and must be a valid element name.
    AppendEscaped(line, text);
    line.append("</").append(tag).append(">");
    output->WriteLine(line);
}

}  // namespace App
