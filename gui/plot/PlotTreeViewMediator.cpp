/*
 * Keeps a two-level tree of plot groups and their children in step with the plot layers. Each
 * group is recorded with its name, its layer, which may be null, and its index in the tree; the
 * methods look a record up by name, check that its index still lies within the tree, and then act
 * on the tree, the layer or both. The setters push a tick to both sides, while ApplyChecks carries
 * the ticks found in the tree over to the layers.
 */
#include "gui/plot/PlotTreeViewMediator.h"

#include <algorithm>
#include <utility>

#include "gui/plot/Plotter.h"

namespace Gui {

// A linear search in the order of adding, so the first of two equal names wins. The pointer is
// good only until m_Parents changes.
const PlotTreeViewMediator::PlotTreeParent* PlotTreeViewMediator::FindParent(const std::string& name) const
{
    for (const PlotTreeParent& parent : m_Parents)
        if (parent.name == name)
            return &parent;
    return nullptr;
}

PlotTreeViewMediator::PlotTreeParent* PlotTreeViewMediator::FindParent(const std::string& name)
{
    // Reuses the const search; the cast only takes off the const that std::as_const put on.
    return const_cast<PlotTreeParent*>(std::as_const(*this).FindParent(name));
}

const PlotTreeViewMediator::PlotTreeChild* PlotTreeViewMediator::FindChild(const PlotTreeParent& parent,
                                                                           const std::string& name)
{
    for (const PlotTreeChild& child : parent.children)
        if (child.name == name)
            return &child;
    return nullptr;
}

// Tests the recorded index against the tree's present count, so that the tree is not asked for a
// node beyond its end.
bool PlotTreeViewMediator::ParentNodeExists(const PlotTreeParent& parent) const
{
    return parent.position >= 0 && parent.position < m_Tree.TopLevelCount();
}

bool PlotTreeViewMediator::ChildNodeExists(const PlotTreeParent& parent, const PlotTreeChild& child) const
{
    // The group is tested first because ChildCount needs a valid group index.
    return ParentNodeExists(parent) && child.position >= 0 && child.position < m_Tree.ChildCount(parent.position);
}

void PlotTreeViewMediator::AddParent(const std::string& name, Plotter* layer, int imageIndex)
{
    // The count before the add serves as the new node's index: with two groups present the new one
    // is recorded at 2.
    const int position = m_Tree.TopLevelCount();
    m_Tree.AddTopLevel(name, imageIndex);
    m_Parents.push_back(PlotTreeParent{name, layer, position, {}});
    // The layer starts hidden, until SetParentChecked or ApplyChecks shows it.
    if (layer)
        layer->SetVisible(false);
}

void PlotTreeViewMediator::AddChild(const std::string& parentName, const std::string& name,
                                    const std::string& caption)
{
    PlotTreeParent* parent = FindParent(parentName);
    if (!parent || !ParentNodeExists(*parent))
        return;
    // The caption is only what the tree shows. Lookups and the layer's SetLayerVisible go by the
    // name.
    const std::string shown = caption.empty() ? name : caption;
    m_Tree.SetExpanded(parent->position, true);
    const int position = m_Tree.ChildCount(parent->position);
    m_Tree.AddChild(parent->position, shown, -1);
    parent->children.push_back(PlotTreeChild{name, shown, position});
}

void PlotTreeViewMediator::ClearChildren(const std::string& parentName)
{
    PlotTreeParent* parent = FindParent(parentName);
    if (!parent)
        return;
    // The records go even when the group's node is no longer there, so HasChild then finds none of
    // them.
    parent->children.clear();
    if (ParentNodeExists(*parent))
        m_Tree.DeleteChildren(parent->position);
}

void PlotTreeViewMediator::RemoveParent(const std::string& name)
{
    const PlotTreeParent* parent = FindParent(name);
    if (!parent)
        return;
    // The node goes first, while the record still holds its index; the erase below leaves the
    // pointer unusable.
    if (ParentNodeExists(*parent))
        m_Tree.DeleteTopLevel(parent->position);
    std::erase_if(m_Parents, [&name](const PlotTreeParent& p) { return p.name == name; });
}

// Only the tree and the records are emptied; the layers keep the visibility they had.
void PlotTreeViewMediator::Clear()
{
    m_Tree.Clear();
    m_Parents.clear();
}

bool PlotTreeViewMediator::HasChild(const std::string& parentName, const std::string& name) const
{
    const PlotTreeParent* parent = FindParent(parentName);
    return parent && FindChild(*parent, name);
}

// When the group or its node is missing, the layer is left as it was too, so tick and layer do not
// part. A group without a layer is still ticked and gives true.
bool PlotTreeViewMediator::SetParentChecked(const std::string& name, bool checked)
{
    PlotTreeParent* parent = FindParent(name);
    if (!parent || !ParentNodeExists(*parent))
        return false;
    m_Tree.SetChecked({parent->position, -1}, checked);
    if (parent->layer)
        parent->layer->SetVisible(checked);
    return true;
}

bool PlotTreeViewMediator::SetChildChecked(const std::string& parentName, const std::string& name, bool checked)
{
    PlotTreeParent* parent = FindParent(parentName);
    if (!parent)
        return false;
    const PlotTreeChild* child = FindChild(*parent, name);
    if (!child || !ChildNodeExists(*parent, *child))
        return false;
    // The tick goes to the tree by index, the visibility to the layer by the child's name.
    m_Tree.SetChecked({parent->position, child->position}, checked);
    if (parent->layer)
        parent->layer->SetLayerVisible(name, checked);
    return true;
}

// An unknown group or a missing node reads as unticked.
bool PlotTreeViewMediator::IsParentChecked(const std::string& name) const
{
    const PlotTreeParent* parent = FindParent(name);
    return parent && ParentNodeExists(*parent) && m_Tree.IsChecked({parent->position, -1});
}

bool PlotTreeViewMediator::IsChildChecked(const std::string& parentName, const std::string& name) const
{
    const PlotTreeParent* parent = FindParent(parentName);
    if (!parent)
        return false;
    const PlotTreeChild* child = FindChild(*parent, name);
    return child && ChildNodeExists(*parent, *child) && m_Tree.IsChecked({parent->position, child->position});
}

bool PlotTreeViewMediator::SetParentExpanded(const std::string& name, bool expanded)
{
    const PlotTreeParent* parent = FindParent(name);
    if (!parent || !ParentNodeExists(*parent))
        return false;
    m_Tree.SetExpanded(parent->position, expanded);
    return true;
}

bool PlotTreeViewMediator::IsParentExpanded(const std::string& name) const
{
    const PlotTreeParent* parent = FindParent(name);
    return parent && ParentNodeExists(*parent) && m_Tree.IsExpanded(parent->position);
}

// For ticks that were changed in the tree itself. Groups without a layer are passed over, and a
// child whose node is missing keeps its visibility.
void PlotTreeViewMediator::ApplyChecks()
{
    for (const PlotTreeParent& parent : m_Parents) {
        if (!parent.layer || !ParentNodeExists(parent))
            continue;
        parent.layer->SetVisible(m_Tree.IsChecked({parent.position, -1}));
        for (const PlotTreeChild& child : parent.children)
            if (ChildNodeExists(parent, child))
                parent.layer->SetLayerVisible(child.name, m_Tree.IsChecked({parent.position, child.position}));
    }
}

// Touches only the layer, so it works without a tree node but fails for a group that has no layer.
bool PlotTreeViewMediator::SetParentColour(const std::string& name, PlotColour colour)
{
    PlotTreeParent* parent = FindParent(name);
    if (!parent || !parent->layer)
        return false;
    parent->layer->SetColour(colour);
    return true;
}

// Touches only the tree: the key beside the child changes, while the layer's own colour does not.
bool PlotTreeViewMediator::SetChildColourKey(const std::string& parentName, const std::string& name,
                                             PlotColour colour, PlotColour background, int penStyle)
{
    const PlotTreeParent* parent = FindParent(parentName);
    if (!parent)
        return false;
    const PlotTreeChild* child = FindChild(*parent, name);
    if (!child || !ChildNodeExists(*parent, *child))
        return false;
    m_Tree.SetColourKey({parent->position, child->position}, colour, background, penStyle);
    return true;
}

bool PlotTreeViewMediator::IsParentNode(const PlotTreeNodeRef& node, const std::string& name) const
{
    // A child whose index among its siblings equals a group's position is not that
    // group: it would be refused as if it were the group.
    if (node.child >= 0)
        return false;
    // Name and position must match in the same record. A node of parent 2 and child -1 is the
    // group recorded at 2, whereas parent 0 and child 2 was refused above.
    for (const PlotTreeParent& parent : m_Parents)
        if (parent.name == name && parent.position == node.parent)
            return true;
    return false;
}

}  // namespace Gui
