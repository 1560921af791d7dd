/*
 * Translates between EPSG entity summaries and the text rows of a ListView. SetLayout comes first:
 * it fixes the columns and the positions of the code and name texts, and MakeItem writes each row
 * in that same order. The filling methods read summaries from a DAO and pass them through Fill,
 * which replaces the rows and restores the selection. No summaries are kept here, so codes and
 * names are read back by parsing the view's row texts. Indexes are checked against the row count
 * before a row is read, with 0, an empty string or -1 standing for nothing.
 */
#include "gui/crs/ListControlMediator.h"

#include <algorithm>
#include <charconv>
#include <exception>

#include "domain/epsg/entities/Entity.h"
#include "domain/epsg/entities/EntityRecords.h"
#include "domain/epsg/store/EPSG_DAO.h"
#include "domain/epsg/store/Filter.h"
#include "gui/common/Prompter.h"

namespace Gui {

namespace {

// Pixels left free, so that the columns together stay 20 short of the control's width.
constexpr int NameColumnMargin = 20;

// The whole text has to be a number: "4326" gives 4326, while "4326x", an empty text or a value
// beyond 32 bits gives 0, which callers take as no code.
std::int32_t CodeOfText(const std::string& text)
{
    std::int32_t code = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, code);
    if (error != std::errc() || last != end)
        return 0;
    return code;
}

std::string Lower(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative char values.
    // Lowering goes byte by byte.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

int IntegrityImage(std::int32_t status)
{
    switch (status) {
    case Domain::EPSG::IntegrityHasErrors: return IntegrityErrorsImage;
    case Domain::EPSG::IntegrityMatchesReference: return IntegrityMatchesImage;
    default: return IntegrityOtherImage;
    }
}

}  // namespace

std::vector<Domain::EPSG::EntitySummary> ReadAllSummaries(Domain::EPSG::EPSG_DAO* dao)
{
    std::vector<Domain::EPSG::EntitySummary> summaries;
    try {
        if (dao)
            dao->GetAllSummaries(summaries);
    } catch (const std::exception&) {
        // Rows read before the failure are dropped, so a caller gets a complete list or an empty
        // one, never a part.
        summaries.clear();
    }
    return summaries;
}

std::vector<Domain::EPSG::EntitySummary> ReadSummaries(Domain::EPSG::EPSG_DAO* dao,
                                                       const Domain::EPSG::Filter& filter)
{
    std::vector<Domain::EPSG::EntitySummary> summaries;
    try {
        if (dao)
            dao->GetSummaries(summaries, filter);
    } catch (const std::exception&) {
        summaries.clear();
    }
    return summaries;
}

// Five percent in whole pixels, but at least 20: a width of 800 gives 40, a width of 300 gives 15
// and so 20.
int ListImageColumnWidth(int width) { return std::max(width * 5 / 100, 20); }

// Ten percent with a floor of 40: 800 gives 80, 300 gives 30 and so 40.
int ListCodeColumnWidth(int width) { return std::max(width * 10 / 100, 40); }

ListControlMediator::ListControlMediator(ListView& listView) : view(listView) {}

ListControlMediator::~ListControlMediator() = default;

void ListControlMediator::SetLayout(ListLayout newLayout)
{
    // A second call would append another set of columns to the view, and existing rows would no
    // longer match the text positions.
    if (layoutSet)
        return;
    layoutSet = true;
    layout = newLayout;
    integrityColumn = layout == ListLayout::Integrity;
    numberColumn = layout == ListLayout::Numbered;
    kindColumn = layout == ListLayout::WithKind || layout == ListLayout::Integrity;
    deprecatedColumn = layout != ListLayout::Integrity;
    // These positions count texts, not columns. In the Integrity layout the image column comes
    // first, yet the code is still text 0 and the name text 1; only the Numbered layout shifts
    // them to 1 and 2.
    codeTextIndex = numberColumn ? 1 : 0;
    nameTextIndex = codeTextIndex + 1;

    const int width = view.GetWidth();
    const int imageWidth = ListImageColumnWidth(width);
    const int codeWidth = ListCodeColumnWidth(width);
    if (integrityColumn)
        AddLayoutColumn(imageWidth, ListColumnKind::Image);
    if (numberColumn)
        AddLayoutColumn(imageWidth, ListColumnKind::Text);
    AddLayoutColumn(std::max(codeWidth, view.GetCodeTextWidth()), ListColumnKind::Code);
    // The size before the push is the index the name column is about to get, for example 2 after
    // an image and a code column. Its width is a placeholder 0 until the other widths are known.
    nameColumnIndex = static_cast<int>(columns.size());
    AddLayoutColumn(0, ListColumnKind::Text);
    if (kindColumn)
        AddLayoutColumn(codeWidth, ListColumnKind::Text);
    if (deprecatedColumn)
        AddLayoutColumn(imageWidth, ListColumnKind::Image);

    // Set before the view hears of any column. In the Plain layout at width 800, with no least
    // code width, the code takes 80 and the deprecated column 40, which leaves 800 - 120 - 20 =
    // 660.
    columns[static_cast<std::size_t>(nameColumnIndex)].width = NameColumnWidth(width);
    for (const ListColumn& column : columns)
        view.AddColumn(column);
    view.SetIncrementalLookup(nameTextIndex);
}

void ListControlMediator::AddLayoutColumn(int width, ListColumnKind kind) { columns.push_back({width, kind}); }

int ListControlMediator::NameColumnWidth(int width) const
{
    int others = 0;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (static_cast<int>(i) != nameColumnIndex)
            others += columns[i].width;
    return width - others - NameColumnMargin;
}

void ListControlMediator::ResizeColumns()
{
    // The index is -1 until SetLayout has run, so a resize that comes earlier does nothing.
    if (nameColumnIndex < 0)
        return;
    const int width = NameColumnWidth(view.GetWidth());
    columns[static_cast<std::size_t>(nameColumnIndex)].width = width;
    view.SetColumnWidth(nameColumnIndex, width);
}

int ListControlMediator::GetColumnWidth(int index) const
{
    if (index < 0 || index >= static_cast<int>(columns.size()))
        return 0;
    return columns[static_cast<std::size_t>(index)].width;
}

void ListControlMediator::ClearItems()
{
    view.SetItems({});
}

// Takes the row number from the summary itself, as AddItem needs; Fill numbers by position
// instead.
ListItem ListControlMediator::MakeItem(const Domain::EPSG::EntitySummary& summary) const
{
    return MakeItem(summary, summary.listIndex);
}

// The texts must follow the column order set up in SetLayout, because codes and names are later
// found by position. In the Numbered layout number 3 with code 4326 gives "3:", "4326" and the
// name.
ListItem ListControlMediator::MakeItem(const Domain::EPSG::EntitySummary& summary, std::int32_t number) const
{
    ListItem item;
    item.texts.reserve(4);
    if (integrityColumn)
        item.image = IntegrityImage(summary.integrityStatus);
    if (numberColumn)
        item.texts.push_back(std::to_string(number) + ":");
    item.texts.push_back(std::to_string(summary.code));
    item.texts.push_back(summary.name);
    if (kindColumn)
        item.texts.push_back(summary.GetCRSKindTag());
    // This cannot overwrite the integrity image, since the Integrity layout has no deprecated
    // column. The test matters because both image sets start at 0.
    if (deprecatedColumn && summary.deprecated)
        item.image = DeprecatedImage;
    return item;
}

void ListControlMediator::Fill(const std::vector<Domain::EPSG::EntitySummary>& summaries)
{
    // Read before SetItems replaces the rows the code is parsed from.
    const std::int32_t selectedCode = GetItemIndex() < 0 ? 0 : GetSelectedCode();
    // Kept apart from the code, because a selected row whose text is no number also yields code 0.
    const bool hadSelection = GetItemIndex() >= 0;
    TWaitCursor waitCursor;
    std::vector<ListItem> items;
    items.reserve(summaries.size());
    std::int32_t number = 0;
    for (const Domain::EPSG::EntitySummary& summary : summaries)
        items.push_back(MakeItem(summary, number++));
    view.SetItems(std::move(items));
    // The search runs on the new rows, so the selection follows the code to its new position, or
    // becomes -1.
    view.SetItemIndex(hadSelection ? IndexOfCode(selectedCode) : -1);
}

void ListControlMediator::FillFromDAO(Domain::EPSG::EPSG_DAO* dao)
{
    Fill(ReadAllSummaries(dao));
}

void ListControlMediator::FillFiltered(Domain::EPSG::EPSG_DAO* dao, int filterType)
{
    FillWithFilter(dao, Domain::EPSG::SimpleFilter(filterType));
}

void ListControlMediator::FillWithFilter(Domain::EPSG::EPSG_DAO* dao, const Domain::EPSG::Filter& filter)
{
    Fill(ReadSummaries(dao, filter));
}

void ListControlMediator::AddItem(const Domain::EPSG::EntitySummary& summary) { view.AppendItem(MakeItem(summary)); }

void ListControlMediator::DeleteItem(int index)
{
    if (index >= 0 && index < GetCount())
        view.RemoveItem(index);
}

int ListControlMediator::GetCount() const { return static_cast<int>(view.GetItems().size()); }

int ListControlMediator::GetItemIndex() const
{
    const int index = view.GetItemIndex();
    // An index the view reports beyond its rows is turned into -1, so other methods only need to
    // test for a negative value.
    return index >= 0 && index < GetCount() ? index : -1;
}

void ListControlMediator::SetItemIndex(int index) { view.SetItemIndex(index >= 0 && index < GetCount() ? index : -1); }

// A linear search in which the first row wins when a code occurs twice.
int ListControlMediator::IndexOfCode(std::int32_t code) const
{
    const std::vector<ListItem>& items = view.GetItems();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (CodeOfItem(items[i]) == code)
            return static_cast<int>(i);
    return -1;
}

void ListControlMediator::SelectCode(std::int32_t code)
{
    if (code == 0) {
        view.SetItemIndex(-1);
        return;
    }
    const int index = IndexOfCode(code);
    if (index >= 0)
        view.SetItemIndex(index);
}

std::int32_t ListControlMediator::CodeOfItem(const ListItem& item) const
{
    const auto index = static_cast<std::size_t>(codeTextIndex);
    return index < item.texts.size() ? CodeOfText(item.texts[index]) : 0;
}

std::int32_t ListControlMediator::GetSelectedCode() const { return GetCode(GetItemIndex()); }

std::int32_t ListControlMediator::GetCode(int index) const
{
    if (index < 0 || index >= GetCount())
        return 0;
    return CodeOfItem(view.GetItems()[static_cast<std::size_t>(index)]);
}

std::string ListControlMediator::GetSelectedName() const { return GetName(GetItemIndex()); }

std::string ListControlMediator::GetName(int index) const
{
    if (index < 0 || index >= GetCount())
        return {};
    const ListItem& item = view.GetItems()[static_cast<std::size_t>(index)];
    const auto textIndex = static_cast<std::size_t>(nameTextIndex);
    return textIndex < item.texts.size() ? item.texts[textIndex] : std::string();
}

bool ListControlMediator::Differs(const Domain::EPSG::Entity* entity) const
{
    if (!entity || GetItemIndex() < 0)
        return false;
    // The same code under another name also counts as different, though a change of letter case
    // alone does not.
    return GetSelectedCode() != entity->GetCode() || Lower(GetSelectedName()) != Lower(entity->GetName());
}

bool ListControlMediator::SelectionDiffers(std::int32_t code) const
{
    return GetItemIndex() >= 0 && GetSelectedCode() != code;
}

std::vector<Domain::EPSG::EntitySummary> ListControlMediator::GetItems() const
{
    std::vector<Domain::EPSG::EntitySummary> summaries;
    summaries.reserve(view.GetItems().size());
    for (int i = 0; i < GetCount(); ++i) {
        // Only code, name and position can be recovered from a row; the other fields keep their
        // defaults.
        Domain::EPSG::EntitySummary summary;
        summary.code = GetCode(i);
        summary.name = GetName(i);
        summary.listIndex = i;
        summaries.push_back(std::move(summary));
    }
    return summaries;
}

}  // namespace Gui
