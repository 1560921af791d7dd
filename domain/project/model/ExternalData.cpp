/*
 * Turns a format string into a list of fields and checks that they suit the data type of the file.
 * The constructor does both: Parse splits the text into runs of equal characters and asks
 * GetFieldKind what each letter means for the type, then Check reduces the fields to a few
 * presence flags and tests them against the rules of that type. A violation ends up as an error
 * text in the base class, not as an exception. The help text for users is built separately from a
 * table and has to be kept in step with the letters and rules by hand.
 */
#include "domain/project/model/ExternalData.h"

#include "app/AppTypes.h"
#include "app/StringUtils.h"

#include <array>

namespace Domain {

namespace {

const char* const NoFieldsMessage = "No recognised format fields found.";
const char* const DataValueMessage = "Format must contain data value <x>.";
const char* const SpOrTimeMessage = "Format must contain either SP <p> or Time <yMdhms>.";
const char* const CoordinatesMessage = "Format must contain either EN <xy> or lat/lon <DMSHdmsh> coordinates.";
const char* const LineNameMessage = "Format must contain line name <n>.";
const char* const XYZMessage = "Format must contain all three of <XYZ>.";
const char* const TideTimeMessage = "Format must contain Time <yMdhms> if tidal reduction<t> is given.";

// Both ends are included. The callers rely on the numeric order of the enum: date and time kinds
// are 1 to 7, latitude 14 to 17 and longitude 18 to 21. A kind inserted inside one of these blocks
// joins its group, and moving one out changes what Check accepts.
bool InRange(ExdatFieldKind kind, ExdatFieldKind first, ExdatFieldKind last)
{
    return static_cast<int>(kind) >= static_cast<int>(first) && static_cast<int>(kind) <= static_cast<int>(last);
}

}  // namespace

const char* ExdatFieldName(ExdatFieldKind kind)
{
    // There is no default label, so a compiler that checks enum switches can report a kind left
    // out here. None and values outside the enum reach the return below, so the result is never
    // null.
    switch (kind) {
    case ExdatFieldKind::Year: return "year";
    case ExdatFieldKind::DayOfYear: return "day of year";
    case ExdatFieldKind::DayOfMonth: return "day of month";
    case ExdatFieldKind::Hour: return "hour";
    case ExdatFieldKind::Minute: return "minute";
    case ExdatFieldKind::Second: return "second";
    case ExdatFieldKind::Value: return "value";
    case ExdatFieldKind::SP: return "shot point";
    case ExdatFieldKind::Easting: return "easting";
    case ExdatFieldKind::Northing: return "northing";
    case ExdatFieldKind::Depth: return "depth";
    case ExdatFieldKind::LatDegrees: return "latitude degrees";
    case ExdatFieldKind::LatMinutes: return "latitude minutes";
    case ExdatFieldKind::LatSeconds: return "latitude seconds";
    case ExdatFieldKind::LonDegrees: return "longitude degrees";
    case ExdatFieldKind::LonMinutes: return "longitude minutes";
    case ExdatFieldKind::LonSeconds: return "longitude seconds";
    case ExdatFieldKind::Month: return "month";
    case ExdatFieldKind::LineName: return "line name";
    case ExdatFieldKind::LatHemisphere: return "latitude hemisphere";
    case ExdatFieldKind::LonHemisphere: return "longitude hemisphere";
    case ExdatFieldKind::None: break;
    }
    return "field";
}

// The member copy is made in the initialiser list, before the body changes the delimiter. After
// construction from "^t" the caller's record therefore holds a tab, while GetParms still returns
// "^t". A record that is not delimited is left unchanged.
ExternalDataFormat::ExternalDataFormat(ExdatParms& parmsIn) : parms(parmsIn)
{
    if (parmsIn.delimited)
        parmsIn.delimiter = Utils::ReplaceAll(parmsIn.delimiter, "^t", "\t");
    // Check reads the fields that Parse fills, so this order is required.
    Parse();
    Check();
}

// Letters are case-sensitive, and several depend on the data type: in "xy" the y is a northing for
// Coords and Lines but a year for Data and Reduced. Reduced does not count as a coordinate type
// here, which leaves its lower-case letters free for date and time while X, Y and Z carry the
// point. Unknown characters give None, meaning the column is not imported.
ExdatFieldKind ExternalDataFormat::GetFieldKind(char letter, bool monthFlag) const
{
    const bool coordinates = parms.IsCoordinateType();
    switch (letter) {
    case 'y': return coordinates ? ExdatFieldKind::Northing : ExdatFieldKind::Year;
    case 'M': return coordinates ? ExdatFieldKind::LatMinutes : ExdatFieldKind::Month;
    case 'd':
        if (coordinates)
            return ExdatFieldKind::LonDegrees;
        // With a month in the format, d counts within that month: "yMd" gives day of month, "yd"
        // day of year.
        return monthFlag ? ExdatFieldKind::DayOfMonth : ExdatFieldKind::DayOfYear;
    case 'h': return coordinates ? ExdatFieldKind::LonHemisphere : ExdatFieldKind::Hour;
    case 'm': return coordinates ? ExdatFieldKind::LonMinutes : ExdatFieldKind::Minute;
    case 's': return coordinates ? ExdatFieldKind::LonSeconds : ExdatFieldKind::Second;
    case 'x': return coordinates ? ExdatFieldKind::Easting : ExdatFieldKind::Value;
    // Shares its kind with the x of the non-coordinate types, so for Reduced either letter counts
    // as the value in Check.
    case 't': return ExdatFieldKind::Value;
    case 'n': return ExdatFieldKind::LineName;
    case 'p': return ExdatFieldKind::SP;
    case 'X': return ExdatFieldKind::Easting;
    case 'Y': return ExdatFieldKind::Northing;
    case 'Z': return ExdatFieldKind::Depth;
    case 'D': return ExdatFieldKind::LatDegrees;
    case 'S': return ExdatFieldKind::LatSeconds;
    case 'H': return ExdatFieldKind::LatHemisphere;
    default: return ExdatFieldKind::None;
    }
}

// Each run of one repeated character becomes one field. For type Data, "ddd mm" gives day of year
// at start 0 with length 3, a None field at 3 with length 1, and minute at 4 with length 2.
void ExternalDataFormat::Parse()
{
    fields.clear();
    const std::string& text = parms.format;
    // Searched over the whole text in advance, because a d may stand before the M, as in "dMy".
    const bool monthFlag = text.find('M') != std::string::npos;

    // Runs are counted in characters, not bytes: fixed-width columns of the data
    // lines are characters too, so a degree sign in a format string is one column.
    std::size_t pos = 0;
    int column = 0;
    while (pos < text.size()) {
        // Only a look ahead: pos stays on the first character so that the inner loop counts it
        // too. Each run thus has a length of at least 1 and the outer loop moves on.
        std::size_t next = pos;
        const char32_t character = Utils::Utf8Next(text, next);
        ExdatField field;
        field.start = column;
        // The range test comes before the cast because narrowing to char drops the high bits:
        // U+0178 would turn into 0x78, the letter x, and be taken for a value field.
        field.kind = character < 0x80 ? GetFieldKind(static_cast<char>(character), monthFlag) : ExdatFieldKind::None;
        while (pos < text.size()) {
            std::size_t after = pos;
            if (Utils::Utf8Next(text, after) != character)
                break;
            pos = after;
            ++field.length;
            ++column;
        }
        // Runs of kind None are stored as well, so the fields cover the whole format without gaps
        // and each start equals the sum of the lengths before it.
        fields.push_back(field);
    }
}

void ExternalDataFormat::Check()
{
    // DXF files and shapefiles are not read by columns, so their format string is not held to
    // these rules and may be empty.
    if (App::IsDxfPath(parms.data_file_path) || App::IsShapefilePath(parms.data_file_path))
        return;
    if (fields.empty()) {
        AddError(NoFieldsMessage);
        return;
    }

    bool time = false, value = false, lineName = false, sp = false;
    bool easting = false, northing = false, depth = false, latitude = false, longitude = false;
    // A flag records only that a kind occurs at least once; the order, number and width of fields
    // are not examined. One part is enough for a group: "DDDDDDD ddddddd" sets latitude and
    // longitude from the degrees alone.
    for (const ExdatField& field : fields) {
        const ExdatFieldKind kind = field.kind;
        time = time || InRange(kind, ExdatFieldKind::Year, ExdatFieldKind::Second);
        value = value || kind == ExdatFieldKind::Value;
        lineName = lineName || kind == ExdatFieldKind::LineName;
        sp = sp || kind == ExdatFieldKind::SP;
        easting = easting || kind == ExdatFieldKind::Easting;
        northing = northing || kind == ExdatFieldKind::Northing;
        depth = depth || kind == ExdatFieldKind::Depth;
        latitude = latitude || InRange(kind, ExdatFieldKind::LatDegrees, ExdatFieldKind::LatHemisphere);
        longitude = longitude || InRange(kind, ExdatFieldKind::LonDegrees, ExdatFieldKind::LonHemisphere);
    }
    // True with just one of the pair, so that half a pair is noticed as an attempt at that system
    // and then rejected in checkCoordinates.
    const bool en = easting || northing;
    const bool geographic = latitude || longitude;

    // When several rules fail, the last one's message is reported.
    std::string message;
    auto checkCoordinates = [&] {
        // Equal flags mean both systems or neither, as in "xyDd" or "n". The two tests after it
        // catch incomplete pairs: "x" passes this one but fails because northing is missing, and
        // "D" fails because longitude is.
        if (en == geographic)
            message = CoordinatesMessage;
        if (easting != northing)
            message = CoordinatesMessage;
        if (latitude != longitude)
            message = CoordinatesMessage;
    };

    switch (parms.Type) {
    case ExdatType::Data:
        // Exactly one key is allowed beside the value. "px" and "ydhmsx" pass; "x" has neither SP
        // nor time and "pydx" has both, so sp == time rejects them.
        if (!value)
            message = DataValueMessage;
        else if (sp == time)
            message = SpOrTimeMessage;
        break;
    case ExdatType::Coords:
        checkCoordinates();
        break;
    case ExdatType::Lines:
        // Not final: a coordinate error found next replaces this message. "xy" reports the missing
        // line name, while "x" reports the coordinates.
        if (!lineName)
            message = LineNameMessage;
        checkCoordinates();
        break;
    case ExdatType::Reduced:
        // A tidal value needs a time to go with it, but a time without a value is accepted: "XYZ"
        // and "XYZtdhms" pass, "XYZt" does not.
        if (!easting || !northing || !depth)
            message = XYZMessage;
        else if (value && !time)
            message = TideTimeMessage;
        break;
    // A type outside the four known ones has no rules and adds no error.
    default:
        break;
    }
    if (!message.empty())
        AddError(message);
}

// Joins the table entries whose mask contains the bit of the data type, in table order. For type 1
// the bit is 2, which matches the masks T1, T1 | T2 and All, six entries in total.
std::string GetExternalDataFormatHelp(int dataType)
{
    struct HelpText {
        unsigned types;  // bit n set: shown for data type n
        const char* text;
    };
    constexpr unsigned T0 = 1u << 0, T1 = 1u << 1, T2 = 1u << 2, T3 = 1u << 3, All = T0 | T1 | T2 | T3;
    // The order of entries is the order on screen. The general "Fixed width:" and "Delimited:"
    // entries act as headings, so the examples for each style have to follow their own heading.
    // The array size is written out and must grow with a new entry, or the code does not compile.
    static const std::array<HelpText, 20> texts{{
        {T2,
         "USING LINE NUMBER:\nn = line name/number (max 12 characters)\np = first SP number in line\n"
         "    (optional, FSP only, others to be blank or 0)\n\n"},
        {T0,
         "USING TIME:\ny = year\nM = month (optional), if named must be at least 3 chars\n"
         "d = day of year, or day of month if month is specified\nh = hour                   m = minute\n"
         "s = second                 x = data\n\n"},
        {T0, "OR USING SP NUMBER:\np = shotpoint number       x = data\n\n"},
        {T1 | T2,
         "USING EN Coords:\nx = easting\ny = northing\n\nOR\n\nD = degrees latitude\nM = minutes latitude\n"
         "S = seconds latitude\nH = hemisphere latitude\nd = degrees longitude\nm = minutes longitude\n"
         "s = seconds longitude\nh = hemisphere longitude\n\nNOTE:\n      Geographic coordinates must be in the order:\n"
         "          deg, min, secs, hemisphere.\n      Degrees must be unsigned integer or signed\n"
         "      floating point.\n      Minutes, seconds and hemisphere are optional.\n\n"},
        {T3,
         "The following fields are mandatory:\nX = easting\nY = northing\nZ = depth (with or without tide - see below)\n\n"
         "The following field group is optional if Z is\nnot reduced depth:\nt = tidal reduction\n"
         "y = year                   M = month (optional)\nd = day of year, or day of month if month is specified\n"
         "h = hour                   m = minute\ns = second                 x = data\n\n"},
        {All, "Any other character = do not import field\n\nOne record per line, with LF or CR LF line ends\n\n"},
        {All, "Fixed width:\nFormat characters must match exact file positions.\n\n"},
        {T2,
         "  FSP example:\n  data:   1001   200 12345.6 34567.8\n          1001       22345.6 44567.8\n"
         "  format: nnnn ppppp xxxxxxx yyyyyyy\n\n"},
        {T0,
         "  Time example using Julian day:\n  data:   2001 306  6:24:09.3 294.5\n  format: yyyy ddd hh mm ssss xxxxx\n\n"
         "  Time example using month and day:\n  data:   2001 12 31  6:24:09.3 294.5\n"
         "  format: yyyy MM dd hh mm ssss xxxxx\n\n  Time example using named month and day:\n"
         "  data:   2001 Aug 31  6:24:09.3 294.5\n  format: yyyy MMM dd hh mm ssss xxxxx\n\n"},
        {T0, "  SP example:\n  data:   1001 294.5\n  format: pppp xxxxx\n\n"},
        {T1,
         "  EN Coords example:\n  data:   12345.6 34567.8\n  format: xxxxxxx yyyyyyy\n\n  Lat/lon example 1:\n"
         "  data:   50 10 12.3 N 003 23 45.6 E\n  format: DD MM SSSS H ddd mm ssss h\n\n  Lat/lon example 2:\n"
         "  data:   -12.345 -56.789\n  format: DDDDDDD ddddddd\n\n"},
        {T2,
         "  Lat/lon example 1:\n  data:   1001 50 10 12.3 N 003 23 45.6 E\n"
         "  format: nnnn DD MM SSSS H ddd mm ssss h\n\n  Lat/lon example 2:\n"
         "  data:   1001 -12.345 -56.789\n  format: nnnn DDDDDDD ddddddd\n\n"},
        {T3,
         "  Reduced example:\n  data:   12345.6 34567.8 45.6 1.2 123123456\n"
         "  format: XXXXXXX YYYYYYY ZZZZ ttt dddhhmmss\n\n"},
        {All,
         "Delimited:\nonly one character is used to represent a field,\nfield delimiter character(s) must be provided.\n"
         "For the tab character use ^t\n\n"},
        {T2,
         "  FSP example:\n  data:   1001,200,12345.6,34567.8\n          1001,,22345.6,44567.8\n  format: npxy\n"
         "  field delimiter: ,\n\n"},
        {T0,
         "  Time example using Julian day:\n  data:   2001,306,16,24,9.3,294.5\n  format: ydhmsx\n  field delimiter: ,\n\n"
         "  Time example using month and day:\n  data:   2001,12,31,16,24,9.3,294.5\n  format: yMdhmsx\n"
         "  field delimiter: ,\n\n  Time example using named month and day:\n"
         "  data:   2001,December,31,16,24,9.3,294.5\n  format: yMdhmsx\n  field delimiter: ,\n\n"},
        {T0, "  SP example:\n  data:   1001,294.5\n  format: px\n  field delimiter: ,\n\n"},
        {T1, "  EN Coords example:\n  data:   12345.6,34567.8\n  format: xy\n  field delimiter: ,\n\n"},
        {T2, "  EN Coords example:\n  data:   1001,12345.6,34567.8\n  format: nxy\n  field delimiter: ,\n\n"},
        {T3,
         "  Reduced example:\n  data:   12345.6,34567.8,45.6,1.2,123,12,34,56\n  format: XYZtdhms\n"
         "  field delimiter: ,\n\n"},
    }};

    // Has to come before the shift below, since shifting by a negative count or by the full width
    // of the type is undefined. The test relies on Data being the lowest type and Reduced the
    // highest.
    if (dataType < ExdatType::Data || dataType > ExdatType::Reduced)
        return {};
    std::string help;
    for (const HelpText& entry : texts) {
        if ((entry.types & (1u << dataType)) != 0)
            help += entry.text;
    }
    return help;
}

}  // namespace Domain
