// The setup pages' number boxes under the number rule: every key stays as typed,
// and Enter or leaving the box with a text that is not a number of its kind gives
// the rule's message, shows the value before and changes nothing.
#include "gui/common/qt/NumberFields.h"
#include "gui/main/setup/qt/tests/SetupPageFixture.h"

#include <QLineEdit>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace {

class SetupNumberBoxesTest : public SetupTest::SetupPageTest {
protected:
    // EXPECT_NE does not stop the test: a wrong name is reported and the null pointer still goes
    // back to the caller.
    QLineEdit* Box(const char* name) const
    {
        auto* box = frame->findChild<QLineEdit*>(name);
        EXPECT_NE(box, nullptr) << name;
        return box;
    }
};

TEST_F(SetupNumberBoxesTest, TextThatIsNotANumberOfTheBoxsKindIsRefusedByNameAndChangesNothing)
{
    MakeFrame("survey3d");
    struct Case {
        const char* box;
        Gui::SetupPage page;
        const char* typed;
        const char* message;
        std::function<double(const Domain::KorvatelProject&)> field;
    };
    const auto interval = [](const Domain::KorvatelProject& p) { return p.shot_points.interval; };
    const auto direction = [](const Domain::KorvatelProject& p) { return p.geometry.line_direction; };
    // The cast to double lets one function type read counts and offsets as well as lengths and
    // angles.
    const auto streamers = [](const Domain::KorvatelProject& p) { return double(p.vessel.dflt_num_streamers); };
    const auto offsetI = [](const Domain::KorvatelProject& p) { return double(p.bin_grid.i_offset); };
    const std::vector<Case> cases = {
        {"ShotPointInterval", Gui::SetupPage::ShotPoints, "12,5", "Interval \"12,5\" is not a number", interval},
        {"ShotPointInterval", Gui::SetupPage::ShotPoints, "-5", "Interval \"-5\" is not a number of 0 or more",
         interval},
        {"ShotPointInterval", Gui::SetupPage::ShotPoints, "", "Interval \"\" is not a number", interval},
        {"GeometryLineDirection", Gui::SetupPage::Geometry, "400",
         "Direction (degrees) \"400\" is not a number from -360 to 360", direction},
        {"GeometryLineDirection", Gui::SetupPage::Geometry, "12,5", "Direction (degrees) \"12,5\" is not a number",
         direction},
        {"VesselNumStreamers", Gui::SetupPage::Vessel, "2.5", "Number of streamers \"2.5\" is not a whole number from 0 to 999",
         streamers},
        {"BinGridBinOffsetI", Gui::SetupPage::BinGrid, "two", "Offset I \"two\" is not a number", offsetI},
    };
    for (const Case& c : cases) {
        ShowPage(c.page);
        QLineEdit* box = Box(c.box);
        // Taken before any typing, as the text and the number that a refused entry must bring
        // back.
        const QString shown = box->text();
        const double stored = c.field(model->project);
        // The prompter and the observer live through the whole loop, so the last row's messages
        // and notices must go first.
        prompter.messages.clear();
        observer.notices.clear();
        box->setFocus();
        box->selectAll();
        // This key matters for the row that types an empty text: keyClicks sends nothing there,
        // and without the Delete the box would keep its valid number.
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, c.typed);
        QTest::keyClick(box, Qt::Key_Return);
        // The whole list is compared, so a second message for the same entry fails the row too.
        EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{c.message}) << c.box << " " << c.typed;
        EXPECT_EQ(box->text(), shown) << c.box << " " << c.typed;
        EXPECT_TRUE(observer.notices.empty()) << c.box << " " << c.typed;
        // The store reads the box after the refusal, so this shows that the number put back there
        // is the stored one.
        frame->StoreProject();
        EXPECT_EQ(c.field(model->project), stored) << c.box << " " << c.typed;
    }
}

TEST_F(SetupNumberBoxesTest, AnyKeyStaysWhileTypingAndOnlyANumberIsStored)
{
    MakeFrame("survey3d");
    ShowPage(Gui::SetupPage::ShotPoints);
    QLineEdit* interval = Box("ShotPointInterval");
    const double stored = model->project.shot_points.interval;
    interval->setFocus();
    interval->selectAll();
    // The text is selected, so the first key replaces the old number and the rest follow it.
    QTest::keyClicks(interval, "12,5");
    EXPECT_EQ(interval->text(), "12,5") << "the comma is not dropped";
    EXPECT_TRUE(Gui::IsFieldMarked(interval));
    // A store while the box holds such a text leaves the field.
    frame->StoreProject();
    EXPECT_EQ(model->project.shot_points.interval, stored);
    // Two backspaces take off the "5" and the comma, leaving "12", and ".5" then makes it "12.5",
    // which clears the mark.
    QTest::keyClick(interval, Qt::Key_Backspace);
    QTest::keyClick(interval, Qt::Key_Backspace);
    QTest::keyClicks(interval, ".5");
    EXPECT_FALSE(Gui::IsFieldMarked(interval));
    QTest::keyClick(interval, Qt::Key_Return);
    EXPECT_TRUE(prompter.messages.empty());
    // Return has sent its notice by now, but the model keeps the old number until StoreProject
    // runs.
    EXPECT_EQ(model->project.shot_points.interval, stored) << "the frame's observer stores";
    frame->StoreProject();
    EXPECT_EQ(model->project.shot_points.interval, 12.5);
    // One notice for the whole edit: neither the single keys nor the two calls of StoreProject add
    // another.
    EXPECT_EQ(observer.kinds, std::vector<Gui::ProjectChangeKind>{Gui::ProjectChangeKind::Preplot});
}

}  // namespace
