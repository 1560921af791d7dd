// Journeys through smaller parts of the main window's forms: the text report as it
// opens.

#include "gui/main/window/tests/MainWindowJourney.h"

#include "gui/common/dialogs/qt/LogTextEdit.h"
#include "gui/common/dialogs/qt/LogView.h"

#include <QApplication>
#include <QScrollBar>

#include <string>

namespace {

class WindowDetailsJourneyTest : public Journey::MainWindowJourney {};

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

}  // namespace
