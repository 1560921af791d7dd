#pragma once
// The predefined code lists of the P1/11, P2/11 and P6/11 reference kinds. A header
// record gives such a code with a name, and the name must be the one listed here.
// Every function takes the code as an unsigned number: negative codes, gaps and
// codes past the list give the list's "<unknown ...>" text.

#include <cstdint>
#include <string>

namespace Domain::Px11 {

std::string GetAttributeTypeName(std::int32_t code);              // ATTREF 1-8
std::string GetBinGridAxisAttributeName(std::int32_t code);       // BINGRIDATTREF 1-6
std::string GetBinNodePositionExtensionName(std::int32_t code);   // 1-4
std::string GetCRSTypeName(std::int32_t code);                    // CRSTYPEREF 1-7
std::string GetCSTypeName(std::int32_t code);                     // CSTYPEREF 1-5
std::string GetEventAttributeExtensionName(std::int32_t code);    // 1-7
std::string GetFormatName(std::int32_t code);                     // FORMATREF 0, 1, 2, 6
std::string GetObjectAttributeName(std::int32_t code);            // OBJATTREF 1-40
std::string GetObjectTypeName(std::int32_t code);                 // OBJTYPEREF 1-12
std::string GetObservationDataExtensionName(std::int32_t code);   // 1, 2
std::string GetObservationTypeName(std::int32_t code);            // OBSTYPEREF 1, 2, 4, 6-39
std::string GetPerimeterTypeName(std::int32_t code);              // PERIMETER TYPE 1-6
std::string GetPositionRecordExtensionName(std::int32_t code);    // P1/S1 1-9
std::string GetPositionDataExtensionName(std::int32_t code);      // 1-21
std::string GetPreplotAttributeName(std::int32_t code);           // PPTYPEATTREF 1-43
std::string GetPreplotPositionExtensionName(std::int32_t code);   // 1, 2
std::string GetPSAttributeName(std::int32_t code);                // PSATTREF 1-20
std::string GetRXAttributeName(std::int32_t code);                // RXATTREF 1-8
std::string GetShotEventExtensionName(std::int32_t code);         // 1-6
std::string GetTimeReferenceName(std::int32_t code);              // TIMEREF 1-4

// Object types 4 to 8: air gun array, water gun array, vibroseis, explosive,
// electromagnetic.
bool IsSourceObjectType(std::int32_t code);

}  // namespace Domain::Px11
