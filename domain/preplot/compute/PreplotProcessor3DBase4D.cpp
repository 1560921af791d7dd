// The lines of a 4D base survey: every sail line and CMP line is provided in
// both shooting directions, moved and extended for the vessel's geometry.

#include "app/StringUtils.h"
#include "domain/preplot/compute/PreplotData.h"
#include "domain/preplot/compute/PreplotProcessor3D.h"

#include <cmath>
#include <utility>

namespace Domain {

namespace {

constexpr double RadiansPerDegree = 0.017453292519943295;
// Longer names keep their last characters.
constexpr std::size_t MaxLineNameLength = 19;

}  // namespace

bool PreplotProcessor3D::Compute4DBaseLines()
{
    const bool withDirection = data->project.line_name.include_dir_in_linename;
    std::vector<PreplotLine>& sailLines = data->lines[SailLines];
    std::vector<PreplotLine>& cmpLines = data->lines[CMPLines];
    // The direction lists the writers read are split from the finished lines
    // once their geographic ends are known (SplitLinesByDirection).
    std::vector<PreplotLine> sailForward = sailLines;
    std::vector<PreplotLine> cmpForward = cmpLines;
    std::vector<PreplotLine> sailReversed = sailLines;
    std::vector<PreplotLine> cmpReversed = cmpLines;
    ReverseLines(sailReversed);
    ReverseLines(cmpReversed);
    for (auto [list, reversed] : {std::pair{&sailForward, false}, std::pair{&cmpForward, false},
                                  std::pair{&sailReversed, true}, std::pair{&cmpReversed, true}}) {
        if (!ShiftLines(*list, reversed) || !ExtendLines(*list, reversed))
            return false;
        if (!UpdateLineBinPositions(*list))
            return false;
        if (withDirection)
            AppendDirectionToNames(*list, reversed);
    }
    // A reversed sail line's CMP lines follow the forward ones in the CMP line list.
    const int forwardCMPCount = static_cast<int>(cmpForward.size());
    for (PreplotLine& line : sailReversed) {
        line.first_cmp_index += forwardCMPCount;
        line.last_cmp_index += forwardCMPCount;
    }
    sailLines = sailForward;
    sailLines.insert(sailLines.end(), sailReversed.begin(), sailReversed.end());
    cmpLines = cmpForward;
    cmpLines.insert(cmpLines.end(), cmpReversed.begin(), cmpReversed.end());
    return true;
}

bool PreplotProcessor3D::HasSegments(const std::vector<PreplotLine>& lines)
{
    for (const PreplotLine& line : lines) {
        if (line.segments.empty()) {
            AddError("4D base lines: line " + line.name + " has no segment");
            return false;
        }
    }
    return true;
}

bool PreplotProcessor3D::ShiftLines(std::vector<PreplotLine>& lines, bool reversed)
{
    if (!HasSegments(lines))
        return false;
    const double z = data->project.geometry.line_direction * RadiansPerDegree + (reversed ? M_PI : 0.0);
    const double d = data->project.vessel.GetSourceStreamerDistance() / 2;
    for (PreplotLine& line : lines) {
        PreplotLineSegment& segment = line.segments.front();
        MoveAlong(segment.E1, segment.N1, d, z);
        MoveAlong(segment.E2, segment.N2, d, z);
        // The first shot point stays at the start.
        MoveAlong(segment.fspE, segment.fspN, d, z);
    }
    return true;
}

void PreplotProcessor3D::MoveAlong(double& E, double& N, double distance, double bearing) const
{
    // In ellipsoid distance mode the distance is measured on the ellipsoid, as
    // the shot point interval is: a grid distance once made the last interval
    // of every line 25.608 m where the others were 25.000 m.
    double dE = 0.0, dN = 0.0;
    MeasureDisplacement(E, N, distance * std::sin(bearing), distance * std::cos(bearing), bearing, dE, dN);
    E += dE;
    N += dN;
}

bool PreplotProcessor3D::ExtendLines(std::vector<PreplotLine>& lines, bool reversed)
{
    if (!HasSegments(lines))
        return false;
    const ShotPointParms& shots = data->project.shot_points;
    const double z = data->project.geometry.line_direction * RadiansPerDegree + (reversed ? M_PI : 0.0);
    const double sign = reversed ? -shots.inc : shots.inc;
    // Half the streamer raised to the next whole interval above it.
    const double L = data->project.vessel.GetMeanStreamerLength() / 2;
    const double d = L + (shots.interval - std::fmod(L, shots.interval));
    for (PreplotLine& line : lines) {
        PreplotLineSegment& segment = line.segments.front();
        MoveAlong(segment.E2, segment.N2, d, z);
        segment.lsp += d / shots.interval * sign;
        // The extension's shot points count, and its length.
        if (shots.inc != 0.0)
            segment.num_sp = static_cast<int>(std::fabs(segment.lsp - segment.fsp) / std::fabs(shots.inc) + 1 + 1e-9);
        segment.grid_len = std::hypot(segment.E2 - segment.E1, segment.N2 - segment.N1);
    }
    return true;
}

void PreplotProcessor3D::ReverseLines(std::vector<PreplotLine>& lines)
{
    for (PreplotLine& line : lines) {
        if (line.segments.empty())
            continue;
        PreplotLineSegment& segment = line.segments.front();
        line.reversed = true;
        segment.grid_az += M_PI;
        std::swap(segment.E1, segment.E2);
        std::swap(segment.N1, segment.N2);
        std::swap(segment.lat1, segment.lat2);
        std::swap(segment.lon1, segment.lon2);
        std::swap(segment.fsp, segment.lsp);
        // The first shot point is now at the other end.
        segment.fspE = segment.E1;
        segment.fspN = segment.N1;
    }
}

bool PreplotProcessor3D::UpdateLineBinPositions(std::vector<PreplotLine>& lines)
{
    for (PreplotLine& line : lines) {
        if (line.segments.empty())
            continue;
        PreplotLineSegment& segment = line.segments.front();
        if (!data->ProjectedToBinGrid(segment.E1, segment.N1, segment.I1, segment.J1) ||
            !data->ProjectedToBinGrid(segment.E2, segment.N2, segment.I2, segment.J2)) {
            AddError("4D base lines: the ends of line " + line.name + " cannot be converted to the bin grid");
            return false;
        }
    }
    return true;
}

void PreplotProcessor3D::AppendDirectionToNames(std::vector<PreplotLine>& lines, bool reversed)
{
    int bearing = static_cast<int>(data->project.geometry.line_direction);
    if (reversed)
        bearing = bearing + 180 < 360 ? bearing + 180 : bearing - 180;
    const std::string suffix = "_" + Utils::FormatIntZeroPadded(bearing, 3);
    for (PreplotLine& line : lines) {
        line.name += suffix;
        const std::size_t length = Utils::Utf8Length(line.name);
        if (length > MaxLineNameLength)
            line.name = Utils::Utf8Substr(line.name, length - MaxLineNameLength);
    }
}

}  // namespace Domain
