/*
 * Turns a choice of CRS and operation codes into projections and a conversion chain. Look-ups
 * fetch the records, helpers reduce a CRS to its geographic base, and predicates compare those
 * bases to tell whether a transformation, a link or the way through WGS 84 applies. The resolver
 * combines them, re-links a transformation whose ends do not name the bases, and builds either the
 * direct chain or the WGS 84 one. Results gather in a local record that replaces the caller's only
 * after the chain reports no error.
 */
#include "domain/epsg/crs/CRSSelectionChoice.h"

#include "domain/epsg/crs/MultiCRSSelectionEPSGParms.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/EPSGUtils.h"
#include "domain/epsg/operations/CoordinateTransformation.h"
#include "domain/epsg/operations/CustomConcatenatedOperation.h"
#include "domain/epsg/operations/Projection.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"

#include <memory>
#include <tuple>
#include <vector>

namespace Domain::EPSG {

namespace {

// The kind of a store; "no store" counts as a working store.
int KindOf(const EPSG_DB* store) { return store ? static_cast<int>(store->GetKind()) : static_cast<int>(StoreKind::Working); }

// The first operation stored beside the base CRS, in code order (deprecated
// ones included), one of whose ends is a WGS 84 CRS; null when there is none.
CoordOp* FindWGS84Operation(EPSG_DB* store, std::int32_t baseCode)
{
    if (!store || baseCode == 0 || !store->GetCoordOpDAO())
        return nullptr;
    std::vector<EntitySummary> summaries;
    store->GetCoordOpDAO()->GetSummariesForCRS(baseCode, summaries, true);
    for (const EntitySummary& summary : summaries) {
        CoordOp* operation = store->GetCoordOpDAO()->Get(summary.code);
        if (!operation)
            continue;
        const CoordRefSys* source = operation->GetSourceCRS();
        const CoordRefSys* target = operation->GetTargetCRS();
        // Either end may be WGS 84, so an operation from ED50 to WGS 84 and one stored the other
        // way round both count. An end without a record is passed over.
        if ((source && source->IsWGS84()) || (target && target->IsWGS84()))
            return operation;
    }
    return nullptr;
}

// The transformation re-linked to the two base CRSs: swapped, its source
// stands for the output base CRS.
std::unique_ptr<CoordOp> MakeLinkedTransformation(const CoordOp& transformation, CoordRefSys* inputBase,
                                                  CoordRefSys* outputBase, bool swapped)
{
    // A fresh record is filled so that the stored transformation keeps its own ends. Both bases
    // must be non-null, since their codes and names are read here.
    auto linked = std::make_unique<CoordOp>();
    linked->coord_op_code = transformation.coord_op_code;
    linked->coord_op_type = transformation.coord_op_type;
    linked->coord_op_method_code = transformation.coord_op_method_code;
    linked->SetMethod(transformation.GetMethod());
    linked->SetSteps(transformation.GetSteps());
    linked->SetParameterValues(transformation.GetParameterValues());
    CoordRefSys* source = swapped ? outputBase : inputBase;
    CoordRefSys* target = swapped ? inputBase : outputBase;
    linked->SetSourceCRS(source);
    linked->source_crs_code = source->GetCode();
    linked->SetTargetCRS(target);
    linked->target_crs_code = target->GetCode();
    // For input base ED50 and output base WGS 84 the name is "From ED50 to WGS 84", or "From WGS
    // 84 to ED50" when swapped.
    linked->coord_op_name = "From " + source->GetName() + " to " + target->GetName();
    return linked;
}

}  // namespace

CoordRefSys* LookUpCRS(EPSG_DB* store, std::int32_t code)
{
    if (!store || code == 0 || !store->GetCoordRefSysDAO())
        return nullptr;
    return store->GetCoordRefSysDAO()->Get(code);
}

CoordOp* LookUpCoordOp(EPSG_DB* store, std::int32_t code)
{
    if (!store || code == 0 || !store->GetCoordOpDAO())
        return nullptr;
    return store->GetCoordOpDAO()->Get(code);
}

std::int32_t BaseGeographicCRSCode(const CoordRefSys* crs)
{
    if (!crs)
        return 0;
    // A projected CRS such as 23031 answers with the base code held in its own record, 4230,
    // without the base being loaded here.
    if (crs->IsProjected())
        return crs->base_crs_code;
    return crs->IsGeographic() ? crs->GetCode() : 0;
}

CoordRefSys* BaseGeographicCRS(CoordRefSys* crs)
{
    if (!crs)
        return nullptr;
    return crs->IsProjected() ? crs->GetBaseGeographicCRS() : (crs->IsGeographic() ? crs : nullptr);
}

bool IsSameCRS(std::int32_t code1, std::int32_t code2, int storeKind1, int storeKind2)
{
    // Code 4230 in a reference store and in a working store is one CRS. If only one of the two is
    // an EPSG code they differ anyway, so the last line returns false.
    if (IsEPSGCode(code1) && IsEPSGCode(code2))
        return code1 == code2;
    return code1 == code2 && storeKind1 == storeKind2;
}

bool NeedsTransformation(const CRSSelectionChoice& choice)
{
    // This comes before the look-ups, so the answer is true even with no CRS chosen.
    if (choice.alwaysShowTransformation)
        return true;
    const CoordRefSys* input = LookUpCRS(choice.inputCRSStore, choice.inputCRSCode);
    const CoordRefSys* output = LookUpCRS(choice.outputCRSStore, choice.outputCRSCode);
    if (!input || !output || !choice.outputUsed)
        return false;
    const int inputKind = KindOf(choice.inputCRSStore);
    const int outputKind = KindOf(choice.outputCRSStore);
    if (IsSameCRS(input->GetCode(), output->GetCode(), inputKind, outputKind))
        return false;
    // ED50 / UTM zones 31N and 32N, 23031 and 23032, share base 4230 and need none; 23031 to 32631
    // compares 4230 with 4326 and does.
    return !IsSameCRS(BaseGeographicCRSCode(input), BaseGeographicCRSCode(output), inputKind, outputKind);
}

bool CanUseWGS84Route(const CRSSelectionChoice& choice)
{
    const CoordRefSys* input = LookUpCRS(choice.inputCRSStore, choice.inputCRSCode);
    const CoordRefSys* output = LookUpCRS(choice.outputCRSStore, choice.outputCRSCode);
    // A base code of 0 marks a CRS that is neither projected nor geographic. It has no base to
    // carry to WGS 84, so the route is refused.
    return input && output && choice.outputUsed && BaseGeographicCRSCode(input) != 0 &&
           BaseGeographicCRSCode(output) != 0;
}

bool NeedsLink(const CRSSelectionChoice& choice, std::int32_t crsCode, EPSG_DB* store)
{
    if (!store || !choice.transformationStore)
        return false;
    const CoordOp* transformation = LookUpCoordOp(choice.transformationStore, choice.transformationCode);
    const std::int32_t baseCode = BaseGeographicCRSCode(LookUpCRS(store, crsCode));
    if (!transformation || baseCode == 0)
        return false;
    if (baseCode != SourceCRSCode(*transformation) && baseCode != TargetCRSCode(*transformation))
        return true;
    // The codes agree here, but a user code repeated in a store of another kind may name a
    // different CRS, so the match stands only when the kinds agree.
    return !IsEPSGCode(baseCode) && KindOf(store) != KindOf(choice.transformationStore);
}

bool ResolveCRSSelection(const CRSSelectionChoice& choice, CoordRefSys* wgs84CRS2D, CoordOp* geog3DTo2DConversion,
                         const std::string& databasesFolder, MultiCRSSelectionEPSGParms& parms, std::string& reason)
{
    CoordRefSys* inputCRS = LookUpCRS(choice.inputCRSStore, choice.inputCRSCode);
    if (!inputCRS) {
        reason = "Please select the existing CRS.";
        return false;
    }
    CoordRefSys* outputCRS = LookUpCRS(choice.outputCRSStore, choice.outputCRSCode);
    if (!outputCRS) {
        reason = "Please select the new CRS.";
        return false;
    }
    // Through WGS 84 the two transformations to WGS 84 make the way: the
    // transformation row is not used.
    const bool route = choice.viaWGS84 && CanUseWGS84Route(choice);
    CoordOp* transformation =
        route ? nullptr : LookUpCoordOp(choice.transformationStore, choice.transformationCode);
    // On the WGS 84 route the row may stay empty. Otherwise it must be filled when the bases
    // differ, and also when alwaysShowTransformation is set, even for equal bases.
    if (!route && NeedsTransformation(choice) && !transformation) {
        reason = "Please select the transformation.";
        return false;
    }

    // Everything made from here on is owned by this record until it is handed over.
    MultiCRSSelectionEPSGParms resolved;
    std::string ignored;
    resolved.inputProjection = Projection::Create(inputCRS, ignored);
    if (!resolved.inputProjection) {
        reason = "Unable to create projection from input CRS.";
        return false;
    }
    resolved.outputProjection = Projection::Create(outputCRS, ignored);
    if (!resolved.outputProjection) {
        reason = "Unable to create projection from output CRS.";
        return false;
    }

    CoordRefSys* inputBase = BaseGeographicCRS(inputCRS);
    CoordRefSys* outputBase = BaseGeographicCRS(outputCRS);
    // These are the first ones found beside each base; on the WGS 84 route the chosen
    // transformations replace them further down.
    resolved.inputWGS84Operation = FindWGS84Operation(choice.inputCRSStore, BaseGeographicCRSCode(inputCRS));
    resolved.outputWGS84Operation = FindWGS84Operation(choice.outputCRSStore, BaseGeographicCRSCode(outputCRS));

    CoordOp* direct = transformation;
    const bool inputNeedsLink = NeedsLink(choice, choice.inputCRSCode, choice.inputCRSStore);
    const bool outputNeedsLink = NeedsLink(choice, choice.outputCRSCode, choice.outputCRSStore);
    // Both bases are dereferenced while linking, so if either is missing the transformation is
    // used as stored.
    if (transformation && (inputNeedsLink || outputNeedsLink) && inputBase && outputBase) {
        bool swapped = false;
        // With neither end matched the codes cannot tell the roles apart, so the user's choice
        // decides, but only for a reversible transformation.
        if (inputNeedsLink && outputNeedsLink)
            swapped = transformation->IsReversible() && choice.linkSwapped;
        else if (inputNeedsLink)
            // The output base names one end and keeps that role.
            swapped = SourceCRSCode(*transformation) == outputBase->GetCode();
        else
            swapped = TargetCRSCode(*transformation) == inputBase->GetCode();
        // Take a transformation from 4230 to 4326 with output base 4230 and a user base for the
        // input: its source equals the output base, so swapped is true and the linked record runs
        // from 4230 to the user base.
        resolved.linkedTransformation = MakeLinkedTransformation(*transformation, inputBase, outputBase, swapped);
        direct = resolved.linkedTransformation.get();
    }

    resolved.viaWGS84 = choice.viaWGS84;
    if (route) {
        CoordOp* inputWGS84 =
            LookUpCoordOp(choice.inputWGS84TransformationStore, choice.inputWGS84TransformationCode);
        if (!inputWGS84 && !(inputBase && inputBase->IsWGS84())) {
            reason = "Please select the Input WGS84 transformation";
            return false;
        }
        CoordOp* outputWGS84 =
            LookUpCoordOp(choice.outputWGS84TransformationStore, choice.outputWGS84TransformationCode);
        if (!outputWGS84 && !(outputBase && outputBase->IsWGS84())) {
            reason = "Please select the Output WGS84 transformation";
            return false;
        }
        // A transformation of another datum would put its shift on this one.
        const auto linksWithWGS84 = [](const CoordOp& operation, const CoordRefSys* base) {
            const CoordRefSys* source = operation.GetSourceCRS();
            const CoordRefSys* target = operation.GetTargetCRS();
            const std::int32_t baseCode = base ? base->GetCode() : 0;
            // Base 4230 accepts an operation from 4230 to WGS 84 or from WGS 84 to 4230, but not
            // one from 4277 to WGS 84.
            return (SourceCRSCode(operation) == baseCode && target && target->IsWGS84()) ||
                   (TargetCRSCode(operation) == baseCode && source && source->IsWGS84());
        };
        for (const auto& [operation, base, field] :
             {std::tuple{inputWGS84, inputBase, "Input CRS <--> WGS84:"},
              std::tuple{outputWGS84, outputBase, "Output CRS <--> WGS84:"}}) {
            if (operation && !linksWithWGS84(*operation, base)) {
                reason = std::string("The ") + field + " transformation " + operation->GetCodeAndName(" ") +
                         " does not link " + (base ? base->GetCodeAndName(" ") : std::string("the CRS's datum")) +
                         " with WGS 84: choose one between them, or untick Apply transformation through WGS 84.";
                return false;
            }
        }
        // The input side goes first. ED50 to OSGB36 gives two entries, while a base that is WGS 84
        // with nothing chosen adds none.
        for (CoordOp* operation : {inputWGS84, outputWGS84})
            if (operation)
                resolved.operations.push_back(operation);
        resolved.conversion = std::make_unique<CustomConcatenatedOperation>(resolved.operations, inputCRS, outputCRS,
                                                                           databasesFolder, true);
        if (inputWGS84)
            resolved.inputWGS84Operation = inputWGS84;
        if (outputWGS84)
            resolved.outputWGS84Operation = outputWGS84;
    } else {
        // The linked record, when there is one, takes the stored one's place in the chain. With
        // equal bases and nothing chosen the list stays empty.
        if (direct)
            resolved.operations = {direct};
        resolved.conversion = std::make_unique<CustomConcatenatedOperation>(resolved.operations, inputCRS, outputCRS,
                                                                           databasesFolder, false);
    }
    if (resolved.conversion->HasError()) {
        reason = "Unable to convert between CRS " + inputCRS->GetCodeAndName(" ") + " and CRS " +
                 outputCRS->GetCodeAndName(" ") + "\n\n" + resolved.conversion->GetErrorText();
        return false;
    }

    resolved.inputGeogCRS = inputBase;
    resolved.inputCRS = inputCRS;
    resolved.inputWGS84CRS = wgs84CRS2D;
    resolved.outputGeogCRS = outputBase;
    resolved.outputCRS = outputCRS;
    resolved.outputWGS84CRS = wgs84CRS2D;
    resolved.geog3DTo2DConversion = geog3DTo2DConversion;
    // The stored transformation is handed over here, even when the chain runs on the linked
    // record.
    resolved.transformation = transformation;
    resolved.outputUnitFactor = outputCRS->GetLinearUnitFactor();
    // Only now is the caller's record touched. The move passes on ownership without relocating the
    // owned objects, so the plain pointer to the linked record in operations stays good.
    parms = std::move(resolved);
    return true;
}

}  // namespace Domain::EPSG
