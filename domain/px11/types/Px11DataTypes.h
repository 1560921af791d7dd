#pragma once
// Data type codes (DATATYPEREF) and reference kinds of the P1/11, P2/11 and P6/11
// formats, with the names the record checks print in their messages.

#include <cstdint>
#include <string>

namespace Domain::Px11 {

// Codes 6 to 9 and 13 to 19 are gaps, not further types.
enum VariantDataType : std::int32_t {
    NoDataType = 0,
    IntegerType = 1,
    FloatType = 2,
    EngineeringFloatType = 3,
    TextType = 4,
    BooleanType = 5,
    RelativeTimeType = 10,
    DateTimeType = 11,
    JulianDateTimeType = 12,
    DegreeHemisphereType = 20,
    DegreeMinuteType = 21,
    DegreeMinuteHemisphereType = 22,
    DegreeMinuteSecondType = 23,
    DegreeMinuteSecondHemisphereType = 24,
    HemisphereDegreeType = 25,
    HemisphereDegreeMinuteType = 26,
    HemisphereDegreeMinuteSecondType = 27,
    SexagesimalDMType = 28,
    SexagesimalDMSType = 29,
    SexagesimalDMSSType = 30,
};

// Kinds of reference code, the keys of the checks' reference tables. 31 is unused.
// 32/33, 34/35 and 5/36 are distinct kinds that print alike.
enum RefType : std::int32_t {
    ACQREF = 0,
    ATTREF = 1,
    AUXGROUPREF = 2,
    AUXREF = 3,
    BINGRIDATTREF = 4,
    BINNODEPOSEXTREF = 5,
    COTRANSREF = 6,
    CRSREF = 7,
    CRSTYPEREF = 8,
    CSREF = 9,
    CSTYPEREF = 10,
    DATATYPEREF = 11,
    EVENTATTEXTREF = 12,
    FORMATREF = 13,
    GENEVENTREF = 14,
    GROUPREF = 15,
    GUNREF = 16,
    OBJATTREF = 17,
    OBJFULLNAME = 18,
    OBJNAME = 19,
    OBJREF = 20,
    OBJTYPEREF = 21,
    OBSDATAEXTREF = 22,
    OBSDATATYPE = 23,
    OBSID = 24,
    NONPOSITIONOBSID = 25,
    POSITIONOBSID = 26,
    OBSTYPEREF = 27,
    PERIMREF = 28,
    PERIMETERTYPE = 29,
    POSRECEXTREF = 30,
    P1RXTYPEREF = 32,
    P1RXTYPEREF2 = 33,
    P1TYPEREF = 34,
    P1TYPEREF2 = 35,
    BINNODEPOSEXTREF2 = 36,
    P6TYPEREF = 37,
    POSDATAEXTREF = 38,
    PPSECREF = 39,
    PPTYPEATTREF = 40,
    PPPOSEXTREF = 41,
    PREPLOTREF = 42,
    PREPLOTTYPEREF = 43,
    PRODSYSREF = 44,
    PSATTREF = 45,
    PSATTTYPEREF = 46,
    REFSTN = 47,
    RXATTREF = 48,
    RXREF = 49,
    SATSYSREF = 50,
    SHOTEVENTEXTREF = 51,
    SYSREF = 52,
    STRMCOMPREF = 53,
    TIDALREF = 54,
    TIMEREF = 55,
    TRSREF = 56,
    UNITREF = 57,
    VELREF = 58,
};

// Written by the value formatter for a data type that has no notation.
inline constexpr const char* NoDataTypeText = "<No DATATYPEREF>";

// "<unknown>" for 0, "<unknown data type>" for every code not in the list.
std::string GetDataTypeName(std::int32_t dataType);
// 1, 2 and 3.
bool IsNumericDataType(std::int32_t dataType);
// 28, 29 and 30.
bool IsSexagesimalDataType(std::int32_t dataType);
// The keyword of the kind, or the name of the field that carries it;
// "<unknown type ref>" for 31 and anything outside 0 to 58.
std::string GetRefTypeName(std::int32_t refType);

}  // namespace Domain::Px11
