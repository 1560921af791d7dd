/*
 * Holds the fixed vocabularies, the method code lists and the version parser to known values, so
 * that a change to a checked index, text or count fails here. The tests share no state and can run
 * in any order. Where front and back are read, the size is asserted first, since both are
 * undefined on an empty list; the EXPECT checks after it go on past a failure, and the code or
 * text streamed in a loop names the failing case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "domain/epsg/entities/FullVersion.h"
#include "domain/epsg/entities/MethodCodes.h"
#include "domain/epsg/entities/Vocabulary.h"

using namespace Domain::EPSG;

TEST(Vocabulary, TranslatesClassificationTextsIgnoringLetterCase) {
    EXPECT_EQ(GetCRSKindIndex("derived"), 8);
    EXPECT_EQ(GetCRSKindName(8), "derived");
    EXPECT_EQ(GetCRSKindIndex("GeoGraphic 2d"), 3);
    EXPECT_EQ(GetCoordOpTypeIndex("Concatenated Operation"), 2);
    EXPECT_EQ(GetCRSKindIndex(" projected"), -1);  // no trimming
    EXPECT_EQ(GetUOMTypeIndex(""), -1);
    // There are five unit types, so the indexes end at 4: 5 is the first one past the table, and
    // -1 is what a failed lookup returns.
    EXPECT_EQ(GetUOMTypeName(5), "");
    EXPECT_EQ(GetUOMTypeName(-1), "");
}

// An index means something only together with the vocabulary it came from: "vertical" is 9 among
// coordinate system types, 7 among CRS kinds and 1 among datum types.
TEST(Vocabulary, SameTextHasItsOwnIndexInEachVocabulary) {
    EXPECT_EQ(GetCoordSysTypeIndex("vertical"), 9);
    EXPECT_EQ(GetCRSKindIndex("vertical"), 7);
    EXPECT_EQ(GetDatumTypeIndex("vertical"), 1);
}

TEST(Vocabulary, NameListsHoldEveryEntryInTableOrder) {
    const NameList kinds = GetCRSKindNames();
    ASSERT_EQ(kinds.size(), 9u);
    EXPECT_EQ(kinds.front(), "compound");
    EXPECT_EQ(kinds.back(), "derived");
    const NameList systems = GetCoordSysTypeNames();
    ASSERT_EQ(systems.size(), 12u);
    EXPECT_EQ(systems.front(), "cartesian");
    EXPECT_EQ(systems.back(), "affine");
    EXPECT_EQ(GetDatumTypeNames().size(), 5u);
    EXPECT_EQ(GetUOMTypeNames().size(), 5u);
}

TEST(Vocabulary, EntityTypeNames) {
    EXPECT_EQ(GetEntityTypeName(7), "Coordinate Reference System");
    EXPECT_EQ(GetEntityTypeName(10), "DatumEnsembleMember");
    EXPECT_EQ(GetEntityTypeName(17), "");
    EXPECT_EQ(GetEntityTypeName(-1), "");
    EXPECT_EQ(GetEntityTypeShortName(13), "PM");
    EXPECT_EQ(GetEntityTypeShortName(7), "CRS");
    EXPECT_EQ(GetEntityTypeShortName(static_cast<int>(EntityType::Usage)), "Usage");
}

TEST(Vocabulary, UnknownClassificationKeepsItsOriginalText) {
    EXPECT_EQ(ClassificationToText(-1, "geographic 2D (old)", &GetCRSKindName), "geographic 2D (old)");
    // A known index writes the table's own letter case back.
    EXPECT_EQ(ClassificationToText(GetCRSKindIndex("GEOGRAPHIC 2D"), "", &GetCRSKindName),
              "geographic 2D");
}

TEST(ParameterNames, ReturnsTheDatasetNames) {
    EXPECT_EQ(GetParameterName(8742), "Bin node increment on J-axis");
    EXPECT_EQ(GetParameterName(8741), "Bin node increment on I-axis");
    EXPECT_EQ(GetParameterName(8739), "Bin width on J-axis");
    EXPECT_EQ(GetParameterName(8611), "scale factor difference");
    // The two blanks before "file" belong to the expected name; the comparison is exact.
    EXPECT_EQ(GetParameterName(8658), "longitude difference  file");
    EXPECT_EQ(GetParameterName(1040), "Rate of change of X-axis translation");
    EXPECT_EQ(GetParameterName(8833), "Longitude of origin");
    for (int code : {8603, 8619, 1048, 0, -1, 99999}) {
        EXPECT_EQ(GetParameterName(code), "") << code;
    }
}

TEST(MethodCodes, SupportedListsHoldTheirCodesInOrder) {
    const CodeList all = GetSupportedMethodCodes();
    ASSERT_EQ(all.size(), 45u);
    EXPECT_EQ(all.front(), 9801);
    EXPECT_EQ(all.back(), 1058);
    // The set drops repeats, so 45 elements prove that no code occurs twice. The two partial lists
    // below add up to the same number, 28 + 17 = 45.
    EXPECT_EQ(std::set<int>(all.begin(), all.end()).size(), 45u);
    EXPECT_EQ(GetSupportedTransformationMethodCodes().size(), 28u);
    EXPECT_EQ(GetSupportedProjectionMethodCodes().size(), 17u);
}

TEST(MethodCodes, TransformationAndConversionListsAreDisjointAndAscending) {
    const CodeList transformations = GetTransformationMethodCodes();
    const CodeList conversions = GetConversionMethodCodes();
    ASSERT_EQ(transformations.size(), 60u);
    ASSERT_EQ(conversions.size(), 57u);
    // is_sorted accepts equal neighbours, so these lines prove the order but not that a code
    // occurs only once.
    EXPECT_TRUE(std::is_sorted(transformations.begin(), transformations.end()));
    EXPECT_TRUE(std::is_sorted(conversions.begin(), conversions.end()));
    for (int code : transformations) {
        EXPECT_EQ(std::count(conversions.begin(), conversions.end(), code), 0) << code;
    }
    for (int code : GetSupportedProjectionMethodCodes()) {
        EXPECT_EQ(std::count(conversions.begin(), conversions.end(), code), 1) << code;
    }
    const auto contains = [](const CodeList& list, int code) {
        return std::find(list.begin(), list.end(), code) != list.end();
    };
    // Supported transformations need not appear in the full transformation list: 9659 is in both,
    // while 1035 is supported yet stands in neither full list. The loop above therefore covers
    // projections only.
    EXPECT_TRUE(contains(GetSupportedTransformationMethodCodes(), 9659));
    EXPECT_TRUE(contains(transformations, 9659));
    EXPECT_TRUE(contains(GetSupportedTransformationMethodCodes(), 1035));
    EXPECT_FALSE(contains(transformations, 1035));
    EXPECT_FALSE(contains(conversions, 1035));
}

TEST(MethodCodes, SeismicBinGridMethods) {
    EXPECT_TRUE(IsSeismicBinGridMethodCode(9666));
    EXPECT_TRUE(IsSeismicBinGridMethodCode(1049));
    EXPECT_FALSE(IsSeismicBinGridMethodCode(9665));
    EXPECT_FALSE(IsSeismicBinGridMethodCode(1050));
}

TEST(FullVersion, ReadsUpToThreeRunsOfDigits) {
    struct Case {
        const char* text;
        int major, minor, patch;
    };
    // Other characters only separate the runs: the hyphen of "-1.2" is no sign. Leading zeros
    // drop, so "076" reads as 76, and a fourth run is ignored. 99999999999 does not fit a 32-bit
    // int and counts as 0 but still takes the first place, so the 1 after it becomes the minor
    // number.
    const Case cases[] = {
        {"10.076", 10, 76, 0},        {"9.8.15", 9, 8, 15},      {"9.8.11", 9, 8, 11},
        {"10.074", 10, 74, 0},        {"<unknown>", 0, 0, 0},    {"", 0, 0, 0},
        {"-1.2", 1, 2, 0},            {"v10.076 of 2022", 10, 76, 2022},
        {"99999999999.1", 0, 1, 0},   {"1.2.3.4", 1, 2, 3},
    };
    for (const Case& c : cases) {
        const FullVersion version(c.text);
        EXPECT_EQ(version.major, c.major) << c.text;
        EXPECT_EQ(version.minor, c.minor) << c.text;
        EXPECT_EQ(version.patch, c.patch) << c.text;
        EXPECT_EQ(version.text, c.text);
    }
}

TEST(FullVersion, ComparesNumberByNumber) {
    const FullVersion v9815("9.8.15"), v10074("10.074"), v10076("10.076"), v1076("10.76");
    const FullVersion unknown("<unknown>"), empty("");
    EXPECT_TRUE(v9815 < v10074);
    EXPECT_TRUE(v10074 < v10076);
    EXPECT_TRUE(v10076 > v9815);
    EXPECT_TRUE(v10076 == v1076);  // leading zeros carry no weight
    EXPECT_TRUE(v10076 >= v1076);
    EXPECT_TRUE(v10076 <= v1076);
    // Neither text holds a digit, so both read as 0.0.0. Equality looks at the numbers, not at the
    // kept text.
    EXPECT_TRUE(unknown == empty);
    EXPECT_TRUE(unknown < v9815);
    EXPECT_FALSE(v9815 < FullVersion("9.8.15"));
    EXPECT_TRUE(FullVersion("9.8.15") < FullVersion("9.8.16"));
    // The minor numbers decide, 9 against 8, so the patch number 99 no longer counts.
    EXPECT_TRUE(FullVersion("9.9") > FullVersion("9.8.99"));
}

// Seven texts give 49 ordered pairs, each text with itself included. The comparisons turn into 0
// or 1 and must sum to 1; "10.076" and "10.76" differ as texts yet have to count as equal.
TEST(FullVersion, ExactlyOneOrderHolds) {
    const char* texts[] = {"9.8.15", "10.074", "10.076", "10.76", "<unknown>", "9.8", "10"};
    for (const char* left : texts) {
        for (const char* right : texts) {
            const FullVersion a(left), b(right);
            EXPECT_EQ(int(a < b) + int(a == b) + int(a > b), 1) << left << " " << right;
            EXPECT_EQ(a >= b, !(a < b));
        }
    }
}
