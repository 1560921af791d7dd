/*
 * Builds and writes one P1/11 preplot file: header, perimeter positions, a details record for each
 * line, then the shot point positions. BeginLines assembles everything but the shot points in
 * memory, opens the file and writes it out; WriteLine then appends one line's positions at a time,
 * and EndLines closes the file and reports. An empty stream tells the later steps that there is no
 * open file. Reference numbers tie the records together: units, CRSs, objects, perimeters and
 * lines are numbered as they are added, and later records quote those numbers, so the order of the
 * steps matters. A coordinate that cannot be converted is counted in conversionFailures and does
 * not stop the file.
 */
#include "domain/preplot/formats/PreplotP111FileWriter.h"

#include "app/Logger.h"
#include "domain/preplot/formats/PxMandatoryFields.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/CoordSys.h"

#include "app/AppTypes.h"
#include "app/FileUtils.h"
#include "app/MathUtils.h"
#include "app/SeriesStats.h"
#include "app/StreamWriter.h"
#include "app/StringUtils.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/operations/CoordinateTransformation.h"
#include "domain/epsg/operations/Projection.h"
#include "domain/preplot/output/PreplotFileWriterData.h"
#include "domain/px11/export/ExportPx11.h"
#include "domain/px11/export/FileBuilder.h"
#include "domain/px11/header/Px11Header.h"
#include "domain/px11/types/Px11CodeLists.h"
#include "domain/px11/types/Px11DataTypes.h"
#include "domain/px11/types/Variant.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <utility>

namespace Domain {
namespace {

// The file defines a single preplot record type; its definition, its attributes and the line
// details all refer to it by this number.
constexpr std::int32_t PreplotTypeReference = 1;
// The source of the grid unit definitions made from the project CRS.
constexpr const char* ProjectUnitSource = "User defined";
constexpr const char* ProjectUnitVersion = "N/A";

// Attribute codes of the preplot record type.
enum PreplotAttribute : int {
    NumberOfStreamers = 1,
    NominalStreamerSpacing = 3,
    SourceLineSpacing = 5,
    ShotInterval = 6,
    CMPLineSpacing = 7,
    NominalSailLineSpacing = 8,
    ShotIncrement = 10,
    NumberOfSources = 13,
    ShotNumberAtOrigin = 23,
    LineDirection = 26,
    // The four codes after this one are used too, as NumberOfSailLines + 1 to + 4: total and
    // average length on the grid, then total and average on the ellipsoid. A new code must stay
    // out of 31 to 34.
    NumberOfSailLines = 30,
    // Followed by the same four lengths for the CMP lines, so 36 to 39 are taken as well and the
    // block ends just below OutlinePolygonArea.
    NumberOfCMPLines = 35,
    OutlinePolygonArea = 40,
    CalculatedPolygonArea = 41,
};

Px11::Variant Float(double value) { return Px11::Variant::FromValue(value, Px11::FloatType); }

// Used for the shot points' grid coordinates; perimeter coordinates are rounded beforehand and go
// through plain Float.
Px11::Variant FloatWithDecimals(double value, int decimals)
{
    Px11::Variant variant = Float(value);
    variant.SetPrecision(decimals);
    return variant;
}

// Null when the bundle has no EPSG data, so each caller tests the result before relying on it.
const EPSG::Projection* ProjectionOf(const PreplotFileWriterData& data)
{
    return data.epsg ? data.epsg->GetProjection() : nullptr;
}

}  // namespace

// The header is made here and must live as long as the builder, which BuildHeader gives a plain
// pointer to it.
PreplotP111FileWriter::PreplotP111FileWriter(const PreplotFileWriterData& data, Logger* logger)
    : PreplotFileWriter(data, logger), header(std::make_unique<Px11Header>())
{
}

PreplotP111FileWriter::~PreplotP111FileWriter() = default;

// Writes a file with this writer as the only one in the list. When BeginLines fails, no shot
// points are stepped for it.
void PreplotP111FileWriter::Write(const std::string& baseName, const std::vector<PreplotLine>& lines,
                                  int /*lineKind*/)
{
    if (BeginLines(baseName, lines))
        WriteLinesOnce(data, lines, {this});
}

// Returns false only when the file cannot be opened. The list given here must be the one whose
// lines later come to WriteLine, in the same order, because a line's reference number is its
// position in the list.
bool PreplotP111FileWriter::BeginLines(const std::string& baseName, const std::vector<PreplotLine>& lines)
{
    outputPath = baseName + ".P111";
    exportWriter = std::make_unique<ExportPx11>(Utils::GetFileName(outputPath));
    LogWriting("P111 file");
    // Has to come first: it makes the builder and sets crsAAxes and crsBAxes, which the perimeter
    // positions are converted with.
    BuildHeader();
    AddPerimeterPositions();
    AddPreplotLines(lines);
    stream = Px11Output::OpenFile(*this, outputPath);
    if (!stream) {
        // The header and the perimeters may already have counted failures. EndLines returns early
        // without a stream, so they are reported here or not at all.
        conversionFailures.Report(*this, outputPath);
        return false;
    }
    WriteHeaderRecords(*stream);
    exportWriter->WriteP1SurveyPerimeterPositions(perimeterPositions, *stream);
    exportWriter->WriteP1PreplotLineDetails(lineDetails, *stream);
    return true;
}

// The one step count this writer needs. WriteLine looks its points up by the same output_interval,
// so the two must stay equal.
std::vector<int> PreplotP111FileWriter::StepCounts() const { return {data.project.shot_points.output_interval}; }

// The index counts from 0 and the line reference from 1, matching the numbers AddPreplotLines
// gave. After an abort there, lineDetails is shorter than the list, and the size test keeps out
// positions whose line has no details record.
void PreplotP111FileWriter::WriteLine(std::size_t index, const PreplotLine& line, LinePointsByCount& points)
{
    // Only lines with an N1,0 record, until the whole-file writer fails.
    if (!stream || index >= lineDetails.size() || exportWriter->HasErrors())
        return;
    // The buffer holds one line's records; without the clear, the earlier lines would be written
    // again with each new line.
    singlePositions.clear();
    AddLinePositions(static_cast<int>(index) + 1, line, points.Find(data.project.shot_points.output_interval));
    // A curved survey's line has millions of records: they go a few thousand at
    // a time, with the abort asked between.
    if (singlePositions.size() <= StepsPerAbortTest) {
        exportWriter->WriteP1PreplotSinglePositions(singlePositions, *stream);
        return;
    }
    std::vector<Px11::P1_PreplotLine_SinglePositionRecord> part;
    // Each part runs from start to the smaller of the end and start + StepsPerAbortTest, so the
    // last one may be short. If the limit were 4000, a line of 9000 records would go out as 4000,
    // 4000 and 1000.
    for (std::size_t start = 0; start < singlePositions.size(); start += StepsPerAbortTest) {
        // An abort can leave the line partly written; the stream stays open and EndLines still
        // closes it.
        if (data.abortRequested)
            return;
        const auto from = singlePositions.begin() + static_cast<std::ptrdiff_t>(start);
        const auto to = singlePositions.begin() +
                        static_cast<std::ptrdiff_t>(std::min(singlePositions.size(), start + StepsPerAbortTest));
        // The records are moved, not copied, so singlePositions keeps emptied records behind
        // start. That does no harm because the next call clears it before use.
        part.assign(std::make_move_iterator(from), std::make_move_iterator(to));
        exportWriter->WriteP1PreplotSinglePositions(part, *stream);
    }
}

// Reports the conversion failures of the whole file, from header, perimeters and lines together,
// once the stream is closed. Resetting the stream makes a second call, or a late WriteLine, do
// nothing.
void PreplotP111FileWriter::EndLines()
{
    if (!stream)
        return;
    Px11Output::CloseFile(*this, *exportWriter, *stream);
    stream.reset();
    conversionFailures.Report(*this, outputPath);
}

// --- Header ------------------------------------------------------------------------

void PreplotP111FileWriter::BuildHeader()
{
    const InfoParms& info = data.project.info;
    // A blank mandatory field costs only a log line, and without a logger not even that; the file
    // is written all the same.
    if (logger)
        for (const std::string& warning : BlankMandatoryFieldWarnings(PxMandatoryFile::P111, outputPath, info))
            logger->Write("Warning: " + warning, 0);
    builder = std::make_unique<FileBuilder>(header.get());
    builder->AddProjectName(info.project_id, data.projectName, info.start_date, 0.0);
    builder->AddSurveyDescription(info.survey_details, info.survey_layout_description, info.survey_area,
                                  {info.country_code_numeric}, {info.country_code_text});
    builder->AddClient(info.client);
    builder->AddGeophysicalContractor(info.geophysical_contractor);
    builder->AddPositioningContractor(info.positioning_contractor);
    builder->AddPositionProcessingContractor(info.position_processing_contractor);
    builder->AddStandardUnits();
    builder->AddExampleUnitConversions();
    if (data.epsg)
        builder->AddCRS(data.epsg->GetProjectCRS(), data.epsg->GetWGS84CRS2D());
    AddSurveyExtent();
    // CRS A is the project's grid and CRS B its base geographic CRS. The numbers are read after
    // AddCRS and before the example point, the perimeter definitions and the record type
    // definition, which all quote them.
    crsANumber = builder->GetProjectCRSNumber();
    crsBNumber = builder->GetBaseGeographicCRSNumber();
    // Set even without EPSG data, from a null CRS, because the perimeter and shot point positions
    // pass through these axes in every case.
    crsAAxes = Px11Axes(data.epsg ? data.epsg->GetProjectCRS() : nullptr);
    crsBAxes = Px11Axes(data.epsg ? data.epsg->GetBaseGeographicCRS() : nullptr);
    if (const EPSG::CoordOp* toWGS84 = data.epsg ? data.epsg->FindTransformationToWGS84() : nullptr)
        builder->AddTransformation(toWGS84);
    AddExamplePoint();
    // Also sets referenceObjects, which AddRecordTypeDefinition copies further down, so the two
    // calls cannot change places.
    AddObjectSummaries();
    header->CountObjectReferences();

    Px11::P1_FileContentsDescription contents;
    contents.ContentsDescription = "Preplot version " + std::to_string(data.project.current_version);
    contents.AnyOtherDetails = GetGeneratedByText();
    header->P1Records.P1_FileContentsDescription.push_back(contents);
    Px11::P1_FileProcessingDetails processing;
    processing.Details = "N/A";
    header->P1Records.P1_FileProcessingDetails.push_back(processing);
    builder->AddP1FileContentsAttribute("Receiver Groups per Shot", 1,
                                        Px11::Variant::FromValue(info.rx_groups_per_shot, Px11::IntegerType),
                                        builder->GetUnityUnitNumber(), "unity");
    // The attributes define the length units the record type definition refers to.
    AddPreplotAttributes();
    AddRecordTypeDefinition();
    AddPerimeterDefinitions();
    AddHeaderComments();
}

void PreplotP111FileWriter::AddGeographicExtent(double west, double east, double south, double north)
{
    // The extent is in degrees from Greenwich, whatever the CRS's own meridian.
    Px11Output::AddGeographicExtent(*header, data.GreenwichLongitude(west), data.GreenwichLongitude(east), south,
                                    north);
}

void PreplotP111FileWriter::AddComment(const std::string& text) { builder->AddComment(text); }

// The bin grid's corners bound a survey with a bin grid; without one (2D and
// curved surveys) the ends of the sail lines do, rather than an empty extent.
void PreplotP111FileWriter::AddSurveyExtent()
{
    const EPSG::Projection* projection = ProjectionOf(data);
    if (!projection)
        return;
    if (data.binGridToProjected) {
        const BinGridDataExtents extents = data.ComputeBinGridExtents();
        AddGeographicExtent(extents.lonWest, extents.lonEast, extents.latMin, extents.latMax);
        return;
    }
    Utils::SeriesStats latitudes;
    // Longitudes are asked for as west and east because a minimum and maximum mislead across the
    // 180 degree meridian: points at 179 and -179 would seem to span 358 degrees instead of 2.
    Utils::LongitudeSeriesStats longitudes;
    for (const PreplotLine& line : data.sailLines) {
        for (const PreplotLineSegment& segment : line.segments) {
            for (const auto& [e, n] : {std::pair{segment.E1, segment.N1}, std::pair{segment.E2, segment.N2}}) {
                double latitude = 0.0, longitude = 0.0;
                if (!projection->GridToGeog(e, n, latitude, longitude)) {
                    // A line end that fails is counted and left out, and the extent comes from the
                    // others. If none converts, latitudes stays empty and no extent is added
                    // below.
                    conversionFailures.Add();
                    continue;
                }
                latitudes.Add(latitude);
                longitudes.Add(longitude);
            }
        }
    }
    if (latitudes.GetCount() > 0)
        AddGeographicExtent(longitudes.GetWest(), longitudes.GetEast(), latitudes.GetMin(), latitudes.GetMax());
}

void PreplotP111FileWriter::AddExamplePoint()
{
    if (!data.epsg)
        return;
    double easting = 0.0, northing = 0.0;
    if (data.binGridToProjected) {
        if (!EPSG::CoordinateTransformation::TransformPoint(data.binGridToProjected, data.binGridExtent.i_min,
                                                            data.binGridExtent.j_min, easting, northing)) {
            conversionFailures.Add();
            return;
        }
    } else {
        Utils::CoordSeriesStats ends;
        for (const PreplotLine& line : data.sailLines) {
            for (const PreplotLineSegment& segment : line.segments) {
                ends.Add(segment.E1, segment.N1);
                ends.Add(segment.E2, segment.N2);
            }
        }
        if (!ends.HasValues())
            return;
        // The two minima may come from different line ends, so the point need not lie on a line:
        // ends at (100, 900) and (500, 300) give (100, 300).
        easting = ends.Eastings.GetMin();
        northing = ends.Northings.GetMin();
    }
    builder->AddExamplePointConversions(data.epsg->GetProjectCRS(), nullptr, 1, "test point", crsANumber, crsBNumber,
                                        0, easting, northing);
}

// Lists the vessel, then its sources, its streamers and, for CMP output, the mid points. An object
// names those towing it by their reference numbers, so the towing ones must be added first.
void PreplotP111FileWriter::AddObjectSummaries()
{
    const VesselParms& vessel = data.project.vessel;
    std::vector<Px11::HC_ObjectSummaryInformation>& objects = header->HCRecords.HC_ObjectSummaryInformation;
    auto add = [&](const std::string& fullName, const std::string& shortName, std::int32_t typeCode,
                   const std::string& type, std::vector<std::int32_t> towedBy, double across, double along,
                   const std::string& referencePoint) {
        Px11::HC_ObjectSummaryInformation object;
        FileBuilder::ResetObjectSummary(object);
        object.ObjectFullName = fullName;
        // The number is the object's place in the list, counted from 1. Starting from an empty
        // list, two sources and three streamers give the vessel 1, the sources 2 and 3, the
        // streamers 4 to 6 and, for CMP output, the mid points 7 to 12.
        object.ObjectReferenceNumber = static_cast<std::int32_t>(objects.size()) + 1;
        object.ObjectShortName = shortName;
        object.ObjectTypeReferenceCode = typeCode;
        object.ObjectType = type;
        object.TowedByObjectRefNumbers = std::move(towedBy);
        object.AcrossOffset = across;
        object.AlongOffset = along;
        object.DescriptionOfLocalReferencePoint = referencePoint;
        objects.push_back(object);
        return object.ObjectReferenceNumber;
    };
    // Marks an offset that has no value, so that the vessel, the mid points and the target do not
    // seem to have a real offset of 0.
    const double unset = Px11::BlankFloatValue;
    // The offsets are held in the grid's unit; HC,2,0,0 declares them in metres.
    const double metres = MetresPerGridUnit();

    const std::int32_t vesselReference = add("Vessel", "Vessel", 1, "Vessel", {}, unset, unset, "NRP");
    std::vector<std::int32_t> sources, streamers, midPoints;
    for (const SourceDefinition& source : vessel.sources) {
        // The names carry the definition's own id, the references the running number, and the two
        // differ: the source with id 1 can be object 2.
        const std::string id = std::to_string(source.id);
        sources.push_back(add("Source " + id, "G" + id, 4, "Air Gun Array", {vesselReference}, source.X * metres,
                              source.Y * metres, "Towpoint in Sea"));
    }
    for (const StreamerDefinition& streamer : vessel.streamers) {
        const std::string id = std::to_string(streamer.id);
        streamers.push_back(add("Streamer " + id, "S" + id, 2, "Streamer", {vesselReference}, streamer.X * metres,
                                streamer.Y * metres, "Towpoint in Sea"));
    }
    const int recordType = data.project.shot_points.record_type;
    if (recordType == OutputRecordType::CMP) {
        for (std::size_t s = 0; s < vessel.sources.size(); ++s) {
            for (std::size_t r = 0; r < vessel.streamers.size(); ++r) {
                const std::string sourceId = std::to_string(vessel.sources[s].id);
                const std::string streamerId = std::to_string(vessel.streamers[r].id);
                // One mid point for each pair of source and streamer, with the streamers running
                // fastest. The lists sources and streamers were filled in the order of the
                // vessel's own lists, so the same index finds the matching reference number.
                midPoints.push_back(add("CMP Streamer " + streamerId + " Source " + sourceId,
                                        "CMP S" + streamerId + "G" + sourceId, 12, "Mid Point",
                                        {sources[s], streamers[r]}, unset, unset, "CMP"));
            }
        }
    }
    // Chooses the objects whose positions the shot point records give. An unknown record type
    // leaves the list empty.
    switch (recordType) {
    case OutputRecordType::CMP: referenceObjects = midPoints; break;
    case OutputRecordType::Source: referenceObjects = sources; break;
    case OutputRecordType::Vessel: referenceObjects = {vesselReference}; break;
    case OutputRecordType::Other:
        // The target exists only for this record type and is added here, after all the other
        // objects.
        referenceObjects = {add("Target", "Target", 21, "Target", {vesselReference}, unset, unset, "Towpoint")};
        break;
    default: referenceObjects.clear(); break;
    }
}

void PreplotP111FileWriter::AddKilometreUnits()
{
    // The factor is metres per kilometre, 1000; the square kilometre below takes its square,
    // 1000000, in square metres.
    kilometreUnitNumber =
        builder->AddUnitDefinition("kilometre", "length", 2, builder->GetMetreUnitNumber(), 0.0, 1000.0, 1.0, 0.0,
                                   "kilometre", 9036, "EPSG", FileBuilder::GetEPSGVersion(), "9036");
    // Added before the square kilometre, whose definition needs this number as its base unit.
    const std::int32_t squareMetre =
        builder->AddUnit("square metre", "area", 2, "square metre", App::UnsetIntegerValue, "POSC UOM Dictionary",
                         "2.2", "m2");
    squareKilometreUnitNumber =
        builder->AddUnitDefinition("square kilometre", "area", 2, squareMetre, 0.0, 1000000.0, 1.0, 0.0,
                                   "square kilometre", App::UnsetIntegerValue, "POSC UOM Dictionary", "2.2", "km2");
}

// Used on a grid that is not metric; lengthFactor is the number of metres in one grid unit. It
// sets unitsUnitNumber and squareUnitsUnitNumber, which the attributes and the record type
// definition refer to afterwards.
void PreplotP111FileWriter::AddProjectUnits(double lengthFactor)
{
    const std::int32_t squareMetre =
        builder->AddUnit("square metre", "area", 2, "square metre", App::UnsetIntegerValue, "POSC UOM Dictionary",
                         "2.2", "m2");
    // The grid's own unit, under the number and name the CRS axes have in HC,1,6,1
    // ("US survey foot"); only a CRS without an axis unit gets a unit "units".
    const EPSG::CoordRefSys* crs = data.epsg ? data.epsg->GetProjectCRS() : nullptr;
    const EPSG::CoordSys* system = crs ? crs->GetCoordSys() : nullptr;
    const EPSG::CoordAxis* axis = system ? system->GetAxis(1) : nullptr;
    if (const EPSG::UOM* unit = axis ? axis->GetUOM() : nullptr)
        unitsUnitNumber = builder->GetUnitNumber(unit);
    // The source description, version and unit code are mandatory fields: empty, the
    // file's own reader reports both units. A user unit has no source version ("N/A").
    if (unitsUnitNumber <= 0 || unitsUnitNumber == App::UnsetIntegerValue)
        unitsUnitNumber =
            builder->AddUnitDefinition("units", "length", 2, builder->GetMetreUnitNumber(), 0.0, lengthFactor, 1.0,
                                       0.0, "units", App::UnsetIntegerValue, ProjectUnitSource, ProjectUnitVersion,
                                       "units");
    // Named after the unit really in use, so the area unit becomes "square US survey foot" or, for
    // the unit made above, "square units".
    const std::string squareName = "square " + builder->GetUnitName(unitsUnitNumber);
    // An area scales with the square of the length factor: at 0.3048006 metres to the unit, one
    // square unit is about 0.0929034 square metres.
    squareUnitsUnitNumber = builder->AddUnitDefinition(squareName, "area", 2, squareMetre, 0.0,
                                                       lengthFactor * lengthFactor, 1.0, 0.0, squareName,
                                                       App::UnsetIntegerValue, ProjectUnitSource, ProjectUnitVersion,
                                                       squareName);
}

// Falls back to 1, which treats the grid as metric, when there is no EPSG data or its factor is
// zero or negative. Vessel offsets and the project's own length unit are both scaled by it, so
// they stay consistent.
double PreplotP111FileWriter::MetresPerGridUnit() const
{
    return data.epsg && data.epsg->GetLinearUnitFactor() > 0.0 ? data.epsg->GetLinearUnitFactor() : 1.0;
}

// On a metric grid no project unit is set and the answer is the metre. It is only right once
// AddPreplotAttributes has added the units; asked earlier, it would give metres on a grid in feet
// too.
std::int32_t PreplotP111FileWriter::GetGridLengthUnitNumber() const
{
    return unitsUnitNumber > 0 ? unitsUnitNumber : builder->GetMetreUnitNumber();
}

// The unit's name is looked up when the attribute is added, so the unit must already be defined by
// then.
void PreplotP111FileWriter::AddTypedAttribute(int code, double value, std::int32_t unitNumber, std::int32_t dataType)
{
    Px11::P1_N1PreplotRecordTypeAttributes attribute;
    attribute.AttributeName = Px11::GetPreplotAttributeName(code);
    attribute.PreplotTypeReferenceNumber = PreplotTypeReference;
    attribute.AttributeReferenceNumber = code;
    attribute.AttributeValue = Px11::Variant::FromValue(value, dataType);
    attribute.AttributeUnits = unitNumber;
    attribute.AttributeUnitName = builder->GetUnitName(unitNumber);
    header->P1Records.P1_N1PreplotRecordTypeAttributes.push_back(attribute);
}

// The unit decides the type: a value in unity is taken as a count and stored as an integer, any
// other as a float. A unitless value with decimals, such as the shot number at the origin, has to
// go through AddTypedAttribute instead.
void PreplotP111FileWriter::AddAttribute(int code, double value, std::int32_t unitNumber)
{
    const bool count = unitNumber == builder->GetUnityUnitNumber();
    AddTypedAttribute(code, value, unitNumber, count ? Px11::IntegerType : Px11::FloatType);
}

// For attributes that have no code in the enum. The record is added under the next free number,
// and its name is then replaced with the given one; back() is that record because
// AddTypedAttribute appends at the end. The counter moves on so that no two share a number.
void PreplotP111FileWriter::AddNamedAttribute(const std::string& name, double value, std::int32_t unitNumber)
{
    AddTypedAttribute(nextNamedAttributeNumber, value, unitNumber, Px11::FloatType);
    auto& attribute = header->P1Records.P1_N1PreplotRecordTypeAttributes.back();
    attribute.AttributeName = name;
    ++nextNamedAttributeNumber;
}

void PreplotP111FileWriter::AddPreplotAttributes()
{
    const KorvatelProject& project = data.project;
    const std::int32_t degree = builder->GetDegreeUnitNumber();
    const std::int32_t unity = builder->GetUnityUnitNumber();

    // The units come first: on a grid that is not metric the spacings below are
    // in "units", which must be defined before they are referred to.
    const PreplotOutputStats stats = ComputeOutputStats(data);
    if (stats.isMetric)
        AddKilometreUnits();
    else
        AddProjectUnits(MetresPerGridUnit());
    const std::int32_t gridLength = GetGridLengthUnitNumber();
    // On a metric grid the line lengths are declared in kilometres while the spacings stay in
    // metres; on other grids both use the grid's unit.
    const std::int32_t length = stats.isMetric ? kilometreUnitNumber : unitsUnitNumber;
    const std::int32_t area = stats.isMetric ? squareKilometreUnitNumber : squareUnitsUnitNumber;

    if (project.HasSailLines()) {
        // The direction is held in radians and declared in degrees: 0.7854 is written as about 45.
        AddAttribute(LineDirection, data.lineDirection * App::RadToDeg, degree);
        AddAttribute(NumberOfSources, project.GetNumSources(), unity);
        // A separation needs at least two sources, so with one the attribute is left out; the
        // streamer spacing below follows the same rule.
        if (project.GetNumSources() > 1)
            AddAttribute(SourceLineSpacing, project.GetSourceSeparation(), gridLength);
        if (project.UsesStreamers()) {
            AddAttribute(NumberOfStreamers, project.vessel.GetNumStreamers(), unity);
            if (project.vessel.GetNumStreamers() > 1)
                AddAttribute(NominalStreamerSpacing, project.vessel.streamer_sep, gridLength);
        }
        // The same code is repeated once for each separation, so a survey with several CMP
        // spacings has several of these attributes.
        for (double spacing : data.cmpLineSeparations)
            AddAttribute(CMPLineSpacing, spacing, gridLength);
        AddAttribute(NominalSailLineSpacing, data.sailLineSeparation, gridLength);
    }

    AddAttribute(NumberOfSailLines, stats.sailLineCount, unity);
    // A count of zero is still written, but the totals and averages are left out, as there is
    // nothing to sum or average.
    if (stats.sailLineCount > 0) {
        AddAttribute(NumberOfSailLines + 1, stats.sailGridLengthTotal, length);
        AddAttribute(NumberOfSailLines + 2, stats.sailGridLengthAverage, length);
        AddAttribute(NumberOfSailLines + 3, stats.sailEllipsoidalLengthTotal, length);
        AddAttribute(NumberOfSailLines + 4, stats.sailEllipsoidalLengthAverage, length);
    }
    if (project.HasCMPLines()) {
        AddAttribute(NumberOfCMPLines, stats.cmpLineCount, unity);
        if (stats.cmpLineCount > 0) {
            AddAttribute(NumberOfCMPLines + 1, stats.cmpGridLengthTotal, length);
            AddAttribute(NumberOfCMPLines + 2, stats.cmpGridLengthAverage, length);
            AddAttribute(NumberOfCMPLines + 3, stats.cmpEllipsoidalLengthTotal, length);
            AddAttribute(NumberOfCMPLines + 4, stats.cmpEllipsoidalLengthAverage, length);
        }
    }
    if (project.HasSurveyPolygon()) {
        const std::vector<double>& areas = stats.surveyAreas;
        // The first area is the outline and the others are the exclusion polygons in order. Areas
        // of 50, 4 and 6 give an outline of 50, "Exclusion Polygon 1 Area Grid" of 4 and
        // "Exclusion Polygon 2 Area Grid" of 6. The net area follows only when there is an
        // exclusion; with no areas at all the outline is written as 0.
        AddAttribute(OutlinePolygonArea, areas.empty() ? 0.0 : areas.front(), area);
        for (std::size_t n = 1; n < areas.size(); ++n)
            AddNamedAttribute("Exclusion Polygon " + std::to_string(n) + " Area Grid", areas[n], area);
        if (areas.size() > 1)
            AddAttribute(CalculatedPolygonArea, stats.netSurveyArea, area);
    }
    AddAttribute(ShotInterval, project.shot_points.interval, gridLength);
    if (!project.IsOBN()) {
        // When the line file brings its own shot point numbers, no number at the origin is worked
        // out.
        if (!data.lineFileHasSPNumbers)
            AddShotNumberAtOrigin();
        AddAttribute(ShotIncrement, project.shot_points.inc, unity);
    }
}

// The shot point number the first sail line would have at the bin grid origin.
// Without a shot interval there is no such number, and no attribute.
void PreplotP111FileWriter::AddShotNumberAtOrigin()
{
    const KorvatelProject& project = data.project;
    const double interval = project.shot_points.interval;
    // Written unchanged when there is no sail line, or the first one has no segment to count back
    // from.
    double value = 1.0;
    if (!data.sailLines.empty() && !data.sailLines.front().segments.empty()) {
        if (interval == 0.0 || !std::isfinite(interval))
            return;
        const PreplotLineSegment& first = data.sailLines.front().segments.front();
        const bool iInline = project.bin_grid.iaxis_inline;
        const double start = iInline ? first.I1 : first.J1;
        const double origin = iInline ? project.bin_grid.i_0 : project.bin_grid.j_0;
        // Counts back from the line's first shot point: bins to the origin, times the bin length,
        // over the shot interval, gives the number of shots, and each is worth inc numbers. With
        // first shot point 1001 at bin 101, origin bin 1, bins of 12.5, an interval of 25 and inc
        // 1, that is 100 * 12.5 / 25 = 50 shots, so 951.
        value = Utils::RoundTo(data.sailLines.front().GetFirstSP() -
                                   ((start - origin) * project.bin_grid.bin_len / interval) * project.shot_points.inc,
                               3);
    }
    if (std::isfinite(value))
        AddTypedAttribute(ShotNumberAtOrigin, value, builder->GetUnityUnitNumber(), Px11::FloatType);
}

void PreplotP111FileWriter::AddRecordTypeDefinition()
{
    // Surveys without sail lines and OBN surveys are declared 2D, the rest 3D.
    const bool is3D = data.project.HasSailLines() && !data.project.IsOBN();
    Px11::P1_N1PreplotRecordTypeDefinition definition;
    definition.PreplotTypeReferenceNumber = PreplotTypeReference;
    definition.PhysicalPositionReferenceNumber = referenceObjects;
    definition.LineDimensionType = is3D ? 3 : 2;
    definition.LineDimensionDescription = is3D ? "3D Survey" : "2D Survey";
    definition.CRSANumber = crsANumber;
    definition.CRSBNumber = crsBNumber;
    definition.LineType = 1;
    definition.PointNumberFormatCode = 2;
    // Right only because AddPreplotAttributes has run before and set the project unit on a grid
    // that is not metric.
    definition.PointDistanceIntervalUnitCode = GetGridLengthUnitNumber();
    definition.NumberOfRecordExtensionFieldsRecordedPerPositionRecord = 0;
    header->P1Records.P1_N1PreplotRecordTypeDefinition.push_back(definition);
}

// The numbers must match those AddPerimeterPositions gives the points: 1 for the plan, then the
// exclusions from 2, then the full fold polygon. With two exclusions they are 2 and 3, and the
// full fold is 4.
void PreplotP111FileWriter::AddPerimeterDefinitions()
{
    auto add = [&](std::int32_t number, const std::string& name, std::int32_t type, const std::string& description) {
        header->P1Records.P1_M1SurveyPerimeterDefinition.push_back(
            Px11Output::MakePerimeterDefinition<Px11::P1_M1SurveyPerimeterDefinition>(number, name, crsANumber,
                                                                                      crsBNumber, type, description));
    };
    // Type 7 is one of the file-defined perimeter types (7 and up) our own checker reads.
    add(1, "Plan Perimeter", 7, "Used for preplot generation");
    const int exclusions = static_cast<int>(data.exclusionPolygons.size());
    for (int i = 0; i < exclusions; ++i)
        add(i + 2, "Exclusion Boundary " + std::to_string(i + 1), 4, "Null Full Fold Coverage");
    // "Perimiter" is how this file has always spelled it; readers match the name.
    if (!data.fullFoldPolygon.nodes.empty())
        add(exclusions + 2, "Full Fold Perimiter", 3, "Full Fold Coverage");
}

void PreplotP111FileWriter::AddHeaderComments()
{
    const KorvatelProject& project = data.project;
    builder->AddComments(MakeCommentLines(26, 54));
    // With a bin grid the preplot parameter text takes the place of the distance mode and
    // dithering lines below, hence the early return.
    if (project.UsesBinGrid()) {
        std::vector<std::string> parameters;
        data.MakePreplotParametersText(parameters, false);
        for (const std::string& line : parameters)
            AddComment(line);
        return;
    }
    // Any mode other than Ellipsoid is written as "Grid".
    AddComment(std::string("Distance Mode: ") +
               (project.shot_points.distance_mode != DistanceMode::Ellipsoid ? "Grid" : "Ellipsoid"));
    if (project.IsDitheringApplied()) {
        AddComment("Shotpoint Dithering: On");
        AddComment("Dither range +/-" + Utils::FloatToStr(project.shot_points.dither_range));
    } else {
        AddComment("Shotpoint Dithering: Off");
    }
}

// --- Perimeters ------------------------------------------------------------------------

void PreplotP111FileWriter::AddPerimeterPositions()
{
    AddPolygonPerimeter(1, data.surveyPolygon);
    const int exclusions = static_cast<int>(data.exclusionPolygons.size());
    for (int i = 0; i < exclusions; ++i)
        AddPolygonPerimeter(i + 2, data.exclusionPolygons[i]);
    // Called even without a full fold polygon: AddPolygonPerimeter adds nothing for a polygon
    // without nodes, just as no definition is made for it.
    AddPolygonPerimeter(exclusions + 2, data.fullFoldPolygon);
}

void PreplotP111FileWriter::AddPolygonPerimeter(int perimeterNumber, const PreplotPolygon& polygon)
{
    if (polygon.nodes.empty())
        return;
    int pointNumber = 0;
    for (const poly_node_struct& node : polygon.nodes)
        AddPerimeterPoint(perimeterNumber, ++pointNumber, node.E, node.N, false);
    // Closes the ring by repeating the first node under point number 1 with the closing flag. A
    // polygon of four nodes gives five records, numbered 1, 2, 3, 4 and 1.
    AddPerimeterPoint(perimeterNumber, 1, polygon.nodes.front().E, polygon.nodes.front().N, true);
}

void PreplotP111FileWriter::AddPerimeterPoint(int perimeterNumber, int pointNumber, double easting, double northing,
                                              bool closing)
{
    // Rounded before the conversion, so that the latitude and longitude belong to exactly the grid
    // coordinates that are written.
    easting = Utils::RoundTo(easting, 3);
    northing = Utils::RoundTo(northing, 3);
    double latitude = Px11::Variant::Null, longitude = Px11::Variant::Null;
    const EPSG::Projection* projection = ProjectionOf(data);
    double lat = 0.0, lon = 0.0;
    if (projection && projection->GridToGeog(easting, northing, lat, lon)) {
        const auto [coordinate1, coordinate2] = crsBAxes.Geographic(lat, lon);
        // Eight decimals of a degree are about a millimetre on the ground, finer than the three
        // decimals kept for a grid in metres.
        latitude = Utils::RoundTo(coordinate1, 8);
        longitude = Utils::RoundTo(coordinate2, 8);
    } else {
        // A missing projection counts as a failure here too. The point is kept with its grid
        // coordinates alone, so the perimeter keeps its shape and numbering.
        conversionFailures.Add();
    }
    AppendPerimeterPosition(perimeterNumber, pointNumber, easting, northing, latitude, longitude, closing);
}

void PreplotP111FileWriter::AppendPerimeterPosition(int perimeterNumber, int pointNumber, double easting,
                                                    double northing, double latitude, double longitude, bool closing)
{
    Px11::P1_SurveyPerimeterPositions position;
    Px11Output::NumberPerimeterPosition(position, perimeterNumber, pointNumber, closing);
    const auto [coordinate1, coordinate2] = crsAAxes.Grid(easting, northing);
    position.CRSACoordinate1 = Float(coordinate1);
    position.CRSACoordinate2 = Float(coordinate2);
    // Testing the latitude is enough, because AddPerimeterPoint sets both coordinates or neither.
    // Left Null, the CRS B fields stay as the new record has them.
    if (latitude != Px11::Variant::Null) {
        position.CRSBCoordinate1 = Px11::Variant::FromAngle(latitude, Px11::FloatType, Px11::Variant::LatitudeAxis);
        position.CRSBCoordinate2 = Px11::Variant::FromAngle(longitude, Px11::FloatType, Px11::Variant::LongitudeAxis);
    }
    perimeterPositions.push_back(std::move(position));
}

// --- Lines -------------------------------------------------------------------------------

void PreplotP111FileWriter::AddPreplotLines(const std::vector<PreplotLine>& lines)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Stops with the details gathered so far; BeginLines still goes on to open the file and
        // write them.
        if (data.abortRequested)
            break;
        const PreplotLine& line = lines[i];
        AddLineDetails(static_cast<int>(i) + 1, MakeLineName(line.name, true, true), line.GetFirstSP(),
                       line.GetLastSP());
    }
}

void PreplotP111FileWriter::AddLineDetails(int lineReference, const std::string& name, double firstPoint,
                                           double lastPoint)
{
    Px11::P1_PreplotLineDetails details;
    // 0 marks a line's details and 1, in AddSinglePosition, one of its positions; both carry the
    // line reference number that joins them.
    details.RecordIdentifier = 0;
    details.PreplotTypeReferenceNumber = PreplotTypeReference;
    details.PreplotLineReferenceNumber = lineReference;
    details.Name = name;
    details.FirstPointNumber = Float(firstPoint);
    details.LastPointNumber = Float(lastPoint);
    lineDetails.push_back(std::move(details));
}

// Steps the line itself, with a stepper and buffer of its own, then hands the points to the
// overload that WriteLine calls with points already stepped.
void PreplotP111FileWriter::AddLinePositions(int lineReference, const PreplotLine& line)
{
    ShotPointStepper stepper(data, data.project.shot_points.output_interval);
    LinePointsByCount points;
    // A step that fails without an error text adds no error. In either case the call below still
    // runs with whatever Find returns.
    if (!stepper.StepLine(line, points.buffers.emplace_back()) && !stepper.GetError().empty())
        AddError(stepper.GetError());
    AddLinePositions(lineReference, line, points.Find(data.project.shot_points.output_interval));
}

void PreplotP111FileWriter::AddLinePositions(int lineReference, const PreplotLine& line, LineShotPoints* stepped)
{
    const ShotPointParms& shotPoints = data.project.shot_points;
    // The points are taken as source positions only when the record type is Source and the output
    // interval is above zero.
    const bool sourcePositions =
        shotPoints.output_interval > 0 && shotPoints.record_type == OutputRecordType::Source;
    int sourceId = 0;
    // A stepped point's coordinates start as no number: a conversion that fails
    // leaves them so, rather than the previous point's.
    VisitLinePoints(line, stepped, sourcePositions, true, sourceId,
                    [&](std::size_t k, PointPlace, const PreplotPoint& point, int) {
                        AddSinglePosition(lineReference, static_cast<int>(k) + 1, point);
                    });
}

void PreplotP111FileWriter::AddSinglePosition(int lineReference, int segmentNumber, const PreplotPoint& point)
{
    // Coordinates that are no number are written as empty fields.
    const bool converted = std::isfinite(point.e) && std::isfinite(point.n) && std::isfinite(point.lat) &&
                           std::isfinite(point.lon);
    // Without a projection the missing coordinates are not counted, as no conversion was possible.
    // The point gets its record either way, so its shot point number stays in the file.
    if (!converted && ProjectionOf(data))
        conversionFailures.Add();
    Px11::P1_PreplotLine_SinglePositionRecord& position = singlePositions.emplace_back();
    position.RecordIdentifier = 1;
    position.PreplotLineReferenceNumber = lineReference;
    position.SegmentNumber = segmentNumber;
    position.PointNumber = Float(point.sp);
    // In the order and units of the axes the header declares for CRS A and CRS B.
    const auto [gridCoordinate1, gridCoordinate2] = crsAAxes.Grid(point.e, point.n);
    const auto [geographicCoordinate1, geographicCoordinate2] = crsBAxes.Geographic(point.lat, point.lon);
    position.CRSACoordinate1 = FloatWithDecimals(gridCoordinate1, 2);
    position.CRSACoordinate2 = FloatWithDecimals(gridCoordinate2, 2);
    position.CRSBCoordinate1 = Px11::Variant::FromAngle(Utils::RoundTo(geographicCoordinate1, 8), Px11::FloatType,
                                                        Px11::Variant::LatitudeAxis);
    position.CRSBCoordinate2 = Px11::Variant::FromAngle(Utils::RoundTo(geographicCoordinate2, 8), Px11::FloatType,
                                                        Px11::Variant::LongitudeAxis);
}

// --- Writing -------------------------------------------------------------------------------

void PreplotP111FileWriter::WriteHeaderRecords(App::StreamWriter& stream)
{
    // The last change to the header: it must run after BuildHeader has added every record and
    // before the first one is written.
    builder->UpdateSummaryRecords(true);
    exportWriter->WriteFileIdentification(stream, ExportPx11::P1FileKind);
    exportWriter->WriteCommonHeader(header->HCRecords, stream);
    exportWriter->WriteP1Header(header->P1Records, stream);
    // The comments sit in the common header's records but are written on their own, after the P1
    // header.
    exportWriter->WriteComments(header->HCRecords, stream);
}

}  // namespace Domain
