/*
 * Folds values into a count, a sum and a range as they arrive. The longitude series feeds each
 * value to an overall series and to one for its half of the globe, and compares the two halves to
 * decide whether the bounds wrap at 180 degrees.
 */
#include "app/SeriesStats.h"

#include "app/AppTypes.h"

namespace Utils {

void SeriesStats::Reset()
{
    Count = 0;
    Sum = 0.0;
    Min = 0.0;
    Max = 0.0;
}

void SeriesStats::Add(double value)
{
    if (App::IsUnset(value))
        return;
    // The zeros of an empty series never take part: the first value sets both ends.
    if (Count <= 0) {
        Min = value;
        Max = value;
    }
    else {
        if (value < Min)
            Min = value;
        if (Max < value)
            Max = value;
    }
    ++Count;
    Sum += value;
}

double SeriesStats::GetMean() const
{
    return Count > 0 ? Sum / Count : 0.0;
}

void LongitudeSeriesStats::Add(double longitude)
{
    if (App::IsUnset(longitude))
        return;
    All.Add(longitude);
    (longitude >= 0.0 ? Eastern : Western).Add(longitude);
}

bool LongitudeSeriesStats::CrossesAntimeridian() const
{
    constexpr double Turn = 6.283185307179586;
    if (!Eastern.HasValues() || !Western.HasValues())
        return false;
    // The arc through 180 degrees against the arc through 0 degrees.
    const double across = Turn - (Eastern.GetMin() - Western.GetMax());
    return across < All.GetMax() - All.GetMin();
}

double LongitudeSeriesStats::GetWest() const { return CrossesAntimeridian() ? Eastern.GetMin() : All.GetMin(); }

double LongitudeSeriesStats::GetEast() const { return CrossesAntimeridian() ? Western.GetMax() : All.GetMax(); }

void CoordSeriesStats::Add(double e, double n)
{
    Eastings.Add(e);
    Northings.Add(n);
}

void CoordSeriesStats::AddCoord(const coord_struct& coord)
{
    Add(coord.E, coord.N);
}

extent_struct CoordSeriesStats::GetExtent() const
{
    return App::MakeExtent(GetMinE(), GetMaxE(), GetMinN(), GetMaxN());
}

}  // namespace Utils
