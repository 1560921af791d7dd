#pragma once
// The rules of the EPSG entity lists, free of widgets: which columns a layout
// has and how wide they are, what each row shows, and how a form speaks to a
// list in codes and summaries. A ListView shows the rows; the Qt combo box and
// table view implement it, the tests a fake.

#include <cstdint>
#include <string>
#include <vector>

namespace Domain::EPSG {
class EPSG_DAO;
class Entity;
class Filter;
struct EntitySummary;
}

namespace Gui {

enum class ListColumnKind { Text = 0, Code = 1, Image = 2 };

struct ListColumn {
    int width = 0;
    ListColumnKind kind = ListColumnKind::Text;
};

// One row: a text per text column, in column order, and one image index
// (-1 none) shown in the layout's image column.
struct ListItem {
    std::vector<std::string> texts;
    int image = -1;
};

enum class ListLayout { Plain = 0, WithKind = 1, Integrity = 2, Numbered = 3 };

// Image indexes the rows use: the entity images and the integrity status images.
constexpr int DeprecatedImage = 0;
constexpr int IntegrityErrorsImage = 0;
constexpr int IntegrityMatchesImage = 1;
constexpr int IntegrityOtherImage = 2;

class ListView {
public:
    virtual ~ListView() = default;
    // The control's current width in pixels.
    virtual int GetWidth() const = 0;
    // The least width of the code column: what a five-digit code needs in the
    // control's font. 0 leaves the column its share of the control's width.
    virtual int GetCodeTextWidth() const { return 0; }
    virtual void AddColumn(const ListColumn& column) = 0;
    virtual void SetColumnWidth(int index, int width) = 0;
    // Typing selects the first row whose text at this index starts with what was typed.
    virtual void SetIncrementalLookup(int textIndex) = 0;
    virtual const std::vector<ListItem>& GetItems() const = 0;
    // Replaces every row at once.
    virtual void SetItems(std::vector<ListItem> items) = 0;
    virtual void AppendItem(ListItem item) = 0;
    virtual void RemoveItem(int index) = 0;
    virtual int GetItemIndex() const = 0;
    // -1 clears the selection.
    virtual void SetItemIndex(int index) = 0;
};

// The summaries of a table, every one or those passing a filter; empty without
// a table or when the store cannot be read (failed open, closed connection).
std::vector<Domain::EPSG::EntitySummary> ReadAllSummaries(Domain::EPSG::EPSG_DAO* dao);
std::vector<Domain::EPSG::EntitySummary> ReadSummaries(Domain::EPSG::EPSG_DAO* dao,
                                                       const Domain::EPSG::Filter& filter);

// Column widths for a control `width` pixels wide.
int ListImageColumnWidth(int width);  // image, number and deprecated columns
int ListCodeColumnWidth(int width);   // code and kind columns

class ListControlMediator {
public:
    explicit ListControlMediator(ListView& view);
    virtual ~ListControlMediator();
    ListControlMediator(const ListControlMediator&) = delete;
    ListControlMediator& operator=(const ListControlMediator&) = delete;

    // Sets the layout's columns once; a layout is never changed afterwards.
    void SetLayout(ListLayout layout);
    ListLayout GetLayout() const { return layout; }
    // The name column again from the control's current width.
    void ResizeColumns();

    void ClearItems();
    // Rows in the given order, numbered from 0. The selected code stays
    // selected; when it is gone nothing is selected.
    void Fill(const std::vector<Domain::EPSG::EntitySummary>& summaries);
    void FillFromDAO(Domain::EPSG::EPSG_DAO* dao);
    void FillFiltered(Domain::EPSG::EPSG_DAO* dao, int filterType);
    void FillWithFilter(Domain::EPSG::EPSG_DAO* dao, const Domain::EPSG::Filter& filter);

    void AddItem(const Domain::EPSG::EntitySummary& summary);
    void DeleteItem(int index);

    int GetCount() const;
    int GetItemIndex() const;
    void SetItemIndex(int index);
    // 0 clears; a code no row has leaves the selection as it was.
    void SelectCode(std::int32_t code);
    std::int32_t GetSelectedCode() const;
    std::int32_t GetCode(int index) const;
    std::string GetSelectedName() const;
    std::string GetName(int index) const;

    // Whether the selection names another entity; false with nothing selected or no entity.
    bool Differs(const Domain::EPSG::Entity* entity) const;
    bool SelectionDiffers(std::int32_t code) const;
    // Code and name of every row in list order.
    std::vector<Domain::EPSG::EntitySummary> GetItems() const;

    // The row of a summary in this layout.
    ListItem MakeItem(const Domain::EPSG::EntitySummary& summary) const;
    // The same with another row number.
    ListItem MakeItem(const Domain::EPSG::EntitySummary& summary, std::int32_t number) const;

    int GetColumnWidth(int index) const;
    int GetColumnCount() const { return static_cast<int>(columns.size()); }
    int GetCodeTextIndex() const { return codeTextIndex; }
    int GetNameTextIndex() const { return nameTextIndex; }

private:
    void AddLayoutColumn(int width, ListColumnKind kind);
    int NameColumnWidth(int width) const;
    int IndexOfCode(std::int32_t code) const;
    std::int32_t CodeOfItem(const ListItem& item) const;

    ListView& view;
    ListLayout layout = ListLayout::Plain;
    bool layoutSet = false;
    int codeTextIndex = 0;
    int nameTextIndex = 0;
    bool integrityColumn = false;
    bool numberColumn = false;
    bool kindColumn = false;
    bool deprecatedColumn = true;
    int nameColumnIndex = -1;
    std::vector<ListColumn> columns;
};

}  // namespace Gui
