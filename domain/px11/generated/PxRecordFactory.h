#pragma once
// Makes the record object of one line of a P1/11, P2/11 or P6/11 file: picks the
// record class by the identifier the line starts with ("HC,1,4,4", "N1,0", "R1",
// "OGP"), constructs it with the line and evaluates it. A line of a format version
// 1.0 file is converted by its reader before it gets here.

#include "domain/px11/records/PxRecord.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Domain {

class Px11VersionConverter;

class PxRecordFactory {
public:
    PxRecordFactory();
    ~PxRecordFactory();
    PxRecordFactory(const PxRecordFactory&) = delete;
    PxRecordFactory& operator=(const PxRecordFactory&) = delete;

    // Replaces (and destroys) the converter installed before; null installs none.
    void SetVersionConverter(std::unique_ptr<Px11VersionConverter> converter);
    // CreateRecord of the line after the installed converter (if any) upgraded it in
    // place: the caller's line holds the converted text afterwards.
    std::unique_ptr<PxRecord> MakeConverted(std::string& lineText, std::int32_t lineNumber, bool decodeOption) const;

    // The evaluated record of the line; a PxRecord_Unknown (status
    // UnrecognisedRecord) when no record class reads its identifier.
    static std::unique_ptr<PxRecord> CreateRecord(std::string lineText, std::int32_t lineNumber,
                                                  bool decodeOption);
    // The record type whose class reads the line; UNKNOWN when there is none.
    static Px11::RecordType FindRecordType(std::string_view line);
    // The record code the line's characters at positions 0, 1, 2, 3, 5 and 7 spell
    // (first element; empty when they spell none): "HC;1;0;0" reads as "HC,1,0,0",
    // "CCX" as "CC,1,0,0", "P1xyz" as "P1". Valid until the thread's next call.
    static std::array<std::string_view, 3> IdentifierCandidates(std::string_view line);

private:
    // The record of the class of the line's identifier, not evaluated, the line moved
    // into it; null, the line left alone, when no class reads it.
    static std::unique_ptr<PxRecord> MakeRecord(std::string& lineText, std::int32_t lineNumber);

    std::unique_ptr<Px11VersionConverter> converter;
};

}  // namespace Domain
