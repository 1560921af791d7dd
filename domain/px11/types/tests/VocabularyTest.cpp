/*
 * Pins the texts and classes that the Px11 lookup functions give for integer codes. The tests call
 * free functions directly and share no state, so they can run in any order. They concentrate on
 * the ends of each code list, on gaps inside it and on codes outside it, where a lookup answers
 * with a placeholder text instead of failing. The record type tests also walk the whole table to
 * check its grouping, order and uniqueness.
 */
#include "domain/px11/types/Px11CodeLists.h"
#include "domain/px11/types/Px11DataTypes.h"
#include "domain/px11/types/Px11RecordTypes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace Domain::Px11;

TEST(DataTypes, NamesAndUnknownCodes)
{
    // Code 0 has a text of its own, different from the one that gaps and out-of-range codes get
    // below.
    EXPECT_EQ(GetDataTypeName(0), "<unknown>");
    EXPECT_EQ(GetDataTypeName(1), "Integer");
    EXPECT_EQ(GetDataTypeName(3), "Engineering Format Floating Point Number");
    EXPECT_EQ(GetDataTypeName(12), "Julian Day and Time");
    EXPECT_EQ(GetDataTypeName(30), "Sexagesimal DMSS");
    // 6, 9, 13 and 19 are gaps inside the list, 31 is just past its end. The code is streamed
    // because a failure in the loop would otherwise not tell which one it was.
    for (int code : {6, 9, 13, 19, 31, -1})
        EXPECT_EQ(GetDataTypeName(code), "<unknown data type>") << code;
}

TEST(DataTypes, NumericAndSexagesimalClasses)
{
    // The range starts below zero and ends past 30, so both edges of each class are crossed: 0 to
    // 1 and 3 to 4 for numeric, 27 to 28 and 30 to 31 for sexagesimal.
    for (int code = -2; code <= 32; ++code) {
        EXPECT_EQ(IsNumericDataType(code), code >= 1 && code <= 3) << code;
        EXPECT_EQ(IsSexagesimalDataType(code), code >= 28 && code <= 30) << code;
    }
}

TEST(RefTypes, NamesIncludingTheKindsThatPrintAlike)
{
    EXPECT_EQ(GetRefTypeName(ACQREF), "ACQREF");
    EXPECT_EQ(GetRefTypeName(30), "P1/S1 Position Record Extension Field Data Identifier");
    // Different codes may share one text: 32 with 33, 34 with 35, and 5 with 36. A name therefore
    // can't be turned back into a single code.
    EXPECT_EQ(GetRefTypeName(32), "P1RXTYPEREF");
    EXPECT_EQ(GetRefTypeName(33), "P1RXTYPEREF");
    EXPECT_EQ(GetRefTypeName(34), "P1TYPEREF");
    EXPECT_EQ(GetRefTypeName(35), "P1TYPEREF");
    EXPECT_EQ(GetRefTypeName(5), GetRefTypeName(36));
    EXPECT_EQ(GetRefTypeName(SYSREF), "SYSREF");
    EXPECT_EQ(GetRefTypeName(STRMCOMPREF), "STRMCOMPREF");
    EXPECT_EQ(GetRefTypeName(58), "VELREF");
    for (int code : {31, 59, -1})
        EXPECT_EQ(GetRefTypeName(code), "<unknown type ref>") << code;
}

TEST(CodeLists, GapsAndBoundaries)
{
    EXPECT_EQ(GetObservationTypeName(3), "<unknown obs type>");
    EXPECT_EQ(GetObservationTypeName(5), "<unknown obs type>");
    EXPECT_EQ(GetObservationTypeName(4), "Pseudo Range");
    EXPECT_EQ(GetObservationTypeName(39), "Depth relative to Sea Level");
    EXPECT_EQ(GetObservationTypeName(40), "<unknown obs type>");
    for (int code : {3, 4, 5, 7, -1})
        EXPECT_EQ(GetFormatName(code), "<unknown format ref>") << code;
    // Code 0 is a real entry here, so GetFormatName can't join the table of the next test, which
    // expects code 0 to be unknown.
    EXPECT_EQ(GetFormatName(0), "Common Header");
    EXPECT_EQ(GetFormatName(6), "P611");
    EXPECT_EQ(GetTimeReferenceName(0), "<unknown time ref>");
    EXPECT_EQ(GetTimeReferenceName(4), "GST");
    // Code 7 is named in this list but not in the shot event list, although both lists use the
    // same default text.
    EXPECT_EQ(GetEventAttributeExtensionName(7), "Misclosure");
    EXPECT_EQ(GetShotEventExtensionName(7), "<unknown shot event ext ref>");
    EXPECT_EQ(GetPreplotAttributeName(43), "Total Exclusion Polygon Area Grid");
    EXPECT_EQ(GetPreplotAttributeName(44), "<unknown PPTYPEATTREF>");
    EXPECT_EQ(GetObjectAttributeName(40), "Master Echo Sounder");
    EXPECT_EQ(GetPSAttributeName(12), "Notch Filter Lower -3dB Point Frequency");
    EXPECT_EQ(GetAttributeTypeName(8), "Sequence(s) in P1/11 file");
    EXPECT_EQ(GetPositionDataExtensionName(21), "Number of Observations");
}

TEST(CodeLists, CodeZeroAndNegativeCodesGiveTheDefaultText)
{
    using Lookup = std::string (*)(std::int32_t);
    const std::pair<Lookup, const char*> lists[] = {
        {GetAttributeTypeName, "<unknown ATTREF type>"},
        {GetBinGridAxisAttributeName, "<unknown bin grid axis attribute type>"},
        {GetBinNodePositionExtensionName, "<unknown bin node pos ext ref>"},
        {GetCRSTypeName, "<unknown crs type>"},
        {GetCSTypeName, "<unknown cs type>"},
        {GetEventAttributeExtensionName, "<unknown shot event ext ref>"},
        {GetObjectAttributeName, "<unknown obj att ref>"},
        {GetObjectTypeName, "<unknown obj type>"},
        {GetObservationDataExtensionName, "<unknown obs data record ext ref>"},
        {GetObservationTypeName, "<unknown obs type>"},
        {GetPerimeterTypeName, "<unknown perimeter type>"},
        {GetPositionRecordExtensionName, "<unknown position record ext ref>"},
        {GetPositionDataExtensionName, "<unknown pos obs ext ref>"},
        {GetPreplotAttributeName, "<unknown PPTYPEATTREF>"},
        {GetPreplotPositionExtensionName, "<unknown preplot position record ext ref>"},
        {GetPSAttributeName, "<unknown PSATTREF>"},
        {GetRXAttributeName, "<unknown RXATTREF>"},
        {GetShotEventExtensionName, "<unknown shot event ext ref>"},
        {GetTimeReferenceName, "<unknown time ref>"},
    };
    for (const auto& [lookup, unknown] : lists) {
        EXPECT_EQ(lookup(0), unknown);
        EXPECT_EQ(lookup(-1), unknown);
        EXPECT_EQ(lookup(1000), unknown);
        // A lookup that gave its default text for everything would pass the three checks above;
        // code 1 must be named in each list.
        EXPECT_NE(lookup(1), unknown);
    }
}

TEST(CodeLists, SourceObjectTypes)
{
    EXPECT_FALSE(IsSourceObjectType(3));
    EXPECT_TRUE(IsSourceObjectType(4));
    EXPECT_TRUE(IsSourceObjectType(8));
    EXPECT_FALSE(IsSourceObjectType(9));
    // The negative of a source code must not pass, as it would if the sign were dropped.
    EXPECT_FALSE(IsSourceObjectType(-4));
    EXPECT_EQ(GetObjectTypeName(3), "Node");
    EXPECT_EQ(GetObjectTypeName(9), "Gun String");
}

TEST(RecordTypes, TellingIds)
{
    struct Case {
        int id;
        const char* code;
        const char* description;
        int format;
    };
    // The rows sit at the ends of the format groups: ids 1 to 45 have format 0, 46 to 69 format 1,
    // 70 to 130 format 2 and 131 to 138 format 6. Id 0 answers "UNKNOWN", while ids outside the
    // table give empty texts. Both also give format 0, so the format alone doesn't prove that an
    // id is valid.
    const Case cases[] = {
        {0, "UNKNOWN", "UNKNOWN", 0},
        {1, "CC,1,0,0", "Additional Information", 0},
        {15, "HC,1,4,0", "Coordinate Reference System Details (Explicit Definition)", 0},
        {45, "OGP", "File Identification Record", 0},
        {46, "A1", "Production System Attribute Record", 1},
        {69, "X1,1", "Source Relation Record", 1},
        {70, "E2,1,0,0", "General Event Data", 2},
        {130, "T2,6,6,2", "Correction Source Raw Data", 2},
        {131, "B6", "Bin Node Position Record", 6},
        {138, "M6", "Survey Perimeter Positions", 6},
        {139, "", "", 0},
        {1000, "", "", 0},
        {-1, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(GetRecordCode(c.id), c.code);
        EXPECT_EQ(GetRecordDescription(c.id), c.description);
        EXPECT_EQ(GetRecordFormat(c.id), c.format);
    }
    EXPECT_EQ(GetRecordDescription(59), GetRecordDescription(138));
    EXPECT_NE(GetRecordCode(59), GetRecordCode(138));
    // Ties the named constants to their table positions; a record inserted in only one of the two
    // would shift them apart.
    EXPECT_EQ(HC140, 15);
    EXPECT_EQ(N10, 60);
    EXPECT_EQ(E2100, 70);
    EXPECT_EQ(M6, 138);
}

TEST(RecordTypes, GroupsAreOrderedAndIdentifiersUnique)
{
    std::set<std::string> codes;
    // Indexed directly by format, so formats must stay within 0 to 6.
    int counts[7] = {};
    for (int id = 1; id < RecordTypeCount; ++id) {
        const std::string code = GetRecordCode(id);
        EXPECT_TRUE(codes.insert(code).second) << code;
        ++counts[GetRecordFormat(id)];
        // Codes ascend only within a format group; the order starts again at a boundary, as from
        // "OGP" (45) to "A1" (46). Starting at id 2 keeps the "UNKNOWN" entry of id 0 out of the
        // comparison.
        if (id > 1 && GetRecordFormat(id) == GetRecordFormat(id - 1)) {
            EXPECT_LT(GetRecordCode(id - 1), code) << id;
        }
    }
    // The four groups add up to 138, the id of the last record, M6.
    EXPECT_EQ(counts[0], 45);
    EXPECT_EQ(counts[1], 24);
    EXPECT_EQ(counts[2], 61);
    EXPECT_EQ(counts[6], 8);
}
