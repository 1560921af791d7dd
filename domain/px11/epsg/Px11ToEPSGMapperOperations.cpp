/*
 * Maps the operation parameters, methods and projections of a header to entities of the working
 * store and compares them with their targets. The order of the passes matters:
 * MapOperationParameters records the codes given to parameters without one, MapOperationMethods
 * uses them to attach parameters to new methods and fills the method maps, and MapProjections
 * links each projection to its method through projectionMethodMap. Projection records are joined
 * by CRS number, transformation records by transformation number.
 */
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/StringUtils.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/EPSGUtils.h"
#include "domain/px11/epsg/Px11ToEPSGMapperStore.h"
#include "domain/epsg/store/CoordOpMethod_EPSG_DAO.h"
#include "domain/epsg/store/CoordOpParm_EPSG_DAO.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/px11/header/Px11EntitiesHC.h"

namespace Domain {

namespace {

constexpr std::int32_t ConversionType = 0;
const std::string ParameterTable = "epsg_coordoperationparam";
const std::string MethodTable = "epsg_coordoperationmethod";
const std::string OperationTable = "epsg_coordoperation";

}  // namespace

// Gives the code under which a parameter record is known in the working store: the header's code
// if there is one, otherwise the code noted when the parameter was created. The lookup goes by the
// address of the record, so callers must pass the element itself, not a copy, and the record
// containers must not be reallocated between the passes. The result is 0 if no code was noted, as
// for a parameter the store refused.
std::int32_t Px11ToEPSGMapper::ParameterCodeOf(const Record& record, std::int32_t headerCode) const
{
    if (headerCode != 0)
        return headerCode;
    const auto created = createdParameterCodes.find(&record);
    return created != createdParameterCodes.end() ? created->second : 0;
}

// Shared by the three kinds of parameter record. The transformation flag decides what stampNumber
// means: a transformation number if set, otherwise a CRS number. The name and sign reversal from
// the header serve only to build a parameter; one taken from the store keeps its own, and the
// header's name is then just compared with it.
void Px11ToEPSGMapper::MapOperationParameter(const Record& record, std::int32_t code, const std::string& name,
                                             bool signReversal, std::int32_t stampNumber, bool transformation,
                                             const char* kind, const std::string& nameTitle)
{
    EPSG::CoordOpParm_EPSG_DAO* dao = working->GetCoordOpParmDAO();
    EPSG::CoordOpParm* parameter = TakeOrCreate<EPSG::CoordOpParm>(dao, code, [&](EPSG::CoordOpParm& created) {
        created.SetName(Utils::DecodeUnicodeEscapes(name));
        created.sign_reversal = signReversal;
        if (transformation)
            StampTransformationMetaData(created.metadata, stampNumber);
        else
            StampCRSMetaData(created.metadata, stampNumber);
    });
    if (!parameter) {
        AddStoreRefusal(record, "Operation parameter");
        return;
    }
    // A record without code is linked to its method and values by the code the store gave.
    if (code == 0)
        createdParameterCodes[&record] = parameter->GetCode();
    CompareOperationParameter(CompareTarget(&EPSG::EPSG_DB::GetCoordOpParmDAO, parameter, record, code, kind), record,
                              name, nameTitle);
    RegisterEntity(parameter, record);
}

void Px11ToEPSGMapper::CompareOperationParameter(const EPSG::CoordOpParm* parameter, const Record& record,
                                                 const std::string& name, const std::string& nameTitle)
{
    if (parameter && referenceCheck)
        CheckText(parameter, record, ParameterTable, "parameter_name", FieldLabel(5, nameTitle), parameter->GetName(),
                  name);
}

// Reduces the three record types to the arguments of MapOperationParameter. Projection parameter
// records bring no sign reversal, so false is passed for them, while the other two count a flag
// above 0 as reversed.
void Px11ToEPSGMapper::MapOperationParameters(HCProjectionParameters& projectionParameters,
                                              HCFileParameters& fileParameters,
                                              HCTransformationParameters& transformationParameters)
{
    for (const Px11::HC_ProjectionParameterDetails& record : projectionParameters)
        MapOperationParameter(record, ApplyNullCode(record.EPSGCoordinateOperationParameterCode), record.ParameterName,
                              false, record.CRSNumber, false, "Projection parameter", "Parameter Name");
    for (const Px11::HC_TransformationParameterFileDetails& record : fileParameters)
        MapOperationParameter(record, ApplyNullCode(record.CoordinateOperationParameterCode), record.ParameterFileName,
                              record.OperationParameterSignReversal > 0, record.CoordinateTransformationNumber, true,
                              "Transformation file parameter", "Parameter File Name");
    for (const Px11::HC_TransformationParameterDetails& record : transformationParameters)
        MapOperationParameter(record, ApplyNullCode(record.CoordinateOperationParameterCode), record.ParameterName,
                              record.OperationParameterSignReversal > 0, record.CoordinateTransformationNumber, true,
                              "Transformation parameter", "Parameter Name");
}

// Returns the working store's method for a record, or null if it could not be stored or read back;
// reporting that is left to the caller. A method that already exists is used as it is, and name,
// flag and usages from the header are ignored. A new one is stored before its parameter usages,
// because these rows need the method code, which for a record without code is known only after
// storing.
EPSG::CoordOpMethod* Px11ToEPSGMapper::MapOperationMethod(const Record& record, std::int32_t code,
                                                          const std::string& name, bool reversible,
                                                          std::int32_t stampNumber, bool transformation,
                                                          const std::vector<ParameterUsage>& usages)
{
    EPSG::CoordOpMethod_EPSG_DAO* dao = working->GetCoordOpMethodDAO();
    std::int32_t methodCode = code;
    if (!dao->Exists(code)) {
        auto created = std::make_unique<EPSG::CoordOpMethod>();
        created->SetCode(code);
        created->SetName(Utils::DecodeUnicodeEscapes(name));
        created->reverse_op = reversible;
        if (transformation)
            StampTransformationMetaData(created->metadata, stampNumber);
        else
            StampCRSMetaData(created->metadata, stampNumber);
        const EPSG::CoordOpMethod* stored = CreateInStore(dao, std::move(created));
        if (!stored)
            return nullptr;
        // A method without code is found again by the code the store gave it.
        methodCode = stored->GetCode();
        EPSG::CoordOpParm_EPSG_DAO* parameterDAO = working->GetCoordOpParmDAO();
        std::int32_t sortOrder = 0;
        const Record* previousKind = nullptr;
        for (const ParameterUsage& usage : usages) {
            // Each kind of parameter record counts its sort order from 1.
            if (!previousKind || previousKind->RecordType != usage.record->RecordType)
                sortOrder = 0;
            previousKind = usage.record;
            // The number is advanced before the parameter code is looked at, so a parameter passed
            // over leaves a gap: with the second of three refused, the others keep 1 and 3. Two
            // numeric parameters followed by one file parameter are numbered 1, 2 and 1.
            ++sortOrder;
            const std::int32_t parameterCode = ParameterCodeOf(*usage.record, ApplyNullCode(usage.code));
            // A parameter the store refused names nothing; a row that cannot be written is passed over.
            if (parameterCode != 0)
                parameterDAO->InsertParameterUsage(methodCode, parameterCode, sortOrder, usage.signReversal);
        }
    }
    // The method is fetched only after the usage rows are written, since the comparison that
    // follows counts and searches its parameters.
    return Adopt(dao->Get(methodCode));
}

// Both loops first gather the parameter records that share the method record's number, since a new
// method is stored together with its usages. The parameters themselves must have been mapped
// before, or ParameterCodeOf finds no code for those the header leaves uncoded. The method maps
// filled here are needed later by the projections and the parameter values.
void Px11ToEPSGMapper::MapOperationMethods(HCProjectionMethods& projectionMethods,
                                           HCProjectionParameters& projectionParameters,
                                           HCTransformationMethods& transformationMethods,
                                           HCTransformationParameters& transformationParameters,
                                           HCFileParameters& fileParameters)
{
    // Binds the method DAO once for both loops, which differ only in record type and label.
    const auto target = [&](EPSG::CoordOpMethod* method, const Record& record, std::int32_t code, const char* kind) {
        return CompareTarget(&EPSG::EPSG_DB::GetCoordOpMethodDAO, method, record, code, kind);
    };

    for (const Px11::HC_ProjectionMethodDetails& record : projectionMethods) {
        const std::int32_t code = ApplyNullCode(record.EPSGCoordinateOperationMethodCode);
        std::vector<ParameterUsage> usages;
        for (const Px11::HC_ProjectionParameterDetails& parameter : projectionParameters) {
            if (parameter.CRSNumber == record.CRSNumber)
                usages.push_back({&parameter, parameter.EPSGCoordinateOperationParameterCode, true});
        }
        // The record brings no flag for reversibility to this call, so a new projection method is
        // always stored as reversible; a transformation method below takes it from its record.
        EPSG::CoordOpMethod* method = MapOperationMethod(record, code, record.CoordinateOperationMethodName, true,
                                                         record.CRSNumber, false, usages);
        if (!method) {
            AddStoreRefusal(record, "Projection method");
            continue;
        }
        CompareProjectionMethod(target(method, record, code, "Projection method"), record, projectionParameters);
        projectionMethodMap[record.CRSNumber] = method;
        RegisterEntity(method, record);
    }

    for (const Px11::HC_CoordinateTransformationMethodDetails& record : transformationMethods) {
        const std::int32_t code = ApplyNullCode(record.CoordinateOperationMethodCode);
        // Unlike a projection method, a transformation method without code is not created. It is
        // passed over without a message and gets no entry in transformationMethodMap, so parameter
        // values with that number are reported later as having no method.
        if (code == 0)
            continue;
        const std::int32_t number = record.CoordinateTransformationNumber;
        std::vector<ParameterUsage> usages;
        // Numeric parameters are gathered before file parameters. MapOperationMethod restarts its
        // numbering where the record type changes, so the two kinds have to stay in separate runs
        // and must not be mixed.
        for (const Px11::HC_TransformationParameterDetails& parameter : transformationParameters) {
            if (parameter.CoordinateTransformationNumber == number)
                usages.push_back({&parameter, parameter.CoordinateOperationParameterCode,
                                  parameter.OperationParameterSignReversal != 0});
        }
        for (const Px11::HC_TransformationParameterFileDetails& parameter : fileParameters) {
            if (parameter.CoordinateTransformationNumber == number)
                usages.push_back({&parameter, parameter.CoordinateOperationParameterCode,
                                  parameter.OperationParameterSignReversal != 0});
        }
        EPSG::CoordOpMethod* method = MapOperationMethod(record, code, record.CoordinateOperationMethodName,
                                                         record.OperationReversibleFlag > 0, number, true, usages);
        if (!method) {
            AddStoreRefusal(record, "Transformation method");
            continue;
        }
        CompareTransformationMethod(target(method, record, code, "Transformation method"), record,
                                    transformationParameters, fileParameters);
        transformationMethodMap[number] = method;
        RegisterEntity(method, record);
    }
}

// Checks that a header parameter is one of the method's own, and compares its name when it is
// found. The parameter code must already be resolved by ParameterCodeOf, so that a parameter
// without header code is sought by the code the store gave it. The error goes to the parameter's
// record, not the method's, and quotes the method code as the header has it, which can be 0 while
// the name comes from the entity.
void Px11ToEPSGMapper::CheckParameterMembership(const EPSG::CoordOpMethod& method, std::int32_t methodRecordCode,
                                                const Record& parameterRecord, std::int32_t parameterCode,
                                                const std::string& parameterName, const std::string& nameTitle)
{
    bool member = false;
    for (const EPSG::CoordOpParm* parameter : method.GetParameters()) {
        if (!parameter || parameter->GetCode() != parameterCode)
            continue;
        member = true;
        if (referenceCheck)
            CheckText(parameter, parameterRecord, ParameterTable, "parameter_name", FieldLabel(5, nameTitle),
                      parameter->GetName(), parameterName);
    }
    if (!member)
        AddRecordError(parameterRecord, "Parameter Code " + std::to_string(parameterCode) +
                                            " does not belong to method " + std::to_string(methodRecordCode) + " \"" +
                                            method.GetName() + "\"");
}

// Holds what both kinds of method have in common. The field number of the count is passed in
// because it differs: 9 in a projection method record, 10 in a transformation method record.
void Px11ToEPSGMapper::CompareMethodNameAndCount(const EPSG::CoordOpMethod& method, const Record& record,
                                                 const std::string& name, std::int32_t countField,
                                                 std::int32_t parameterCount)
{
    if (referenceCheck)
        CheckText(&method, record, MethodTable, "coord_op_method_name",
                  FieldLabel(8, "Coordinate Operation Method Name"), method.GetName(), name);
    // No history: the header's count must equal the method's own.
    CheckInteger(&method, record, {}, {}, FieldLabel(countField, "Number of Parameters"),
                 static_cast<std::int32_t>(method.GetParameters().size()), parameterCount);
}

// A null target ends the comparison, membership checks included, so the parameters of a method
// with nothing to compare against give no message here.
void Px11ToEPSGMapper::CompareProjectionMethod(const EPSG::CoordOpMethod* method,
                                               const Px11::HC_ProjectionMethodDetails& record,
                                               const HCProjectionParameters& projectionParameters)
{
    if (!method)
        return;
    CompareMethodNameAndCount(*method, record, record.CoordinateOperationMethodName, 9,
                              record.NumberOfProjectionParameters);
    for (const Px11::HC_ProjectionParameterDetails& parameter : projectionParameters) {
        if (parameter.CRSNumber != record.CRSNumber)
            continue;
        // The method's code goes in as the header gives it, for use in the message only, while the
        // parameter's code is resolved because it decides the match.
        CheckParameterMembership(*method, record.EPSGCoordinateOperationMethodCode, parameter,
                                 ParameterCodeOf(parameter, ApplyNullCode(parameter.EPSGCoordinateOperationParameterCode)),
                                 parameter.ParameterName, "Parameter Name");
    }
}

// Numeric and file parameters are checked against the same method, each under the title of its own
// name field, so that a message points to the right field of the record.
void Px11ToEPSGMapper::CompareTransformationMethod(const EPSG::CoordOpMethod* method,
                                                   const Px11::HC_CoordinateTransformationMethodDetails& record,
                                                   const HCTransformationParameters& transformationParameters,
                                                   const HCFileParameters& fileParameters)
{
    if (!method)
        return;
    CompareMethodNameAndCount(*method, record, record.CoordinateOperationMethodName, 10, record.NumberOfParameters);
    const std::int32_t number = record.CoordinateTransformationNumber;
    for (const Px11::HC_TransformationParameterDetails& parameter : transformationParameters) {
        if (parameter.CoordinateTransformationNumber == number)
            CheckParameterMembership(*method, record.CoordinateOperationMethodCode, parameter,
                                     ParameterCodeOf(parameter, ApplyNullCode(parameter.CoordinateOperationParameterCode)),
                                     parameter.ParameterName, "Parameter Name");
    }
    for (const Px11::HC_TransformationParameterFileDetails& parameter : fileParameters) {
        if (parameter.CoordinateTransformationNumber == number)
            CheckParameterMembership(*method, record.CoordinateOperationMethodCode, parameter,
                                     ParameterCodeOf(parameter, ApplyNullCode(parameter.CoordinateOperationParameterCode)),
                                     parameter.ParameterFileName, "Parameter File Name");
    }
}

// Runs after the methods, since a new projection takes its method code from projectionMethodMap;
// without an entry there the code keeps its default. An existing projection keeps the method it
// has, and CompareProjection checks that one against the mapped method.
void Px11ToEPSGMapper::MapProjections(HCProjections& projections)
{
    EPSG::CoordOp_EPSG_DAO* dao = working->GetCoordOpDAO();
    for (const Px11::HC_MapProjectionDetails& record : projections) {
        const std::int32_t code = ApplyNullCode(record.EPSGCoordinateOperationCode);
        EPSG::CoordOp* projection = TakeOrCreate<EPSG::CoordOp>(dao, code, [&](EPSG::CoordOp& created) {
            created.SetName(Utils::DecodeUnicodeEscapes(record.ProjectionName));
            created.coord_op_type = ConversionType;
            if (const EPSG::CoordOpMethod* method = FindMapped(projectionMethodMap, record.CRSNumber))
                created.coord_op_method_code = method->GetCode();
            StampCRSMetaData(created.metadata, record.CRSNumber);
        });
        if (!projection) {
            AddStoreRefusal(record, "Projection");
            continue;
        }
        CompareProjection(CompareTarget(&EPSG::EPSG_DB::GetCoordOpDAO, projection, record, code, "Projection"), record);
        projectionMap[record.CRSNumber] = projection;
        RegisterEntity(projection, record);
    }
}

// The name is checked only under referenceCheck, type and method whenever there is a target.
void Px11ToEPSGMapper::CompareProjection(const EPSG::CoordOp* projection, const Px11::HC_MapProjectionDetails& record)
{
    if (!projection)
        return;
    if (referenceCheck)
        CheckText(projection, record, OperationTable, "coord_op_name", FieldLabel(8, "Projection Name"),
                  projection->GetName(), record.ProjectionName);
    // The expected value is the constant and not a field of the record, which is why the label has
    // no field number. It catches a header code that belongs to an operation other than a
    // conversion.
    CheckInteger(projection, record, OperationTable, "coord_op_type", "type", projection->coord_op_type,
                 ConversionType);
    CheckCode(record, "Coordinate Operation Method", projection->coord_op_method_code,
              FindMapped(projectionMethodMap, record.CRSNumber));
}

}  // namespace Domain
