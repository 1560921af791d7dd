#pragma once
// What the Output and Map pages show for a project, and the Map page's coastline
// limits: the survey type, the output file type and the choices stored on the
// pages decide it. The pages apply these after their store.

#include <optional>
#include <string_view>

struct extent_struct;

namespace Domain {
class KorvatelProject;
}

namespace Gui {

struct OutputRules {
    bool LineLengthAndFeather = false;  // the two P190 columns 65-80 boxes
    bool CMPLinesGroup = false;
    bool P1Boxes = false;               // the sail and CMP line "P190" and "P111" boxes
    bool SPSBoxes = false;              // the two "SPS" boxes, where the "P190" boxes are
    bool BinDefinitionGroup = false;
    bool ShapefileCMPBoxes = false;     // the polyline and point "CMP lines" boxes
    bool LegsAsSeparateLines = false;
    bool PointIntervals = false;        // "Point interval:" and "Label interval:"
    bool KMLOptions = false;            // the KML point interval and "Zip"
    bool SeisintelEnabled = false;      // disabled it keeps its checked state
};

// Seisintel needs the geodetic set-up's operation to WGS 84.
OutputRules GetOutputRules(const Domain::KorvatelProject& project, bool hasTransformationToWGS84);

struct MapRules {
    bool SPInterval = false;    // the SP interval and "Modulus interval"
    bool TickInterval = false;
    bool ManualLimits = false;  // else the automatic limits' border
};

MapRules GetMapRules(const Domain::KorvatelProject& project);

// The manual coastline limits that "Manual" starts from: the automatic limits in
// whole degrees; none when they are no valid extent.
std::optional<extent_struct> WholeDegreeLimits(const extent_struct& automaticLimits);

// The coastline border takes the whole degrees of the text ("2.7" stores 2); text
// that is not a number leaves it. True when the field took a value.
bool StoreWholeDegrees(std::string_view text, int& field);

}  // namespace Gui
