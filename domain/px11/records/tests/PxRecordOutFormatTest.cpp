// The field formatters of the record line writers: unset values, numbers by
// decimals code, escapes, dates and times, lists, typed values and references.
#include "domain/px11/records/PxRecord_out.h"
#include "domain/px11/records/PxRecordField.h"

#include "app/AppTypes.h"
#include "app/DateTime.h"
#include "domain/px11/types/Px11DataTypes.h"
#include "domain/px11/types/REF.h"
#include "domain/px11/types/Variant.h"
#include "domain/px11/types/tests/CommaLocaleTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using Domain::PxRecord_out;
using namespace Domain::Px11;

namespace {

// The null as integers carry it; the list tests place it among real values to show that it is left
// out.
constexpr std::int32_t IntegerNull = App::UnsetIntegerValue;
// The same null widened to double without loss. It is distinct from App::UnsetDouble, and the
// formatters must treat both as unset.
constexpr double FloatNull = App::UnsetIntegerValue;

// A writer of the given record type whose line is the one text field it is given.
class TextWriter final : public PxRecord_out {
public:
    TextWriter(RecordType type, std::string text) : PxRecord_out(type), text(std::move(text)) {}

    // Gives the formatted field alone, without record code or separator, so a test sees only what
    // FormatText does for the record type given to the constructor.
    std::string Text() const
    {
        std::string field;
        FormatText(field, text);
        return field;
    }

protected:
    // Builds the shortest complete line: the record code, the separator added by NextField, then
    // the text. GetRecordText is tested through it.
    void BuildRecordText(std::string& line) const override
    {
        line.append(GetRecordCode(GetRecordType()));
        FormatText(NextField(line), text);
    }

private:
    std::string text;
};

// Starts from an empty string because the formatters append to what they are given.
std::string Float(double value, int code)
{
    std::string text;
    PxRecord_out::FormatFloat(text, value, code);
    return text;
}

std::string VariantText(const Variant& value, int code)
{
    std::string text;
    PxRecord_out::FormatVariant(text, value, code);
    return text;
}

// The encoded result is dereferenced unchecked, so the parts must form an existing date and time.
double DateTime(int year, int month, int day, int hour, int minute, int second)
{
    return *App::TryEncodeDateTime({year, month, day}, {hour, minute, second, 0});
}

}  // namespace

TEST(PxRecordOutFormat, FloatFollowsItsDecimalsCode)
{
    struct Case {
        double value;
        int code;
        const char* text;
    };
    // Trailing zeros go but one decimal stays: 2 with code 6 gives 2.0, and 12.345678 with code 2
    // rounds to 12.35. With code 14 a larger value gets fewer decimals: 1234.567890123457 is
    // written with 11 and 1.1234567890123457 with 14.
    const Case cases[] = {
        {2, 6, "2.0"},
        {12.345678, 2, "12.35"},
        {0.3048, 14, "0.3048"},
        {6378137, 6, "6378137.0"},
        {298.257223563, 9, "298.257223563"},
        {-12345.678, 14, "-12345.678"},  // thresholds compare the signed value
        {1, 14, "1.0"},
        {1.23456, 2, "1.23"},
        {1.5, 1, "1.5"},
        {1.25, 10, "1.25"},
        // Codes without a pattern of their own allow 6 decimals.
        {1.23456789, 0, "1.234568"},
        {1.23456789, 11, "1.234568"},
        {1.23456789, -3, "1.234568"},
        {1.23456789, 15, "1.234568"},
        // Code 14 by the size of the value.
        {12345.123456789011, 14, "12345.123456789"},
        {1234.567890123457, 14, "1234.56789012346"},
        {123.45678901234567, 14, "123.456789012346"},
        {12.345678901234567, 14, "12.3456789012346"},
        {1.1234567890123457, 14, "1.12345678901235"},
        {-0.12345678901234568, 14, "-0.12345678901235"},
        // Rounds to zero: no sign, one decimal.
        {0.0000001, 6, "0.0"},
        {-0.0000001, 6, "0.0"},
        {-0.0, 6, "0.0"},
        {0.0, 2, "0.0"},
        {-0.004, 2, "0.0"},
        {-0.006, 2, "-0.01"},
        {1e20, 6, "100000000000000000000.0"},
        {-2147483647.0, 6, "-2147483647.0"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(Float(test.value, test.code), test.text) << test.value << " code " << test.code;
}

TEST(PxRecordOutFormat, UnsetNumbersGiveEmptyFields)
{
    // The integer null as a double and the Variant null alike; a value that is no
    // number at all is not written either.
    for (const double unset : {FloatNull, App::UnsetDouble, std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN()}) {
        // Both codes are tried because code 14 chooses its decimals by the size of the value, and
        // an unset value must be caught before that choice.
        EXPECT_EQ(Float(unset, 6), "") << unset;
        EXPECT_EQ(Float(unset, 14), "") << unset;
    }
    // Both nulls count as unset, while zero is a real value and must reach the line.
    EXPECT_TRUE(PxRecord_out::IsUnsetNumber(FloatNull));
    EXPECT_TRUE(PxRecord_out::IsUnsetNumber(App::UnsetDouble));
    EXPECT_FALSE(PxRecord_out::IsUnsetNumber(0.0));

    // One string passes through both calls. As the formatters append, it stays empty only if
    // neither writes anything.
    std::string text;
    PxRecord_out::FormatInteger(text, IntegerNull);
    EXPECT_EQ(text, "");
    // For a date 0.0 means unset, unlike for a time, where it is midnight.
    PxRecord_out::FormatDate(text, 0.0);
    EXPECT_EQ(text, "");
}

TEST(PxRecordOutFormat, IntegersAreBareDigits)
{
    // The lowest value here is -2147483647, which is still a number; one less is the integer that
    // counts as unset.
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "0"}, {7, "7"}, {-5, "-5"}, {2147483647, "2147483647"}, {-2147483647, "-2147483647"}};
    for (const auto& [value, expected] : cases) {
        std::string text;
        PxRecord_out::FormatInteger(text, value);
        EXPECT_EQ(text, expected);
    }
}

TEST(PxRecordOutFormat, DatesAndTimesUseColons)
{
    // One encoded value holds both date and time, and each formatter takes its own part from it.
    // Hour 9 and second 5 are written with two digits.
    const double written = DateTime(2023, 2, 14, 9, 30, 5);
    std::string date;
    PxRecord_out::FormatDate(date, written);
    EXPECT_EQ(date, "2023:02:14");
    std::string time;
    PxRecord_out::FormatTime(time, written);
    EXPECT_EQ(time, "09:30:05");

    // A time has no null: 0.0 is midnight.
    std::string midnight;
    PxRecord_out::FormatTime(midnight, 0.0);
    EXPECT_EQ(midnight, "00:00:00");
    std::string early;
    PxRecord_out::FormatDate(early, DateTime(987, 12, 1, 0, 0, 0));
    // The year is padded to four digits, so 987 becomes 0987.
    EXPECT_EQ(early, "0987:12:01");
}

TEST(PxRecordOutFormat, ListsJoinTheirElementsWithAmpersands)
{
    // An unset number is dropped together with its separator, so three elements become 3&5 and the
    // positions of the later ones shift.
    std::string integers;
    PxRecord_out::FormatIntegerList(integers, {3, IntegerNull, 5});
    EXPECT_EQ(integers, "3&5");
    // The separator must depend on what has been written, not on the index, or this list would
    // begin with an ampersand.
    std::string leadingNull;
    PxRecord_out::FormatIntegerList(leadingNull, {IntegerNull, 4});
    EXPECT_EQ(leadingNull, "4");
    std::string none;
    PxRecord_out::FormatIntegerList(none, {});
    PxRecord_out::FormatFloatList(none, {});
    PxRecord_out::FormatTextList(none, {});
    EXPECT_EQ(none, "");

    // Elements follow the six-decimal rule: 2 becomes 2.0, and 0.1234567 becomes 0.123457 in the
    // next list.
    std::string floats;
    PxRecord_out::FormatFloatList(floats, {1.5, 2});
    EXPECT_EQ(floats, "1.5&2.0");
    std::string floatsWithNull;
    PxRecord_out::FormatFloatList(floatsWithNull, {FloatNull, 12.5, App::UnsetDouble, 0.1234567});
    EXPECT_EQ(floatsWithNull, "12.5&0.123457");

    // An empty text keeps its place, unlike an unset number, so reading GB&&NO back gives three
    // elements again.
    std::string texts;
    PxRecord_out::FormatTextList(texts, {"GB", "", "NO"});
    EXPECT_EQ(texts, "GB&&NO");
    // A comma would split the field and a colon or semicolon fail it; other characters stay as they are.
    std::string comma;
    PxRecord_out::FormatTextList(comma, {"Acme, Inc", "a;b:c", "R-1 (x)"});
    EXPECT_EQ(comma, "Acme\\u002C Inc&a\\u003Bb\\u003Ac&R-1 (x)");
}

TEST(PxRecordOutFormat, TextListElementHoldingASeparatorOrAReservedCharacterReadsBackWhole)
{
    // The lists include an element that is only a separator and an empty last element, the cases
    // in which a join is most easily read back with the wrong number of elements.
    const std::vector<std::vector<std::string>> lists = {
        {"A&B", "C"}, {"&", "x, y&z", ""}, {"R&D"}, {"a;b:c", "12:00"}, {"Acme, Inc", ";", ":"}};
    for (const std::vector<std::string>& list : lists) {
        std::string text;
        PxRecord_out::FormatTextList(text, list);
        Domain::PxRecordFieldTextList field(1, "Country codes", false);
        field.SetText(text);
        // The status shows that no reserved character reached the field bare. The value shows that
        // the reader splits at ampersands before it decodes escapes; the other way round, A&B and
        // C would come back as three elements.
        EXPECT_EQ(field.Status, Domain::PxStatus::Ok) << text;
        EXPECT_EQ(field.Value, list) << text;
    }
    std::string text;
    PxRecord_out::FormatTextList(text, {"A&B", "C"});
    EXPECT_EQ(text, "A\\u0026B&C");
}

TEST(PxRecordOutFormat, VariantWritesItsTextOrItsNumberByCode)
{
    // Setting the precision changes the text to 0.30 but leaves the number at 0.3048. Code 14
    // formats the number, while code 0 takes the text.
    Variant factor = Variant::FromValue(0.3048, FloatType);
    factor.SetPrecision(2);
    ASSERT_EQ(factor.GetText(), "0.30");
    EXPECT_EQ(VariantText(factor, 14), "0.3048");
    EXPECT_EQ(VariantText(factor, 0), "0.30");

    // An integer gives its text even with code 14, so the leading zeros of 0012 survive.
    const Variant integer = Variant::FromText("0012", IntegerType);
    EXPECT_EQ(VariantText(integer, 14), "0012");
    EXPECT_EQ(VariantText(Variant::FromText("m", TextType), 14), "m");
    // As read from a file: untyped, the text is all there is.
    EXPECT_EQ(VariantText(Variant::FromText("1001.50", NoDataType), 0), "1001.50");
    EXPECT_EQ(VariantText(Variant(), 0), "");
}

TEST(PxRecordOutFormat, UnsetVariantGivesAnEmptyField)
{
    // Nulls come as numbers and as texts. Code 0 otherwise writes the stored text, so the null
    // must be recognised first or -2147483648 would appear in the line.
    const Variant cases[] = {
        Variant::FromValue(FloatNull, FloatType),
        Variant::FromValue(FloatNull, IntegerType),
        Variant::FromValue(App::UnsetDouble, FloatType),
        Variant::FromText("-999999999.9", FloatType),
        Variant::FromText("-2147483648", IntegerType),
    };
    for (const Variant& value : cases) {
        EXPECT_EQ(VariantText(value, 0), "") << value.GetText();
        EXPECT_EQ(VariantText(value, 14), "") << value.GetText();
    }
}

TEST(PxRecordOutFormat, ReferenceFieldsJoinTheirParts)
{
    // The semicolons between the parts are separators of the field itself and are written bare,
    // unlike those inside a text.
    std::string values;
    PxRecord_out::FormatREF(values, REF::FromText("12.5;W;3"));
    EXPECT_EQ(values, "12.5;W;3");
    std::string empty;
    PxRecord_out::FormatREF(empty, REF());
    PxRecord_out::FormatREFDefinitions(empty, {});
    EXPECT_EQ(empty, "");

    std::string definitions;
    // Definitions are joined by commas, so each one takes a field of its own in the line. The
    // empty second part of the second definition keeps its semicolon, which holds the later parts
    // in place.
    PxRecord_out::FormatREFDefinitions(
        definitions, {REFDefinition::FromText("1;1&2;Water depth;3"), REFDefinition::FromText("2;;Heading;4")});
    EXPECT_EQ(definitions, "1;1&2;Water depth;3,2;;Heading;4");
}

TEST(PxRecordOutFormat, TextIsEscapedExceptInComments)
{
    // The bytes spell a degree sign, an accented e and a curly apostrophe in UTF-8. Outside
    // comments the first is escaped, the second loses its accent and the third is dropped; a
    // backslash stays single. The comment record keeps every byte.
    const std::string text = ", ; : & \xC2\xB0 caf\xC3\xA9 it\xE2\x80\x99s \\";
    EXPECT_EQ(TextWriter(HC040, text).Text(), "\\u002C \\u003B \\u003A \\u0026 \\u00B0 caf its \\");
    EXPECT_EQ(TextWriter(CC100, text).Text(), text);
}

TEST(PxRecordOutFormat, LineBreaksInTextsBecomeBlanks)
{
    // Carriage return and line feed are replaced one for one, which gives two blanks.
    EXPECT_EQ(TextWriter(HC040, "two\r\nlines").GetRecordText(), "HC,0,4,0,two  lines");
    // Comments are not escaped, but their line breaks must still go: the rest of the text would
    // otherwise start a new line and be read as a header record.
    EXPECT_EQ(TextWriter(CC100, "note\nHC,0,4,0,forged").GetRecordText(), "CC,1,0,0,note HC,0,4,0,forged");
}

// A class of its own gives the suite its own name, to which the list of locales below is bound.
class PxRecordOutFormatLocale : public CommaLocaleTest {
};

// A formatter that followed the locale would write 12,35 under a decimal comma, and that comma
// would split the field in two.
TEST_P(PxRecordOutFormatLocale, NumbersDatesAndTimesIgnoreTheLocale)
{
    EXPECT_EQ(Float(12.345678, 2), "12.35");
    EXPECT_EQ(Float(-12345.678, 14), "-12345.678");
    std::string line;
    PxRecord_out::FormatFloatList(line, {1.5, 2});
    line += ',';
    PxRecord_out::FormatDate(line, DateTime(2023, 2, 14, 9, 30, 5));
    line += ',';
    PxRecord_out::FormatTime(line, DateTime(2023, 2, 14, 9, 30, 5));
    line += ',';
    // No grouping marks may appear in the digits either.
    PxRecord_out::FormatInteger(line, 1234567);
    EXPECT_EQ(line, "1.5&2.0,2023:02:14,09:30:05,1234567");
}

// fi_FI writes decimal commas and separates times with ".".
INSTANTIATE_TEST_SUITE_P(Locales, PxRecordOutFormatLocale, ::testing::Values("C", "de_DE.UTF-8", "fi_FI.UTF-8"));
