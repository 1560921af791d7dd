#pragma once
// Coordinate operations (epsg_coordoperation), their methods
// (epsg_coordoperationmethod), parameters (epsg_coordoperationparam) and
// parameter values (epsg_coordoperationparamvalue).

#include <cstdint>
#include <string>
#include <vector>

#include "domain/epsg/entities/ScopedEntity.h"

namespace Domain {
struct DatumShiftParms;
struct PolynomialParms;
struct BinGridParms;
struct TransformationSummary;
struct EntitySummary;
struct ParmSummary;
}  // namespace Domain

namespace Domain::EPSG {

class UOM;
class CoordRefSys;
class Area;
class Extent;
class Scope;
class CoordOpParm;
class CoordOpParmVal;
class CoordOp;

class CoordOpMethod : public Entity {
public:
    CoordOpMethod();

    bool IsHelmertMethod() const;      // 1031, 1035, 1037, 1038, 9603, 9606, 9607
    // The ten-parameter Helmert about an evaluation point: 1034, 1039, 1061, 1062, 1063, 9636.
    bool IsMolodenskyBadekasMethod() const;
    bool IsPolynomial4Method() const;  // 9651
    bool IsSeismicBinGridMethod() const;

    // In the sort order of the method's parameter usage rows; entries may be null.
    const std::vector<CoordOpParm*>& GetParameters() const { return parameters; }
    void SetParameters(std::vector<CoordOpParm*> list) { parameters = std::move(list); }

    std::int32_t coord_op_method_code = 0;
    std::string coord_op_method_name;
    bool reverse_op = false;
    std::string formula;
    std::string example;

private:
    std::int32_t DoGetCode() const override { return coord_op_method_code; }
    void DoSetCode(std::int32_t code) override { coord_op_method_code = code; }
    std::string DoGetName() const override { return coord_op_method_name; }
    void DoSetName(const std::string& name) override { coord_op_method_name = name; }
    void DoDescribe(DescriptionLines& lines, int level) const override;

    std::vector<CoordOpParm*> parameters;  // not owned
};

class CoordOpParm : public Entity {
public:
    CoordOpParm();

    std::int32_t GetDefaultUOMCode() const;
    bool IsLatitude() const;
    bool IsLongitude() const;
    bool IsNorthing() const;
    bool IsEasting() const;
    bool IsEvaluationPoint() const;
    bool IsFileReference() const;
    std::int32_t GetDisplayDecimals() const;
    // The value in its own unit for display; the file name for file parameters;
    // empty without a value.
    std::string FormatValue(const CoordOpParmVal* value) const;

    std::int32_t parameter_code = 0;
    std::string parameter_name;
    std::string description;
    bool sign_reversal = false;  // param_sign_reversal of the method's usage row

private:
    std::int32_t DoGetCode() const override { return parameter_code; }
    void DoSetCode(std::int32_t code) override { parameter_code = code; }
    std::string DoGetName() const override { return parameter_name; }
    void DoSetName(const std::string& name) override { parameter_name = name; }
    void DoDescribe(DescriptionLines& lines, int level) const override {}
};

// Identified by operation, method and parameter together; it has no name.
class CoordOpParmVal : public Entity {
public:
    CoordOpParmVal();

    // The file reference when there is one, else the value with "." as decimal separator.
    std::string GetValueText() const;

    UOM* GetUOM() const { return uom; }
    void SetUOM(UOM* value) { uom = value; }

    std::int32_t parameter_code = 0;
    std::int32_t coord_op_code = 0;
    std::int32_t coord_op_method_code = 0;
    double parameter_value = 0.0;  // in the value's unit
    std::string param_value_file_ref;
    std::int32_t uom_code = 0;
    bool sign_reversal = false;

private:
    std::int32_t DoGetCode() const override { return parameter_code; }
    void DoSetCode(std::int32_t) override {}
    std::string DoGetName() const override { return std::to_string(coord_op_code); }
    void DoSetName(const std::string&) override {}
    void DoDescribe(DescriptionLines& lines, int level) const override {}

    UOM* uom = nullptr;  // not owned
};

class CoordOp : public ScopedEntity {
public:
    CoordOp();

    bool IsConversion() const;      // type 0, except method 9659
    bool IsTransformation() const;  // type 1, or method 9659 (geographic 3D to 2D)
    bool IsConcatenated() const;    // type 2
    // 0 all, 1 conversions, 2 transformations, 3 concatenated, 4 either of the last two.
    bool MatchesTypeFilter(unsigned filter) const;
    // Every step of a chain must be reversible; a step without method is not.
    bool IsReversible() const;
    std::string GetScopeText() const;

    // The first parameter value whose parameter_code equals the code; null when none.
    CoordOpParmVal* FindParameterValue(std::int32_t parameterCode) const;

    // Parameters 8605 to 8611 in metres, radians and unity for a Helmert or a
    // Molodensky-Badekas method (its evaluation point aside).
    // A value whose unit is not resolved is left 0 and named in problems.
    Domain::DatumShiftParms GetHelmertParameters(StringList* problems = nullptr) const;
    Domain::PolynomialParms GetPolynomialParameters() const;
    Domain::BinGridParms GetBinGridParameters() const;
    Domain::TransformationSummary GetTransformationSummary() const;
    // The method's code and name, and each of its parameters with this operation's value
    // in the method's order; both are left as they are when there is no method.
    void SummariseMethod(Domain::EntitySummary& methodSummary, std::vector<Domain::ParmSummary>& parameters) const;

    void SetTypeText(const std::string& text);
    std::string GetTypeText() const;

    CoordRefSys* GetSourceCRS() const { return sourceCRS; }
    void SetSourceCRS(CoordRefSys* value) { sourceCRS = value; }
    CoordRefSys* GetTargetCRS() const { return targetCRS; }
    void SetTargetCRS(CoordRefSys* value) { targetCRS = value; }
    CoordOpMethod* GetMethod() const { return method; }
    void SetMethod(CoordOpMethod* value) { method = value; }
    UOM* GetSourceDifferenceUOM() const { return sourceDifferenceUOM; }
    void SetSourceDifferenceUOM(UOM* value) { sourceDifferenceUOM = value; }
    UOM* GetTargetDifferenceUOM() const { return targetDifferenceUOM; }
    void SetTargetDifferenceUOM(UOM* value) { targetDifferenceUOM = value; }
    const std::vector<CoordOp*>& GetSteps() const { return steps; }
    void SetSteps(std::vector<CoordOp*> list) { steps = std::move(list); }
    const std::vector<CoordOpParmVal*>& GetParameterValues() const { return parameterValues; }
    void SetParameterValues(std::vector<CoordOpParmVal*> list) { parameterValues = std::move(list); }

    std::int32_t coord_op_code = 0;
    std::string coord_op_name;
    std::int32_t coord_op_type = 0;  // CoordOpType index
    std::int32_t source_crs_code = 0;
    std::int32_t target_crs_code = 0;
    std::string coord_tfm_version;
    std::int32_t coord_op_variant = 0;
    std::int32_t area_of_use_code = 0;
    std::string coord_op_scope;
    double coord_op_accuracy = 0.0;
    std::int32_t coord_op_method_code = 0;
    std::int32_t uom_code_source_coord_diff = 0;
    std::int32_t uom_code_target_coord_diff = 0;
    bool show_operation = true;

private:
    std::int32_t DoGetCode() const override { return coord_op_code; }
    void DoSetCode(std::int32_t code) override { coord_op_code = code; }
    std::string DoGetName() const override { return coord_op_name; }
    void DoSetName(const std::string& name) override { coord_op_name = name; }
    void DoDescribe(DescriptionLines& lines, int level) const override;
    void DoCollectChildIntegrityErrors(IntegrityErrorList& errors, int depth) const override;
    void DoCheckIntegrity() override;

    CoordRefSys* sourceCRS = nullptr;  // references not owned
    CoordRefSys* targetCRS = nullptr;
    CoordOpMethod* method = nullptr;
    UOM* sourceDifferenceUOM = nullptr;
    UOM* targetDifferenceUOM = nullptr;
    std::vector<CoordOp*> steps;
    std::vector<CoordOpParmVal*> parameterValues;
    std::string unknownTypeText;
};

}  // namespace Domain::EPSG
