/*
 * Turns built-in table rows into SQL text and looks up a parameter row by its code. Each
 * InsertStatement overload writes one row's members in order, numbers through Int and texts
 * through SQLTextLiteral, apart from the unit factors, which go in unquoted. Nothing is executed
 * here: the results are plain strings ending in a semicolon, so a caller can join them into one
 * script. For parameter usages the delete statement has to stand before the inserts of the same
 * method, or it would remove the rows just written.
 */
#include "domain/epsg/static/BuiltinStatements.h"

#include <algorithm>

namespace Domain::EPSG::Builtin {

namespace {

// Values are separated by a comma and a blank, except between the axis name's
// description and remarks and between the method's reverse flag, formula,
// example and remarks, which the statements join with a comma alone. Both
// forms store the same values.
const char* const Next = ", ";
const char* const Tight = ",";

std::string Int(int value)
{
    return std::to_string(value);
}

}  // namespace

// Works byte by byte, which is sound for UTF-8 because no byte of a multi-byte character equals an
// apostrophe. For example, 5' grid becomes '5'' grid'.
std::string SQLTextLiteral(std::string_view text)
{
    std::string literal;
    // The two extra bytes are for the enclosing quotes. Doubled apostrophes come on top, and the
    // string grows for them if needed.
    literal.reserve(text.size() + 2);
    literal += '\'';
    for (const char ch : text) {
        if (ch == '\'')
            literal += '\'';
        literal += ch;
    }
    literal += '\'';
    return literal;
}

std::string InsertStatement(const CoordAxisRow& row)
{
    // Int yields a std::string, so every + in the chain has one on its left. Two bare character
    // pointers side by side, such as Next and a literal, would not compile.
    return "INSERT INTO epsg_coordinateaxis VALUES (" + Int(row.coord_axis_code) + Next + Int(row.coord_sys_code) +
           Next + Int(row.coord_axis_name_code) + Next + SQLTextLiteral(row.coord_axis_orientation) + Next +
           SQLTextLiteral(row.coord_axis_abbreviation) + Next + Int(row.uom_code) + Next +
           Int(row.coord_axis_order) + ");";
}

std::string InsertStatement(const CoordAxisNameRow& row)
{
    return "INSERT INTO epsg_coordinateaxisname VALUES (" + Int(row.coord_axis_name_code) + Next +
           SQLTextLiteral(row.coord_axis_name) + Next + SQLTextLiteral(row.description) + Tight +
           SQLTextLiteral(row.remarks) + Next + SQLTextLiteral(row.information_source) + Next +
           SQLTextLiteral(row.data_source) + Next + SQLTextLiteral(row.revision_date) + Next +
           SQLTextLiteral(row.change_id) + Next + Int(row.deprecated) + ");";
}

// The text members must not be null pointers, since each is turned into a string_view. A text
// without content has to be "", which is written as ''.
std::string InsertStatement(const CoordOpMethodRow& row)
{
    return "INSERT INTO epsg_coordoperationmethod VALUES (" + Int(row.coord_op_method_code) + Next +
           SQLTextLiteral(row.coord_op_method_name) + Next + Int(row.reverse_op) + Tight +
           SQLTextLiteral(row.formula) + Tight + SQLTextLiteral(row.example) + Tight + SQLTextLiteral(row.remarks) +
           Next + SQLTextLiteral(row.information_source) + Next + SQLTextLiteral(row.data_source) + Next +
           SQLTextLiteral(row.revision_date) + Next + SQLTextLiteral(row.change_id) + Next + Int(row.deprecated) +
           ");";
}

std::string InsertStatement(const CoordOpParmRow& row)
{
    return "INSERT INTO epsg_coordoperationparam VALUES (" + Int(row.parameter_code) + Next +
           SQLTextLiteral(row.parameter_name) + Next + SQLTextLiteral(row.description) + Next +
           SQLTextLiteral(row.information_source) + Next + SQLTextLiteral(row.data_source) + Next +
           SQLTextLiteral(row.revision_date) + Next + SQLTextLiteral(row.change_id) + Next + Int(row.deprecated) +
           ");";
}

std::string InsertStatement(const CoordOpParmUsageRow& row)
{
    // SQL keywords ignore case, so the lower-case word here works like VALUES in the other
    // statements.
    return "INSERT INTO epsg_coordoperationparamusage values (" + Int(row.coord_op_method_code) + Next +
           Int(row.parameter_code) + Next + Int(row.sort_order) + Next + SQLTextLiteral(row.param_sign_reversal) +
           ");";
}

std::string InsertStatement(const CoordSysRow& row)
{
    return "INSERT INTO epsg_coordinatesystem VALUES (" + Int(row.coord_sys_code) + Next +
           SQLTextLiteral(row.coord_sys_name) + Next + SQLTextLiteral(row.coord_sys_type) + Next +
           Int(row.dimension) + Next + SQLTextLiteral(row.remarks) + Next + SQLTextLiteral(row.information_source) +
           Next + SQLTextLiteral(row.data_source) + Next + SQLTextLiteral(row.revision_date) + Next +
           SQLTextLiteral(row.change_id) + Next + Int(row.deprecated) + ");";
}

// factor_b and factor_c must each hold a number text. An empty one would leave two commas in a
// row, which SQL rejects.
std::string InsertStatement(const UOMRow& row)
{
    // The factors are number texts of the table itself ("1.0", "2.044888768836E16"),
    // written as they stand so that the stored REAL is the dataset's value.
    return "INSERT INTO epsg_unitofmeasure VALUES (" + Int(row.uom_code) + Next +
           SQLTextLiteral(row.unit_of_meas_name) + Next + SQLTextLiteral(row.unit_of_meas_type) + Next +
           Int(row.target_uom_code) + Next + row.factor_b + Next + row.factor_c + Next + SQLTextLiteral(row.remarks) +
           Next + SQLTextLiteral(row.information_source) + Next + SQLTextLiteral(row.data_source) + Next +
           SQLTextLiteral(row.revision_date) + Next + SQLTextLiteral(row.change_id) + Next + Int(row.deprecated) +
           ");";
}

std::string DeleteParameterUsagesStatement(int methodCode)
{
    // A method without stored usages is no error: the statement then deletes nothing.
    return "DELETE FROM epsg_coordoperationparamusage WHERE coord_op_method_code = " + Int(methodCode) + ";";
}

const CoordOpParmRow* FindCoordOperationParameter(int parameterCode)
{
    const std::span<const CoordOpParmRow> rows = CoordOperationParameters();
    // The binary search relies on the table being in ascending parameter_code order. A row out of
    // place could make codes that are present seem absent.
    const auto found = std::lower_bound(rows.begin(), rows.end(), parameterCode,
                                        [](const CoordOpParmRow& row, int code) { return row.parameter_code < code; });
    // The end check must come first, as end() may not be dereferenced. A code falling in a gap
    // lands on the next higher row: with rows 8801 and 8805, a search for 8802 stops at 8805 and
    // gives null.
    if (found == rows.end() || found->parameter_code != parameterCode)
        return nullptr;
    // The pointer leads into the table itself, so the caller must not free it.
    return &*found;
}

}  // namespace Domain::EPSG::Builtin
