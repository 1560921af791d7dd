/*
 * Exercises the registry that collects reference codes, names and per-code attributes while survey
 * records are checked, and that answers later questions about them. The tests build a fresh
 * registry for one file format, feed it through the Define, Add and Set calls, question it through
 * the Use, Check and Find calls, then drain its messages and compare them whole, so both wording
 * and order are pinned. Order of calls matters: a code or name must be defined before it is used,
 * and some checks made too early leave a default behind that later calls are held to. The
 * extension field tests also bring in a variant data object, which supplies the data type of a
 * unit and keeps its own list of errors.
 */
#include "domain/px11/checks/PxRecordsRefData.h"

#include "domain/px11/checks/PxRecordsVariantData.h"
#include "domain/px11/types/Px11DataTypes.h"
#include "domain/px11/types/Px11RecordTypes.h"
#include "domain/px11/types/REF.h"
#include "domain/px11/types/Variant.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using Domain::PxRecordsRefData;
using Domain::PxRecordsVariantData;
namespace Px11 = Domain::Px11;
using Messages = std::vector<std::string>;

// Marks an integer field that was left blank. The blank floating-point value used further down,
// -2147483648.0, is the same number written as a double.
constexpr int Blank = INT_MIN;
// The constructor takes the file format as one of these numbers, and the registry writes them in
// its messages as P111, P211 and P611.
constexpr int P111 = 1;
constexpr int P211 = 2;
constexpr int P611 = 6;

// Returns only what was reported since the previous call, because the tests count on TakeErrors
// emptying the registry. A test can therefore check its messages in stages, and a HasErrors call
// right after a Take starts from a clean slate.
Messages Take(PxRecordsRefData& registry)
{
    Messages taken;
    registry.TakeErrors(taken);
    return taken;
}

// Two separate refusals are covered: a record that belongs to another format, and a header record
// that is barred from P611 files although other formats may carry it.
TEST(PxRecordsRefDataTest, RegistersRecordsOnlyOfTheFilesFormat)
{
    struct Case {
        int fileFormat;
        int recordType;
        const char* message;  // nullptr: allowed
    };
    // HC230 shows that the header ban depends on the file: it is refused for P611 but accepted for
    // P111 and P211. UNKNOWN belongs to no format and passes without a message in both formats
    // tried here.
    const Case cases[] = {
        {P111, Px11::E2100, "File format is P111 but this record is from P211"},
        {P111, Px11::B6, "File format is P111 but this record is from P611"},
        {P211, Px11::P1, "File format is P211 but this record is from P111"},
        {P611, Px11::HC230, "Header record \"HC,2,3,0: Object Summary Information\" is not allowed in P6/11 files"},
        {P611, Px11::HC020, "Header record \"HC,0,2,0: Survey Description\" is not allowed in P6/11 files"},
        {P611, Px11::HC070, "Header record \"HC,0,7,0: Position Processing Contractor\" is not allowed in P6/11 files"},
        {P611, Px11::HC200,
         "Header record \"HC,2,0,0: General Survey Configuration Information\" is not allowed in P6/11 files"},
        {P111, Px11::HC230, nullptr},
        {P211, Px11::HC230, nullptr},
        {P611, Px11::HC010, nullptr},
        {P611, Px11::HC030, nullptr},
        {P611, Px11::HC040, nullptr},
        {P611, Px11::HC100, nullptr},
        {P611, Px11::HC190, nullptr},
        {P611, Px11::CC100, nullptr},
        {P611, Px11::OGP, nullptr},
        {P611, Px11::B6, nullptr},
        {P111, Px11::UNKNOWN, nullptr},
        {P611, Px11::UNKNOWN, nullptr},
    };
    for (const Case& c : cases) {
        // A new registry for each row keeps the messages of one row out of the comparison of the
        // next.
        PxRecordsRefData registry(c.fileFormat);
        // The return value has to agree with the message: true exactly when the row expects none.
        EXPECT_EQ(registry.RegisterRecord(c.recordType), c.message == nullptr) << c.recordType;
        EXPECT_EQ(Take(registry), c.message ? Messages{c.message} : Messages{}) << c.recordType;
    }
}

// Nothing is defined by the test itself, so a code that is found here can only come from the
// constructor.
TEST(PxRecordsRefDataTest, DefinesTheStandardCodesAtConstruction)
{
    PxRecordsRefData registry(P111);
    EXPECT_FALSE(registry.HasErrors());
    struct Case {
        int kind;
        std::vector<int> defined;
        std::vector<int> undefined;
    };
    // The undefined codes include gaps as well as ends, so a plain range test would not pass.
    // DATATYPEREF has 4 and 10 but not 5 or 9, and FORMATREF starts at 0 and has 2 and 6 but not 3
    // or 5.
    const Case cases[] = {
        {Px11::TIMEREF, {1, 2, 3, 4}, {0, 5}},
        {Px11::CRSTYPEREF, {1, 7}, {0, 8}},
        {Px11::CSTYPEREF, {1, 5}, {6}},
        {Px11::DATATYPEREF, {1, 4, 10, 12, 20, 30}, {5, 9, 13, 31}},
        {Px11::FORMATREF, {0, 1, 2, 6}, {3, 5}},
        {Px11::OBSTYPEREF, {1, 2, 4, 6, 39}, {3, 5, 40}},
        {Px11::OBSDATATYPE, {1, 2}, {3}},
        {Px11::OBJTYPEREF, {1, 12}, {13}},
        {Px11::PSATTREF, {1, 20}, {21, 100}},
        {Px11::ATTREF, {1, 8}, {9}},
    };
    for (const Case& c : cases) {
        // Defined codes are asked for with reporting on, so the last check of the test also proves
        // that finding a code adds no message.
        for (int code : c.defined)
            EXPECT_TRUE(registry.UseCode(c.kind, code, true)) << c.kind << " " << code;
        // Reporting is off here because each of these misses would otherwise add a message and
        // spoil the final HasErrors check.
        for (int code : c.undefined)
            EXPECT_FALSE(registry.UseCode(c.kind, code, false)) << c.kind << " " << code;
    }
    EXPECT_FALSE(registry.HasErrors());
}

TEST(PxRecordsRefDataTest, UsesDefinedCodesUserCodesAndReportsTheRest)
{
    PxRecordsRefData registry(P111);
    // The last argument decides whether a miss is reported. A miss must not define the code as a
    // side effect: the DefineCode call below would then report a repeat, and the next Take shows
    // that it does not.
    EXPECT_FALSE(registry.UseCode(Px11::UNITREF, 5, true));
    EXPECT_EQ(Take(registry), Messages{"Reference code UNITREF does not have value 5"});
    registry.DefineCode(Px11::UNITREF, 5, true);
    EXPECT_TRUE(registry.UseCode(Px11::UNITREF, 5, true));

    // These four codes were never defined, yet they pass as user codes. The user range belongs to
    // the kind and not to the number: 150 passes for OBJATTREF here and fails for OBJREF below.
    EXPECT_TRUE(registry.UseCode(Px11::OBJATTREF, 150, true));
    EXPECT_TRUE(registry.UseCode(Px11::ATTREF, 100, true));
    EXPECT_TRUE(registry.UseCode(Px11::RXATTREF, 100, true));
    EXPECT_TRUE(registry.UseCode(Px11::OBSTYPEREF, 200, true));
    EXPECT_FALSE(registry.UseCode(Px11::OBJREF, 150, true));
    // A blank code fails with a message of its own, "is blank", while the optional form accepts
    // the same blank silently.
    EXPECT_FALSE(registry.UseCode(Px11::CRSREF, Blank, true));
    EXPECT_TRUE(registry.UseOptionalCode(Px11::CRSREF, Blank, true));
    // A negative code is an ordinary missing value. Only the exact Blank number counts as blank.
    EXPECT_FALSE(registry.UseCode(Px11::OBJREF, -3, true));
    // The extra parentheses are needed because the preprocessor does not treat braces as grouping:
    // without them the commas between the messages would split the macro argument. A list with a
    // single message has no comma and can do without.
    EXPECT_EQ(Take(registry), (Messages{"Reference code OBJREF does not have value 150",
                                        "Reference code CRSREF is blank",
                                        "Reference code OBJREF does not have value -3"}));

    // A code the file reports and a code it only asks about.
    EXPECT_FALSE(registry.UseCode(Px11::OBJREF, 7, false));
    EXPECT_FALSE(registry.HasErrors());
}

TEST(PxRecordsRefDataTest, ReportsARepeatedDefinitionAtTheSecondOnly)
{
    PxRecordsRefData registry(P111);
    registry.DefineCode(Px11::OBJREF, 3, true);
    EXPECT_FALSE(registry.HasErrors());
    // Three definitions of the same code give one message: the first is new, the second is a
    // repeat with reporting on, and the third is a repeat with reporting off.
    registry.DefineCode(Px11::OBJREF, 3, true);
    registry.DefineCode(Px11::OBJREF, 3, false);
    EXPECT_EQ(Take(registry), Messages{"Reference code OBJREF already has value 3"});

    // Blank definitions never clash, and a blank code stays blank.
    registry.DefineCode(Px11::UNITREF, Blank, true);
    // Defining a blank does not make it usable. The second definition is silent, but a use of the
    // blank afterwards is still reported.
    registry.DefineCode(Px11::UNITREF, Blank, true);
    EXPECT_FALSE(registry.HasErrors());
    EXPECT_FALSE(registry.UseCode(Px11::UNITREF, Blank, true));
    EXPECT_EQ(Take(registry), Messages{"Reference code UNITREF is blank"});

    // User codes count as defined already: AddCode records them without a message.
    registry.DefineCode(Px11::OBJATTREF, 120, true);
    EXPECT_EQ(Take(registry), Messages{"Reference code OBJATTREF already has value 120"});
    // AddCode differs from DefineCode in that a repeat is no mistake, neither against the user
    // range nor against an earlier AddCode.
    registry.AddCode(Px11::OBJATTREF, 120);
    registry.AddCode(Px11::OBJATTREF, 120);
    EXPECT_FALSE(registry.HasErrors());
}

TEST(PxRecordsRefDataTest, ChecksEveryElementOfAListAndEitherOfTwoKinds)
{
    PxRecordsRefData registry(P211);
    registry.DefineCode(Px11::OBJREF, 1, true);
    // The check must not stop at the first miss: 1 is found, then 9 and 8 are each reported in
    // list order, and one miss is enough to make the result false.
    EXPECT_FALSE(registry.UseCodes(Px11::OBJREF, {1, 9, 8}, true));
    EXPECT_EQ(Take(registry), (Messages{"Reference code OBJREF does not have value 9",
                                        "Reference code OBJREF does not have value 8"}));
    // An empty list has nothing that can fail, so it passes.
    EXPECT_TRUE(registry.UseCodes(Px11::OBJREF, {}, true));

    registry.DefineCode(Px11::GUNREF, 4, true);
    // Code 4 exists only for GUNREF, the second kind, and that is enough. When neither kind has
    // the code, one message names both instead of one message for each.
    EXPECT_TRUE(registry.UseCodeOfEither(Px11::GROUPREF, Px11::GUNREF, 4, true));
    EXPECT_FALSE(registry.UseCodeOfEither(Px11::GROUPREF, Px11::GUNREF, 12, true));
    EXPECT_TRUE(registry.UseOptionalCodeOfEither(Px11::GROUPREF, Px11::GUNREF, Blank, true));
    // Optional excuses a blank and nothing else: 13 is in neither kind and still fails. Its
    // message is missing from the list below because reporting is off.
    EXPECT_FALSE(registry.UseOptionalCodeOfEither(Px11::GROUPREF, Px11::GUNREF, 13, false));
    EXPECT_EQ(Take(registry), Messages{"Reference codes GROUPREF and GUNREF do not contain value 12"});
}

TEST(PxRecordsRefDataTest, DefinesAndUsesNamesExactly)
{
    PxRecordsRefData registry(P111);
    // How a repeat is worded depends on the kind. For OBJNAME and OBJFULLNAME uniqueness is only
    // recommended, and the message says so; for OBSID a repeat is reported like that of a
    // reference code.
    registry.DefineName(Px11::OBJNAME, "Tail Buoy");
    EXPECT_FALSE(registry.HasErrors());
    registry.DefineName(Px11::OBJNAME, "Tail Buoy");
    registry.DefineName(Px11::OBJFULLNAME, "Streamer 1");
    registry.DefineName(Px11::OBJFULLNAME, "Streamer 1");
    // Empty names never clash with each other, just as blank codes do not, so these two calls
    // leave no trace in the messages.
    registry.DefineName(Px11::OBJNAME, "");
    registry.DefineName(Px11::OBJNAME, "");
    registry.DefineName(Px11::OBSID, "Range A");
    registry.DefineName(Px11::OBSID, "Range A");
    EXPECT_EQ(Take(registry), (Messages{"OBJNAME \"Tail Buoy\" is not unique (not mandatory but recommended)",
                                        "Object Full Name \"Streamer 1\" is not unique (not mandatory but recommended)",
                                        "Reference code OBSID already has value Range A"}));

    EXPECT_TRUE(registry.UseName(Px11::OBJNAME, "Tail Buoy", true));
    // Names are compared exactly, so a difference in case alone makes this an unknown name.
    EXPECT_FALSE(registry.UseName(Px11::OBJNAME, "tail buoy", true));
    EXPECT_FALSE(registry.UseName(Px11::OBJNAME, "", true));
    // The known name in the middle neither ends the search nor hides the others: both unknown
    // names are reported, in list order.
    EXPECT_FALSE(registry.UseNames(Px11::OBJNAME, {"Gun 1", "Tail Buoy", "Gun 2"}, true));
    EXPECT_TRUE(registry.UseNames(Px11::OBJNAME, {}, true));
    EXPECT_EQ(Take(registry), (Messages{"Reference code OBJNAME does not have value tail buoy",
                                        "Reference code OBJNAME is blank",
                                        "Reference code OBJNAME does not have value Gun 1",
                                        "Reference code OBJNAME does not have value Gun 2"}));

    // AddName accepts a repeat silently, and the name can be used afterwards. The same name was
    // reported as missing a few lines earlier.
    registry.AddName(Px11::OBJNAME, "Gun 1");
    registry.AddName(Px11::OBJNAME, "Gun 1");
    EXPECT_TRUE(registry.UseName(Px11::OBJNAME, "Gun 1", true));
    EXPECT_FALSE(registry.HasErrors());
}

TEST(PxRecordsRefDataTest, KeepsTheFirstNameOfACode)
{
    PxRecordsRefData registry(P111);
    registry.DefineCodeName(Px11::UNITREF, 4, "metre");
    // This differs from the stored name by case only and is reported, but it must not replace it.
    // The third call proves that: "metre" still matches, so the three calls leave one message.
    registry.DefineCodeName(Px11::UNITREF, 4, "Metre");
    registry.DefineCodeName(Px11::UNITREF, 4, "metre");
    EXPECT_EQ(Take(registry), Messages{"UNITREF \"4\" already has different name \"metre\""});

    // A name compared before its code was named leaves the empty name behind.
    EXPECT_FALSE(registry.CheckName(Px11::CRSREF, 3, "WGS 84", 10, "CRS Name", true));
    registry.DefineCodeName(Px11::CRSREF, 3, "WGS 84");
    EXPECT_EQ(Take(registry), (Messages{"Field 10 \"CRS Name\" , name for CRSREF 3 :\n"
                                        "    expected: \"\"\n"
                                        "    found:    \"WGS 84\"",
                                        "CRSREF \"3\" already has different name \"\""}));
}

TEST(PxRecordsRefDataTest, ChecksStandardNamesCaseBlind)
{
    struct Case {
        int fileFormat;
        int kind;
        int code;
        const char* name;
        const char* message;  // nullptr: passes
    };
    // Case is ignored, but how much of the name must match depends on the code. TIMEREF 2 rejects
    // "GPS Time" because of the extra word, while ATTREF 2 accepts text after "Original File".
    // ATTREF 1 rejects "Receiver", which is only the start of the expected name. ATTREF 3 passes
    // or fails by file format. Codes such as OBJTYPEREF 21 and ATTREF 100 take a name of their
    // own, whereas OBJTYPEREF 13 is unknown. Kinds without standard names, such as UNITREF, pass
    // whatever the name, even when it is empty.
    const Case cases[] = {
        {P111, Px11::TIMEREF, 2, "gps", nullptr},
        {P111, Px11::TIMEREF, 2, "GPS Time",
         "Reference code TIMEREF 2 name:\n    expected: \"GPS\"\n    found:    \"GPS Time\""},
        {P111, Px11::TIMEREF, 1, "", "Reference code TIMEREF 1 name is blank"},
        {P111, Px11::ATTREF, 2, "Original File name.p111", nullptr},
        {P111, Px11::ATTREF, 3, "Level of significance", nullptr},
        {P611, Px11::ATTREF, 3, "Level of significance",
         "Reference code ATTREF 3 Level of significance is not allowed in P6/11 files"},
        {P611, Px11::ATTREF, 2, "original file", nullptr},
        {P611, Px11::ATTREF, 100, "Anything", nullptr},
        {P111, Px11::ATTREF, 1, "Receiver",
         "Reference code ATTREF 1 name:\n    expected: \"Receiver Groups Per Shot\"\n    found:    \"Receiver\""},
        {P111, Px11::OBJTYPEREF, 21, "Glider", nullptr},
        {P111, Px11::OBJTYPEREF, 13, "Glider",
         "Reference code OBJTYPEREF 13 name:\n    expected: \"<unknown obj type>\"\n    found:    \"Glider\""},
        {P111, Px11::CRSTYPEREF, 9, "Other",
         "Reference code CRSTYPEREF 9 name:\n    expected: \"<unknown crs type>\"\n    found:    \"Other\""},
        {P111, Px11::CRSTYPEREF, 2, "GEOGRAPHIC 2D", nullptr},
        {P111, Px11::PERIMETERTYPE, 7, "Own", nullptr},
        {P111, Px11::POSRECEXTREF, 1, "water depth", nullptr},
        {P111, Px11::UNITREF, 1, "anything", nullptr},
        {P111, Px11::CRSREF, 1, "", nullptr},
        {P111, Px11::BINNODEPOSEXTREF2, 1, "", nullptr},
    };
    for (const Case& c : cases) {
        PxRecordsRefData registry(c.fileFormat);
        EXPECT_EQ(registry.CheckStandardName(c.kind, c.code, c.name), c.message == nullptr) << c.name;
        EXPECT_EQ(Take(registry), c.message ? Messages{c.message} : Messages{}) << c.name;
    }
}

TEST(PxRecordsRefDataTest, ChecksObjectNamesAndFindsTheTowingVessel)
{
    PxRecordsRefData registry(P211);
    // Object names are compared exactly: "Gun 1" with a space and "gun1" in lower case both fail
    // against "Gun1".
    registry.SetObjectName(12, "Gun1");
    EXPECT_TRUE(registry.CheckObjectName(12, "Gun1", true));
    EXPECT_FALSE(registry.CheckObjectName(12, "Gun 1", true));
    // Object 13 was never given a name and is compared as if its name were empty. That is why "Gun
    // 1" fails with an empty expectation and the empty name on the next line passes.
    EXPECT_FALSE(registry.CheckObjectName(13, "Gun 1", true));
    EXPECT_TRUE(registry.CheckObjectName(13, "", true));
    EXPECT_FALSE(registry.CheckObjectName(12, "gun1", false));
    EXPECT_EQ(Take(registry), (Messages{"OBJREF 12 does not match object name \"Gun 1\", expected \"Gun1\"",
                                        "OBJREF 13 does not match object name \"Gun 1\", expected \"\""}));

    // An object of type 1 ends the search. From object 9 the way leads to 5 and then to 1, so all
    // three give 1, the vessel itself included. Object 7 was never mentioned and gives 0.
    registry.SetObjectType(1, 1);
    registry.SetObjectType(5, 2);
    registry.SetTowedBy(5, 1);
    registry.SetObjectType(9, 4);
    registry.SetTowedBy(9, 5);
    EXPECT_EQ(registry.FindVessel(9), 1);
    EXPECT_EQ(registry.FindVessel(1), 1);
    EXPECT_EQ(registry.FindVessel(5), 1);
    EXPECT_EQ(registry.FindVessel(7), 0);

    // Chains without a vessel end in 0, also when they come back on themselves.
    registry.SetObjectType(20, 2);
    registry.SetTowedBy(20, 20);
    registry.SetObjectType(21, 4);
    // Objects 21 and 22 tow each other, so noticing that an object tows itself is not enough to
    // end the walk. Object 22 also has no type, which must not upset the search.
    registry.SetTowedBy(21, 22);
    registry.SetTowedBy(22, 21);
    // A blank towing reference ends the chain like a missing one, and asking for the vessel of a
    // blank object gives 0 as well.
    registry.SetTowedBy(30, Blank);
    EXPECT_EQ(registry.FindVessel(20), 0);
    EXPECT_EQ(registry.FindVessel(21), 0);
    EXPECT_EQ(registry.FindVessel(30), 0);
    EXPECT_EQ(registry.FindVessel(Blank), 0);
    EXPECT_FALSE(registry.HasErrors());
}

TEST(PxRecordsRefDataTest, BuildsLabels)
{
    // The label ends in a space, and the texts put after it begin with one. This is where the
    // double spaces in the expected messages of the other tests come from.
    EXPECT_EQ(PxRecordsRefData::FieldLabel(11, "Conversion Factor A for non base unit"),
              "Field 11 \"Conversion Factor A for non base unit\" ");
    EXPECT_EQ(PxRecordsRefData::CodeLabel("CRSREF", "3"), "CRSREF 3");
}

TEST(PxRecordsRefDataTest, ChecksMandatoryAndBlankValues)
{
    PxRecordsRefData registry(P111);
    const double blankFloat = -2147483648.0;
    // Both the blank number and the null variant count as missing, but 0.0 is a value like any
    // other and passes.
    EXPECT_FALSE(registry.CheckMandatoryValue(blankFloat, 11, "Conversion Factor A for non base unit", true));
    EXPECT_FALSE(registry.CheckMandatoryValue(Px11::Variant::Null, 12, "B", true));
    EXPECT_TRUE(registry.CheckMandatoryValue(0.0, 12, "B", true));
    EXPECT_FALSE(registry.CheckMandatoryText("", 7, "Unit Name", true));
    // Only empty text is missing. Text made of spaces counts as given.
    EXPECT_TRUE(registry.CheckMandatoryText("  ", 7, "Unit Name", true));
    // Dates differ from plain numbers here: 0.0 means that no date was given, although the same
    // 0.0 passed as a mandatory value above.
    EXPECT_FALSE(registry.CheckMandatoryDate(0.0, 11, "Reference Date", true));
    EXPECT_TRUE(registry.CheckMandatoryDate(40000.0, 11, "Reference Date", true));
    EXPECT_EQ(Take(registry), (Messages{"Mandatory Field 11 \"Conversion Factor A for non base unit\"  is blank",
                                        "Mandatory Field 12 \"B\"  is blank",
                                        "Mandatory Field 7 \"Unit Name\"  is blank",
                                        "Mandatory Field 11 \"Reference Date\"  is blank"}));

    EXPECT_TRUE(registry.CheckMustBeBlank(blankFloat, 13, "Conversion Factor C for base unit", true, false));
    EXPECT_TRUE(registry.CheckMustBeBlank(Px11::Variant::Null, 13, "Conversion Factor C for base unit", true, false));
    // The last argument lets zero stand for blank. With it 0.0 passes, without it 0.0 fails, and
    // 2.5 fails even when zero is allowed.
    EXPECT_TRUE(registry.CheckMustBeBlank(0.0, 13, "Conversion Factor C for base unit", true, true));
    EXPECT_FALSE(registry.CheckMustBeBlank(0.0, 13, "Conversion Factor C for base unit", true, false));
    EXPECT_FALSE(registry.CheckMustBeBlank(2.5, 13, "Conversion Factor C for base unit", true, true));
    // Round parentheses build a list with two copies of the same text, one for each of the two
    // failing calls.
    EXPECT_EQ(Take(registry),
              Messages(2, "Field 13 \"Conversion Factor C for base unit\"  should be blank but was not"));

    // Without the report flag the answer is the same and nothing is added.
    EXPECT_FALSE(registry.CheckMandatoryValue(blankFloat, 1, "A", false));
    EXPECT_FALSE(registry.CheckMandatoryText("", 1, "A", false));
    EXPECT_FALSE(registry.CheckMandatoryDate(0.0, 1, "A", false));
    EXPECT_FALSE(registry.CheckMustBeBlank(1.0, 1, "A", false, false));
    EXPECT_FALSE(registry.HasErrors());

    // This check has no report flag, so a failure adds its message each time. The message starts
    // with the bare name because no field number is passed.
    EXPECT_FALSE(registry.CheckValidDate(0.0, "Reference Date"));
    EXPECT_TRUE(registry.CheckValidDate(1.0, "Reference Date"));
    EXPECT_EQ(Take(registry), Messages{"Reference Date does not contain a valid date"});
}

TEST(PxRecordsRefDataTest, ChecksRangesInclusiveAndWritesGeneralNumbers)
{
    PxRecordsRefData registry(P111);
    // Both bounds belong to the range, so 0 and 100 pass for a range from 0 to 100.
    EXPECT_TRUE(registry.CheckRange(0.0, 0.0, 100.0, "Confidence Level"));
    EXPECT_TRUE(registry.CheckRange(100.0, 0.0, 100.0, "Confidence Level"));
    EXPECT_FALSE(registry.CheckRange(120.0, 0.0, 100.0, "Confidence Level"));
    EXPECT_FALSE(registry.CheckRange(99.5, 0.0, 99.0, "Confidence Level"));
    // By plain comparison the blank number lies between -3000000000 and 100, yet it must fail: a
    // blank is never within a range. The message is the usual one and shows the blank as a number.
    EXPECT_FALSE(registry.CheckRange(-2147483648.0, -3e9, 100.0, "Confidence Level"));
    // Pins how numbers are written: 0.00001 becomes 1E-5 with a capital E and no padding of the
    // exponent, 3e9 is written out in full, and whole numbers carry no decimal point.
    EXPECT_FALSE(registry.CheckRange(0.00001, 0.5, 1.0, "Scale"));
    EXPECT_EQ(Take(registry),
              (Messages{"Confidence Level has value 120 but should be between 0 and 100 (inclusive)",
                        "Confidence Level has value 99.5 but should be between 0 and 99 (inclusive)",
                        "Confidence Level has value -2147483648 but should be between -3000000000 and 100 (inclusive)",
                        "Scale has value 1E-5 but should be between 0.5 and 1 (inclusive)"}));
}

TEST(PxRecordsRefDataTest, ChecksWhereTheColonsOfTimeValuesStand)
{
    struct Case {
        const char* text;
        int dataType;
        bool valid;
    };
    // The rows test the layout of the text. The hour of a relative time may have three digits, and
    // the day of a julian date one to three but not four, as 1345 shows. A last colon with nothing
    // after it fails, and so does a space where a colon belongs.
    const Case cases[] = {
        {"10:23:34:12.22", Px11::RelativeTimeType, true},
        {"2010:04:20:23:34:12.22", Px11::DateTimeType, true},
        {"2010:134:23:34:12.22", Px11::JulianDateTimeType, true},
        {"2010:34:23:34:12.22", Px11::JulianDateTimeType, true},
        {"2010:4:23:34:12.22", Px11::JulianDateTimeType, true},
        {"10:23:34", Px11::RelativeTimeType, false},
        {"10:23:34:", Px11::RelativeTimeType, false},
        {"123:23:34:12", Px11::RelativeTimeType, true},
        {"2010:04:20 23:34:12.22", Px11::DateTimeType, false},
        {"2010:1345:23:34:12", Px11::JulianDateTimeType, false},
    };
    for (const Case& c : cases) {
        PxRecordsRefData registry(P211);
        // The data type travels inside the value, and the check picks the expected layout from it,
        // so the same text may pass as one type and fail as another.
        const auto value = Px11::Variant::FromText(c.text, c.dataType);
        EXPECT_EQ(registry.CheckTimeFormat(value, 8, "Time Value"), c.valid) << c.text;
        EXPECT_EQ(registry.HasErrors(), !c.valid) << c.text;
    }

    PxRecordsRefData registry(P211);
    // The rows above only prove that some message was added. These calls pin the text for each of
    // the three types, each with its own sample; the results are not needed here.
    registry.CheckTimeFormat(Px11::Variant::FromText("10:23", Px11::RelativeTimeType), 8, "Time Value");
    registry.CheckTimeFormat(Px11::Variant::FromText("2010:04:20", Px11::DateTimeType), 8, "Time Value");
    registry.CheckTimeFormat(Px11::Variant::FromText("2010:134", Px11::JulianDateTimeType), 8, "Time Value");
    EXPECT_EQ(Take(registry),
              (Messages{"Field 8 \"Time Value\"  badly formatted relative time, should be like \"10:23:34:12.22\"",
                        "Field 8 \"Time Value\"  badly formatted date and time, should be like "
                        "\"2010:04:20:23:34:12.22\"",
                        "Field 8 \"Time Value\"  badly formatted julian day and time, should be like "
                        "\"2010:134:23:34:12.22\""}));

    // No text, or a value that is not a time: false without a message.
    EXPECT_FALSE(registry.CheckTimeFormat(Px11::Variant::FromText("", Px11::RelativeTimeType), 8, "Time Value"));
    EXPECT_FALSE(registry.CheckTimeFormat(Px11::Variant::FromText("10:23:34:12.22", Px11::FloatType), 8, "T"));
    EXPECT_FALSE(registry.CheckTimeFormat(Px11::Variant(), 8, "Time Value"));
    EXPECT_FALSE(registry.HasErrors());
}

TEST(PxRecordsRefDataTest, ComparesNamesAndEPSGCodesOfCodes)
{
    PxRecordsRefData registry(P111);
    registry.DefineCodeName(Px11::CRSREF, 3, "WGS 84");
    EXPECT_TRUE(registry.CheckName(Px11::CRSREF, 3, "WGS 84", 10, "CRS Name", true));
    EXPECT_FALSE(registry.CheckName(Px11::CRSREF, 3, "WGS84", 10, "CRS Name", true));
    EXPECT_FALSE(registry.CheckName(Px11::CRSREF, 3, "wgs 84", 10, "CRS Name", false));
    // Unit 9 was never named and is compared with the empty name, which an empty name matches.
    EXPECT_TRUE(registry.CheckName(Px11::UNITREF, 9, "", 11, "Units of Measure Name", true));
    EXPECT_EQ(Take(registry), (Messages{"Field 10 \"CRS Name\" , name for CRSREF 3 :\n"
                                        "    expected: \"WGS 84\"\n"
                                        "    found:    \"WGS84\""}));

    // Setting the same code twice is silent, but the different 4258 below is reported and dropped.
    // The first value stays, so 4326 still passes and 4230 fails against it.
    registry.SetEPSGCode(Px11::CRSREF, 3, 4326);
    registry.SetEPSGCode(Px11::CRSREF, 3, 4326);
    EXPECT_FALSE(registry.HasErrors());
    registry.SetEPSGCode(Px11::CRSREF, 3, 4258);
    EXPECT_TRUE(registry.CheckEPSGCode(Px11::CRSREF, 3, 4326, 7, "EPSG CRS Code", true));
    EXPECT_FALSE(registry.CheckEPSGCode(Px11::CRSREF, 3, 4230, 7, "EPSG CRS Code", true));
    EXPECT_EQ(Take(registry), (Messages{"CRSREF \"3\" already has different EPSG code \"4326\"",
                                        "Field 7 \"EPSG CRS Code\" , EPSG code for CRSREF 3 :\n"
                                        "    expected: \"4326\"\n"
                                        "    found:    \"4230\""}));

    // Checked before it is set: compared with 0, which then stays.
    EXPECT_FALSE(registry.CheckEPSGCode(Px11::CRSREF, 4, 4326, 8, "EPSG Code", true));
    registry.SetEPSGCode(Px11::CRSREF, 4, 4326);
    registry.SetEPSGCode(Px11::CRSREF, 5, Blank);
    registry.SetEPSGCode(Px11::CRSREF, 5, 4326);
    EXPECT_FALSE(registry.CheckEPSGCode(Px11::CRSREF, 5, 4326, 8, "EPSG Code", true));
    // Never set is not the same as blank. Code 6 is compared as 0, so even a blank fails against
    // it.
    EXPECT_FALSE(registry.CheckEPSGCode(Px11::CRSREF, 6, Blank, 8, "EPSG Code", true));
    EXPECT_EQ(Take(registry), (Messages{"Field 8 \"EPSG Code\" , EPSG code for CRSREF 4 :\n"
                                        "    expected: \"0\"\n"
                                        "    found:    \"4326\"",
                                        "CRSREF \"4\" already has different EPSG code \"0\"",
                                        "CRSREF \"5\" already has different EPSG code \"-2147483648\"",
                                        "Field 8 \"EPSG Code\" , EPSG code for CRSREF 5 :\n"
                                        "    expected: \"<none>\"\n"
                                        "    found:    \"4326\"",
                                        "Field 8 \"EPSG Code\" , EPSG code for CRSREF 6 :\n"
                                        "    expected: \"0\"\n"
                                        "    found:    \"<none>\""}));
}

TEST(PxRecordsRefDataTest, ChecksUnitsObjectsCoordinateSystemsAndReceivers)
{
    PxRecordsRefData registry(P211);
    registry.SetQuantityTypeName(1, "length");
    // Quantity type names are matched by exact case, unlike the standard names of reference codes.
    EXPECT_TRUE(registry.CheckQuantityTypeName(1, "length"));
    EXPECT_FALSE(registry.CheckQuantityTypeName(1, "Length"));
    // A unit without a quantity type name is treated as having an empty one, so a mismatch is
    // reported against "" and the getter returns the empty string.
    EXPECT_FALSE(registry.CheckQuantityTypeName(2, "time"));
    EXPECT_EQ(registry.GetQuantityTypeName(2), "");
    EXPECT_EQ(Take(registry), (Messages{"Quantity type name \"Length\" does not match name \"length\" of UNITREF 1",
                                        "Quantity type name \"time\" does not match name \"\" of UNITREF 2"}));

    // Types 4 and 8 are the two ends of the source range and 9 lies just outside it. With object
    // 77, which has no type at all, four calls give two messages.
    registry.SetObjectType(4, 4);
    registry.SetObjectType(8, 8);
    registry.SetObjectType(9, 9);
    registry.CheckSourceObject(4);
    registry.CheckSourceObject(8);
    registry.CheckSourceObject(9);
    registry.CheckSourceObject(77);
    const std::string notASource =
        "Source Ref. Number must refer to an object that has a source type (OBJTYPE 4,5,6,7,8)";
    EXPECT_EQ(Take(registry), (Messages{notASource, notASource}));

    EXPECT_EQ(registry.GetCSType(3), 0);
    registry.SetCSType(3, 1);
    // The last coordinate system type set wins, without a message, whereas names and EPSG codes
    // keep the first. A code that was never set gives 0.
    registry.SetCSType(3, 2);
    EXPECT_EQ(registry.GetCSType(3), 2);

    // Without a declared maximum even a count of 0 fails, with a message that the maximum is not
    // defined. Once it is declared as 4, the limit itself still passes and 5 does not.
    EXPECT_FALSE(registry.CheckReceiverCount(1, 0));
    registry.SetMaxReceivers(1, 4);
    EXPECT_TRUE(registry.CheckReceiverCount(1, 4));
    EXPECT_FALSE(registry.CheckReceiverCount(1, 5));
    EXPECT_EQ(Take(registry), (Messages{"Max number of receivers per record not defined for P1RXTYPEREF 1",
                                        "Max number of receivers per record for P1RXTYPEREF 1 is 4 but found 5"}));
}

TEST(PxRecordsRefDataTest, AsksForThePropagationSpeedOfTimeBasedRanges)
{
    const double blank = -2147483648.0;
    // The quantity name is recognised as time whatever its case, although CheckQuantityTypeName
    // compares by exact case.
    for (const char* quantity : {"Time", "TIME", "time"}) {
        PxRecordsRefData registry(P211);
        registry.SetQuantityTypeName(5, quantity);
        // Whether the speed is required depends on the first argument as well as on the unit: 1
        // and 13 need it, 2 does not, even with the same time unit. That gives two messages for
        // the four calls.
        EXPECT_FALSE(registry.CheckPropagationSpeed(1, 5, blank)) << quantity;
        EXPECT_FALSE(registry.CheckPropagationSpeed(13, 5, blank)) << quantity;
        EXPECT_TRUE(registry.CheckPropagationSpeed(2, 5, blank)) << quantity;
        // Zero counts as a given speed. Only the blank number is missing.
        EXPECT_TRUE(registry.CheckPropagationSpeed(1, 5, 0.0)) << quantity;
        EXPECT_EQ(Take(registry),
                  Messages(2, "Field 19 \"Propagation Speed used\"  must be given for time based range obs"));
    }
    PxRecordsRefData registry(P211);
    registry.SetQuantityTypeName(6, "length");
    EXPECT_TRUE(registry.CheckPropagationSpeed(1, 6, blank));
    // Unit 7 has no quantity type name, so it is not taken for time and the blank speed passes.
    EXPECT_TRUE(registry.CheckPropagationSpeed(1, 7, blank));
}

// Keeps one definition for each text, also when the text cannot be read, because count and
// position matter to the checks: a definition belongs to the additional field at the same index.
// In these texts the first part is the code, the third the name and the fourth the unit.
std::vector<Px11::REFDefinition> Definitions(std::vector<const char*> texts)
{
    std::vector<Px11::REFDefinition> definitions;
    for (const char* text : texts)
        definitions.push_back(Px11::REFDefinition::FromText(text));
    return definitions;
}

TEST(PxRecordsRefDataTest, KeepsAndCountsExtensionDefinitions)
{
    PxRecordsRefData registry(P111);
    EXPECT_TRUE(registry.CheckExtensionDefinitions(Px11::P1TYPEREF, 1, 0, {}));
    // A single definition made from empty text counts as none, which is how an empty field looks
    // after reading. This holds for one only: two empty definitions are reported as 2 given.
    EXPECT_TRUE(registry.CheckExtensionDefinitions(Px11::P1TYPEREF, 1, 0, Definitions({""})));
    // A blank count is taken as 0. Other negative counts are not, as the -1 below shows.
    EXPECT_TRUE(registry.CheckExtensionDefinitions(Px11::P1TYPEREF, 1, Blank, Definitions({""})));
    EXPECT_FALSE(registry.CheckExtensionDefinitions(Px11::P1TYPEREF, 1, 0, Definitions({"1;;Water Depth;1"})));
    EXPECT_FALSE(registry.CheckExtensionDefinitions(Px11::P1TYPEREF, 1, Blank, Definitions({"", ""})));
    EXPECT_EQ(Take(registry), (Messages{"No extension field definitions expected but one given",
                                        "No extension field definitions expected but 2 given"}));

    // Two usable definitions and one that cannot be read. The second has no unit, which is still
    // valid.
    const auto three = Definitions({"1;;Water Depth;1", "8;;Field File Id (FFID);", "bad"});
    // When the count is wrong, only the count is reported and the unreadable definition is not
    // mentioned. With the matching count of 3 on the next line, the message is about the one
    // invalid definition.
    EXPECT_FALSE(registry.CheckExtensionDefinitions(Px11::P1TYPEREF, 2, 2, three));
    EXPECT_FALSE(registry.CheckExtensionDefinitions(Px11::P1TYPEREF, 3, 3, three));
    EXPECT_FALSE(registry.CheckExtensionDefinitions(Px11::P1TYPEREF, 4, -1, {}));
    EXPECT_TRUE(registry.CheckExtensionDefinitions(Px11::P1TYPEREF, 5, 1, Definitions({"1;;Water Depth;1"})));
    EXPECT_EQ(Take(registry), (Messages{"2 extension field definitions expected but 3 given",
                                        "3 extension field definitions given but 1 are invalid",
                                        "-1 extension field definitions expected but 0 given"}));

    // The declared list stays, whatever its count: three values pass the count test.
    PxRecordsVariantData variantData;
    variantData.SetUnitDataType(1, Px11::FloatType);
    // The first value becomes a float through unit 1, the second has no unit and becomes text, and
    // the third has an unreadable definition and keeps type 0. The index in the message starts at
    // 0, so additional field 2 is the third value.
    Px11::REF values = Px11::REF::FromText("12.5;1234;x");
    EXPECT_FALSE(registry.CheckAdditionalFields(Px11::P1TYPEREF, 2, variantData, values));
    EXPECT_EQ(Take(registry), Messages{"Could not decode additional field 2, definition is not valid"});
    EXPECT_EQ(values.Values[0].GetDataType(), Px11::FloatType);
    EXPECT_DOUBLE_EQ(values.Values[0].GetValue(), 12.5);
    EXPECT_EQ(values.Values[1].GetDataType(), Px11::TextType);
    EXPECT_EQ(values.Values[2].GetDataType(), 0);
}

TEST(PxRecordsRefDataTest, ChecksExtensionFieldNamesUpToTheDeclaredCount)
{
    PxRecordsRefData registry(P111);
    // With a count of 2 the first name matches regardless of case, the second is reported, and the
    // third is never looked at. A count of 0 or Blank checks none of them.
    const auto three = Definitions({"1;;water depth;1", "2;;Depth;1", "3;;Nonsense;1"});
    registry.CheckExtensionFieldNames(Px11::POSRECEXTREF, 2, three);
    registry.CheckExtensionFieldNames(Px11::POSRECEXTREF, 0, three);
    registry.CheckExtensionFieldNames(Px11::POSRECEXTREF, Blank, three);
    // The count of 9 is larger than the list, so the check must also stop at the end of the list.
    // Code 150 may carry a name of its own and gives no message.
    registry.CheckExtensionFieldNames(Px11::POSRECEXTREF, 9, Definitions({"150;;Own;1"}));
    EXPECT_EQ(Take(registry), (Messages{"Reference code P1/S1 Position Record Extension Field Data Identifier 2 name:\n"
                                        "    expected: \"Vertical CRS Difference\"\n"
                                        "    found:    \"Depth\""}));
}

TEST(PxRecordsRefDataTest, TypesAdditionalFieldsByTheirDefinitions)
{
    PxRecordsRefData registry(P111);
    PxRecordsVariantData variantData;
    variantData.SetUnitDataType(1, Px11::IntegerType);

    // Never declared: the lookup finds no definitions.
    Px11::REF two = Px11::REF::FromText("1;2");
    EXPECT_FALSE(registry.CheckAdditionalFields(Px11::P1TYPEREF, 9, variantData, two));
    Px11::REF none;
    // Nothing expected and nothing given agree, so only the call with two values is reported.
    EXPECT_TRUE(registry.CheckAdditionalFields(Px11::P1TYPEREF, 9, variantData, none));
    EXPECT_EQ(Take(registry), Messages{"0 additional fields expected but 2 given"});

    registry.CheckExtensionDefinitions(Px11::P1TYPEREF, 1, 3, Definitions({"1;;A;1", "x", "y"}));
    // The declaration has just reported its two unreadable definitions. They are discarded here so
    // that the next comparison holds only the messages about the fields.
    Take(registry);
    EXPECT_FALSE(registry.CheckAdditionalFields(Px11::P1TYPEREF, 1, variantData, none));
    Px11::REF wrongCount = Px11::REF::FromText("1;2");
    EXPECT_FALSE(registry.CheckAdditionalFields(Px11::P1TYPEREF, 1, variantData, wrongCount));
    // A wrong count ends the check before any value is given a type, so the values are left as
    // they were read.
    EXPECT_EQ(wrongCount.Values[0].GetDataType(), 0);
    Px11::REF values = Px11::REF::FromText("7;8;9");
    // An unreadable definition does not stop the rest: 7 becomes an integer, then 8 and 9 are each
    // reported under their indexes 1 and 2.
    EXPECT_FALSE(registry.CheckAdditionalFields(Px11::P1TYPEREF, 1, variantData, values));
    EXPECT_EQ(values.Values[0].GetDataType(), Px11::IntegerType);
    EXPECT_EQ(Take(registry), (Messages{"3 additional fields expected but none given",
                                        "3 additional fields expected but 2 given",
                                        "Could not decode additional field 1, definition is not valid",
                                        "Could not decode additional field 2, definition is not valid"}));

    // A unit the variant data does not know: false here, the message there.
    registry.CheckExtensionDefinitions(Px11::PERIMREF, 1, 1, Definitions({"1;;A;5"}));
    Px11::REF one = Px11::REF::FromText("3.5");
    EXPECT_FALSE(registry.CheckAdditionalFields(Px11::PERIMREF, 1, variantData, one));
    EXPECT_FALSE(registry.HasErrors());
    EXPECT_EQ(variantData.GetErrors(), Messages{"Cannot find data type for UNITREF 5"});
}

TEST(PxRecordsRefDataTest, ChecksCoordinatesAgainstTheDimensionsOfTheirCRS)
{
    const auto given = Px11::Variant::FromText("1.5", Px11::FloatType);
    // Has text but no number, and its type is 0. It counts as given where no coordinate is
    // allowed, and as not given where one is required, so it fails in both places.
    const auto writtenWithoutNumber = Px11::Variant::FromText("abc", 0);
    const Px11::Variant missing;
    const std::string c1 = "Field 13 \"CRS A Coordinate 1\" ";
    const std::string c2 = "Field 14 \"CRS A Coordinate 2\" ";
    const std::string c3 = "Field 15 \"CRS A Coordinate 3\" ";
    struct Case {
        int dimensions;
        // Pointers let the rows share the three values above, which must therefore outlive the
        // table.
        const Px11::Variant* coordinates[3];
        Messages messages;
        bool passed;
    };
    // The dimensions decide which coordinates are needed: none for 0, only the third for 1, the
    // first two for 2, and all for 3. Messages come in field order: with 1 dimension an unwanted
    // first coordinate is reported before the missing third. Other dimensions, such as 5 or -1,
    // fail without a message, so here the result alone tells of the failure.
    const Case cases[] = {
        {0, {&missing, &missing, &missing}, {}, true},
        {0,
         {&given, &writtenWithoutNumber, &missing},
         {c1 + " is given but this CRS is not being used", c2 + " is given but this CRS is not being used"},
         false},
        {1, {&missing, &missing, &given}, {}, true},
        {1,
         {&given, &missing, &writtenWithoutNumber},
         {c1 + " is given but the referenced CRS requires only Coordinate 3",
          c3 + " is not given but the referenced CRS requires it"},
         false},
        {2, {&given, &given, &missing}, {}, true},
        {2, {&given, &given, &given}, {c3 + " is given but the referenced CRS only has 2 dimensions"}, false},
        {2, {&missing, &given, &missing}, {c1 + " is not given but the referenced CRS requires it"}, false},
        {3, {&given, &given, &given}, {}, true},
        {3, {&writtenWithoutNumber, &given, &given}, {c1 + " is not given but the referenced CRS requires it"}, false},
        {5, {&given, &given, &given}, {}, false},
        {-1, {&given, &given, &given}, {}, false},
    };
    for (const Case& c : cases) {
        PxRecordsRefData registry(P111);
        EXPECT_EQ(registry.CheckCRSCoordinates(c.dimensions, *c.coordinates[0], 13, "CRS A Coordinate 1",
                                               *c.coordinates[1], 14, "CRS A Coordinate 2", *c.coordinates[2], 15,
                                               "CRS A Coordinate 3"),
                  c.passed)
            << c.dimensions;
        EXPECT_EQ(Take(registry), c.messages) << c.dimensions;
    }
}

}  // namespace
