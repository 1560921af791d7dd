#pragma once
// The conversion factors of a unit of measure definition (HC,1,1,0) that is not a
// base unit: a value in its base unit is (A + B value) / (C + D value). A blank
// factor is read as the identity conversion's (A 0, B 1, C 1, D 0), never as the
// blank marker itself.

#include "domain/px11/header/Px11EntitiesHC.h"

namespace Domain::Px11 {

struct UnitFactors {
    double a;
    double b;
    double c;
    double d;

    // Not finite where the denominator is 0.
    double ToBase(double value) const { return (a + b * value) / (c + d * value); }
};

inline double FactorOr(double factor, double blank) { return factor == BlankFloatValue ? blank : factor; }

inline UnitFactors FactorsOf(const HC_UnitsofMeasureDefinition& unit)
{
    return {FactorOr(unit.ConversionFactorA, 0.0), FactorOr(unit.ConversionFactorB, 1.0),
            FactorOr(unit.ConversionFactorC, 1.0), FactorOr(unit.ConversionFactorD, 0.0)};
}

}  // namespace Domain::Px11
