/*
 * Cuts P6/98 records into fixed-width fields and stores their values in the header or in a
 * perimeter list. A fixed-column parser calls Cut, which notes the line number, looks up the
 * column layout and has SetFields fill the shared field list; the parser then picks fields by
 * their place in the layout, counted from 1. That list holds one record at a time, so Cut must
 * come before the values are fetched. Comments and perimeter descriptions bypass it and take the
 * text from column 6. Some projection records depend on the type set by H0500, which has to be
 * read before them.
 */
#include "domain/px11/records/P698Records.h"

#include "app/AngleUtils.h"
#include "app/AppTypes.h"
#include "app/MathUtils.h"
#include "app/StringUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string_view>

namespace Domain {
namespace {

constexpr double GradsToDegrees = 0.9;
constexpr int SkewOrthomorphic = 9;
constexpr int AmericanPolyconic = 13;

// The column layout of every record, in column order from column 33, spare fields included.
const std::map<std::string_view, std::vector<P698Field>>& Layouts()
{
    using F = P698Field;
    // Built on the first call: the P698Field constants are static objects of another source file,
    // whose initialization order against this one is not fixed. Spare fields keep their place in
    // the numbering, so adding or dropping one shifts the numbers the parsers use.
    static const std::vector<F> dms{F::Int3, F::Int2, F::Real6, F::Text1};
    static const std::vector<F> grads{F::Real11, F::Text1};
    auto join = [](std::initializer_list<std::vector<F>> parts) {
        std::vector<F> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    // Latitude and longitude as DMS, fields 2-5 and 8-11.
    static const std::vector<F> dmsPair = join({{F::Spare1}, dms, {F::Spare1, F::Spare1}, dms, {F::Spare1}});
    // Two grads angles, fields 1-2 and 4-5.
    static const std::vector<F> gradsPair = join({grads, {F::Spare1}, grads, {F::Spare1}});
    static const std::vector<F> signedPair{F::Real12, F::Text1, F::Spare1, F::Real12, F::Text1, F::Spare1};
    static const std::vector<F> node{F::Real11, F::Spare1, F::Real11, F::Spare1, F::Real12, F::Real12};
    static const std::map<std::string_view, std::vector<F>> layouts{
        {"H0100", {F::Text48}},
        {"H0200", {F::Text48}},
        {"H0300", {F::Text12}},
        {"H0400", {F::Text12, F::Real12, F::Real12}},
        {"H0450", {F::Text48}},
        {"H0460", join({{F::Spare1}, dms})},
        {"H0461", grads},
        {"H0500", {F::Int4, F::Text42}},
        {"H0510", {F::Text48}},
        {"H0520", join({dms, {F::Spare1}, dms, {F::Spare1}})},
        {"H0521", gradsPair},
        {"H0530", dms},
        {"H0531", grads},
        {"H0540", dmsPair},
        {"H0541", gradsPair},
        {"H0550", signedPair},
        {"H0560", {F::Real12}},
        {"H0570", dmsPair},
        {"H0571", gradsPair},
        {"H0580", dmsPair},
        {"H0581", gradsPair},
        {"H0582", dms},
        {"H0583", grads},
        {"H0584", {F::Text1, F::Spare2, F::Int2, F::Int2, F::Real6, F::Text1}},
        {"H0585", join({{F::Text1}, grads})},
        {"H0590", {F::Int3, F::Int2, F::Real7}},
        {"H0600", {F::Int1, F::Spare1, F::Text24, F::Real15}},
        {"H0700", {F::Int1, F::Spare2, F::Text24}},
        {"H0800", {F::Real11, F::Spare1, F::Real11, F::Spare1}},
        {"H0900", signedPair},
        {"H1000", {F::Real12}},
        {"H1100", {F::Real8}},
        {"H1150", {F::Real8}},
        {"H1200", {F::Spare1, F::Int3, F::Int2, F::Real6}},
        {"H1201", grads},
        {"H1300", {F::Real9}},
        {"H1350", {F::Real9}},
        {"H1400", node},
        {"H1401", dmsPair},
        {"H1402", gradsPair},
        {"H1410", node},
        {"H1420", node},
        {"H2300", {F::Real11, F::Spare1, F::Real11, F::Spare1, F::Real11, F::Spare1, F::Real11}},
        {"H2400", {F::Real12, F::Real12, F::Real12, F::Real12}},
        {"H2501", dmsPair},
        {"H2502", dmsPair},
        {"H2503", gradsPair},
        {"H2504", gradsPair},
        {"H2700", {F::Int2}},
        {"H29", node},  // every perimeter point record: H29, H32, H35, H38
    };
    return layouts;
}

// Columns 6 to the end without trailing blanks; false for a line of fewer than 6 characters.
bool TextFromColumn6(const std::string& line, std::string& text)
{
    const std::size_t start = Utils::Utf8Offset(line, 5);
    if (start >= line.size())
        return false;
    const std::string_view rest = std::string_view(line).substr(start);
    const std::size_t keep = rest.find_last_not_of(' ');
    // A rest of blanks gives empty text and still true; leading blanks stay, so "H2600 Area  "
    // gives " Area".
    text.assign(rest.substr(0, keep == std::string_view::npos ? 0 : keep + 1));
    return true;
}

// The records whose numbers the P6 import takes: the bin grid's, its check
// nodes' and the perimeter points'.
bool IsImportedRecord(std::string_view line)
{
    static constexpr std::string_view codes[] = {"H0800", "H0900", "H1000", "H1100", "H1150", "H1200", "H1201",
                                                 "H1300", "H1350", "H1400", "H1410", "H1420", "H2300", "H29",
                                                 "H32",   "H35",   "H38"};
    return std::ranges::any_of(codes, [&](std::string_view code) { return line.starts_with(code); });
}

// The records of one value each and the extent, whose blank number field would
// be read as 0, and the easting and northing (fields 5 and 6) of a perimeter point,
// without which its perimeter lacks a node: a blank there is told as a fault too.
bool IsBlankFaultField(std::string_view line, std::size_t field)
{
    static constexpr std::string_view codes[] = {"H1000", "H1100", "H1150", "H1201", "H1300", "H1350", "H2300"};
    static constexpr std::string_view points[] = {"H29", "H32", "H35", "H38"};
    const auto starts = [&](std::string_view code) { return line.starts_with(code); };
    return std::ranges::any_of(codes, starts) || ((field == 5 || field == 6) && std::ranges::any_of(points, starts));
}

// Columns 4 and 5 hold the number: H3207 gives 7, and 0 stands for text that is no number.
std::int32_t PerimeterNumber(const std::string& line)
{
    return Utils::StrToIntDef(App::SubString(line, 4, 2), 0);
}

}  // namespace

// Cuts the line from column 33 on and checks the numbers on the way, so that a getter's silent 0
// can be traced to its line. For H0800 the widths 11, 1, 11 and 1 give columns 33 to 43, 44, 45 to
// 55 and 56.
void P698Records::SetFields(const std::string& line, const std::vector<P698Field>& descriptors)
{
    fields.clear();
    int position = 33;
    for (const P698Field& descriptor : descriptors) {
        if (!descriptor.defined)
            continue;
        fields.push_back(descriptor);
        P698Field& field = fields.back();
        // Empty when the line ends before the field; blanks in the line are kept, so HasText can
        // tell the two apart.
        field.text = App::SubString(line, position, descriptor.width);
        const std::string number = Utils::Trim(field.text);
        const bool numeric = field.kind == P698FieldKind::Real || field.kind == P698FieldKind::Integer;
        // The NaN fallback makes text that is no number fail the isfinite test, as an infinite
        // value does. Text and spare fields get a result too, which numeric keeps out of use.
        const bool reads = field.kind == P698FieldKind::Integer
                               ? Utils::ParseInteger(number).has_value()
                               : std::isfinite(Utils::StrToFloatDef(number, std::numeric_limits<double>::quiet_NaN()));
        const std::string columns =
            "columns " + std::to_string(position) + " to " + std::to_string(position + descriptor.width - 1);
        const std::string code = line.substr(0, std::min<std::size_t>(line.size(), 5));
        // Text that is no number is told here, a blank in the branch below. There fields.size() is
        // already the number of this field: 5 for the easting of H2901.
        if (numeric && !number.empty() && !reads && IsImportedRecord(line))
            numberFaults.push_back({lineNumber, code, columns + " hold \"" + number + "\", not a number"});
        else if (numeric && number.empty() && IsBlankFaultField(line, fields.size()))
            numberFaults.push_back({lineNumber, code,
                                    field.text.empty() ? columns + " are missing: the line ends at column " +
                                                             std::to_string(line.size())
                                                       : columns + " are blank",
                                    true});
        position += descriptor.width;
    }
}

// First step of a fixed-column parser. A repeated record overwrites its line number, so the last
// one stands, and the four kinds of perimeter points share the entry H29. The code must be a key
// of Layouts, otherwise at throws.
void P698Records::Cut(const std::string& line, const char* code)
{
    recordLines[code] = lineNumber;
    SetFields(line, Layouts().at(code));
}

double P698Records::ReadDMS(const P698Field& degrees, const P698Field& minutes, const P698Field& seconds,
                            const P698Field& hemisphere, bool toRadians)
{
    const double angle =
        Utils::DMSToDegrees(degrees.GetInt(), minutes.GetInt(), seconds.GetDouble(), hemisphere.GetChar());
    return toRadians ? angle * App::DegToRad : angle;
}

double P698Records::ReadDMSNoHemisphere(const P698Field& degrees, const P698Field& minutes,
                                        const P698Field& seconds, bool toRadians)
{
    return ReadDMS(degrees, minutes, seconds, P698Field{}, toRadians);
}

// A capital W or S turns the sign, while another letter or a blank leaves it alone. The result is
// in radians: 100 grads S gives minus half of pi.
double P698Records::ReadGrads(const P698Field& value, const P698Field& hemisphere)
{
    const double angle = value.GetDouble() * App::GonToRad;
    const char letter = hemisphere.GetChar();
    return letter == 'W' || letter == 'S' ? -angle : angle;
}

// Takes four fields in a row, degrees to hemisphere: in a dmsPair the latitude starts at field 2
// and the longitude at 8.
double P698Records::DMSAt(std::size_t first, bool toRadians) const
{
    return ReadDMS(Field(first), Field(first + 1), Field(first + 2), Field(first + 3), toRadians);
}

double P698Records::GradsAt(std::size_t first) const
{
    return ReadGrads(Field(first), Field(first + 1));
}

// The counterpart of GradsAt for members kept in degrees: 50 grads W gives 50 * 0.9 = 45, then
// -45.
double P698Records::GradsInDegreesAt(std::size_t first) const
{
    const double angle = Field(first).GetDouble() * GradsToDegrees;
    const char letter = Field(first + 1).GetChar();
    return letter == 'W' || letter == 'S' ? -angle : angle;
}

void P698Records::ParseH0100(const std::string& line)
{
    Cut(line, "H0100");
    header->SurveyName = Field(1).GetText();
}

void P698Records::ParseH0200(const std::string& line)
{
    Cut(line, "H0200");
    header->BinGridDescriptor = Field(1).GetText();
}

void P698Records::ParseH0300(const std::string& line)
{
    Cut(line, "H0300");
    header->Datum.SetName(Field(1).GetText());
}

void P698Records::ParseH0400(const std::string& line)
{
    Cut(line, "H0400");
    header->Datum.SetEllipsoidName(Field(1).GetText());
    // A blank or unreadable axis or flattening is stored as 0 without a number fault, since H0400
    // is not among the imported records.
    header->Datum.semi_major_axis = Field(2).GetDouble();
    header->Datum.inverse_flattening = Field(3).GetDouble();
}

void P698Records::ParseH0450(const std::string& line)
{
    Cut(line, "H0450");
    header->PrimeMeridianName = Field(1).GetText();
}

void P698Records::ParseH0460(const std::string& line)
{
    Cut(line, "H0460");
    header->PrimeMeridianLongitude = DMSAt(2, true);
}

void P698Records::ParseH0461(const std::string& line)
{
    Cut(line, "H0461");
    header->PrimeMeridianLongitude = GradsAt(1);
}

void P698Records::ParseH0500(const std::string& line)
{
    Cut(line, "H0500");
    const std::int32_t code = Field(1).GetInt();
    // A code of 0, as a blank field gives, matches neither test and leaves type and name as they
    // were.
    if (code >= 1 && code <= 11) {
        header->Projection.type = code;
        header->Projection.SetName(GetUkooaProjectionTypeName(code));
        return;
    }
    // "Other" (12) and above set a type only for a method named American Polyconic.
    const std::string method = Utils::LowerCase(Field(2).GetText());
    if (code >= 12 && method.find("american") != std::string::npos && method.find("polyconic") != std::string::npos) {
        header->Projection.type = AmericanPolyconic;
        header->Projection.SetName("American Polyconic");
    }
}

// Needs H0500 first, for the type and for the name it extends: with zone 31 the name gains " zone
// 31". For types other than 1 and 2 only the number is stored.
void P698Records::ParseH0510(const std::string& line)
{
    Cut(line, "H0510");
    const int zone = Utils::TextToIntSkipBlanks(Field(1).GetText());
    header->Projection.zone = zone;
    if (header->Projection.type == 1 || header->Projection.type == 2)
        header->Projection.SetName(FixedCharsToString(header->Projection.name) + " zone " + std::to_string(zone));
}

void P698Records::ParseH0520(const std::string& line)
{
    Cut(line, "H0520");
    header->Projection.standard_parallel_1 = DMSAt(1, true);
    header->Projection.standard_parallel_2 = DMSAt(6, true);
}

void P698Records::ParseH0521(const std::string& line)
{
    Cut(line, "H0521");
    header->Projection.standard_parallel_1 = GradsAt(1);
    header->Projection.standard_parallel_2 = GradsAt(4);
}

void P698Records::ParseH0530(const std::string& line)
{
    Cut(line, "H0530");
    header->Projection.longitude_of_origin = DMSAt(1, true);
}

void P698Records::ParseH0531(const std::string& line)
{
    Cut(line, "H0531");
    header->Projection.longitude_of_origin = GradsAt(1);
}

// Tests the type at the moment the record is read, so H0500 must come before H0540 or H0541;
// otherwise a skew orthomorphic centre would land in the origin.
void P698Records::StoreOrigin(double latitude, double longitude)
{
    // Skew orthomorphic keeps the latitude of its centre in the second standard parallel.
    if (header->Projection.type == SkewOrthomorphic) {
        header->Projection.standard_parallel_2 = latitude;
        header->Projection.longitude_of_centre = longitude;
    } else {
        header->Projection.latitude_of_origin = latitude;
        header->Projection.longitude_of_origin = longitude;
    }
}

void P698Records::ParseH0540(const std::string& line)
{
    Cut(line, "H0540");
    StoreOrigin(DMSAt(2, true), DMSAt(8, true));
}

void P698Records::ParseH0541(const std::string& line)
{
    Cut(line, "H0541");
    StoreOrigin(GradsAt(1), GradsAt(4));
}

void P698Records::ParseH0550(const std::string& line)
{
    Cut(line, "H0550");
    const double easting = Field(1).GetDouble();
    const double northing = Field(4).GetDouble();
    // Stored signed: 500000 with W becomes -500000, and any letter but W leaves an easting as
    // written.
    header->Projection.false_easting = Field(2).GetChar() == 'W' ? -easting : easting;
    header->Projection.false_northing = Field(5).GetChar() == 'S' ? -northing : northing;
}

void P698Records::ParseH0560(const std::string& line)
{
    Cut(line, "H0560");
    header->Projection.scale_factor = Field(1).GetDouble();
}

// Goes to the origin whatever the type, so for type 9 it stands beside the centre StoreOrigin
// keeps; for other types the later record wins.
void P698Records::ParseH0570(const std::string& line)
{
    Cut(line, "H0570");
    header->Projection.latitude_of_origin = DMSAt(2, true);
    header->Projection.longitude_of_origin = DMSAt(8, true);
}

void P698Records::ParseH0571(const std::string& line)
{
    Cut(line, "H0571");
    header->Projection.latitude_of_origin = GradsAt(1);
    header->Projection.longitude_of_origin = GradsAt(4);
}

void P698Records::ParseH0580(const std::string& line)
{
    Cut(line, "H0580");
    header->Projection.latitude_of_origin = DMSAt(2, true);
    header->Projection.longitude_of_origin = DMSAt(8, true);
}

void P698Records::ParseH0581(const std::string& line)
{
    Cut(line, "H0581");
    header->Projection.latitude_of_origin = GradsAt(1);
    header->Projection.longitude_of_origin = GradsAt(4);
}

// The four records H0582 to H0585 each set skew_variant to 1; the first two give the azimuth, the
// others a quadrant bearing.
void P698Records::ParseH0582(const std::string& line)
{
    Cut(line, "H0582");
    header->Projection.azimuth = DMSAt(1, true);
    header->Projection.skew_variant = 1;
}

void P698Records::ParseH0583(const std::string& line)
{
    Cut(line, "H0583");
    header->Projection.azimuth = GradsAt(1);
    header->Projection.skew_variant = 1;
}

void P698Records::ParseH0584(const std::string& line)
{
    Cut(line, "H0584");
    header->QuadrantLetter = Field(1).GetChar();
    // The angle starts at field 3, after the quadrant letter and the spare, and its own closing
    // letter is field 6. The quadrant letter is stored beside the bearing, not applied to it.
    header->QuadrantBearing = DMSAt(3, true);
    header->Projection.skew_variant = 1;
}

void P698Records::ParseH0585(const std::string& line)
{
    Cut(line, "H0585");
    header->QuadrantLetter = Field(1).GetChar();
    header->QuadrantBearing = GradsAt(2);
    header->Projection.skew_variant = 1;
}

void P698Records::ParseH0590(const std::string& line)
{
    Cut(line, "H0590");
    header->Projection.skew_angle = ReadDMSNoHemisphere(Field(1), Field(2), Field(3), true);
}

void P698Records::ParseH0600(const std::string& line)
{
    Cut(line, "H0600");
    // Flag 1 fixes the factor at 1.0 whatever field 4 says; any other flag, a blank included,
    // takes field 4, where a blank reads as 0.
    header->Projection.linear_unit_factor = Field(1).GetInt() == 1 ? 1.0 : Field(4).GetDouble();
    // Keeps the texts themselves, as a factor of 0 does not show whether the field was blank,
    // missing or held no number.
    unitRecord = {lineNumber, Utils::Trim(Field(1).text), Field(3).GetText(), Field(4).text, line.size()};
}

void P698Records::ParseH0700(const std::string& line)
{
    Cut(line, "H0700");
    // Only 1 gives 0: a blank or unreadable flag reads as 0 and so gives 1, unlike an absent
    // record, which leaves the default 0.
    header->AngularUnitFlag = Field(1).GetInt() == 1 ? 0 : 1;
}

void P698Records::ParseH0800(const std::string& line)
{
    Cut(line, "H0800");
    header->BinGrid.originI = Field(1).GetDouble();
    header->BinGrid.originJ = Field(3).GetDouble();
}

void P698Records::ParseH0900(const std::string& line)
{
    Cut(line, "H0900");
    const double easting = Field(1).GetDouble();
    const double northing = Field(4).GetDouble();
    header->BinGrid.originE = Field(2).GetChar() == 'W' ? -easting : easting;
    header->BinGrid.originN = Field(5).GetChar() == 'S' ? -northing : northing;
}

void P698Records::ParseH1000(const std::string& line)
{
    Cut(line, "H1000");
    header->BinGrid.scaleFactor = Field(1).GetDouble();
}

void P698Records::ParseH1100(const std::string& line)
{
    Cut(line, "H1100");
    header->BinGrid.binWidthI = Field(1).GetDouble();
}

void P698Records::ParseH1150(const std::string& line)
{
    Cut(line, "H1150");
    header->BinGrid.binWidthJ = Field(1).GetDouble();
}

void P698Records::ParseH1200(const std::string& line)
{
    Cut(line, "H1200");
    // Stays in degrees, as BinGrid keeps its bearing. Only this form is rounded; H1201 stores its
    // converted grads as they come out.
    header->BinGrid.bearingJ = Utils::RoundTo(ReadDMSNoHemisphere(Field(2), Field(3), Field(4), false), 3);
}

void P698Records::ParseH1201(const std::string& line)
{
    Cut(line, "H1201");
    header->BinGrid.bearingJ = GradsInDegreesAt(1);
}

void P698Records::ParseH1300(const std::string& line)
{
    Cut(line, "H1300");
    header->BinGrid.incrementI = Field(1).GetDouble();
}

void P698Records::ParseH1350(const std::string& line)
{
    Cut(line, "H1350");
    header->BinGrid.incrementJ = Field(1).GetDouble();
}

// Sets the flags even when a field is blank, which then reads as 0, so a node record without
// numbers still counts as present. It leaves the latitude and longitude alone, so H1400 and H1401
// may come in either order.
void P698Records::StoreCheckNode(bool& has, BinCoord& node)
{
    node.I = Field(1).GetDouble();
    node.J = Field(3).GetDouble();
    node.E = Field(5).GetDouble();
    node.N = Field(6).GetDouble();
    node.HasIJ = true;
    node.HasEN = true;
    has = true;
}

void P698Records::ParseH1400(const std::string& line)
{
    Cut(line, "H1400");
    StoreCheckNode(header->CheckNodes.HasFirstNode, header->CheckNodes.FirstNode);
}

// Sets only HasLatLon: without an H1400 record HasFirstNode stays false although the position is
// filled.
void P698Records::ParseH1401(const std::string& line)
{
    Cut(line, "H1401");
    header->CheckNodes.FirstNode.Lat = DMSAt(2, true);
    header->CheckNodes.FirstNode.Lon = DMSAt(8, true);
    header->CheckNodes.FirstNode.HasLatLon = true;
}

void P698Records::ParseH1402(const std::string& line)
{
    Cut(line, "H1402");
    header->CheckNodes.FirstNode.Lat = GradsAt(1);
    header->CheckNodes.FirstNode.Lon = GradsAt(4);
    header->CheckNodes.FirstNode.HasLatLon = true;
}

void P698Records::ParseH1410(const std::string& line)
{
    Cut(line, "H1410");
    StoreCheckNode(header->CheckNodes.HasSecondNode, header->CheckNodes.SecondNode);
}

void P698Records::ParseH1420(const std::string& line)
{
    Cut(line, "H1420");
    StoreCheckNode(header->CheckNodes.HasGeneralPoint, header->CheckNodes.GeneralPoint);
}

void P698Records::ParseH2300(const std::string& line)
{
    Cut(line, "H2300");
    header->BinExtent.JMax = Field(1).GetDouble();
    header->BinExtent.JMin = Field(3).GetDouble();
    header->BinExtent.IMax = Field(5).GetDouble();
    header->BinExtent.IMin = Field(7).GetDouble();
}

void P698Records::ParseH2400(const std::string& line)
{
    Cut(line, "H2400");
    for (std::size_t i = 0; i < header->MapGridExtent.size(); ++i)
        header->MapGridExtent[i] = Field(i + 1).GetDouble();
}

// Passes false to stay in degrees, the unit of this extent, where the projection members take
// radians.
void P698Records::ParseH2501(const std::string& line)
{
    Cut(line, "H2501");
    header->GeographicExtent.FirstLatitude = DMSAt(2, false);
    header->GeographicExtent.SecondLatitude = DMSAt(8, false);
}

void P698Records::ParseH2502(const std::string& line)
{
    Cut(line, "H2502");
    header->GeographicExtent.FirstLongitude = DMSAt(2, false);
    header->GeographicExtent.SecondLongitude = DMSAt(8, false);
}

void P698Records::ParseH2503(const std::string& line)
{
    Cut(line, "H2503");
    header->GeographicExtent.FirstLatitude = GradsInDegreesAt(1);
    header->GeographicExtent.SecondLatitude = GradsInDegreesAt(4);
}

void P698Records::ParseH2504(const std::string& line)
{
    Cut(line, "H2504");
    header->GeographicExtent.FirstLongitude = GradsInDegreesAt(1);
    header->GeographicExtent.SecondLongitude = GradsInDegreesAt(4);
}

void P698Records::ParseH2700(const std::string& line)
{
    Cut(line, "H2700");
    // Just stored: the perimeter lists grow by the records found, not by this count.
    header->PerimeterCount = Field(1).GetInt();
}

// Serves H2100 and H2600 in file order. It skips Cut, so these codes get no record line; a line of
// only the code adds nothing, while one with blanks after it adds an empty comment.
void P698Records::ParseComment(const std::string& line)
{
    std::string text;
    if (TextFromColumn6(line, text))
        header->Comments.push_back(std::move(text));
}

// One body for all four kinds of point records: the caller chooses the map, and Cut takes the H29
// layout for each, while a number fault still names the line's own code, such as H3201.
void P698Records::ParseBinPoints(const std::string& line, P698PointMap& points)
{
    const std::int32_t perimeter = PerimeterNumber(line);
    BinCoord point;
    Cut(line, "H29");
    // Only a line that ends before the field leaves the pair out; blank columns read as 0 and
    // still set HasIJ.
    if (Field(1).HasText() && Field(3).HasText()) {
        point.I = Field(1).GetDouble();
        point.J = Field(3).GetDouble();
        point.HasIJ = true;
    }
    if (Field(5).HasText() && Field(6).HasText()) {
        point.E = Field(5).GetDouble();
        point.N = Field(6).GetDouble();
        point.HasEN = true;
    }
    // Appended even when both pairs are missing, so the list has one entry per record; the first
    // point of a perimeter creates its list.
    points[perimeter].push_back(point);
}

void P698Records::ParseBinTexts(const std::string& line, P698TextMap& texts)
{
    const std::int32_t perimeter = PerimeterNumber(line);
    std::string text;
    if (TextFromColumn6(line, text))
        texts[perimeter].push_back(std::move(text));
}

}  // namespace Domain
