#pragma once
// What the P1/90, SPS and P6/98 builders share: the order of a header, comment
// lines, header rows, the fitting of every line to its record width, the small
// number layouts used by more than one format, and the 36 geodetic texts each
// format picks from. The formats implement the Do... operations.

#include <array>
#include <string>
#include <vector>

#include "domain/px11/header/ukooa/UkooaFileBuilder.h"

namespace Domain {

struct DatumShiftParms;

// The geodetic header texts of one set-up, each in fixed columns (see
// UkooaGeodeticsText). Where a text exists in two styles the first pads its
// numbers with blanks (P1/90, P6/98) and the second with zeros (SPS).
struct UkooaGeodeticsStrings {
    static constexpr int Count = 36;
    std::array<std::string, Count> texts;
    // A datum shift could not be stated; the transformations are described in comments.
    bool shiftMissing = false;

    const std::string& operator[](int index) const { return texts[static_cast<std::size_t>(index)]; }
};

enum UkooaGeodeticsText {
    SurveyDatumName = 0,
    SurveyEllipsoidName = 1,
    SurveyDatum = 2,          // datum, ellipsoid, semi-major axis, inverse flattening
    SurveyEllipsoid = 3,      // ellipsoid, semi-major axis, inverse flattening
    PlotDatum = 6,
    VerticalDatum = 8,
    SurveyToWGS84 = 9,        // and 10 in the second form
    PlotToWGS84 = 11,         // and 12
    SurveyToPlot = 13,        // and 14
    ProjectionType = 15,
    ProjectionZone = 16,
    StandardParallels = 17,   // and 18
    CentralMeridian = 19,     // and 20
    GridOriginLatLon = 21,    // and 22; 23 with wider gaps
    GridOriginEN = 24,        // "%11.2fE%11.2fN"; 25 "%12.2fE %12.2fN"
    ScaleFactor = 26,
    InitialLineBearing = 27,  // and 28
    SkewAngle = 29,           // and 30
    GridUnits = 31,
    GridUnitName = 32,
    GridUnitFactor = 33,      // "%14.8f"; 34 "%15.12f"
    HeightUnits = 35,
};

// The two forms of one seven-parameter datum shift.
struct ParmStringsRot7 {
    std::string first;
    std::string second;
};

class UkooaFileBuilderBase : public UkooaFileBuilder {
public:
    UkooaFileBuilderBase(int fileType, App::StreamWriter* writer, const UkooaFileBuilderParms& parms);

    void WriteHeader(const UkooaHeader& header) override;
    void WriteGeneralHeader(const UkooaHeader& header) override;
    void WriteGeodeticHeader(const UkooaGeodeticsEPSG& geodetics) override;
    void WriteWaypoint(double easting, double northing) override;
    void WriteLine(const std::string& text) override;
    void WriteHeaderLine(const std::string& code, const std::string& label, const std::string& value) override;
    void WriteComment(const std::string& text) override;
    void WriteComments(const std::vector<std::string>& texts) override;
    void WriteHeaderValue(const std::string& label, const std::string& value) override;
    void WriteHeaderValueIfGiven(const std::string& label, const std::string& value) override;
    void WritePositionLine(const UkooaPositionLine& position) override;
    void WritePointRecord(const UkooaDataRecord& record) override;
    void WriteReceiverGroups(const UkooaReceiverGroups& groups) override;
    void WriteFRecord(const UkooaFLine& line) override;
    void WriteEOF() override;
    std::string GetCommentCode() override;
    void WriteHeaderRow(const std::string& code, const std::string& label,
                        const std::vector<std::string>& columns) override;
    void WriteLines(const std::vector<std::string>& texts);

    // Cut or padded to 80 columns; SPS records 107 when extended, else 87 when
    // widened; other formats 86 when widened.
    void WriteFittedLine(std::string text, bool widened, bool extended);

    // Width 4: "%4.1f" from -9.9 to 99.9, "%4.0f" from -999 to 9999; width 6:
    // "%6.1f" from -999.9 to 9999.9, "%6.0f" from -99999 to 999999; beyond (and
    // for NaN) blanks, or all nines unless blanks are asked for. Empty for other widths.
    static std::string FormatDepth(double value, int width, bool blankWhenOutOfRange);
    // "%03d%02d%02d%09.6f" (day of year, hour, minute, seconds) with microsecond
    // time unless the record is extended or a "C" record; else "%03d%02d%02d%02d".
    std::string FormatDayTime(const UkooaRecordTime& time) const;
    std::string FormatFRecord(const UkooaFLine& line) const;
    std::string FormatWaypointLine(double easting, double northing);
    // "dddd dd mmmm yyyy - hh:nnam/pm" in English, whatever the locale.
    static std::string FormatIssueDate(App::TDateTime value);
    // The issue date, or the builder's clock when it is empty.
    std::string IssueDateOrNow(const std::string& issueDate) const;

    // The geodetic texts of a set-up.
    UkooaGeodeticsStrings MakeGeodeticsStrings(const UkooaGeodeticsEPSG& geodetics) const;
    // Negates the seven values first when reversed; both forms "N/A" when not available.
    static ParmStringsRot7 MakeParmStringsRot7(bool available, bool reversed, DatumShiftParms& parms);
    // UKOOA projection type 1 to 13 of the projected CRS's projection method.
    static int GetUkooaProjectionType(const UkooaGeodeticsEPSG& geodetics);
    // 2 for UTM with a false northing above zero, 1 for other UTM, 3 otherwise.
    static int GetTransverseMercatorType(const UkooaGeodeticsEPSG& geodetics);
    // Comment lines naming the survey datum and describing each transformation.
    void WriteTransformationComments(const UkooaGeodeticsEPSG& geodetics);

    int GetFileType() const { return fileType; }
    const std::string& GetRecordLabel() const { return recordLabel; }

protected:
    virtual void DoWriteGeneralHeader(const UkooaHeader& header) = 0;
    virtual void DoWriteGeodeticHeader(const UkooaGeodeticsEPSG& geodetics, const UkooaGeodeticsStrings& texts) = 0;
    virtual void DoWriteHeaderLine(const std::string& code, const std::string& label, const std::string& value) = 0;
    virtual std::string FormatPositionLine(const UkooaPositionLine& position) = 0;
    // Appends the record's text to line (empty on entry).
    virtual void FormatPointRecord(const UkooaDataRecord& record, std::string& line) = 0;
    virtual void DoWriteReceiverGroups(const UkooaReceiverGroups& groups) = 0;
    virtual std::string DoGetCommentCode() = 0;

    void OutputLine(const std::string& text);

    bool writeWaterDepth;
    bool writeDayTime;
    bool shortPointRecords;
    bool microsecondTime;
    bool extendedRecords;
    bool cRecords;
    std::string recordLabel;
    int northingMode;
    int fileType;

private:
    App::StreamWriter* writer;  // not owned; null drops the lines
    std::string recordLine;     // reused by WritePointRecord
};

}  // namespace Domain
