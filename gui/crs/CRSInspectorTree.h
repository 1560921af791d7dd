#pragma once
// The CRS inspector's tree, free of widgets: the walker's nodes of one CRS
// become items with their text, their parent and their status image, and the
// transformations under a "Transformations" heading become the memo's lines.

#include <string>
#include <vector>

#include "domain/epsg/crs/EntityTreeWalker.h"

namespace Gui {

// Status images of the tree.
constexpr int TreeErrorsImage = 0;
constexpr int TreeMatchesImage = 1;
constexpr int TreeOtherImage = 2;

struct InspectorTreeItem {
    std::string text;
    int parent = -1;  // the item index of the parent; -1 for the root
    int image = TreeOtherImage;
};

// One item per node, in node order (item k is node k). The root reads
// "CRS: " + name; a heading its name; an operation that is no projection
// code + ": " + name; any other node label + ": " + name. A node deeper than
// the one before is its child, at the same depth its sibling, shallower a
// sibling of the ancestor at its depth. Status 3 shows the error image,
// 1 the match image, any other the third; then five passes, in item order,
// give an item with an erring direct child the error image, so an error
// shows on up to five levels above its node.
std::vector<InspectorTreeItem> BuildInspectorTree(const Domain::EPSG::TreeNodeList& nodes);

// The lines of the transformations one level below the heading at the index,
// up to the next node not deeper than the heading: code + ": " + name.
// "No transformations available." when there are none.
std::vector<std::string> TransformationLines(const Domain::EPSG::TreeNodeList& nodes, int headingIndex);
constexpr const char* NoTransformationsText = "No transformations available.";

// The expanded state of each item after a rebuild of `count` items: the
// recorded states when there were as many, else only the root expanded.
std::vector<bool> ExpansionAfterRebuild(const std::vector<bool>& recorded, int count);

}  // namespace Gui
