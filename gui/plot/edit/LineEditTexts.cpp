/*
 * Builds the plain strings shown when a sail line is extended or its attributes are listed. The
 * attribute table is made in two steps that have to agree: one function lays down the labels in a
 * fixed order, the other later writes the values by position in that same order. Both ask the
 * project whether it is 3D segmented, so the swath row is present in both or in neither. A row
 * added to one step therefore needs its partner in the other, and a new row count in the check.
 */
#include "gui/plot/edit/LineEditTexts.h"

#include "app/AngleUtils.h"
#include "app/MathUtils.h"
#include "app/StringUtils.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/PreplotRecords.h"

namespace Domain {

namespace {

constexpr double RadiansToDegrees = 57.29577951308232;

// Kilometres (or thousands of the grid unit) with six decimals.
std::string Thousands(double length) { return Utils::FormatFloat(length / 1000.0, 6); }

std::string Pair(double first, double second, int decimals)
{
    return Utils::FormatFloat(first, decimals) + ", " + Utils::FormatFloat(second, decimals);
}

}  // namespace

ExtendLineTexts MakeExtendLineTexts(const std::string& lineName, double sp)
{
    return {"Line: " + lineName, "SP: " + Utils::FloatToStr(Utils::RoundTo(sp, 3))};
}

double GetOutwardBearingDegrees(const PreplotLine& line, bool atStart)
{
    // front() and back() need at least one segment.
    if (line.segments.empty())
        return 0.0;
    // Outward at the start is the first segment's direction turned round: an azimuth of 90 degrees
    // gives 90 - 180 = -90, which the wrap below makes 270. At the end the last segment's own 90
    // already points outward.
    double bearing = atStart ? line.segments.front().grid_az * RadiansToDegrees - 180.0
                             : line.segments.back().grid_az * RadiansToDegrees;
    if (bearing < 0.0)
        bearing += 360.0;
    return bearing;
}

std::vector<LineAttributeRow> MakeLineAttributeRows(const KorvatelProject& project, bool metric)
{
    const std::string unit = metric ? "(Km)" : "(Kunit)";
    std::vector<std::string> labels = {"LINE"};
    if (project.Is3DSegmented())
        labels.push_back("Swath:");
    for (const std::string& label :
         {std::string("Name:"), std::string("FSP:"), std::string("LSP:"), std::string("No. Shotpoints:"),
          "Total Grid Length " + unit + ":", "Total Ellip Length " + unit + ":", std::string("No. Segments:"),
          std::string("SEGMENT"), std::string("FSP:"), std::string("LSP:"), std::string("No. Shotpoints:"),
          "Grid Length " + unit + ":", "Ellip Length " + unit + ":", std::string("Grid Azimuth:"),
          std::string("Forward Azimuth:"), std::string("Startpoint (E, N):"), std::string("Endpoint (E, N):"),
          std::string("Startpoint (I, J):"), std::string("Endpoint (I, J):")})
        labels.push_back(label);
    std::vector<LineAttributeRow> rows;
    rows.reserve(labels.size());
    for (std::string& label : labels)
        rows.push_back({std::move(label), std::string()});
    return rows;
}

bool FillLineAttributeValues(std::vector<LineAttributeRow>& rows, const KorvatelProject& project,
                             const std::vector<PreplotLine>& lines, int lineIndex, int segmentIndex)
{
    const bool segmented = project.Is3DSegmented();
    const size_t rowCount = segmented ? 21 : 20;
    // The count check catches rows made for the other kind of project, 21 against 20, where each
    // value after the first would land beside the wrong label. It also keeps the writes below
    // inside the vector.
    if (rows.size() != rowCount || lineIndex < 0 || static_cast<size_t>(lineIndex) >= lines.size())
        return false;
    const PreplotLine& line = lines[lineIndex];
    if (segmentIndex < 0 || static_cast<size_t>(segmentIndex) >= line.segments.size())
        return false;
    const PreplotLineSegment& segment = line.segments[segmentIndex];

    int shotPoints = 0;
    double gridLength = 0.0;
    double ellipsoidalLength = 0.0;
    // The upper rows describe the whole line, so they add up every segment; the rows from
    // "SEGMENT" on use the chosen one alone.
    for (const PreplotLineSegment& each : line.segments) {
        shotPoints += each.num_sp;
        gridLength += each.grid_len;
        ellipsoidalLength += each.ellip_len;
    }

    size_t row = 0;
    // Each call fills the next row, so the order of the calls below is the order of the labels.
    auto put = [&](std::string value) { rows[row++].value = std::move(value); };
    put(std::to_string(lineIndex + 1));
    if (segmented)
        put(std::to_string(line.swath_index + 1));
    put(line.name);
    put(Utils::FormatFloat(line.GetFirstSP(), 3));
    put(Utils::FormatFloat(line.GetLastSP(), 3));
    put(std::to_string(shotPoints));
    put(Thousands(gridLength));
    put(Thousands(ellipsoidalLength));
    put(std::to_string(line.segments.size()));
    put(std::to_string(segmentIndex + 1));
    put(Utils::FloatToStr(segment.fsp));
    put(Utils::FloatToStr(segment.lsp));
    put(std::to_string(segment.num_sp));
    put(Thousands(segment.grid_len));
    put(Thousands(segment.ellip_len));
    put(Utils::FormatBearingDMS(segment.grid_az));
    put(Utils::FormatBearingDMS(segment.for_az));
    put(Pair(segment.E1, segment.N1, 3));
    put(Pair(segment.E2, segment.N2, 3));
    // Without a bin grid the last two rows are not touched and keep what they held.
    if (project.UsesBinGrid()) {
        // With the I axis in-line each pair reads J first.
        const bool jFirst = project.bin_grid.iaxis_inline;
        put(jFirst ? Pair(segment.J1, segment.I1, 2) : Pair(segment.I1, segment.J1, 2));
        put(jFirst ? Pair(segment.J2, segment.I2, 2) : Pair(segment.I2, segment.J2, 2));
    }
    return true;
}

}  // namespace Domain
