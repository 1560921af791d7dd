#!/usr/bin/env python3
"""Turns the EPSG field-value history data files into C++.

Usage: python3 gen/generate_value_baselines.py [output folder]
       (from any folder; the output folder defaults to the library folder)

data/known_dataset_versions.tsv (version, release date) becomes
KnownDatasetVersionsTable.cpp. data/value_history.tsv (UTF-8, tab-separated,
"#" comment lines, one header line; "\\t", "\\n" and "\\\\" escaped inside
texts) becomes ValueBaselineRows.inc, the rows that ValueBaselinesTable.cpp and
ValueBaselinesCopyTable.cpp both include: two arrays that share nothing. Rows are checked first: known
versions, tracked fields, pairs of one field key over two consecutive versions,
pairs in step order and, within a step, in table order.
"""

import pathlib
import re
import sys

FOLDER = pathlib.Path(__file__).resolve().parent.parent
HEADER = '#include "domain/epsg/valuehistory/ValueBaselines.h"'

TRACKED = {
    "epsg_coordinateaxis": ["coord_axis_code", "coord_sys_code", "coord_axis_name_code", "coord_axis_orientation",
                            "coord_axis_abbreviation", "uom_code", "coord_axis_order"],
    "epsg_coordinatereferencesystem": ["coord_ref_sys_code", "coord_ref_sys_name", "coord_ref_sys_kind",
                                       "coord_sys_code", "datum_code", "projection_conv_code",
                                       "cmpd_horizcrs_code", "cmpd_vertcrs_code"],
    "epsg_coordinatesystem": ["coord_sys_name", "coord_sys_type"],
    "epsg_coordoperation": ["coord_op_name", "coord_op_type", "coord_op_method_code", "source_crs_code",
                            "target_crs_code"],
    "epsg_coordoperationmethod": ["coord_op_method_name", "reverse_op"],
    "epsg_coordoperationparam": ["parameter_name"],
    "epsg_coordoperationparamusage": ["sort_order", "param_sign_reversal"],
    "epsg_coordoperationparamvalue": ["parameter_value", "param_value_file_ref", "uom_code"],
    "epsg_datum": ["datum_name", "datum_type", "origin_description", "publication_date", "ellipsoid_code",
                   "prime_meridian_code"],
    "epsg_primemeridian": ["greenwich_longitude"],
    "epsg_unitofmeasure": ["uom_code", "unit_of_meas_name", "unit_of_meas_type", "target_uom_code", "factor_b",
                           "factor_c"],
}
HISTORY_COLUMNS = ["table_name", "column_name", "key1", "key2", "key3", "version", "value", "source"]


def fail(where, message):
    raise SystemExit(f"{where}: {message}")


def unescape(field):
    return re.sub(r"\\(.)", lambda m: {"t": "\t", "n": "\n", "\\": "\\"}[m.group(1)], field)


def cpp_text(text):
    # Non-ASCII bytes as octal escapes: at most three digits, so a following
    # digit of the text can never be read as part of the escape.
    out = []
    for byte in text.encode("utf-8"):
        ch = chr(byte)
        if ch in '\\"':
            out.append("\\" + ch)
        elif ch == "\n":
            out.append("\\n")
        elif 32 <= byte < 127:
            out.append(ch)
        else:
            out.append("\\%03o" % byte)
    return '"' + "".join(out) + '"'


def read_rows(name, columns):
    lines = (FOLDER / "data" / name).read_text(encoding="utf-8").split("\n")
    lines = [(number, line) for number, line in enumerate(lines, start=1) if line and not line.startswith("#")]
    header = lines[0][1].split("\t")
    if header != columns:
        fail(name, f"columns {header} differ from {columns}")
    rows = []
    for number, line in lines[1:]:
        fields = line.split("\t")
        if len(fields) != len(columns):
            fail(f"{name}:{number}", f"{len(fields)} fields, {len(columns)} expected")
        rows.append((f"{name}:{number}", fields))
    return rows


def version_key(text):
    numbers = [int(run) for run in re.findall(r"[0-9]+", text)[:3]]
    return tuple(numbers + [0] * (3 - len(numbers)))


def known_versions():
    rows = read_rows("known_dataset_versions.tsv", ["version", "release_date"])
    for (where, (version, date)), (_, (previous, _)) in zip(rows[1:], rows):
        if version_key(version) <= version_key(previous):
            fail(where, f"{version} does not follow {previous}")
    for where, (_, date) in rows:
        if not re.fullmatch(r"\d{4}-\d{2}-\d{2}", date):
            fail(where, f"release date {date!r} is not yyyy-mm-dd")
    return rows


def history(versions):
    position = {version: index for index, (_, (version, _)) in enumerate(versions)}
    rows = []
    for where, (table, column, key1, key2, key3, version, value, source) in read_rows("value_history.tsv",
                                                                                        HISTORY_COLUMNS):
        if column not in TRACKED.get(table, []):
            fail(where, f"{table}.{column} is not a tracked field")
        if version not in position:
            fail(where, f"{version} is not a known dataset version")
        if source not in ("", "inferred"):
            fail(where, f"source {source!r} is neither empty nor \"inferred\"")
        keys = [int(key1), int(key2), int(key3)]
        if (table == "epsg_coordoperationparamvalue") != (keys[1] > 0 and keys[2] > 0) or keys[0] <= 0:
            fail(where, f"keys {keys} do not fit {table}")
        rows.append((where, (table, column, *keys), version, unescape(value), source))
    if len(rows) % 2:
        fail("value_history.tsv", "a row stands without its pair")
    last = (-1, "")
    for older, newer in zip(rows[0::2], rows[1::2]):
        if older[1] != newer[1]:
            fail(newer[0], "the pair's rows name different fields")
        if position[newer[2]] != position[older[2]] + 1:
            fail(newer[0], f"{older[2]} to {newer[2]} is not one step between consecutive versions")
        step = (position[older[2]], older[1][0])
        if step < last:
            fail(older[0], "pairs out of step or table order")
        last = step
    return rows


def table_file(source, header, struct, accessor, body):
    return "\n".join([
        f"// Generated by gen/generate_value_baselines.py from data/{source}; do not edit.",
        "",
        header,
        "",
        "namespace Domain::EPSG {",
        "",
        "namespace {",
        f"const {struct} rows[] = {{",
        *body,
        "};",
        "}  // namespace",
        "",
        f"std::span<const {struct}> {accessor}()",
        "{",
        "    return rows;",
        "}",
        "",
        "}  // namespace Domain::EPSG",
        "",
    ])


def generate(folder):
    versions = known_versions()
    rows = history(versions)
    outputs = {}
    outputs["KnownDatasetVersionsTable.cpp"] = table_file(
        "known_dataset_versions.tsv", HEADER, "KnownDatasetVersion", "KnownDatasetVersions",
        [f"    {{{cpp_text(v)}, {cpp_text(d)}}}," for _, (v, d) in versions])
    # The rows once, included by both arrays: two instances, one text.
    history_lines = [f"// Generated by gen/generate_value_baselines.py from data/value_history.tsv; do not edit.",
                     "// The rows of ValueBaselines and ValueBaselinesCopy, in table order."]
    for _, (table, column, key1, key2, key3), version, value, source in rows:
        line = f"{{{cpp_text(table)}, {cpp_text(column)}, {key1}, {key2}, {key3}, {cpp_text(version)}, {cpp_text(value)}}},"
        history_lines.append(line + ("  // inferred" if source else ""))
    outputs["ValueBaselineRows.inc"] = "\n".join(history_lines) + "\n"
    include = ['#include "domain/epsg/valuehistory/ValueBaselineRows.inc"']
    outputs["ValueBaselinesTable.cpp"] = table_file("value_history.tsv", HEADER, "ValueBaseline", "ValueBaselines",
                                                    include)
    outputs["ValueBaselinesCopyTable.cpp"] = table_file(
        "value_history.tsv", '#include "domain/epsg/valuehistory/ValueBaselinesCopy.h"', "ValueBaseline",
        "ValueBaselinesCopy", include)
    for file_name, text in outputs.items():
        (folder / file_name).write_text(text, encoding="utf-8")
    print(f"{len(versions)} known versions, {len(rows)} history rows")


generate(pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else FOLDER)
