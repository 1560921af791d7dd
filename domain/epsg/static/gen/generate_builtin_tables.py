#!/usr/bin/env python3
"""Turns the built-in EPSG table data files into C++.

Usage: python3 gen/generate_builtin_tables.py   (from any folder)

Each data/<name>.tsv (UTF-8, tab-separated, one header line of column names,
"\\t", "\\n" and "\\\\" escaped inside texts) becomes Builtin<Name>.cpp beside
BuiltinTables.h, holding one constant array of the row struct declared there.
"""

import pathlib

FOLDER = pathlib.Path(__file__).resolve().parent.parent

# data file, generated file, row struct, accessor, columns as (name, "int", "text" or "number")
TABLES = [
    ("coordinate_axes.tsv", "BuiltinCoordinateAxes.cpp", "CoordAxisRow", "CoordinateAxes",
     [("coord_axis_code", "int"), ("coord_sys_code", "int"), ("coord_axis_name_code", "int"),
      ("coord_axis_orientation", "text"), ("coord_axis_abbreviation", "text"), ("uom_code", "int"),
      ("coord_axis_order", "int")]),
    ("coordinate_axis_names.tsv", "BuiltinCoordinateAxisNames.cpp", "CoordAxisNameRow", "CoordinateAxisNames",
     [("coord_axis_name_code", "int"), ("coord_axis_name", "text"), ("description", "text"),
      ("remarks", "text"), ("information_source", "text"), ("data_source", "text"),
      ("revision_date", "text"), ("change_id", "text"), ("deprecated", "int")]),
    ("coord_operation_methods.tsv", "BuiltinCoordOperationMethods.cpp", "CoordOpMethodRow", "CoordOperationMethods",
     [("coord_op_method_code", "int"), ("coord_op_method_name", "text"), ("reverse_op", "int"),
      ("formula", "text"), ("example", "text"), ("remarks", "text"), ("information_source", "text"),
      ("data_source", "text"), ("revision_date", "text"), ("change_id", "text"), ("deprecated", "int")]),
    ("coord_operation_parameters.tsv", "BuiltinCoordOperationParameters.cpp", "CoordOpParmRow",
     "CoordOperationParameters",
     [("parameter_code", "int"), ("parameter_name", "text"), ("description", "text"),
      ("information_source", "text"), ("data_source", "text"), ("revision_date", "text"),
      ("change_id", "text"), ("deprecated", "int")]),
    ("coord_operation_parameter_usages.tsv", "BuiltinCoordOperationParameterUsages.cpp", "CoordOpParmUsageRow",
     "CoordOperationParameterUsages",
     [("coord_op_method_code", "int"), ("parameter_code", "int"), ("sort_order", "int"),
      ("param_sign_reversal", "text")]),
    ("coordinate_systems.tsv", "BuiltinCoordinateSystems.cpp", "CoordSysRow", "CoordinateSystems",
     [("coord_sys_code", "int"), ("coord_sys_name", "text"), ("coord_sys_type", "text"), ("dimension", "int"),
      ("remarks", "text"), ("information_source", "text"), ("data_source", "text"), ("revision_date", "text"),
      ("change_id", "text"), ("deprecated", "int")]),
    ("units_of_measure.tsv", "BuiltinUnitsOfMeasure.cpp", "UOMRow", "UnitsOfMeasure",
     [("uom_code", "int"), ("unit_of_meas_name", "text"), ("unit_of_meas_type", "text"),
      ("target_uom_code", "int"), ("factor_b", "number"), ("factor_c", "number"), ("remarks", "text"),
      ("information_source", "text"), ("data_source", "text"), ("revision_date", "text"),
      ("change_id", "text"), ("deprecated", "int")]),
]


def unescape(field):
    out, i = [], 0
    while i < len(field):
        if field[i] == "\\" and i + 1 < len(field):
            out.append({"t": "\t", "n": "\n", "\\": "\\"}[field[i + 1]])
            i += 2
        else:
            out.append(field[i])
            i += 1
    return "".join(out)


def cpp_text(text):
    # Non-ASCII bytes as octal escapes: at most three digits, so a following
    # digit of the text can never be read as part of the escape.
    out = []
    for byte in text.encode("utf-8"):
        ch = chr(byte)
        if ch == "\\" or ch == '"':
            out.append("\\" + ch)
        elif ch == "\n":
            out.append("\\n")
        elif 32 <= byte < 127:
            out.append(ch)
        else:
            out.append("\\%03o" % byte)
    return '"' + "".join(out) + '"'


def cpp_value(kind, field, where):
    if kind == "int":
        return str(int(field))
    if kind == "text":
        return cpp_text(unescape(field))
    if kind == "number":
        # Kept as the written text, which goes into SQL as it stands: it must be a plain number.
        float(field)
        if not all(ch in "0123456789.E+-" for ch in field):
            raise SystemExit(f"{where}: {field!r} is not a plain number")
        return cpp_text(field)
    raise ValueError(where)


def generate(data_file, cpp_file, struct, accessor, columns):
    lines = (FOLDER / "data" / data_file).read_text(encoding="utf-8").split("\n")
    header = lines[0].split("\t")
    if header != [name for name, _ in columns]:
        raise SystemExit(f"{data_file}: columns {header} differ from {[n for n, _ in columns]}")
    rows = []
    for number, line in enumerate(lines[1:], start=2):
        if not line:
            continue
        fields = line.split("\t")
        if len(fields) != len(columns):
            raise SystemExit(f"{data_file}:{number}: {len(fields)} fields, {len(columns)} expected")
        values = [cpp_value(kind, field, f"{data_file}:{number}") for (_, kind), field in zip(columns, fields)]
        rows.append("    {" + ", ".join(values) + "},")
    text = [
        f"// Generated by gen/generate_builtin_tables.py from data/{data_file}; do not edit.",
        "",
        '#include "domain/epsg/static/BuiltinTables.h"',
        "",
        "namespace Domain::EPSG::Builtin {",
        "",
        "namespace {",
        f"const {struct} rows[] = {{",
        *rows,
        "};",
        "}  // namespace",
        "",
        f"std::span<const {struct}> {accessor}()",
        "{",
        "    return rows;",
        "}",
        "",
        "}  // namespace Domain::EPSG::Builtin",
        "",
    ]
    (FOLDER / cpp_file).write_text("\n".join(text), encoding="utf-8")
    print(f"{cpp_file}: {len(rows)} rows")


for table in TABLES:
    generate(*table)
