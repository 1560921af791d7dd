// The CRS inspector on the stores of the manager tests: captions, the quick
// code, the transformations of a group, the embedded forms kept per kind and
// code, leaving an edited form, Save on the reference and the user store.

#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/Ellipsoid_EPSG_DAO.h"
#include "gui/crs/qt/ColumnMediators.h"
#include "gui/crs/qt/EntityFrames.h"
#include "gui/crs/qt/TCRSInspector.h"
#include "gui/crs/qt/TCRSManagerForm.h"
#include "gui/crs/qt/tests/CRSManagerTestStores.h"

namespace {

using Domain::EPSG::EntityType;
using Gui::TCRSInspectorForm;
using Gui::TCRSInspectorFrame;
using ManagerTest::UserCode;

// Each test opens the stores anew, builds an inspector or a manager on them, moves through the
// tree by node index and compares what the frame then shows: the current form, the type and name
// labels, and the Save button. Answers to message boxes are queued in the prompter before the step
// that raises the question, and the texts are read back from it afterwards. One index serves the
// node list, the tree items and SelectNode alike, which is why the helpers pass indices and not
// item pointers.
class CRSInspectorTest : public ManagerTest::StoresTest {
protected:
    void SetUp() override { OpenStores(true); }

    // The index of the first node of the kind and code; -1 when none.
    static int NodeIndex(const TCRSInspectorFrame& frame, EntityType type, std::int32_t code)
    {
        // Headings are skipped, so a group title can't be taken for an entity whatever type and
        // code it carries. The result is a position in GetNodes, the number that FindItem and
        // SelectNode expect.
        const auto& nodes = frame.GetNodes();
        for (std::size_t k = 0; k < nodes.size(); ++k)
            if (!nodes[k].heading && nodes[k].entityType == type && nodes[k].code == code)
                return static_cast<int>(k);
        return -1;
    }

    static void Select(TCRSInspectorFrame& frame, int index)
    {
        // The tree's current item and the frame's node are both set, so that they agree. The two
        // calls together may raise only one question: the test of leaving an edited form queues a
        // single Cancel and expects a single message.
        frame.CRSTree->setCurrentItem(frame.FindItem(index));
        frame.SelectNode(index);
    }

    static QLineEdit* NameEdit(Gui::DBForm* form)
    {
        // A null form, or one without an ID frame, gives null instead of a crash, so a test can
        // assert on the result before it types a name.
        return form && form->GetIDFrame() ? form->GetIDFrame()->GetName() : nullptr;
    }
};

TEST_F(CRSInspectorTest, TheManagerNamesTheStoreInTheCaption)
{
    Gui::TCRSManagerForm manager(nullptr, nullptr, reference.get(), user.get(), working.get());
    // InspectStore counts the stores in the order of the constructor's arguments: 0 is the
    // reference store, 1 the user store and 2 the working store.
    QWidget* workingInspector = manager.InspectStore(2);
    ASSERT_NE(workingInspector, nullptr);
    EXPECT_EQ(workingInspector->windowTitle().toStdString(), "CRS Inspector - Working Database - North");
    QWidget* referenceInspector = manager.InspectStore(0);
    ASSERT_NE(referenceInspector, nullptr);
    EXPECT_EQ(referenceInspector->windowTitle().toStdString(), "CRS Inspector - EPSG Database version 10.076");
    EXPECT_EQ(manager.InspectStore(1)->windowTitle().toStdString(), "CRS Inspector - User Database");
    // 800 high where the screen has the room (the test's screen has less).
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The 800 applies to the client area, so the window frame is added before the limit of the
    // screen. With 30 pixels of frame a screen 1080 high gives min(830, 1080) = 830, and one 600
    // high gives 600.
    EXPECT_EQ(workingInspector->frameGeometry().height(),
              std::min(800 + workingInspector->frameGeometry().height() - workingInspector->height(), screen.height()));
}

TEST_F(CRSInspectorTest, TheWindowKeepsItsWidthAndTheTreeShowsWholeTexts)
{
    TCRSInspectorForm inspector(nullptr, 4326, "", reference.get());
    inspector.show();
    // The frame's margins are known only once the window system has shown the window, so the width
    // is measured after this wait.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&inspector));
    // 1000 wide where the screen has the room (the test's screen has less).
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(inspector.frameGeometry().width(), std::min(1000 + inspector.frameGeometry().width() - inspector.width(),
                                                          screen.width()));
    QTreeWidget* tree = inspector.GetFrame()->CRSTree;
    tree->expandAll();
    // Expanding changes the layout. The pending events are handled first so that the row
    // rectangles below belong to the expanded tree.
    QCoreApplication::processEvents();
    int widest = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        // The rectangle is in viewport coordinates and starts after the indentation. Adding the
        // scroll position turns it into a position within the column: a row at x = 30 in a tree
        // scrolled by 10 starts at 40, and with a text 200 wide it needs 240.
        const QRect row = tree->visualItemRect(*it);
        widest = std::max(widest, row.x() + tree->horizontalScrollBar()->value() +
                                      tree->fontMetrics().horizontalAdvance((*it)->text(0)));
    }
    // Strictly greater, because a column exactly as wide as the text would leave no pixel for the
    // item's margins.
    EXPECT_GT(tree->columnWidth(0), widest) << "no node text ends in an ellipsis";
}

// Opened against a manager near the screen's corner, the large inspector still shows
// whole, its close box within reach.
TEST_F(CRSInspectorTest, OpensWhollyOnTheScreenWhereverItsOwnerStands)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    Gui::TCRSManagerForm manager(nullptr, nullptr, reference.get(), user.get(), working.get());
    // The second corner lies 150 left of and 100 above the bottom right, so an inspector placed
    // simply at its owner's position would run off the screen on two sides.
    for (const QPoint corner : {screen.topLeft(), screen.bottomRight() - QPoint(150, 100)}) {
        manager.move(corner);
        QWidget* inspector = manager.InspectStore(2);
        ASSERT_NE(inspector, nullptr);
        // The position is checked after the window is exposed and the events are handled, since
        // the window system may still move or decorate it until then.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(inspector));
        QCoreApplication::processEvents();
        EXPECT_TRUE(screen.contains(inspector->frameGeometry()))
            << inspector->frameGeometry().x() << "," << inspector->frameGeometry().y() << " "
            << inspector->frameGeometry().width() << "x" << inspector->frameGeometry().height();
        // Closed before the manager moves on, so that the next round asks for an inspector with
        // none left open.
        inspector->close();
    }
}

TEST_F(CRSInspectorTest, QuickCodeWarnsAndKeepsTheShownCRS)
{
    TCRSInspectorForm inspector(nullptr, 4326, "", reference.get());
    EXPECT_EQ(inspector.windowTitle().toStdString(), "CRS Inspector");
    ASSERT_EQ(inspector.GetFrame()->GetCurrentCRSCode(), 4326);

    // Real key events are needed here, because setText would bypass an input validator. The two
    // letters are dropped and the five nines remain.
    QTest::keyClicks(inspector.QuickCode, "99a9b99");
    EXPECT_EQ(inspector.QuickCode->text().toStdString(), "99999");
    QTest::keyClick(inspector.QuickCode, Qt::Key_Return);
    // The first code was entered with Return and this one goes through the button, so both ways
    // into the lookup are covered.
    inspector.QuickCode->setText("2037");
    inspector.QuickCodeGoButton->click();
    // An unknown code and a deprecated one are refused with different texts, in the order of the
    // two attempts.
    EXPECT_EQ(prompter.MessageTexts(),
              (std::vector<std::string>{"Unable to find CRS with code 99999", "CRS with code 2037 is deprecated."}));
    EXPECT_EQ(inspector.GetFrame()->GetCurrentCRSCode(), 4326);

    inspector.ShowDeprecated->click();
    // The edit still holds 2037. With deprecated entries shown the same code is now accepted, so
    // the message count stays at the two from before.
    inspector.QuickCodeGoButton->click();
    EXPECT_EQ(prompter.messages.size(), 2u);
    EXPECT_EQ(inspector.GetFrame()->GetCurrentCRSCode(), 2037);
    // The CRS list has to follow the frame, or the selection and the tree would show different
    // systems.
    EXPECT_EQ(inspector.GetCRSListMediator()->GetSelectedCode(), 2037);
}

TEST_F(CRSInspectorTest, AGroupWithoutTransformationsSaysSo)
{
    TCRSInspectorForm inspector(nullptr, UserCode, "User Database", user.get());
    TCRSInspectorFrame& frame = *inspector.GetFrame();
    ASSERT_EQ(frame.GetCurrentCRSCode(), UserCode);
    int heading = -1;
    // The loop has no break, so the last heading wins. If there is none, the index stays -1 and
    // the assertion below stops the test before the node is selected.
    for (std::size_t k = 0; k < frame.GetNodes().size(); ++k)
        if (frame.GetNodes()[k].heading)
            heading = static_cast<int>(k);
    ASSERT_GE(heading, 0);
    Select(frame, heading);
    // A heading has no entity behind it, hence a plain text in place of a form, a type label
    // without the colon that entities get, and nothing to save.
    EXPECT_EQ(frame.DetailsText->toPlainText().toStdString(), "No transformations available.");
    EXPECT_EQ(frame.EntityType->text().toStdString(), "Transformations");
    EXPECT_FALSE(frame.SaveButton->isEnabled());
    EXPECT_EQ(frame.GetCurrentForm(), nullptr);
}

TEST_F(CRSInspectorTest, KindsSharingACodeGetFormsOfTheirOwn)
{
    TCRSInspectorForm inspector(nullptr, UserCode, "", user.get());
    TCRSInspectorFrame& frame = *inspector.GetFrame();
    const int ellipsoid = NodeIndex(frame, EntityType::Ellipsoid, UserCode);
    // Node 0 is the CRS itself, so the ellipsoid must come later. The same check also rejects the
    // -1 of a failed search.
    ASSERT_GT(ellipsoid, 0);
    Select(frame, 0);
    Gui::DBForm* crsForm = frame.GetCurrentForm();
    ASSERT_NE(crsForm, nullptr);
    EXPECT_EQ(frame.EntityType->text().toStdString(), "Coordinate Reference System:");
    EXPECT_EQ(frame.EntityName->text().toStdString(), "My CRS");
    EXPECT_TRUE(frame.SaveButton->isEnabled());
    Select(frame, ellipsoid);
    Gui::DBForm* ellipsoidForm = frame.GetCurrentForm();
    ASSERT_NE(ellipsoidForm, nullptr);
    // CRS and ellipsoid share the code 33001. Forms kept by code alone would show the CRS form
    // again for the ellipsoid.
    EXPECT_NE(ellipsoidForm, crsForm);
    EXPECT_EQ(frame.EntityType->text().toStdString(), "Ellipsoid:");
    // GetForm looks a form up without selecting its node, which shows that the CRS form survived
    // the move to the ellipsoid.
    EXPECT_EQ(frame.GetForm({EntityType::CoordRefSys, UserCode}), crsForm);
    EXPECT_EQ(frame.GetForm({EntityType::Ellipsoid, UserCode}), ellipsoidForm);
    Select(frame, 0);
    EXPECT_EQ(frame.GetCurrentForm(), crsForm);  // reused on the next visit
}

TEST_F(CRSInspectorTest, LeavingAnEditedFormWithCancelKeepsItAndWithNoDropsTheEdits)
{
    TCRSInspectorForm inspector(nullptr, UserCode, "", user.get());
    TCRSInspectorFrame& frame = *inspector.GetFrame();
    const int ellipsoid = NodeIndex(frame, EntityType::Ellipsoid, UserCode);
    Select(frame, 0);
    Gui::DBForm* crsForm = frame.GetCurrentForm();
    QLineEdit* name = NameEdit(crsForm);
    ASSERT_NE(name, nullptr);
    name->setText("Edited CRS");
    // The question appears only for a changed form, so the rest of the test would prove nothing if
    // the edit had gone unnoticed.
    ASSERT_FALSE(crsForm->IsUnchanged());

    // The answer must be queued before the selection, because the question is asked while Select
    // is still running.
    prompter.messageAnswers.push_back(Gui::ResultCancel);
    Select(frame, ellipsoid);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(frame.GetCurrentForm(), crsForm);
    EXPECT_EQ(name->text().toStdString(), "Edited CRS");
    // Closing the window asks the same question as leaving the node and needs an answer of its
    // own.
    prompter.messageAnswers.push_back(Gui::ResultCancel);
    EXPECT_FALSE(inspector.close());  // Cancel again: the inspector stays open
    EXPECT_FALSE(inspector.IsReleased());

    // After No the edited form is no longer kept, so crsForm and name must not be used beyond this
    // point.
    prompter.messageAnswers.push_back(Gui::ResultNo);
    Select(frame, ellipsoid);
    EXPECT_EQ(frame.GetNodes()[static_cast<std::size_t>(ellipsoid)].entityType, EntityType::Ellipsoid);
    EXPECT_EQ(frame.GetForm({EntityType::CoordRefSys, UserCode}), nullptr);
    // This visit builds a new form from the store, which is why the old name is back.
    Select(frame, 0);
    ASSERT_NE(frame.GetCurrentForm(), nullptr);
    EXPECT_EQ(NameEdit(frame.GetCurrentForm())->text().toStdString(), "My CRS");
    // The store is read directly, to show that none of the answers wrote the edit.
    EXPECT_EQ(user->GetCoordRefSysDAO()->Get(UserCode)->GetName(), "My CRS");
}

TEST_F(CRSInspectorTest, TheReferenceStoreInspectorNeverEnablesSave)
{
    TCRSInspectorForm inspector(nullptr, 23031, "", reference.get());
    TCRSInspectorFrame& frame = *inspector.GetFrame();
    // More than five nodes guarantees that the loop below visits at least six.
    ASSERT_GT(frame.GetNodes().size(), 5u);
    int shownForms = 0;
    // The projection, its method and parameters, the base CRS and its datum lie among the first nodes.
    const int count = std::min<int>(8, static_cast<int>(frame.GetNodes().size()));
    for (int index = 0; index < count; ++index) {
        Select(frame, index);
        // The comparison adds 1 for each node with a form. The final check on this count keeps the
        // test from passing on nodes that had nothing to save anyway.
        shownForms += frame.GetCurrentForm() != nullptr;
        EXPECT_FALSE(frame.SaveButton->isEnabled()) << index;
    }
    EXPECT_GT(shownForms, 1);
}

TEST_F(CRSInspectorTest, SaveRebuildsTheTreeAndReselectsTheNode)
{
    TCRSInspectorForm inspector(nullptr, UserCode, "", user.get());
    TCRSInspectorFrame& frame = *inspector.GetFrame();
    // The index stays valid across Save, since a new name does not alter the order of the nodes.
    // It is used again below to find the rebuilt item.
    const int ellipsoid = NodeIndex(frame, EntityType::Ellipsoid, UserCode);
    Select(frame, ellipsoid);
    QLineEdit* name = NameEdit(frame.GetCurrentForm());
    ASSERT_NE(name, nullptr);
    name->setText("Renamed Ellipsoid");
    frame.SaveButton->click();
    EXPECT_EQ(user->GetEllipsoidDAO()->Get(UserCode)->GetName(), "Renamed Ellipsoid");
    // The item is fetched only now, as a pointer taken before Save could belong to the tree that
    // was replaced.
    QTreeWidgetItem* item = frame.FindItem(ellipsoid);
    ASSERT_NE(item, nullptr);
    // The item text is the node's label, a colon and the stored name, so this fails if the tree
    // was not filled again from the store.
    EXPECT_EQ(item->text(0).toStdString(), frame.GetNodes()[static_cast<std::size_t>(ellipsoid)].label + ": Renamed Ellipsoid");
    EXPECT_EQ(frame.CRSTree->currentItem(), item);
    EXPECT_EQ(frame.EntityName->text().toStdString(), "Renamed Ellipsoid");
}

TEST_F(CRSInspectorTest, ARebuildKeepsTheExpansion)
{
    TCRSInspectorForm inspector(nullptr, 23031, "", working.get());
    TCRSInspectorFrame& frame = *inspector.GetFrame();
    frame.CRSTree->expandAll();
    // True carries the open nodes over to the rebuilt tree. False, used further down, starts
    // afresh with only the root open.
    frame.ShowCRS(23031, true);
    int expanded = 0;
    for (int index = 0; index < static_cast<int>(frame.GetNodes().size()); ++index)
        expanded += frame.FindItem(index)->isExpanded();
    // A tree that fell back to its default would have one expanded node, so more than two shows
    // that deeper levels were kept.
    EXPECT_GT(expanded, 2);
    frame.ShowCRS(23031, false);
    EXPECT_TRUE(frame.FindItem(0)->isExpanded());
    for (int index = 1; index < static_cast<int>(frame.GetNodes().size()); ++index)
        EXPECT_FALSE(frame.FindItem(index)->isExpanded()) << index;
}

TEST_F(CRSInspectorTest, CancellingTheSearchShowsTheFirstCRS)
{
    DetailFormTest::AnsweringRunner runner;
    // The runner replaces the search dialog until this object goes. It is declared after the
    // runner and before the inspector, so destruction takes the inspector first and the runner
    // last.
    Gui::ScopedEntitySearchRunner scoped(runner);
    TCRSInspectorForm inspector(nullptr, ManagerTest::ProjectedWithoutBase, "", user.get());
    ASSERT_EQ(inspector.GetFrame()->GetCurrentCRSCode(), ManagerTest::ProjectedWithoutBase);
    // No answer is queued, which the runner treats as a cancelled search.
    inspector.SearchCRSButton->click();
    ASSERT_EQ(runner.requests.size(), 1u);
    EXPECT_EQ(runner.requests[0].caption, "Select Coordinate Reference System");
    const std::int32_t first = inspector.GetCRSListMediator()->GetCode(0);
    // If the list began with the CRS already shown, falling back to the first entry could not be
    // told from leaving all as it was.
    ASSERT_NE(first, ManagerTest::ProjectedWithoutBase);
    EXPECT_EQ(inspector.GetCRSListMediator()->GetSelectedCode(), first);
    EXPECT_EQ(inspector.GetFrame()->GetCurrentCRSCode(), first);

    // With an answer queued the same button shows the chosen CRS, so the fallback belongs to
    // Cancel alone.
    runner.answers.push_back(ManagerTest::ProjectedWithoutBase);
    inspector.SearchCRSButton->click();
    EXPECT_EQ(inspector.GetFrame()->GetCurrentCRSCode(), ManagerTest::ProjectedWithoutBase);
}

TEST_F(CRSInspectorTest, TheArrowKeysShowTheNodeTheyReach)
{
    TCRSInspectorForm inspector(nullptr, 23031, "", working.get());
    TCRSInspectorFrame& frame = *inspector.GetFrame();
    Select(frame, 0);
    ASSERT_NE(frame.GetCurrentForm(), nullptr);
    // The key goes to the tree itself and SelectNode is not called, so the frame must react to the
    // change of the current item.
    QTest::keyClick(frame.CRSTree, Qt::Key_Down);
    ASSERT_NE(frame.CRSTree->currentItem(), nullptr);
    // Each item carries its node index in the user role of column 0. A missing value would read as
    // 0 and fail the next check, as would a selection that stayed on the root.
    const int index = frame.CRSTree->currentItem()->data(0, Qt::UserRole).toInt();
    ASSERT_GT(index, 0);
    const auto& node = frame.GetNodes()[static_cast<std::size_t>(index)];
    // The node reached may have no form. The form's code is compared only if there is one, while
    // the type label is checked in either case.
    if (frame.GetCurrentForm())
        EXPECT_EQ(frame.GetCurrentForm()->GetCode(), node.code);
    EXPECT_EQ(frame.EntityType->text().toStdString(),
              Domain::EPSG::GetEntityTypeName(static_cast<int>(node.entityType)) + ":");
}

}  // namespace
