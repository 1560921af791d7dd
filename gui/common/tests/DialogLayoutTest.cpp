/*
 * Checks the size of the common dialog and which of its rows each dialog kind shows, against a
 * table with one line per kind.
 */
#include "gui/common/DialogLayout.h"

#include <gtest/gtest.h>

namespace {

TEST(DialogLayoutTest, HeightCountsRowsAndTheBottomPanel)
{
    // The second row adds 66, which leaves 121 - 66 = 55 for the part that is there whatever the
    // row count.
    EXPECT_EQ(Gui::DialogClientHeight(1), 121);
    EXPECT_EQ(Gui::DialogClientHeight(2), 187);
}

TEST(DialogLayoutTest, EachKindShowsItsRows)
{
    using K = Gui::DialogKind;
    struct Case {
        K kind;
        bool edit1Panel, edit1, open1, edit2Panel, open2, checkBox, combo;
        int edits;
        int width;
    };
    // The edits column is 1 even for kinds that show no edit, such as Choice. The kinds with an
    // open button are the wide ones.
    const Case cases[] = {
        {K::OneText, true, true, false, false, false, false, false, 1, 380},
        {K::OnePath, true, true, true, false, false, false, false, 1, 760},
        {K::MessageWithCheckBox, true, false, false, false, false, true, false, 1, 380},
        {K::TextWithCheckBox, true, true, false, false, false, true, false, 1, 380},
        {K::TwoTextsWithPath, true, true, false, true, true, false, false, 2, 760},
        {K::TwoTexts, true, true, false, true, false, false, false, 2, 380},
        {K::TwoTextsWithCheckBox, true, true, false, true, false, true, false, 2, 380},
        {K::Choice, false, false, false, false, false, false, true, 1, 380},
    };
    for (const Case& c : cases) {
        const Gui::DialogRows rows = Gui::DialogRowsOf(c.kind);
        // Filled by position, so the values must follow the field order of DialogRows; two swapped
        // flags would still compile. The width column serves twice: 760 here means the wide flag,
        // and below it is the expected client width.
        const Gui::DialogRows expected{c.edit1Panel, c.edit1, c.open1, c.edit2Panel, c.open2,
                                       c.checkBox,   c.combo, c.edits, c.width == 760};
        EXPECT_EQ(rows, expected) << static_cast<int>(c.kind);
        EXPECT_EQ(Gui::DialogClientWidth(c.kind), c.width) << static_cast<int>(c.kind);
    }
}

}  // namespace
