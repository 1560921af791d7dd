#pragma once
// The builder of the lines of a UKOOA P1/90, SPS or P6/98 file. The output
// writer opens the file as an App::StreamWriter, asks UkooaFileBuilder::Create
// for the builder of its file type, hands it the header once, then asks for its
// own header values, comments and one point record per point, and destroys the
// builder before it closes the writer. Every line goes to the writer as soon as
// it is made (Windows-1252, CR LF); write failures land in the writer's error
// list, where the caller finds them at Close.
//
// Fixed columns count characters, not bytes. Control characters in any text are
// written as blanks, so no text can start a line of its own.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/DateTime.h"
#include "domain/px11/header/ukooa/UkooaDataRecord.h"

namespace App {
class StreamWriter;
}

namespace Domain {

struct UkooaHeader;
struct UkooaGeodeticsEPSG;

// File types of UkooaFileBuilder::Create.
enum UkooaFileType {
    UkooaP190 = 0,
    UkooaSPSRevision1 = 1,  // "SPS001,01.10.90(Shell EP 90-2935)"
    UkooaSPSRevision2 = 2,  // SPS 2.1
    UkooaP698 = 4,
};

inline bool IsSPSFileType(int fileType) { return fileType == UkooaSPSRevision1 || fileType == UkooaSPSRevision2; }

// Tunes the record layouts; writers start from the defaults and change single fields.
struct UkooaFileBuilderParms {
    bool writeWaterDepth = true;     // P1/90 point records carry the water depth
    bool writeDayTime = true;        // P1/90 point records carry day of year and time
    bool shortPointRecords = false;  // SPS point records without depths, elevation and time
    bool microsecondTime = false;    // seconds with six decimals; records become wider
    bool extendedRecords = false;    // SPS records with 27 further columns (107 in all)
    bool cRecords = false;           // SPS records that ask for it are written as "C" records
    std::string recordLabel;         // name in SPS "C" records, first 7 characters kept
    // Northings of 10,000,000 or more: 0 reduced by 10,000,000, 1 written without
    // decimals, 2 no decimals for any coordinate.
    int northingMode = 0;
};

// "0"-"9", "A"-"Z", "a"-"z" for 0 to 61; a blank for anything else.
char UkooaIdCharacter(int n);

struct UkooaPositionLine {
    std::string label;
    std::string trailingText;
    double latitude = 0.0;  // radians
    double longitude = 0.0;
    double easting = 0.0;
    double northing = 0.0;
};

struct UkooaReceiverGroup {
    int groupNumber = 0;
    double easting = 0.0;
    double northing = 0.0;
    double cableDepth = 0.0;
};

using UkooaReceiverGroups = std::map<int, std::vector<UkooaReceiverGroup>>;

struct UkooaFLine {
    static constexpr double NoValue = -999999999.9;

    std::string name;
    int number = 0;
    std::string description;
    double value = NoValue;
    UkooaRecordTime time;
};

class UkooaFileBuilder {
public:
    using Clock = std::function<App::TDateTime()>;

    // A new builder for file type 0, 1, 2 or 4 (UkooaFileType) writing to the
    // writer, which stays the caller's; none for any other file type. A null
    // writer makes a builder that drops its lines.
    static std::unique_ptr<UkooaFileBuilder> Create(int fileType, App::StreamWriter* writer,
                                                    UkooaFileBuilderParms parms);

    virtual ~UkooaFileBuilder() = default;
    UkooaFileBuilder(const UkooaFileBuilder&) = delete;
    UkooaFileBuilder& operator=(const UkooaFileBuilder&) = delete;

    // General block, geodetic block, the header's extra lines, its comments.
    virtual void WriteHeader(const UkooaHeader& header) = 0;
    virtual void WriteGeneralHeader(const UkooaHeader& header) = 0;
    virtual void WriteGeodeticHeader(const UkooaGeodeticsEPSG& geodetics) = 0;
    virtual void WriteWaypoint(double easting, double northing) = 0;
    // One line of exactly 80 columns.
    virtual void WriteLine(const std::string& text) = 0;
    virtual void WriteHeaderLine(const std::string& code, const std::string& label, const std::string& value) = 0;
    // One comment line per line of the text.
    virtual void WriteComment(const std::string& text) = 0;
    virtual void WriteComments(const std::vector<std::string>& texts) = 0;
    // A header line with the comment record code.
    virtual void WriteHeaderValue(const std::string& label, const std::string& value) = 0;
    // The same; nothing for an empty value.
    virtual void WriteHeaderValueIfGiven(const std::string& label, const std::string& value) = 0;
    // Written at its own length, neither cut nor padded.
    virtual void WritePositionLine(const UkooaPositionLine& position) = 0;
    virtual void WritePointRecord(const UkooaDataRecord& record) = 0;
    // "R" lines of P1/90; nothing in the other formats.
    virtual void WriteReceiverGroups(const UkooaReceiverGroups& groups) = 0;
    virtual void WriteFRecord(const UkooaFLine& line) = 0;
    virtual void WriteEOF() = 0;
    // "H2600" (P1/90), "H26" (SPS), "H2100" (P6/98).
    virtual std::string GetCommentCode() = 0;
    // A header line whose value is the six texts in columns of 24, 4, 4, 4, 4 and 4.
    virtual void WriteHeaderRow(const std::string& code, const std::string& label,
                                const std::vector<std::string>& columns) = 0;

    // Set by P1/90 once a northing was written reduced by 10,000,000.
    bool northingOffsetApplied = false;

    // The clock of the default issue date; App::Now unless replaced.
    void SetClock(Clock clock) { clock_ = std::move(clock); }
    App::TDateTime CurrentTime() const { return clock_ ? clock_() : App::Now(); }

protected:
    UkooaFileBuilder() = default;

private:
    Clock clock_;
};

}  // namespace Domain
