#pragma once
// The built-in rows that every user and working EPSG store must hold: the
// fixed contents of seven EPSG tables, rows of EPSG dataset version 10.076.
// Each table is generated from its data file in data/ by gen/generate_builtin_tables.py;
// the members follow the table's column order in the store schema, which is
// also the value order of the INSERT statements that carry them.
// Texts are UTF-8; a text the dataset export does not provide is empty.

#include <span>

namespace Domain::EPSG::Builtin {

// epsg_coordinateaxis, ascending coord_axis_code. A uom_code of 0 means no unit
// (the axes of the integer bin grids).
struct CoordAxisRow {
    int coord_axis_code;
    int coord_sys_code;
    int coord_axis_name_code;
    const char* coord_axis_orientation;
    const char* coord_axis_abbreviation;
    int uom_code;
    int coord_axis_order;
};

// epsg_coordinateaxisname, ascending coord_axis_name_code.
struct CoordAxisNameRow {
    int coord_axis_name_code;
    const char* coord_axis_name;
    const char* description;
    const char* remarks;
    const char* information_source;
    const char* data_source;
    const char* revision_date;
    const char* change_id;
    int deprecated;
};

// epsg_coordoperationmethod, ascending coord_op_method_code.
struct CoordOpMethodRow {
    int coord_op_method_code;
    const char* coord_op_method_name;
    int reverse_op;
    const char* formula;
    const char* example;
    const char* remarks;
    const char* information_source;
    const char* data_source;
    const char* revision_date;
    const char* change_id;
    int deprecated;
};

// epsg_coordoperationparam, ascending parameter_code.
struct CoordOpParmRow {
    int parameter_code;
    const char* parameter_name;
    const char* description;
    const char* information_source;
    const char* data_source;
    const char* revision_date;
    const char* change_id;
    int deprecated;
};

// epsg_coordoperationparamusage: the parameter lists of the built-in methods,
// ascending method code and, within a method, ascending sort_order (from 1).
struct CoordOpParmUsageRow {
    int coord_op_method_code;
    int parameter_code;
    int sort_order;
    const char* param_sign_reversal;  // "Yes" or "No"
};

// epsg_coordinatesystem, ascending coord_sys_code.
struct CoordSysRow {
    int coord_sys_code;
    const char* coord_sys_name;
    const char* coord_sys_type;
    int dimension;
    const char* remarks;
    const char* information_source;
    const char* data_source;
    const char* revision_date;
    const char* change_id;
    int deprecated;
};

// epsg_unitofmeasure, ascending uom_code. The factors are kept as the number
// texts the statements write ("1.0", "3.1556925445E16"): a factor involving pi
// holds pi to 15 significant digits, as the dataset does.
struct UOMRow {
    int uom_code;
    const char* unit_of_meas_name;
    const char* unit_of_meas_type;
    int target_uom_code;
    const char* factor_b;
    const char* factor_c;
    const char* remarks;
    const char* information_source;
    const char* data_source;
    const char* revision_date;
    const char* change_id;
    int deprecated;
};

std::span<const CoordAxisRow> CoordinateAxes();
std::span<const CoordAxisNameRow> CoordinateAxisNames();
std::span<const CoordOpMethodRow> CoordOperationMethods();
std::span<const CoordOpParmRow> CoordOperationParameters();
std::span<const CoordOpParmUsageRow> CoordOperationParameterUsages();
std::span<const CoordSysRow> CoordinateSystems();
std::span<const UOMRow> UnitsOfMeasure();

// The parameter row of the code, or null when the code is not built in.
const CoordOpParmRow* FindCoordOperationParameter(int parameterCode);

}  // namespace Domain::EPSG::Builtin
