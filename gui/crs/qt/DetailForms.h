#pragma once
// Registers the EPSG detail forms of this folder with DBFormFactory: coordinate
// reference systems, coordinate operations, operation methods and parameters,
// coordinate systems, axes and axis names, datums, ellipsoids, prime meridians
// and units of measure, extents and areas of use.
// Every place that opens detail forms calls it before the first one opens (the
// entity selection frames do on their construction); a kind that already has
// a creator keeps it, so calling it again, or under a test's creator, changes nothing.

namespace Gui {

void RegisterDetailForms();

}  // namespace Gui
