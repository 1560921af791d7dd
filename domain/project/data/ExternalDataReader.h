#pragma once
// Reads one external data file (a polygon, a 2D line file, an OBN node file, a
// time or SP keyed data file) into ExdatData records, by the field letters of its
// format string. Text files are fixed width or delimited; coordinates come back
// as read (latitude and longitude in signed degrees, flagged as geographic) and
// are converted by the caller.

#include "app/ModuleErrorHandler.h"
#include "domain/project/model/ExdatParms.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct extent_struct;

namespace Domain {

struct ExdatData;
struct ExdatField;

class ExternalDataReader : public App::ModuleErrorHandler {
public:
    explicit ExternalDataReader(const ExdatParms& parms);

    // The year of records without a year, and the century of two-digit years;
    // 0 stands for the current calendar year.
    void SetReferenceYear(int year);
    // The 2D line file is read without the shot increment check.
    void DisableSPIncrementCheck() { sp_check_disabled = true; }
    // A shot point beyond -limit to limit (or not finite) refuses the file,
    // naming the record: the 2D line file's numbers become the run's.
    void LimitShotPoints(double limit) { sp_limit = limit; }
    // Asked for every record with a position (its easting and northing, or
    // its latitude and longitude in degrees when geographic): a reason refuses
    // the file, naming the record.
    void CheckPositions(std::function<std::string(const ExdatData&)> check) { position_check = std::move(check); }
    // A survey input (a polygon, a 2D line file, an OBN node file) is read whole
    // or refused: a record that does not give every value it needs (a position,
    // and its line's name when lineNames) because a field is missing, empty or
    // blank, or a field that holds a control character or a tab within its
    // text, refuses the file naming the record and the field. No record is left
    // out: the time and shot increment tests are off, and a line that holds
    // nothing but blanks is no record.
    void RequireWholeRecords(bool lineNames)
    {
        whole_records = true;
        line_names_needed = lineNames;
    }

    // True when the file was read, also when records were left out (warnings) or
    // none was accepted. Errors and warnings are in the reader's lists afterwards.
    bool Read(std::vector<ExdatData>& records);
    // Records with an easting or northing field outside a valid extent (bounds
    // included) are left out without a warning.
    bool Read(std::vector<ExdatData>& records, const extent_struct& extent);

    // The month of a month field: a number, or the beginning of an English month
    // name ("Aug", "August"); 1 for an empty, unknown or out-of-range text.
    static int ParseMonth(std::string_view text);
    // The field texts of one line, in format-field order: fixed-width columns
    // (counted in characters) or the parts between delimiters (and colons when
    // colonAsDelimiter). A line that ends early gives fewer texts than fields.
    static void SplitLine(std::string_view line, const std::vector<ExdatField>& fields, bool delimited,
                          std::string_view delimiter, bool colonAsDelimiter, std::vector<std::string_view>& texts);

    int GetReferenceYear() const { return reference_year; }

private:
    static void SplitTexts(std::string_view line, bool ascii, const std::vector<ExdatField>& fields, bool delimited,
                           std::string_view delimiter, bool colonAsDelimiter, std::vector<std::string_view>& texts);
    bool ReadTextFile(std::vector<ExdatData>& records, const extent_struct& extent);
    bool ReadGraphicsFile(std::vector<ExdatData>& records);

    ExdatParms parms;
    int reference_year = 0;
    bool sp_check_disabled = false;
    double sp_limit = 0.0;  // 0: no limit
    bool whole_records = false;
    bool line_names_needed = false;
    std::function<std::string(const ExdatData&)> position_check;
};

}  // namespace Domain
