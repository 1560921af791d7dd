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

TEST(FormPlacementTest, CompanionsGoBesideTheMainFormNeverOverItWhereTheScreenHasRoom)
{
    struct Case {
        const char* name;
        Gui::FormRect main;
        Gui::FormRect workArea;
        Gui::CompanionPlaces expected;
    };
    const std::vector<Case> cases = {
        // Room enough: the plot takes the width right of the main form, the log 240 below it.
        {"wide screen", {0, 30, 900, 700}, {0, 30, 1920, 1010}, {{900, 30, 1020, 700}, {0, 730, 900, 240}}},
        // 1280 by 800 with a top panel: no room below, the column right of the main
        // window holds the plot above the log.
        {"1280 by 800", {0, 30, 892, 731}, {0, 30, 1280, 770}, {{892, 30, 388, 530}, {892, 560, 388, 240}}},
        // 1280 by 800 without a panel, 59 left below: still too little for a log.
        {"1280 by 800, no panel", {0, 0, 892, 741}, {0, 0, 1280, 800}, {{892, 0, 388, 560}, {892, 560, 388, 240}}},
        // Too narrow for a plot beside: three quarters of the screen wide, it moves
        // left; the log keeps its least height and moves up.
        {"narrow screen", {0, 30, 900, 700}, {0, 30, 1024, 738}, {{256, 30, 768, 700}, {0, 648, 900, 120}}},
    };
    for (const Case& c : cases) {
        const Gui::CompanionPlaces places = Gui::PlacedBesideMainForm(c.main, c.workArea, 360, 240, 120);
        EXPECT_EQ(places.Plot, c.expected.Plot) << c.name;
        EXPECT_EQ(places.Log, c.expected.Log) << c.name;
    }
}

TEST(FormPlacementTest, KeptOnScreenMovesTheLeastWayInAndShrinksWhatIsTooLarge)
{
    const Gui::FormRect area{0, 30, 1600, 970};
    const struct {
        Gui::FormRect form;
        Gui::FormRect kept;
    } cases[] = {
        {{100, 100, 300, 200}, {100, 100, 300, 200}},     // inside: unchanged
        {{1500, 100, 300, 200}, {1300, 100, 300, 200}},   // past the right edge
        {{100, 900, 300, 200}, {100, 800, 300, 200}},     // past the bottom
        {{-50, 0, 300, 200}, {0, 30, 300, 200}},          // past the left and under the top panel
        {{1400, 950, 1000, 800}, {600, 200, 1000, 800}},  // past both far edges
        {{200, 100, 1800, 1200}, {0, 30, 1600, 970}},     // larger than the area
    };
    for (const auto& c : cases)
        EXPECT_EQ(Gui::KeptOnScreen(c.form, area), c.kept) << c.form.Left << "," << c.form.Top;
}

// A tool dialog stands beside the plot window where the screen has room, else at the
// plot's corner that covers least of the survey.
TEST(FormPlacementTest, BesideTheOwnerElseInItsCornerAwayFromWhatItAsksAbout)
{
    const Gui::FormRect area{0, 0, 1600, 1000};
    const Gui::FormRect dialog{0, 0, 300, 380};
    const Gui::FormRect survey{500, 300, 300, 300};
    const struct {
        Gui::FormRect owner;
        Gui::FormRect keepClear;
        Gui::FormRect placed;
    } cases[] = {
        {{100, 100, 900, 700}, survey, {1008, 100, 300, 380}},    // room on the right
        {{600, 100, 900, 700}, survey, {292, 100, 300, 380}},     // on the left
        {{0, 0, 1600, 500}, survey, {0, 508, 300, 380}},          // below
        {{0, 450, 1600, 550}, survey, {0, 62, 300, 380}},         // above
        {{0, 0, 1600, 1000}, survey, {1292, 8, 300, 380}},        // inside, top right: clear of the survey
        {{0, 0, 1600, 1000}, {1000, 0, 600, 500}, {8, 8, 300, 380}},  // the survey top right: top left
    };
    for (const auto& c : cases)
        EXPECT_EQ(Gui::PlacedBeside(dialog, c.owner, c.keepClear, area), c.placed) << c.owner.Left << "," << c.owner.Top;
}
