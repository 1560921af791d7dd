/*
 * Collects the parameter values of projections and transformations from the header records, saves
 * them per operation in the working store and compares them with the reference values. Values are
 * gathered by CRS number or transformation number first and saved only when the records of that
 * kind have been read, so that SaveValues gets the whole list of an operation in one call. The
 * pass depends on the method maps, crsMap, transformationMap and the noted parameter codes, so it
 * has to come after the passes that fill them.
 */
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/FileUtils.h"
#include "app/StringUtils.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/px11/epsg/Px11ToEPSGMapperStore.h"
#include "domain/epsg/store/CoordOpParmVal_EPSG_DAO.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/px11/header/Px11EntitiesHC.h"

namespace Domain {

namespace {

const std::string ValueTable = "epsg_coordoperationparamvalue";

// The values of one operation in the order they were accepted; owned, since
// the store keeps none while its caches are off.
using ValueList = std::vector<std::unique_ptr<EPSG::CoordOpParmVal>>;

// The pointers belong to the given list and are valid only as long as it is; here they are used
// just for the duration of a SaveValues call.
std::vector<EPSG::CoordOpParmVal*> Borrowed(const ValueList& values)
{
    std::vector<EPSG::CoordOpParmVal*> list;
    list.reserve(values.size());
    for (const auto& value : values)
        list.push_back(value.get());
    return list;
}

}  // namespace

// Looks for the first value of a parameter in the reference version of an operation. Null covers
// several cases alike: no reference database, an operation it lacks or cannot deliver, and an
// operation without that parameter. Callers then skip the comparison without a message.
const EPSG::CoordOpParmVal* Px11ToEPSGMapper::FindReferenceValue(std::int32_t operationCode,
                                                                 std::int32_t parameterCode) const
{
    EPSG::CoordOp_EPSG_DAO* referenceDAO = reference ? reference->GetCoordOpDAO() : nullptr;
    if (!referenceDAO || !referenceDAO->Exists(operationCode))
        return nullptr;
    const EPSG::CoordOp* operation = referenceDAO->Get(operationCode);
    if (!operation)
        return nullptr;
    for (const EPSG::CoordOpParmVal* value : operation->GetParameterValues()) {
        if (value && value->parameter_code == parameterCode)
            return value;
    }
    return nullptr;
}

std::unique_ptr<EPSG::CoordOpParmVal> Px11ToEPSGMapper::NewParameterValue(const Record& record,
                                                                          std::int32_t headerCode) const
{
    auto value = std::make_unique<EPSG::CoordOpParmVal>();
    // A record without code names the parameter the store coded for it.
    value->parameter_code = ParameterCodeOf(record, ApplyNullCode(headerCode));
    StampInformationSource(value->metadata);
    return value;
}

// Projection values are handled completely before transformation values. A value the method has no
// room for, or whose method is missing, is reported and dropped, while the other values of the
// operation are still saved. Comparison needs a reference database, saving does not.
void Px11ToEPSGMapper::MapParameterValues(HCProjectionParameters& projectionParameters,
                                          HCFileParameters& fileParameters,
                                          HCTransformationParameters& transformationParameters)
{
    EPSG::CoordOpParmVal_EPSG_DAO* valueDAO = working->GetCoordOpParmValDAO();
    std::map<std::int32_t, ValueList> projectionValues;
    std::map<std::int32_t, ValueList> transformationValues;
    // The first record of each number, to which a failed save is reported.
    std::map<std::int32_t, const Record*> projectionRecords;
    std::map<std::int32_t, const Record*> transformationRecords;

    for (const Px11::HC_ProjectionParameterDetails& record : projectionParameters) {
        const std::int32_t crsNumber = record.CRSNumber;
        auto value = NewParameterValue(record, record.EPSGCoordinateOperationParameterCode);
        value->parameter_value = record.ParameterValue.GetValue();
        if (const EPSG::UOM* unit = FindUnit(record.UnitCode))
            value->uom_code = unit->GetCode();
        // List and first record are entered before the checks below, so each number in the value
        // map also has a record. The save loop relies on that when it dereferences the record
        // pointer. emplace leaves an existing entry alone, which keeps the first record.
        ValueList& list = projectionValues[crsNumber];
        projectionRecords.emplace(crsNumber, &record);
        const EPSG::CoordOpMethod* method = FindMapped(projectionMethodMap, crsNumber);
        if (!method) {
            AddRecordError(record, "unable to find projection method for CRSREF " + std::to_string(crsNumber));
            continue;
        }
        // The list may hold no more values than the method has parameters: with five parameters
        // the sixth record finds a list of size 5 and is turned away.
        if (list.size() >= method->GetParameters().size()) {
            AddRecordError(record, "too many projection parameters for method " + method->GetCodeAndName(" "));
            continue;
        }
        list.push_back(std::move(value));
        if (!reference)
            continue;
        const EPSG::CoordRefSys* crs = FindMapped(crsMap, crsNumber);
        const EPSG::CoordOp* projection = crs ? crs->GetProjection() : nullptr;
        if (!projection)
            continue;
        // The reference is searched with the header's own parameter code, not with one the working
        // store gave, since such a code means nothing in the reference.
        if (const EPSG::CoordOpParmVal* referenceValue =
                FindReferenceValue(projection->GetCode(), record.EPSGCoordinateOperationParameterCode))
            CompareProjectionParameterValue(referenceValue, record, projection->GetCode(),
                                            projection->coord_op_method_code);
    }

    // Numbers without a mapped method or projection are passed over; a missing method has already
    // been reported for each of its records above.
    for (const auto& [crsNumber, list] : projectionValues) {
        const EPSG::CoordRefSys* crs = FindMapped(crsMap, crsNumber);
        const EPSG::CoordOpMethod* method = FindMapped(projectionMethodMap, crsNumber);
        const EPSG::CoordOp* projection = crs ? crs->GetProjection() : nullptr;
        if (!method || !projection)
            continue;
        if (!valueDAO->SaveValues(projection->GetCode(), method->GetCode(), Borrowed(list)))
            AddRecordError(*projectionRecords[crsNumber],
                           "unable to save the parameter values of projection " + projection->GetCodeAndName(" "));
    }

    // Takes over the value and returns whether it was kept; a rejected value is destroyed on
    // return. File and numeric parameters of a transformation share one list and so one limit:
    // with three parameters in the method, one file value leaves room for two numeric ones.
    const auto acceptTransformationValue = [&](const Record& record, std::int32_t number,
                                               std::unique_ptr<EPSG::CoordOpParmVal> value) -> bool {
        ValueList& list = transformationValues[number];
        transformationRecords.emplace(number, &record);
        const EPSG::CoordOpMethod* method = FindMapped(transformationMethodMap, number);
        if (!method) {
            AddRecordError(record, "unable to find method for COTRANSREF " + std::to_string(number));
            return false;
        }
        if (list.size() >= method->GetParameters().size()) {
            AddRecordError(record, "too many transformation parameters for method " + method->GetCodeAndName(" "));
            return false;
        }
        list.push_back(std::move(value));
        return true;
    };
    // Gives the mapped operation, not one from the reference database; FindReferenceValue looks up
    // its code there afterwards. Without a reference the result is null, which switches the
    // comparison off.
    const auto referenceOperation = [&](std::int32_t number) -> const EPSG::CoordOp* {
        return reference ? FindMapped(transformationMap, number) : nullptr;
    };

    for (const Px11::HC_TransformationParameterFileDetails& record : fileParameters) {
        const std::int32_t number = record.CoordinateTransformationNumber;
        auto value = NewParameterValue(record, record.CoordinateOperationParameterCode);
        // Grid files are looked for by base name in the grid folders only.
        value->param_value_file_ref = Utils::GetFileName(Utils::DecodeUnicodeEscapes(record.ParameterFileNameValue));
        if (!acceptTransformationValue(record, number, std::move(value)))
            continue;
        if (const EPSG::CoordOp* operation = referenceOperation(number)) {
            if (const EPSG::CoordOpParmVal* referenceValue =
                    FindReferenceValue(operation->GetCode(), record.CoordinateOperationParameterCode))
                CompareTransformationFileParameterValue(referenceValue, record, operation->GetCode(),
                                                        operation->coord_op_method_code);
        }
    }

    // This loop has to follow the file parameters only in so far as the order in the list matters:
    // file values come first, and when there are too many, it is numeric ones that are refused.
    for (const Px11::HC_TransformationParameterDetails& record : transformationParameters) {
        const std::int32_t number = record.CoordinateTransformationNumber;
        auto value = NewParameterValue(record, record.CoordinateOperationParameterCode);
        value->parameter_value = record.ParameterValue.GetValue();
        if (const EPSG::UOM* unit = FindUnit(record.UnitCode))
            value->uom_code = unit->GetCode();
        if (!acceptTransformationValue(record, number, std::move(value)))
            continue;
        if (const EPSG::CoordOp* operation = referenceOperation(number)) {
            if (const EPSG::CoordOpParmVal* referenceValue =
                    FindReferenceValue(operation->GetCode(), record.CoordinateOperationParameterCode))
                CompareTransformationParameterValue(referenceValue, record, operation->GetCode(),
                                                    operation->coord_op_method_code);
        }
    }

    for (const auto& [number, list] : transformationValues) {
        const EPSG::CoordOp* operation = FindMapped(transformationMap, number);
        if (!operation)
            continue;
        // The method code comes from the operation itself, whereas projections take it from the
        // mapped method. The list can be empty here, since a number is entered even if its records
        // were all rejected.
        if (!valueDAO->SaveValues(operation->GetCode(), operation->coord_op_method_code, Borrowed(list)))
            AddRecordError(*transformationRecords[number],
                           "unable to save the parameter values of transformation " + operation->GetCodeAndName(" "));
    }
}

// In a sexagesimal unit the digits pack degrees, minutes and seconds, so 44.3 can stand for 44
// degrees 30 minutes and a numeric difference would not be an angle. Such values are compared as
// text, using the header's own spelling. With another unit, or none found, the numbers are
// compared.
void Px11ToEPSGMapper::CompareProjectionParameterValue(const EPSG::CoordOpParmVal* referenceValue,
                                                       const Px11::HC_ProjectionParameterDetails& record,
                                                       std::int32_t operationCode, std::int32_t methodCode)
{
    const EPSG::UOM* unit = FindUnit(record.UnitCode);
    if (unit && unit->IsSexagesimal())
        CheckText(referenceValue, record, ValueTable, "parameter_value", FieldLabel(8, "Parameter Value"),
                  Utils::FormatGeneralNumber(referenceValue->parameter_value), record.ParameterValue.GetText(), operationCode,
                  methodCode);
    else
        CheckDouble(referenceValue, record, ValueTable, "parameter_value", FieldLabel(8, "Parameter Value"),
                    referenceValue->parameter_value, record.ParameterValue.GetValue(), operationCode, methodCode);
}

void Px11ToEPSGMapper::CompareTransformationFileParameterValue(
    const EPSG::CoordOpParmVal* referenceValue, const Px11::HC_TransformationParameterFileDetails& record,
    std::int32_t operationCode, std::int32_t methodCode)
{
    CheckText(referenceValue, record, ValueTable, "param_value_file_ref", FieldLabel(8, "Parameter File Name"),
              referenceValue->param_value_file_ref, record.ParameterFileNameValue, operationCode, methodCode);
}

// Compares as numbers whatever the unit, without the text form that projection parameters use for
// sexagesimal units.
void Px11ToEPSGMapper::CompareTransformationParameterValue(const EPSG::CoordOpParmVal* referenceValue,
                                                           const Px11::HC_TransformationParameterDetails& record,
                                                           std::int32_t operationCode, std::int32_t methodCode)
{
    CheckDouble(referenceValue, record, ValueTable, "parameter_value", FieldLabel(8, "Parameter Value"),
                referenceValue->parameter_value, record.ParameterValue.GetValue(), operationCode, methodCode);
}

}  // namespace Domain
