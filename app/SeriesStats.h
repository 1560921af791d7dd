#pragma once
// Running range and mean over values added one at a time, without keeping them.
// Values equal to App::UnsetDouble are skipped, so series read from files with missing
// values need no filtering by the caller.

struct coord_struct;
struct extent_struct;

namespace Utils {

class SeriesStats {
public:
    SeriesStats() = default;

    void Reset();
    void Add(double value);
    bool HasValues() const { return Count > 0; }
    int GetCount() const { return Count; }
    // 0 while empty.
    double GetMin() const { return Min; }
    double GetMax() const { return Max; }
    // Sum / Count; 0 while empty.
    double GetMean() const;

    int Count = 0;
    double Sum = 0.0;
    double Min = 0.0;
    double Max = 0.0;
};

// The west and east bounds of longitudes (radians, each in [-pi, pi]) added
// one at a time: the smallest and the largest, unless the short way round the
// globe from the easternmost to the westernmost crosses the 180 degree
// meridian (a survey from 179.9 E to 179.9 W). Then west is the smallest
// non-negative longitude and east the largest negative one, west > east.
class LongitudeSeriesStats {
public:
    void Add(double longitude);
    bool HasValues() const { return All.HasValues(); }
    bool CrossesAntimeridian() const;
    double GetWest() const;
    double GetEast() const;

private:
    SeriesStats All;
    SeriesStats Eastern;  // from 0 to pi
    SeriesStats Western;  // below 0
};

class CoordSeriesStats {
public:
    CoordSeriesStats() = default;

    // Each series skips its own unset value.
    void Add(double e, double n);
    void AddCoord(const coord_struct& coord);
    // True only when both series have values.
    bool HasValues() const { return Eastings.HasValues() && Northings.HasValues(); }
    double GetMinE() const { return Eastings.GetMin(); }
    double GetMaxE() const { return Eastings.GetMax(); }
    double GetMinN() const { return Northings.GetMin(); }
    double GetMaxN() const { return Northings.GetMax(); }
    // All zeros (not valid) while empty.
    extent_struct GetExtent() const;

    SeriesStats Eastings;
    SeriesStats Northings;
};

}  // namespace Utils
