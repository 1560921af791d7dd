/*
 * Writes a preplot's bin grid, extents, perimeters and project values as fixed-column P6/98 header
 * records, straight into an opened file. BinToMap and MapToGeographic supply the coordinates, and
 * small record methods lay them out. Numbers in those columns pass through AppendField, which also
 * notes a number too wide for its field while the misfits pointer is set. CheckColumns uses this
 * to run the same writing methods without a file and return what does not fit, so a change to a
 * record reaches both the output and the check.
 */
#include "domain/preplot/formats/PreplotP698FileWriter.h"

#include <cmath>

#include "app/MathUtils.h"
#include "app/SeriesStats.h"
#include "app/StringUtils.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/operations/CoordinateTransformation.h"
#include "domain/epsg/operations/Projection.h"
#include "domain/preplot/output/PreplotFileWriterData.h"
#include "domain/px11/header/ukooa/P698FileBuilder.h"
#include "domain/px11/header/ukooa/UkooaColumns.h"
#include "domain/px11/header/ukooa/UkooaFileBuilder.h"
#include "domain/px11/header/ukooa/UkooaHeader.h"

namespace Domain {

namespace {

// The fixed form of UkooaColumns::AppendFixed, with a value that rounds to zero
// written as zero: "0.0000", never "-0.0000".
void AppendFixed(std::string& line, double value, int width, int decimals)
{
    // Formatted without a width first, so that the sign can be looked at and removed before the
    // text is placed in its column.
    std::string text;
    UkooaColumns::AppendFixed(text, value, 0, decimals);
    // The sign goes only when nothing but zeros and the point follow it: "-0.0000" becomes
    // "0.0000", while "-0.0010" keeps its minus because of the 1.
    if (text.size() > 1 && text.front() == '-' && text.find_first_not_of("0.", 1) == std::string::npos)
        text.erase(0, 1);
    UkooaColumns::AppendText(line, text, width, false);
}

// A header record's value starts in column 33, after the record code (6
// columns) and the label (26).
constexpr int ValueColumn = 33;

// Perimeter numbers are two digits of the record code ("H3401" to "H3499").
constexpr int LargestPerimeterNumber = 99;

// Two nodes or fewer enclose no area. The test also guarantees WritePerimeter a first node to
// close the ring with.
bool IsPerimeter(const PreplotPolygon& polygon) { return polygon.GetNodeCount() > 2; }

std::string FormatCount(int value, int width)
{
    std::string text;
    UkooaColumns::AppendInt(text, value, width);
    return text;
}

}  // namespace

PreplotP698FileWriter::PreplotP698FileWriter(const PreplotFileWriterData& data, Logger* logger)
    : PreplotFileWriter(data, logger)
{
}

// Opens the file first and writes each record as it is made, so nothing is logged or written when
// the file cannot be opened. The geodetic header comes first, then the grid, extents and
// perimeters, then project values and comments.
void PreplotP698FileWriter::Write(const std::string& baseName)
{
    outputPath = baseName + ".P698";
    // Starts the count afresh, since an earlier Write or a run of CheckColumns goes through the
    // same conversions and adds to it.
    conversionFailures.Clear();
    // The builder parameters have to stay the same as in CheckColumns, or the check would cover
    // other records than those written here.
    UkooaOutputFile file(*this, outputPath, UkooaP698, MakePreplotBuilderParms(2));
    if (!file.IsOpen())
        return;
    LogWriting("P698 file");

    UkooaFileBuilder& builder = file.Builder();
    WriteUkooaHeader(builder, "");
    WriteDefinitionNodes(builder);
    WriteDataExtents(builder);
    WritePerimeters(builder);
    WriteProjectValues(builder);

    const KorvatelProject& project = data.project;
    // Any origin location other than the bin centre is described as the corner.
    builder.WriteComment(project.bin_grid.origin_location == BinGridOriginLocation::BinCentre
                             ? "Bin Grid Origin is defined at bin centre"
                             : "Bin Grid Origin is defined at bin corner");
    builder.WriteComment(project.bin_grid.iaxis_inline ? "I-axis is along line" : "J-axis is along line");
    builder.WriteComments(MakeCommentLines(26, 48));
    builder.WriteComment("Preplot version " + Utils::IntToStr(project.current_version));
    builder.WriteComment(GetGeneratedByText());

    conversionFailures.Report(*this, outputPath);
    file.Close();
}

// Both outputs get a value in each case: a failed conversion gives 0, 0 and is counted, so the
// fixed columns still hold numbers and the report tells of the failure.
void PreplotP698FileWriter::BinToMap(double i, double j, double& e, double& n)
{
    if (!EPSG::CoordinateTransformation::TransformPoint(data.binGridToProjected, i, j, e, n)) {
        e = 0.0;
        n = 0.0;
        conversionFailures.Add();
    }
}

// Having no projection counts as a failure here, once per point, and gives zeros like a conversion
// that fails.
void PreplotP698FileWriter::MapToGeographic(double e, double n, double& latitude, double& longitude)
{
    const EPSG::Projection* projection = data.epsg ? data.epsg->GetProjection() : nullptr;
    if (!projection || !projection->GridToGeog(e, n, latitude, longitude)) {
        latitude = 0.0;
        longitude = 0.0;
        conversionFailures.Add();
    } else {
        // The data for this call exist on this branch, since the projection was obtained from
        // them. The longitude is moved to Greenwich so that the records do not depend on the prime
        // meridian of the CRS.
        longitude = data.epsg->ToGreenwichLongitude(longitude);
    }
}

// Gives three nodes that fix the grid: the first, the far end of J at the first I, and the
// opposite corner. With a first node of (1, 1) and a last of (100, 50) they are (1, 1), (1, 50)
// and (100, 50). They come from the first and last values, not from the smallest and largest.
void PreplotP698FileWriter::WriteDefinitionNodes(UkooaFileBuilder& builder)
{
    const BinGridExtent& grid = data.binGridExtent;
    const double i1 = grid.first_i, j1 = grid.first_j, i3 = grid.last_i, j3 = grid.last_j;
    double e = 0.0, n = 0.0;
    BinToMap(i1, j1, e, n);
    WriteIJENRecord(builder, "H1400", "Coords (I,J,E,N) Fst Node", i1, j1, e, n);
    double latitude = 0.0, longitude = 0.0;
    // Must run before the next BinToMap, which overwrites the e and n of the first node.
    MapToGeographic(e, n, latitude, longitude);
    WriteLatLonRecord(builder, "H1401", "Lat,Lon (dms) First Node", latitude, true, longitude, false);
    BinToMap(i1, j3, e, n);
    WriteIJENRecord(builder, "H1410", "Coords (I,J,E,N) Sec Node", i1, j3, e, n);
    BinToMap(i3, j3, e, n);
    WriteIJENRecord(builder, "H1420", "Coords (I,J,E,N) Gen Pnt", i3, j3, e, n);
}

void PreplotP698FileWriter::WriteDataExtents(UkooaFileBuilder& builder)
{
    const BinGridExtent& grid = data.binGridExtent;
    const double iMin = grid.i_min, jMin = grid.j_min;
    // Only the upper limits are raised to a whole bin, so 100.5 becomes 101 and 100 stays 100. The
    // raised values are also the corners converted below, which keeps the map and geographic
    // extents in line with the bin extent.
    const double iMax = std::ceil(grid.i_max), jMax = std::ceil(grid.j_max);
    WriteBinExtentRecord(builder, "H2300", "Data Extent Bin Grid", jMax, jMin, iMax, iMin);

    Utils::SeriesStats eastings, northings, latitudes;
    Utils::LongitudeSeriesStats longitudes;
    // All four corners are needed because on a rotated grid the largest easting and the largest
    // northing can lie at different corners.
    const double corners[4][2] = {{iMin, jMin}, {iMin, jMax}, {iMax, jMin}, {iMax, jMax}};
    for (const auto& corner : corners) {
        double e = 0.0, n = 0.0, latitude = 0.0, longitude = 0.0;
        BinToMap(corner[0], corner[1], e, n);
        MapToGeographic(e, n, latitude, longitude);
        eastings.Add(e);
        northings.Add(n);
        latitudes.Add(latitude);
        longitudes.Add(longitude);
    }
    WriteMapExtentRecord(builder, "H2400", "Data Extent Map Grid", northings.GetMax(), northings.GetMin(),
                         eastings.GetMax(), eastings.GetMin());
    // Here both angles are latitudes, the northern limit first; the next record holds two
    // longitudes. Corners at 179.5 and -179.5 degrees give an east limit of -179.5 and a west
    // limit of 179.5.
    WriteLatLonRecord(builder, "H2501", "Data Extent Geog (N/S dms)", latitudes.GetMax(), true, latitudes.GetMin(),
                      true);
    // East before west, west the larger across the 180 degree meridian.
    WriteLatLonRecord(builder, "H2502", "Data Extent Geog (E/W dms)", longitudes.GetEast(), false,
                      longitudes.GetWest(), false);
}

// Counts first and writes second, because the record with the number of perimeters stands before
// them. The tests in the two loops must stay alike, or that number would differ from the
// perimeters that follow.
void PreplotP698FileWriter::WritePerimeters(UkooaFileBuilder& builder)
{
    const std::vector<PreplotPolygon>& exclusions = data.fullFoldExclusionPolygons;
    int count = IsPerimeter(data.fullFoldPolygon) ? 1 : 0;
    int dropped = 0;
    for (std::size_t k = 0; k < exclusions.size(); ++k) {
        if (!IsPerimeter(exclusions[k]))
            continue;
        // The position in the list decides, not the number of polygons written so far. With 101
        // usable exclusion polygons the last two are dropped.
        if (static_cast<int>(k) + 1 > LargestPerimeterNumber)
            ++dropped;
        else
            ++count;
    }
    builder.WriteHeaderLine("H2700", "Number of perimeters", FormatCount(count, 2));

    if (IsPerimeter(data.fullFoldPolygon))
        WritePerimeter(builder, "H3101", "Full Fold Cov # of FFNodes", "H3201", "Full Fold Cov (I,J,E,N)",
                       data.fullFoldPolygon);
    for (std::size_t k = 0; k < exclusions.size() && static_cast<int>(k) < LargestPerimeterNumber; ++k) {
        if (!IsPerimeter(exclusions[k]))
            continue;  // its number is not given to another polygon
        // The same two digits go into the code of the count record and of the node records. If the
        // second of three polygons has only two nodes, the others are still H3401 and H3403, with
        // their nodes in H3501 and H3503.
        const std::string suffix = Utils::FormatIntZeroPadded(static_cast<long long>(k) + 1, 2);
        WritePerimeter(builder, "H34" + suffix, "Null Full Fold # of Nodes", "H35" + suffix, "Null Full Fold (I,J,E,N)",
                       exclusions[k]);
    }
    // A three-digit number would make a record code of another perimeter.
    if (dropped > 0)
        AddWarning(Utils::IntToStr(dropped) + " full-fold exclusion polygons after number " +
                   Utils::IntToStr(LargestPerimeterNumber) + " cannot be numbered and were left out: " + outputPath);
}

// Writes the node count and then one record per node. The polygon must not be empty, as its first
// node is read at the end; the callers make sure of that with IsPerimeter.
void PreplotP698FileWriter::WritePerimeter(UkooaFileBuilder& builder, const std::string& countCode,
                                           const std::string& countLabel, const std::string& nodeCode,
                                           const std::string& nodeLabel, const PreplotPolygon& polygon)
{
    // The count includes the repeated first node, so a polygon of four nodes is announced as 5 and
    // followed by five records.
    builder.WriteHeaderLine(countCode, countLabel, FormatCount(polygon.GetNodeCount() + 1, 4));
    for (const poly_node_struct& node : polygon.nodes)
        WritePolygonNodeRecord(builder, nodeCode, nodeLabel, node);
    WritePolygonNodeRecord(builder, nodeCode, nodeLabel, polygon.nodes.front());  // closes the ring
}

void PreplotP698FileWriter::WriteProjectValues(UkooaFileBuilder& builder)
{
    const InfoParms& info = data.project.info;
    // Zero or a negative number means not given; it becomes an empty text, so that no 0 appears as
    // a country code or group count.
    const auto number = [](int value) { return value > 0 ? Utils::IntToStr(value) : std::string(); };
    builder.WriteHeaderValueIfGiven("Project Name", data.projectName);
    builder.WriteHeaderValueIfGiven("Project Identifier", info.project_id);
    builder.WriteHeaderValueIfGiven("Survey Area", info.survey_area);
    builder.WriteHeaderValueIfGiven("General Survey Details", info.survey_details);
    builder.WriteHeaderValueIfGiven("Survey Layout Description", info.survey_layout_description);
    builder.WriteHeaderValueIfGiven("Numeric Country Code", number(info.country_code_numeric));
    builder.WriteHeaderValueIfGiven("Text Country Code", info.country_code_text);
    builder.WriteHeaderValueIfGiven("Date of Survey", FormatHeaderDate(info.start_date));
    builder.WriteHeaderValueIfGiven("Date of Issue", FormatHeaderDate(info.issue_date));
    builder.WriteHeaderValueIfGiven("Tape Version", info.tape_version);
    builder.WriteHeaderValueIfGiven("Client", info.client);
    builder.WriteHeaderValueIfGiven("Geophysical Contractor", info.geophysical_contractor);
    builder.WriteHeaderValueIfGiven("Positioning Contractor", info.positioning_contractor);
    builder.WriteHeaderValueIfGiven("Pos Processing Contractor", info.position_processing_contractor);
    builder.WriteHeaderValueIfGiven("Receiver Groups per Shot", number(info.rx_groups_per_shot));
    builder.WriteHeaderValueIfGiven("Vertical Datum", info.vertical_datum);
}

void PreplotP698FileWriter::WriteIJENRecord(UkooaFileBuilder& builder, const std::string& code,
                                            const std::string& label, double i, double j, double e, double n)
{
    std::string value;
    AppendField(value, i, 11, 4, code, "I");
    value += ' ';
    AppendField(value, j, 11, 4, code, "J");
    value += ' ';
    AppendField(value, e, 12, 2, code, "easting");
    AppendField(value, n, 12, 2, code, "northing");
    builder.WriteHeaderLine(code, label, value);
}

void PreplotP698FileWriter::WritePolygonNodeRecord(UkooaFileBuilder& builder, const std::string& code,
                                                   const std::string& label, const poly_node_struct& node)
{
    double i = 0.0, j = 0.0;
    if (!EPSG::CoordinateTransformation::TransformPoint(data.projectedToBinGrid, node.E, node.N, i, j)) {
        i = 0.0;
        j = 0.0;
        conversionFailures.Add();
    }
    WriteIJENRecord(builder, code, label, Utils::RoundTo(i, 2), Utils::RoundTo(j, 2), node.E, node.N);
}

// Each angle has its own flag because the records differ: H1401 holds a latitude and a longitude,
// H2501 two latitudes and H2502 two longitudes. The angles do not go through AppendField, so
// CheckColumns collects nothing from these records.
void PreplotP698FileWriter::WriteLatLonRecord(UkooaFileBuilder& builder, const std::string& code,
                                              const std::string& label, double first, bool firstIsLatitude,
                                              double second, bool secondIsLatitude)
{
    std::string value = " ";
    UkooaColumns::AppendText(value, UkooaColumns::FormatAngle(first, firstIsLatitude, true), 12);
    value += "  ";
    UkooaColumns::AppendText(value, UkooaColumns::FormatAngle(second, secondIsLatitude, true), 12);
    builder.WriteHeaderLine(code, label, value);
}

// The values must come in the order of the names below: northing before easting, and the largest
// before the smallest. Four fields of 12 without spaces fill columns 33 to 80.
void PreplotP698FileWriter::WriteMapExtentRecord(UkooaFileBuilder& builder, const std::string& code,
                                                 const std::string& label, double a, double b, double c, double d)
{
    std::string value;
    AppendField(value, a, 12, 2, code, "largest northing");
    AppendField(value, b, 12, 2, code, "smallest northing");
    AppendField(value, c, 12, 2, code, "largest easting");
    AppendField(value, d, 12, 2, code, "smallest easting");
    builder.WriteHeaderLine(code, label, value);
}

void PreplotP698FileWriter::WriteBinExtentRecord(UkooaFileBuilder& builder, const std::string& code,
                                                 const std::string& label, double a, double b, double c, double d)
{
    std::string value;
    AppendField(value, a, 11, 4, code, "largest J");
    value += ' ';
    AppendField(value, b, 11, 4, code, "smallest J");
    value += ' ';
    AppendField(value, c, 11, 4, code, "largest I");
    value += ' ';
    AppendField(value, d, 11, 4, code, "smallest I");
    builder.WriteHeaderLine(code, label, value);
}

// Appends one number to the value of a record. In a normal Write the misfits pointer is null and
// only the formatting takes place; during CheckColumns a number that does not fit is noted as
// well, and is still appended.
void PreplotP698FileWriter::AppendField(std::string& value, double number, int width, int decimals,
                                        const std::string& code, const std::string& name)
{
    if (misfits && !UkooaColumns::FitsFixed(number, width, decimals)) {
        // Taken before the number is appended, while the length of the text still gives the start
        // of the field. For the easting of a node record 24 characters are already there, so the
        // field is 33 + 24 = 57 to 57 + 12 - 1 = 68.
        const int first = ValueColumn + static_cast<int>(value.size());
        misfits->push_back({"P6/98", code + " " + name, first, first + width - 1, width, decimals, number, ""});
    }
    AppendFixed(value, number, width, decimals);
}

std::vector<FixedColumnMisfit> PreplotP698FileWriter::CheckColumns()
{
    // The records with numbers in fixed columns, made as Write makes them and
    // written nowhere.
    std::vector<FixedColumnMisfit> found;
    // The bin grid records of the geodetic header.
    const UkooaGeodeticsEPSG geodetics = MakeUkooaHeader("").geodetics;
    // Without this transformation there are no bin grid records in the geodetic header to check.
    if (geodetics.projectedToBinGrid) {
        for (const P698BinGridRecord& record : P698FileBuilder::BinGridRecords(geodetics)) {
            // The numbers follow the record's own text. With 10 characters of text, a width of 12
            // and one character after it, the first number takes columns 43 to 54 and the next
            // starts in 56.
            int first = ValueColumn + static_cast<int>(record.text.size());
            for (const P698BinGridNumber& number : record.numbers) {
                if (!UkooaColumns::FitsFixed(number.value, number.width, number.decimals))
                    found.push_back({"P6/98", record.code + " " + number.name, first, first + number.width - 1,
                                     number.width, number.decimals, number.value, ""});
                first += number.width + static_cast<int>(number.after.size());
            }
        }
    }
    // From here on AppendField reports into the local list. The geodetic records above are tested
    // directly because they are not made through AppendField.
    misfits = &found;
    // Built without an output file but with the parameters that Write uses, so the records are
    // composed in the same way.
    const std::unique_ptr<UkooaFileBuilder> builder =
        UkooaFileBuilder::Create(UkooaP698, nullptr, MakePreplotBuilderParms(2));
    WriteDefinitionNodes(*builder);
    WriteDataExtents(*builder);
    WritePerimeters(*builder);
    // Has to be cleared before returning: the list is local, and a later Write would otherwise
    // record misfits through a pointer to a list that is gone.
    misfits = nullptr;
    return found;
}

}  // namespace Domain
