/*
 * Runs the combo box mediators over one plain QComboBox, made anew for each test. Items are
 * selected by index or by an integer tag, and the results are read from the mediator or from the
 * combo itself. Index -1 stands for no selection, which reads as tag -1 or as false.
 */
#include "gui/common/qt/ComboMediators.h"

#include "gui/common/qt/tests/WidgetTestApplication.h"

#include <QComboBox>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

class ComboMediatorsTest : public ::testing::Test {
protected:
    // Before the widgets below: members are made in order.
    QApplication& application = WidgetTest::Application();

    // Sends one wheel turn straight to the combo, at its centre, and returns once it has been
    // handled. The delta is the vertical angle: 120 is one notch, negative towards the user.
    void Wheel(QComboBox& target, int delta)
    {
        const QPointF centre(target.width() / 2.0, target.height() / 2.0);
        QWheelEvent event(centre, target.mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&target, &event);
    }

    QComboBox combo;
};

TEST_F(ComboMediatorsTest, TagsSelectItems)
{
    Gui::SingleColumnComboMediator mediator(&combo);
    mediator.AddItem("Metre", 9001);
    mediator.AddItem("Foot", 9002);
    mediator.AddItem("US survey foot", 9003);
    mediator.SelectTag(9002, 0);
    EXPECT_EQ(mediator.GetItemIndex(), 1);
    EXPECT_EQ(mediator.GetSelectedTag(), 9002);
    mediator.SelectTag(1234, 2);  // no such tag: the default index
    EXPECT_EQ(mediator.GetItemIndex(), 2);
    mediator.SetItemIndex(-1);
    EXPECT_EQ(mediator.GetSelectedTag(), -1);
    // Past the three items; nothing is selected afterwards.
    mediator.SetItemIndex(7);
    EXPECT_EQ(mediator.GetItemIndex(), -1);
    mediator.SetItems({"a", "b"});
    // SetItems replaces: two items, not 3 + 2 = 5.
    EXPECT_EQ(combo.count(), 2);
    // Items given without tags read as 0, which differs from the -1 of no selection.
    EXPECT_EQ(mediator.GetSelectedTag(), 0);
}

TEST_F(ComboMediatorsTest, YesNoReadsFalseWithNothingSelected)
{
    Gui::YesNoSingleColumnComboMediator yesNo(&combo);
    // The constructor fills the combo itself, in the order that makes index 0 false and index 1
    // true.
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), "No");
    EXPECT_EQ(combo.itemText(1), "Yes");
    yesNo.SetValue(true);
    EXPECT_TRUE(yesNo.GetValue());
    yesNo.SetValue(false);
    EXPECT_FALSE(yesNo.GetValue());
    yesNo.SetItemIndex(-1);
    EXPECT_FALSE(yesNo.GetValue());
}

TEST_F(ComboMediatorsTest, SetTwoItemsAppends)
{
    Gui::SingleColumnComboMediator mediator(&combo);
    mediator.SetTwoItems("Forward", "Reverse");
    mediator.SetTwoItems("Forward", "Reverse");
    // Unlike SetItems, the second call keeps what is there: 2 + 2 = 4, with the first item
    // selected.
    EXPECT_EQ(combo.count(), 4);
    EXPECT_EQ(mediator.GetItemIndex(), 0);
}

TEST_F(ComboMediatorsTest, WheelChangesNothingUntilEnabled)
{
    Gui::SingleColumnComboMediator mediator(&combo);
    mediator.SetItems({"a", "b", "c"});
    // The middle of three items, so that the selection has room to move in either direction.
    mediator.SetItemIndex(1);
    combo.show();
    Wheel(combo, -120);
    Wheel(combo, 120);
    EXPECT_EQ(combo.currentIndex(), 1);
    mediator.EnableMouseWheel();
    Wheel(combo, -120);
    EXPECT_NE(combo.currentIndex(), 1);
}

TEST_F(ComboMediatorsTest, ComboGoneFirstIsHarmless)
{
    // Made on the heap so that it can be deleted while the mediator is still alive.
    auto* owned = new QComboBox;
    Gui::YesNoSingleColumnComboMediator mediator(owned);
    delete owned;
    mediator.SetValue(true);
    mediator.SelectTag(1, 0);
    // The value is read from the combo and not remembered, so SetValue(true) on a deleted one
    // leaves no trace.
    EXPECT_FALSE(mediator.GetValue());
    EXPECT_EQ(mediator.GetSelectedTag(), -1);
}

}  // namespace
