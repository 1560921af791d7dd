#pragma once
// The layers panel of the plot window: a check tree whose top-level nodes are layer
// groups tied to their plot layers and whose children are the layers' named parts.
// Checking a group switches its layer, checking a child the named sub-layer. The
// widget tree implements PlotCheckTree; nodes are addressed by index.

#include <string>
#include <vector>

#include "gui/plot/PlotterCanvas.h"

namespace Gui {

class Plotter;

// A node: a top-level index, and a child index or -1 for the top-level node itself.
struct PlotTreeNodeRef {
    int parent = -1;
    int child = -1;
};

class PlotCheckTree {
public:
    virtual ~PlotCheckTree() = default;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual int TopLevelCount() const = 0;
    virtual int ChildCount(int parent) const = 0;
    // Unchecked; the image index is both the image and the selected image.
    virtual void AddTopLevel(const std::string& caption, int imageIndex) = 0;
    virtual void AddChild(int parent, const std::string& caption, int imageIndex) = 0;
    // The node with its children.
    virtual void DeleteTopLevel(int parent) = 0;
    virtual void DeleteChildren(int parent) = 0;
    virtual void Clear() = 0;
    virtual bool IsChecked(const PlotTreeNodeRef& node) const = 0;
    virtual void SetChecked(const PlotTreeNodeRef& node, bool checked) = 0;
    virtual bool IsExpanded(int parent) const = 0;
    // With every node below it.
    virtual void SetExpanded(int parent, bool expanded) = 0;
    // The node's colour key: a sample of the colour on the plot's background, in
    // the given pen style (0 solid, 1 dashed).
    virtual void SetColourKey(const PlotTreeNodeRef& node, PlotColour colour, PlotColour background, int penStyle) {}
};

class PlotTreeViewMediator {
public:
    struct PlotTreeChild {
        std::string name;  // the sub-layer key
        std::string caption;
        int position = 0;
    };
    struct PlotTreeParent {
        std::string name;
        Plotter* layer = nullptr;  // not owned
        int position = 0;
        std::vector<PlotTreeChild> children;
    };

    // The tree is not owned.
    explicit PlotTreeViewMediator(PlotCheckTree& tree) : m_Tree(tree) {}

    void BeginUpdate() { m_Tree.BeginUpdate(); }
    void EndUpdate() { m_Tree.EndUpdate(); }

    // The layer (may be null) is made invisible until its group is checked.
    void AddParent(const std::string& name, Plotter* layer, int imageIndex);
    // An empty caption becomes the name.
    void AddChild(const std::string& parentName, const std::string& name, const std::string& caption);
    void ClearChildren(const std::string& parentName);
    // The other groups keep their positions, so only the group added last may go.
    void RemoveParent(const std::string& name);
    void Clear();

    bool HasParent(const std::string& name) const { return FindParent(name) != nullptr; }
    bool HasChild(const std::string& parentName, const std::string& name) const;
    bool SetParentChecked(const std::string& name, bool checked);
    bool SetChildChecked(const std::string& parentName, const std::string& name, bool checked);
    bool IsParentChecked(const std::string& name) const;
    bool IsChildChecked(const std::string& parentName, const std::string& name) const;
    bool SetParentExpanded(const std::string& name, bool expanded);
    bool IsParentExpanded(const std::string& name) const;
    void ApplyChecks();
    bool SetParentColour(const std::string& name, PlotColour colour);
    // The colour key of a child row; false when the row is missing.
    bool SetChildColourKey(const std::string& parentName, const std::string& name, PlotColour colour,
                           PlotColour background, int penStyle = 0);
    // Only a top-level node can be a group's node.
    bool IsParentNode(const PlotTreeNodeRef& node, const std::string& name) const;

    const std::vector<PlotTreeParent>& GetParents() const { return m_Parents; }

private:
    const PlotTreeParent* FindParent(const std::string& name) const;
    PlotTreeParent* FindParent(const std::string& name);
    static const PlotTreeChild* FindChild(const PlotTreeParent& parent, const std::string& name);
    bool ParentNodeExists(const PlotTreeParent& parent) const;
    bool ChildNodeExists(const PlotTreeParent& parent, const PlotTreeChild& child) const;

    PlotCheckTree& m_Tree;
    std::vector<PlotTreeParent> m_Parents;
};

}  // namespace Gui
