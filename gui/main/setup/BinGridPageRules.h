#pragma once
// What the Bin Grid page shows for the project's values: the page for survey types
// with a bin grid; the origin typed only for a manual definition, read as latitude
// and longitude for geographic coordinates; the maxima for a manual extent; the
// orientation for 3D segmented surveys; the alignments, the width mode and the
// offsets as the definition source and the survey type allow.

namespace Domain {
class KorvatelProject;
}

namespace Gui {

struct BinGridPageRules {
    bool Page = false;
    bool OriginReadOnly = false;      // the origin boxes (source "Automatic")
    bool OriginCoordsType = false;    // the origin coordinates combo (source "Manual")
    bool OriginDerivedLabel = false;  // "Derived values:" in its place (source "Automatic")
    bool GeographicOrigin = false;    // "Latitude:" and "Longitude:", else "Easting:" and "Northing:"
    bool Maxima = false;              // "I Max:", "J Max:" and "(bin number)"
    bool OrientationMode = false;
    bool Orientation = false;
    bool PolygonAlignment = false;
    bool TargetAlignment = false;
    bool BinWidthMode = false;
    // The width box is read only and shows the width computed from the CMP separations
    // (on a shown page; a hidden one keeps its width).
    bool AutomaticBinWidth = false;
    bool Offsets = false;
};

BinGridPageRules GetBinGridPageRules(const Domain::KorvatelProject& project);

}  // namespace Gui
