#pragma once
// The in-memory records of a computed preplot: lines made of straight segments,
// polygons with their survey offset, swaths snapped to the bin grid, and the small
// parameter records of the plot editor. Column names of the preplot database are
// the field names used here.

#include "app/FileUtils.h"
#include "app/GeometryUtils.h"

#include <array>
#include <string>
#include <vector>

namespace Domain {

// Azimuths in radians. The start point's J is stored in column I2 and the end
// point's I in column J1 by the preplot database.
struct PreplotLineSegment {
    // Adds 2 pi once to each azimuth below 0.
    void NormaliseAzimuths();
    // Grid distance along the segment from its start to its first shot point
    // (fspE, fspN): after a bend of a segmented line the first shot point lies
    // past the border, one interval on from the last one before it. 0 unless
    // it lies ahead of the start within the interval given.
    double GetFirstSPOffset(double interval) const;

    double fsp = 0.0;
    double lsp = 0.0;
    int num_sp = 0;
    double E1 = 0.0;
    double N1 = 0.0;
    double E2 = 0.0;
    double N2 = 0.0;
    double lat1 = 0.0;  // not stored
    double lon1 = 0.0;
    double lat2 = 0.0;
    double lon2 = 0.0;
    double fspE = 0.0;
    double fspN = 0.0;
    double I1 = 0.0;
    double J1 = 0.0;
    double I2 = 0.0;
    double J2 = 0.0;
    double grid_len = 0.0;
    double grid_az = 0.0;
    double ellip_len = 0.0;
    double for_az = 0.0;
    double back_az = 0.0;
    int idx = 0;  // position in its line
    int preplot_line_id = 0;
};

struct PreplotLine {
    bool HasIndex() const { return index >= 0; }
    // fsp of the first and lsp of the last segment; 0 for a line without segments.
    double GetFirstSP() const;
    double GetLastSP() const;

    int num = 0;
    std::string name;
    std::string suffix;
    std::vector<PreplotLineSegment> segments;
    double total_grid_len = 0.0;
    double total_ellip_len = 0.0;
    int index = -1;  // given by the computation; negative when it has none
    bool reversed = false;
    int id = 0;
    int version = 0;
    int type = 0;  // 0 sail line
    int swath_index = 0;         // from 0; kept in memory only
    int part_num = 0;            // piece of the line at one swath position, from 0; in memory only
    int first_cmp_index = 0;     // range of the sail line's CMP lines in the CMP line list; in memory only
    int last_cmp_index = -1;
    bool trim_selected = false;  // chosen for the plot's contour trim; kept in memory only
};

struct PreplotPolygon {
    enum PolygonType : int { FullFold = 0, FullFoldExclusion = 1, Survey = 2, Exclusion = 3 };

    int GetNodeCount() const { return static_cast<int>(nodes.size()); }
    bool IsEmpty() const { return nodes.empty(); }
    int GetSecondNodeCount() const { return static_cast<int>(file_nodes.size()); }
    bool IsSecondListEmpty() const { return file_nodes.empty(); }
    // Erases node i of nodes; an index outside the list changes nothing.
    void RemoveNode(int i);
    // Empties both lists, zeroes id and version, forgets the file stamp and
    // clears offset_applied; type, sub_type, idx and the offset values stay.
    void Clear();
    // False without file nodes; else true when the lists differ in length or in a node.
    bool HasEditedNodes() const;
    // The offset is remembered as applied, so applying twice moves the nodes once.
    // A non-finite range or bearing leaves the nodes unshifted and the offset not applied.
    void ApplyOffset();
    void RemoveOffset();
    void SetOffset(double range, double bearing, bool apply);

    NodeVec nodes;       // current nodes, with the offset when offset_applied
    NodeVec file_nodes;  // the nodes as read, kept once the nodes were edited
    int id = 0;
    int version = 0;
    int type = FullFold;
    int sub_type = 0;  // 1: the edited nodes of an edited polygon
    int idx = 0;
    double offset_range = 0.0;
    double offset_bearing = 0.0;  // degrees, grid bearing
    bool offset_applied = false;
    // The polygon file's stamp when its nodes were read from it (stored with
    // the polygon): a file that differs since is read again before a run.
    Utils::FileStamp file_stamp;
};

// One swath of a 3D survey: four corners carrying their bin I in Aux1 and J in Aux2.
struct PreplotSwath {
    PreplotSwath(const poly_node_struct& c1, const poly_node_struct& c2, const poly_node_struct& c3,
                 const poly_node_struct& c4);

    // Each corner's I to the nearest multiple of stepI and J of stepJ; a tie goes
    // to the lower multiple.
    void SnapBinCoordinates(double stepI, double stepJ);

    std::array<poly_node_struct, 4> corners;
};

// How the move-node dialog and the plot editor move a point.
struct PointShift {
    enum Mode : int {
        RangeBearing = 0,  // value1 range, value2 bearing in degrees
        Absolute = 1,      // value1 easting, value2 northing
        Delta = 2,         // value1 dE, value2 dN
    };

    // Any other mode leaves the point unchanged.
    void Apply(double& E, double& N) const;

    int mode = RangeBearing;
    double value1 = 0.0;
    double value2 = 0.0;
};

// One CMP line of the vessel's spread.
struct CMPSeparation {
    int source_num = 0;    // from 1
    int streamer_num = 0;  // from 1
    double separation = 0.0;
};

struct ExtendLineParms {
    double distance = 0.0;
    double azimuth = 0.0;
    bool maintain_azimuth = true;
};

// The computed bin grid extent, in bin grid units unless said.
struct BinGridExtent {
    double GetCentreI() const { return (i_min + i_max) / 2.0; }
    double GetCentreJ() const { return (j_min + j_max) / 2.0; }
    // Every value zero.
    void Clear() { *this = BinGridExtent(); }

    double origin_i = 0.0;
    double origin_j = 0.0;
    double length_i = 0.0;  // grid units
    double length_j = 0.0;
    double i_min = 0.0;
    double i_max = 0.0;
    double j_min = 0.0;
    double j_max = 0.0;
    double first_i = 0.0;  // first and last node
    double first_j = 0.0;
    double last_i = 0.0;
    double last_j = 0.0;
};

}  // namespace Domain
