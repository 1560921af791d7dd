/*
 * Drives a line edit through its mediator with simulated keys and focus events, then checks the
 * text, the number read from it, the notices sent and the messages shown. Typing alone sends
 * nothing; Enter or leaving the box ends the edit. An accepted edit is put in its display form and
 * reported to the observer, while a refused one brings a message and the value before. The tests
 * share one fixture with a box and a recording observer, and each makes the mediators it needs on
 * them.
 */
#include "gui/main/setup/qt/ProjectSetupTAdvEditMediator.h"

#include "app/StringUtils.h"
#include "app/tests/TestSupport.h"
#include "gui/common/qt/NumberFields.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/common/tests/FakePrompter.h"
#include "gui/main/setup/SetupEdits.h"
#include "gui/main/setup/qt/tests/RecordingSetupObserver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QIntValidator>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Gui::ProjectChangeKind;
using Gui::ProjectSetupEditType;
using Gui::ProjectSetupTAdvEditMediator;

// The box and the observer belong to the fixture and so outlive the mediators, which are locals of
// the tests and are given pointers to both.
class ProjectSetupTAdvEditMediatorTest : public QtTestSupport::ApplicationTest {
protected:
    std::unique_ptr<ProjectSetupTAdvEditMediator> Make(ProjectSetupEditType type,
                                                      ProjectChangeKind kind = ProjectChangeKind::Preplot)
    {
        return std::make_unique<ProjectSetupTAdvEditMediator>(&edit, type, kind, &observer);
    }

    // The user leaves the box.
    void Leave()
    {
        // Sent straight to the box, so the test needs no shown window or real focus. The reason
        // matters: a focus loss because another window became active does not count as leaving.
        QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&edit, &event);
    }

    // The keys go in at the cursor or replace a selection, so text already in the box stays unless
    // it is selected or cleared first.
    void Type(const char* text) { QTest::keyClicks(&edit, text); }

    QLineEdit edit;
    SetupTest::RecordingSetupObserver observer;
};

// Covers both ways to end an edit, Enter and leaving. The modified flag must be off afterwards
// even though no notice was sent.
TEST_F(ProjectSetupTAdvEditMediatorTest, KindNoneNeverNotifies)
{
    const auto mediator = Make(ProjectSetupEditType::SignedFloat, ProjectChangeKind::None);
    Type("12.5");
    QTest::keyClick(&edit, Qt::Key_Return);
    Type("3");
    Leave();
    EXPECT_TRUE(observer.notices.empty());
    EXPECT_FALSE(edit.isModified());
}

TEST_F(ProjectSetupTAdvEditMediatorTest, FilledBoxLeftWithoutTypingSendsNothing)
{
    const auto mediator = Make(ProjectSetupEditType::SignedFloat);
    // Eight decimals on purpose: put through the six-decimal form of a typed value, this would
    // turn into 6378137.123457.
    mediator->SetText("6378137.12345678");
    Leave();
    EXPECT_TRUE(observer.notices.empty());
    // A stored value is never rounded by tabbing through the box.
    EXPECT_EQ(mediator->GetText(), "6378137.12345678");
}

TEST_F(ProjectSetupTAdvEditMediatorTest, TypingThenEnterSendsOneNoticeWithTheBoxKind)
{
    const auto mediator = Make(ProjectSetupEditType::UnsignedInteger, ProjectChangeKind::SurveyInputs);
    Type("42");
    QTest::keyClick(&edit, Qt::Key_Return);
    // Enter has already reported the edit, so leaving afterwards must not report it again.
    Leave();
    ASSERT_EQ(observer.kinds, std::vector<ProjectChangeKind>{ProjectChangeKind::SurveyInputs});
    // Each edit once more.
    Type("1");
    // The "1" went in behind "42", giving 421. Only the first of the two leaves finds something
    // typed, which makes two notices in all.
    Leave();
    Leave();
    EXPECT_EQ(observer.kinds.size(), 2u);
    EXPECT_EQ(mediator->GetText(), "421");
}

// Unlike leaving, Enter reports even when nothing was typed. Key_Enter is the key on the number
// pad; the other tests press Key_Return.
TEST_F(ProjectSetupTAdvEditMediatorTest, EnterWithoutTypingReportsAtOnce)
{
    const auto mediator = Make(ProjectSetupEditType::Text, ProjectChangeKind::OutputOnly);
    mediator->SetText("vessel");
    QTest::keyClick(&edit, Qt::Key_Enter);
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>{ProjectChangeKind::OutputOnly});
    EXPECT_EQ(mediator->GetText(), "vessel");
}

TEST_F(ProjectSetupTAdvEditMediatorTest, TypedFloatShowsSixDecimalsAfterLeaving)
{
    const auto mediator = Make(ProjectSetupEditType::SignedFloat);
    Type("2.71828182846");
    Leave();
    // The seventh decimal is an 8, so 2.718281 rounds up to 2.718282.
    EXPECT_EQ(mediator->GetText(), "2.718282");
    EXPECT_EQ(observer.notices.size(), 1u);
    // Emptied first, or the next keys would be added to 2.718282. Filling the box from code sends
    // no notice, so the count goes from 1 to 2 by the typed edit alone. Zeros at the end are
    // dropped: 2.50000 becomes 2.5.
    mediator->SetText("");
    Type("2.50000");
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(mediator->GetText(), "2.5");
    EXPECT_EQ(observer.notices.size(), 2u);
}

TEST_F(ProjectSetupTAdvEditMediatorTest, EmptiedNumberBoxIsRefusedAndShowsTheValueBefore)
{
    Gui::FakePrompterScope prompter;
    for (ProjectSetupEditType type : {ProjectSetupEditType::UnsignedInteger, ProjectSetupEditType::SignedInteger,
                                      ProjectSetupEditType::UnsignedFloat, ProjectSetupEditType::SignedFloat}) {
        // Each kind starts with empty records, and the mediator of the round before is already
        // gone, so only one at a time works on the box.
        observer.notices.clear();
        prompter.messages.clear();
        const auto mediator = Make(type);
        mediator->SetLabel([] { return "Range"; });
        mediator->SetText("15");
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_Backspace);
        Leave();
        EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{"Range \"\" is not a number"})
            << static_cast<int>(type);
        EXPECT_EQ(mediator->GetText(), "15") << static_cast<int>(type);
        EXPECT_EQ(mediator->GetNumber(), 15.0) << static_cast<int>(type);
        EXPECT_TRUE(observer.notices.empty()) << static_cast<int>(type);
    }
    // For a text box empty is a value like any other: it stays, brings no message and simply gives
    // no number.
    prompter.messages.clear();
    const auto text = Make(ProjectSetupEditType::Text);
    text->SetText("a");
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Backspace);
    Leave();
    EXPECT_EQ(text->GetText(), "");
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(text->GetNumber(), std::nullopt);
}

TEST_F(ProjectSetupTAdvEditMediatorTest, IncompleteFloatIsNeverStoredAndRefusedOnLeaving)
{
    Gui::FakePrompterScope prompter;
    const auto mediator = Make(ProjectSetupEditType::SignedFloat);
    mediator->SetLabel([] { return "Easting"; });
    mediator->SetText(Utils::FloatToStr(431250.5));
    edit.selectAll();
    Type("-");
    // While the box holds it, the stores find no number in it.
    EXPECT_EQ(mediator->GetNumber(), std::nullopt);
    // Another window taking the focus is no leaving: nothing is said yet.
    QFocusEvent deactivated(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(&edit, &deactivated);
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(mediator->GetText(), "-");
    Leave();
    EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{"Easting \"-\" is not a number"});
    EXPECT_EQ(mediator->GetText(), "431250.5");
    EXPECT_TRUE(observer.notices.empty());
    // The refused "-" was already replaced by the value before, so leaving again finds nothing to
    // refuse and the message count stays at 1.
    Leave();
    EXPECT_EQ(prompter.messages.size(), 1u);
    edit.selectAll();
    Type("-12");
    Leave();
    EXPECT_EQ(mediator->GetNumber(), -12.0);
    EXPECT_EQ(observer.notices.size(), 1u);
    EXPECT_EQ(prompter.messages.size(), 1u);
}

// Keys are not filtered while typing; text that does not fit stays visible and the field is
// marked. A minus sign is a number only for the signed kinds, a decimal point only for the float
// kinds, and a comma for none of them. A text box gives no number and is never marked.
TEST_F(ProjectSetupTAdvEditMediatorTest, EveryKeyStaysAndOnlyANumberOfTheBoxsKindIsANumber)
{
    const struct {
        ProjectSetupEditType type;
        const char* typed;
        std::optional<double> number;
    } cases[] = {
        {ProjectSetupEditType::UnsignedInteger, "-12", std::nullopt}, {ProjectSetupEditType::SignedInteger, "-12", -12.0},
        {ProjectSetupEditType::UnsignedFloat, "-1.5", std::nullopt},  {ProjectSetupEditType::SignedFloat, "-1.5", -1.5},
        {ProjectSetupEditType::UnsignedInteger, "1.5", std::nullopt}, {ProjectSetupEditType::SignedFloat, "1x2", std::nullopt},
        {ProjectSetupEditType::UnsignedFloat, "12,5", std::nullopt},  {ProjectSetupEditType::Text, "-a,b", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto mediator = Make(c.type);
        // The cases share one box; without this the second would read "-12-12".
        mediator->Clear();
        Type(c.typed);
        EXPECT_EQ(mediator->GetText(), c.typed);
        EXPECT_EQ(mediator->GetNumber(), c.number) << c.typed;
        EXPECT_EQ(Gui::IsFieldMarked(&edit), c.type != ProjectSetupEditType::Text && !c.number) << c.typed;
    }
}

// With a null box the calls must do nothing, and the text reads as empty.
TEST_F(ProjectSetupTAdvEditMediatorTest, MediatorWithoutABoxDoesNothing)
{
    ProjectSetupTAdvEditMediator mediator(nullptr, ProjectSetupEditType::SignedFloat, ProjectChangeKind::Preplot,
                                          &observer);
    mediator.SetText("12");
    mediator.Clear();
    EXPECT_EQ(mediator.GetText(), "");
    EXPECT_TRUE(observer.notices.empty());
}

// Without an observer the edit still has to be completed, which the cleared modified flag shows.
TEST_F(ProjectSetupTAdvEditMediatorTest, WithoutObserverEditsAreAcceptedSilently)
{
    ProjectSetupTAdvEditMediator mediator(&edit, ProjectSetupEditType::SignedFloat, ProjectChangeKind::Preplot,
                                          nullptr);
    Type("3.25");
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(mediator.GetText(), "3.25");
    EXPECT_FALSE(edit.isModified());
}

TEST_F(ProjectSetupTAdvEditMediatorTest, CommaLocaleFloatBoxTakesPointAndRefusesComma)
{
    TestSupport::CommaLocale locale;
    if (!locale.Active())
        GTEST_SKIP() << "no decimal-comma locale installed";
    // A default-made QLocale is a copy of the current default. It is set again at the end so that
    // later tests do not run with the German one.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        const auto mediator = Make(ProjectSetupEditType::SignedFloat);
        Type("2.5");
        EXPECT_EQ(mediator->GetNumber(), 2.5);
        QTest::keyClick(&edit, ',');
        EXPECT_EQ(mediator->GetText(), "2.5,");
        EXPECT_EQ(mediator->GetNumber(), std::nullopt);
        Gui::FakePrompterScope prompter;
        Leave();
        EXPECT_EQ(prompter.messages.size(), 1u);
        // The box goes back to empty and not to 2.5, because 2.5 was typed but never accepted by
        // Enter or leaving.
        EXPECT_EQ(mediator->GetText(), "");
        mediator->SetText(Utils::FloatToStr(1234.75));
        EXPECT_EQ(mediator->GetText(), "1234.75");
        EXPECT_EQ(mediator->GetNumber(), 1234.75);
    }
    QLocale::setDefault(previous);
}

// QLineEdit selects its whole text when focus comes by Tab, and this box must not end up that way.
// Pending events are run first so that a selection made later would be seen too.
TEST_F(ProjectSetupTAdvEditMediatorTest, EnteringTheBoxDoesNotSelectTheWholeText)
{
    const auto mediator = Make(ProjectSetupEditType::SignedFloat);
    mediator->SetText("431250.5");
    QFocusEvent event(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&edit, &event);
    QApplication::processEvents();
    EXPECT_FALSE(edit.hasSelectedText());
}

TEST_F(ProjectSetupTAdvEditMediatorTest, UnknownKindKeepsTheBoxValidator)
{
    // The box is the validator's parent and deletes it; setValidator alone would not take
    // ownership. A kind the mediator does not know leaves this validator in place, while the text
    // kind removes it.
    auto* validator = new QIntValidator(1, 9, &edit);
    edit.setValidator(validator);
    const auto mediator = Make(static_cast<ProjectSetupEditType>(7));
    EXPECT_EQ(edit.validator(), validator);
    const auto text = Make(ProjectSetupEditType::Text);
    EXPECT_EQ(edit.validator(), nullptr);
}

}  // namespace
