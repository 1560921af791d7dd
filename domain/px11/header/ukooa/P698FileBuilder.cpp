/*
 * Writes the header of a P6/98 bin grid file: survey names, geodetic records and, if there is a
 * transformation to a bin grid, the records that describe the grid. BinGridRecords first turns the
 * transformation's parameters into a list of numbers with their widths and decimals, and
 * WriteBinGrid then prints that list, so other callers can take the same values without parsing
 * text. The overrides for positions, points and receiver groups produce nothing.
 */
#include "domain/px11/header/ukooa/P698FileBuilder.h"

#include <map>

#include "app/AngleUtils.h"
#include "domain/epsg/operations/CoordinateTransformation.h"
#include "domain/px11/header/ukooa/UkooaColumns.h"
#include "domain/px11/header/ukooa/UkooaHeader.h"

namespace Domain {

using namespace UkooaColumns;

P698FileBuilder::P698FileBuilder(int fileType, App::StreamWriter* writer, const UkooaFileBuilderParms& parms)
    : UkooaFileBuilderBase(fileType, writer, parms)
{
}

std::string P698FileBuilder::DoGetCommentCode() { return "H2100"; }

// The fields fill 6 + 26 + 48 = 80 columns, a different split from P1/90 with the same total.
void P698FileBuilder::DoWriteHeaderLine(const std::string& code, const std::string& label, const std::string& value)
{
    std::string line;
    AppendText(line, code, 6);
    AppendText(line, label, 26);
    AppendText(line, value, 48);
    WriteLine(line);
}

void P698FileBuilder::DoWriteGeneralHeader(const UkooaHeader& header)
{
    WriteHeaderLine("H0100", "3D Survey Name", header.projectName);
    WriteHeaderLine("H0200", "Bin Grid Descriptor", header.binGridDescriptor);
}

void P698FileBuilder::DoWriteGeodeticHeader(const UkooaGeodeticsEPSG& geodetics, const UkooaGeodeticsStrings& texts)
{
    WriteHeaderLine("H0300", "Geodetic Datum Name", texts[SurveyDatumName]);
    WriteHeaderLine("H0400", "Ellipsoid-Axis-Inv Flat", texts[SurveyEllipsoid]);
    WriteHeaderLine("H0500", "Projection Method", texts[ProjectionType]);
    WriteHeaderLine("H0510", "Projection Zone Name", texts[ProjectionZone]);
    if (!texts[StandardParallels].empty())
        WriteHeaderLine("H0520", "Lat of Std Par (dms)", texts[StandardParallels]);
    if (!texts[CentralMeridian].empty())
        WriteHeaderLine("H0530", "Lon of CM (dms E/W)", texts[CentralMeridian]);
    // The offsets pick a neighbouring entry of the texts: this record takes the third from
    // GridOriginLatLon, while H0570 below takes the first. Changing the order of those entries
    // would change the output here.
    WriteHeaderLine("H0540", "Map Grid Origin (dms N/E)", texts[GridOriginLatLon + 2]);
    WriteHeaderLine("H0550", "Map Grid Origin (E,N)", texts[GridOriginEN + 1]);
    if (!texts[ScaleFactor].empty()) {
        WriteHeaderLine("H0560", "Map Grid Scale Factor", texts[ScaleFactor]);
        WriteHeaderLine("H0570", "Lat/Lon of Sc Fact (dms)", texts[GridOriginLatLon]);
    }
    // Both records hang on the bearing, so the skew angle is not written alone.
    if (!texts[InitialLineBearing].empty()) {
        WriteHeaderLine("H0582", "Bearing of Ini Line(dms)", texts[InitialLineBearing]);
        WriteHeaderLine("H0590", "Skew to Rectified (dms)", texts[SkewAngle]);
    }
    std::string units;
    // The unit code of the P1/90 header's grid units (1 metres, 2 any other unit).
    const std::string code = texts[GridUnits].empty() ? std::string("1") : texts[GridUnits].substr(0, 1);
    // The code and unit name are padded to 26 columns so that the factor starts at column 27 of
    // the value.
    AppendText(units, code + " " + texts[GridUnitName], 26);
    units += texts[GridUnitFactor + 1];
    WriteHeaderLine("H0600", "Descr of Linear Units", units);
    WriteHeaderLine("H0700", "Descr of Angular Units", "1  Degrees");
    // BinGridRecords also accepts geodetics without a transformation, but would then give zeros
    // for its parameters; this test keeps such records out of the file.
    if (geodetics.projectedToBinGrid)
        WriteBinGrid(geodetics);
}

std::vector<P698BinGridRecord> P698FileBuilder::BinGridRecords(const UkooaGeodeticsEPSG& geodetics)
{
    // EPSG parameter codes of the bin grid transformation. The filter below tests only the first
    // and last code, so it relies on these being consecutive.
    enum : int {
        OriginI = 8733,
        OriginJ = 8734,
        OriginE = 8735,
        OriginN = 8736,
        Scale = 8737,
        WidthI = 8738,
        WidthJ = 8739,
        BearingJ = 8740,
        IncrementI = 8741,
        IncrementJ = 8742,
    };
    std::vector<EPSG::ParmDetail> details;
    if (geodetics.projectedToBinGrid)
        geodetics.projectedToBinGrid->GetParameterDetails(details);
    std::map<int, double> values;
    for (const EPSG::ParmDetail& detail : details) {
        // If a code occurs twice, the later value replaces the earlier one.
        if (detail.code >= OriginI && detail.code <= IncrementJ)
            values[detail.code] = detail.value;
    }
    const auto value = [&values](int code) { return values.count(code) ? values.at(code) : 0.0; };

    // The bearing is written without a sign: brought into [0, 360) first, so that
    // -30 degrees reads back as 330, and rounded to the three decimals printed,
    // so that no text shows 60 seconds.
    int degrees = 0, minutes = 0;
    double seconds = 0.0;
    Utils::DegreesToDMS(Utils::NormalizeDegrees(value(BearingJ)), degrees, minutes, seconds);
    Utils::NormalizeDMS(degrees, minutes, seconds, 3);
    // Rounding can carry up to a full circle: 359.9999999 degrees has 59.99964 seconds, which
    // becomes 360 degrees 0 minutes 0.000 and is written as 0.
    if (degrees >= 360)
        degrees -= 360;
    // One leading blank, then 3, 2 and 6 columns, make a bearing text of 12 characters.
    std::string bearing(1, ' ');
    AppendInt(bearing, degrees, 3);
    AppendInt(bearing, minutes, 2);
    AppendFixed(bearing, seconds, 6, 3);

    // The numbers in each entry are value, width, decimals and the text that follows. A scale
    // factor of 0.9998 printed as 0.9998000000 fills its 12 columns exactly. Only the bearing uses
    // the text field, as its three parts are no single number.
    return {
        {"H0800", "Bin Grid Origin (Io,Jo)", {{"Io", value(OriginI), 11, 4, " "}, {"Jo", value(OriginJ), 11, 4, ""}}, ""},
        {"H0900", "Bin Grid Origin (E,N)",
         {{"origin easting", value(OriginE), 12, 2, "E "}, {"origin northing", value(OriginN), 12, 2, "N"}}, ""},
        {"H1000", "Scale Factor at (I,J)",
         {{"scale factor", value(Scale), 12, 10, " "},
          {"I", geodetics.binGridCentreI, 11, 4, " "},
          {"J", geodetics.binGridCentreJ, 11, 4, ""}},
         ""},
        {"H1100", "Nom Bin Width on I axis", {{"bin width", value(WidthI), 8, 4, ""}}, ""},
        {"H1150", "Nom Bin Width on J axis", {{"bin width", value(WidthJ), 8, 4, ""}}, ""},
        {"H1200", "Grid Bear J axis (dms)", {}, bearing},
        {"H1300", "Bin Node Increment I axis", {{"increment", value(IncrementI), 9, 3, ""}}, ""},
        {"H1350", "Bin Node Increment J axis", {{"increment", value(IncrementJ), 9, 3, ""}}, ""},
    };
}

// A record's text comes first, then each number with its trailing text. The names of the numbers
// are not printed.
void P698FileBuilder::WriteBinGrid(const UkooaGeodeticsEPSG& geodetics)
{
    for (const P698BinGridRecord& record : BinGridRecords(geodetics)) {
        std::string text = record.text;
        for (const P698BinGridNumber& number : record.numbers) {
            AppendFixed(text, number.value, number.width, number.decimals);
            text += number.after;
        }
        WriteHeaderLine(record.code, record.label, text);
    }
}

std::string P698FileBuilder::FormatPositionLine(const UkooaPositionLine&) { return {}; }

// Leaves the caller's line unchanged.
void P698FileBuilder::FormatPointRecord(const UkooaDataRecord&, std::string&) {}

void P698FileBuilder::DoWriteReceiverGroups(const UkooaReceiverGroups&) {}

}  // namespace Domain
