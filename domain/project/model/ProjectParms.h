#pragma once
// The section records General, Geodetic, Binning Grid, Vessel, Geometry and OBN of
// one project version. Field names are the project-file keys. A freshly
// constructed record is the definition of "default".

#include "domain/project/model/ExdatParms.h"
#include "domain/project/model/ProjectEnums.h"

#include <string>
#include <vector>

namespace Domain {

struct GeneralParms {
    bool operator==(const GeneralParms&) const = default;

    int survey_type = SurveyType::ThreeD;
    bool is_4d_base = false;  // takes effect only with survey type 3D
    std::string version_description = "Initial version";
};

struct GeodeticParms {
    bool operator==(const GeodeticParms&) const = default;

    int selected_crs_code = 0;  // 0: none selected
    int selected_crs_code_2 = 0;
    int selected_op_code = 0;
    bool apply_wgs84_trans = false;
    int selected_op_wgs84_input_code = 0;
    int selected_op_wgs84_output_code = 0;
    bool second_crs_active = false;
    std::string crs_id_1;  // short CRS identifiers used in output file names
    std::string crs_id_2;
    // The chosen transformation names neither base geographic CRS and its source
    // end stands for the secondary CRS (its target for the survey CRS).
    bool selected_op_link_swapped = false;
};

}  // namespace Domain

// The Binning Grid section. It lives outside Domain because Domain::BinGridParms
// names the ten parameters of an EPSG bin grid transformation; code that sees both
// writes ::BinGridParms for this one. Angles in radians.
struct BinGridParms {
    // The eleven doubles from i_0 to orientation compare within 1e-9; i_max and j_max exactly.
    bool operator==(const BinGridParms& other) const;

    // The bin number increments the project check and the P6 import accept:
    // no survey numbers its bins by less than a thousandth or more than 1000.
    static constexpr double MinIncrement = 0.001;
    static constexpr double MaxIncrement = 1000.0;

    int method = Domain::BinGridMethod::JPlus90;
    double i_0 = 0.0;
    double j_0 = 0.0;
    double i_inc = 1.0;
    double j_inc = 1.0;
    double origin_E = 0.0;
    double origin_N = 0.0;
    double origin_lat = 0.0;
    double origin_lon = 0.0;
    double bin_wid = 0.0;
    double bin_len = 6.25;
    double orientation = 0.0;
    int definition_source = Domain::BinGridDefinitionSource::Auto;
    int bin_wid_calc_mode = Domain::BinWidCalcMode::Auto;
    int target_alignment = Domain::PolygonAlignment::BinEdge;
    int origin_coords_type = Domain::CoordSystemType::Grid;
    int origin_location = Domain::BinGridOriginLocation::BinCorner;
    int extent_mode = Domain::BinGridExtentMode::Auto;
    int i_offset = 0;
    int j_offset = 0;
    double i_max = 0.0;
    double j_max = 0.0;
    bool iaxis_inline = false;
    bool auto_grid_orientation = false;
    int polygon_alignment = Domain::PolygonAlignment::BinEdge;
};

namespace Domain {

struct SourceDefinition {
    bool operator==(const SourceDefinition&) const = default;
    // "%d: X=%0.2f, Y=%0.2f"
    std::string ToText() const;

    int id = 0;
    double X = 0.0;  // cross-line offset from the vessel reference
    double Y = 0.0;  // in-line offset
};

struct StreamerDefinition {
    StreamerDefinition() = default;
    StreamerDefinition(int id, int num_rx, double X, double Y);

    bool operator==(const StreamerDefinition&) const = default;
    // "%d: Num rx=%d, X=%0.2f, Y=%0.2f"
    std::string ToText() const;
    double GetLength(double receiverInterval) const { return num_rx * receiverInterval; }

    int id = 0;
    int num_rx = 0;
    double X = 0.0;
    double Y = 0.0;
};

struct VesselParms {
    // The most source and streamer definitions a vessel has, and receivers a streamer.
    static constexpr int MaxDefinitions = 999;
    static constexpr int MaxReceiversPerStreamer = 100000;

    // One streamer: id 1, no receivers, at the vessel reference.
    VesselParms();

    bool operator==(const VesselParms&) const = default;

    int GetNumSources() const { return static_cast<int>(sources.size()); }
    int GetNumStreamers() const { return static_cast<int>(streamers.size()); }
    // Replaces the streamers with count streamers numbered from startId, spread
    // symmetrically about the vessel at the given separation.
    void SetDefaultStreamers(int count, int startId, int receivers, double separation, double inlineOffset);
    // Streamer i gets X = i * streamer_sep - (n - 1) * streamer_sep / 2; returns n.
    int CentreStreamers();
    // Means and maximum skip unset values; 0 for an empty list.
    double GetMeanSourceY() const;
    double GetMeanStreamerY() const;
    // The layback the setup shows.
    double GetSourceStreamerDistance() const;
    double GetMaxStreamerLength() const;
    // The mean over the streamers of receiver count times receiver interval; 0 without streamers.
    double GetMeanStreamerLength() const;
    int GetTotalReceivers() const;

    int id = 1;
    double rx_interval = 12.5;
    double streamer_sep = 100.0;
    int dflt_num_streamers = 1;
    int dflt_streamer_start_id = 1;
    int dflt_num_rx_per_streamer = 0;
    double dflt_streamer_Y_offset = 0.0;
    std::vector<SourceDefinition> sources;  // in firing sequence
    std::vector<StreamerDefinition> streamers;
};

// line_direction and spiral_azimuth in degrees.
struct GeometryParms {
    GeometryParms();

    bool operator==(const GeometryParms&) const = default;

    ExdatParms polyfile_parms;
    ExdatParms linefile_parms;
    std::vector<ExdatParms> excl_polyfile_parms;
    double line_direction = 0.0;
    int sail_line_separation_mode = SailLineSeparationMode::Auto;
    double sail_line_separation = 0.0;
    double spiral_E0 = 0.0;
    double spiral_N0 = 0.0;
    double spiral_max_radius = 0.0;
    double spiral_min_radius = 0.0;
    double spiral_azimuth = 0.0;
    bool spiral_dir = false;  // false clockwise, true anti-clockwise
    double spiral_spacing = 0.0;
    double spiral_E1 = 0.0;
    double spiral_N1 = 0.0;
    double spiral_coil_spacing = 0.0;
    int max_sps_per_line = 0;
    std::vector<int> segment_direction_nodes;
    int segment_border_calculation_type = SegmentBorderCalculationType::NodeAngleBisection;
    double min_segment_gap = 500.0;
};

// angular_interpolation in degrees.
struct OBNParms {
    OBNParms();

    bool operator==(const OBNParms&) const = default;

    ExdatParms nodefile_parms;
    double offset_radius = 1000.0;
    double max_rcvr_dist = 500.0;
    int source_polygon = SourcePolygonMode::Compute;
    std::string poly_file;
    double angular_interpolation = 45.0;
};

}  // namespace Domain
