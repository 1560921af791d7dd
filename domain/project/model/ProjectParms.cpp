/*
 * Builds and measures the vessel layout, compares bin grids and gives fresh records their file
 * types. SetDefaultStreamers stores its arguments in the record, rebuilds the streamer list and
 * leaves the cross-line positions to CentreStreamers, which reads the stored separation. The mean,
 * maximum and total functions work from the current lists at each call and cache nothing, so an
 * edit to a streamer or to rx_interval shows in the next result.
 */
#include "domain/project/model/ProjectParms.h"

#include "app/MathUtils.h"
#include "app/SeriesStats.h"
#include "app/StringUtils.h"

#include <cmath>

// The fields are listed by hand because some need a tolerance; a field added to the struct and not
// here can change without the records comparing unequal.
bool BinGridParms::operator==(const BinGridParms& o) const
{
    using Utils::NearlyEqual9;
    // The tolerance is absolute: for an origin latitude in radians, 1e-9 is about 6 mm on the
    // ground.
    return method == o.method && NearlyEqual9(i_0, o.i_0) && NearlyEqual9(j_0, o.j_0) &&
           NearlyEqual9(i_inc, o.i_inc) && NearlyEqual9(j_inc, o.j_inc) && NearlyEqual9(origin_E, o.origin_E) &&
           NearlyEqual9(origin_N, o.origin_N) && NearlyEqual9(origin_lat, o.origin_lat) &&
           NearlyEqual9(origin_lon, o.origin_lon) && NearlyEqual9(bin_wid, o.bin_wid) &&
           NearlyEqual9(bin_len, o.bin_len) && NearlyEqual9(orientation, o.orientation) &&
           definition_source == o.definition_source && bin_wid_calc_mode == o.bin_wid_calc_mode &&
           target_alignment == o.target_alignment && origin_coords_type == o.origin_coords_type &&
           origin_location == o.origin_location && extent_mode == o.extent_mode && i_offset == o.i_offset &&
           j_offset == o.j_offset && i_max == o.i_max && j_max == o.j_max && iaxis_inline == o.iaxis_inline &&
           auto_grid_orientation == o.auto_grid_orientation && polygon_alignment == o.polygon_alignment;
}

namespace Domain {

std::string SourceDefinition::ToText() const
{
    return Utils::IntToStr(id) + ": X=" + Utils::FormatFloat(X, 2) + ", Y=" + Utils::FormatFloat(Y, 2);
}

StreamerDefinition::StreamerDefinition(int idValue, int numRx, double x, double y)
    : id(idValue), num_rx(numRx), X(x), Y(y)
{
}

std::string StreamerDefinition::ToText() const
{
    return Utils::IntToStr(id) + ": Num rx=" + Utils::IntToStr(num_rx) + ", X=" + Utils::FormatFloat(X, 2) +
           ", Y=" + Utils::FormatFloat(Y, 2);
}

VesselParms::VesselParms()
{
    SetDefaultStreamers(dflt_num_streamers, dflt_streamer_start_id, dflt_num_rx_per_streamer, streamer_sep,
                        dflt_streamer_Y_offset);
}

void VesselParms::SetDefaultStreamers(int count, int startId, int receivers, double separation, double inlineOffset)
{
    // Must be stored before CentreStreamers runs, which spaces the streamers by this member and
    // not by the argument.
    streamer_sep = separation;
    dflt_num_streamers = count;
    dflt_streamer_start_id = startId;
    dflt_num_rx_per_streamer = receivers;
    dflt_streamer_Y_offset = inlineOffset;
    // Individually edited streamers are lost here. A count of zero or less leaves the list empty.
    streamers.clear();
    for (int i = 0; i < count; ++i)
        streamers.emplace_back(startId + i, receivers, 0.0, inlineOffset);
    CentreStreamers();
}

int VesselParms::CentreStreamers()
{
    const int n = GetNumStreamers();
    // Four streamers 100 apart get X = -150, -50, 50 and 150; a single one gets 0. The place in
    // the list decides, not the id, and Y stays as it is.
    for (int i = 0; i < n; ++i)
        streamers[static_cast<std::size_t>(i)].X = i * streamer_sep - (n - 1) * streamer_sep / 2.0;
    return n;
}

double VesselParms::GetMeanSourceY() const
{
    Utils::SeriesStats stats;
    for (const SourceDefinition& source : sources)
        stats.Add(source.Y);
    return stats.GetMean();
}

double VesselParms::GetMeanStreamerY() const
{
    Utils::SeriesStats stats;
    for (const StreamerDefinition& streamer : streamers)
        stats.Add(streamer.Y);
    return stats.GetMean();
}

double VesselParms::GetSourceStreamerDistance() const
{
    // The sign is dropped, so the result doesn't tell which of the two lies ahead. Without sources
    // their mean counts as 0 and the streamers' mean offset alone remains.
    return std::fabs(GetMeanSourceY() - GetMeanStreamerY());
}

double VesselParms::GetMaxStreamerLength() const
{
    Utils::SeriesStats stats;
    // Length counts one interval per receiver: 480 receivers at 12.5 give 6000, not the 5987.5
    // between the first and the last.
    for (const StreamerDefinition& streamer : streamers)
        stats.Add(streamer.GetLength(rx_interval));
    return stats.HasValues() ? stats.GetMax() : 0.0;
}

double VesselParms::GetMeanStreamerLength() const
{
    Utils::SeriesStats stats;
    for (const StreamerDefinition& streamer : streamers)
        stats.Add(streamer.GetLength(rx_interval));
    return stats.GetMean();
}

int VesselParms::GetTotalReceivers() const
{
    int total = 0;
    // At the limits of the record, 999 streamers of 100000 receivers, the sum is 99900000 and fits
    // an int.
    for (const StreamerDefinition& streamer : streamers)
        total += streamer.num_rx;
    return total;
}

GeometryParms::GeometryParms()
{
    // Entries added later to excl_polyfile_parms get no type from here; whoever adds one sets it.
    polyfile_parms.Type = ExdatType::Coords;
    linefile_parms.Type = ExdatType::Lines;
}

OBNParms::OBNParms() { nodefile_parms.Type = ExdatType::Coords; }

}  // namespace Domain
