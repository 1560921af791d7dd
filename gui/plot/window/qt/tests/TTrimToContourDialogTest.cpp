// The trim to contour dialog under QTest: its two steps and one closing notice.
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "domain/project/data/ModuleData.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/plot/preplot/PlotData.h"
#include "gui/plot/window/TrimToContourDialogObserver.h"
#include "gui/plot/window/qt/TTrimToContourDialog.h"

namespace {

using Strings = std::vector<std::string>;

// Ends the trim as the plot window does, resetting the stage while the dialog closes.
class RecordingObserver : public Gui::TrimToContourDialogObserver {
public:
    // The reference is stored, not a copy, so the observer works on the same editor as the dialog
    // under test.
    explicit RecordingObserver(Gui::PlotData& data) : data(data) {}
    void TrimToContourDialogClosed(bool accepted) override
    {
        calls.push_back(accepted ? "Closed true" : "Closed false");
        // The stage changes inside the notice, while the dialog is still in its closing code.
        // Whatever the dialog reads from the editor after telling is already the state of a
        // finished trim.
        data.Editor.FinishTrim(false);
    }
    Gui::PlotData& data;
    Strings calls;
};

class TTrimToContourDialogTest : public QtTestSupport::ApplicationTest {
protected:
    // The order counts: the old dialog goes first, then the log is emptied of whatever its end
    // told, and the stage is reset before a new dialog is built on it. That lets one test open
    // several dialogs in turn.
    void Open()
    {
        delete dialog.data();
        observer.calls.clear();
        data.Editor.ResetTrim();
        dialog = new Gui::TTrimToContourDialog(nullptr, &observer, data);
        dialog->show();
    }
    // This runs before the members are destroyed, so an open dialog goes while its observer and
    // data are still there.
    ~TTrimToContourDialogTest() override { delete dialog.data(); }

    // The three are declared in the order they need each other: the data points to the model, and
    // the observer refers to the data.
    Domain::ModuleData model{"no-databases"};
    Gui::PlotData data{&model, nullptr};
    RecordingObserver observer{data};
    QPointer<Gui::TTrimToContourDialog> dialog;
};

TEST_F(TTrimToContourDialogTest, FormAndFirstInstruction)
{
    Open();
    EXPECT_EQ(dialog->windowTitle(), "Trim/Extend Lines to Contour");
    EXPECT_EQ(dialog->size(), QSize(435, 191));
    EXPECT_FALSE(dialog->isModal());
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(dialog->Instruction1Label()->text(), "1. Select contour line by clicking with left mouse button.");
    EXPECT_EQ(dialog->Instruction2Label()->text(), "2. Select sail lines by clicking with the left mouse button.");
    // It names the button as the button reads.
    EXPECT_EQ(dialog->ClickOkLabel()->text(), "Click OK when done");
    EXPECT_EQ(dialog->OkButton()->text(), "OK");
    // Both steps in sight, one under the other, each whole; the one to do now enabled.
    for (QLabel* label : {dialog->Instruction1Label(), dialog->Instruction2Label(), dialog->ClickOkLabel()}) {
        EXPECT_TRUE(label->isVisible());
        EXPECT_TRUE(dialog->rect().contains(label->geometry())) << label->text().toStdString();
        // A wrapped text needs more height the narrower its label is. A label lower than
        // heightForWidth for its actual width would cut off its last line.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
    }
    // Lying inside the dialog does not rule out overlap, so the vertical order is checked from the
    // first step down to the button.
    EXPECT_LE(dialog->Instruction1Label()->geometry().bottom(), dialog->Instruction2Label()->geometry().top());
    EXPECT_LE(dialog->Instruction2Label()->geometry().bottom(), dialog->ClickOkLabel()->geometry().top());
    EXPECT_LE(dialog->ClickOkLabel()->geometry().bottom(), dialog->OkButton()->geometry().top());
    EXPECT_TRUE(dialog->Instruction1Label()->isEnabled());
    EXPECT_FALSE(dialog->Instruction2Label()->isEnabled());
}

TEST_F(TTrimToContourDialogTest, FirstOkSwitchesTheSecondConfirmsOnce)
{
    Open();
    dialog->OkButton()->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->Instruction1Label()->isEnabled());
    EXPECT_TRUE(dialog->Instruction2Label()->isEnabled());
    EXPECT_TRUE(dialog->Instruction1Label()->isVisible()) << "the step done stays in sight";
    // The first OK moves the editor from stage 0 to stage 1 and leaves the dialog open, and the
    // observer hears nothing of it.
    EXPECT_EQ(data.Editor.GetTrimStage(), 1);
    EXPECT_TRUE(observer.calls.empty());
    dialog->OkButton()->click();
    EXPECT_EQ(observer.calls, Strings{"Closed true"});
    EXPECT_FALSE(dialog->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Hiding comes first and destruction later: the pointer turns null once the deferred deletion
    // has been delivered by hand.
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(TTrimToContourDialogTest, CancelOrCloseBoxTellsFalseOnce)
{
    // The four combinations include leaving after the first OK, which must still count as a
    // cancel.
    for (const bool afterFirstOk : {false, true}) {
        for (const bool closeBox : {false, true}) {
            Open();
            if (afterFirstOk)
                dialog->OkButton()->click();
            if (closeBox)
                dialog->close();
            else
                dialog->CancelButton()->click();
            // The dialog object outlives its closing until the deferred deletion runs, so it can
            // be closed again and must stay silent.
            if (dialog)
                dialog->close();
            EXPECT_EQ(observer.calls, Strings{"Closed false"}) << afterFirstOk << closeBox;
        }
    }
}

}  // namespace
