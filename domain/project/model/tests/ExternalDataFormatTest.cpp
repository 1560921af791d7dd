/*
 * Checks how a format string is cut into fields, how letters get their meaning, which error a bad
 * format gives, and how the parameter record and the help texts behave. Most tests build a record,
 * construct an ExternalDataFormat from it and read back fields or errors. Construction already
 * runs the check and may rewrite the delimiter of the record handed in, so the tests keep that
 * record in a named, changeable variable.
 */
#include "domain/project/model/ExternalData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Domain::ExdatField;
using Domain::ExdatFieldKind;
using Domain::ExdatParms;
using Domain::ExternalDataFormat;
namespace ExdatType = Domain::ExdatType;

// The default path ends in .txt, so the format string is really checked; a .shp or .dxf path would
// be accepted with any format.
ExdatParms MakeParms(int type, const std::string& format, const std::string& path = "survey/poly.txt")
{
    ExdatParms parms;
    parms.Type = type;
    parms.format = format;
    parms.data_file_path = path;
    return parms;
}

// Start and length count characters of the format, from 0.
struct FieldExpectation {
    int start;
    int length;
    ExdatFieldKind kind;
};

void ExpectFields(const ExternalDataFormat& format, const std::vector<FieldExpectation>& expected)
{
    const std::vector<ExdatField>& fields = format.GetFields();
    // Stops before the loop when the counts differ, as expected[i] could otherwise run past its
    // end. It leaves this helper only; the calling test goes on.
    ASSERT_EQ(fields.size(), expected.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Adds the field index to a failure message, since the expectations below read the same
        // for each field.
        SCOPED_TRACE("field " + std::to_string(i));
        EXPECT_EQ(fields[i].start, expected[i].start);
        EXPECT_EQ(fields[i].length, expected[i].length);
        EXPECT_EQ(fields[i].kind, expected[i].kind);
    }
}

TEST(ExternalDataFormat, CutsFixedWidthEastingNorthingFormatIntoRuns)
{
    // Seven x fill columns 0 to 6, the blank is column 7 and y starts at 8. The blank is kept as a
    // field of kind None, so the fields cover the line without gaps.
    ExdatParms parms = MakeParms(ExdatType::Coords, "xxxxxxx yyyyyyy");
    ExternalDataFormat format(parms);
    EXPECT_FALSE(format.HasErrors()) << format.GetErrorText();
    ExpectFields(format, {{0, 7, ExdatFieldKind::Easting}, {7, 1, ExdatFieldKind::None}, {8, 7, ExdatFieldKind::Northing}});
}

TEST(ExternalDataFormat, CutsTimeFormatIntoColumns)
{
    // There is no M in this format, so ddd is the day of the year. The last run starts at 20 and
    // has length 5, which matches the 25 characters of the format.
    ExdatParms parms = MakeParms(ExdatType::Data, "yyyy ddd hh mm ssss xxxxx");
    ExternalDataFormat format(parms);
    EXPECT_FALSE(format.HasErrors()) << format.GetErrorText();
    using K = ExdatFieldKind;
    ExpectFields(format, {{0, 4, K::Year}, {4, 1, K::None}, {5, 3, K::DayOfYear}, {8, 1, K::None},
                          {9, 2, K::Hour}, {11, 1, K::None}, {12, 2, K::Minute}, {14, 1, K::None},
                          {15, 4, K::Second}, {19, 1, K::None}, {20, 5, K::Value}});
}

TEST(ExternalDataFormat, DelimitedFormatGivesOneFieldPerLetter)
{
    // In delimited mode a letter stands for a whole field of the record, so start is the field's
    // index and length is 1, whatever the width of the data.
    ExdatParms parms = MakeParms(ExdatType::Data, "ydhmsx");
    parms.delimited = true;
    ExternalDataFormat format(parms);
    using K = ExdatFieldKind;
    ExpectFields(format, {{0, 1, K::Year}, {1, 1, K::DayOfYear}, {2, 1, K::Hour}, {3, 1, K::Minute},
                          {4, 1, K::Second}, {5, 1, K::Value}});
}

TEST(ExternalDataFormat, DayLetterIsDayOfMonthOnlyWhenFormatHasMonth)
{
    // The five fields are yyyy, blank, MM, blank and dd, so the month is at index 2 and the day at
    // index 4. The size is asserted first because these indexes are read directly.
    ExdatParms withMonth = MakeParms(ExdatType::Data, "yyyy MM dd");
    ExternalDataFormat monthFormat(withMonth);
    ASSERT_EQ(monthFormat.GetFields().size(), 5u);
    EXPECT_EQ(monthFormat.GetFields()[2].kind, ExdatFieldKind::Month);
    EXPECT_EQ(monthFormat.GetFields()[4].kind, ExdatFieldKind::DayOfMonth);

    ExdatParms withoutMonth = MakeParms(ExdatType::Data, "yyyy ddd");
    ExternalDataFormat dayFormat(withoutMonth);
    ASSERT_EQ(dayFormat.GetFields().size(), 3u);
    EXPECT_EQ(dayFormat.GetFields()[2].kind, ExdatFieldKind::DayOfYear);
}

TEST(ExternalDataFormat, ColumnsCountCharactersNotBytes)
{
    // The degree sign is two bytes in UTF-8 but one column of a data line.
    ExdatParms parms = MakeParms(ExdatType::Coords, "xx\xC2\xB0\xC2\xB0yy");
    ExternalDataFormat format(parms);
    // The two signs take four bytes but two columns, so yy starts at 4; counting bytes would put
    // it at 6.
    ExpectFields(format, {{0, 2, ExdatFieldKind::Easting}, {2, 2, ExdatFieldKind::None}, {4, 2, ExdatFieldKind::Northing}});
}

TEST(ExternalDataFormat, InvalidUtf8BytesAreFieldsOfTheirOwn)
{
    // C3 opens a two-byte UTF-8 character, but y cannot continue it. The stray byte takes one
    // column of kind None and y is still read as its own field at column 2.
    ExdatParms parms = MakeParms(ExdatType::Coords, "x\xC3y");
    ExternalDataFormat format(parms);
    ExpectFields(format, {{0, 1, ExdatFieldKind::Easting}, {1, 1, ExdatFieldKind::None}, {2, 1, ExdatFieldKind::Northing}});
}

// One letter with its meaning in both groups of data types: y is a year in a data file but a
// northing in a coordinate file.
struct LetterCase {
    char letter;
    ExdatFieldKind dataKind;   // data types 0 and 3, no month in the format
    ExdatFieldKind coordKind;  // data types 1 and 2
};

TEST(ExternalDataFormat, MapsEveryLetterByDataType)
{
    using K = ExdatFieldKind;
    const std::vector<LetterCase> cases{
        {'y', K::Year, K::Northing},       {'M', K::Month, K::LatMinutes},   {'d', K::DayOfYear, K::LonDegrees},
        {'h', K::Hour, K::LonHemisphere},  {'m', K::Minute, K::LonMinutes},  {'s', K::Second, K::LonSeconds},
        {'x', K::Value, K::Easting},       {'t', K::Value, K::Value},        {'n', K::LineName, K::LineName},
        {'p', K::SP, K::SP},               {'X', K::Easting, K::Easting},    {'Y', K::Northing, K::Northing},
        {'Z', K::Depth, K::Depth},         {'D', K::LatDegrees, K::LatDegrees}, {'S', K::LatSeconds, K::LatSeconds},
        {'H', K::LatHemisphere, K::LatHemisphere}, {' ', K::None, K::None}, {'T', K::None, K::None},
        {'q', K::None, K::None},           {'-', K::None, K::None},
    };
    for (int type : {ExdatType::Data, ExdatType::Reduced}) {
        // The format only serves to build the object. GetFieldKind is told through its second
        // argument whether there is a month, so the "x" here has no say in the results.
        ExdatParms parms = MakeParms(type, "x");
        ExternalDataFormat format(parms);
        for (const LetterCase& c : cases)
            EXPECT_EQ(format.GetFieldKind(c.letter, false), c.dataKind) << "letter " << c.letter << " type " << type;
        // With a month in the format, d changes from day of year to day of month.
        EXPECT_EQ(format.GetFieldKind('d', true), K::DayOfMonth);
    }
    for (int type : {ExdatType::Coords, ExdatType::Lines}) {
        ExdatParms parms = MakeParms(type, "x");
        ExternalDataFormat format(parms);
        for (const LetterCase& c : cases)
            EXPECT_EQ(format.GetFieldKind(c.letter, false), c.coordKind) << "letter " << c.letter << " type " << type;
        // In coordinate types d is longitude degrees with or without a month, as M means latitude
        // minutes there.
        EXPECT_EQ(format.GetFieldKind('d', true), K::LonDegrees);
    }
}

// One format with the single message it must give; the path matters because its extension can
// switch the format rules off.
struct CheckCase {
    int type;
    std::string format;
    std::string path;
    std::string message;  // empty: the check passes
};

TEST(ExternalDataFormat, CheckReportsTheMessageOfTheLastFailingRule)
{
    // When several rules fail, the one checked last gives the message. Four blanks as Data lack
    // both a value and a time, and the value message is reported; "x" as Lines lacks name and
    // coordinates, and coordinates win; "XYt" as Reduced lacks Z and a time, and the XYZ message
    // wins.
    const std::string noFields = "No recognised format fields found.";
    const std::string dataValue = "Format must contain data value <x>.";
    const std::string spOrTime = "Format must contain either SP <p> or Time <yMdhms>.";
    const std::string coords = "Format must contain either EN <xy> or lat/lon <DMSHdmsh> coordinates.";
    const std::string lineName = "Format must contain line name <n>.";
    const std::string xyz = "Format must contain all three of <XYZ>.";
    const std::string tideTime = "Format must contain Time <yMdhms> if tidal reduction<t> is given.";
    const std::string txt = "data/file.txt";

    // Some rows show less obvious rules. "pp yy xx" fails because SP and a time part may not be
    // mixed, and "xyD" because a lone latitude part spoils a complete xy pair. "XYZx" needs a time
    // since x and t are both of kind Value. Degrees alone are enough for lat/lon. Extensions match
    // in either case, but only the last one counts, so poly.shp.txt is checked as text. Type 7
    // still refuses an empty format, though "abc" passes.
    const std::vector<CheckCase> cases{
        {ExdatType::Coords, "", txt, noFields},
        {ExdatType::Data, "", txt, noFields},
        {7, "", txt, noFields},
        {ExdatType::Data, "    ", txt, dataValue},
        {ExdatType::Coords, "    ", txt, coords},
        // Data
        {ExdatType::Data, "pppp xxxxx", txt, ""},
        {ExdatType::Data, "yyyy ddd hh mm ssss xxxxx", txt, ""},
        {ExdatType::Data, "yyyy MM dd hh mm ssss xxxxx", txt, ""},
        {ExdatType::Data, "pp yy xx", txt, spOrTime},
        {ExdatType::Data, "xxxx", txt, spOrTime},
        {ExdatType::Data, "pppp", txt, dataValue},
        // Coords
        {ExdatType::Coords, "xxxxxxx yyyyyyy", txt, ""},
        {ExdatType::Coords, "DDMMSSSSHdddmmssssh", txt, ""},
        {ExdatType::Coords, "DDDDDDD ddddddd", txt, ""},
        {ExdatType::Coords, "DD MM SSSS H ddd mm ssss h", txt, ""},
        {ExdatType::Coords, "DDMMSSSSH", txt, coords},
        {ExdatType::Coords, "xyD", txt, coords},
        {ExdatType::Coords, "xxxx", txt, coords},
        {ExdatType::Coords, "pppp", txt, coords},
        // Lines
        {ExdatType::Lines, "nxy", txt, ""},
        {ExdatType::Lines, "nnnn ppppp xxxxxxx yyyyyyy", txt, ""},
        {ExdatType::Lines, "xy", txt, lineName},
        {ExdatType::Lines, "nx", txt, coords},
        {ExdatType::Lines, "x", txt, coords},
        // Reduced
        {ExdatType::Reduced, "XYZ", txt, ""},
        {ExdatType::Reduced, "XYZtdhms", txt, ""},
        {ExdatType::Reduced, "XXXXXXX YYYYYYY ZZZZ ttt dddhhmmss", txt, ""},
        {ExdatType::Reduced, "XYZt", txt, tideTime},
        {ExdatType::Reduced, "XYZx", txt, tideTime},
        {ExdatType::Reduced, "XY", txt, xyz},
        {ExdatType::Reduced, "XYt", txt, xyz},
        // Graphics files are read without the format string.
        {ExdatType::Coords, "", "data/poly.shp", ""},
        {ExdatType::Lines, "zzz", "data/LINES.DXF", ""},
        {ExdatType::Coords, "q", "C:\\survey\\poly.Shp", ""},
        {ExdatType::Coords, "", "data/poly.shp.txt", noFields},
        // A data type without rules.
        {7, "abc", txt, ""},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " format '" + c.format + "' path " + c.path);
        ExdatParms parms = MakeParms(c.type, c.format, c.path);
        ExternalDataFormat format(parms);
        if (c.message.empty()) {
            EXPECT_FALSE(format.HasErrors()) << format.GetErrorText();
        } else {
            // Guards front() against an empty list, and proves that a format breaking two rules
            // still gives one message.
            ASSERT_EQ(format.GetErrors().size(), 1u);
            EXPECT_EQ(format.GetErrors().front(), c.message);
        }
    }
}

TEST(ExternalDataFormat, EachCheckAppendsAtMostOneError)
{
    // This format breaks two rules, line name and coordinates. Construction adds one error and the
    // explicit Check adds another without clearing the first, so the total is 2, not 4.
    ExdatParms parms = MakeParms(ExdatType::Lines, "x");
    ExternalDataFormat format(parms);
    format.Check();
    EXPECT_EQ(format.GetErrors().size(), 2u);
}

TEST(ExternalDataFormat, ReplacesCaretTInTheHandedInDelimitedRecordOnly)
{
    ExdatParms parms = MakeParms(ExdatType::Coords, "xy");
    parms.delimited = true;
    // Both lower-case ^t become tabs, while ^T is left as typed.
    parms.delimiter = "^t^t^T";
    ExternalDataFormat format(parms);
    EXPECT_EQ(parms.delimiter, "\t\t^T");
    // The format's own record keeps the typed text, so the caller's record and GetParms differ
    // after construction.
    EXPECT_EQ(format.GetParms().delimiter, "^t^t^T");

    // Here delimited stays false, its default, and the delimiter is left alone.
    ExdatParms fixedWidth = MakeParms(ExdatType::Coords, "xy");
    fixedWidth.delimiter = "^t";
    ExternalDataFormat fixedFormat(fixedWidth);
    EXPECT_EQ(fixedWidth.delimiter, "^t");
}

TEST(ExdatParms, NewRecordHasTheDocumentedDefaults)
{
    const ExdatParms parms;
    EXPECT_EQ(parms.Type, ExdatType::Data);
    EXPECT_EQ(parms.delimiter, ",");
    EXPECT_EQ(parms.start_record, 1);
    EXPECT_FALSE(parms.delimited);
    EXPECT_FALSE(parms.IsCoordinateType());
    EXPECT_TRUE(MakeParms(ExdatType::Coords, "").IsCoordinateType());
    EXPECT_TRUE(MakeParms(ExdatType::Lines, "").IsCoordinateType());
    EXPECT_FALSE(MakeParms(ExdatType::Reduced, "").IsCoordinateType());
}

TEST(ExdatParms, EqualityIgnoresShapefileFieldsEndpointsAndDecimals)
{
    // The ignored members are all changed at once: if one of them were compared, the two records
    // would no longer be equal.
    const ExdatParms base = MakeParms(ExdatType::Coords, "xy");
    ExdatParms other = base;
    other.PolylineEndpointsOnly = true;
    other.shpdb_line_name_field = "LINE";
    other.shpdb_fsp_field = "FSP";
    other.shpdb_lsp_field = "LSP";
    other.decimals = 3;
    EXPECT_TRUE(ExdatParms::Equals(base, other));
    EXPECT_TRUE(base == other);

    // Changes one member on a fresh copy of base, so a failing line points to exactly the member
    // that is not compared.
    auto differs = [&](auto change) {
        ExdatParms changed = base;
        change(changed);
        return !ExdatParms::Equals(base, changed);
    };
    EXPECT_TRUE(differs([](ExdatParms& p) { p.Type = ExdatType::Lines; }));
    // Only the case differs here: paths are compared letter by letter, even where the file system
    // would treat them as the same file.
    EXPECT_TRUE(differs([](ExdatParms& p) { p.data_file_path = "SURVEY/poly.txt"; }));
    // Case matters in formats too, as x and X are different field letters.
    EXPECT_TRUE(differs([](ExdatParms& p) { p.format = "XY"; }));
    EXPECT_TRUE(differs([](ExdatParms& p) { p.delimited = true; }));
    EXPECT_TRUE(differs([](ExdatParms& p) { p.delimiter = ";"; }));
    EXPECT_TRUE(differs([](ExdatParms& p) { p.start_record = 2; }));
    EXPECT_TRUE(differs([](ExdatParms& p) { p.ColonAsDelimiter = true; }));
}

TEST(ExternalDataFormatHelp, JoinsTheTextsOfTheDataTypeInOrder)
{
    // The Reduced text is compared whole, line breaks included, so a change of wording in the help
    // must be repeated here. The other types are checked by their characteristic parts.
    const std::string expectedReduced =
        "The following fields are mandatory:\nX = easting\nY = northing\nZ = depth (with or without tide - see below)\n\n"
        "The following field group is optional if Z is\nnot reduced depth:\nt = tidal reduction\n"
        "y = year                   M = month (optional)\nd = day of year, or day of month if month is specified\n"
        "h = hour                   m = minute\ns = second                 x = data\n\n"
        "Any other character = do not import field\n\nOne record per line, with LF or CR LF line ends\n\n"
        "Fixed width:\nFormat characters must match exact file positions.\n\n"
        "  Reduced example:\n  data:   12345.6 34567.8 45.6 1.2 123123456\n  format: XXXXXXX YYYYYYY ZZZZ ttt dddhhmmss\n\n"
        "Delimited:\nonly one character is used to represent a field,\nfield delimiter character(s) must be provided.\n"
        "For the tab character use ^t\n\n"
        "  Reduced example:\n  data:   12345.6,34567.8,45.6,1.2,123,12,34,56\n  format: XYZtdhms\n"
        "  field delimiter: ,\n\n";
    EXPECT_EQ(Domain::GetExternalDataFormatHelp(ExdatType::Reduced), expectedReduced);

    const std::string data = Domain::GetExternalDataFormatHelp(ExdatType::Data);
    // Searching backwards from position 0 can match only at the start, so this tests what the text
    // begins with.
    EXPECT_EQ(data.rfind("USING TIME:\ny = year\n", 0), 0u);
    const auto time = data.find("USING TIME:");
    const auto orSp = data.find("\n\nOR USING SP NUMBER:\np = shotpoint number       x = data\n\n");
    const std::string lastExample = "  SP example:\n  data:   1001,294.5\n  format: px\n  field delimiter: ,\n\n";
    const auto spExample = data.find(lastExample);
    // npos is the largest value of its type, so a missing part would let the order check below
    // pass; it is ruled out first.
    ASSERT_NE(orSp, std::string::npos);
    ASSERT_NE(spExample, std::string::npos);
    EXPECT_LT(time, orSp);
    // Start plus length equals the size, so nothing follows the SP example.
    EXPECT_EQ(spExample + lastExample.size(), data.size());

    const std::string lines = Domain::GetExternalDataFormatHelp(ExdatType::Lines);
    EXPECT_EQ(lines.rfind("USING LINE NUMBER:\n", 0), 0u);
    EXPECT_NE(lines.find("USING EN Coords:"), std::string::npos);
    // The line number section belongs to Lines; Coords must not offer it.
    EXPECT_EQ(Domain::GetExternalDataFormatHelp(ExdatType::Coords).find("USING LINE NUMBER:"), std::string::npos);
    // Numbers on either side of the known types 0 to 3 give an empty text.
    EXPECT_TRUE(Domain::GetExternalDataFormatHelp(4).empty());
    EXPECT_TRUE(Domain::GetExternalDataFormatHelp(-1).empty());
}

}  // namespace
