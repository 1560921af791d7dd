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
