/*
 * Pins how Variant turns text into a number and a number into text for each group of data types.
 * Most tests are tables that build a value with one of the factories and then check its text,
 * number, axis or microseconds. Times are day numbers with the time of day as fraction, holding
 * whole seconds only, while the sub-second part is kept apart in microseconds. Plain numbers and
 * angle notations are also run in a decimal-comma locale.
 */
#include "domain/px11/types/Variant.h"

#include "app/DateTime.h"
#include "CommaLocaleTest.h"
#include "domain/px11/types/Px11DataTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using Domain::Px11::Variant;

namespace {

// Written out instead of taken from Variant::Null, so a change of that constant makes these tests
// fail.
constexpr double Null = -999999999.9;

// Gives the whole day number plus the time as a fraction of a day: noon on 15 March 2023 is
// 45000.5. The results are dereferenced unchecked, so the arguments must form a real date and
// time.
double DateTime(int year, int month, int day, int hour, int minute, int second)
{
    return *App::TryEncodeDate(year, month, day) + *App::TryEncodeTime(hour, minute, second, 0);
}

class VariantLocaleTest : public CommaLocaleTest {};
INSTANTIATE_COMMA_LOCALE_TESTS(VariantLocaleTest);

struct FormatCase {
    int dataType;
    const char* north;  // 12.5125, axis 1
    const char* west;   // -12.5125, axis 2
};

TEST_P(VariantLocaleTest, FormatsEveryAngleNotationOfTheWorkedExample)
{
    // Types 21 and 23 have no letter and round the degrees down, with the minutes counting upward:
    // -12.5125 is -13 degrees plus 29.25 minutes. The hemisphere types write the magnitude, 12
    // degrees 30.75 minutes, and leave the sign to the letter. Types 28 to 30 pack minutes, or
    // minutes and seconds, into the digits behind a plain minus sign.
    const FormatCase cases[] = {
        {20, "012.51250000 N", "012.51250000 W"},     {21, "012 30.750000", "-013 29.250000"},
        {22, "012 30.750000 N", "012 30.750000 W"},   {23, "012 30 45.0000", "-013 29 15.0000"},
        {24, "012 30 45.0000 N", "012 30 45.0000 W"}, {25, "N 012.51250000", "W 012.51250000"},
        {26, "N 012 30.750000", "W 012 30.750000"},   {27, "N 012 30 45.0000", "W 012 30 45.0000"},
        {28, "012.307500", "-012.307500"},            {29, "012.304500", "-012.304500"},
        {30, "0123045.0000", "-0123045.0000"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.dataType);
        EXPECT_EQ(Variant::FromAngle(12.5125, c.dataType, 1).GetText(), c.north);
        EXPECT_EQ(Variant::FromAngle(-12.5125, c.dataType, 2).GetText(), c.west);
    }
}

TEST_P(VariantLocaleTest, AngleTextsReadBackAsTheirNumber)
{
    // Stops at 27 because the packed notations do not read back as degrees: the type 29 text
    // 012.304500 gives 12.3045, not 12.5125.
    for (int dataType = 20; dataType <= 27; ++dataType) {
        for (double v : {12.5125, -12.5125, 0.25, -0.25, 179.999}) {
            SCOPED_TRACE(std::to_string(dataType) + " " + std::to_string(v));
            const Variant written = Variant::FromAngle(v, dataType, 2);
            const Variant read = Variant::FromText(written.GetText(), dataType);
            EXPECT_NEAR(read.GetValue(), v, 1e-8);
        }
    }
}

struct ParseCase {
    int dataType;
    const char* text;
    double value;
    int axis;  // -1: not checked
};

TEST_P(VariantLocaleTest, ParsesNumbersAndAngles)
{
    // The letter sets the axis, and S or W negates whatever number stands before it, so "-12.5 S"
    // becomes +12.5. Without a letter only the degrees carry the sign and the minutes are added:
    // "-013 30.000000" is -13 + 0.5 = -12.5.
    const ParseCase cases[] = {
        {1, "12", 12, -1},
        {2, "1.5", 1.5, -1},
        {3, "1.25E+3", 1250, -1},
        {20, "012.50000000 N", 12.5, 1},
        {20, "012.50000000 W", -12.5, 2},
        {20, "-12.5 S", 12.5, 1},
        {22, "012 30.000000 S", -12.5, 1},
        {27, "E 012 30 36.0000", 12.51, 2},
        {21, "012 30.000000", 12.5, 0},
        {21, "-013 30.000000", -12.5, 0},
        {29, "012.304500", 12.3045, -1},
        {28, "-000.300000", -0.3, -1},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        const Variant v = Variant::FromText(c.text, c.dataType);
        EXPECT_DOUBLE_EQ(v.GetValue(), c.value);
        if (c.axis >= 0) {
            EXPECT_EQ(v.GetAxis(), c.axis);
        }
        // Reading must not tidy the text: "-12.5 S" stays as it is, although Format would write
        // that number as 012.50000000 N.
        EXPECT_EQ(v.GetText(), c.text);
    }
}

TEST_P(VariantLocaleTest, FormatsNumbersWithAPointWhateverTheLocale)
{
    struct Case {
        double value;
        int dataType;
        int precision;
        const char* text;
    };
    // An integer is cut toward zero, and -0.5 loses its sign with its fraction. The default
    // precision drops trailing zeros but keeps one decimal, so 3 gives 3.0. Type 20 without an
    // axis has a blank where the letter would be, which keeps the width of the field. Types with
    // no number format give the placeholder text.
    const Case cases[] = {
        {12.7, 1, -1, "12"},
        {-12.7, 1, -1, "-12"},
        {-0.5, 1, -1, "0"},
        {12.5, 2, -1, "12.5"},
        {12.5, 2, 3, "12.500"},
        {3, 2, -1, "3.0"},
        {0.1234567, 2, -1, "0.123457"},
        {-0.25, 2, -1, "-0.25"},
        {1234.5, 3, -1, "1.2345E+3"},
        {0.000125, 3, -1, "1.25E-4"},
        {0, 3, -1, "0.0E+0"},
        {-5, 3, -1, "-5.0E+0"},
        {45000.5, 11, -1, "2023:03:15:12:00:00.000000"},
        {45000.5, 12, -1, "2023:074:12:00:00.000000"},
        {1.5, 10, -1, "1:12:00:00.000000"},
        {12.5, 20, -1, "012.50000000  "},
        {12.5, 5, -1, "<No DATATYPEREF>"},
        {12.5, 0, -1, "<No DATATYPEREF>"},
        {12.5, 15, -1, "<No DATATYPEREF>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Variant v = Variant::FromValue(c.value, c.dataType);
        if (c.precision >= 0)
            v.SetPrecision(c.precision);
        EXPECT_EQ(v.GetText(), c.text);
    }
}

TEST_P(VariantLocaleTest, FloatParsingRejectsTheDecimalComma)
{
    // A number reader that follows the locale would take "1,5" as 1.5 under the German one; it has
    // to fail in both.
    EXPECT_EQ(Variant::FromText("1,5", 2).GetValue(), Null);
    EXPECT_DOUBLE_EQ(Variant::FromText("1.5", 2).GetValue(), 1.5);
}

TEST_P(VariantLocaleTest, ReadsDateAndTimeWithItsMicroseconds)
{
    const Variant v = Variant::FromText("2023:01:02:03:04:05.5", 11);
    // The number ends at the whole second 5; the half second is found only in the microseconds.
    EXPECT_DOUBLE_EQ(v.GetValue(), DateTime(2023, 1, 2, 3, 4, 5));
    EXPECT_EQ(v.GetMicroseconds(), 500000);
    EXPECT_EQ(v.GetText(), "2023:01:02:03:04:05.5");
}

}  // namespace

TEST(VariantParse, UnreadableIntegerAndEngineeringValuesHaveNoNumber)
{
    // A fraction is refused here, not cut, although writing 12.7 as an integer gives "12".
    for (const char* text : {"12.5", "abc", ""})
        EXPECT_EQ(Variant::FromText(text, 1).GetValue(), Null) << text;
    for (const char* text : {"abc", "", "1,5"})
        EXPECT_EQ(Variant::FromText(text, 3).GetValue(), Null) << text;
    // Zero is a number of its own and must not be confused with the null that marks a failed read.
    EXPECT_EQ(Variant::FromText("0", 1).GetValue(), 0.0);
    EXPECT_EQ(Variant::FromText("-7", 1).GetValue(), -7.0);
    EXPECT_EQ(Variant::FromText("0.0", 3).GetValue(), 0.0);
}

TEST(VariantParse, TextBooleanAndUntypedValuesHaveNoNumber)
{
    // The text "1" would read well as an integer, so it is the data type alone that leaves these
    // values without a number.
    for (int dataType : {0, 4, 5, 7, 99}) {
        EXPECT_EQ(Variant::FromText("1", dataType).GetValue(), Null);
    }
}

TEST(VariantParse, DateAndTimeTexts)
{
    const double expected = DateTime(2023, 1, 2, 3, 4, 5);
    struct Case {
        const char* text;
        bool read;
    };
    // Dashes, a T or a blank may stand in for the colons, and blanks around the text or characters
    // after the seconds are ignored. A blank inside the date, a missing field or a part out of
    // range makes the whole text unreadable, as does 30 February, where each part is valid alone.
    const Case cases[] = {
        {"  2023:01:02:03:04:05.5  ", true},
        {"2023-01-02T03:04:05.5", true},
        {"2023:01:02 03:04:05.5", true},
        {"2023:01:02:03:04:05.5xyz", true},
        {"2023: 01:02:03:04:05", false},
        {"2023:01:02:03:04", false},
        {"2023:02:30:00:00:00", false},
        {"2023:13:01:00:00:00", false},
        {"0:01:01:00:00:00", false},
        {"2023:01:01:24:00:00", false},
        {"2023:01:01:00:60:00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Variant v = Variant::FromText(c.text, 11);
        if (c.read) {
            EXPECT_DOUBLE_EQ(v.GetValue(), expected);
        } else {
            EXPECT_EQ(v.GetValue(), Null);
        }
    }
}

TEST(VariantParse, SecondsJustBelowSixtyStayInTheirMinute)
{
    // The fraction is cut to microseconds, not rounded. Rounding .9999996 would give a full second
    // and move the time to 1 March.
    const Variant v = Variant::FromText("2023:02:28:23:59:59.9999996", 11);
    EXPECT_DOUBLE_EQ(v.GetValue(), DateTime(2023, 2, 28, 23, 59, 59));
    EXPECT_EQ(v.GetMicroseconds(), 999999);
}

// Sixty seconds are not carried into the next minute, in any of the three time types.
TEST(VariantParse, RejectsSecondsOfSixtyOrMore)
{
    for (const char* text : {"2023:02:28:23:59:75", "2023:02:28:23:59:60", "2023:02:28:23:59:60.0"})
        EXPECT_EQ(Variant::FromText(text, 11).GetValue(), Null) << text;
    EXPECT_EQ(Variant::FromText("1:02:03:60", 10).GetValue(), Null);
    EXPECT_EQ(Variant::FromText("2021:001:00:00:61", 12).GetValue(), Null);
}

TEST(VariantParse, JulianDayAndTime)
{
    // Day 74 of 2023 is 15 March (31 + 28 + 15), day number 45000, and noon adds the half.
    EXPECT_DOUBLE_EQ(Variant::FromText("2023:074:12:00:00", 12).GetValue(), 45000.5);
    // A leap year has a day 366; a common year does not, and its day 366 is not
    // taken as 1 January of the next year.
    EXPECT_DOUBLE_EQ(Variant::FromText("2020:366:00:00:00", 12).GetValue(), DateTime(2020, 12, 31, 0, 0, 0));
    EXPECT_EQ(Variant::FromText("2021:366:00:00:00", 12).GetValue(), Null);
    EXPECT_EQ(Variant::FromText("2020:000:00:00:00", 12).GetValue(), Null);
    EXPECT_EQ(Variant::FromText("2020:367:00:00:00", 12).GetValue(), Null);
}

TEST(VariantParse, RelativeTime)
{
    const Variant v = Variant::FromText("1:02:03:04.25", 10);
    // One day plus 7384 seconds; the quarter second goes to the microseconds and is not part of
    // the number.
    EXPECT_DOUBLE_EQ(v.GetValue(), 1 + (2 * 3600 + 3 * 60 + 4) / 86400.0);
    EXPECT_EQ(v.GetMicroseconds(), 250000);
    // Hours stop at 23 here too, since full days belong in the first field.
    EXPECT_EQ(Variant::FromText("0:24:00:00", 10).GetValue(), Null);
    EXPECT_DOUBLE_EQ(Variant::FromText("-2:00:00:00", 10).GetValue(), -2.0);
}

TEST(VariantParse, HemisphereLetterMustBeAnUpperCaseCompassLetter)
{
    // Starts with a number and axis 2, so the checks show that a failed read drops the old number
    // but keeps the axis. Readable digits are not enough for a hemisphere type: a lower-case or
    // missing letter leaves no number.
    Variant v = Variant::FromAngle(1.0, 20, 2);
    v.SetText("12.5 n");
    EXPECT_EQ(v.GetValue(), Null);
    EXPECT_EQ(v.GetAxis(), 2);
    v.SetText("12.5");
    EXPECT_EQ(v.GetValue(), Null);
    EXPECT_EQ(v.GetAxis(), 2);
    // An "E" with no exponent digits after it is the hemisphere.
    v.SetText("12.5E");
    EXPECT_DOUBLE_EQ(v.GetValue(), 12.5);
}

TEST(VariantParse, DegreesThatDoNotFitAnIntegerAreRejected)
{
    // Both leading fields exceed 2147483647, the largest signed 32-bit integer, and must fail
    // instead of wrapping to a wrong degree or day count.
    EXPECT_EQ(Variant::FromText("99999999999 30.0", 21).GetValue(), Null);
    EXPECT_EQ(Variant::FromText("99999999999:00:00:00", 10).GetValue(), Null);
}

TEST(VariantFormat, NullNumberGivesEmptyText)
{
    // The null is looked at before the data type: types 0 and 5 also give an empty text here, and
    // the placeholder text only when there is a number.
    for (int dataType : {0, 1, 2, 3, 5, 10, 11, 12, 20, 27, 30}) {
        EXPECT_EQ(Variant::FromValue(Null, dataType).GetText(), "") << dataType;
    }
}

TEST(VariantFormat, MinutesAndSecondsThatRoundToSixtyCarry)
{
    struct Case {
        double value;
        int dataType;
        const char* text;
    };
    // 12.99999999999 has 59.9999999994 minutes, which six decimals round to 60.000000, so the
    // carry must reach the degrees and give 013 00. In the last row 59.99999976 seconds round to
    // 60.0000 and carry into the minutes only. The negative row rounds down to -13 degrees first
    // and is carried back to -012.
    const Case cases[] = {
        {12.99999999999, 21, "013 00.000000"},
        {-12.00000000001, 21, "-012 00.000000"},
        {12.99999999999, 23, "013 00 00.0000"},
        {12.99999999999, 22, "013 00.000000 N"},
        {12.99999999999, 24, "013 00 00.0000 N"},
        {12.99999999999, 26, "N 013 00.000000"},
        {12.99999999999, 27, "N 013 00 00.0000"},
        {12.99999999999, 28, "013.000000"},
        {12.99999999999, 29, "013.000000"},
        {12.99999999999, 30, "0130000.0000"},
        {12.0166666666, 23, "012 01 00.0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Variant::FromAngle(c.value, c.dataType, 1).GetText(), c.text);
    }
}

TEST(VariantFormat, ValuesBetweenMinusOneAndZeroKeepTheirSign)
{
    struct Case {
        double value;
        int dataType;
        const char* text;
    };
    // An integer zero has no sign, so the packed types must write the minus themselves, as in
    // -000.300000. Types 21 and 23 start from -1 degree and add 30 minutes, and the relative time
    // likewise starts from -1 day and adds 18 hours.
    const Case cases[] = {
        {-0.5, 21, "-001 30.000000"},   {-0.5, 23, "-001 30 00.0000"}, {-0.5, 28, "-000.300000"},
        {-0.5125, 29, "-000.304500"},   {-0.5125, 30, "-0003045.0000"}, {-0.5, 22, "000 30.000000 S"},
        {-0.25, 10, "-1:18:00:00.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Type 22 needs the latitude axis to write its S; the other rows pass no axis.
        const Variant written = Variant::FromAngle(c.value, c.dataType, c.dataType == 22 ? 1 : 0);
        EXPECT_EQ(written.GetText(), c.text);
        // The packed types are left out, as their text reads back as the digits stand: -000.300000
        // gives -0.3, not -0.5.
        if (c.dataType < 28 || c.dataType == 10) {
            EXPECT_NEAR(Variant::FromText(written.GetText(), c.dataType).GetValue(), c.value, 1e-9);
        }
    }
}

TEST(VariantFormat, NegativeRelativeTimeReadsBackAsItsNumber)
{
    const Variant written = Variant::FromValue(-1.25, 10);
    // Only the days are negative: -1.25 is -2 days plus 18 hours. Reading must add the hours to
    // the days, not take them away.
    EXPECT_EQ(written.GetText(), "-2:18:00:00.000000");
    EXPECT_DOUBLE_EQ(Variant::FromText(written.GetText(), 10).GetValue(), -1.25);
}

TEST(VariantFormat, TimeWritesTheMicrosecondsField)
{
    EXPECT_EQ(Variant::FromTimeValue(45000.5, 250, 11).GetText(), "2023:03:15:12:00:00.000250");
    // The fraction of a second in the number is not written.
    EXPECT_EQ(Variant::FromValue(45000.5 + 0.4 / 86400, 11).GetText(), "2023:03:15:12:00:00.000000");
}

TEST(VariantFormat, CoordinateFloatHasEightDecimalsWhateverThePrecision)
{
    // FromAngle makes even a Floating Point value a coordinate; FromValue would write 12.5 for the
    // same number and type.
    Variant v = Variant::FromAngle(12.5, 2, 1);
    EXPECT_TRUE(v.IsCoordinate());
    EXPECT_EQ(v.GetText(), "12.50000000");
    v.SetPrecision(2);
    EXPECT_EQ(v.GetText(), "12.50000000");
}

TEST(VariantValue, ConstructorsAndPresence)
{
    const Variant empty;
    EXPECT_FALSE(empty.IsPresent());
    EXPECT_EQ(empty.GetValue(), Null);
    EXPECT_EQ(empty.GetDataType(), 0);

    // Being present and having a number are separate: an empty text is a present value without a
    // number, while a default value is not even present.
    const Variant blank = Variant::FromText("", 2);
    EXPECT_TRUE(blank.IsPresent());
    EXPECT_EQ(blank.GetValue(), Null);

    const Variant text = Variant::FromValue(12.5, 4);
    EXPECT_TRUE(text.IsPresent());
    EXPECT_EQ(text.GetText(), "");
    EXPECT_EQ(text.GetValue(), Null);
}

TEST(VariantValue, SetDataTypeParsesWithoutANumberAndFormatsWithOne)
{
    Variant v = Variant::FromText("2023:01:02:03:04:05.5", 0);
    EXPECT_EQ(v.GetValue(), Null);
    // There is no number yet, so the text is read and stays as written. Formatting here would turn
    // ".5" into ".500000".
    v.SetDataType(11, 0);
    EXPECT_DOUBLE_EQ(v.GetValue(), DateTime(2023, 1, 2, 3, 4, 5));
    EXPECT_EQ(v.GetText(), "2023:01:02:03:04:05.5");

    Variant number = Variant::FromValue(45000.5, 2);
    // This value has a number, so its text is written anew from 45000.5 as a date and time.
    number.SetDataType(11, 0);
    EXPECT_EQ(number.GetText(), "2023:03:15:12:00:00.000000");
    number.SetDataType(4, 0);
    EXPECT_EQ(number.GetText(), "");
}

TEST(VariantValue, SetPrecisionOnNoNumberEmptiesTheText)
{
    Variant v = Variant::FromText("abc", 2);
    // Precision rewrites the text from the number, and with no number that leaves nothing: the
    // original "abc" is lost. Do not set a precision on a value whose unreadable text is still
    // needed.
    v.SetPrecision(3);
    EXPECT_EQ(v.GetText(), "");
}

TEST(VariantValue, SetTextOnUntypedValueHasNoNumber)
{
    Variant v = Variant::FromValue(12.5, 0);
    v.SetText("7");
    EXPECT_TRUE(v.IsPresent());
    EXPECT_EQ(v.GetValue(), Null);
}

// AssignText reuses the value's buffer; what it leaves must be what SetText leaves,
// on an untyped value and on typed ones that already held a number.
TEST(VariantValue, AssignTextLeavesWhatSetTextLeaves)
{
    using namespace Domain::Px11;
    const std::int32_t types[] = {NoDataType, IntegerType, FloatType, TextType, DateTimeType, DegreeHemisphereType};
    // Only agreement between the two setters is tested, not what each text should give. The list
    // therefore mixes signs, a leading blank, bare decimal points, an exponent too large for a
    // double, and texts that fit only some of the types.
    const char* const texts[] = {"", "12", "-0", "+3", " 12", "1e5", "1.", ".5", "3.25",
                                 "1e400", "abc", "2024:01:31:12:00:00.250000", "052.50000000 N",
                                 "a text longer than the short string buffer of 15"};
    for (const std::int32_t type : types) {
        for (const char* const text : texts) {
            // Both values start as the same copy, so any difference at the end comes from the
            // setter. For the Text type the 3.5 is dropped at once, which also covers a start
            // without a number.
            Variant set = Variant::FromValue(3.5, type);
            Variant assigned = set;
            set.GetMicroseconds();  // derived from the old number: forgotten by both
            assigned.GetMicroseconds();
            set.SetText(text);
            assigned.AssignText(text);
            SCOPED_TRACE(std::to_string(type) + " \"" + text + "\"");
            EXPECT_EQ(assigned.GetText(), set.GetText());
            EXPECT_EQ(assigned.GetValue(), set.GetValue());
            EXPECT_EQ(assigned.IsPresent(), set.IsPresent());
            EXPECT_EQ(assigned.GetAxis(), set.GetAxis());
            EXPECT_EQ(assigned.GetMicroseconds(), set.GetMicroseconds());
            EXPECT_TRUE(assigned.Equals(set));
        }
    }
}

TEST(VariantValue, EqualsByTypeAndAxis)
{
    const Variant text = Variant::FromText("12.5", 4);
    const Variant number = Variant::FromText("12.5", 2);
    // Equality depends on which side asks. The Text value compares texts only and accepts the
    // number, while the number also compares value and data type and refuses.
    EXPECT_TRUE(text.Equals(number));
    EXPECT_FALSE(number.Equals(text));

    Variant north = Variant::FromText("012.50000000 N", 20);
    Variant east = north;
    east.SetDataType(20, 2);  // rewrites the text: axis 2 writes E
    EXPECT_TRUE(north.Differs(east));

    Variant a = Variant::FromAngle(12.5, 20, 1);
    Variant b = a;
    b.SetDataType(20, 1);
    EXPECT_TRUE(a.Equals(b));

    // Same text, number and hemisphere type, different axes: different values.
    Variant latitude = Variant::FromText("x", 0);
    Variant longitude = Variant::FromText("x", 0);
    // "x" gives no number, so SetDataType keeps the text and both values differ in nothing but the
    // axis. Type 20 counts that as different; type 21, which has no letter, ignores it.
    latitude.SetDataType(20, 1);
    longitude.SetDataType(20, 2);
    EXPECT_TRUE(latitude.Differs(longitude));
    latitude.SetDataType(21, 1);
    longitude.SetDataType(21, 2);
    EXPECT_TRUE(latitude.Equals(longitude));
}

TEST(VariantValue, MicrosecondsFromTheNumberFraction)
{
    EXPECT_EQ(Variant::FromValue(3.5, 2).GetMicroseconds(), 500000);
    // A double holds 0.3 slightly too small, yet the result has to be 300000 and not 299999.
    EXPECT_EQ(Variant::FromValue(0.3, 2).GetMicroseconds(), 300000);
    // A time type reports the stored microseconds only. Its fraction is a part of a day, here
    // noon, and must not be taken for half a second.
    EXPECT_EQ(Variant::FromValue(45000.5, 11).GetMicroseconds(), 0);
}

TEST(VariantValue, DerivedMicrosecondsFollowANewText)
{
    Variant v = Variant::FromText("3.5", 2);
    // This call derives the microseconds and stores them in the value. If SetText did not discard
    // them, the next check would still see 500000.
    EXPECT_EQ(v.GetMicroseconds(), 500000);
    v.SetText("3.25");
    EXPECT_EQ(v.GetMicroseconds(), 250000);
    v.SetText("4");
    EXPECT_EQ(v.GetMicroseconds(), 0);
}

TEST(VariantValue, DatePartLimits)
{
    // Each part is judged alone: 31 passes without a month being known, so a date such as 30
    // February needs a check of the whole date.
    EXPECT_TRUE(Variant::IsValidDatePart(2, 31));
    EXPECT_TRUE(Variant::IsValidDatePart(3, 366));
    EXPECT_FALSE(Variant::IsValidDatePart(6, 60));
    // Part 7 is outside the known parts, so even a negative number passes.
    EXPECT_TRUE(Variant::IsValidDatePart(7, -5));
    EXPECT_FALSE(Variant::IsValidDatePart(0, 0));
    EXPECT_FALSE(Variant::IsValidDatePart(4, 24));
}

TEST(VariantTime, AbsentValueGivesNull)
{
    const Variant empty;
    EXPECT_EQ(empty.ScaledSecondsSince(45000.0, 1, 1), Null);
    EXPECT_EQ(empty.AddScaledSeconds(45000.0, 1, 1), Null);
}

TEST(VariantTime, ScaledSecondsSinceKeepsItsSign)
{
    const double base = DateTime(2023, 1, 2, 0, 0, 0);
    const Variant after = Variant::FromText("2023:01:02:00:00:10.5", 11);
    const Variant before = Variant::FromText("2023:01:01:23:59:50", 11);
    // Ten whole seconds from the number plus 500000 stored microseconds; a multiplier of 1000 then
    // gives milliseconds.
    EXPECT_DOUBLE_EQ(after.ScaledSecondsSince(base, 1, 1), 10.5);
    EXPECT_DOUBLE_EQ(after.ScaledSecondsSince(base, 1000, 1), 10500.0);
    EXPECT_DOUBLE_EQ(before.ScaledSecondsSince(base, 1, 1), -10.0);
    EXPECT_DOUBLE_EQ(before.ScaledSecondsSince(base, 1, 2), -5.0);
}

TEST(VariantTime, ScaledSecondsSinceSpansMoreThanThirtyTwoBits)
{
    // 1900 to 2023 is about 3.9e9 seconds, beyond a signed 32-bit count.
    const Variant v = Variant::FromText("2023:01:01:00:00:00", 11);
    const double base = DateTime(1900, 1, 1, 0, 0, 0);
    // The 44925 days between the two dates make 3881520000 seconds, reckoned in double so that no
    // integer limit applies.
    const double expected = (DateTime(2023, 1, 1, 0, 0, 0) - base) * 86400.0;
    EXPECT_DOUBLE_EQ(v.ScaledSecondsSince(base, 1, 1), expected);
    EXPECT_GT(expected, 2147483647.0);
}

TEST(VariantTime, AddScaledSecondsIsTheInverse)
{
    const double base = DateTime(2023, 1, 2, 0, 0, 0);
    // Undoes the multiplier, 10500 / 1000 = 10.5, and rounds down to 10 seconds, so the inverse
    // holds to the whole second only.
    EXPECT_DOUBLE_EQ(Variant::FromValue(10500.0, 2).AddScaledSeconds(base, 1000, 1),
                     DateTime(2023, 1, 2, 0, 0, 10));
    EXPECT_DOUBLE_EQ(Variant::FromValue(-10.0, 2).AddScaledSeconds(base, 1, 1), DateTime(2023, 1, 1, 23, 59, 50));
    // A multiplier of 0 would be a division by zero, so the result is the null.
    EXPECT_EQ(Variant::FromValue(1.0, 2).AddScaledSeconds(base, 0, 1), Null);
}

TEST(VariantTypes, TimeAndHemisphereGroups)
{
    // The range also takes in numbers between and beyond the groups, such as 13 to 19 and 31,
    // which must belong to neither.
    for (int t = 0; t <= 31; ++t) {
        const Variant v = Variant::FromText("", t);
        EXPECT_EQ(v.IsTimeType(), t == 10 || t == 11 || t == 12) << t;
        EXPECT_EQ(v.IsHemisphereType(), t == 20 || t == 22 || t == 24 || t == 25 || t == 26 || t == 27) << t;
        // No type reads a number or a sub-second part out of an empty text.
        EXPECT_FALSE(v.HasNumber()) << t;
        EXPECT_EQ(v.GetMicroseconds(), 0) << t;
    }
}

TEST(VariantFormat, ExtremeNumbersNeverGiveGarbageText)
{
    // Such a number has no usable day or degree count, so the text stays empty instead of showing
    // digits from an overflowed conversion.
    for (int dataType : {10, 11, 12, 20, 21, 23, 27, 28, 29, 30})
        EXPECT_EQ(Variant::FromAngle(1e300, dataType, 1).GetText(), "") << dataType;
    EXPECT_EQ(Variant::FromValue(std::nan(""), 2).GetText(), "");
    // 1e20 is beyond a 64-bit integer, so its digits cannot come from a cast to one.
    EXPECT_EQ(Variant::FromValue(1e20, 1).GetText(), "100000000000000000000");
    // 301 digits and ".0": the text must not be cut to the size of a short buffer.
    EXPECT_EQ(Variant::FromValue(1e300, 2).GetText().size(), 301u + 2u);
    EXPECT_EQ(Variant::FromValue(1e300, 3).GetText(), "1.0E+300");
}
