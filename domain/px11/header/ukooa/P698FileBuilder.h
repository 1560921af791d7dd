#pragma once
// UKOOA P6/98 bin grid files (file type 4): the survey name, the bin grid
// descriptor, the geodetic records "H0300" to "H0700" and, with a bin grid
// transformation, the bin grid records "H0800" to "H1350". Comments are coded
// "H2100"; the builder writes no point records of its own.

#include "domain/px11/header/ukooa/UkooaFileBuilderBase.h"

#include <string>
#include <vector>

namespace Domain {

// One number of a bin grid record, "%<width>.<decimals>f", and the text that
// follows it in the record's value.
struct P698BinGridNumber {
    std::string name;  // "Io", "bin width"
    double value = 0.0;
    int width = 0;
    int decimals = 0;
    std::string after;
};

// One of the bin grid records "H0800" to "H1350": its numbers, or a text
// that is no number in fixed columns (the bearing).
struct P698BinGridRecord {
    std::string code;
    std::string label;
    std::vector<P698BinGridNumber> numbers;
    std::string text;
};

class P698FileBuilder : public UkooaFileBuilderBase {
public:
    P698FileBuilder(int fileType, App::StreamWriter* writer, const UkooaFileBuilderParms& parms);

    // The bin grid records of the geodetics' bin grid transformation, as the
    // geodetic header writes them, in their order.
    static std::vector<P698BinGridRecord> BinGridRecords(const UkooaGeodeticsEPSG& geodetics);

protected:
    void DoWriteGeneralHeader(const UkooaHeader& header) override;
    void DoWriteGeodeticHeader(const UkooaGeodeticsEPSG& geodetics, const UkooaGeodeticsStrings& texts) override;
    void DoWriteHeaderLine(const std::string& code, const std::string& label, const std::string& value) override;
    std::string FormatPositionLine(const UkooaPositionLine& position) override;
    void FormatPointRecord(const UkooaDataRecord& record, std::string& line) override;
    void DoWriteReceiverGroups(const UkooaReceiverGroups& groups) override;
    std::string DoGetCommentCode() override;

private:
    void WriteBinGrid(const UkooaGeodeticsEPSG& geodetics);
};

}  // namespace Domain
