#pragma once
// Units of measure built by the tests as the store would load them.

#include "domain/epsg/entities/UOM.h"

namespace TestSupport {

// A unit of the given type (0 length, 1 angle, 2 scale) whose value in the target
// unit is value * b / c.
inline Domain::EPSG::UOM MakeUnit(int code, const char* name, int type, int target, double b, double c) {
    Domain::EPSG::UOM unit;
    unit.uom_code = code;
    unit.unit_of_meas_name = name;
    unit.unit_of_meas_type = type;
    unit.target_uom_code = target;
    unit.factor_b = b;
    unit.factor_c = c;
    return unit;
}

// A length unit of the given number of metres.
inline Domain::EPSG::UOM MakeLength(int code, const char* name, double metres) {
    return MakeUnit(code, name, 0, 9001, metres, 1.0);
}

}  // namespace TestSupport
