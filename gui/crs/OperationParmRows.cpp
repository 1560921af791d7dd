/*
 * Moves an operation's parameter values between the store, the text rows of a grid and new value
 * records. ReadParmRows makes the rows; ParmRowsMatch compares them with stored values,
 * MakeParmValues turns them into records, and ConvertParmText rewrites one text when its unit
 * changes. Reading back goes by position, not by parameterCode: row i belongs to parameter i of
 * the method, so the rows must stay in the method's order. No function here saves anything; the
 * caller owns the new records.
 */
#include "gui/crs/OperationParmRows.h"

#include <cmath>
#include <cstdio>

#include "app/StringUtils.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/store/CoordOpMethod_EPSG_DAO.h"
#include "domain/epsg/store/CoordOpParmVal_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/UOM_EPSG_DAO.h"
#include "gui/common/NumberText.h"
#include "gui/crs/NumberCheck.h"

namespace Gui {

using namespace Domain::EPSG;

namespace {

// A number without a unit: general decimal form with 15 significant digits.
std::string GeneralText(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

const CoordOpParmVal* ValueOf(const std::vector<CoordOpParmVal*>& values, std::int32_t parameterCode)
{
    // Null entries are passed over and the first record with the code wins; a null result means
    // that the parameter has no stored value.
    for (const CoordOpParmVal* value : values)
        if (value && value->parameter_code == parameterCode)
            return value;
    return nullptr;
}

double Tolerance(std::int32_t unitCode)
{
    return unitCode == 9102 || unitCode == 9122 ? 1e-8 : 1e-9;
}

}  // namespace

std::string ParmCountMessage(std::size_t parameterCount, std::size_t valueCount)
{
    return "Number of parameters defined by method: " + std::to_string(parameterCount) +
           "\nNumber of parameters found in value table: " + std::to_string(valueCount);
}

int ParmHemisphereKind(const CoordOpParm* parameter)
{
    if (!parameter)
        return 0;
    return parameter->IsLatitude() ? 1 : parameter->IsLongitude() ? 2 : 0;
}

ParmRows ReadParmRows(EPSG_DB& store, std::int32_t operationCode, std::int32_t methodCode)
{
    ParmRows result;
    result.method = store.GetCoordOpMethodDAO()->Get(methodCode);
    if (!result.method)
        return result;
    // Operation code 0 reads no values, so the rows take the default units below.
    std::vector<CoordOpParmVal*> values;
    if (operationCode != 0)
        store.GetCoordOpParmValDAO()->GetValues(operationCode, methodCode, values);
    const std::vector<CoordOpParm*>& parameters = result.method->GetParameters();
    // A wrong count sets the message but does not stop the rows: with 7 parameters and 6 values, 7
    // rows are still made, and a parameter without a record gets an empty value and no unit. No
    // values at all is not an error.
    if (!values.empty() && values.size() != parameters.size())
        result.error = ParmCountMessage(parameters.size(), values.size());
    for (const CoordOpParm* parameter : parameters) {
        ParmRow row;
        if (parameter) {
            row.parameterCode = parameter->parameter_code;
            row.name = parameter->parameter_name;
        }
        const UOM* unit = nullptr;
        if (values.empty()) {
            unit = parameter ? store.GetUOMDAO()->Get(parameter->GetDefaultUOMCode()) : nullptr;
        } else if (const CoordOpParmVal* value = parameter ? ValueOf(values, parameter->parameter_code) : nullptr) {
            // The record's own unit object comes first; the store is asked by code only when the
            // record has none.
            unit = value->GetUOM() ? value->GetUOM() : store.GetUOMDAO()->Get(value->uom_code);
            if (parameter->IsFileReference())
                row.value = value->param_value_file_ref;
            else if (unit)
                row.value = ParmValueText(*unit, value->parameter_value, ParmHemisphereKind(parameter));
            else
                row.value = GeneralText(value->parameter_value);
        }
        if (unit) {
            row.unitCode = unit->uom_code;
            row.unitName = unit->unit_of_meas_name;
        }
        // A null parameter still gets its blank row, because the rows are matched to the
        // parameters by position when they are read back.
        result.rows.push_back(row);
    }
    return result;
}

bool ParmRowsMatch(EPSG_DB& store, const CoordOpMethod& method, const std::vector<CoordOpParmVal*>& values,
                   const std::vector<ParmRow>& rows)
{
    const std::vector<CoordOpParm*>& parameters = method.GetParameters();
    // Extra rows are ignored. Too few rows, or a different count of values, is a mismatch at once,
    // which also keeps the indexing below in range.
    if (values.size() != parameters.size() || rows.size() < parameters.size())
        return false;
    for (std::size_t index = 0; index < parameters.size(); ++index) {
        const CoordOpParmVal* value = values[index];
        const ParmRow& row = rows[index];
        if (!value)
            return false;
        // For a file parameter only the name counts; its unit is not compared.
        if (parameters[index] && parameters[index]->IsFileReference()) {
            if (row.value != value->param_value_file_ref)
                return false;
            continue;
        }
        const UOM* unit = row.unitCode != 0 ? store.GetUOMDAO()->Get(row.unitCode) : nullptr;
        const double number = unit ? unit->ParseValue(row.value) : Utils::TextToFloat(row.value, 0.0);
        // The text carries a limited number of digits, so exact equality could report an untouched
        // row as changed. A difference of 5e-9 still matches in unit 9102, but not in a unit with
        // the 1e-9 limit.
        const bool same = std::fabs(number - value->parameter_value) <= Tolerance(row.unitCode) ||
                          row.value == value->param_value_file_ref;
        if (!same || value->uom_code != row.unitCode)
            return false;
    }
    return true;
}

bool MakeParmValues(EPSG_DB& store, std::int32_t operationCode, const CoordOpMethod& method,
                    const std::vector<ParmRow>& rows, std::vector<std::unique_ptr<CoordOpParmVal>>& values,
                    std::size_t& badRow)
{
    values.clear();
    const std::vector<CoordOpParm*>& parameters = method.GetParameters();
    for (std::size_t index = 0; index < parameters.size(); ++index) {
        const CoordOpParm* parameter = parameters[index];
        // A null parameter gives no record, so values can be shorter than the method's list;
        // badRow counts parameters, and so grid rows, not records.
        if (!parameter)
            continue;
        // A row that is not there is read as an empty one: number 0 and unit 0, or an empty file
        // name.
        const ParmRow row = index < rows.size() ? rows[index] : ParmRow{};
        auto value = std::make_unique<CoordOpParmVal>();
        value->parameter_code = parameter->parameter_code;
        value->coord_op_code = operationCode;
        value->coord_op_method_code = method.coord_op_method_code;
        if (parameter->IsFileReference()) {
            value->param_value_file_ref = row.value;
        } else {
            const UOM* unit = row.unitCode != 0 ? store.GetUOMDAO()->Get(row.unitCode) : nullptr;
            const NumberCheck number = CheckNumberText(row.value, unit);
            // Records made for earlier rows are dropped too, so the caller gets either the full
            // set or none. badRow is written only here.
            if (!number.accepted) {
                badRow = index;
                values.clear();
                return false;
            }
            value->uom_code = row.unitCode;
            value->parameter_value = number.value;
        }
        values.push_back(std::move(value));
    }
    return true;
}

std::optional<std::string> ConvertParmText(const CoordOpParm* parameter, const UOM* oldUnit, const UOM& newUnit,
                                           const std::string& text)
{
    const UOM& from = oldUnit ? *oldUnit : newUnit;
    if (!parameter)
        return text;
    if (parameter->IsEvaluationPoint() && (from.IsDMSH() || newUnit.IsDMSH()))
        return std::nullopt;
    const int hemisphere = ParmHemisphereKind(parameter);
    // Only a parameter that is neither latitude nor longitude is tested for zero factors; those
    // two go on to the conversion whatever the factors are.
    if (hemisphere == 0 && (from.factor_b == 0.0 || from.factor_c == 0.0 || newUnit.factor_b == 0.0 ||
                            newUnit.factor_c == 0.0))
        return std::nullopt;
    return ParmValueText(newUnit, UOM::Convert(from, newUnit, from.ParseValue(text)), hemisphere);
}

std::string ParmValueText(const UOM& unit, double value, int hemisphereKind)
{
    const std::string text = unit.FormatValue(value, hemisphereKind);
    // A value the unit's decimals show whole reads as a whole number ("-87", not
    // "-87.000"); sexagesimal and hemisphere texts, and fractions, keep the unit's own form.
    const NumberRead<double> shown = ReadNumber(text);
    // The shown text decides, not the value: 86.9999999 formatted as "87.000" gives "87", while
    // "0.9996" stays. Below 1e15 fifteen digits write a whole number in full; from there on %.15g
    // would turn to an exponent. A shown "-0.00" is replaced by 0.0, as negative zero would print
    // as "-0".
    if (shown.IsNumber() && std::fabs(shown.Value) < 1e15 && shown.Value == std::trunc(shown.Value))
        return GeneralNumberText(shown.Value == 0.0 ? 0.0 : shown.Value);
    return text;
}

}  // namespace Gui
