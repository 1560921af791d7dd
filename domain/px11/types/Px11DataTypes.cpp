/*
 * Gives the display names of data types and reference kinds and sorts data types into numeric and
 * sexagesimal ones. The data type codes have wide gaps and go through a switch, while the nearly
 * gapless reference kinds index a table. Both take plain integers, so a code read from a file can
 * be passed without a check and ends in a fallback text.
 */
#include "domain/px11/types/Px11DataTypes.h"

#include <iterator>

namespace Domain::Px11 {

std::string GetDataTypeName(std::int32_t dataType)
{
    // The switch works on the integer and not on the enum type, so a new enumerator without a case
    // here falls silently to the default.
    switch (dataType) {
    case NoDataType: return "<unknown>";
    case IntegerType: return "Integer";
    case FloatType: return "Floating Point Number";
    case EngineeringFloatType: return "Engineering Format Floating Point Number";
    case TextType: return "Text";
    case BooleanType: return "Boolean";
    case RelativeTimeType: return "Relative Time";
    case DateTimeType: return "Date and Time";
    case JulianDateTimeType: return "Julian Day and Time";
    case DegreeHemisphereType: return "Degree Hemisphere";
    case DegreeMinuteType: return "Degree Minute";
    case DegreeMinuteHemisphereType: return "Degree Minute Hemisphere";
    case DegreeMinuteSecondType: return "Degree Minute Second";
    case DegreeMinuteSecondHemisphereType: return "Degree Minute Second Hemisphere";
    case HemisphereDegreeType: return "Hemisphere Degree";
    case HemisphereDegreeMinuteType: return "Hemisphere Degree Minute";
    case HemisphereDegreeMinuteSecondType: return "Hemisphere Degree Minute Second";
    case SexagesimalDMType: return "Sexagesimal DM";
    case SexagesimalDMSType: return "Sexagesimal DMS";
    case SexagesimalDMSSType: return "Sexagesimal DMSS";
    // Reached by gaps such as 6 or 19, by negative codes and by those above 30; code 0 has its
    // own, different text above.
    default: return "<unknown data type>";
    }
}

bool IsNumericDataType(std::int32_t dataType)
{
    return dataType == IntegerType || dataType == FloatType || dataType == EngineeringFloatType;
}

bool IsSexagesimalDataType(std::int32_t dataType)
{
    return dataType == SexagesimalDMType || dataType == SexagesimalDMSType || dataType == SexagesimalDMSSType;
}

std::string GetRefTypeName(std::int32_t refType)
{
    // Rows stand in the order of the RefType values. Repeated texts are needed, since distinct
    // kinds such as 5 and 36 print the same name.
    static constexpr const char* names[] = {
        "ACQREF",
        "ATTREF",
        "AUXGROUPREF",
        "AUXREF",
        "BINGRIDATTREF",
        "Bin Node Position Record Extension Field Identifier",
        "COTRANSREF",
        "CRSREF",
        "CRSTYPEREF",
        "CSREF",
        "CSTYPEREF",
        "DATATYPEREF",
        "Event Attribute Record Extension Field Identifier",
        "FORMATREF",
        "GENEVENTREF",
        "GROUPREF",
        "GUNREF",
        "OBJATTREF",
        "Object Full Name",
        "OBJNAME",
        "OBJREF",
        "OBJTYPEREF",
        "Observation Data Additional Extension Field Identifier",
        "OBSDATATYPE",
        "OBSID",
        "NON POSITION OBSID",
        "POSITION OBSID",
        "OBSTYPEREF",
        "PERIMREF",
        "PERIMETER TYPE",
        "P1/S1 Position Record Extension Field Data Identifier",
        nullptr,  // 31 is not a kind
        "P1RXTYPEREF",
        "P1RXTYPEREF",
        "P1TYPEREF",
        "P1TYPEREF",
        "Bin Node Position Record Extension Field Identifier",
        "P6TYPEREF",
        "Position Data Record Extension Field Identifier",
        "PPSECREF",
        "PPTYPEATTREF",
        "Preplot Position Record Field Extension Identifier",
        "PREPLOTREF",
        "PREPLOTTYPEREF",
        "PRODSYSREF",
        "PSATTREF",
        "PSATTTYPEREF",
        "REFSTN",
        "RXATTREF",
        "RXREF",
        "SATSYSREF",
        "Shot Event Record Extension Field Identifier",
        "SYSREF",
        "STRMCOMPREF",
        "TIDALREF",
        "TIMEREF",
        "TRSREF",
        "UNITREF",
        "VELREF",
    };
    // Ties the row count to the last kind, 58 + 1 = 59. A missing or extra row stops the build,
    // but two swapped rows do not.
    static_assert(std::size(names) == VELREF + 1);
    const auto index = static_cast<std::uint32_t>(refType);
    // -1 wraps to a huge index and fails the first test; 31 passes it and is caught as null.
    if (index >= std::size(names) || names[index] == nullptr)
        return "<unknown type ref>";
    return names[index];
}

}  // namespace Domain::Px11
