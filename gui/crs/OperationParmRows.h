#pragma once
// The rules of the parameter grid of the operation form, free of widgets: the
// rows that show an operation's parameter values (or a method's parameters with
// their default units), whether the rows still hold the stored values, the
// value records the rows give, and the conversion of a value into another unit.
// The form shows the rows in its grid and reads them back.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Domain::EPSG {
class CoordOpMethod;
class CoordOpParm;
class CoordOpParmVal;
class EPSG_DB;
class UOM;
}  // namespace Domain::EPSG

namespace Gui {

// One data row: the parameter (code 0: no parameter), the value text (a file
// name for a file parameter) and the unit (code 0 and empty name: none).
struct ParmRow {
    std::int32_t parameterCode = 0;
    std::string name;
    std::string value;
    std::int32_t unitCode = 0;
    std::string unitName;
};

struct ParmRows {
    // Null when the method was not found: the grid shows its header row alone.
    const Domain::EPSG::CoordOpMethod* method = nullptr;
    std::vector<ParmRow> rows;
    // The count message when the stored values do not match the method's parameters.
    std::string error;
};

// "Number of parameters defined by method: 5\nNumber of parameters found in value table: 4"
std::string ParmCountMessage(std::size_t parameterCount, std::size_t valueCount);

// 1 latitude, 2 longitude, 0 any other parameter (the hemisphere kind of the unit's texts).
int ParmHemisphereKind(const Domain::EPSG::CoordOpParm* parameter);

// The parameters of the method with the operation's stored values in their
// units; without stored values, empty values and the default units.
ParmRows ReadParmRows(Domain::EPSG::EPSG_DB& store, std::int32_t operationCode, std::int32_t methodCode);

// Whether the rows still hold the values: one value record per parameter, each
// with the row's unit; a file parameter by its file name, any other by its
// number read in the row's unit, within 1e-8 for units 9102 and 9122 and 1e-9
// for others (or by the text equal to the file reference).
bool ParmRowsMatch(Domain::EPSG::EPSG_DB& store, const Domain::EPSG::CoordOpMethod& method,
                   const std::vector<Domain::EPSG::CoordOpParmVal*>& values, const std::vector<ParmRow>& rows);

// The value record of each parameter of the method, in its order: a file
// parameter with value 0, the file name and unit 0; any other with the row's
// unit and its text read in it (an empty text gives 0). A text that does not
// read stops at that row: false, with its index in badRow.
bool MakeParmValues(Domain::EPSG::EPSG_DB& store, std::int32_t operationCode, const Domain::EPSG::CoordOpMethod& method,
                    const std::vector<ParmRow>& rows, std::vector<std::unique_ptr<Domain::EPSG::CoordOpParmVal>>& values,
                    std::size_t& badRow);

// A parameter value as the forms show it: in the unit's own form, except that a
// whole number in a decimal form shows without decimals ("-87", "1", "500000").
std::string ParmValueText(const Domain::EPSG::UOM& unit, double value, int hemisphereKind);

// The value text converted from the old unit into the new one; none when the
// change is refused: an evaluation point in or out of degree minute second
// hemisphere (9108), or a unit of a plain parameter that has a factor of 0.
// Without an old unit the new one serves as both; without a parameter the text stays.
std::optional<std::string> ConvertParmText(const Domain::EPSG::CoordOpParm* parameter,
                                           const Domain::EPSG::UOM* oldUnit, const Domain::EPSG::UOM& newUnit,
                                           const std::string& text);

}  // namespace Gui
