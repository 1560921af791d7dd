/*
 * Checks the number boxes of the Qt forms: the mark a box wears while its text is refused, the
 * validator that takes a decimal point only, the live field that judges its text on request, and
 * the check of a table cell. The tests type into real QLineEdit objects through QTest key events,
 * so validators and change signals act as they do for a user. Refusals are read back from the
 * message list of a FakePrompterScope. The validator checks sit in one helper, which runs under
 * the default locale and again under a decimal-comma one.
 */
#include "gui/common/qt/NumberFields.h"

#include "app/tests/TestSupport.h"
#include "gui/common/NumberText.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/common/tests/FakePrompter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QValidator>

#include <optional>
#include <string>
#include <vector>

namespace {

class NumberFieldsTest : public QtTestSupport::ApplicationTest {};

TEST_F(NumberFieldsTest, MarkGoesWhenTheTextChanges)
{
    QLineEdit edit("12,5");
    edit.setStyleSheet("color: blue;");
    // The mark is made through the style sheet, so the box's own style must survive underneath it
    // and the text must stay as it was.
    Gui::SetFieldMarked(&edit, true);
    EXPECT_TRUE(Gui::IsFieldMarked(&edit));
    EXPECT_NE(edit.styleSheet(), "color: blue;");
    EXPECT_EQ(edit.text(), "12,5");
    // A change of the text takes the mark off without a call to SetFieldMarked, and the box's own
    // style sheet comes back.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_FALSE(Gui::IsFieldMarked(&edit));
    EXPECT_EQ(edit.styleSheet(), "color: blue;");
    // A second round checks that the style put back is still the original one, this time when the
    // mark is taken off by a call.
    Gui::SetFieldMarked(&edit, true);
    Gui::SetFieldMarked(&edit, false);
    EXPECT_EQ(edit.styleSheet(), "color: blue;");
    // A null box is accepted: marking it does nothing and it reads as unmarked.
    Gui::SetFieldMarked(nullptr, true);
    EXPECT_FALSE(Gui::IsFieldMarked(nullptr));
}

void ExpectValidatorStates()
{
    QLineEdit edit;
    Gui::SetNumberValidator(&edit, false);
    const QValidator* validator = edit.validator();
    ASSERT_NE(validator, nullptr);
    // The text is taken by value because validate() wants strings and positions it may change,
    // which a literal cannot be.
    const auto state = [validator](QString text) {
        int position = 0;
        return validator->validate(text, position);
    };
    EXPECT_EQ(state("12.5"), QValidator::Acceptable);
    EXPECT_EQ(state("-1.5e3"), QValidator::Acceptable);
    // Invalid is stronger than not Acceptable: a QLineEdit drops a key that would make its text
    // Invalid, so the comma cannot be typed at all.
    EXPECT_EQ(state("12,5"), QValidator::Invalid);
    EXPECT_EQ(state("1,000.5"), QValidator::Invalid);
    // These are beginnings of numbers, so the test only rules out Acceptable; a validator may call
    // them Intermediate while the user is still typing.
    EXPECT_NE(state("-"), QValidator::Acceptable);
    EXPECT_NE(state("1e"), QValidator::Acceptable);
    // What the validator lets through reads as the number rule says.
    EXPECT_TRUE(Gui::ReadNumber("-1.5e3").IsNumber());
    EXPECT_TRUE(Gui::ReadNumber("-").IsNotANumber());

    QLineEdit integer;
    Gui::SetNumberValidator(&integer, true);
    QString text = "4.2";
    int position = 0;
    // The same variables serve both calls since validate() takes references; 4.2 is a number but
    // not a whole one.
    EXPECT_NE(integer.validator()->validate(text, position), QValidator::Acceptable);
    text = "42";
    EXPECT_EQ(integer.validator()->validate(text, position), QValidator::Acceptable);
}

TEST_F(NumberFieldsTest, ValidatorsReadPointOnly)
{
    ExpectValidatorStates();
}

TEST_F(NumberFieldsTest, ValidatorsReadPointOnlyUnderCommaLocale)
{
    TestSupport::CommaLocale locale;
    if (!locale.Active())
        GTEST_SKIP() << "no decimal-comma locale installed";
    // A default-made QLocale is a copy of the current default. It must be taken before
    // setDefault() so that the later tests in this process get their locale back.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ExpectValidatorStates();
    QLocale::setDefault(previous);
}

// The user replaces the box's text, key by key.
void TypeOver(QLineEdit& edit, const char* keys)
{
    edit.selectAll();
    // Without this key an empty string would leave the old text standing, since keyClicks() then
    // sends nothing.
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClicks(&edit, keys);
}

TEST_F(NumberFieldsTest, LiveFieldKeepsWhatIsTypedMarksItAndPutsBackTheValueTakenWithTheRulesMessage)
{
    Gui::FakePrompterScope prompter;
    QLineEdit edit;
    QLabel caption("Interval:");
    // The limits read as whole numbers only, minimum, maximum: here fractions are allowed, from 0
    // up with no upper end. The caption "Interval:" appears in the messages without its colon.
    Gui::LiveNumberField field(&edit, {false, 0.0, std::nullopt}, [&caption] { return Gui::CaptionLabel(&caption); });
    // This is the value taken at the start. The four refused texts below go back to 25, and only
    // the last row replaces it, with 12.5.
    field.SetText("25");
    struct Typed {
        const char* keys;
        std::optional<double> value;
        const char* refusal;
    };
    const std::vector<Typed> cases = {
        {"12,5", std::nullopt, "Interval \"12,5\" is not a number"},
        {"-5", std::nullopt, "Interval \"-5\" is not a number of 0 or more"},
        {"", std::nullopt, "Interval \"\" is not a number"},
        {"1e", std::nullopt, "Interval \"1e\" is not a number"},
        {"12.5", 12.5, nullptr},
    };
    for (const Typed& c : cases) {
        prompter.messages.clear();
        const std::string before = edit.text().toStdString();
        TypeOver(edit, c.keys);
        // Every key stays: nothing drops the comma or the sign.
        EXPECT_EQ(edit.text().toStdString(), c.keys);
        // Value and mark follow the typing before anything is judged. Judge() is the step that
        // shows the message and puts the old text back.
        EXPECT_EQ(field.Value(), c.value) << c.keys;
        EXPECT_EQ(Gui::IsFieldMarked(&edit), !c.value) << c.keys;
        EXPECT_EQ(field.Judge(), c.value.has_value()) << c.keys;
        if (c.refusal == nullptr) {
            EXPECT_TRUE(prompter.messages.empty()) << c.keys;
            EXPECT_EQ(edit.text().toStdString(), c.keys);
        } else {
            ASSERT_EQ(prompter.MessageTexts(), std::vector<std::string>{c.refusal});
            EXPECT_EQ(prompter.messages[0].kind, Gui::MessageError);
            EXPECT_EQ(edit.text().toStdString(), before) << "the value taken before, shown again";
        }
        // No mark is left either way: a good text never had one, and a refused text has been
        // replaced by a good one.
        EXPECT_FALSE(Gui::IsFieldMarked(&edit)) << c.keys;
    }
    // A text taken is not judged again: leaving the box twice says nothing.
    prompter.messages.clear();
    EXPECT_TRUE(field.Judge());
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(NumberFieldsTest, LiveFieldReadsPointUnderCommaLocaleAndFollowsItsLimitsAndLabel)
{
    TestSupport::CommaLocale locale;
    if (!locale.Active())
        GTEST_SKIP() << "no decimal-comma locale installed";
    Gui::FakePrompterScope prompter;
    QLineEdit edit;
    std::string label = "Easting";
    // The label is captured by reference and asked for when a message is made, so the later change
    // to "Latitude" shows in the text.
    Gui::LiveNumberField field(&edit, {}, [&label] { return label; });
    field.SetText("0");
    TypeOver(edit, "400.5");
    EXPECT_EQ(field.Value(), 400.5);
    // The same box made a latitude: its range and its caption change with it.
    label = "Latitude";
    // New limits are applied to the standing text at once. 400.5 was typed but never judged, so
    // the value taken is still the 0 from SetText(), and that is what the refusal brings back.
    field.SetLimits({false, -90.0, 90.0});
    EXPECT_TRUE(Gui::IsFieldMarked(&edit));
    EXPECT_FALSE(field.Judge());
    EXPECT_EQ(prompter.MessageTexts(),
              std::vector<std::string>{"Latitude \"400.5\" is not a number from -90 to 90"});
    EXPECT_EQ(edit.text(), "0");
}

TEST_F(NumberFieldsTest, NumberCellTakesEmptyTextAndNumbersOfItsKindAndRefusesTheRestOnceTheEditorIsGone)
{
    Gui::FakePrompterScope prompter;
    const Gui::NumberLimits whole{true, 0.0, std::nullopt};
    // An empty cell is allowed here, unlike an empty live field, and blanks around a number do not
    // count.
    EXPECT_TRUE(Gui::TakeNumberCell("Rx groups", "", whole));
    EXPECT_TRUE(Gui::TakeNumberCell("Rx groups", " 240 ", whole));
    EXPECT_FALSE(Gui::TakeNumberCell("Rx groups", "12.5", whole));
    EXPECT_TRUE(prompter.messages.empty()) << "not while the editor closes";
    // The refusal is known at once, but its message waits in the event queue, so it appears only
    // when events are processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{"Rx groups \"12.5\" is not a whole number of 0 or more"});
}

}  // namespace
