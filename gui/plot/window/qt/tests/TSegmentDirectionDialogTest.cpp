// The segment direction dialog under QTest: typed entries into the handler, the
// number boxes' rule, the shown run, and one closing notice.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "domain/project/data/ModuleData.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/plot/preplot/PlotData.h"
#include "gui/plot/window/SegmentDirectionDialogObserver.h"
#include "gui/plot/window/qt/TSegmentDirectionDialog.h"

namespace {

using Strings = std::vector<std::string>;

// The log keeps the notices in the order they came, and a closing carries its flag in the text, so
// one comparison with a Strings value checks the count, the order and the answer together.
class RecordingObserver : public Gui::SegmentDirectionDialogObserver {
public:
    void SegmentNodesEdited() override { calls.push_back("Edited"); }
    void SegmentDirectionDialogClosed(bool accepted) override
    {
        calls.push_back(accepted ? "Closed true" : "Closed false");
    }
    Strings calls;
};

class TSegmentDirectionDialogTest : public QtTestSupport::ApplicationTest {
protected:
    // Ten nodes and an empty run are the start of each test. The dialog gets no parent, so the
    // fixture has to delete it unless it has already freed itself.
    TSegmentDirectionDialogTest()
    {
        Domain::PreplotPolygon polygon;
        for (int k = 0; k < 10; ++k)
            polygon.nodes.push_back(poly_node_struct::Make(k, k * k));
        data.SegmentDirections.SetFrom(polygon, {});
        dialog = new Gui::TSegmentDirectionDialog(nullptr, &observer, data);
        dialog->show();
    }
    // The destructor body runs before the members go, so the dialog is deleted while the observer
    // and the data it was given still exist. After a dialog has freed itself the pointer is null,
    // and deleting null does nothing.
    ~TSegmentDirectionDialogTest() override { delete dialog.data(); }
    // The run holds zero-based node indexes, while the boxes and the label use node numbers from
    // one.
    std::vector<int> Run() const { return data.SegmentDirections.GetRun(); }
    int Closings() const
    {
        // rfind with position 0 can match at the start of the string alone, so this is a prefix
        // test that counts both "Closed true" and "Closed false".
        return static_cast<int>(std::count_if(observer.calls.begin(), observer.calls.end(),
                                              [](const std::string& call) { return call.rfind("Closed", 0) == 0; }));
    }

    // The data takes the address of the model, so the model has to be declared first and is
    // destroyed last.
    Domain::ModuleData model{"no-databases"};
    Gui::PlotData data{&model, nullptr};
    RecordingObserver observer;
    // A QPointer turns null when its object is destroyed, which lets the tests see that the dialog
    // is gone.
    QPointer<Gui::TSegmentDirectionDialog> dialog;
};

TEST_F(TSegmentDirectionDialogTest, FormAndInstructions)
{
    EXPECT_EQ(dialog->windowTitle(), "Segment direction nodes");
    EXPECT_EQ(dialog->size(), QSize(307, 378));
    EXPECT_FALSE(dialog->isModal());
    EXPECT_TRUE(dialog->Instructions()->isReadOnly());
    EXPECT_EQ(dialog->Instructions()->toPlainText(),
              "EITHER:\n\nClick on nodes in order of segment \ndirections.\n\nOR:\n\nEnter values directly below.");
    EXPECT_TRUE(dialog->Clockwise()->isChecked());
    EXPECT_EQ(dialog->Anticlockwise()->text(), "Anti-clockwise");
    EXPECT_TRUE(dialog->FirstNode()->text().isEmpty());
}

TEST_F(TSegmentDirectionDialogTest, TypedEndsSetTheRunInTheCheckedDirection)
{
    QTest::keyClicks(dialog->FirstNode(), "3");
    // One end alone makes no run, yet the key is told as an edit: it is the first of the three
    // "Edited" entries checked below.
    EXPECT_TRUE(Run().empty());
    QTest::keyClicks(dialog->LastNode(), "7");
    // Nodes 3 to 7 are indexes 2 to 6, five nodes the clockwise way.
    EXPECT_EQ(Run(), (std::vector<int>{2, 3, 4, 5, 6}));
    dialog->Anticlockwise()->click();
    // The same ends the other way round go down from index 2 to 0, wrap to 9 and stop at 6, which
    // makes seven nodes.
    EXPECT_EQ(Run(), (std::vector<int>{2, 1, 0, 9, 8, 7, 6}));
    EXPECT_EQ(observer.calls, (Strings{"Edited", "Edited", "Edited"}));
    // The last box alone: a run from the node to itself is empty.
    dialog->FirstNode()->clear();
    EXPECT_TRUE(Run().empty());
    // Both empty: nothing happens.
    observer.calls.clear();
    dialog->LastNode()->clear();
    // The log was emptied just before, so an entry here could come from clearing the last box
    // alone.
    EXPECT_TRUE(observer.calls.empty());
    // A node beyond the polygon leaves the run empty.
    QTest::keyClicks(dialog->FirstNode(), "1");
    QTest::keyClicks(dialog->LastNode(), "11");
    // The polygon has ten nodes, so 11 names none of them and no part of a run is kept.
    EXPECT_TRUE(Run().empty());
}

TEST_F(TSegmentDirectionDialogTest, TypedTextStaysWhileTheLabelShowsTheHandlersRun)
{
    // The expected texts are those after the whole of keys has been typed, where '\b' stands for
    // Backspace.
    struct Step {
        QLineEdit* edit;  // null: "Anti-clockwise" is clicked
        const char* keys;
        const char* first;
        const char* last;
        const char* run;
    };
    // The steps build on each other, so their order matters: "\b1" turns the 7 into 1, the next
    // "0" makes it 10, and the last "1" makes 101. Anti-clockwise from 3 to 10 passes indexes 2,
    // 1, 0 and 9, hence four nodes.
    const Step steps[] = {
        {dialog->FirstNode(), "3", "3", "", "Run: empty"},
        {dialog->LastNode(), "7", "3", "7", "Run: 3 to 7, clockwise, 5 nodes"},
        {nullptr, "", "3", "7", "Run: 3 to 7, anti-clockwise, 7 nodes"},
        {dialog->LastNode(), "\b1", "3", "1", "Run: 3 to 1, anti-clockwise, 3 nodes"},
        // Two digits typed one by one: the run through the first digit keeps the box.
        {dialog->LastNode(), "0", "3", "10", "Run: 3 to 10, anti-clockwise, 4 nodes"},
        {dialog->LastNode(), "1", "3", "101", "Run: empty"},
    };
    EXPECT_EQ(dialog->RunLabel()->text(), "Run: empty");
    for (const Step& step : steps) {
        if (step.edit == nullptr) {
            dialog->Anticlockwise()->click();
        } else {
            // Keys go in singly so that the dialog handles the value after each digit, as it does
            // when a user types.
            for (const char* key = step.keys; *key != 0; ++key) {
                if (*key == '\b')
                    QTest::keyClick(step.edit, Qt::Key_Backspace);
                else
                    QTest::keyClicks(step.edit, QString(QChar(*key)));
            }
        }
        // The boxes are checked besides the label because a refresh from the handler must not
        // overwrite what is being typed, even when the number fits no node.
        EXPECT_EQ(dialog->FirstNode()->text(), step.first) << step.run;
        EXPECT_EQ(dialog->LastNode()->text(), step.last) << step.run;
        EXPECT_EQ(dialog->RunLabel()->text(), step.run);
    }
    EXPECT_TRUE(Run().empty());
    // A run the longer way round is shown with its own direction.
    data.SegmentDirections.SetRun(2, 6, false);
    // The run was set on the handler directly, so the dialog has to be asked to read it again.
    // Indexes 2 to 6 appear as nodes 3 to 7.
    dialog->ShowHandlerNodes();
    EXPECT_TRUE(dialog->Anticlockwise()->isChecked());
    EXPECT_EQ(dialog->RunLabel()->text(), "Run: 3 to 7, anti-clockwise, 7 nodes");
}

TEST_F(TSegmentDirectionDialogTest, NumberBoxesTakeDigitsOnly)
{
    for (QLineEdit* edit : {dialog->FirstNode(), dialog->LastNode()}) {
        for (const char* key : {"a", ",", "-"}) {
            // Emptying the box first ties a failure to the key being tried.
            edit->clear();
            QTest::keyClicks(edit, key);
            EXPECT_TRUE(edit->text().isEmpty()) << key;
        }
        QTest::keyClicks(edit, "12");
        EXPECT_EQ(edit->text(), "12");
    }
}

TEST_F(TSegmentDirectionDialogTest, ShowingTheHandlerDoesNotFeedBack)
{
    data.SegmentDirections.AddClickedNode(8);
    data.SegmentDirections.AddClickedNode(1);
    // Run returns a copy, so it can be compared with the handler's run after the dialog has filled
    // its boxes.
    const std::vector<int> clicked = Run();
    dialog->ShowHandlerNodes();
    // The clicked indexes 8 and 1 show as node numbers 9 and 2.
    EXPECT_EQ(dialog->FirstNode()->text(), "9");
    EXPECT_EQ(dialog->LastNode()->text(), "2");
    // The handler picked the direction from the two clicks, so the button is compared with the
    // handler's answer instead of a fixed value.
    EXPECT_EQ(dialog->Clockwise()->isChecked(), data.SegmentDirections.IsClockwise());
    EXPECT_EQ(Run(), clicked);
    // Filling the boxes from code must not count as typing: it would write the run back and tell
    // an edit nobody made.
    EXPECT_TRUE(observer.calls.empty());
    dialog->ClearButton()->click();
    EXPECT_TRUE(Run().empty());
    EXPECT_TRUE(dialog->FirstNode()->text().isEmpty());
    // Clear empties the run and the boxes but is told as one edit.
    EXPECT_EQ(observer.calls, Strings{"Edited"});
}

TEST_F(TSegmentDirectionDialogTest, EachWayOfClosingTellsOnce)
{
    // The lambdas capture nothing, so they convert to the plain function pointer held here.
    struct Case {
        const char* name;
        void (*close)(Gui::TSegmentDirectionDialog&);
        const char* told;
    };
    const Case cases[] = {
        {"ok", [](Gui::TSegmentDirectionDialog& d) { d.OkButton()->click(); }, "Closed true"},
        {"cancel", [](Gui::TSegmentDirectionDialog& d) { d.CancelButton()->click(); }, "Closed false"},
        {"close box", [](Gui::TSegmentDirectionDialog& d) { d.close(); }, "Closed false"},
    };
    for (const Case& c : cases) {
        // The first pass deletes the fixture's own dialog; later passes find the pointer null. The
        // log is emptied after the delete, so a notice told while the old dialog goes is not
        // counted for the new one.
        delete dialog.data();
        observer.calls.clear();
        dialog = new Gui::TSegmentDirectionDialog(nullptr, &observer, data);
        dialog->show();
        c.close(*dialog);
        // A closed dialog still exists until its deferred deletion runs. Closing it a second time
        // must add no second notice.
        if (dialog)
            dialog->close();
        EXPECT_EQ(observer.calls, Strings{c.told}) << c.name;
        EXPECT_EQ(Closings(), 1) << c.name;
        // It frees itself.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Deferred deletions normally wait for the event loop, which does not run here, so they
        // were delivered by hand before this check.
        EXPECT_TRUE(dialog.isNull()) << c.name;
    }
}

}  // namespace
