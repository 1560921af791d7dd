// The "Coordinate Conversion" report of the point converter, written through the
// RTF report writer into the caller's document. It lives beside the report
// writers so that the converter (geodetic core) does not depend on them.

#include <algorithm>
#include <memory>
#include <string_view>

#include "app/StringUtils.h"
#include "app/VersionInfo.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/CoordSys.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/operations/CoordConverter.h"
#include "domain/preplot/output/report/ReportClock.h"
#include "domain/preplot/output/report/ReportWriter.h"
#include "domain/preplot/output/report/ReportWriterFactory.h"

namespace Domain {

namespace {

constexpr int LabelWidth = 35;
constexpr int DatumColumnWidth = 30;
// "Coordinate Conversion" ends the heading where the rule under it ends: further
// right the report window cut it off.
constexpr int RuleWidth = 88;
constexpr const char* HeadingStart = "Vorn - Tarvona version ";
constexpr const char* HeadingTitle = "Coordinate Conversion";
constexpr int ValueWidth = 20;
constexpr int RowNumberWidth = 4;
constexpr int SemiMajorAxisDecimals = 6;
constexpr int InverseFlatteningDecimals = 9;
constexpr int UnitFactorDecimals = 6;
constexpr const char* MetresLabel = "Conversion to metres:";

// printf's "%-<width>s", counting characters: a longer text is never cut.
std::string Left(const std::string& text, int width) { return Utils::PadText(text, width, false); }

// The datum and projection table: label, FROM and TO columns of 35, 30 and 30
// characters, the first two made wider where a text followed by another needs it, so
// that at least one blank stands between columns ("World Geodetic System 1984
// ensemble" is 35 long).
struct DatumTable {
    int labelWidth = LabelWidth;
    int fromWidth = DatumColumnWidth;

    void Fit(const std::string& label, const std::string& from)
    {
        labelWidth = std::max(labelWidth, static_cast<int>(Utils::Utf8Length(label)) + 1);
        fromWidth = std::max(fromWidth, static_cast<int>(Utils::Utf8Length(from)) + 1);
    }
    std::string Row(const std::string& label, const std::string& from, const std::string& to) const
    {
        return Left(label, labelWidth) + Left(from, fromWidth) + Left(to, DatumColumnWidth);
    }
};

// The factor from the first axis's unit to metres, factor_c / factor_b: 3.280833
// for the US survey foot. False when the axis, its unit or a usable factor is missing.
bool UnitFactor(const EPSG::CoordRefSys* crs, double& factor)
{
    const EPSG::CoordSys* coordSys = crs->GetCoordSys();
    const EPSG::CoordAxis* axis = coordSys ? coordSys->GetAxis(1) : nullptr;
    const EPSG::UOM* unit = axis ? axis->GetUOM() : nullptr;
    if (!unit || unit->factor_b == 0.0)
        return false;
    factor = unit->factor_c / unit->factor_b;
    return true;
}

struct PointColumns {
    int fromWidth;
    int toWidth;
};

}  // namespace

std::vector<std::string> CoordConverter::GetDatumLabels()
{
    return {"Datum:", "Ellipsoid:", "Semi-major axis:", "Inv. flattening:"};
}

std::vector<std::string> CoordConverter::GetDatumValues(const EPSG::Datum* datum)
{
    std::vector<std::string> values(4);
    if (!datum)
        return values;
    values[0] = datum->GetName();
    if (EPSG::Ellipsoid* ellipsoid = datum->GetEllipsoid()) {
        // The derived constants are only there once a projection or transformation
        // used the ellipsoid; derive them here so the report never shows zeros.
        if (!ellipsoid->AreConstantsComputed())
            ellipsoid->ComputeConstants();
        values[1] = ellipsoid->GetName();
        // In metres, whatever the ellipsoid's own unit (Clarke 1858's is Clarke's foot).
        values[2] = FormatNumber(ellipsoid->GetA(), SemiMajorAxisDecimals) + " metre";
        values[3] = FormatNumber(ellipsoid->GetInverseF(), InverseFlatteningDecimals);
    }
    return values;
}

void CoordConverter::GetProjectionRows(const EPSG::CoordOp* projection, std::vector<std::string>& labels,
                                       std::vector<std::string>& values)
{
    labels.clear();
    values.clear();
    if (!projection)
        return;
    labels.push_back("Projection:");
    values.push_back(projection->GetName());
    const EPSG::CoordOpMethod* method = projection->GetMethod();
    if (!method)
        return;
    for (const EPSG::CoordOpParmVal* value : projection->GetParameterValues()) {
        const EPSG::CoordOpParm* parameter = nullptr;
        for (const EPSG::CoordOpParm* candidate : method->GetParameters()) {
            if (candidate && candidate->GetCode() == value->parameter_code) {
                parameter = candidate;
                break;
            }
        }
        if (!parameter)
            continue;
        const int hemisphereKind = parameter->IsLatitude() ? 1 : parameter->IsLongitude() ? 2 : 0;
        labels.push_back(parameter->GetName());
        const EPSG::UOM* unit = value->GetUOM();
        values.push_back(unit ? unit->FormatValue(value->parameter_value, hemisphereKind) : value->GetValueText());
    }
}

std::vector<std::string> CoordConverter::FormatPointRows(const std::vector<CoordStr>& texts, bool projected)
{
    std::vector<std::string> rows;
    for (const CoordStr& point : texts) {
        if (point.latitude.empty() || point.longitude.empty())
            continue;
        if (projected) {
            if (point.easting.empty() || point.northing.empty())
                continue;
            rows.push_back(Left(point.latitude, ValueWidth) + Left(point.longitude, ValueWidth) +
                           Left(point.easting, ValueWidth) + Left(point.northing, ValueWidth));
        } else {
            rows.push_back(Left(point.latitude, ValueWidth) + Left(point.longitude, ValueWidth));
        }
    }
    return rows;
}

// The decimals are passed as the precision, never spliced into a pattern.
std::string CoordConverter::FormatNumber(double value, int decimals) { return Utils::FormatFloat(value, decimals); }

// "%3d ": right-aligned in three characters and one blank; wider numbers are not cut.
std::string CoordConverter::FormatRowNumber(int number)
{
    return Utils::PadText(std::to_string(number), 3, true) + " ";
}

bool CoordConverter::WriteReport(App::RichTextDocument& target, const std::string& projectName) const
{
    if (!converted || !lastFromCRS || !lastToCRS)
        return false;
    const EPSG::CoordRefSys* from = lastFromCRS;
    const EPSG::CoordRefSys* to = lastToCRS;
    const bool fromProjected = from->IsProjected();
    const bool toProjected = to->IsProjected();

    std::unique_ptr<App::ReportWriter> writer = App::ReportWriterFactory::CreateRTFWriter(&target, "");
    writer->AddStyle("CC_Heading", "Arial", 12, false, true, 0, 0);
    writer->AddStyle("DetailsHeading", "Consolas", 10, true, false, 0, 0);

    writer->SetStyle("CC_Heading");
    const int versionWidth = RuleWidth - static_cast<int>(std::string_view(HeadingStart).size() +
                                                          std::string_view(HeadingTitle).size());
    writer->WriteLine(HeadingStart + Left(Utils::GetVersionText() + " ", versionWidth) + HeadingTitle);
    writer->WriteLine(App::FormatReportLongDate(App::ReportNow()));
    writer->NewParagraph();
    writer->WriteLine("Project: " + projectName);
    writer->WriteLine(std::string(RuleWidth, '_'));

    const std::vector<std::string> labels = GetDatumLabels();
    const std::vector<std::string> fromValues = GetDatumValues(from->GetGeodeticDatum());
    const std::vector<std::string> toValues = GetDatumValues(to->GetGeodeticDatum());
    std::vector<std::string> fromLabels;
    std::vector<std::string> fromParameters;
    std::vector<std::string> toLabels;
    std::vector<std::string> toParameters;
    if (fromProjected)
        GetProjectionRows(from->GetProjection(), fromLabels, fromParameters);
    if (toProjected)
        GetProjectionRows(to->GetProjection(), toLabels, toParameters);
    DatumTable table;
    for (std::size_t i = 0; i < labels.size(); ++i)
        table.Fit(labels[i], fromValues[i]);
    // A projection row fills the FROM or the TO column, never both.
    for (const std::vector<std::string>* projectionLabels : {&fromLabels, &toLabels})
        for (const std::string& label : *projectionLabels)
            table.Fit(label, "");

    writer->SetStyle("DetailsHeading");
    writer->NewParagraph();
    writer->WriteLine(table.Row("", "FROM", "TO"));
    writer->NewParagraph();
    writer->SetStyle("NormalFixed");
    for (std::size_t i = 0; i < labels.size(); ++i)
        writer->WriteLine(table.Row(labels[i], fromValues[i], toValues[i]));

    double factor = 0.0;
    if (fromProjected) {
        writer->NewParagraph();
        for (std::size_t i = 0; i < fromLabels.size(); ++i)
            writer->WriteLine(table.Row(fromLabels[i], fromParameters[i], ""));
        if (metric && UnitFactor(from, factor))
            writer->WriteLine(MetresLabel + FormatNumber(factor, UnitFactorDecimals));
    }
    if (toProjected) {
        writer->NewParagraph();
        for (std::size_t i = 0; i < toLabels.size(); ++i)
            writer->WriteLine(table.Row(toLabels[i], "", toParameters[i]));
        if (metric && UnitFactor(to, factor))
            writer->WriteLine(table.Row(MetresLabel, "", FormatNumber(factor, UnitFactorDecimals)));
    }

    writer->NewParagraph();
    const std::string geographicTitles = Left("Latitude", ValueWidth) + Left("Longitude", ValueWidth);
    const std::string gridTitles = metric ? Left("Easting (m)", ValueWidth) + Left("Northing (m)", ValueWidth)
                                          : Left("Easting", ValueWidth) + Left("Northing", ValueWidth);
    // When both ends are projected the first choice holds: the TO titles name only
    // latitude and longitude while the TO rows carry four values.
    PointColumns columns{2 * ValueWidth, 2 * ValueWidth};
    std::string fromTitles = geographicTitles;
    std::string toTitles = geographicTitles;
    if (fromProjected) {
        columns = {4 * ValueWidth, 2 * ValueWidth};
        fromTitles += gridTitles;
    } else if (toProjected) {
        columns = {2 * ValueWidth, 4 * ValueWidth};
        toTitles += gridTitles;
    }
    const auto pointRow = [&columns](const std::string& number, const std::string& fromText,
                                     const std::string& toText) {
        return Left(number, RowNumberWidth) + Left(fromText, columns.fromWidth) + Left(toText, columns.toWidth);
    };
    writer->WriteLine(pointRow("", "FROM", "TO"));
    writer->WriteLine(pointRow("", fromTitles, toTitles));

    std::vector<CoordStr> fromTexts;
    std::vector<CoordStr> toTexts;
    FormatCoords(lastDirection ? sourcePoints : targetPoints, from->GetCoordSys(), fromProjected, fromTexts);
    FormatCoords(lastDirection ? targetPoints : sourcePoints, to->GetCoordSys(), toProjected, toTexts);
    const std::vector<std::string> fromRows = FormatPointRows(fromTexts, fromProjected);
    const std::vector<std::string> toRows = FormatPointRows(toTexts, toProjected);
    for (std::size_t i = 0; i < fromRows.size() && i < toRows.size(); ++i)
        writer->WriteLine(pointRow(FormatRowNumber(static_cast<int>(i) + 1), fromRows[i], toRows[i]));

    writer->EndDocument();
    return true;
}

}  // namespace Domain
