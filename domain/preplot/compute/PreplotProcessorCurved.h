#pragma once
// The processor of the curved survey types (spiral, circle, coil): one sail
// line of short chords, one per shot point interval, along an inward spiral
// about a fixed centre, along one circle, or along a train of circles whose
// centre steps towards an end point. Curved surveys have no survey polygon.

#include "domain/preplot/compute/PreplotProcessor.h"

namespace Domain {

class PreplotProcessorCurved : public PreplotProcessor {
public:
    PreplotProcessorCurved();

    // False, with the reason, for a coil or spiral spacing or a shot point
    // interval that is not positive, and for a spiral turn shorter than two
    // intervals.
    bool Run() override;

    // The radius whose circumference is the nearest whole number of shot
    // point intervals (half an interval rounds up); written into the
    // processing data's radius when it changes.
    double AdjustRadiusForSPInterval(double radius);

private:
    struct Layout;
    // The most shot points a spiral, circle or coil is laid out with.
    static constexpr int MaxChords = 10000000;
    double CountChords(const Layout& layout);
    bool LayOutChords(const Layout& layout, int count);
};

}  // namespace Domain
