/*
 * Stands in for the real list control and holds columns, items and selection in public fields. A
 * test sets width and codeTextWidth, lets a mediator write through the ListView calls, then reads
 * the fields back. Calls are stored without checks of their own beyond the column index, and two
 * counters tell how often the list was replaced or a width changed.
 */
#pragma once
// A list view that only keeps what the mediator gives it.

#include <vector>

#include "gui/crs/ListControlMediator.h"

namespace Gui::Testing {

class FakeListView : public ListView {
public:
    explicit FakeListView(int viewWidth) : width(viewWidth) {}

    int GetWidth() const override { return width; }
    int GetCodeTextWidth() const override { return codeTextWidth; }
    void AddColumn(const ListColumn& column) override { columns.push_back(column); }
    void SetColumnWidth(int index, int columnWidth) override
    {
        columns.at(static_cast<std::size_t>(index)).width = columnWidth;
        ++widthChanges;
    }
    void SetIncrementalLookup(int textIndex) override { lookupTextIndex = textIndex; }
    const std::vector<ListItem>& GetItems() const override { return items; }
    void SetItems(std::vector<ListItem> newItems) override
    {
        items = std::move(newItems);
        // A new list drops the selection, so a mediator that keeps one must select again after
        // this call.
        selected = -1;
        ++resets;
    }
    void AppendItem(ListItem item) override { items.push_back(std::move(item)); }
    void RemoveItem(int index) override { items.erase(items.begin() + index); }
    int GetItemIndex() const override { return selected; }
    void SetItemIndex(int index) override { selected = index; }

    int width = 0;
    int codeTextWidth = 0;
    std::vector<ListColumn> columns;
    std::vector<ListItem> items;
    int selected = -1;
    int lookupTextIndex = -1;
    int resets = 0;
    int widthChanges = 0;
};

}  // namespace Gui::Testing
