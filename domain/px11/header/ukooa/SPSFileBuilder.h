#pragma once
// SPS shot ("S") and receiver ("R") point files in the 1990 revision (file type
// 1) and revision 2.1 (file type 2): header records "H00" to "H26" of 80
// columns, comments coded "H26", point records of 80 columns in the full and
// short forms, 87 with microsecond time and 107 with the extended columns.

#include "domain/px11/header/ukooa/UkooaFileBuilderBase.h"

namespace Domain {

class SPSFileBuilder : public UkooaFileBuilderBase {
public:
    SPSFileBuilder(int fileType, App::StreamWriter* writer, const UkooaFileBuilderParms& parms);

    // "0", "1" or "2" for those values; a blank for any other.
    static char GetStatusCharacter(int status);
    // "%9.1f%10.1f"; the northing mode does not apply to SPS.
    static std::string FormatEastingNorthing(double easting, double northing);

protected:
    void DoWriteGeneralHeader(const UkooaHeader& header) override;
    void DoWriteGeodeticHeader(const UkooaGeodeticsEPSG& geodetics, const UkooaGeodeticsStrings& texts) override;
    void DoWriteHeaderLine(const std::string& code, const std::string& label, const std::string& value) override;
    std::string FormatPositionLine(const UkooaPositionLine& position) override;
    void FormatPointRecord(const UkooaDataRecord& record, std::string& line) override;
    void DoWriteReceiverGroups(const UkooaReceiverGroups& groups) override;
    std::string DoGetCommentCode() override;

private:
    bool IsRevision2() const { return fileType == UkooaSPSRevision2; }
    void AppendShortRecord(const UkooaDataRecord& record, std::string& line) const;
    void AppendCRecord(const UkooaDataRecord& record, std::string& line) const;
    void AppendFullRecord(const UkooaDataRecord& record, std::string& line) const;
    static void AppendExtension(const UkooaDataRecord& record, std::string& line);
};

}  // namespace Domain
