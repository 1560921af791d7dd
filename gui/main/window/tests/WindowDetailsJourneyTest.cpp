// Journeys through smaller parts of the main window's forms: the text report as it
// opens, the plot's Move Node tool after an edit that starts a run, the plot's
// lengths in the grid unit, the start on a window never activated, the program's
// icon in the about box and the update window, and the Map page in US feet.

#include "gui/main/window/tests/MainWindowJourney.h"
#include "gui/main/window/tests/PlotDrags.h"

#include "gui/common/dialogs/qt/LogTextEdit.h"
#include "gui/common/dialogs/qt/LogView.h"

#include "app/AppTypes.h"
#include "app/tests/TestSupport.h"
#include "domain/project/data/Settings.h"
#include "gui/common/qt/AboutBox.h"
#include "gui/common/qt/ApplicationIcon.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/main/controller/MainFormController.h"
#include "gui/main/online/qt/WebUpdateForm.h"
#include "gui/main/online/qt/WebUpdateManager.h"
#include "gui/main/online/tests/LocalHttpServer.h"
#include "gui/main/setup/qt/TProjectSetupFrame.h"
#include "gui/plot/PlotImageFrame.h"
#include "gui/plot/PlotImageSetup.h"
#include "gui/plot/window/qt/QtPlotImageFrame.h"
#include "gui/plot/window/qt/TPlotImageForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>

#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

class WindowDetailsJourneyTest : public Journey::MainWindowJourney {
protected:
    // The texts of the plot window's position bar.
    std::vector<std::string> PlotPositionTexts()
    {
        std::vector<std::string> texts;
        if (auto* bar = Named<QStatusBar>("StatusBar", Window().PlotWindow()))
            for (const QLabel* panel : bar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
                texts.push_back(panel->text().toStdString());
        return texts;
    }

    // The length of the caption in the run's text report, in thousands of the
    // report's unit ("40.000000km", "40000.000000 US survey foot"), as the plot's
    // status bar gives it.
    std::string ReportedThousands(const std::string& caption)
    {
        const std::string report =
            TestSupport::ReadFile(std::filesystem::path(Project().GetOutputDir()) / (Project().GetOutputBaseName() + ".txt"));
        std::smatch found;
        if (!std::regex_search(report, found, std::regex(caption + R"(:\s+([0-9.]+)(km| US survey foot))")))
            return "no \"" + caption + "\" in the report";
        const double value = std::stod(found[1].str());
        return QString::asprintf("%.3f", found[2].str() == "km" ? value : value / 1000.0).toStdString();
    }

    static bool SameImage(const QPixmap& shown, const QIcon& icon)
    {
        return !shown.isNull() && shown.toImage() == icon.pixmap(shown.size()).toImage();
    }
};

// Swallows the window's activations: a window on a display without a window
// manager, which is shown and never activated.
class NoActivation : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::WindowActivate; }
};

// The text report opened scrolled below its title block: it opens on its first line.
TEST_F(WindowDetailsJourneyTest, TheTextReportOpensOnItsFirstLine)
{
    Start();
    ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    Click(Window().OpenTextReportButton);
    auto* report = dynamic_cast<Gui::TLogView*>(WindowTitled(QString::fromStdString(Project().GetOutputBaseName() + ".txt")));
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(report));
    QTest::qWait(100);
    Gui::TLogTextEdit* text = report->findChild<Gui::TLogTextEdit*>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->verticalScrollBar()->value(), 0);
    EXPECT_EQ(text->cursorForPosition(QPoint(2, 2)).blockNumber(), 0);
    EXPECT_EQ(text->textCursor().position(), 0);
}

// With "Auto refresh" a node moved on the plot starts a run, whose end refreshes the
// plot: Move Node still showed pressed while the left button already dragged a zoom
// window. It comes up with the edit, and the next drag zooms.
TEST_F(WindowDetailsJourneyTest, MoveNodeComesUpAfterItsEditAndTheNextDragZooms)
{
    Start();
    if (!Window().Autorun->isChecked())
        Click(Window().Autorun);
    WaitForRun();
    Gui::TPlotImageForm* plot = Window().PlotWindow();
    ASSERT_NE(plot, nullptr);
    plot->resize(960, 700);
    plot->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(plot));
    QTest::qWait(50);
    QToolButton* moveNode = plot->ToolButton(Gui::PlotToolButton::NodeMove);
    QTest::mouseClick(moveNode, Qt::LeftButton);
    ASSERT_TRUE(moveNode->isChecked());
    const poly_node_struct node = Window().Controller().GetModel().surveyPolygon.nodes.at(0);
    Journey::DragOnPlot(*plot, Journey::PlotPixel(*plot, node.E, node.N),
                        Journey::PlotPixel(*plot, node.E - 100.0, node.N));
    ASSERT_TRUE(WaitForRun());
    QTest::qWait(50);
    ASSERT_NE(Window().Controller().GetModel().surveyPolygon.nodes.at(0).E, node.E);
    EXPECT_FALSE(moveNode->isChecked());
    EXPECT_FALSE(plot->Controller().IsToolButtonDown(Gui::PlotToolButton::NodeMove));

    const poly_node_struct moved = Window().Controller().GetModel().surveyPolygon.nodes.at(0);
    const extent_struct before = plot->Controller().GetPlotFrame().GetView();
    const QPoint corner = Journey::PlotPixel(*plot, moved.E, moved.N);
    Journey::DragOnPlot(*plot, corner, corner + QPoint(80, 80));
    QTest::qWait(50);
    EXPECT_EQ(Window().Controller().GetModel().surveyPolygon.nodes.at(0).E, moved.E);
    EXPECT_FALSE(extent_struct::Equals(plot->Controller().GetPlotFrame().GetView(), before));
}

// The plot's status bar gives both lengths of the lines in the unit its labels
// name: kilometres in a metre grid, thousands of US survey feet in EPSG 2278,
// where the ellipsoidal length once stayed in kilometres (12.193 for 40.004).
// The report gives the same lengths.
TEST_F(WindowDetailsJourneyTest, ThePlotsLengthsAreInThousandsOfTheGridUnit)
{
    const struct {
        const char* name;
        bool usFeet;
        std::string grid;
        std::string ellipsoidal;
    } cases[] = {
        {"metre grid", false, "Grid km: 40.000", "Ellip km: 40.016"},
        {"US survey foot grid", true, "Grid kunit: 40.000", "Ellip kunit: 40.004"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartOn(c.usFeet ? CopyInUSFeet() : std::filesystem::weakly_canonical(CopyExample("survey3d")).string());
        // The copy in US feet ran once: its final version's files are there.
        prompter.messageAnswers = {Gui::ResultYes};
        ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
        const std::vector<std::string> texts = PlotPositionTexts();
        ASSERT_EQ(texts.size(), 8u);
        EXPECT_EQ(texts[6], c.grid);
        EXPECT_EQ(texts[7], c.ellipsoidal);
        EXPECT_EQ(texts[6].substr(texts[6].find(": ") + 2), ReportedThousands("Total sail length grid"));
        EXPECT_EQ(texts[7].substr(texts[7].find(": ") + 2), ReportedThousands("Total sail length ellip"));
        ASSERT_TRUE(CloseWindow());
        prompter.messages.clear();
    }
}

// Shown without ever being activated (no window manager), the window opens the
// project its command line names; it once waited for an activation for good.
TEST_F(WindowDetailsJourneyTest, AWindowShownWithoutActivationOpensTheCommandLinesProject)
{
    const std::string path = std::filesystem::weakly_canonical(CopyExample("survey3d")).string();
    NoActivation noActivation;
    form = std::make_unique<Gui::TMainForm>(std::string(), forms);
    form->installEventFilter(&noActivation);
    form->SetStartUpArguments({path});
    form->show();
    EXPECT_TRUE(QTest::qWaitFor([this] { return form->IsStarted(); }, 5000));
    EXPECT_EQ(Project().path, path);
    EXPECT_TRUE(Window().SetupFrame()->isVisible());
    EXPECT_EQ(Messages(), std::vector<std::string>{});
}

// Help > About and the update window of Help > Check For Updates show the program's icon.
TEST_F(WindowDetailsJourneyTest, TheAboutBoxAndTheUpdateWindowShowTheProgramsIcon)
{
    Testing::LocalHttpServer server;
    server.Set("/", 200);
    server.Set("/media/software/korvatel/Korvatel.inf", 200,
               "[Korvatel]\r\nVersion=99.0\r\nDownload=files/K.tar.gz\r\nSHA256=" + std::string(64, '0') + "\r\n");
    {
        App::Settings settings(XdgSettingsPath());
        settings.settings.UpdateSite = server.Root();
        ASSERT_TRUE(settings.Save());
    }
    forms.UpdateCheckNow = Gui::ShowUpdateCheckNow;
    StartOn("");
    ASSERT_FALSE(Gui::ApplicationIcon().isNull());

    bool aboutShown = false;
    QtTestSupport::WhenModal([&aboutShown](QWidget* modal) {
        auto* about = dynamic_cast<Gui::TAboutBox*>(modal);
        aboutShown = about != nullptr;
        if (about != nullptr) {
            ASSERT_NE(about->ApplicationIcon, nullptr);
            EXPECT_TRUE(SameImage(about->ApplicationIcon->pixmap(), Gui::ApplicationIcon()));
        }
        modal->close();
    });
    ASSERT_TRUE(ChooseMenu({"Help", "About"}));
    EXPECT_TRUE(aboutShown);

    bool updateShown = false;
    prompter.messageAnswers = {Gui::ResultYes};
    QtTestSupport::WhenModal([&updateShown](QWidget* modal) {
        auto* update = dynamic_cast<Gui::TWebUpdateForm*>(modal);
        updateShown = update != nullptr;
        if (update != nullptr)
            EXPECT_TRUE(SameImage(update->Logo->pixmap(), Gui::ApplicationIcon()));
        modal->close();
    });
    ASSERT_TRUE(ChooseMenu({"Help", "Check For Updates"}));
    ASSERT_TRUE(QTest::qWaitFor([&updateShown] { return updateShown; }, 10000));
    EXPECT_EQ(Messages(), std::vector<std::string>{"There is a new version available, would you like to see what's new?"});
}

// The Map page of a project in US feet, at 869 pixels wide: every box, check box,
// list and button inside the page, with both annotation intervals and either
// coastline limits showing. The right margin's box once stood past the page.
TEST_F(WindowDetailsJourneyTest, TheMapPageInUSFeetHasEveryBoxInsideThePage)
{
    StartOn(CopyInUSFeet());
    ASSERT_TRUE(ShowSetupPage("Map"));
    QWidget* page = SetupPage("Map");
    auto* scroller = page->findChild<QScrollArea*>();
    ASSERT_NE(scroller, nullptr);
    EXPECT_EQ(Named<QLabel>("MapMarginRightUnit", page)->text(), "ft(US)");
    for (const char* check : {"MapSP", "MapTick"})
        Click(Named<QCheckBox>(check, page));
    for (const QString limits : {"Manual", "Automatic"}) {
        SCOPED_TRACE(limits.toStdString());
        ASSERT_TRUE(Choose(Named<QComboBox>("CoastlinesLimit", page), limits));
        Wait(20);
        // The page's width when the setup frame is 869 pixels wide.
        const int width = scroller->viewport()->width() - (Window().SetupFrame()->width() - 869);
        EXPECT_LE(scroller->widget()->minimumSizeHint().width(), width);
        int shown = 0;
        for (QWidget* control : scroller->widget()->findChildren<QWidget*>()) {
            if (!control->isVisible() || (qobject_cast<QLineEdit*>(control) == nullptr &&
                                          qobject_cast<QAbstractButton*>(control) == nullptr &&
                                          qobject_cast<QComboBox*>(control) == nullptr && qobject_cast<QLabel*>(control) == nullptr))
                continue;
            ++shown;
            const QRect at(control->mapTo(scroller->widget(), QPoint(0, 0)), control->size());
            EXPECT_LE(at.right(), width) << control->objectName().toStdString() << " " << at.right();
        }
        EXPECT_GT(shown, 30);
    }
}

// 4 m from line 2004's last waypoint, within the length of line 2003 600 m west:
// the status line named "Line: 2003 SP: 1084".
TEST_F(WindowDetailsJourneyTest, ThePointerNearALinesEndNamesThatLine)
{
    Start("lines2d");
    ASSERT_TRUE(WaitForRun());
    Gui::TPlotImageForm* plot = Window().PlotWindow();
    ASSERT_NE(plot, nullptr);
    plot->resize(960, 700);
    plot->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(plot));
    QWidget* image = plot->PlotFrame()->ImageWidget();
    const struct {
        double E, N;
        const char* line;
    } cases[] = {
        {491845.9, 5731996.5, "Line: 2004"},
        {491250.0, 5731000.0, "Line: 2003"},
        {491480.0, 5731000.0, "Line: 2003"},  // 230 m from 2003, 270 m from 2004
    };
    for (const auto& c : cases) {
        // A move without a button, as the pointer makes over the plot.
        const QPointF at = Journey::PlotPixel(*plot, c.E, c.N);
        QMouseEvent move(QEvent::MouseMove, at, image->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(image, &move);
        QTest::qWait(20);
        const std::vector<std::string> texts = PlotPositionTexts();
        ASSERT_GE(texts.size(), 6u);
        EXPECT_EQ(texts[4], c.line) << c.E << ", " << c.N << ": " << texts[0] << " " << texts[1];
    }
}

}  // namespace
