/*
 * Turns the walker's flat, depth-marked list of nodes into display data. BuildInspectorTree finds
 * each item's parent in one pass over the nodes, then lets error images climb towards the root.
 * Item and node indexes are the same, so the list must come depth-first, each parent before its
 * children.
 */
#include "gui/crs/CRSInspectorTree.h"

namespace Gui {

namespace {

using Domain::EPSG::EntityType;
using Domain::EPSG::TreeNode;

std::string ItemText(const TreeNode& node, bool root)
{
    if (root)
        return "CRS: " + node.name;
    if (node.heading)
        return node.name;
    // A projection is a CoordOp too, but falls through to read "Projection: " and its name,
    // without the code.
    if (node.entityType == EntityType::CoordOp && node.label != "Projection")
        return std::to_string(node.code) + ": " + node.name;
    return node.label + ": " + node.name;
}

int StatusImage(int status)
{
    if (status == 3)
        return TreeErrorsImage;
    return status == 1 ? TreeMatchesImage : TreeOtherImage;
}

}  // namespace

std::vector<InspectorTreeItem> BuildInspectorTree(const Domain::EPSG::TreeNodeList& nodes)
{
    std::vector<InspectorTreeItem> items;
    items.reserve(nodes.size());
    // The last item seen at each depth: a node's parent is the last one a level above it.
    std::vector<int> lastAtDepth;
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        const TreeNode& node = nodes[k];
        InspectorTreeItem item{ItemText(node, k == 0), -1, StatusImage(node.integrityStatus)};
        const int depth = node.depth < 0 ? 0 : node.depth;
        // For depths 0, 1, 2, 1 the last node finds lastAtDepth {0, 1, 2} and takes entry 0, the
        // root, as its parent.
        if (k > 0) {
            if (depth > nodes[k - 1].depth)
                item.parent = static_cast<int>(k) - 1;
            else if (depth >= 1 && static_cast<std::size_t>(depth) <= lastAtDepth.size())
                item.parent = lastAtDepth[static_cast<std::size_t>(depth) - 1];
            else
                item.parent = 0;  // only the root stands at depth 0
        }
        if (lastAtDepth.size() <= static_cast<std::size_t>(depth))
            lastAtDepth.resize(static_cast<std::size_t>(depth) + 1, 0);
        // Cuts off the levels of the branch just left, so no later node takes its parent from
        // there.
        lastAtDepth.resize(static_cast<std::size_t>(depth) + 1);
        lastAtDepth[static_cast<std::size_t>(depth)] = static_cast<int>(k);
        items.push_back(std::move(item));
    }
    // Each pass visits the items in order and marks an item whose direct child erred before the pass.
    for (int pass = 0; pass < 5; ++pass) {
        // A parent stands before its child, so an error climbs one level a pass. In a chain of
        // items 0 to 6 with the error on 6, items 5 to 1 are marked and the root is not.
        std::vector<bool> erring(items.size());
        for (std::size_t k = 0; k < items.size(); ++k)
            erring[k] = items[k].image == TreeErrorsImage;
        for (std::size_t k = 0; k < items.size(); ++k)
            if (erring[k] && items[k].parent >= 0)
                items[static_cast<std::size_t>(items[k].parent)].image = TreeErrorsImage;
    }
    return items;
}

std::vector<std::string> TransformationLines(const Domain::EPSG::TreeNodeList& nodes, int headingIndex)
{
    std::vector<std::string> lines;
    if (headingIndex < 0 || static_cast<std::size_t>(headingIndex) >= nodes.size())
        return {NoTransformationsText};
    const int depth = nodes[static_cast<std::size_t>(headingIndex)].depth;
    // Nodes more than one level down are passed over without ending the search.
    for (std::size_t k = static_cast<std::size_t>(headingIndex) + 1; k < nodes.size() && nodes[k].depth > depth; ++k)
        if (nodes[k].depth == depth + 1 && nodes[k].entityType == EntityType::CoordOp)
            lines.push_back(std::to_string(nodes[k].code) + ": " + nodes[k].name);
    if (lines.empty())
        lines.push_back(NoTransformationsText);
    return lines;
}

std::vector<bool> ExpansionAfterRebuild(const std::vector<bool>& recorded, int count)
{
    // Only the sizes are compared, and states go by position. The sign is tested first because a
    // negative count would be cast to a huge size.
    if (count >= 0 && recorded.size() == static_cast<std::size_t>(count))
        return recorded;
    std::vector<bool> states(static_cast<std::size_t>(count < 0 ? 0 : count), false);
    if (!states.empty())
        states[0] = true;
    return states;
}

}  // namespace Gui
