/*
 * Turns a header's transformation records into coordinate operations in the working store and
 * compares each with the reference store's operation where one is found. Each record is joined by
 * its transformation number to its name and detail records and to the methods and CRSs mapped
 * before it, so those maps must be filled first. The resulting operation is kept under the same
 * number for later lookups. A separate step then adds the 3D to 2D conversions that the working
 * store lacks, which needs its CRSs to be stored already.
 */
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/StringUtils.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/EPSGUtils.h"
#include "domain/px11/epsg/Px11ToEPSGMapperStore.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/px11/header/Px11EntitiesHC.h"

namespace Domain {

namespace {

constexpr std::int32_t ConversionType = 0;
constexpr std::int32_t TransformationType = 1;
// This method code decides whether an operation counts as a conversion, and it is also what shows
// that a 3D and 2D pair is already linked.
constexpr std::int32_t Geographic3DTo2DMethod = 9659;
const std::string OperationTable = "epsg_coordoperation";

// The direction matters: operations are looked up and created from source to target, here from the
// 3D form to the 2D one.
struct CRSPair {
    std::int32_t source;
    std::int32_t target;
};

// The geographic 3D CRSs and their 2D forms that a file's positions may need to pass between.
constexpr CRSPair Geographic3DTo2DPairs[] = {
    {4979, 4326}, {7816, 8888}, {7657, 9053}, {7659, 9054},
    {7661, 9055}, {7663, 9056}, {7665, 9057}, {9754, 9755},
};

}  // namespace

// The text is source, a space and version, so "EPSG" and "10.076" give "EPSG 10.076". A later
// record with the same number replaces the earlier text.
void Px11ToEPSGMapper::CollectTransformationSources(const HCTransformations& transformations)
{
    for (const Px11::HC_CoordinateTransformationImplicitIdentification& record : transformations)
        transformationSources[record.CoordinateTransformationNumber] =
            record.SourceOfEPSGCompliantDatabaseReferenced + " " + record.VersionOfEPSGCompliantDatabaseReferenced;
}

void Px11ToEPSGMapper::MapTransformations(HCTransformations& transformations, HCTransformationNames& names,
                                          HCTransformationDetails& details)
{
    EPSG::CoordOp_EPSG_DAO* dao = working->GetCoordOpDAO();
    for (Px11::HC_CoordinateTransformationImplicitIdentification& record : transformations) {
        record.SetAuxText(record.VersionOfEPSGCompliantDatabaseReferenced);
        const std::int32_t number = record.CoordinateTransformationNumber;
        const std::int32_t code = ApplyNullCode(record.EPSGCoordinateOperationCode);
        // The build step runs only when the working store has nothing under this code. An
        // operation already there is taken unchanged, and the record then serves for comparison
        // alone.
        EPSG::CoordOp* operation = TakeOrCreate<EPSG::CoordOp>(dao, code, [&](EPSG::CoordOp& created) {
            created.SetName(Utils::DecodeUnicodeEscapes(record.TransformationName));
            created.coord_op_type = TransformationType;
            if (const EPSG::CoordOpMethod* method = FindMapped(transformationMethodMap, number)) {
                created.coord_op_method_code = method->GetCode();
                // The header has no type of its own here, so the type follows the method: 9659
                // turns the 1 set above into 0.
                if (created.coord_op_method_code == Geographic3DTo2DMethod)
                    created.coord_op_type = ConversionType;
            }
            // The first name record with this number gives the accuracy; later ones are ignored
            // here, though the comparison does check them.
            for (const Px11::HC_CoordinateTransformationName& name : names) {
                if (name.CoordinateTransformationNumber == number) {
                    created.coord_op_accuracy = name.TransformationAccuracy.GetValue();
                    break;
                }
            }
            // Again only the first matching record counts. Each end is filled on its own, so a CRS
            // number without a mapped CRS leaves just that code as constructed.
            for (const Px11::HC_CoordinateTransformationDetails& detail : details) {
                if (detail.CoordinateTransformationNumber != number)
                    continue;
                if (const EPSG::CoordRefSys* source = FindMapped(crsMap, detail.SourceCRSNumber))
                    created.source_crs_code = source->GetCode();
                if (const EPSG::CoordRefSys* target = FindMapped(crsMap, detail.TargetCRSNumber))
                    created.target_crs_code = target->GetCode();
                break;
            }
            StampTransformationMetaData(created.metadata, number);
        });
        // A refused record gets no map entry, so a lookup by its number gives null, and the loop
        // goes on with the next record.
        if (!operation) {
            AddStoreRefusal(record, "Transformation");
            continue;
        }
        // The comparison may run against the reference store's operation, but the working store's
        // operation is the one mapped and registered below.
        CompareTransformation(CompareTarget(&EPSG::EPSG_DB::GetCoordOpDAO, operation, record, code, "Transformation"),
                              record, names, details);
        transformationMap[number] = operation;
        RegisterEntity(operation, record);
    }
}

void Px11ToEPSGMapper::CompareTransformation(const EPSG::CoordOp* transformation,
                                             const Px11::HC_CoordinateTransformationImplicitIdentification& record,
                                             const HCTransformationNames& names,
                                             const HCTransformationDetails& details)
{
    if (!transformation)
        return;
    const std::int32_t number = record.CoordinateTransformationNumber;
    if (referenceCheck)
        CheckText(transformation, record, OperationTable, "coord_op_name", FieldLabel(8, "Transformation Name"),
                  transformation->GetName(), record.TransformationName);
    // The expected type is the operation's own, while the other side is derived from its method:
    // 9659 requires 0, every other method 1.
    CheckInteger(transformation, record, OperationTable, "coord_op_type", "type", transformation->coord_op_type,
                 transformation->coord_op_method_code == Geographic3DTo2DMethod ? ConversionType : TransformationType);
    CheckCode(record, "Transformation Method", transformation->coord_op_method_code,
              FindMapped(transformationMethodMap, number));
    for (const Px11::HC_CoordinateTransformationName& name : names) {
        if (name.CoordinateTransformationNumber != number)
            continue;
        // An unknown accuracy becomes 0.0 on both sides, so a stored -1.0 and an absent value in
        // the file compare as equal instead of giving a message.
        const double expected = transformation->coord_op_accuracy > 0.0 ? transformation->coord_op_accuracy : 0.0;
        const double found = name.TransformationAccuracy.IsPresent() ? name.TransformationAccuracy.GetValue() : 0.0;
        CheckDouble(transformation, name, OperationTable, "coord_op_accuracy", FieldLabel(9, "Accuracy"), expected,
                    found);
    }
    // Source and target CRS are compared for transformations only; a conversion is done at this
    // point.
    if (transformation->coord_op_type != TransformationType)
        return;
    for (const Px11::HC_CoordinateTransformationDetails& detail : details) {
        if (detail.CoordinateTransformationNumber != number)
            continue;
        CheckCode(detail, "Source CRS", transformation->source_crs_code, FindMapped(crsMap, detail.SourceCRSNumber));
        CheckCode(detail, "Target CRS", transformation->target_crs_code, FindMapped(crsMap, detail.TargetCRSNumber));
    }
}

void Px11ToEPSGMapper::CreateMissingTransformations()
{
    for (const CRSPair& pair : Geographic3DTo2DPairs)
        CreateMissingTransformation(pair.source, pair.target);
}

// Does nothing unless both CRSs are in the working store and no 9659 operation runs between them
// in this direction.
void Px11ToEPSGMapper::CreateMissingTransformation(std::int32_t sourceCode, std::int32_t targetCode)
{
    EPSG::CoordRefSys_EPSG_DAO* crsDAO = working->GetCoordRefSysDAO();
    if (!crsDAO->Exists(sourceCode) || !crsDAO->Exists(targetCode))
        return;
    EPSG::CoordOp_EPSG_DAO* dao = working->GetCoordOpDAO();
    std::vector<EPSG::CoordOp*> operations;
    dao->GetOperationsBetween(sourceCode, targetCode, operations);
    // An operation by another method between the same two CRSs does not count as the link, so the
    // conversion is still created beside it.
    for (const EPSG::CoordOp* operation : operations) {
        if (operation && operation->coord_op_method_code == Geographic3DTo2DMethod)
            return;
    }
    // Built whole and stored by one Create, so no half-made operation is ever stored.
    auto operation = std::make_unique<EPSG::CoordOp>();
    operation->SetName("WGS 84 (3D) to WGS 84 (2D)");
    operation->coord_op_type = ConversionType;
    operation->coord_op_method_code = Geographic3DTo2DMethod;
    operation->source_crs_code = sourceCode;
    operation->target_crs_code = targetCode;
    operation->coord_op_accuracy = 0.0;
    // Copied now because release() below empties the pointer and Create may destroy the operation,
    // while the messages after it still need the name.
    const std::string name = operation->GetName();
    // Opening the transaction, Create and Commit are all inside the try, so a standard exception
    // from any of them becomes a general error and mapping can go on.
    try {
        EPSG::StoreTransactionGuard transaction(*working);
        // With the caches on, the store keeps what it stored; a refused operation is destroyed by Create.
        const EPSG::CoordOp* stored = dao->Create(operation.release());
        if (!stored) {
            transaction.Rollback();
            AddGeneralError("Missing transformation \"" + name + "\" could not be created");
            return;
        }
        transaction.Commit();
    } catch (const std::exception& error) {
        AddGeneralError("Missing transformation \"" + name + "\" could not be created: " + error.what());
        return;
    }
    // Reached only after Commit has returned, so the note is never given for an operation that was
    // rolled back.
    AddCreationNote("Missing transformation \"" + name + "\" was automatically created");
}

}  // namespace Domain
