#pragma once
// Writes ExdatData records as a text file in the format of an external data file
// (fixed width or delimited, the reader's field letters), one line per record.
// Numbers are written with "." whatever the locale; lines end with CR LF.

#include "app/ModuleErrorHandler.h"
#include "domain/project/model/ExdatParms.h"

#include <string>
#include <vector>

namespace Domain {

struct ExdatData;
struct ExdatField;

class ExternalDataWriter : public App::ModuleErrorHandler {
public:
    explicit ExternalDataWriter(const ExdatParms& parms);

    // The decimals of written eastings and northings: the default for a delimited
    // format; for a fixed-width one what the widest easting and northing fields
    // leave room for beside the digits of the largest values (never below 0).
    void SetDecimals(const std::vector<ExdatData>& records, int defaultDecimals);
    int GetDecimals() const { return parms.decimals; }

    // Replaces data_file_path. False, with an error, when the file cannot be
    // written, when a fixed-width record's text is longer than its field (the
    // fields after it would move, and the file would not read in its format),
    // or when the format has latitude or longitude fields: the records carry
    // grid coordinates only, and writing them would put zeros over the file's
    // geographic coordinates. The file is then left as it was.
    bool Write(const std::vector<ExdatData>& records);
    // One line of the file, without its line end; a fixed-width text longer
    // than its field is written whole, and overflow (when given) then names
    // the first such field, its text and its columns.
    std::string FormatRecord(const ExdatData& record, std::string* overflow = nullptr);

private:
    ExdatParms parms;
};

// A fixed-width field's columns as refusals name them: "(columns 1 to 4)".
std::string ColumnsText(const ExdatField& field);

}  // namespace Domain
