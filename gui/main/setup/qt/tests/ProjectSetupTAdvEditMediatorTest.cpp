#include "gui/main/setup/qt/ProjectSetupTAdvEditMediator.h"

#include "app/StringUtils.h"
#include "app/tests/TestSupport.h"
#include "gui/common/qt/tests/QtTestSupport.h"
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
#include <vector>

namespace {

using Gui::ProjectChangeKind;
using Gui::ProjectSetupEditType;
using Gui::ProjectSetupTAdvEditMediator;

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
        QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&edit, &event);
    }

    void Type(const char* text) { QTest::keyClicks(&edit, text); }

    QLineEdit edit;
    SetupTest::RecordingSetupObserver observer;
};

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
    Leave();
    ASSERT_EQ(observer.kinds, std::vector<ProjectChangeKind>{ProjectChangeKind::SurveyInputs});
    // Each edit once more.
    Type("1");
    Leave();
    Leave();
    EXPECT_EQ(observer.kinds.size(), 2u);
    EXPECT_EQ(mediator->GetText(), "421");
}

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
    EXPECT_EQ(mediator->GetText(), "2.718282");
    EXPECT_EQ(observer.notices.size(), 1u);
    mediator->SetText("");
    Type("2.50000");
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(mediator->GetText(), "2.5");
    EXPECT_EQ(observer.notices.size(), 2u);
}

TEST_F(ProjectSetupTAdvEditMediatorTest, EmptiedNumberBoxShowsZero)
{
    for (ProjectSetupEditType type : {ProjectSetupEditType::UnsignedInteger, ProjectSetupEditType::SignedInteger,
                                      ProjectSetupEditType::UnsignedFloat, ProjectSetupEditType::SignedFloat}) {
        observer.notices.clear();
        const auto mediator = Make(type);
        mediator->SetText("15");
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_Backspace);
        Leave();
        EXPECT_EQ(mediator->GetText(), "0") << static_cast<int>(type);
        // The emptied box was modified: its edit is reported.
        EXPECT_EQ(observer.notices.size(), 1u) << static_cast<int>(type);
    }
    const auto text = Make(ProjectSetupEditType::Text);
    text->SetText("a");
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Backspace);
    Leave();
    EXPECT_EQ(text->GetText(), "");
}

TEST_F(ProjectSetupTAdvEditMediatorTest, IncompleteFloatIsReportedOnceAndTheStoreKeepsItsField)
{
    const auto mediator = Make(ProjectSetupEditType::SignedFloat);
    double origin = 431250.5;
    mediator->SetText(Utils::FloatToStr(origin));
    edit.selectAll();
    Type("-");
    Leave();
    EXPECT_EQ(mediator->GetText(), "-");
    EXPECT_EQ(observer.notices.size(), 1u);
    Leave();
    EXPECT_EQ(observer.notices.size(), 1u);
    // What the frame does on the notice: the field stays until the text parses.
    EXPECT_FALSE(Gui::StoreSetupFloat(mediator->GetText(), origin));
    EXPECT_EQ(origin, 431250.5);
    Type("12");
    Leave();
    EXPECT_TRUE(Gui::StoreSetupFloat(mediator->GetText(), origin));
    EXPECT_EQ(origin, -12.0);
}

TEST_F(ProjectSetupTAdvEditMediatorTest, UnsignedBoxesRefuseTheSign)
{
    const struct {
        ProjectSetupEditType type;
        const char* typed;
        const char* shown;
    } cases[] = {
        {ProjectSetupEditType::UnsignedInteger, "-12", "12"},   {ProjectSetupEditType::SignedInteger, "-12", "-12"},
        {ProjectSetupEditType::UnsignedFloat, "-1.5", "1.5"},   {ProjectSetupEditType::SignedFloat, "-1.5", "-1.5"},
        {ProjectSetupEditType::UnsignedInteger, "1.5", "15"},   {ProjectSetupEditType::SignedFloat, "1x2", "12"},
        {ProjectSetupEditType::Text, "-a,b", "-a,b"},
    };
    for (const auto& c : cases) {
        const auto mediator = Make(c.type);
        mediator->Clear();
        Type(c.typed);
        EXPECT_EQ(mediator->GetText(), c.shown) << c.typed;
    }
}

TEST_F(ProjectSetupTAdvEditMediatorTest, MediatorWithoutABoxDoesNothing)
{
    ProjectSetupTAdvEditMediator mediator(nullptr, ProjectSetupEditType::SignedFloat, ProjectChangeKind::Preplot,
                                          &observer);
    mediator.SetText("12");
    mediator.Clear();
    EXPECT_EQ(mediator.GetText(), "");
    EXPECT_TRUE(observer.notices.empty());
}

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
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        const auto mediator = Make(ProjectSetupEditType::SignedFloat);
        Type("2.5");
        EXPECT_EQ(mediator->GetText(), "2.5");
        QTest::keyClick(&edit, ',');
        EXPECT_EQ(mediator->GetText(), "2.5");
        Leave();
        EXPECT_EQ(mediator->GetText(), "2.5");
        mediator->SetText(Utils::FloatToStr(1234.75));
        EXPECT_EQ(mediator->GetText(), "1234.75");
        double value = 0.0;
        EXPECT_TRUE(Gui::StoreSetupFloat(mediator->GetText(), value));
        EXPECT_EQ(value, 1234.75);
    }
    QLocale::setDefault(previous);
}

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
    auto* validator = new QIntValidator(1, 9, &edit);
    edit.setValidator(validator);
    const auto mediator = Make(static_cast<ProjectSetupEditType>(7));
    EXPECT_EQ(edit.validator(), validator);
    const auto text = Make(ProjectSetupEditType::Text);
    EXPECT_EQ(edit.validator(), nullptr);
}

}  // namespace
