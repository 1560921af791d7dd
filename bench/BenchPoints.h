#pragma once
// The random geographic points the benchmarks time. The seed is fixed, so
// that every run, and each program's comparison with PROJ, sees the same points.

#include <cstddef>
#include <random>
#include <vector>

namespace Bench {

constexpr std::size_t PointCount = 1000000;
constexpr double Deg = 0.017453292519943295;

struct GeographicPoints {
    std::vector<double> lat, lon, h;  // radians, metres
};

// PointCount points, uniform in latitude, longitude (degrees) and height (metres).
inline void FillRandomPoints(GeographicPoints& points, double latMin, double latMax, double lonMin, double lonMax,
                             double hMin, double hMax)
{
    std::mt19937_64 random(20260101);
    std::uniform_real_distribution<double> latitude(latMin * Deg, latMax * Deg);
    std::uniform_real_distribution<double> longitude(lonMin * Deg, lonMax * Deg);
    std::uniform_real_distribution<double> height(hMin, hMax);
    points.lat.resize(PointCount);
    points.lon.resize(PointCount);
    points.h.resize(PointCount);
    for (std::size_t i = 0; i < PointCount; ++i) {
        points.lat[i] = latitude(random);
        points.lon[i] = longitude(random);
        points.h[i] = height(random);
    }
}

}  // namespace Bench
