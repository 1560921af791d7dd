/*
 * Gives coordinate operations, their methods and their parameters their meaning, chiefly by
 * deciding from EPSG codes. An operation points to a method, which lists the parameters, and holds
 * the values; the two are matched by parameter code and not by position. On that basis it fills
 * the numeric parameter sets for Helmert, polynomial and bin grid calculations, and builds
 * summaries, descriptions and integrity messages. A concatenated operation works through its steps
 * instead and needs no method of its own.
 */
#include "domain/epsg/entities/CoordOp.h"

#include <algorithm>
#include <initializer_list>

#include "app/StringUtils.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/EPSGUtils.h"
#include "domain/epsg/entities/MethodCodes.h"
#include "domain/epsg/entities/UOM.h"
#include "app/DomainRecords.h"

namespace Domain::EPSG {

namespace {

// Operations with this method count as transformations whatever their stored type; IsConversion
// and IsTransformation both rely on it, so they cannot both be true.
constexpr std::int32_t Geographic3DTo2DMethod = 9659;

bool IsOneOf(std::int32_t code, std::initializer_list<std::int32_t> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Parameter codes of the degree-4 polynomial coefficients, in element order.
constexpr std::int32_t PolynomialACodes[] = {8623, 8716, 8717, 8718, 8719, 8720, 8721, 8722,
                                             8723, 8632, 8633, 8634, 8635, 8636, 8637};
// Entry i here and entry i of the A codes belong to the same element i. GetPolynomialParameters
// runs over both with one index, so the two tables must keep the same length and order.
constexpr std::int32_t PolynomialBCodes[] = {8639, 8724, 8725, 8726, 8643, 8644, 8645, 8646,
                                             8647, 8648, 8649, 8650, 8651, 8652, 8653};

}  // namespace

// ---------------------------------------------------------------- CoordOpMethod

CoordOpMethod::CoordOpMethod() : Entity(EntityType::CoordOpMethod) {}

// Together with the Molodensky-Badekas test this decides whether GetHelmertParameters reads any
// values; a code missing from both lists yields default parameters.
bool CoordOpMethod::IsHelmertMethod() const {
    return IsOneOf(coord_op_method_code, {1031, 1035, 1037, 1038, 9603, 9606, 9607});
}

bool CoordOpMethod::IsMolodenskyBadekasMethod() const {
    return IsOneOf(coord_op_method_code, {1034, 1039, 1061, 1062, 1063, 9636});
}

bool CoordOpMethod::IsPolynomial4Method() const { return coord_op_method_code == 9651; }

bool CoordOpMethod::IsSeismicBinGridMethod() const {
    return IsSeismicBinGridMethodCode(coord_op_method_code);
}

void CoordOpMethod::DoDescribe(DescriptionLines& lines, int level) const {
    static const char* const Title = "Coordinate Operation Method";
    DescribeCodeAndName(lines, level, Title);
    lines.push_back(DescriptionLine(level, Title, "is reversible,", reverse_op ? "Yes" : "No"));
    lines.push_back(DescriptionLine(level, Title, "number of parameters,", std::to_string(parameters.size())));
}

// ---------------------------------------------------------------- CoordOpParm

CoordOpParm::CoordOpParm() : Entity(EntityType::CoordOpParm) {}

std::int32_t CoordOpParm::GetDefaultUOMCode() const { return GetDefaultParameterUOM(parameter_code); }
bool CoordOpParm::IsLatitude() const { return IsLatitudeParameter(parameter_code); }
bool CoordOpParm::IsLongitude() const { return IsLongitudeParameter(parameter_code); }
bool CoordOpParm::IsNorthing() const { return IsOneOf(parameter_code, {8736, 8807, 8817, 8827}); }
bool CoordOpParm::IsEasting() const { return IsOneOf(parameter_code, {8735, 8806, 8816, 8826}); }

// These codes lie outside 8605 to 8611, so GetHelmertParameters does not pick them up with the
// seven shift values.
bool CoordOpParm::IsEvaluationPoint() const {
    return (parameter_code >= 8617 && parameter_code <= 8622) || parameter_code == 8667;
}

// Parameters listed here are shown by their file name instead of a number, and SummariseMethod
// gives them no unit.
bool CoordOpParm::IsFileReference() const {
    return IsOneOf(parameter_code,
                   {1024, 1025, 8656, 8657, 8658, 8661, 8662, 8664, 8665, 8666, 8727, 8732});
}

// A result of 0 means that no fixed number of decimals is set, not that the value is a whole
// number; FormatValue then writes the number without fixing its decimals.
std::int32_t CoordOpParm::GetDisplayDecimals() const {
    if (IsLatitude() || IsLongitude()) return 8;
    if (IsEasting() || IsNorthing()) return 1;
    if ((parameter_code >= 8605 && parameter_code <= 8610) ||
        (parameter_code >= 8614 && parameter_code <= 8616)) {
        return 3;
    }
    if (parameter_code == 8611) return 7;
    if (parameter_code == 8738 || parameter_code == 8739) return 1;
    return 0;
}

// A null value gives an empty text, which lets SummariseMethod pass on the result of a failed
// search directly.
std::string CoordOpParm::FormatValue(const CoordOpParmVal* value) const {
    if (!value) return {};
    if (IsFileReference()) return value->param_value_file_ref;
    const std::int32_t decimals = GetDisplayDecimals();
    if (decimals > 0) return Utils::FormatFloat(value->parameter_value, decimals);
    return Utils::FloatToStr(value->parameter_value);
}

// ---------------------------------------------------------------- CoordOpParmVal

CoordOpParmVal::CoordOpParmVal() : Entity(EntityType::CoordOpParmVal) {}

std::string CoordOpParmVal::GetValueText() const {
    // The value does not know its parameter here, so a filled file reference decides, unlike in
    // CoordOpParm::FormatValue, where the parameter code does.
    if (!param_value_file_ref.empty()) return param_value_file_ref;
    return Utils::FloatToStr(parameter_value);
}

// ---------------------------------------------------------------- CoordOp

CoordOp::CoordOp() : ScopedEntity(EntityType::CoordOp) {}

bool CoordOp::IsConversion() const {
    return coord_op_type == 0 && coord_op_method_code != Geographic3DTo2DMethod;
}

bool CoordOp::IsTransformation() const {
    return coord_op_type == 1 || coord_op_method_code == Geographic3DTo2DMethod;
}

bool CoordOp::IsConcatenated() const { return coord_op_type == 2; }

// Filter 4 joins concatenated operations and transformations. Filter 0 also lets through
// operations of an unknown type, which no other filter finds by type, and an unknown filter
// matches nothing.
bool CoordOp::MatchesTypeFilter(unsigned filter) const {
    switch (filter) {
        case 0: return true;
        case 1: return IsConversion();
        case 2: return IsTransformation();
        case 3: return IsConcatenated();
        case 4: return IsConcatenated() || IsTransformation();
        default: return false;
    }
}

bool CoordOp::IsReversible() const {
    if (!IsConcatenated()) return method && method->reverse_op;
    // A null step or one without a method makes the chain irreversible, while an empty list of
    // steps counts as reversible because all_of is true for it. Each step is judged by its own
    // method's flag.
    return std::all_of(steps.begin(), steps.end(), [](const CoordOp* step) {
        return step && step->GetMethod() && step->GetMethod()->reverse_op;
    });
}

std::string CoordOp::GetScopeText() const { return ScopeTextOr(coord_op_scope); }

// Returns the first value with the code, so a later duplicate is not seen here. Null entries are
// passed over, and no match gives null.
CoordOpParmVal* CoordOp::FindParameterValue(std::int32_t parameterCode) const {
    for (CoordOpParmVal* value : parameterValues) {
        if (value && value->parameter_code == parameterCode) return value;
    }
    return nullptr;
}

// Returns translations, rotations and scale converted to base units. For another kind of method,
// or none, the defaults come back and nothing is added to problems, which may be null.
Domain::DatumShiftParms CoordOp::GetHelmertParameters(StringList* problems) const {
    Domain::DatumShiftParms parms;
    if (!method || !(method->IsHelmertMethod() || method->IsMolodenskyBadekasMethod())) return parms;
    // The order is fixed by the codes: 8605 is index 0, the x translation, and 8611 is index 6,
    // the scale difference.
    double* const fields[] = {&parms.xTranslation, &parms.yTranslation, &parms.zTranslation,
                              &parms.xRotation,    &parms.yRotation,    &parms.zRotation,
                              &parms.scaleDifference};
    for (const CoordOpParmVal* value : parameterValues) {
        // This range check also guards the array index used below, so it has to change together
        // with the list of fields.
        if (!value || value->parameter_code < 8605 || value->parameter_code > 8611) continue;
        // Without its unit (or with a unit of zero factor) a value cannot reach
        // metres, radians or unity.
        if (!value->GetUOM() || !value->GetUOM()->CanConvert()) {
            if (problems) {
                problems->push_back("unit " + std::to_string(value->uom_code) + " of parameter " +
                                    std::to_string(value->parameter_code) + " is missing or unusable");
            }
            // The field keeps its default and the remaining values are still read, so a caller
            // that passes no problems list cannot tell this from a value that was not given.
            continue;
        }
        *fields[value->parameter_code - 8605] = value->GetUOM()->ToBase(value->parameter_value);
    }
    return parms;
}

// Coefficients are taken as stored, with no unit conversion, and those without a value keep their
// default.
Domain::PolynomialParms CoordOp::GetPolynomialParameters() const {
    Domain::PolynomialParms parms;
    if (!method || !method->IsPolynomial4Method()) return parms;
    for (const CoordOpParmVal* value : parameterValues) {
        if (!value) continue;
        for (std::size_t i = 0; i < std::size(PolynomialACodes); ++i) {
            if (value->parameter_code == PolynomialACodes[i]) parms.a[i] = value->parameter_value;
            if (value->parameter_code == PolynomialBCodes[i]) parms.b[i] = value->parameter_value;
        }
    }
    return parms;
}

Domain::BinGridParms CoordOp::GetBinGridParameters() const {
    Domain::BinGridParms parms;
    if (!method || !method->IsSeismicBinGridMethod()) return parms;
    // Ten fields for the codes 8733 to 8742: 8735 gives index 2, originE, and 8736 gives index 3,
    // originN, in line with IsEasting and IsNorthing. Unlike the Helmert values these are not
    // converted, so their units remain those of the stored values.
    double* const fields[] = {&parms.originI,     &parms.originJ,   &parms.originE,
                              &parms.originN,     &parms.scaleFactor, &parms.binWidthI,
                              &parms.binWidthJ,   &parms.bearingJ,  &parms.incrementI,
                              &parms.incrementJ};
    for (const CoordOpParmVal* value : parameterValues) {
        if (!value || value->parameter_code < 8733 || value->parameter_code > 8742) continue;
        *fields[value->parameter_code - 8733] = value->parameter_value;
    }
    return parms;
}

Domain::TransformationSummary CoordOp::GetTransformationSummary() const {
    Domain::TransformationSummary summary;
    summary.transformation.code = GetCode();
    summary.transformation.name = GetName();
    // A concatenated operation gets just the fixed method name; its method code keeps the default
    // and the parameter list stays empty.
    if (IsConcatenated()) {
        summary.method.name = Domain::ConcatenatedMethodName;
        return summary;
    }
    SummariseMethod(summary.method, summary.parameters);
    return summary;
}

// Goes through the method's parameters, not the stored values, so the rows follow the method's
// order and a parameter without a value still gets a row. Rows are appended; an existing list is
// not cleared.
void CoordOp::SummariseMethod(Domain::EntitySummary& methodSummary,
                              std::vector<Domain::ParmSummary>& parameters) const {
    if (!method) return;
    methodSummary.code = method->GetCode();
    methodSummary.name = method->GetName();
    for (const CoordOpParm* parameter : method->GetParameters()) {
        Domain::ParmSummary parm;
        // A null parameter still leaves a default row behind, which keeps the later rows at their
        // positions.
        if (parameter) {
            parm.parameter.code = parameter->GetCode();
            parm.parameter.name = parameter->GetName();
            const CoordOpParmVal* value = FindParameterValue(parameter->parameter_code);
            parm.value = parameter->FormatValue(value);
            // The condition groups as (value && not a file) ? unit : null, so a missing value is
            // not dereferenced, and inside the block value is known to be set.
            if (const UOM* unit = value && !parameter->IsFileReference() ? value->GetUOM() : nullptr) {
                parm.uomCode = unit->GetCode();
                parm.unitName = unit->GetName();
                if (unit->IsDegreeText()) {
                    // The numbers are the kinds used for angle texts: 1 for latitude, 2 for
                    // longitude, 0 for the signed form.
                    const int hemisphereKind = parameter->IsLatitude() ? 1 : parameter->IsLongitude() ? 2 : 0;
                    parm.angleText = unit->FormatValue(value->parameter_value, hemisphereKind);
                }
            }
        }
        parameters.push_back(parm);
    }
}

// Works as a pair with GetTypeText: both pass unknownTypeText along with the type, so the two
// members have to be kept in step.
void CoordOp::SetTypeText(const std::string& text) {
    coord_op_type = ClassificationFromText(text, &GetCoordOpTypeIndex, unknownTypeText);
}

std::string CoordOp::GetTypeText() const {
    return ClassificationToText(coord_op_type, unknownTypeText, &GetCoordOpTypeName);
}

void CoordOp::DoDescribe(DescriptionLines& lines, int level) const {
    static const char* const Title = "Coordinate Operation";
    DescribeCodeAndName(lines, level, Title);
    lines.push_back(DescriptionLine(level, Title, "type,", GetCoordOpTypeName(coord_op_type)));
    if (sourceCRS) lines.push_back(DescriptionLine(level, Title, "source CRS,", sourceCRS->GetName()));
    if (targetCRS) lines.push_back(DescriptionLine(level, Title, "target CRS,", targetCRS->GetName()));
    if (method) lines.push_back(DescriptionLine(level, Title, "method,", method->GetName()));
    DescribeAreaAndExtent(lines, level);
    // Steps are described before the return for a missing method, since a concatenated operation
    // usually has none and would otherwise lose them.
    for (const CoordOp* step : steps) DescribeChild(step, lines, level);
    if (!method) return;
    // Values are matched to the method's parameters by code: a value list that
    // is shorter, longer or in another order than the method's must not shift
    // a value onto the wrong parameter.
    for (const CoordOpParm* parameter : method->GetParameters()) {
        if (!parameter) continue;
        const CoordOpParmVal* value = FindParameterValue(parameter->parameter_code);
        if (!value) continue;
        const std::string unitName = value->GetUOM() ? value->GetUOM()->GetName() : std::string();
        lines.push_back(DescriptionLine(level, Title, "parameter,",
                                        parameter->GetCodeText() + " " + parameter->GetName() + " " +
                                            parameter->FormatValue(value) + " " + unitName));
        DescribeChild(value, lines, level);
    }
}

// Errors are gathered from the linked records in a fixed order: the two CRSs, area and extent,
// method and difference units, then the steps. Parameter values are not visited.
void CoordOp::DoCollectChildIntegrityErrors(IntegrityErrorList& errors, int depth) const {
    CollectChildIntegrityErrors({sourceCRS, targetCRS}, errors, depth);
    CollectAreaAndExtentIntegrityErrors(errors, depth);
    CollectChildIntegrityErrors({method, sourceDifferenceUOM, targetDifferenceUOM}, errors, depth);
    for (const CoordOp* step : steps) CollectChildIntegrityErrors(step, errors, depth);
}

void CoordOp::DoCheckIntegrity() {
    if (!IsConcatenated() && !method) AddIntegrityMessage("coordinate operation method is missing");
    // Source and target are required for transformations only, including those recognised by
    // method 9659. A conversion such as a UTM projection is complete without them.
    if (IsTransformation()) {
        if (!sourceCRS) AddIntegrityMessage("source CRS is missing");
        if (!targetCRS) AddIntegrityMessage("target CRS is missing");
    }
}

}  // namespace Domain::EPSG
