#pragma once
// External data files (survey, exclusion and source polygons, 2D line files, OBN
// node files): the record read from or written to one, and the format-string
// language of field letters with its check and help texts.

#include "app/ModuleErrorHandler.h"
#include "domain/project/model/ExdatParms.h"

#include <string>
#include <vector>

namespace Domain {

enum class ExdatFieldKind : int {
    None = 0,
    Year = 1,
    DayOfYear = 2,
    Month = 3,
    DayOfMonth = 4,
    Hour = 5,
    Minute = 6,
    Second = 7,
    Value = 8,
    LineName = 9,
    SP = 10,
    Easting = 11,
    Northing = 12,
    Depth = 13,
    LatDegrees = 14,
    LatMinutes = 15,
    LatSeconds = 16,
    LatHemisphere = 17,
    LonDegrees = 18,
    LonMinutes = 19,
    LonSeconds = 20,
    LonHemisphere = 21,
};

// The field's name in the messages of its readers and writers ("easting",
// "latitude degrees"); "field" for a blank one.
const char* ExdatFieldName(ExdatFieldKind kind);

// One field of a parsed format string. start and length count characters; in a
// fixed-width file start is also the field's 0-based column.
struct ExdatField {
    int start = 0;
    int length = 0;
    ExdatFieldKind kind = ExdatFieldKind::None;
};

// One record of an external data file.
struct ExdatData {
    std::string name;
    double sp = 0.0;
    int geographic = 0;  // 1: e and n hold longitude and latitude in signed degrees
    double e = 0.0;
    double n = 0.0;
    double z = 0.0;
    double value = 0.0;
    double time = 0.0;        // days since 1899-12-30
    double time_shift = 0.0;  // whole seconds added to time when written
    double latitude = 0.0;
    double longitude = 0.0;
    int source_line = 0;  // the line of a text file (from 1) the record was read from; 0 otherwise
};

// A parsed and checked format string. The caller tests HasErrors after construction.
class ExternalDataFormat : public App::ModuleErrorHandler {
public:
    // When parms is delimited, every "^t" of its delimiter is replaced by a tab in
    // the record handed in; this format keeps its own copy as it was given.
    explicit ExternalDataFormat(ExdatParms& parms);

    // Appends at most one error text per call; the constructor has run it once.
    void Check();
    ExdatFieldKind GetFieldKind(char letter, bool monthFlag) const;

    const std::vector<ExdatField>& GetFields() const { return fields; }
    const ExdatParms& GetParms() const { return parms; }

private:
    void Parse();

    std::vector<ExdatField> fields;
    ExdatParms parms;
};

// The help text of the format language for one data type, as the external data
// form shows it; empty for an unknown data type.
std::string GetExternalDataFormatHelp(int dataType);

}  // namespace Domain
