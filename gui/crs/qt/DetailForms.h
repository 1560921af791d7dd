#pragma once
// Registers the EPSG detail forms of this folder with DBFormFactory: coordinate
// reference systems, coordinate operations, operation methods and parameters.
// The program calls it once before the first form opens (the CRS manager does
// on its construction); calling it again changes nothing.

namespace Gui {

void RegisterDetailForms();

}  // namespace Gui
