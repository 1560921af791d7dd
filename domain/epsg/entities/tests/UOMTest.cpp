/*
 * Checks how units of measure convert, print and parse values, and how they report their own
 * faults. Ordinary units go through a base unit by a stored factor, while angle units that are
 * packed numbers or texts are handled by their code. Converting between two units goes to the base
 * with the first and back with the second, and the text version adds parsing before and formatting
 * after. The helpers build a new unit on each call, so no state passes between the tests.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/entities/tests/UnitFixtures.h"
#include "app/tests/TestSupport.h"

using namespace Domain::EPSG;

namespace {

// The full double for pi / 180. It differs in the last digits from the degree's stored factor,
// 3.14159265358979 / 180.
constexpr double DegToRad = 0.017453292519943295;

using TestSupport::MakeUnit;

UOM Metre() { return MakeUnit(9001, "metre", 0, 9001, 1, 1); }
UOM Foot() { return MakeUnit(9002, "foot", 0, 9001, 0.3048, 1); }
UOM Kilometre() { return MakeUnit(9036, "kilometre", 0, 9001, 1000, 1); }
UOM Degree() { return MakeUnit(9102, "degree", 1, 9101, 3.14159265358979, 180); }
UOM Unity() { return MakeUnit(9201, "unity", 2, 9201, 1, 1); }
// Both factors are 0 on purpose: these units must convert by their code, and any use of the
// factors would give 0.
UOM TextUnit(int code) { return MakeUnit(code, "angle text", 1, 9102, 0, 0); }

}  // namespace

TEST(UOM, NewUnitIsOtherWithZeroFactors) {
    const UOM unit;
    EXPECT_EQ(unit.GetEntityType(), EntityType::UOM);
    EXPECT_EQ(unit.unit_of_meas_type, 4);
    EXPECT_EQ(unit.factor_b, 0.0);
    EXPECT_EQ(unit.GetTargetUOM(), nullptr);
}

// Exact comparison is needed here, because the two results differ only from the sixteenth decimal
// on: the degree uses its shorter stored pi, the text unit the full constant.
TEST(UOM, DegreeConvertsByItsStoredFactorsNotByPi) {
    EXPECT_EQ(Degree().ToBase(1.0), 0.017453292519943278);
    EXPECT_EQ(TextUnit(9108).ToBase(1.0), 0.017453292519943295);
    EXPECT_NEAR(TextUnit(9108).FromBase(0.017453292519943295), 1.0, 1e-15);
}

// The digits after the point are minutes and seconds, so 45.3015 is 45 degrees 30 minutes 15
// seconds, or 45.504166... degrees.
TEST(UOM, PackedSexagesimalDMS) {
    const UOM unit = TextUnit(9110);
    const double expected = (45.0 + 30.0 / 60.0 + 15.0 / 3600.0) * DegToRad;
    EXPECT_NEAR(unit.ToBase(45.3015), expected, 1e-15);
    EXPECT_EQ(unit.FromBase(unit.ToBase(45.3015)), 45.3015);
    EXPECT_NEAR(unit.ToBase(-45.3015), -expected, 1e-15);
    // Seconds that round to 60 carry into the minutes.
    const double justBelow = (2.0 + 59.0 / 60.0 - 1e-10) * DegToRad;
    EXPECT_EQ(unit.FromBase(justBelow), 2.59);
    // Here the carry runs through both places: 2 degrees 59 minutes 59.9999996 seconds must become
    // 3.0, not a value with 60 in it.
    EXPECT_EQ(unit.FromBase((3.0 - 1e-10) * DegToRad), 3.0);
}

TEST(UOM, NegativePackedAnglesCarryLikePositiveOnes) {
    // Minutes or seconds that round to 60 must carry whatever the sign, or the
    // packed value comes out with 60 seconds in it.
    const UOM dms = TextUnit(9110);
    const UOM packed = TextUnit(9121);
    // The loop tests both signs of each value. In -179.02 the minutes are 2, and a binary fraction
    // slightly below .02 could otherwise be cut to 1 minute and 60 seconds.
    for (double value : {-179.02, -179.05, -0.0001, -2.59, -45.3015, -89.5959}) {
        EXPECT_EQ(dms.FromBase(dms.ToBase(value)), value) << value;
        EXPECT_EQ(dms.FromBase(dms.ToBase(-value)), -value) << value;
    }
    for (double value : {-1790200.0, -1790500.0, -453015.5, -10.0}) {
        EXPECT_NEAR(packed.FromBase(packed.ToBase(value)), value, 0.00001) << value;
        EXPECT_NEAR(packed.FromBase(packed.ToBase(-value)), -value, 0.00001) << value;
    }
    const double justBelow = (2.0 + 59.0 / 60.0 - 1e-10) * DegToRad;
    EXPECT_EQ(dms.FromBase(-justBelow), -2.59);
    EXPECT_EQ(dms.FromBase(-(3.0 - 1e-10) * DegToRad), -3.0);
    EXPECT_EQ(TextUnit(9111).FromBase(TextUnit(9111).ToBase(-179.02)), -179.02);
}

// Unit 9111 packs only minutes after the point, so 45.30 is 45.5 degrees. Unit 9121 packs
// everything before the point, so 453015.5 is 45 degrees 30 minutes 15.5 seconds.
TEST(UOM, PackedSexagesimalDMAndDDDMMSS) {
    EXPECT_NEAR(TextUnit(9111).ToBase(-45.30), -45.5 * DegToRad, 1e-15);
    EXPECT_NEAR(TextUnit(9111).FromBase(45.5 * DegToRad), 45.30, 1e-12);
    const UOM packed = TextUnit(9121);
    const double expected = (45.0 + 30.0 / 60.0 + 15.5 / 3600.0) * DegToRad;
    EXPECT_NEAR(packed.ToBase(453015.5), expected, 1e-15);
    EXPECT_NEAR(packed.FromBase(expected), 453015.5, 0.00001);
}

// Zero factors mean different things by code: 9203 returns the value unchanged, a text unit
// converts by its form, and an ordinary unit gives 0 instead of dividing by zero. ToBase divides
// by the last factor, FromBase by the one before it, so each is tested with its own zero.
TEST(UOM, CoefficientPassesThroughAndZeroFactorsGiveZero) {
    const UOM coefficient = MakeUnit(9203, "coefficient", 2, 9203, 0, 0);
    EXPECT_EQ(coefficient.ToBase(1.25e-7), 1.25e-7);
    EXPECT_EQ(coefficient.FromBase(-3.5), -3.5);
    const UOM broken = MakeUnit(9999, "broken", 0, 9001, 1, 0);
    EXPECT_EQ(broken.ToBase(5.0), 0.0);
    EXPECT_FALSE(broken.CanConvert());
    EXPECT_EQ(MakeUnit(9999, "broken", 0, 9001, 0, 1).FromBase(5.0), 0.0);
    EXPECT_TRUE(Metre().CanConvert());
    EXPECT_TRUE(TextUnit(9108).CanConvert());
}

TEST(UOM, ConvertsBetweenUnits) {
    EXPECT_NEAR(UOM::Convert(Foot(), Metre(), 1000.0), 304.8, 1e-9);
    EXPECT_NEAR(UOM::Convert(Metre(), Foot(), 304.8), 1000.0, 1e-9);
    EXPECT_NEAR(UOM::Convert(TextUnit(9110), TextUnit(9108), 45.3015), 45.504166666666666, 1e-12);
    // The text is read as 45.504166... degrees and written again in packed form.
    EXPECT_EQ(UOM::ConvertText(TextUnit(9108), TextUnit(9110), "45 30 15 N", 1), "45.3015");
    EXPECT_EQ(UOM::ConvertText(Foot(), Metre(), "1000", 0), "304.800");
}

TEST(UOM, FormatsValuesByUnit) {
    EXPECT_EQ(Metre().FormatValue(1234.56789, 0), "1234.568");
    EXPECT_EQ(Kilometre().GetFormatMask(), "0.000000");
    EXPECT_EQ(Metre().GetFormatMask(), "0.000");
    EXPECT_EQ(Foot().GetFormatMask(), "0.000");
    EXPECT_EQ(Kilometre().FormatValue(1.23456789, 0), "1.234568");
    EXPECT_EQ(Degree().FormatValue(52.5, 0), "52.50000000");
    EXPECT_EQ(Unity().FormatValue(0.9996, 0), "0.999600");
    // The bin has the same type, target and factors as unity, yet it gets three decimals instead
    // of six.
    EXPECT_EQ(MakeUnit(1024, "bin", 2, 9201, 1, 1).FormatValue(2.5, 0), "2.500");
    // The second argument picks the hemisphere letters: 1 gives N here and 2 gives E below. With 0
    // there is no letter and the degrees are padded to three digits.
    EXPECT_EQ(TextUnit(9108).FormatValue(45.5, 1), "45 30 0.00000 N");
    EXPECT_EQ(TextUnit(9108).FormatValue(45.5, 0), "045 30 0.00000");
    EXPECT_EQ(TextUnit(9120).FormatValue(151.2093, 2), "E 151 12 33.48000");
    EXPECT_EQ(TextUnit(9110).FormatValue(45.3015, 0), "45.3015");
}

TEST(UOM, NumberTextsUseAPointWhateverTheLocale) {
    // A decimal-comma locale must not change what is written or read.
    TestSupport::CommaLocale comma;
    // Where no decimal-comma locale is installed the test still runs, but in the "C" locale.
    if (!comma.Active()) std::setlocale(LC_ALL, "C");
    EXPECT_EQ(Metre().FormatValue(1.5, 0), "1.500");
    EXPECT_EQ(Metre().ParseValue("1.5"), 1.5);
    EXPECT_EQ(TextUnit(9110).FormatValue(45.3015, 0), "45.3015");
}

TEST(UOM, ParseValueReportsTextThatIsNoNumber) {
    std::string error;
    EXPECT_EQ(Metre().ParseValue("12.5", &error), 12.5);
    EXPECT_TRUE(error.empty());
    // The whole text must be a number; "12,5" and "1.5 m" are not read up to the first odd
    // character. A result of 0 is also a valid value, so the error text is what tells a failure.
    for (const char* text : {"abc", "", "12,5", "1.5 m"}) {
        error.clear();
        EXPECT_EQ(Metre().ParseValue(text, &error), 0.0) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    error.clear();
    EXPECT_EQ(TextUnit(9108).ParseValue("N", &error), 0.0);
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_NEAR(TextUnit(9120).ParseValue("S 52 30 0", &error), -52.5, 1e-12);
    EXPECT_TRUE(error.empty());
}

// All texts mean 52 degrees 30 minutes south or negative. The unit's code settles whether the sign
// is a minus, a letter in front or a letter behind, and how many numbers may follow.
TEST(UOM, ParsesEachAngleTextUnit) {
    struct Case {
        int code;
        const char* text;
        double degrees;
    };
    const Case cases[] = {
        {9107, "-52 30 0", -52.5}, {9108, "52 30 0 S", -52.5}, {9115, "-52 30", -52.5},
        {9116, "52.5 S", -52.5},   {9117, "S 52.5", -52.5},    {9118, "52 30 S", -52.5},
        {9119, "S 52 30", -52.5},  {9120, "S 52 30 0", -52.5}, {9102, "-52.5", -52.5},
    };
    for (const Case& c : cases) {
        const UOM unit = c.code == 9102 ? Degree() : TextUnit(c.code);
        EXPECT_NEAR(unit.ParseValue(c.text), c.degrees, 1e-12) << c.code;
    }
}

TEST(UOM, AngleTextUnitsReadOnlyWholeTextsOfTheirForm) {
    struct Case {
        int code;
        const char* text;
    };
    // Texts the readers would read only in part, or with a letter they would pass over.
    const Case refused[] = {
        {9108, "12,5"},     {9108, "51 3x"},   {9108, "52 30 0 S x"}, {9108, "52 30 0 0"},
        {9116, "52 30 S"},  {9116, "52.5S"},   {9118, "52 30 10 S"},  {9107, "-52 30 0 S"},
        {9117, "52.5"},     {9120, "X 52 30"}, {9119, "S 52 30 10"},  {9115, "-52,5"},
    };
    for (const Case& c : refused) {
        std::string error;
        EXPECT_EQ(TextUnit(c.code).ParseValue(c.text, &error), 0.0) << c.code << " " << c.text;
        EXPECT_FALSE(error.empty()) << c.code << " " << c.text;
    }
    // Fewer numbers than the form has keep their hemisphere.
    std::string error;
    EXPECT_NEAR(TextUnit(9108).ParseValue("52 S", &error), -52.0, 1e-12);
    EXPECT_NEAR(TextUnit(9108).ParseValue("52 30 s", &error), -52.5, 1e-12);
    // Degree, minute and second marks are accepted between the numbers, and the letter may then
    // follow without a space.
    EXPECT_NEAR(TextUnit(9108).ParseValue("052\u00B0 30' 00.000\"N", &error), 52.5, 1e-12);
    EXPECT_TRUE(error.empty()) << error;
}

// Metre names itself as its target and needs no link, whereas foot has the target code but is
// faulty until the record is linked. The collected list then holds both, including metre, which
// has no message.
TEST(UOM, TargetUnitIntegrity) {
    UOM metre = Metre();
    metre.CheckIntegrity();
    EXPECT_FALSE(metre.HasIntegrityMessages());

    UOM foot = Foot();
    foot.CheckIntegrity();
    EXPECT_EQ(foot.GetIntegrityMessages(), StringList{"target UOM is missing"});

    foot.ResetIntegrity();
    foot.SetTargetUOM(&metre);
    foot.CheckIntegrity();
    EXPECT_FALSE(foot.HasIntegrityMessages());
    IntegrityErrorList errors;
    foot.CollectIntegrityErrors(errors, 0);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1].summary.code, 9001);
    EXPECT_EQ(errors[1].depth, 1);
}

TEST(UOM, ZeroFactorIsReportedByTheCheck) {
    UOM broken = MakeUnit(100001, "broken", 0, 9001, 0.3048, 0);
    UOM metre = Metre();
    // The target is linked first, so that the zero factor is the only fault left to report.
    broken.SetTargetUOM(&metre);
    broken.CheckIntegrity();
    EXPECT_EQ(broken.GetIntegrityMessages(), StringList{"unit factor is zero"});
}

TEST(UOM, DescribesCodeAndName) {
    DescriptionLines lines;
    Foot().Describe(lines, 2);
    EXPECT_EQ(lines, (DescriptionLines{"2,UOM,code,9002", "2,UOM,name,foot"}));
}

// Unknown text sets the type to -1 and is kept as typed; known text is matched in any case and
// returned in lower case.
TEST(UOM, TypeTextOutsideTheVocabularyIsKept) {
    UOM unit;
    unit.SetTypeText("Length");
    EXPECT_EQ(unit.unit_of_meas_type, 0);
    EXPECT_EQ(unit.GetTypeText(), "length");
    unit.SetTypeText("volume");
    EXPECT_EQ(unit.unit_of_meas_type, -1);
    EXPECT_EQ(unit.GetTypeText(), "volume");
}
