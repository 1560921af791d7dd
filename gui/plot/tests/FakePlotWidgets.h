/*
 * Keeps in memory what is written to a tree and a list, so tests can compare it. Setters change
 * the vectors at once and getters read the same vectors, while the prompter hands back prepared
 * answers and records each question. Reads and writes of nodes and cells go through at(), which
 * throws on a bad index instead of reaching past the end.
 */
#pragma once
// The layers check tree and the bookmarks list without widgets: nodes and cells as
// plain vectors, the bookmarks' questions answered from fields the test sets.

#include <string>
#include <vector>

#include "gui/plot/PlotBookmarksFrame.h"
#include "gui/plot/PlotTreeViewMediator.h"

namespace Gui::Testing {

class FakePlotCheckTree : public Gui::PlotCheckTree {
public:
    struct Node {
        std::string caption;
        int imageIndex = 0;
        bool checked = false;
        bool expanded = false;
        std::vector<Node> children;
        // "colour/background/style" of the colour key, empty without one.
        std::string key;
    };

    // Counts open updates: 0 again once each BeginUpdate has its EndUpdate.
    void BeginUpdate() override { ++updates; }
    void EndUpdate() override { --updates; }
    int TopLevelCount() const override { return static_cast<int>(nodes.size()); }
    int ChildCount(int parent) const override { return static_cast<int>(nodes.at(parent).children.size()); }
    void AddTopLevel(const std::string& caption, int imageIndex) override { nodes.push_back({caption, imageIndex, false, false, {}, {}}); }
    void AddChild(int parent, const std::string& caption, int imageIndex) override
    {
        nodes.at(parent).children.push_back({caption, imageIndex, false, false, {}, {}});
    }
    // Takes the children along and moves later top-level nodes down by one, so indices held by a
    // caller shift. parent must be an existing index, since erase does not check it.
    void DeleteTopLevel(int parent) override { nodes.erase(nodes.begin() + parent); }
    void DeleteChildren(int parent) override { nodes.at(parent).children.clear(); }
    void Clear() override { nodes.clear(); }
    bool IsChecked(const Gui::PlotTreeNodeRef& node) const override { return At(node).checked; }
    void SetChecked(const Gui::PlotTreeNodeRef& node, bool checked) override { At(node).checked = checked; }
    bool IsExpanded(int parent) const override { return nodes.at(parent).expanded; }
    void SetExpanded(int parent, bool expanded) override { nodes.at(parent).expanded = expanded; }
    void SetColourKey(const Gui::PlotTreeNodeRef& node, PlotColour colour, PlotColour background,
                      int penStyle) override
    {
        At(node).key = std::to_string(colour) + "/" + std::to_string(background) + "/" + std::to_string(penStyle);
    }

    Node& At(const Gui::PlotTreeNodeRef& ref)
    {
        // A negative child means the top-level node itself. The reference holds only until nodes
        // are added or removed.
        return ref.child < 0 ? nodes.at(ref.parent) : nodes.at(ref.parent).children.at(ref.child);
    }
    // The cast lets both overloads share one lookup; the other At changes nothing itself.
    const Node& At(const Gui::PlotTreeNodeRef& ref) const { return const_cast<FakePlotCheckTree*>(this)->At(ref); }

    std::vector<Node> nodes;
    int updates = 0;
};

class FakePlotBookmarkList : public Gui::PlotBookmarkList {
public:
    // Existing rows keep their text; new ones are empty.
    void SetRowCount(int rows) override { cells.resize(rows); }
    void SetCell(int row, const std::string& text) override { cells.at(row) = text; }
    std::string GetCell(int row) const override { return cells.at(row); }
    // Rows 20 pixels high.
    int RowAt(int, int y) const override
    {
        // With two rows, y 25 gives row 1, and y 45 gives row 2, which does not exist and becomes
        // -1.
        const int row = y / 20;
        return row < static_cast<int>(cells.size()) ? row : -1;
    }
    void SelectRow(int row) override { selected = row; }
    void ClearSelection() override { selected = -1; }

    std::vector<std::string> cells;
    int selected = -1;
};

class FakePlotBookmarksPrompter : public Gui::PlotBookmarksPrompter {
public:
    bool AskText(const std::string& caption, const std::string& prompt, std::string& text) override
    {
        // Recorded before text is overwritten, so the entry shows the suggested value. A refusal
        // leaves text as it was.
        asked.push_back(caption + "|" + prompt + "|" + text);
        if (!confirm)
            return false;
        text = answer;
        return true;
    }
    bool AskYesNo(const std::string& question) override
    {
        asked.push_back(question);
        return confirm;
    }

    // Decides both kinds of question.
    bool confirm = true;
    std::string answer;
    std::vector<std::string> asked;
};

}  // namespace Gui::Testing
