// The sixteen field kinds: how each reads its text, which reserved characters it
// allows, the values of blank and bad fields, and the Date and FixedDescription messages.
#include "domain/px11/records/PxRecordField.h"

#include "app/DateTime.h"
#include "app/StringUtils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Domain;

namespace {

// Builds a field with number 5 and the name "Some Field" and gives it the text at once, so status,
// value and message can be checked on the result. Extra arguments go between the name and the
// final flag, where the fixed description takes its expected text.
template <typename Field, typename... Extra>
std::unique_ptr<Field> Make(const std::string& text, Extra&&... extra)
{
    auto field = std::make_unique<Field>(5, "Some Field", std::forward<Extra>(extra)..., false);
    field->SetText(text);
    return field;
}

// The same encoding the fields are compared with. The result is dereferenced unchecked, so the
// arguments must form a real time of day.
double TimeOfDay(int h, int m, int s, int ms)
{
    return *App::TryEncodeTime(h, m, s, ms);
}

}  // namespace

TEST(PxRecordField, BlankTextOfEveryKindKeepsTheConstructedValue)
{
    // The order must follow PxFieldKind, because the loop below compares each index with the
    // field's Kind. A new kind has to be added here at its enum position.
    std::vector<std::unique_ptr<PxRecordField>> fields;
    fields.push_back(Make<PxRecordFieldInteger>(""));
    fields.push_back(Make<PxRecordFieldFloat>(""));
    fields.push_back(Make<PxRecordFieldCharacter>(""));
    fields.push_back(Make<PxRecordFieldDate>(""));
    fields.push_back(Make<PxRecordFieldTime>(""));
    fields.push_back(Make<PxRecordFieldText>(""));
    fields.push_back(Make<PxRecordFieldDescription>(""));
    fields.push_back(Make<PxRecordFieldFixedDescription>("", "Project Name"));
    fields.push_back(Make<PxRecordFieldComment>(""));
    fields.push_back(Make<PxRecordFieldVariant>(""));
    fields.push_back(Make<PxRecordFieldREFDefinition>(""));
    fields.push_back(Make<PxRecordFieldREF>(""));
    fields.push_back(Make<PxRecordFieldDummyField>(""));
    fields.push_back(Make<PxRecordFieldIntegerList>(""));
    fields.push_back(Make<PxRecordFieldFloatList>(""));
    fields.push_back(Make<PxRecordFieldTextList>(""));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(fields[i]->Kind), i);
        EXPECT_EQ(fields[i]->Status, PxStatus::Ok) << i;
        EXPECT_FALSE(fields[i]->HasMessage) << i;
    }
    // The smallest int marks an integer without a value. It is written as a subtraction because
    // 2147483648 does not fit in an int, so the plain literal would have a wider type.
    EXPECT_EQ(static_cast<PxRecordFieldInteger&>(*fields[0]).Value, -2147483647 - 1);
    EXPECT_EQ(static_cast<PxRecordFieldFloat&>(*fields[1]).Value, -2147483648.0);
    EXPECT_EQ(static_cast<PxRecordFieldCharacter&>(*fields[2]).Value, ' ');
    EXPECT_EQ(static_cast<PxRecordFieldDate&>(*fields[3]).Value, 0.0);
    EXPECT_FALSE(static_cast<PxRecordFieldVariant&>(*fields[9]).Value.IsPresent());
    EXPECT_FALSE(static_cast<PxRecordFieldREFDefinition&>(*fields[10]).Value.Defined);
    // A dummy field is optional although Make passes false as its last argument.
    EXPECT_TRUE(static_cast<PxRecordFieldDummyField&>(*fields[12]).Optional);
}

TEST(PxRecordField, NumbersAndCharacters)
{
    EXPECT_EQ(Make<PxRecordFieldInteger>("12")->Value, 12);
    // "-2147483648" is refused because that number marks a field without a value. "1:2" gives
    // InvalidValue and not ReservedCharacter, unlike the ":" of a character field below.
    for (const char* bad : {"1.5", "-2147483648", "1:2", "x"}) {
        auto field = Make<PxRecordFieldInteger>(bad);
        EXPECT_EQ(field->Status, PxStatus::InvalidValue) << bad;
        EXPECT_EQ(field->Value, -2147483647 - 1) << bad;
    }
    EXPECT_EQ(Make<PxRecordFieldFloat>("12.5")->Value, 12.5);
    // A bad number leaves the marker value in place. The comma is not taken as a decimal point.
    for (const char* bad : {"abc", "1,5", "-999999999.9"}) {
        auto field = Make<PxRecordFieldFloat>(bad);
        EXPECT_EQ(field->Status, PxStatus::InvalidValue) << bad;
        EXPECT_EQ(field->Value, -2147483648.0) << bad;
    }
    EXPECT_EQ(Make<PxRecordFieldCharacter>("Q")->Value, 'Q');
    EXPECT_EQ(Make<PxRecordFieldCharacter>("\xC2\xB0")->Value, '\xB0');  // one character, its 8-bit byte
    // Too many characters: the field is refused as a whole and keeps its blank, rather than taking
    // the first one.
    auto two = Make<PxRecordFieldCharacter>("AB");
    EXPECT_EQ(two->Status, PxStatus::InvalidValue);
    EXPECT_EQ(two->Value, ' ');
    EXPECT_EQ(Make<PxRecordFieldCharacter>(":")->Status, PxStatus::ReservedCharacter);
}

// Plain decimals are read without the general number reader; every text must give
// the general reader's value and verdict, to the last bit.
TEST(PxRecordField, NumbersReadAsTheGeneralReaderReadsThem)
{
    // Chosen around the limits of a fast path: the ends of the int range, 15 and 16 digits,
    // missing digits beside the point, misplaced signs, exponents, hex and a leading blank.
    // 9999999999999999 lies above 2^53, where a double no longer holds every whole number, so
    // rounding has to agree as well.
    std::vector<std::string> texts = {"0",        "-0",          "7",          "-12",        "007.50",
                                      "123456789", "1234567890", "2147483647", "-2147483648", "431012.50",
                                      "6500000.00", "52.000001",  "0.1",        "0.3",        "-0.000001",
                                      "999999999999999", "9999999999999999", "1.", ".5", "-", "1.2.3",
                                      "1e5",      "+3",          "0x1F",       " 4",         "-999999999.9",
                                      "12.5000000000001", "1e400", "1e-400", "3.14159265358979",
                                      "-.5", "--1", "1.5-", "000000000000000001", "12345678901234567890123.5"};
    // Adds 2000 ordinary decimals. The fraction is not padded with zeros: k = 5 gives "39595.5"
    // and k = 1000 gives "18763.0".
    for (int k = 0; k < 2000; ++k)
        texts.push_back(std::to_string(k * 7919 % 100003) + "." + std::to_string(k % 1000));
    for (const std::string& text : texts) {
        double general = 0.0;
        const bool number = Utils::TryStrToFloat(text, general);
        const auto field = Make<PxRecordFieldFloat>(text);
        EXPECT_EQ(field->Status, number ? PxStatus::Ok : PxStatus::InvalidValue) << text;
        if (number) {
            // Compares bytes because == would let 0.0 pass for -0.0, and a tolerance would hide a
            // wrong last bit.
            EXPECT_EQ(std::memcmp(&field->Value, &general, sizeof general), 0) << text;
        }

        // The default doubles as the sign of failure, so the text "-2147483648" counts as invalid
        // here just as it does in the field.
        const int integer = Utils::StrToIntDef(text, -2147483647 - 1);
        const auto whole = Make<PxRecordFieldInteger>(text);
        EXPECT_EQ(whole->Value, integer) << text;
        EXPECT_EQ(whole->Status, integer != -2147483647 - 1 ? PxStatus::Ok : PxStatus::InvalidValue) << text;
    }
}

// A bad date leaves the status at Ok and the value at 0.0, so code that looks at the status alone
// does not notice it; HasMessage has to be checked too.
TEST(PxRecordField, DatesGiveAMessageNotAStatus)
{
    auto leap = Make<PxRecordFieldDate>("2024:02:29");
    EXPECT_EQ(leap->Status, PxStatus::Ok);
    EXPECT_EQ(leap->Value, *App::TryEncodeDate(2024, 2, 29));
    EXPECT_FALSE(leap->HasMessage);
    // Covers a leap day in a common year, wrong separators, year 0 and month 13. "2023:1:011" has
    // the right length of ten characters but its parts have the wrong widths.
    for (const char* bad : {"2023:02:29", "2023-02-01", "0000:01:01", "2023:1:011", "2023:13:01"}) {
        auto field = Make<PxRecordFieldDate>(bad);
        EXPECT_EQ(field->Status, PxStatus::Ok) << bad;
        EXPECT_EQ(field->Value, 0.0) << bad;
        EXPECT_TRUE(field->HasMessage) << bad;
        EXPECT_EQ(field->Message, std::string("Field 5\"Some Field\": invalid date: ") + bad);
    }
}

TEST(PxRecordField, TimesReadTheDigitsAfterThePointAsAFraction)
{
    struct Case {
        const char* text;
        PxStatus status;
        double value;
    };
    // The digits after the point are a decimal fraction, not a count of milliseconds: ".5" is 500
    // ms and ".05" is 50 ms. One to three digits are accepted, while a bare point or a fourth
    // digit makes the whole time invalid. Unlike a date, a bad time does set the status.
    const Case cases[] = {
        {"12:30:15", PxStatus::Ok, TimeOfDay(12, 30, 15, 0)},
        {"12:00:00.5", PxStatus::Ok, TimeOfDay(12, 0, 0, 500)},
        {"12:00:00.500", PxStatus::Ok, TimeOfDay(12, 0, 0, 500)},
        {"12:00:00.05", PxStatus::Ok, TimeOfDay(12, 0, 0, 50)},
        {"12:00:00.", PxStatus::InvalidValue, 0.0},
        {"12:00:00.1234", PxStatus::InvalidValue, 0.0},
        {"12:00:00.5x", PxStatus::InvalidValue, 0.0},
        {"12:00:00,5", PxStatus::InvalidValue, 0.0},
        {"24:00:00", PxStatus::InvalidValue, 0.0},
        {"12:00", PxStatus::InvalidValue, 0.0},
        {"ab:cd:ef", PxStatus::InvalidValue, 0.0},
        {"12:60:00", PxStatus::InvalidValue, 0.0},
    };
    for (const Case& test : cases) {
        auto field = Make<PxRecordFieldTime>(test.text);
        EXPECT_EQ(field->Status, test.status) << test.text;
        EXPECT_DOUBLE_EQ(field->Value, test.value) << test.text;
    }
}

// Reserved characters are looked for before escapes are undone, so an escaped comma or colon may
// appear in a value where the bare colon is refused.
TEST(PxRecordField, TextsUndoEscapesAndRefuseReservedAndIllegalCharacters)
{
    auto comma = Make<PxRecordFieldText>("a\\u002Cb");
    EXPECT_EQ(comma->Status, PxStatus::Ok);
    EXPECT_EQ(comma->Value, "a,b");
    // The expected literal is split because C is a hex digit and would otherwise be read as part
    // of \xB0. The lower-case hex digits in the escape are accepted.
    EXPECT_EQ(Make<PxRecordFieldDescription>("5 \\u00b0C")->Value, "5 \xC2\xB0" "C");

    auto colon = Make<PxRecordFieldText>("a:b");
    EXPECT_EQ(colon->Status, PxStatus::ReservedCharacter);
    EXPECT_EQ(colon->Value, "");  // not parsed

    // The tab is illegal but does not stop the parsing, whereas a reserved character does. The
    // escaped colon is decoded and does not count as reserved.
    auto tab = Make<PxRecordFieldText>("a\tb\\u003A");
    EXPECT_EQ(tab->Status, PxStatus::IllegalCharacter);
    EXPECT_EQ(tab->Value, "a\tb:");  // the value is still set
    // The bare degree sign is illegal in a description although its escaped form passes above, and
    // a character field takes it directly.
    EXPECT_EQ(Make<PxRecordFieldDescription>("5 \xC2\xB0")->Status, PxStatus::IllegalCharacter);

    // A comment may hold all three reserved characters, since it is kept as free text.
    auto comment = Make<PxRecordFieldComment>("a:b;c&d");
    EXPECT_EQ(comment->Status, PxStatus::Ok);
    EXPECT_EQ(comment->Value, "a:b;c&d");
}

// A description that differs is reported by message alone: the status stays Ok and the text found
// is kept as the value.
TEST(PxRecordField, FixedDescriptionComparesWithoutCase)
{
    EXPECT_FALSE(Make<PxRecordFieldFixedDescription>("PROJECT NAME", "Project Name")->HasMessage);
    auto other = Make<PxRecordFieldFixedDescription>("Project", "Project Name");
    EXPECT_EQ(other->Status, PxStatus::Ok);
    EXPECT_EQ(other->Value, "Project");
    EXPECT_TRUE(other->HasMessage);
    // The message names the field "Description", not the "Some Field" that Make passed in.
    EXPECT_EQ(other->Message, "Field 5\"Description\": expected \"Project Name\" but found \"Project\"");
    // The final "n" of the expected text stands for a number, so axis 1 and axis 3 both match,
    // again without regard to case. Leaving the number out does not match.
    for (const char* axis : {"Coordinate System Axis 1", "coordinate system axis 3"})
        EXPECT_FALSE(Make<PxRecordFieldFixedDescription>(axis, "Coordinate System Axis n")->HasMessage) << axis;
    EXPECT_TRUE(Make<PxRecordFieldFixedDescription>("Coordinate System", "Coordinate System Axis n")->HasMessage);
    // Kept as found: no escapes undone.
    EXPECT_EQ(Make<PxRecordFieldFixedDescription>("A\\u002C", "A,")->Value, "A\\u002C");
}

TEST(PxRecordField, VariantsAndReferences)
{
    // The text is stored without being interpreted: the data type stays 0 and there is no number.
    // A colon is allowed in a variant, a semicolon is not.
    auto variant = Make<PxRecordFieldVariant>("12:30");
    EXPECT_EQ(variant->Status, PxStatus::Ok);
    EXPECT_TRUE(variant->Value.IsPresent());
    EXPECT_EQ(variant->Value.GetText(), "12:30");
    EXPECT_EQ(variant->Value.GetDataType(), 0);
    EXPECT_FALSE(variant->Value.HasNumber());
    EXPECT_EQ(Make<PxRecordFieldVariant>("1;2")->Status, PxStatus::ReservedCharacter);

    // Parts are split at semicolons and trimmed. The semicolon at the end opens a third, empty
    // part, so three values are expected and not two.
    auto ref = Make<PxRecordFieldREF>("A; B;");
    EXPECT_EQ(ref->Status, PxStatus::Ok);
    ASSERT_EQ(ref->Value.Values.size(), 3u);
    EXPECT_EQ(ref->Value.Values[0].GetText(), "A");
    EXPECT_EQ(ref->Value.Values[1].GetText(), "B");
    EXPECT_EQ(ref->Value.Values[2].GetText(), "");

    // Three parts are too few for a definition; with a fourth it is accepted, and the third part
    // becomes the name.
    EXPECT_EQ(Make<PxRecordFieldREFDefinition>("7;1&2;Water depth")->Status, PxStatus::InvalidValue);
    auto definition = Make<PxRecordFieldREFDefinition>("7;1&2;Water depth;3");
    EXPECT_EQ(definition->Status, PxStatus::Ok);
    EXPECT_TRUE(definition->Value.Defined);
    EXPECT_EQ(definition->Value.Name, "Water depth");
}

TEST(PxRecordField, Lists)
{
    // Number lists skip empty elements, so the doubled ampersand adds nothing, and blanks around
    // the numbers are ignored.
    auto integers = Make<PxRecordFieldIntegerList>("1 & 2 && 3");
    EXPECT_EQ(integers->Status, PxStatus::Ok);
    EXPECT_EQ(integers->Value, (std::vector<std::int32_t>{1, 2, 3}));
    // One bad element empties the whole list, including the 1 already read before it.
    auto badIntegers = Make<PxRecordFieldIntegerList>("1&x");
    EXPECT_EQ(badIntegers->Status, PxStatus::InvalidValue);
    EXPECT_TRUE(badIntegers->Value.empty());

    EXPECT_EQ(Make<PxRecordFieldFloatList>("1.5&&-2")->Value, (std::vector<double>{1.5, -2.0}));
    EXPECT_EQ(Make<PxRecordFieldFloatList>("1.5&1,5")->Status, PxStatus::InvalidValue);

    // Text lists keep an empty element as an empty string, unlike the number lists, so the
    // positions of later elements are preserved.
    auto texts = Make<PxRecordFieldTextList>("a & & b");
    EXPECT_EQ(texts->Value, (std::vector<std::string>{"a", "", "b"}));
    // An element's escaped comma reads back as a comma, as in a Text field.
    EXPECT_EQ(Make<PxRecordFieldTextList>("GB\\u002C UK&NO")->Value, (std::vector<std::string>{"GB, UK", "NO"}));
    EXPECT_EQ(Make<PxRecordFieldTextList>("a:b")->Status, PxStatus::ReservedCharacter);
}

// The flags say which characters are allowed, in the order colon, semicolon, ampersand. "a&b" is
// therefore found when the last flag is false and passes when it is true. An escaped colon is not
// a reserved character.
TEST(PxRecordField, ReservedCharacterTestFollowsTheFlags)
{
    EXPECT_TRUE(PxRecordField::HasReservedCharacter("a&b", true, true, false));
    EXPECT_FALSE(PxRecordField::HasReservedCharacter("a&b", false, false, true));
    EXPECT_TRUE(PxRecordField::HasReservedCharacter(";", true, false, true));
    EXPECT_FALSE(PxRecordField::HasReservedCharacter("\xC2\xB0\\u003A", false, false, false));
}

namespace {

// The readers' test takes eight bytes at a time: wherever a reserved character falls,
// in a word or in the bytes after the last one, it must judge as the field objects do.
template <PxFieldKind Kind>
void ExpectReservedJudgedAsTheFieldsJudge()
{
    // Takes the allowed characters from the kind at compile time, so both judges below work from
    // the same rule.
    constexpr PxFieldParse::ReservedAllowed allowed = PxFieldParse::AllowedReserved(Kind);
    for (const char reserved : {':', ';', '&'}) {
        // Lengths up to 20 cover texts shorter than a word, exactly one and two words, and two
        // words with four bytes left over. Trying all positions makes 210 texts for each reserved
        // character.
        for (std::size_t length = 1; length <= 20; ++length) {
            for (std::size_t at = 0; at < length; ++at) {
                std::string text(length, '7');
                text[at] = reserved;
                // The test by flags supplies the expected answer, so an allowed character must
                // come back as Ok and not merely be found.
                const bool found =
                    PxRecordField::HasReservedCharacter(text, allowed.colon, allowed.semicolon, allowed.ampersand);
                EXPECT_EQ(PxFieldParse::CheckReserved<Kind>(text),
                          found ? PxStatus::ReservedCharacter : PxStatus::Ok)
                    << static_cast<int>(Kind) << " " << text;
            }
        }
    }
    // The digit 9 is the character code just below the colon, and the last two bytes have their
    // high bit set; neither may be mistaken for a reserved character. The 23 bytes make two full
    // words and seven left over.
    EXPECT_EQ(PxFieldParse::CheckReserved<Kind>("0123456789.0123456789\xC2\xB0"), PxStatus::Ok);
}

}  // namespace

// The kinds differ in what they allow: a comment takes all three characters, a variant takes the
// colon but not the semicolon, and a text list takes the ampersand but not the colon.
TEST(PxRecordField, ReadersFindReservedCharactersWhereverTheyFall)
{
    ExpectReservedJudgedAsTheFieldsJudge<PxFieldKind::Text>();
    ExpectReservedJudgedAsTheFieldsJudge<PxFieldKind::Variant>();
    ExpectReservedJudgedAsTheFieldsJudge<PxFieldKind::Comment>();
    ExpectReservedJudgedAsTheFieldsJudge<PxFieldKind::REFDefinition>();
    ExpectReservedJudgedAsTheFieldsJudge<PxFieldKind::TextList>();
}
