#pragma once
// Areas of latitude and longitude as the EPSG dataset bounds them: degrees
// from Greenwich, west greater than east for an area across the antimeridian.

namespace Domain {

struct GeographicBox {
    double south = 0.0;
    double north = 0.0;
    double west = 0.0;
    double east = 0.0;
};

// Kilometres from the point to the nearest point of the area, on the sphere
// of the Earth's mean radius; 0 inside.
double KilometresOutside(double latitude, double longitude, double south, double north, double west, double east);

// Whether the two areas share a point (an edge is enough).
bool AreasMeet(const GeographicBox& a, const GeographicBox& b);
// The size of the two areas' overlap as PROJ weighs areas of use: degrees of
// longitude times the difference of the sines of the latitudes; 0 when they
// do not overlap or the overlap has no width or no height.
double OverlapPseudoArea(const GeographicBox& a, const GeographicBox& b);
// Kilometres between the nearest points of two areas that do not meet (their
// corners to the other area); 0 when they meet.
double KilometresBetween(const GeographicBox& a, const GeographicBox& b);

}  // namespace Domain
