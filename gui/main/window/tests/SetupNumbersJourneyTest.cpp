// Journeys through the main window's setup pages: the number boxes take what is
// typed as typed, refuse by name what is not a number of their kind, keep the
// stored value and leave the saved project as it was; every page is one click away
// at the window's default size; the units beside the boxes.

#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/ProjectEnums.h"
#include "gui/main/setup/qt/TProjectSetupFrame.h"
#include "gui/main/window/tests/MainWindowJourney.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

class SetupNumbersJourneyTest : public Journey::MainWindowJourney {
protected:
    // The user works in the main window again after a menu, so that its boxes take
    // the focus and lose it (offscreen, a closed menu stays the application's active
    // window).
    void WorkInTheWindow()
    {
        QApplication::setActiveWindow(&Window());
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &Window(); }, 2000));
    }
};

TEST_F(SetupNumbersJourneyTest, RefusedNumbersKeepTheStoredValueAndTheSavedProject)
{
    Start();
    ASSERT_TRUE(ChooseMenu({"File", "Save"}));
    WorkInTheWindow();
    const std::string saved = FileBytes(ProjectPath());
    const double interval = Project().shot_points.interval;
    const double direction = Project().geometry.line_direction;
    // The Shotpoints page's "Interval:" (the Map page has two more) and the
    // Geometry page's "Direction (degrees):".
    struct Typed {
        const char* page;
        const char* box;
        const char* text;
        const char* message;
    };
    const std::vector<Typed> refused = {
        {"Shotpoints", "ShotPointInterval", "12,5", "Interval \"12,5\" is not a number"},
        {"Shotpoints", "ShotPointInterval", "-5", "Interval \"-5\" is not a number of 0 or more"},
        {"Shotpoints", "ShotPointInterval", "", "Interval \"\" is not a number"},
        {"Geometry", "GeometryLineDirection", "400",
         "Direction (degrees) \"400\" is not a number from -360 to 360"},
        {"Geometry", "GeometryLineDirection", "12,5", "Direction (degrees) \"12,5\" is not a number"},
    };
    for (const Typed& typed : refused) {
        SCOPED_TRACE(std::string(typed.box) + " " + typed.text);
        ASSERT_TRUE(ShowSetupPage(typed.page));
        auto* box = Named<QLineEdit>(typed.box);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible());
        const QString shown = box->text();
        prompter.messages.clear();
        Type(box, typed.text);
        EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{typed.message});
        EXPECT_EQ(box->text(), shown);
        EXPECT_EQ(Project().shot_points.interval, interval);
        EXPECT_EQ(Project().geometry.line_direction, direction);
    }
    ASSERT_TRUE(ChooseMenu({"File", "Save"}));
    EXPECT_EQ(FileBytes(ProjectPath()), saved);

    // A number of the box's kind is taken as typed and saved.
    WorkInTheWindow();
    ASSERT_TRUE(ShowSetupPage("Shotpoints"));
    prompter.messages.clear();
    Type(Named<QLineEdit>("ShotPointInterval"), "12.5");
    EXPECT_TRUE(prompter.messages.empty());
    ASSERT_TRUE(ChooseMenu({"File", "Save"}));
    EXPECT_EQ(SavedKey("SHOT_POINTS", "interval"), "12.500000");
    EXPECT_EQ(SavedProject().geometry.line_direction, direction);
}

TEST_F(SetupNumbersJourneyTest, EveryPageIsOneClickAwayAtTheDefaultSizeAndShowsItsUnits)
{
    // An OBN project shows all fourteen pages.
    Start("obn");
    Gui::TMainForm& window = Window();
    EXPECT_EQ(window.width(), Gui::TMainForm::ClientWidth);
    QTabWidget* pages = window.SetupFrame()->PageControl;
    QTabBar* list = pages->tabBar();
    std::vector<std::string> reached;
    for (int index = 0; index < pages->count(); ++index) {
        const QString caption = pages->tabText(index);
        ASSERT_TRUE(list->isTabVisible(index)) << caption.toStdString();
        EXPECT_TRUE(list->rect().contains(list->tabRect(index))) << caption.toStdString();
        EXPECT_TRUE(ShowSetupPage(caption)) << caption.toStdString();
        // The page's controls stand inside the window, none cut off at its right.
        QWidget* page = pages->currentWidget();
        EXPECT_LE(page->mapTo(&window, QPoint(page->width(), 0)).x(), window.width()) << caption.toStdString();
        reached.push_back(caption.toStdString());
    }
    EXPECT_EQ(reached.size(), 14u);
    ASSERT_TRUE(ShowSetupPage("OBN"));
    const auto unitOf = [&window](const char* box) {
        const auto* unit = window.findChild<QLabel*>(QString(box) + "Unit");
        return unit == nullptr ? std::string("<none>") : unit->text().toStdString();
    };
    EXPECT_EQ(unitOf("OBNMaxRxDist"), "m");
    // "Interpolation (deg):" names its unit; it is not said twice.
    EXPECT_EQ(unitOf("OBNInterpolation"), "<none>");
}

// An unset instrument code (a blank, or a new project's NUL) showed as a character
// in a box of one, which took no typed character until a Backspace.
TEST_F(SetupNumbersJourneyTest, AnInstrumentCodeTypedIntoItsEmptyBoxReachesTheProject)
{
    const std::string path = std::filesystem::weakly_canonical(CopyExample("survey3d")).string();
    EditProjectFile(path, [](Domain::KorvatelProject& project) {
        project.output.file_type = Domain::OutputFileType::SPS_Pair;
        project.shot_points.instrument_code_src = ' ';
        project.shot_points.instrument_code_rcvr = '\0';
    });
    StartOn(path);
    ASSERT_TRUE(ShowSetupPage("Shotpoints"));
    using Code = char Domain::ShotPointParms::*;
    const struct {
        const char* box;
        Code code;
        const char* typed;
    } cases[] = {{"ShotPointInstrCodeSrc", &Domain::ShotPointParms::instrument_code_src, "S"},
                 {"ShotPointInstrCodeRx", &Domain::ShotPointParms::instrument_code_rcvr, "G"}};
    for (const auto& c : cases) {
        auto* box = Named<QLineEdit>(c.box);
        ASSERT_NE(box, nullptr) << c.box;
        ASSERT_TRUE(box->isVisible()) << c.box;
        EXPECT_EQ(box->text(), QString()) << c.box;
        // Clicked into and typed, as a user does: no selection first.
        box->setFocus(Qt::MouseFocusReason);
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClicks(box, c.typed);
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_EQ(box->text(), c.typed) << c.box;
        EXPECT_EQ(Project().shot_points.*c.code, c.typed[0]) << c.box;
    }
    ASSERT_TRUE(ChooseMenu({"Project", "Save"}));
    for (const auto& c : cases)
        EXPECT_EQ(SavedProject().shot_points.*c.code, c.typed[0]) << c.box;
}

}  // namespace
