#include "gui/common/FormPlacement.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const Gui::FormRect form{0, 0, 300, 200};
const Gui::FormRect other{100, 50, 800, 600};
const Gui::FormRect desktop{0, 0, 1920, 1080};

TEST(FormPlacementTest, RelativeToWithoutOffsetCascades)
{
    EXPECT_EQ(Gui::PlacedRelativeTo(form, other, 0, 0), (Gui::FormRect{120, 110, 300, 200}));
    EXPECT_EQ(Gui::PlacedRelativeTo(form, other, 0, 5), (Gui::FormRect{100, 55, 300, 200}));
    EXPECT_EQ(Gui::PlacedRelativeTo(form, other, -10, 0), (Gui::FormRect{90, 50, 300, 200}));
}

TEST(FormPlacementTest, RightOfStaysOnTheDesktop)
{
    EXPECT_EQ(Gui::PlacedRightOf(form, other, 4, 10, desktop), (Gui::FormRect{904, 60, 300, 200}));
    // Next to a form at the desktop's right edge: it ends at that edge.
    const Gui::FormRect atEdge{1520, 50, 400, 600};
    EXPECT_EQ(Gui::PlacedRightOf(form, atEdge, 0, 0, desktop), (Gui::FormRect{1620, 50, 300, 200}));
    // Wider than the desktop: its left stops at 0.
    const Gui::FormRect wide{0, 0, 2500, 200};
    EXPECT_EQ(Gui::PlacedRightOf(wide, atEdge, 0, 0, desktop).Left, 0);
}

TEST(FormPlacementTest, CentredOverUsesWholeNumbers)
{
    EXPECT_EQ(Gui::CentredOver(form, other, 0, 0), (Gui::FormRect{350, 250, 300, 200}));
    const Gui::FormRect odd{0, 0, 301, 201};
    EXPECT_EQ(Gui::CentredOver(odd, other, 3, -4), (Gui::FormRect{352, 245, 301, 201}));
}

TEST(FormPlacementTest, InWorkAreaCountsFromItsCorner)
{
    EXPECT_EQ(Gui::PlacedInWorkArea(form, Gui::FormRect{64, 30, 1856, 1050}, 10, 20),
              (Gui::FormRect{74, 50, 300, 200}));
}

}  // namespace

TEST(FormPlacementTest, CompanionsGoRightOfAndBelowTheMainFormWithinTheWorkArea)
{
    struct Case {
        const char* name;
        Gui::FormRect workArea;
        Gui::CompanionPlaces expected;
    };
    const Gui::FormRect main{0, 30, 900, 700};
    const std::vector<Case> cases = {
        // Room enough: the plot takes the width right of the main form, the log 240 below it.
        {"wide screen", {0, 30, 1920, 1010}, {{900, 30, 1020, 700}, {0, 730, 900, 240}}},
        // The plot keeps its 600 and moves left; the log keeps 120 and moves up.
        {"small screen", {0, 30, 1280, 770}, {{680, 30, 600, 700}, {0, 680, 900, 120}}},
    };
    for (const Case& c : cases) {
        const Gui::CompanionPlaces places = Gui::PlacedBesideMainForm(main, c.workArea, 600, 240, 120);
        EXPECT_EQ(places.Plot, c.expected.Plot) << c.name;
        EXPECT_EQ(places.Log, c.expected.Log) << c.name;
    }
}

