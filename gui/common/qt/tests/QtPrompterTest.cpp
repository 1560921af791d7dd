/*
 * Checks the real Qt message boxes and file choosers behind the Gui::Show and Gui::Choose
 * functions. These calls block until the window closes, so a test first arms an action with
 * WhenModal, directly or through Press or SeeAndEscape, and then makes the call. The action runs
 * inside the window's own event loop, where it notes what is shown and closes the window. The
 * fixtures install a QtPrompter for the length of a test, so the calls arrive there.
 */
#include "gui/common/qt/QtPrompter.h"

#include "app/tests/TestSupport.h"
#include "gui/common/DialogParms.h"
#include "gui/common/qt/FormUtils.h"
#include "gui/common/qt/tests/QtTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

class QtPrompterTest : public ::testing::Test {
protected:
    void SetUp() override { QtTestSupport::Application(); }

    // Members are built before SetUp() runs, so making a QtPrompter must not depend on the
    // application existing already.
    Gui::QtPrompter prompter;
    // Declared after the prompter, so it is destroyed first and never outlives the object it was
    // given.
    Gui::ScopedPrompter installed{prompter};
};

// Gives null both for a window that is no message box and for a box without that button.
QAbstractButton* ButtonOf(QWidget* modal, QMessageBox::StandardButton which)
{
    auto* box = qobject_cast<QMessageBox*>(modal);
    return box != nullptr ? box->button(which) : nullptr;
}

// If the button is missing the window is closed instead, so the test fails on a wrong result
// rather than hanging in the modal loop.
void Press(QMessageBox::StandardButton which)
{
    QtTestSupport::WhenModal([which](QWidget* modal) {
        if (QAbstractButton* button = ButtonOf(modal, which))
            button->click();
        else
            modal->close();
    });
}

// The box is gone when the Show call returns, so what it showed is copied here while it is open.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    std::vector<QMessageBox::StandardButton> buttons;
    bool onTop = false;
    // Kept for comparing addresses only.
    QWidget* parent = nullptr;
    // Filled in only when an override cursor is set, so read it together with hadOverride.
    Qt::CursorShape cursor = Qt::BitmapCursor;
    bool hadOverride = false;
};

// Notes what the box shows, then closes it with Escape.
void SeeAndEscape(SeenBox& seen)
{
    QtTestSupport::WhenModal([&seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.format = box->textFormat();
        for (QAbstractButton* button : box->buttons())
            seen.buttons.push_back(box->standardButton(button));
        seen.onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        seen.parent = box->parentWidget();
        seen.hadOverride = QApplication::overrideCursor() != nullptr;
        if (seen.hadOverride)
            seen.cursor = QApplication::overrideCursor()->shape();
        QTest::keyClick(box, Qt::Key_Escape);
    });
}

TEST_F(QtPrompterTest, YesNoWarningGivesSixOrSeven)
{
    // One call to Press answers one window, so it is repeated before the next box.
    Press(QMessageBox::Yes);
    EXPECT_EQ(Gui::ShowWarning("Save the project?", Gui::ButtonsYesNo), Gui::ResultYes);
    Press(QMessageBox::No);
    EXPECT_EQ(Gui::ShowWarning("Save the project?", Gui::ButtonsYesNo), Gui::ResultNo);
}

TEST_F(QtPrompterTest, OkCancelGivesOneOrTwo)
{
    Press(QMessageBox::Ok);
    EXPECT_EQ(Gui::ShowInformation("Continue?", Gui::ButtonsOkCancel), Gui::ResultOk);
    Press(QMessageBox::Cancel);
    EXPECT_EQ(Gui::ShowInformation("Continue?", Gui::ButtonsOkCancel), Gui::ResultCancel);
    Press(QMessageBox::Retry);
    EXPECT_EQ(Gui::ShowError("Upload failed.", Gui::ButtonsRetryCancel), Gui::ResultRetry);
}

TEST_F(QtPrompterTest, ButtonSetsShowTheirButtons)
{
    using B = QMessageBox;
    // Sets 2 and 17 come out with a lone Ok button, the same as set 0.
    const std::vector<std::pair<int, std::vector<QMessageBox::StandardButton>>> cases = {
        {0, {B::Ok}}, {1, {B::Ok, B::Cancel}}, {2, {B::Ok}}, {3, {B::Yes, B::No, B::Cancel}},
        {4, {B::Yes, B::No}}, {5, {B::Retry, B::Cancel}}, {17, {B::Ok}}};
    for (const auto& [set, buttons] : cases) {
        SeenBox seen;
        SeeAndEscape(seen);
        Gui::ShowInformation("Text", set);
        auto shown = seen.buttons;
        auto expected = buttons;
        // The order of the buttons in a box depends on the platform's style, so both lists are
        // sorted before they are compared.
        std::sort(shown.begin(), shown.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected) << set;
    }
}

TEST_F(QtPrompterTest, EscapeAndTheCloseBoxGiveCancelWhateverTheButtons)
{
    // By its own rules QMessageBox would answer Escape with Ok in a box that has only Ok, and with
    // No in a Yes/No box. Callers must get Cancel in both cases, so that leaving a question is
    // never taken for an answer.
    for (int set : {0, 1, 3, 4, 5}) {
        SeenBox seen;
        SeeAndEscape(seen);
        EXPECT_EQ(Gui::ShowWarning("Question", set), Gui::ResultCancel) << set;
    }
    // The window's close request takes another way than the key and has to end in the same result.
    QtTestSupport::WhenModal([](QWidget* modal) { modal->close(); });
    EXPECT_EQ(Gui::ShowWarning("Question", Gui::ButtonsYesNo), Gui::ResultCancel);
}

TEST_F(QtPrompterTest, KindsGiveTitleAndIcon)
{
    // Kind 9 belongs to none of the known kinds: the box still appears, without title or icon.
    const std::vector<std::tuple<int, QString, QMessageBox::Icon>> cases = {
        {0, "Information", QMessageBox::Information},
        {1, "Warning", QMessageBox::Warning},
        {2, "Error", QMessageBox::Critical},
        {9, "", QMessageBox::NoIcon}};
    for (const auto& [kind, title, icon] : cases) {
        SeenBox seen;
        SeeAndEscape(seen);
        Gui::ShowMessageBox("Text", kind, Gui::ButtonsOk);
        EXPECT_EQ(seen.title, title) << kind;
        EXPECT_EQ(seen.icon, icon) << kind;
        EXPECT_TRUE(seen.onTop);
    }
}

TEST_F(QtPrompterTest, TextShowsAsTyped)
{
    // Angle brackets and ampersands could be taken for markup if the format were left to Qt's
    // guess; file paths and messages must appear letter for letter.
    const std::string text = "Cannot open file:\n\n/data/<survey> & \"lines\".txt";
    SeenBox seen;
    SeeAndEscape(seen);
    Gui::ShowError(text);
    EXPECT_EQ(seen.text.toStdString(), text);
    EXPECT_EQ(seen.format, Qt::PlainText);
}

TEST_F(QtPrompterTest, WithoutAnActiveWindowTheBoxHasNoParent)
{
    // The rest of the test means something only if no earlier test left a window active.
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    SeenBox seen;
    // A value that is not null and is never followed: only if the box was really looked at can the
    // null below appear.
    seen.parent = reinterpret_cast<QWidget*>(&seen);
    SeeAndEscape(seen);
    Gui::ShowInformation("Alone");
    EXPECT_EQ(seen.parent, nullptr);
}

TEST_F(QtPrompterTest, BoxOnTheActiveWindowIsItsChild)
{
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    // Activation is up to the platform, and without it the box has no window to belong to.
    if (QApplication::activeWindow() != &window)
        GTEST_SKIP() << "the platform does not activate windows";
    SeenBox seen;
    SeeAndEscape(seen);
    Gui::ShowInformation("Owned");
    EXPECT_EQ(seen.parent, &window);
}

TEST_F(QtPrompterTest, ANameDialogStandsCentredOverTheMainWindow)
{
    QWidget mainWindow;
    mainWindow.setGeometry(40, 60, 700, 500);
    mainWindow.show();
    // The frame's place on the screen is settled only once the window is shown, and the comparison
    // below depends on it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    Gui::SetMainForm(&mainWindow);
    QPoint centre;
    QWidget* parent = nullptr;
    QtTestSupport::WhenModal([&centre, &parent](QWidget* modal) {
        // Position and parent are read while the dialog is open, since it no longer exists after
        // the call.
        centre = modal->frameGeometry().center();
        parent = modal->parentWidget();
        modal->close();
    });
    (void)Gui::ShowNameAndFolderDialog("New Korvatel Project", "Project name:", "North", "Project folder", "/tmp",
                                       false);
    // The main form is a local window, so the global pointer to it must be cleared before the test
    // returns.
    Gui::SetMainForm(nullptr);
    EXPECT_EQ(parent, &mainWindow);
    const QPoint over = mainWindow.frameGeometry().center();
    // Halving odd and even sizes shifts a centre by a pixel, so a small distance is allowed: 2
    // across and 2 down still pass, 3 and 2 do not.
    EXPECT_LE((centre - over).manhattanLength(), 4) << centre.x() << "," << centre.y();
}

TEST_F(QtPrompterTest, WaitCursorShowsTheArrowWhileABoxIsOpen)
{
    {
        // The inner block ends the wait cursor, so that the check after it can find no override
        // left.
        Gui::TWaitCursor wait;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        SeenBox seen;
        SeeAndEscape(seen);
        Gui::ShowInformation("Inside a long operation");
        EXPECT_TRUE(seen.hadOverride);
        // The box lays an arrow over the wait cursor and must remove just that one layer, or the
        // wait cursor would not be back afterwards.
        EXPECT_EQ(seen.cursor, Qt::ArrowCursor);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Without a wait cursor the box sets none.
    SeenBox seen;
    SeeAndEscape(seen);
    Gui::ShowInformation("Idle");
    EXPECT_FALSE(seen.hadOverride);
}

class QtChooserTest : public TestSupport::FolderTest {
protected:
    void SetUp() override
    {
        // Makes the folder that Write() and the folder member rely on.
        TestSupport::FolderTest::SetUp();
        QtTestSupport::Application();
    }
    Gui::QtPrompter prompter;
    Gui::ScopedPrompter installed{prompter};
};

TEST_F(QtChooserTest, SaveChooserOnAnExistingFileAsksNothing)
{
    const std::string existing = Write("plot.pdf", "%PDF-1.4\n");
    bool questionShown = false;
    QtTestSupport::WhenModal([&questionShown](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // A question of the dialog's own would show while accept() runs.
        QTimer::singleShot(200, [&questionShown] {
            // Closing the question lets accept() return; otherwise the test would hang in the
            // question's own event loop.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                questionShown = true;
                box->close();
            }
        });
        // accept() is protected in QFileDialog, so it is called by name through the meta-object,
        // and directly so that it has finished when this line ends.
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    });
    Gui::FileChooserParms parms;
    parms.Title = "Export PDF";
    parms.Filters = {"PDF files (*.pdf)"};
    parms.Path = existing;
    // With the existing file's name already filled in, the dialog can be accepted without typing.
    parms.PresetFileName = true;
    const std::optional<std::string> chosen = Gui::ChooseSaveFile(parms);
    // The wait is longer than the 200 ms of the timer, so the timer fires while the flag it refers
    // to still exists.
    QTest::qWait(300);
    EXPECT_FALSE(questionShown);
    EXPECT_EQ(chosen, std::optional<std::string>(existing));
}

TEST_F(QtChooserTest, ChoosersStartWhereTheHelpersSay)
{
    const std::string file = Write("lines.txt", "1\n");
    Gui::FileChooserParms parms;
    // The text after the file name is not part of the path; the chooser must still start in the
    // file's folder.
    parms.Path = file + " > 1 line";
    parms.Filters = {"Text files (*.txt)", "All files (*)"};
    parms.MultiSelect = true;
    auto open = Gui::CreateFileDialog(parms, false, nullptr);
    EXPECT_EQ(open->directory().absolutePath().toStdString(), folder.string());
    EXPECT_EQ(open->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(open->nameFilters().size(), 2);
    auto save = Gui::CreateFileDialog(parms, true, nullptr);
    // This option is what keeps the dialog from asking about an existing file.
    EXPECT_TRUE(save->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
}

TEST_F(QtChooserTest, CancelledChoosersGiveNothing)
{
    QtTestSupport::WhenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    // A cancelled file chooser gives an empty list, while a cancelled folder chooser gives no
    // value at all.
    EXPECT_TRUE(Gui::ChooseOpenFiles({}).empty());
    QtTestSupport::WhenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_EQ(Gui::ChooseFolder("Select Directory", folder.string()), std::nullopt);
}

}  // namespace
