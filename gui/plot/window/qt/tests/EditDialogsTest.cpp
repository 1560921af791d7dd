// The move-node and extend-line dialogs under QTest.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "gui/common/qt/NumberFields.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/common/tests/FakePrompter.h"
#include "gui/plot/window/qt/TExtendLineDialog.h"
#include "gui/plot/window/qt/TMoveNodeDialog.h"

namespace {

using Strings = std::vector<std::string>;

// The prompter records the messages the dialogs raise, so a refusal can be checked by its exact
// text as well as by the dialog staying open.
class EditDialogsTest : public QtTestSupport::ApplicationTest {
protected:
    // Clears first because keyClicks inserts into the text already there. With "" nothing is
    // typed, so the call just empties the field.
    static void Type(QLineEdit* edit, const char* text)
    {
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    // Declared before the scope that refers to it, so it is destroyed after that scope.
    Gui::FakePrompter prompter;
    Gui::ScopedPrompter scope{prompter};
};

// A node number of -1 drops the number from the caption but keeps the space after "Node".
TEST_F(EditDialogsTest, MoveNodeCaptionsAndSize)
{
    Gui::TMoveNodeDialog first(nullptr, 1);
    EXPECT_EQ(first.windowTitle(), "Move Node 1");
    Gui::TMoveNodeDialog line(nullptr, -1);
    EXPECT_EQ(line.windowTitle(), "Move Node ");
    EXPECT_EQ(line.size(), QSize(274, 330));
    EXPECT_EQ(line.TypeButton(0)->text(), "Range, bearing");
    EXPECT_EQ(line.TypeButton(1)->text(), "E, N");
    EXPECT_EQ(line.TypeButton(2)->text(), "Delta E, N");
    EXPECT_TRUE(line.TypeButton(0)->isChecked());
}

// Bearings are degrees clockwise from north. From (1000, 2000), 100 at 90 adds 100 to E and gives
// 1100, 2000; 100 at 180 takes 100 from N and gives 1000, 1900.
TEST_F(EditDialogsTest, MoveNodeShiftByRangeAndBearing)
{
    struct Case {
        const char* range;
        const char* bearing;
        double e;
        double n;
    };
    for (const Case c : {Case{"100", "90", 1100.0, 2000.0}, Case{"100", "180", 1000.0, 1900.0}}) {
        // A dialog per case, so that result() cannot carry over from the case before.
        Gui::TMoveNodeDialog dialog(nullptr, 2);
        Type(dialog.Parm1(), c.range);
        Type(dialog.Parm2(), c.bearing);
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        double e = 1000.0;
        double n = 2000.0;
        dialog.GetShift().Apply(e, n);
        // Compared with a tolerance because sines and cosines of converted degrees are not exact.
        // The bearing is printed to tell which case failed.
        EXPECT_NEAR(e, c.e, 1e-9) << c.bearing;
        EXPECT_NEAR(n, c.n, 1e-9) << c.bearing;
    }
}

// The two texts outlive a change of type and only their meaning changes: 12 and 34 are typed as
// range and bearing and end up as dE and dN. GetShift takes its mode from the button checked when
// it is called.
TEST_F(EditDialogsTest, SwitchingTheTypeKeepsTheTextsAndRelabels)
{
    Gui::TMoveNodeDialog dialog(nullptr, 1);
    EXPECT_EQ(dialog.Parm1Label()->text(), "Range");
    EXPECT_EQ(dialog.Parm2Label()->text(), "Bearing");
    Type(dialog.Parm1(), "12");
    Type(dialog.Parm2(), "34");
    dialog.TypeButton(1)->click();
    EXPECT_EQ(dialog.Parm1Label()->text(), "E");
    EXPECT_EQ(dialog.Parm2Label()->text(), "N");
    dialog.TypeButton(2)->click();
    EXPECT_EQ(dialog.Parm1Label()->text(), "dE");
    EXPECT_EQ(dialog.Parm2Label()->text(), "dN");
    EXPECT_EQ(dialog.Parm1()->text(), "12");
    EXPECT_EQ(dialog.Parm2()->text(), "34");
    const Domain::PointShift shift = dialog.GetShift();
    EXPECT_EQ(shift.mode, Domain::PointShift::Delta);
    EXPECT_EQ(shift.value1, 12.0);
    EXPECT_EQ(shift.value2, 34.0);
}

TEST_F(EditDialogsTest, MoveNodeRefusesTextThatIsNotANumber)
{
    Gui::TMoveNodeDialog dialog(nullptr, 1);
    // Shown because isVisible() below would be false for a dialog that was never shown, whether or
    // not OK was refused.
    dialog.show();
    Type(dialog.Parm1(), "12,5");
    Type(dialog.Parm2(), "90");
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    // Rejected is also 0, so this alone does not prove that the dialog stayed open; the visibility
    // check above does.
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_TRUE(Gui::IsFieldMarked(dialog.Parm1()));
    EXPECT_EQ(dialog.Parm1()->text(), "12,5");
    // The message names the field by its label for the current type: "Range" here, "E" after the
    // switch below. The valid bearing adds no message.
    EXPECT_EQ(prompter.MessageTexts(), Strings{"Range \"12,5\" is not a number"});

    // An empty "E" is refused the same way.
    dialog.TypeButton(1)->click();
    Type(dialog.Parm1(), "");
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(prompter.MessageTexts().back(), "E \"\" is not a number");
    // The second field still holds "90", so correcting this one is enough for OK to accept.
    Type(dialog.Parm1(), "500");
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// The shot point is shown rounded, 1012.50049 as 1012.5. The azimuth field stays hidden while
// "Maintain azimuth" is ticked; unticking it reveals the 270 given to the constructor, which is
// returned if left unedited.
TEST_F(EditDialogsTest, ExtendLineTextsAndAzimuthVisibility)
{
    Gui::TExtendLineDialog dialog(nullptr, 270.0, 1012.50049, "1001");
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Extend Line");
    EXPECT_EQ(dialog.size(), QSize(174, 225));
    EXPECT_EQ(dialog.LineLabel()->text(), "Line: 1001");
    EXPECT_EQ(dialog.SPLabel()->text(), "SP: 1012.5");
    EXPECT_TRUE(dialog.MaintainAzimuth()->isChecked());
    EXPECT_EQ(dialog.MaintainAzimuth()->text(), "Maintain azimuth");
    EXPECT_FALSE(dialog.Azimuth()->isVisible());
    EXPECT_TRUE(dialog.Distance()->text().isEmpty());
    QTest::mouseClick(dialog.MaintainAzimuth(), Qt::LeftButton);
    EXPECT_TRUE(dialog.Azimuth()->isVisible());
    EXPECT_EQ(dialog.Azimuth()->text(), "270");
    EXPECT_EQ(dialog.AzimuthLabel()->text(), "Azimuth (deg):");

    Type(dialog.Distance(), "250");
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const Domain::ExtendLineParms parms = dialog.GetParms();
    EXPECT_EQ(parms.distance, 250.0);
    EXPECT_EQ(parms.azimuth, 270.0);
    EXPECT_FALSE(parms.maintain_azimuth);
}

// Each refused OK adds one message. The first click complains of the distance alone, as the
// azimuth is still hidden; the second finds 100 valid and complains of "east".
TEST_F(EditDialogsTest, ExtendLineRefusesAnEmptyDistanceAndAShownAzimuthThatIsNotANumber)
{
    Gui::TExtendLineDialog dialog(nullptr, 90.0, 1000.0, "7");
    dialog.show();
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(Gui::IsFieldMarked(dialog.Distance()));
    Type(dialog.Distance(), "100");
    QTest::mouseClick(dialog.MaintainAzimuth(), Qt::LeftButton);
    Type(dialog.Azimuth(), "east");
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Azimuth()->text(), "east");
    EXPECT_EQ(prompter.MessageTexts(),
              (Strings{"Distance \"\" is not a number", "Azimuth \"east\" is not a number"}));
    // Hidden again, the azimuth is not read.
    QTest::mouseClick(dialog.MaintainAzimuth(), Qt::LeftButton);
    // "east" is still in the hidden field, yet OK now accepts.
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
