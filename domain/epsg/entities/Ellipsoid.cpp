/*
 * Completes an ellipsoid from two of its three defining figures and computes the constants used
 * for geodetic calculations. ComputeConstants converts the columns to base units, derives the
 * missing figure, writes it back in the ellipsoid's own unit and remembers the inputs. Later calls
 * compare against that snapshot and recompute only after a change. A unit must be attached, and a
 * zero column means the figure is not given.
 */
#include "domain/epsg/entities/Ellipsoid.h"

#include <cmath>

#include "app/StringUtils.h"
#include "domain/epsg/entities/UOM.h"

namespace Domain::EPSG {

Ellipsoid::Ellipsoid() : MeasuredEntity(EntityType::Ellipsoid) {}

// Exact comparison is right here, since untouched columns still hold the very values that were
// saved. Comparing the factor as well catches a unit object edited in place. ComputeConstants
// calls this only after its null test of the unit.
bool Ellipsoid::InputsChangedSinceComputed() const {
    return semi_major_axis != computedSemiMajor || semi_minor_axis != computedSemiMinor ||
           inv_flattening != computedInverseFlattening || GetUOM() != computedUOM ||
           GetUOM()->ToBase(1.0) != computedUnitFactor;
}

bool Ellipsoid::ComputeConstants() {
    const UOM* const uom = GetUOM();
    if (!uom) return false;
    if (constantsComputed) {
        if (!InputsChangedSinceComputed()) return true;
        // Edited since the last computation: a figure that computation derived
        // and the edit left alone is stale, so it is derived again.
        if (semiMajorDerived && semi_major_axis == computedSemiMajor) semi_major_axis = 0.0;
        if (semiMinorDerived && semi_minor_axis == computedSemiMinor) semi_minor_axis = 0.0;
        if (inverseFlatteningDerived && inv_flattening == computedInverseFlattening) {
            inv_flattening = 0.0;
        }
        ResetConstants();
    }

    a = uom->ToBase(semi_major_axis);
    b = uom->ToBase(semi_minor_axis);
    inverseF = inv_flattening;
    semiMajorDerived = semiMinorDerived = inverseFlatteningDerived = false;
    // At least two figures are needed. Past this point, a zero inverse flattening implies that
    // both axes are nonzero, which the division b / a below relies on.
    if ((a == 0.0 && b == 0.0) || (a == 0.0 && inverseF == 0.0) || (b == 0.0 && inverseF == 0.0)) {
        return false;
    }

    // Division by zero and roots of negative numbers are tested before they
    // happen; a fault undoes what this call wrote into the columns.
    bool fault = false;
    if (inverseF != 0.0) {
        f = 1.0 / inverseF;
        if (a == 0.0) {
            // An inverse flattening of 1 would make the divisor zero.
            if (1.0 - f == 0.0) {
                fault = true;
            } else {
                a = b / (1.0 - f);
                semiMajorDerived = true;
                semi_major_axis = uom->FromBase(a);
            }
        } else if (b == 0.0) {
            b = a * (1.0 - f);
            semiMinorDerived = true;
            semi_minor_axis = uom->FromBase(b);
        }
    } else {
        // Equal axes describe a sphere: f and inverseF both stay 0, which avoids dividing by zero.
        f = a != b ? 1.0 - b / a : 0.0;
        inverseF = f != 0.0 ? 1.0 / f : 0.0;
        inverseFlatteningDerived = true;
        inv_flattening = inverseF;
    }

    if (!fault) {
        e2 = (a * a - b * b) / (a * a);
        // The negated comparisons also reject NaN. A negative e2 means the minor axis is the
        // longer one, which is refused before the square root.
        fault = !(a > 0.0) || !(b > 0.0) || e2 < 0.0 || e2 >= 1.0 || 2.0 - f == 0.0;
    }
    if (!fault) {
        e = std::sqrt(e2);
        secondE2 = e2 / (1.0 - e2);
        n = f / (2.0 - f);
        const double root = std::sqrt(1.0 - e2);
        e1 = (1.0 - root) / (1.0 + root);
        // Catches overflow in the squares and quotients above, which would otherwise leave
        // infinities or NaN in the constants.
        for (double value : {a, b, f, inverseF, e, e2, secondE2, n, e1}) {
            if (!std::isfinite(value)) fault = true;
        }
    }
    if (fault) {
        // Only columns this call filled are cleared; figures given by the caller survive. This
        // must precede ResetConstants, which drops the derived flags.
        if (semiMajorDerived) semi_major_axis = 0.0;
        if (semiMinorDerived) semi_minor_axis = 0.0;
        if (inverseFlatteningDerived) inv_flattening = 0.0;
        ResetConstants();
        return false;
    }

    constantsComputed = true;
    // The snapshot is taken after the write-back so that a derived column compares as unchanged on
    // the next call.
    computedSemiMajor = semi_major_axis;
    computedSemiMinor = semi_minor_axis;
    computedInverseFlattening = inv_flattening;
    computedUOM = uom;
    computedUnitFactor = uom->ToBase(1.0);
    return true;
}

// Leaves the columns and the snapshot alone; the snapshot counts only while constantsComputed is
// true.
void Ellipsoid::ResetConstants() {
    semiMajorDerived = semiMinorDerived = inverseFlatteningDerived = false;
    constantsComputed = false;
    a = b = f = inverseF = e = e2 = secondE2 = n = e1 = 0.0;
}

void Ellipsoid::DoDescribe(DescriptionLines& lines, int level) const {
    static const char* const Title = "Ellipsoid";
    DescribeCodeAndName(lines, level, Title);
    lines.push_back(DescriptionLine(level, Title, "semi major axis,", Utils::FloatToStr(semi_major_axis)));
    lines.push_back(DescriptionLine(level, Title, "inverse flattening,", Utils::FloatToStr(inv_flattening)));
    lines.push_back(DescriptionLine(level, Title, "semi minor axis,", Utils::FloatToStr(semi_minor_axis)));
    DescribeUnit(lines, level, Title);
}

}  // namespace Domain::EPSG
