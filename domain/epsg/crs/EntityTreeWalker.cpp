/*
 * Flattens an EPSG record and the records it refers to into one list of tree nodes, parents before
 * children, with nesting given only by each node's depth. The shared Walk appends the node of its
 * own record, then hands over to the type's WalkChildren, which starts further walkers on related
 * records, so the recursion follows the references between records. CRS walkers also carry a
 * store, from which they look up the operations that start or end at the CRS. The order of the
 * calls is the order of the displayed tree, so moving one moves its whole branch.
 */
#include "domain/epsg/crs/EntityTreeWalker.h"

#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/CoordSys.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/entities/EntityRecords.h"
#include "domain/epsg/entities/Extents.h"
#include "domain/epsg/entities/MethodCodes.h"
#include "domain/epsg/entities/PrimeMeridian.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"

namespace Domain::EPSG {

namespace {

constexpr const char* TransformationsHeading = "Transformations";

// Operations of a CRS's store that start or end at it, deprecated ones too.
std::vector<EntitySummary> OperationsOf(EPSG_DB& store, std::int32_t crsCode)
{
    std::vector<EntitySummary> summaries;
    if (CoordOp_EPSG_DAO* operations = store.GetCoordOpDAO())
        operations->GetSummariesForCRS(crsCode, summaries, true);
    return summaries;
}

}  // namespace

// A null record adds nothing, neither node nor children, which is why the WalkChildren methods
// pass on what a getter returns without testing it. The node must be appended before its children:
// a reader of the flat list finds a node's parent as the nearest earlier one with a smaller depth.
template <class T>
void EntityTreeWalker<T>::Walk(TreeNodeList& nodes, int depth)
{
    if (!record)
        return;
    TreeNode node;
    node.depth = depth;
    node.code = record->GetCode();
    node.name = record->GetName();
    node.entityType = record->GetEntityType();
    node.label = label;
    node.integrityStatus = record->GetIntegrityStatus();
    nodes.push_back(node);
    WalkChildren(nodes, depth + 1);
}

// Walk is defined in this source file, so other files can link only to the instantiations named
// here; a walker for a further record type needs its own line.
template class EntityTreeWalker<Area>;
template class EntityTreeWalker<CoordAxis>;
template class EntityTreeWalker<CoordAxisName>;
template class EntityTreeWalker<CoordOp>;
template class EntityTreeWalker<CoordOpMethod>;
template class EntityTreeWalker<CoordRefSys>;
template class EntityTreeWalker<CoordSys>;
template class EntityTreeWalker<Datum>;
template class EntityTreeWalker<Ellipsoid>;
template class EntityTreeWalker<Extent>;
template class EntityTreeWalker<PrimeMeridian>;
template class EntityTreeWalker<UOM>;

void CoordAxisTreeWalker::WalkChildren(TreeNodeList& nodes, int depth)
{
    CoordAxisNameTreeWalker(record->GetAxisName(), "Coord Axis Name").Walk(nodes, depth);
    UOMTreeWalker(record->GetUOM(), "UOM").Walk(nodes, depth);
}

void CoordOpTreeWalker::WalkChildren(TreeNodeList& nodes, int depth)
{
    CoordOpMethodTreeWalker(record->GetMethod(), "Method").Walk(nodes, depth);
    if (!record->IsConcatenated())
        return;
    const std::vector<CoordOp*>& steps = record->GetSteps();
    for (std::size_t index = 0; index < steps.size(); ++index) {
        // A chain that names itself as its own step would be walked forever.
        if (steps[index] == record)
            continue;
        // The number comes from the position in the chain, so a skipped step leaves a gap: if the
        // second of three is skipped, the labels run 1, 3.
        CoordOpTreeWalker(steps[index], "Concatenated Step " + std::to_string(index + 1)).Walk(nodes, depth);
    }
}

void CoordRefSysTreeWalker::WalkChildren(TreeNodeList& nodes, int depth)
{
    AreaTreeWalker(record->GetArea(), "Area").Walk(nodes, depth);
    ExtentTreeWalker(record->GetExtent(), "Extent").Walk(nodes, depth);
    CoordSysTreeWalker(record->GetCoordSys(), "Coordinate System").Walk(nodes, depth);
    DatumTreeWalker(record->GetDatum(), "Datum").Walk(nodes, depth);

    const std::int32_t ownCode = record->coord_ref_sys_code;
    // Without a store, or without its operation DAO, the CRS is still walked but no operations are
    // listed.
    CoordOp_EPSG_DAO* operations = store ? store->GetCoordOpDAO() : nullptr;
    if (record->IsProjected()) {
        CoordOpTreeWalker(record->GetProjection(), "Projection").Walk(nodes, depth);
        // A CRS naming itself as its base would be walked forever.
        if (record->GetBaseCRS() != record)
            CoordRefSysTreeWalker(record->GetBaseCRS(), "Base Geographic CRS", store).Walk(nodes, depth);
        if (operations) {
            for (const EntitySummary& summary : OperationsOf(*store, ownCode)) {
                const CoordOp* operation = operations->Get(summary.code);
                if (!operation || !operation->GetMethod() || !operation->GetMethod()->IsSeismicBinGridMethod())
                    continue;
                const CoordRefSys* otherEnd = nullptr;
                if (operation->source_crs_code == ownCode)
                    otherEnd = operation->GetTargetCRS();
                else if (operation->target_crs_code == ownCode)
                    otherEnd = operation->GetSourceCRS();
                if (!otherEnd)
                    continue;
                // The null store keeps this walk from listing operations. With a store, a
                // projected CRS at the other end would find this same operation and lead back here
                // without end.
                CoordRefSysTreeWalker(otherEnd, "Engineering CRS", nullptr).Walk(nodes, depth);
                // One level below the Engineering CRS node, so the operation reads as its last
                // child. It shows up again under the heading below, which takes in all the
                // summaries.
                CoordOpTreeWalker(operation, "Transformation").Walk(nodes, depth + 1);
            }
        }
    }
    if (operations) {
        const std::vector<EntitySummary> summaries = OperationsOf(*store, ownCode);
        // A projected CRS gets the heading only when it has operations; other CRSs get it even
        // when the list beneath is empty.
        if (!record->IsProjected() || !summaries.empty()) {
            TreeNode heading;
            heading.depth = depth;
            heading.name = TransformationsHeading;
            heading.heading = true;
            nodes.push_back(heading);
        }
        for (const EntitySummary& summary : summaries)
            CoordOpTreeWalker(operations->Get(summary.code), "Transformation").Walk(nodes, depth + 1);
    }
    if (record->GetHorizontalCRS() != record)
        CoordRefSysTreeWalker(record->GetHorizontalCRS(), "Compound Horizontal CRS", store).Walk(nodes, depth);
    if (record->GetVerticalCRS() != record)
        CoordRefSysTreeWalker(record->GetVerticalCRS(), "Compound Vertical CRS", store).Walk(nodes, depth);
}

void CoordSysTreeWalker::WalkChildren(TreeNodeList& nodes, int depth)
{
    // Axis positions count from 1; one for which GetAxis returns null adds no node.
    for (int position = 1; position <= CoordSys::MaxAxes; ++position)
        CoordAxisTreeWalker(record->GetAxis(position), "Axis " + std::to_string(position)).Walk(nodes, depth);
}

void DatumTreeWalker::WalkChildren(TreeNodeList& nodes, int depth)
{
    EllipsoidTreeWalker(record->GetEllipsoid(), "Ellipsoid").Walk(nodes, depth);
    PrimeMeridianTreeWalker(record->GetPrimeMeridian(), "Prime Meridian").Walk(nodes, depth);
}

void EllipsoidTreeWalker::WalkChildren(TreeNodeList& nodes, int depth)
{
    UOMTreeWalker(record->GetUOM(), "UOM").Walk(nodes, depth);
}

void PrimeMeridianTreeWalker::WalkChildren(TreeNodeList& nodes, int depth)
{
    UOMTreeWalker(record->GetUOM(), "UOM").Walk(nodes, depth);
}

// Follows the targets in a loop instead of starting a new walker for each, because the set of
// listed codes has to span the whole chain.
void UOMTreeWalker::WalkChildren(TreeNodeList& nodes, int depth)
{
    // A base unit is its own target; a chain of target units that came back
    // to a unit already listed would otherwise be walked forever.
    std::set<std::int32_t> listed{record->uom_code};
    const UOM* unit = record;
    while (unit->uom_code != unit->target_uom_code) {
        const UOM* target = unit->GetTargetUOM();
        if (!target || !listed.insert(target->uom_code).second)
            return;
        TreeNode node;
        // Each target goes one level below the unit that refers to it: with depth 4 on entry, the
        // first target is at 4 and its own target at 5.
        node.depth = depth++;
        node.code = target->GetCode();
        node.name = target->GetName();
        node.entityType = target->GetEntityType();
        node.label = "Target UOM";
        node.integrityStatus = target->GetIntegrityStatus();
        nodes.push_back(node);
        unit = target;
    }
}

}  // namespace Domain::EPSG
