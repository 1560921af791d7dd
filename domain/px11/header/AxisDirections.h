#pragma once
// How the axes of a projected CRS count against its grid's own easting and northing,
// as the P1/11 and P6/11 headers declare them (HC,1,6,1 orientations): the writer
// gives a CRS whose axes point south and west (Gusterberg Grid, 8044) its southing and
// westing, the northing and easting with their signs changed, and the import changes
// them back.

#include <cstdint>
#include <string_view>

namespace Domain::Px11 {

// Methods whose grid coordinates themselves count to the south and west
// (Transverse Mercator (South Orientated), Krovak): their axes take them as they are.
constexpr bool MethodCountsSouthWest(std::int32_t methodCode)
{
    return methodCode == 9808 || methodCode == 9819 || methodCode == 1042;
}

// -1 for an axis pointing south or west (the orientation in lower case), which
// counts the other way from the grid's northing or easting.
constexpr double AxisSign(std::string_view orientation)
{
    return orientation == "south" || orientation == "west" ? -1.0 : 1.0;
}

}  // namespace Domain::Px11
