#pragma once
// UKOOA P1/90 files (file type 0): header records "H0100" to "H2600" of 80
// columns, comments coded "H2600", point records of 80 columns (86 with
// microsecond time), receiver group ("R") records and the closing "EOF".

#include "domain/px11/header/ukooa/UkooaFileBuilderBase.h"

namespace Domain {

struct SystemOffsets;

class P190FileBuilder : public UkooaFileBuilderBase {
public:
    P190FileBuilder(int fileType, App::StreamWriter* writer, const UkooaFileBuilderParms& parms);

    // "%02d%02d%05.2f%c%03d%02d%05.2f%c" of latitude and longitude in radians.
    static std::string FormatLatLon(double latitude, double longitude);
    // Two fields of 9 columns; northingMode decides the decimals and the
    // reduction of northings of 10,000,000 or more.
    std::string FormatEastingNorthing(double easting, double northing);
    std::string FormatReceiverGroup(const UkooaReceiverGroup& group);

protected:
    void DoWriteGeneralHeader(const UkooaHeader& header) override;
    void DoWriteGeodeticHeader(const UkooaGeodeticsEPSG& geodetics, const UkooaGeodeticsStrings& texts) override;
    void DoWriteHeaderLine(const std::string& code, const std::string& label, const std::string& value) override;
    std::string FormatPositionLine(const UkooaPositionLine& position) override;
    void FormatPointRecord(const UkooaDataRecord& record, std::string& line) override;
    void DoWriteReceiverGroups(const UkooaReceiverGroups& groups) override;
    std::string DoGetCommentCode() override;

private:
    void WriteSystemOffsetLine(int index, const SystemOffsets& offsets);
    void WriteStreamerReceiverGroups(int streamer, const std::vector<UkooaReceiverGroup>& groups);
    void AppendLatLon(std::string& line, double latitude, double longitude) const;
    void AppendEastingNorthing(std::string& line, double easting, double northing);
    // Reduces a northing of 10,000,000 or more in mode 0 and gives the decimals of each coordinate.
    void ApplyNorthingMode(double& northing, int& eastingDecimals, int& northingDecimals,
                           bool largeNorthingDropsEastingDecimal);
};

}  // namespace Domain
