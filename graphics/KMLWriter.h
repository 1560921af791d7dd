#pragma once
// A KML 2.2 document of point and line-string placemarks, written line by line (nothing
// of the document is kept) into a .kml text file or into the single entry of a .kmz
// archive. Calling order: Open, any mix of WritePlacemark and WriteLineString, Close.
//
// The document is UTF-8, as its declaration says. Names and descriptions are escaped
// (& < > " ') and characters XML 1.0 does not allow are dropped, so that any text gives
// a well-formed document; numbers are written with "." whatever the locale.

#include "app/ModuleErrorHandler.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace App {

class StreamWriter;

// Degrees and metres.
struct KMLPoint {
    KMLPoint() = default;
    KMLPoint(double latitude, double longitude, double altitude)
        : latitude(latitude), longitude(longitude), altitude(altitude) {}

    double latitude = 0.0;
    double longitude = 0.0;
    double altitude = 0.0;
};

class KMLWriter : public ModuleErrorHandler {
public:
    // With absoluteAltitude every geometry carries <altitudeMode>absolute</altitudeMode>.
    explicit KMLWriter(bool absoluteAltitude);
    // Releases the output without the closing lines (a .kmz archive is still finished).
    ~KMLWriter();
    KMLWriter(const KMLWriter&) = delete;
    KMLWriter& operator=(const KMLWriter&) = delete;

    // path is the .kml path. With kmz the output is the archive at path with the
    // extension "kmz", holding one entry named with path's file name; no .kml is written
    // then. Writes the opening lines. False, with the output's error, when it cannot be
    // created; later writes then do nothing.
    bool Open(const std::string& path, bool kmz);
    // One placemark each; nothing without an open output.
    void WritePlacemark(std::string_view name, std::string_view description, const KMLPoint& point);
    // A line string of millions of points asks stopped (when given) every few
    // thousand points while its coordinates are made, and then between the parts
    // of a megabyte they are written in; once it says so the result is false and
    // the placemark is left out (stopped while made) or unfinished (while written).
    bool WriteLineString(std::string_view name, std::string_view description, const std::vector<KMLPoint>& points,
                         const std::function<bool()>& stopped = {});
    // Writes the closing lines and completes the file or archive. False, with the
    // output's error text, when a write, the close or the archive's finish failed, and
    // when no document was open.
    bool Close();
    // Drops the output as it is (its destructor closes the file or finishes the archive).
    void ReleaseOutput();

    bool IsOpen() const { return output != nullptr; }
    // The errno of the output's first failure (0 without one), for the caller's message.
    int GetErrorNumber() const { return errorNumber; }

    // The text of one name or description as written between its tags.
    static std::string EscapeText(std::string_view text);

    const bool absoluteAltitude;

private:
    bool WriteGeometry(std::string_view name, std::string_view description, std::string_view kind,
                       const KMLPoint* points, std::size_t count, const std::function<bool()>& stopped);
    void WriteLine(int indent, std::string_view text);
    // The text escaped between the start and end tags.
    void WriteElement(int indent, std::string_view tag, std::string_view text);

    std::unique_ptr<StreamWriter> output;
    std::string line;         // reused for every line
    std::string coordinates;  // the coordinates line, made before the placemark is begun
    int errorNumber = 0;
};

}  // namespace App
