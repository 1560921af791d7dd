// The EPSG images, the plain fill utilities, the column list mediators over
// their Qt controls and the store legend and choice.

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "domain/epsg/entities/EntityRecords.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/tests/StoreTestSupport.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/crs/qt/ColumnMediators.h"
#include "gui/crs/qt/EPSGImages.h"
#include "gui/crs/qt/EntityListModel.h"
#include "gui/crs/qt/FillUtils.h"
#include "gui/crs/qt/StoreMediators.h"

namespace {

using Domain::EPSG::EntitySummary;
using QtTestSupport::ApplicationTest;

// Checks the widgets that list EPSG records: the shared images, the plain fill functions, the
// mediators that lay out columns in a combo or table, and the choice between stores. Summary
// builds the records by hand, so most tests need no database; they fill a control, select by code
// or index and read back the selection, the model or the column widths. Controls are fixture
// members or are declared before their mediator, so they outlive it. Controls need a size before a
// mediator is attached, because the column widths are worked out from it.
EntitySummary Summary(std::int32_t code, const std::string& name, bool deprecated = false,
                      const std::string& kind = {})
{
    EntitySummary summary;
    summary.code = code;
    summary.name = name;
    summary.deprecated = deprecated;
    summary.description = kind;
    return summary;
}

// Tests rely on the order: row 1 is the projected record and row 2 the deprecated one. The codes
// are out of numeric order, so a list that sorted them would be noticed.
const std::vector<EntitySummary> ThreeCRSs = {Summary(4326, "WGS 84", false, "geographic 2D"),
                                              Summary(32631, "WGS 84 / UTM zone 31N", false, "projected"),
                                              Summary(4230, "ED50", true, "geographic 2D")};

using EPSGImagesTest = ApplicationTest;

// Equal addresses show that a second call returns the same set instead of loading the images
// again.
TEST_F(EPSGImagesTest, ActivateImagesMakesOneSetOfEveryList)
{
    const Gui::EPSGImages& first = Gui::ActivateImages();
    EXPECT_EQ(&first, &Gui::ActivateImages());
    const std::vector<std::pair<Gui::EPSGImageList, int>> counts = {
        {Gui::ButtonsImageList_24, 2}, {Gui::DBImageList_96, 4},    {Gui::DBImageList_48, 3},
        {Gui::DBImageList_16, 3},      {Gui::EntityImageList_16, 1}, {Gui::IntegrityStatusImageList_16, 3}};
    for (const auto& [list, count] : counts) {
        EXPECT_EQ(first.Count(list), count);
        const QSize size = first.Size(list);
        // QIcon does not scale a pixmap up, so an image smaller than its list's size would come
        // back smaller and fail here.
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(first.Icon(list, i).pixmap(size).size(), size) << list << " " << i;
    }
    // The list holds 3 images, numbers 0 to 2. One past the end gives a null icon rather than a
    // neighbour's image.
    EXPECT_TRUE(first.Icon(Gui::DBImageList_48, 3).isNull());
}

TEST_F(EPSGImagesTest, SetButtonImageShowsTheButtonImage)
{
    QPushButton button;
    Gui::SetButtonImage(&button, Gui::SelectEntityButtonImage);
    EXPECT_FALSE(button.icon().isNull());
    EXPECT_EQ(button.iconSize(), QSize(24, 24));
    // A null button must be accepted; the check is simply that the call returns.
    Gui::SetButtonImage(nullptr, 0);
}

using FillUtilsTest = ApplicationTest;

TEST_F(FillUtilsTest, FillStringsWithAndWithoutCodes)
{
    QComboBox combo;
    Gui::FillStrings(&combo, ThreeCRSs, true);
    ASSERT_EQ(combo.count(), 3);
    // Two spaces separate code and name. The code is stored as item data too, so reading it back
    // does not depend on parsing the text.
    EXPECT_EQ(combo.itemText(0), "4326  WGS 84");
    EXPECT_EQ(combo.itemData(0).toInt(), 4326);
    QListWidget list;
    Gui::FillStrings(&list, ThreeCRSs, false);
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(1)->text(), "WGS 84 / UTM zone 31N");
    // With codes left out of the text, the item's user data is the one place that still holds the
    // code.
    EXPECT_EQ(list.item(1)->data(Qt::UserRole).toInt(), 32631);
    // Filling makes no row current, and 0 stands for "nothing selected".
    EXPECT_EQ(Gui::GetListBoxObject(&list), 0);
    list.setCurrentRow(2);
    EXPECT_EQ(Gui::GetListBoxObject(&list), 4230);
}

// FillCombo restores the position, not the record. Index 2 survives a refill with three items but
// not one with a single item, where it would lie past the end and becomes -1.
TEST_F(FillUtilsTest, FillComboKeepsAnIndexBelowTheNewCount)
{
    QComboBox combo;
    Gui::FillCombo(&combo, ThreeCRSs);
    combo.setCurrentIndex(2);
    Gui::FillCombo(&combo, {ThreeCRSs[1], ThreeCRSs[0], ThreeCRSs[2]});
    EXPECT_EQ(combo.currentIndex(), 2);
    Gui::FillCombo(&combo, {ThreeCRSs[0]});
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(Gui::GetComboObject(&combo), 0);
    // A null DAO empties the combo, so items from an earlier fill do not linger.
    Gui::FillComboFromDAO(&combo, nullptr);
    EXPECT_EQ(combo.count(), 0);
}

TEST_F(FillUtilsTest, SelectComboObjectFindsTheCodeAndKeepsTheSelectionOtherwise)
{
    QComboBox combo;
    Gui::FillCombo(&combo, ThreeCRSs);
    Gui::SelectComboObject(&combo, 32631);
    EXPECT_EQ(Gui::GetComboObject(&combo), 32631);
    // Neither 0 nor 1234 is in the list. A failed search must leave 32631 selected instead of
    // clearing the combo.
    Gui::SelectComboObject(&combo, 0);
    Gui::SelectComboObject(&combo, 1234);
    EXPECT_EQ(Gui::GetComboObject(&combo), 32631);
}

class ColumnMediatorsTest : public ApplicationTest {
protected:
    // The sizes are set before any test attaches a mediator. At 300 pixels the columns add up to
    // 280, with 20 left over.
    ColumnMediatorsTest() { combo.resize(300, 24); table.resize(300, 200); }
    static std::vector<int> Widths(QTableView* view, int count)
    {
        std::vector<int> widths;
        for (int i = 0; i < count; ++i)
            widths.push_back(view->columnWidth(i));
        return widths;
    }
    // The code column's width at 300 pixels: 10 %, at least 40, widened to
    // show a five-digit code whole in the view's font.
    static int CodeWidth(const QTableView* view, int column = 0)
    {
        const int code = view->columnWidth(column);
        // Item views pad text on each side by the style's focus margin plus one pixel, so the
        // width a code needs is its text plus twice this margin.
        const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        // EXPECT, unlike ASSERT, may be used in a function that returns a value, and the caller
        // still gets the width after a failure.
        EXPECT_GE(code, 40);
        EXPECT_GE(code, view->fontMetrics().horizontalAdvance("32631") + 2 * margin);
        return code;
    }
    QComboBox combo;
    QTableView table;
};

TEST_F(ColumnMediatorsTest, CRSComboHasFourColumnsWithTheKindAndTheDeprecatedImage)
{
    QPushButton select;
    Gui::CRS_ColumnComboMediator mediator(&combo, &select);
    EXPECT_FALSE(select.icon().isNull());
    Gui::EntityListModel* model = mediator.GetModel();
    ASSERT_EQ(model->columnCount(), 4);
    const int code = CodeWidth(mediator.GetPopup());
    // The kind and image columns are fixed at 40 and 20. Code and name share the remaining 220, so
    // a font that needs a wider code column narrows the name; a code of 45 leaves 175.
    EXPECT_EQ(Widths(mediator.GetPopup(), 4), (std::vector<int>{code, 220 - code, 40, 20}));
    mediator.Fill(ThreeCRSs);
    ASSERT_EQ(model->rowCount(), 3);
    // The kind column is 40 pixels wide, so "projected" is shown in a short form.
    EXPECT_EQ(model->index(1, 2).data().toString(), "proj");
    EXPECT_EQ(model->index(1, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::blue));
    EXPECT_TRUE(model->index(1, 3).data(Qt::DecorationRole).isNull());
    EXPECT_FALSE(model->index(2, 3).data(Qt::DecorationRole).isNull());
    EXPECT_TRUE(model->index(2, 3).data().isNull()) << "image columns take no text";
    // Filling alone selects nothing; a record is chosen only by the SelectCode call that follows.
    EXPECT_EQ(combo.currentIndex(), -1);
    mediator.SelectCode(32631);
    EXPECT_EQ(combo.currentText(), "WGS 84 / UTM zone 31N");
    EXPECT_EQ(mediator.GetSelectedCode(), 32631);
}

// A combo's size hint normally grows with its widest item, so one long name could stretch the
// whole form. The hint must stay below the name's width and yet leave room for an ordinary name.
TEST_F(ColumnMediatorsTest, ALongNameLeavesTheComboItsOwnWidth)
{
    Gui::ColumnComboMediator mediator(&combo, Gui::ListLayout::Plain);
    const std::string name = "Cartesian 2D CS. Axes: easting, northing (E,N). Orientations: east, north. UoM: m.";
    mediator.Fill({Summary(4400, name)});
    mediator.SelectCode(4400);
    const int nameWidth = combo.fontMetrics().horizontalAdvance(QString::fromStdString(name));
    EXPECT_LT(combo.sizeHint().width(), nameWidth);
    EXPECT_LT(combo.minimumSizeHint().width(), nameWidth);
    EXPECT_GT(combo.sizeHint().width(), combo.fontMetrics().horizontalAdvance("ED50 / UTM zone 31N"))
        << "room is left for a short name";
}

TEST_F(ColumnMediatorsTest, AFiveDigitCodeShowsWholeInANarrowList)
{
    // One tenth of 400 is 40, which may be too narrow for five digits in the view's font, so this
    // width puts the widening of the code column to the test.
    table.resize(400, 160);
    Gui::CRS_ColumnListBoxMediator mediator(&table);
    mediator.Fill({Summary(23031, "ED50 / UTM zone 31N", false, "projected")});
    const QString code = mediator.GetModel()->index(0, 0).data().toString();
    ASSERT_EQ(code, "23031");
    const int margin = table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1;
    EXPECT_GE(table.columnWidth(0), table.fontMetrics().horizontalAdvance(code) + 2 * margin);
    int total = 0;
    for (int column = 0; column < 4; ++column)
        total += table.columnWidth(column);
    EXPECT_EQ(total, 400 - 20) << "the name column gives up what the code column takes";
}

// A combo laid out before its form (every list of the CRS Manager's pages and
// wizards): its popup's name column follows the width the combo gets, so the
// popup shows names beside the codes, not codes alone.
TEST_F(ColumnMediatorsTest, ThePopupsNameColumnFollowsTheCombosWidth)
{
    QComboBox narrow;
    narrow.resize(60, 24);
    Gui::CRS_ColumnComboMediator mediator(&narrow, nullptr);
    mediator.Fill(ThreeCRSs);
    // The code column takes at least 40, the kind 40 and the image 20. With the margin of 20 that
    // leaves at most 60 - 120 = -60 for the name.
    EXPECT_LT(mediator.GetColumnWidth(1), 0) << "no room for a name at 60 pixels";
    // Qt holds back resize events for a hidden widget, so the combo must be shown for the mediator
    // to learn of the new widths.
    narrow.show();
    // The combo first grows and then shrinks, so the name column has to follow in both directions.
    for (const int width : {420, 300}) {
        narrow.resize(width, 24);
        QApplication::processEvents();
        const int others = mediator.GetColumnWidth(0) + mediator.GetColumnWidth(2) + mediator.GetColumnWidth(3);
        EXPECT_EQ(mediator.GetColumnWidth(1), width - others - 20) << width;  // the name column's margin
        EXPECT_GT(mediator.GetColumnWidth(1), 150) << width;
        // The mediator's own figure and the width set on the popup's view are separate values, and
        // both must have been updated.
        EXPECT_EQ(mediator.GetPopup()->columnWidth(1), mediator.GetColumnWidth(1)) << width;
    }
}

TEST_F(ColumnMediatorsTest, ComboIgnoresTheWheel)
{
    Gui::ColumnComboMediator mediator(&combo, Gui::ListLayout::Plain);
    mediator.Fill(ThreeCRSs);
    // Index 0 leaves items below it, so a wheel turn that was obeyed would have somewhere to go.
    mediator.SetItemIndex(0);
    // An angle of -120 is one notch downwards, which would move an ordinary combo to index 1.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&combo, &wheel);
    EXPECT_EQ(mediator.GetItemIndex(), 0);
}

// QComboBox makes the first item added to an empty combo current by itself. The mediator has to
// undo that, or a record would look chosen that the user did not pick.
TEST_F(ColumnMediatorsTest, AddItemKeepsAnEmptyComboUnselected)
{
    Gui::ColumnComboMediator mediator(&combo, Gui::ListLayout::Numbered);
    const int code = CodeWidth(mediator.GetPopup(), 1);
    // The numbered layout puts a 20 pixel column in front, so the code is in column 1. The sum is
    // again 280: 20 + 240 + 20.
    EXPECT_EQ(Widths(mediator.GetPopup(), 4), (std::vector<int>{20, code, 240 - code, 20}));
    mediator.AddItem(ThreeCRSs[0]);
    EXPECT_EQ(mediator.GetItemIndex(), -1);
    EXPECT_EQ(mediator.GetCode(0), 4326);
}

TEST_F(ColumnMediatorsTest, IntegrityComboShowsTheStatusImages)
{
    Gui::CRSIntegrity_ColumnComboMediator mediator(&combo, nullptr);
    std::vector<EntitySummary> summaries = {Summary(1, "a"), Summary(2, "b")};
    // Status 3 is shown with image 0, so the status is not itself the image number.
    summaries[0].integrityStatus = 3;
    mediator.Fill(summaries);
    const QIcon errors = Gui::ActivateImages().Icon(Gui::IntegrityStatusImageList_16, 0);
    const QIcon shown = mediator.GetModel()->index(0, 0).data(Qt::DecorationRole).value<QIcon>();
    // Icons cannot be compared directly, but copies of one icon share a cache key, so equal keys
    // mean the same image from the shared set.
    EXPECT_EQ(shown.cacheKey(), errors.cacheKey());
}

// Unlike FillCombo, which keeps the index, this mediator keeps the record: 4230 moves from row 2
// to row 0 and stays selected. When it is missing from the new list, the selection ends with index
// -1 and code 0.
TEST_F(ColumnMediatorsTest, ListBoxSelectsRowsAndKeepsTheCodeAcrossARefill)
{
    Gui::CRS_ColumnListBoxMediator mediator(&table);
    const int code = CodeWidth(&table);
    EXPECT_EQ(Widths(&table, 4), (std::vector<int>{code, 220 - code, 40, 20}));
    mediator.Fill(ThreeCRSs);
    mediator.SelectCode(4230);
    EXPECT_EQ(mediator.GetItemIndex(), 2);
    EXPECT_EQ(mediator.GetSelectedName(), "ED50");
    mediator.Fill({ThreeCRSs[2], ThreeCRSs[0]});
    EXPECT_EQ(mediator.GetItemIndex(), 0);
    mediator.Fill({ThreeCRSs[0]});
    EXPECT_EQ(mediator.GetItemIndex(), -1);
    EXPECT_EQ(mediator.GetSelectedCode(), 0);
    table.resize(600, 200);
    // The table's width has changed, so the columns are worked out again. The name column takes
    // all 300 added pixels, going from 220 - code to 520 - code.
    mediator.ResizeColumns();
    EXPECT_EQ(table.columnWidth(1), 520 - code);
}

TEST_F(ColumnMediatorsTest, AStoreThatFailedToOpenShowsAnEmptyList)
{
    StoreTest::TempFolder folder;
    // The folder "missing" does not exist, so opening fails, but the store object is still
    // returned with its error set.
    auto broken = Domain::EPSG::EPSG_DB::OpenReference(folder.File("missing/none.db"), folder.Path());
    ASSERT_TRUE(broken->HasError());
    Gui::CRS_ColumnComboMediator mediator(&combo, nullptr);
    // The combo is filled and selected first, so the empty result must come from the failed store
    // clearing it, not from a combo that was empty all along.
    mediator.Fill(ThreeCRSs);
    mediator.SelectCode(4326);
    mediator.FillFromDAO(broken->GetDAO(Domain::EPSG::EntityType::CoordRefSys));
    EXPECT_EQ(mediator.GetCount(), 0);
    EXPECT_EQ(mediator.GetSelectedCode(), 0);
    mediator.FillFiltered(broken->GetDAO(Domain::EPSG::EntityType::CoordRefSys), 1);
    EXPECT_EQ(mediator.GetCount(), 0);
    Gui::FillComboFromDAO(&combo, broken->GetDAO(Domain::EPSG::EntityType::CoordRefSys));
    EXPECT_EQ(Gui::GetComboObject(&combo), 0);
}

// The buttons get the ids 0 to 2, which are the numbers SelectStoreKind takes. The panel owns them
// as their parent, so the array only points to them.
class StoreMediatorsTest : public ApplicationTest {
protected:
    StoreMediatorsTest()
    {
        for (int id = 0; id < 3; ++id) {
            buttons[id] = new QRadioButton(&panel);
            group.addButton(buttons[id], id);
        }
    }
    // The caller owns the result, while a DBSelectionMediator gets plain pointers. Tests therefore
    // declare their stores before the mediator, so that the stores are destroyed after it.
    std::unique_ptr<Domain::EPSG::EPSG_DB> Store(Domain::EPSG::StoreKind kind)
    {
        return std::make_unique<Domain::EPSG::EPSG_DB>(kind, std::string{}, folder.Path(), true, false);
    }
    StoreTest::TempFolder folder;
    QWidget panel;
    QButtonGroup group;
    QRadioButton* buttons[3] = {};
};

// With both stores present the user store is the starting choice. The missing working store
// disables button 2, and asking for it in code leaves the current choice alone.
TEST_F(StoreMediatorsTest, ReferenceAndUserStoreSelectTheUserStore)
{
    auto reference = Store(Domain::EPSG::StoreKind::Reference);
    auto user = Store(Domain::EPSG::StoreKind::User);
    Gui::DBSelectionMediator mediator(&group, reference.get(), user.get(), nullptr);
    EXPECT_EQ(mediator.GetSelectedStore(), user.get());
    EXPECT_TRUE(buttons[0]->isEnabled());
    EXPECT_FALSE(buttons[2]->isEnabled());
    mediator.SelectStoreKind(0);
    EXPECT_EQ(mediator.GetSelectedStore(), reference.get());
    mediator.SelectStoreKind(2);
    EXPECT_EQ(mediator.GetSelectedStore(), reference.get()) << "no working store: the selection stays";
}

// With no store at all, the selected store is null, so callers have to be ready for that.
TEST_F(StoreMediatorsTest, NoStoreSelectsNothing)
{
    Gui::DBSelectionMediator mediator(&group, nullptr, nullptr, nullptr);
    EXPECT_EQ(mediator.GetSelectedStore(), nullptr);
}

TEST_F(StoreMediatorsTest, LegendShowsThreeImagesWithTheirHints)
{
    Gui::DBImageMediator legend(&panel);
    const QStringList hints = {"EPSG DB", "User DB", "Working DB"};
    for (int i = 0; i < 3; ++i) {
        // Images are 16 pixels wide and start at 0, 30 and 60, which leaves gaps of 14.
        EXPECT_EQ(legend.GetImage(i)->x(), 30 * i);
        EXPECT_EQ(legend.GetImage(i)->size(), QSize(16, 16));
        EXPECT_EQ(legend.GetImage(i)->toolTip(), hints[i]);
        EXPECT_FALSE(legend.GetImage(i)->pixmap().isNull());
    }
}

}  // namespace
