/*
 * Composes the records of one P6/11 file in memory and then streams them out. Write is the entry:
 * it creates the header and runs BuildHeader, which fills it through the builder and sets the CRS
 * numbers and axes that the later steps read. Write then adds check points to the header and rings
 * of perimeter positions to a vector, each position giving one point in two CRSs.
 * AddPerimeterDefinitions and the ring methods must agree on the perimeter numbers and on which
 * CRS comes first. Failed conversions are counted along the way and reported after writing.
 */
#include "domain/preplot/formats/PreplotP611FileWriter.h"
#include "app/Logger.h"
#include "domain/preplot/formats/PxMandatoryFields.h"

#include "app/AngleUtils.h"
#include "app/AppTypes.h"
#include "app/FileUtils.h"
#include "app/MathUtils.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/operations/CoordinateTransformation.h"
#include "domain/epsg/operations/Projection.h"
#include "domain/preplot/output/PreplotFileWriterData.h"
#include "domain/px11/export/ExportPx11.h"
#include "domain/px11/export/FileBuilder.h"
#include "domain/px11/header/Px11Header.h"
#include "app/DomainRecords.h"
#include "domain/px11/types/Px11DataTypes.h"
#include "domain/px11/types/Variant.h"

#include <utility>

namespace Domain {
namespace {

// Numbers 1 to 5 belong to the survey polygon, the full fold polygon and the three extents, so
// exclusion polygons count up from 6 in list order: the third one gets 6 + 2 = 8.
constexpr int ExclusionPerimeterBase = 6;

// Makes one coordinate of a position record. The axis matters only for a geographic value and the
// decimals only for a plain one, which is why a caller can pass 0 decimals along with an angle.
Px11::Variant Coordinate(bool geographic, int decimals, double value, std::int32_t axis)
{
    // Tested before formatting, because the unset value is an ordinary double and would otherwise
    // be printed as a coordinate. The comparison is exact, so an unset value has to arrive here
    // neither rounded nor scaled.
    if (value == Px11::Variant::Null)
        return {};
    if (geographic)
        return Px11::Variant::FromAngle(value, Px11::FloatType, axis);
    Px11::Variant variant = Px11::Variant::FromValue(value, Px11::FloatType);
    variant.SetPrecision(decimals);
    return variant;
}

}  // namespace

PreplotP611FileWriter::PreplotP611FileWriter(const PreplotFileWriterData& data, Logger* logger)
    : PreplotFileWriter(data, logger)
{
}

// Defined here and not in the header because the unique_ptr members point to types that the header
// only declares; deleting them needs the full types included above.
PreplotP611FileWriter::~PreplotP611FileWriter() = default;

void PreplotP611FileWriter::Write(const std::string& baseName)
{
    // Set before BuildHeader, which puts the path into its warnings about blank mandatory fields.
    outputPath = baseName + ".P611";
    LogWriting("P611 file");
    export_writer = std::make_unique<ExportPx11>(Utils::GetFileName(outputPath));
    header = std::make_unique<Px11Header>();
    // Has to come before the point and ring calls below: it creates the builder and sets the CRS
    // numbers and the axes they use.
    BuildHeader(data.project.info);

    // The check points go round the four corners of the grid and then to its centre.
    const BinGridExtent& extent = data.binGridExtent;
    AddParameterCheckPoint("Parameter Check", extent.i_min, extent.j_min);
    AddParameterCheckPoint("Parameter Check", extent.i_min, extent.j_max);
    AddParameterCheckPoint("Parameter Check", extent.i_max, extent.j_max);
    AddParameterCheckPoint("Parameter Check", extent.i_max, extent.j_min);
    AddParameterCheckPoint("Parameter Check", (extent.i_min + extent.i_max) / 2.0,
                           (extent.j_min + extent.j_max) / 2.0);

    // These numbers tie the positions to the definitions made in AddPerimeterDefinitions. An empty
    // polygon adds no positions, and its number is not passed on to another perimeter.
    AddPolygonRing(1, data.surveyPolygon);
    AddPolygonRing(2, data.fullFoldPolygon);

    const BinGridDataExtents extents = data.ComputeBinGridExtents();
    const EPSG::Projection* projection = data.epsg ? data.epsg->GetProjection() : nullptr;
    if (projection)
        AddGeographicExtent(extents.lonWest, extents.lonEast, extents.latMin, extents.latMax);

    // Corners in ring order, so that consecutive nodes share one side of the rectangle. Swapping
    // two of them would make the outline cross itself.
    const std::pair<double, double> binCorners[] = {
        {extents.iMin, extents.jMin}, {extents.iMin, extents.jMax}, {extents.iMax, extents.jMax},
        {extents.iMax, extents.jMin}};
    for (int k = 0; k < 4; ++k)
        AddBinGridExtentNode(k + 1, binCorners[k].first, binCorners[k].second, false);
    // The first corner again, with point number 1 and the closing flag, ends the ring: four
    // corners give five records.
    AddBinGridExtentNode(1, binCorners[0].first, binCorners[0].second, true);

    // This box is parallel to the map axes. For a rotated bin grid its corners are therefore other
    // points than the bin grid corners above, and each is converted on its own.
    const std::pair<double, double> mapCorners[] = {
        {extents.eMin, extents.nMin}, {extents.eMin, extents.nMax}, {extents.eMax, extents.nMax},
        {extents.eMax, extents.nMin}};
    for (int k = 0; k < 4; ++k)
        AddProjectedExtentNode(k + 1, mapCorners[k].first, mapCorners[k].second, false);
    AddProjectedExtentNode(1, mapCorners[0].first, mapCorners[0].second, true);

    if (projection) {
        // West to east: through 180 degrees when the extent crosses it.
        const std::pair<double, double> geographicCorners[] = {
            {extents.latMin, extents.lonWest}, {extents.latMax, extents.lonWest}, {extents.latMax, extents.lonEast},
            {extents.latMin, extents.lonEast}};
        for (int k = 0; k < 4; ++k)
            AddGeographicExtentNode(k + 1, geographicCorners[k].first, geographicCorners[k].second, false);
        AddGeographicExtentNode(1, geographicCorners[0].first, geographicCorners[0].second, true);
    }

    // Definitions and positions of the exclusion boundaries come from the same
    // list, so every position has its definition.
    const std::vector<PreplotPolygon>& exclusions = data.fullFoldExclusionPolygons;
    for (std::size_t k = 0; k < exclusions.size(); ++k)
        AddPolygonRing(ExclusionPerimeterBase + static_cast<int>(k), exclusions[k]);

    Px11Output::WriteFile(*this, outputPath, *export_writer, [&](App::StreamWriter& stream) {
        WriteHeader(stream);
        WritePerimeterPositions(stream);
    });
    // The counts come from the check points and the position records composed above, so the report
    // waits until all of them have been made.
    conversionFailures.Report(*this, outputPath);
}

// --- Header ------------------------------------------------------------------------

void PreplotP611FileWriter::BuildHeader(const InfoParms& info)
{
    // Blank mandatory fields only produce log lines; the file is still written, and without a
    // logger the check is skipped.
    if (logger)
        for (const std::string& warning : BlankMandatoryFieldWarnings(PxMandatoryFile::P611, outputPath, info))
            logger->Write("Warning: " + warning, 0);
    // The builder fills the header through a raw pointer, so the header must exist first. It is
    // also declared after the header in the class and is therefore destroyed before it.
    builder = std::make_unique<FileBuilder>(header.get());
    builder->AddProjectName(info.project_id, data.projectName, info.start_date, 0.0);
    builder->AddClient(info.client);
    builder->AddStandardUnits();
    builder->AddExampleUnitConversions();
    if (data.epsg)
        builder->AddCRS(data.epsg->GetProjectCRS(), data.epsg->GetWGS84CRS2D());
    // Read after AddCRS, so that the numbers are those of the CRSs just added. They are kept in
    // members because definitions and check points refer to the CRSs by number.
    projected_crs_number = builder->GetProjectCRSNumber();
    geographic_crs_number = builder->GetBaseGeographicCRSNumber();
    // Without EPSG data the axes are made from a null CRS, so the calls to Grid and Geographic
    // further on need no check of their own.
    projected_axes = Px11Axes(data.epsg ? data.epsg->GetProjectCRS() : nullptr);
    geographic_axes = Px11Axes(data.epsg ? data.epsg->GetBaseGeographicCRS() : nullptr);
    // Taken once the EPSG CRSs have their numbers and before the first use: the bin grid CRS, its
    // attributes and the perimeter definitions all have to carry this same number.
    bin_grid_crs_number = builder->NextCRSNumber();
    if (const EPSG::CoordOp* toWGS84 = data.epsg ? data.epsg->FindTransformationToWGS84() : nullptr)
        builder->AddTransformation(toWGS84);
    AddBinGridCRS();
    AddBinGridTransformation();
    builder->UpdateSummaryRecords(false);

    Px11::P6_FileContentsDescription contents;
    contents.ContentsDescription = "Preplot version " + std::to_string(data.project.current_version);
    header->P6Records.P6_FileContentsDescription.push_back(contents);
    Px11::P6_FileProcessingDetails processing;
    processing.Details = GetGeneratedByText();
    header->P6Records.P6_FileProcessingDetails.push_back(processing);
    builder->AddP6FileContentsAttribute("Receiver Groups per Shot", 1,
                                        Px11::Variant::FromValue(info.rx_groups_per_shot, Px11::IntegerType),
                                        builder->GetUnityUnitNumber(), "unity");
    AddBinGridAttributes(bin_grid_crs_number);
    AddPerimeterDefinitions();

    // Labels are padded by hand to 26 characters so that the values line up, the same 26 that is
    // passed to MakeCommentLines below. A new label needs the same padding.
    const std::pair<const char*, std::string> labelled[] = {
        {"Survey Area               ", info.survey_area},
        {"General Survey Details    ", info.survey_details},
        {"Survey Layout Description ", info.survey_layout_description},
        {"Numeric Country Code      ", info.country_code_numeric > 0 ? std::to_string(info.country_code_numeric) : ""},
        {"Text Country Code         ", info.country_code_text},
        {"Geophysical Contractor    ", info.geophysical_contractor},
        {"Positioning Contractor    ", info.positioning_contractor},
        {"Pos Processing Contractor ", info.position_processing_contractor},
    };
    for (const auto& [label, value] : labelled)
        builder->AddCommentIfNotBlank(MakeLabelledText(label, value));
    builder->AddComments(MakeCommentLines(26, 54));
}

void PreplotP611FileWriter::AddBinGridCRS()
{
    if (data.binGridCRS)
        builder->AddEngineeringCRS(bin_grid_crs_number, data.binGridCRS);
}

void PreplotP611FileWriter::AddBinGridTransformation()
{
    if (data.binGridOperation)
        builder->AddTransformation(data.binGridOperation);
}

void PreplotP611FileWriter::AddBinGridAttributes(std::int32_t binGridCRSNumber)
{
    if (!data.binGridOperation)
        return;
    const BinGridParms parameters = data.binGridOperation->GetBinGridParameters();
    // The I axis lies a right angle clockwise of J, or anticlockwise for the I = J - 90 method.
    const bool iLeftOfJ = data.binGridOperation->coord_op_method_code == BinGridMethodJMinus90;
    const double iDirection = Utils::NormalizeDegrees(parameters.bearingJ + (iLeftOfJ ? -90.0 : 90.0));
    const double jDirection = Utils::NormalizeDegrees(parameters.bearingJ);
    const bool iInline = data.project.bin_grid.iaxis_inline;
    const std::int32_t degree = builder->GetDegreeUnitNumber();
    auto text = [](const std::string& value) {
        Px11::Variant variant = Px11::Variant::FromText(value, Px11::TextType);
        return variant;
    };
    // Both directions are numbers in degrees and carry the degree unit; the text attributes below
    // pass the unset unit number and an empty unit name instead.
    auto direction = [&](std::int32_t number, const char* name, double value) {
        builder->AddBinGridAttribute(name, number, binGridCRSNumber, Px11::Variant::FromValue(value, Px11::FloatType),
                                     degree, "degree");
    };
    // Only a negative increment reads as decreasing; zero counts as increasing.
    auto sense = [](double increment) { return increment < 0.0 ? "decreasing" : "increasing"; };
    builder->AddBinGridAttribute("I Axis Name", 1, binGridCRSNumber,
                                 text(std::string("Bin grid I ") + (iInline ? "(alongline)" : "(crossline)")),
                                 App::UnsetIntegerValue, "");
    builder->AddBinGridAttribute("I Axis Description", 2, binGridCRSNumber,
                                 text(std::string("Axis with ") + sense(parameters.incrementI) + " I bin number"),
                                 App::UnsetIntegerValue, "");
    direction(3, "I Axis Direction/Orientation", iDirection);
    builder->AddBinGridAttribute("J Axis Name", 4, binGridCRSNumber,
                                 text(std::string("Bin grid J ") + (iInline ? "(crossline)" : "(alongline)")),
                                 App::UnsetIntegerValue, "");
    builder->AddBinGridAttribute("J Axis Description", 5, binGridCRSNumber,
                                 text(std::string("Axis with ") + sense(parameters.incrementJ) + " J bin number"),
                                 App::UnsetIntegerValue, "");
    direction(6, "J Axis Direction/Orientation", jDirection);
}

// Defines the perimeters whose positions Write adds. The first CRS of a definition must be the one
// used for the A coordinates of its positions: bin grid for 1, 2, 3 and the exclusions, projected
// for 4, geographic for 5. Changing the order here without changing the matching node method would
// make the coordinates be read in the wrong CRS.
void PreplotP611FileWriter::AddPerimeterDefinitions()
{
    auto add = [&](std::int32_t number, const std::string& name, std::int32_t crsA, std::int32_t crsB,
                   std::int32_t type, const std::string& description) {
        header->P6Records.P6_M6SurveyPerimeterDefinition.push_back(
            Px11Output::MakePerimeterDefinition<Px11::P6_M6SurveyPerimeterDefinition>(number, name, crsA, crsB, type,
                                                                                      description));
    };
    const std::int32_t binGrid = bin_grid_crs_number;
    // Type 7 is one of the file-defined perimeter types (7 and up) our own checker reads.
    add(1, "Plan Perimeter", binGrid, projected_crs_number, 7, "Used for preplot generation");
    add(2, "Full Fold Perimeter", binGrid, projected_crs_number, 3, "Full Fold Coverage");
    add(3, "Extents (bin grid)", binGrid, projected_crs_number, 1, "Data Extent");
    add(4, "Extents (projected)", projected_crs_number, binGrid, 1, "Data Extent");
    add(5, "Extents (geographic)", geographic_crs_number, binGrid, 1, "Data Extent");
    // The number starts at 6 but the name counts from 1, so the third polygon is perimeter 8,
    // "Exclusion Boundary 3". Empty polygons keep their place, which holds these numbers in step
    // with the loop in Write.
    for (std::size_t k = 0; k < data.fullFoldExclusionPolygons.size(); ++k)
        add(ExclusionPerimeterBase + static_cast<int>(k), "Exclusion Boundary " + std::to_string(k + 1), binGrid,
            projected_crs_number, 4, "Null Full Fold Coverage");
}

void PreplotP611FileWriter::AddGeographicExtent(double west, double east, double south, double north)
{
    // The extent is in degrees from Greenwich, whatever the CRS's own meridian.
    Px11Output::AddGeographicExtent(*header, data.GreenwichLongitude(west), data.GreenwichLongitude(east), south,
                                    north);
}

// Adds the same point in up to three CRSs, all under one point number so that a reader can match
// them. Each step needs the result of the one before: without a map position only the bin grid
// record is written, and without a geographic one only the first two.
void PreplotP611FileWriter::AddParameterCheckPoint(const std::string& pointName, double i, double j)
{
    ++example_point_count;
    builder->AddExamplePointConversion2D(example_point_count, pointName, bin_grid_crs_number, false, i, j);
    // A reference to the list itself, so it stays valid as records are added. Each back() below
    // means the record added just before it, and the precision has to be set before the next one
    // is added.
    auto& records = header->HCRecords.HC_ExamplePointConversion;
    records.back().Coordinate1.SetPrecision(4);
    records.back().Coordinate2.SetPrecision(4);

    double easting = 0.0, northing = 0.0;
    // ToMapGrid has already counted a failure, so it is not counted again here.
    if (!ToMapGrid(i, j, easting, northing))
        return;
    // Puts easting and northing into the order and units of the projected CRS, as the record has
    // to follow the CRS definition in the header.
    const auto [gridCoordinate1, gridCoordinate2] = projected_axes.Grid(easting, northing);
    builder->AddExamplePointConversion2D(example_point_count, pointName, projected_crs_number, false,
                                         gridCoordinate1, gridCoordinate2);
    records.back().Coordinate1.SetPrecision(2);
    records.back().Coordinate2.SetPrecision(2);

    const EPSG::Projection* projection = data.epsg ? data.epsg->GetProjection() : nullptr;
    double latitude = 0.0, longitude = 0.0;
    // Having no projection is a normal case and is not counted; only a conversion that was tried
    // and failed is.
    if (!projection)
        return;
    if (!projection->GridToGeog(easting, northing, latitude, longitude)) {
        conversionFailures.Add();
        return;
    }
    const auto [geographicCoordinate1, geographicCoordinate2] = geographic_axes.Geographic(latitude, longitude);
    builder->AddExamplePointConversion2D(example_point_count, pointName, geographic_crs_number, true,
                                         geographicCoordinate1, geographicCoordinate2);
}

std::string PreplotP611FileWriter::MakeLabelledText(const std::string& label, const std::string& value)
{
    return value.empty() ? std::string() : label + value;
}

// --- Perimeter positions ----------------------------------------------------------------

bool PreplotP611FileWriter::ToBinGrid(double easting, double northing, double& i, double& j)
{
    if (!data.projectedToBinGrid)
        return false;
    if (EPSG::CoordinateTransformation::TransformPoint(data.projectedToBinGrid, easting, northing, i, j))
        return true;
    conversionFailures.Add();
    return false;
}

// Rounds to the 4 decimals that are printed, so the stored and the written value agree. On failure
// both outputs are overwritten, so that whatever the conversion left in them is never written as a
// position.
void PreplotP611FileWriter::BinGridPosition(double easting, double northing, double& i, double& j)
{
    if (ToBinGrid(easting, northing, i, j)) {
        i = Utils::RoundTo(i, 4);
        j = Utils::RoundTo(j, 4);
    } else {
        i = j = Px11::Variant::Null;
    }
}

bool PreplotP611FileWriter::ToMapGrid(double i, double j, double& easting, double& northing)
{
    if (!data.binGridToProjected)
        return false;
    if (EPSG::CoordinateTransformation::TransformPoint(data.binGridToProjected, i, j, easting, northing))
        return true;
    conversionFailures.Add();
    return false;
}

// Both sides go through the same Coordinate helper. The axis constants are passed for each pair
// but have an effect only on a geographic side, so coordinates 1 and 2 of such a side must be
// latitude and longitude in that order.
void PreplotP611FileWriter::AddPerimeterPosition(int perimeterNumber, int pointNumber, bool aGeographic,
                                                 int aDecimals, double a1, double a2, bool bGeographic,
                                                 int bDecimals, double b1, double b2, bool closing)
{
    // The reference is good only until the next position is added, since the vector may then move
    // its elements; the record is therefore filled completely here.
    Px11::P6_SurveyPerimeterPositions& position = perimeter_positions.emplace_back();
    Px11Output::NumberPerimeterPosition(position, perimeterNumber, pointNumber, closing);
    position.CRSACoordinate1 = Coordinate(aGeographic, aDecimals, a1, Px11::Variant::LatitudeAxis);
    position.CRSACoordinate2 = Coordinate(aGeographic, aDecimals, a2, Px11::Variant::LongitudeAxis);
    position.CRSBCoordinate1 = Coordinate(bGeographic, bDecimals, b1, Px11::Variant::LatitudeAxis);
    position.CRSBCoordinate2 = Coordinate(bGeographic, bDecimals, b2, Px11::Variant::LongitudeAxis);
}

// Numbers the nodes from 1 and repeats the first one as the closing point, again with number 1. A
// polygon of four nodes gives five positions.
void PreplotP611FileWriter::AddPolygonRing(int perimeterNumber, const PreplotPolygon& polygon)
{
    // The closing call below reads the first node, which an empty polygon does not have.
    if (polygon.nodes.empty())
        return;
    int pointNumber = 0;
    for (const poly_node_struct& node : polygon.nodes)
        AddPolygonNode(perimeterNumber, ++pointNumber, node.E, node.N, false);
    AddPolygonNode(perimeterNumber, 1, polygon.nodes.front().E, polygon.nodes.front().N, true);
}

void PreplotP611FileWriter::AddPolygonNode(int perimeterNumber, int pointNumber, double easting, double northing,
                                           bool closing)
{
    easting = Utils::RoundTo(easting, 2);
    northing = Utils::RoundTo(northing, 2);
    double i = 0.0, j = 0.0;
    BinGridPosition(easting, northing, i, j);
    const auto [coordinate1, coordinate2] = projected_axes.Grid(easting, northing);
    AddPerimeterPosition(perimeterNumber, pointNumber, false, 4, i, j, false, 2, coordinate1, coordinate2, closing);
}

// The reverse of AddPolygonNode: here the bin is the given value and is rounded first, and the map
// position is derived from the rounded bin.
void PreplotP611FileWriter::AddBinGridExtentNode(int pointNumber, double i, double j, bool closing)
{
    i = Utils::RoundTo(i, 4);
    j = Utils::RoundTo(j, 4);
    double easting = Px11::Variant::Null, northing = Px11::Variant::Null;
    if (ToMapGrid(i, j, easting, northing)) {
        easting = Utils::RoundTo(easting, 2);
        northing = Utils::RoundTo(northing, 2);
    } else {
        // Resets both values, as a failed conversion may have changed them. The bin side of the
        // record is still written.
        easting = northing = Px11::Variant::Null;
    }
    const auto [coordinate1, coordinate2] = projected_axes.Grid(easting, northing);
    AddPerimeterPosition(3, pointNumber, false, 4, i, j, false, 2, coordinate1, coordinate2, closing);
}

// The map position is the given value and forms side A with 2 decimals; the derived bin is side B
// with 4. That is the reverse of AddPolygonNode and matches the CRS order in the definition of
// perimeter 4.
void PreplotP611FileWriter::AddProjectedExtentNode(int pointNumber, double easting, double northing, bool closing)
{
    easting = Utils::RoundTo(easting, 2);
    northing = Utils::RoundTo(northing, 2);
    double i = 0.0, j = 0.0;
    BinGridPosition(easting, northing, i, j);
    const auto [coordinate1, coordinate2] = projected_axes.Grid(easting, northing);
    AddPerimeterPosition(4, pointNumber, false, 2, coordinate1, coordinate2, false, 4, i, j, closing);
}

void PreplotP611FileWriter::AddGeographicExtentNode(int pointNumber, double latitude, double longitude, bool closing)
{
    // In the units of the geographic CRS's axes, rounded as written; the bin of the
    // rounded corner.
    const auto [unitLatitude, unitLongitude] = geographic_axes.Geographic(latitude, longitude);
    const double coordinate1 = Utils::RoundTo(unitLatitude, 8);
    const double coordinate2 = Utils::RoundTo(unitLongitude, 8);
    // Carries the rounding back to the radians by scaling them with rounded over unrounded value,
    // which works in whatever unit the axis has. A coordinate of zero would divide by zero, so 1
    // stands in for it; the radians are then multiplied by 0 / 1 and stay zero.
    latitude *= coordinate1 / (unitLatitude != 0.0 ? unitLatitude : 1.0);
    longitude *= coordinate2 / (unitLongitude != 0.0 ? unitLongitude : 1.0);
    const EPSG::Projection* projection = data.epsg ? data.epsg->GetProjection() : nullptr;
    // Start as unset, so that a failed projection leaves the bin fields empty while the geographic
    // corner is still written.
    double i = Px11::Variant::Null, j = Px11::Variant::Null;
    double easting = 0.0, northing = 0.0;
    // Each corner is counted at most once: a failed projection is counted in the else branch, a
    // failed bin conversion inside BinGridPosition.
    if (projection && projection->GeogToGrid(latitude, longitude, easting, northing))
        BinGridPosition(easting, northing, i, j);
    else
        conversionFailures.Add();
    AddPerimeterPosition(5, pointNumber, true, 0, coordinate1, coordinate2, false, 4, i, j, closing);
}

// --- Writing -------------------------------------------------------------------------------

void PreplotP611FileWriter::WriteHeader(App::StreamWriter& stream)
{
    export_writer->WriteFileIdentification(stream, ExportPx11::P6FileKind);
    export_writer->WriteCommonHeader(header->HCRecords, stream);
    export_writer->WriteP6Header(header->P6Records, stream);
    export_writer->WriteComments(header->HCRecords, stream);
}

void PreplotP611FileWriter::WritePerimeterPositions(App::StreamWriter& stream)
{
    export_writer->WriteP6SurveyPerimeterPositions(perimeter_positions, stream);
}

}  // namespace Domain
