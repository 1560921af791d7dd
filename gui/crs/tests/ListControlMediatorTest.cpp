/*
 * Checks the mediator by what it leaves in a FakeListView: column widths and kinds per layout, the
 * texts and images of the rows, and the selection. The tests set a layout before they fill the
 * list, because the layout decides the columns and which text of a row holds the code. The
 * selection is followed by code and not by index, and reads without a matching row answer 0, an
 * empty text or -1.
 */
#include "gui/crs/ListControlMediator.h"

#include <gtest/gtest.h>

#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/entities/EntityRecords.h"
#include "gui/crs/tests/FakeListView.h"

namespace {

using Domain::EPSG::EntitySummary;
using Gui::ListColumnKind;
using Gui::ListControlMediator;
using Gui::ListLayout;
using Gui::Testing::FakeListView;

// Builds the row data for Fill and AddItem. The kind goes into description, which the WithKind
// layout shortens for its third text, and the status is what the Integrity layout turns into an
// image.
EntitySummary Summary(std::int32_t code, const std::string& name, bool deprecated = false,
                      const std::string& kind = {}, std::int32_t status = 0)
{
    EntitySummary summary;
    summary.code = code;
    summary.name = name;
    summary.deprecated = deprecated;
    summary.description = kind;
    summary.integrityStatus = status;
    return summary;
}

std::vector<int> Widths(const FakeListView& view)
{
    std::vector<int> widths;
    for (const Gui::ListColumn& column : view.columns)
        widths.push_back(column.width);
    return widths;
}

struct WidthCase {
    ListLayout layout;
    int width;
    std::vector<int> widths;
};

TEST(ListControlMediatorTest, LayoutsTakeTheirColumnWidthsFromTheControlWidth)
{
    // The widths of a row add up to 20 less than the control: 40 + 220 + 20 = 280 at 300, and 60 +
    // 490 + 30 = 580 at 600. The code and image columns grow with the control too.
    const std::vector<WidthCase> cases = {
        {ListLayout::Plain, 300, {40, 220, 20}},
        {ListLayout::WithKind, 300, {40, 180, 40, 20}},
        {ListLayout::Integrity, 300, {20, 40, 180, 40}},
        {ListLayout::Numbered, 300, {20, 40, 200, 20}},
        {ListLayout::Plain, 600, {60, 490, 30}},
    };
    for (const WidthCase& c : cases) {
        FakeListView view(c.width);
        ListControlMediator mediator(view);
        mediator.SetLayout(c.layout);
        EXPECT_EQ(Widths(view), c.widths) << static_cast<int>(c.layout) << " at " << c.width;
    }
}

TEST(ListControlMediatorTest, TheCodeColumnIsNeverNarrowerThanACode)
{
    struct CodeCase {
        ListLayout layout;
        int width;
        int codeTextWidth;
        std::vector<int> widths;
    };
    // At 300 the code column would be 40, so a code text of 44 raises it to 44 and the name column
    // gives up the 4, from 220 to 216. At 600 the column is 60 already and nothing moves.
    const std::vector<CodeCase> cases = {
        {ListLayout::Plain, 300, 44, {44, 216, 20}},
        {ListLayout::WithKind, 300, 44, {44, 176, 40, 20}},
        {ListLayout::Integrity, 300, 44, {20, 44, 176, 40}},
        {ListLayout::Plain, 600, 44, {60, 490, 30}},
    };
    for (const CodeCase& c : cases) {
        FakeListView view(c.width);
        // Has to be set before SetLayout, which reads it when it sizes the columns.
        view.codeTextWidth = c.codeTextWidth;
        ListControlMediator mediator(view);
        mediator.SetLayout(c.layout);
        EXPECT_EQ(Widths(view), c.widths) << static_cast<int>(c.layout) << " at " << c.width;
    }
}

TEST(ListControlMediatorTest, ColumnKindsAndLookupFollowTheLayout)
{
    FakeListView view(300);
    ListControlMediator mediator(view);
    mediator.SetLayout(ListLayout::Integrity);
    ASSERT_EQ(view.columns.size(), 4u);
    EXPECT_EQ(view.columns[0].kind, ListColumnKind::Image);
    EXPECT_EQ(view.columns[1].kind, ListColumnKind::Code);
    EXPECT_EQ(view.columns[2].kind, ListColumnKind::Text);
    EXPECT_EQ(view.columns[3].kind, ListColumnKind::Text);
    // The lookup index counts texts and leaves out image columns: the name is column 2 here but
    // text 1. In the numbered list below, row number and code come first, so the name is text 2.
    EXPECT_EQ(view.lookupTextIndex, 1);

    FakeListView numberedView(300);
    ListControlMediator numbered(numberedView);
    numbered.SetLayout(ListLayout::Numbered);
    EXPECT_EQ(numberedView.lookupTextIndex, 2);
    EXPECT_EQ(numberedView.columns.back().kind, ListColumnKind::Image);
}

TEST(ListControlMediatorTest, ResizeChangesOnlyTheNameColumn)
{
    FakeListView view(300);
    ListControlMediator mediator(view);
    mediator.SetLayout(ListLayout::WithKind);
    // The name column takes the whole gain, 180 + 300 = 480. The other columns keep the widths
    // they got at 300, although a new SetLayout at 600 would make them wider.
    view.width = 600;
    mediator.ResizeColumns();
    EXPECT_EQ(Widths(view), (std::vector<int>{40, 480, 40, 20}));
}

TEST(ListControlMediatorTest, NumberedListShowsRowNumbersBeforeTheCode)
{
    FakeListView view(300);
    ListControlMediator mediator(view);
    mediator.SetLayout(ListLayout::Numbered);
    mediator.Fill({Summary(1133, "Step a"), Summary(1241, "Step b"), Summary(15851, "Step c")});
    ASSERT_EQ(view.items.size(), 3u);
    const std::vector<std::string> numbers = {"0:", "1:", "2:"};
    const std::vector<std::string> codes = {"1133", "1241", "15851"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(view.items[i].texts.at(0), numbers[i]);
        EXPECT_EQ(view.items[i].texts.at(1), codes[i]);
    }
    // In this layout the code is the second text, so reading the first one would give the row
    // number and not 15851.
    EXPECT_EQ(mediator.GetCode(2), 15851);
    EXPECT_EQ(mediator.GetName(1), "Step b");
    // Fill hands all rows over in one SetItems call.
    EXPECT_EQ(view.resets, 1);
}

TEST(ListControlMediatorTest, KindColumnAndDeprecatedImage)
{
    FakeListView view(300);
    ListControlMediator mediator(view);
    mediator.SetLayout(ListLayout::WithKind);
    mediator.Fill({Summary(32631, "WGS 84 / UTM zone 31N", false, "projected"),
                   Summary(4230, "ED50", true, "geographic 2D")});
    // The kind is shortened to fit its narrow column: "projected" becomes "proj" and "geographic
    // 2D" becomes "2D".
    EXPECT_EQ(view.items[0].texts, (std::vector<std::string>{"32631", "WGS 84 / UTM zone 31N", "proj"}));
    EXPECT_EQ(view.items[0].image, -1);
    EXPECT_EQ(view.items[1].texts.at(2), "2D");
    EXPECT_EQ(view.items[1].image, Gui::DeprecatedImage);
}

TEST(ListControlMediatorTest, IntegrityLayoutMapsTheStatusToItsImage)
{
    FakeListView view(300);
    ListControlMediator mediator(view);
    mediator.SetLayout(ListLayout::Integrity);
    mediator.Fill({Summary(1, "a", true, "", 3), Summary(2, "b", false, "", 1), Summary(3, "c", false, "", 0),
                   Summary(4, "d", false, "", 2)});
    // Status 3 gives image 0, status 1 gives image 1, and both 0 and 2 give image 2.
    const std::vector<int> images = {0, 1, 2, 2};
    for (std::size_t i = 0; i < images.size(); ++i)
        EXPECT_EQ(view.items[i].image, images[i]) << i;
}

TEST(ListControlMediatorTest, DiffersComparesCodeAndNameIgnoringCase)
{
    FakeListView view(300);
    ListControlMediator mediator(view);
    mediator.SetLayout(ListLayout::Plain);
    mediator.Fill({Summary(7030, "WGS 84"), Summary(7022, "International 1924")});
    Domain::EPSG::Ellipsoid entity;
    entity.SetCode(7030);
    entity.SetName("wgs 84");

    // Fill selects nothing by itself, and without a selected row there is nothing to differ from.
    EXPECT_FALSE(mediator.Differs(&entity)) << "nothing selected";
    EXPECT_FALSE(mediator.Differs(nullptr));
    mediator.SelectCode(7030);
    EXPECT_FALSE(mediator.Differs(&entity));
    EXPECT_FALSE(mediator.Differs(nullptr));
    mediator.SelectCode(7022);
    EXPECT_TRUE(mediator.Differs(&entity));
    entity.SetCode(7022);
    EXPECT_TRUE(mediator.Differs(&entity)) << "same code, other name";
    // SelectionDiffers looks at the code alone, so it is false for 7022 although Differs has just
    // found another name under that code.
    EXPECT_TRUE(mediator.SelectionDiffers(7030));
    EXPECT_FALSE(mediator.SelectionDiffers(7022));
}

TEST(ListControlMediatorTest, SelectCodeZeroClearsAndAnAbsentCodeKeepsTheSelection)
{
    FakeListView view(300);
    ListControlMediator mediator(view);
    mediator.SetLayout(ListLayout::Plain);
    mediator.Fill({Summary(7030, "WGS 84"), Summary(7022, "International 1924")});
    mediator.SelectCode(7022);
    EXPECT_EQ(mediator.GetItemIndex(), 1);
    mediator.SelectCode(999999);
    EXPECT_EQ(mediator.GetSelectedCode(), 7022);
    mediator.SelectCode(0);
    EXPECT_EQ(mediator.GetItemIndex(), -1);
    // With no selection the answer is false for a code too, as it is for Differs.
    EXPECT_FALSE(mediator.SelectionDiffers(1));
}

TEST(ListControlMediatorTest, ReadingAnEmptyListAnswersZeroEmptyOrMinusOne)
{
    FakeListView view(300);
    ListControlMediator mediator(view);
    mediator.SetLayout(ListLayout::WithKind);
    mediator.Fill({});
    // A null DAO is accepted and leaves the list empty.
    mediator.FillFromDAO(nullptr);
    EXPECT_EQ(mediator.GetCount(), 0);
    EXPECT_EQ(mediator.GetItemIndex(), -1);
    EXPECT_EQ(mediator.GetSelectedCode(), 0);
    EXPECT_EQ(mediator.GetCode(0), 0);
    EXPECT_EQ(mediator.GetCode(-1), 0);
    EXPECT_EQ(mediator.GetSelectedName(), "");
    EXPECT_EQ(mediator.GetName(3), "");
    EXPECT_TRUE(mediator.GetItems().empty());
    // FakeListView stores whatever index it gets, so the -1 read back is the mediator's own doing.
    mediator.SetItemIndex(2);
    EXPECT_EQ(mediator.GetItemIndex(), -1);
    // FakeListView erases without a range check, so the mediator must not pass on an index that
    // has no row.
    mediator.DeleteItem(0);
}

TEST(ListControlMediatorTest, FillKeepsTheSelectedCodeNotTheIndex)
{
    FakeListView view(300);
    ListControlMediator mediator(view);
    mediator.SetLayout(ListLayout::Plain);
    std::vector<EntitySummary> summaries;
    for (std::int32_t code = 1; code <= 10; ++code)
        summaries.push_back(Summary(code * 10, "n" + std::to_string(code)));
    mediator.Fill(summaries);
    // The codes run from 10 to 100 in steps of 10, so index 5 holds code 60.
    mediator.SetItemIndex(5);
    ASSERT_EQ(mediator.GetSelectedCode(), 60);

    summaries.erase(summaries.begin());  // code 60 moves to index 4
    // SetItems clears the selection of the view, so Fill must note the selected code before the
    // call and look it up again afterwards.
    mediator.Fill(summaries);
    EXPECT_EQ(mediator.GetItemIndex(), 4);
    EXPECT_EQ(mediator.GetSelectedCode(), 60);

    summaries.erase(summaries.begin() + 4);  // code 60 is gone
    // Index 4 now holds code 70. Restoring by index would select that one unasked.
    mediator.Fill(summaries);
    EXPECT_EQ(mediator.GetItemIndex(), -1) << "another entity is never selected in its place";

    mediator.Fill(summaries);
    EXPECT_EQ(mediator.GetItemIndex(), -1);
}

TEST(ListControlMediatorTest, ItemsAddDeleteAndCodesThatAreNoNumber)
{
    FakeListView view(300);
    ListControlMediator mediator(view);
    mediator.SetLayout(ListLayout::Plain);
    mediator.AddItem(Summary(4326, "WGS 84"));
    mediator.AddItem(Summary(4230, "ED50"));
    // Put into the view behind the mediator's back, because AddItem could not make a code text
    // that is no number.
    view.items.push_back({{"x12", "odd"}, -1});
    EXPECT_EQ(mediator.GetCode(2), 0);
    mediator.DeleteItem(0);
    // The odd row comes back as well, so the summaries are read from the rows of the view and not
    // from a list the mediator keeps.
    const std::vector<EntitySummary> items = mediator.GetItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].code, 4230);
    EXPECT_EQ(items[0].name, "ED50");
    EXPECT_EQ(items[1].name, "odd");
    mediator.ClearItems();
    EXPECT_EQ(mediator.GetCount(), 0);
}

}  // namespace
