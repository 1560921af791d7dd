#pragma once
// An ellipsoid (epsg_ellipsoid) with the derived constants every projection
// and geodetic transformation computes on.

#include <cstdint>
#include <string>

#include "domain/epsg/entities/MeasuredEntity.h"

namespace Domain::EPSG {

class UOM;

class Ellipsoid : public MeasuredEntity {
public:
    Ellipsoid();

    // Derives the missing figure (written back into its column in the
    // ellipsoid's unit) and the constants; true when they are available.
    // Constants stay computed until the columns or the unit change: an edited
    // ellipsoid is recomputed on the next call, with the figure that the last
    // call derived derived again rather than taken as given.
    bool ComputeConstants();
    void ResetConstants();

    bool IsSemiMajorAxisDerived() const { return semiMajorDerived; }
    bool IsSemiMinorAxisDerived() const { return semiMinorDerived; }
    bool IsInverseFlatteningDerived() const { return inverseFlatteningDerived; }
    bool AreConstantsComputed() const { return constantsComputed; }

    // Constants in metres; valid after ComputeConstants returned true.
    double GetA() const { return a; }
    double GetB() const { return b; }
    double GetF() const { return f; }
    double GetInverseF() const { return inverseF; }
    double GetE() const { return e; }
    double GetE2() const { return e2; }
    double GetSecondE2() const { return secondE2; }  // e'²
    double GetN() const { return n; }
    double GetE1() const { return e1; }

    std::int32_t ellipsoid_code = 0;
    std::string ellipsoid_name;
    double semi_major_axis = 0.0;
    std::int32_t uom_code = 9001;
    double inv_flattening = 0.0;
    double semi_minor_axis = 0.0;
    bool ellipsoid_shape = false;

private:
    std::int32_t DoGetCode() const override { return ellipsoid_code; }
    void DoSetCode(std::int32_t code) override { ellipsoid_code = code; }
    std::string DoGetName() const override { return ellipsoid_name; }
    void DoSetName(const std::string& name) override { ellipsoid_name = name; }
    void DoDescribe(DescriptionLines& lines, int level) const override;

    bool InputsChangedSinceComputed() const;

    bool semiMajorDerived = false;
    bool semiMinorDerived = false;
    bool inverseFlatteningDerived = false;
    bool constantsComputed = false;
    double a = 0.0, b = 0.0, f = 0.0, inverseF = 0.0;
    double e = 0.0, e2 = 0.0, secondE2 = 0.0, n = 0.0, e1 = 0.0;
    // The columns and unit as the last successful computation left them.
    double computedSemiMajor = 0.0, computedSemiMinor = 0.0, computedInverseFlattening = 0.0;
    const UOM* computedUOM = nullptr;
    double computedUnitFactor = 0.0;
};

}  // namespace Domain::EPSG
