/*
 * Checks the helpers that carry numbers, texts and states between form controls and plain values.
 * One shared set of number checks runs twice, first under the locale in force and then with a
 * decimal-comma locale and a German Qt default, so a helper that followed the locale would fail
 * the second run. The other tests cover trimmed texts, single characters, button and visibility
 * states, and calls with a null control.
 */
#include "gui/common/qt/ControlValues.h"

#include "app/tests/TestSupport.h"
#include "gui/common/qt/tests/QtTestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <string>
#include <vector>

namespace {

class ControlValuesTest : public ::testing::Test {
protected:
    // Qt needs an application object before the first widget is constructed, so it is asked for
    // before each test body builds its controls.
    void SetUp() override { QtTestSupport::Application(); }
};

void ExpectGetters()
{
    QLineEdit edit;
    // The fallback of -1 shows which texts were refused: "12,5" must give -1.0, neither 12.5 nor a
    // 12 cut off at the comma, while spaces around the number do no harm.
    const std::vector<std::pair<std::string, double>> floats = {
        {" 12.5 ", 12.5}, {"12,5", -1.0}, {"", -1.0}, {"-", -1.0}, {"1e3", 1000.0}};
    for (const auto& [text, value] : floats) {
        edit.setText(QString::fromStdString(text));
        EXPECT_EQ(Utils::GetControlFloat(&edit, -1.0), value) << text;
    }
    // A text counts as a whole number only when all of it is one: "4 2" does not become 42 or 4,
    // and "4.2" is not cut to 4.
    const std::vector<std::pair<std::string, int>> integers = {{" 42", 42}, {"4 2", -1}, {"", -1}, {"4.2", -1}};
    for (const auto& [text, value] : integers) {
        edit.setText(QString::fromStdString(text));
        EXPECT_EQ(Utils::GetControlInt(&edit, -1), value) << text;
    }
    Utils::SetControlFloat(&edit, 12.5);
    EXPECT_EQ(edit.text(), "12.5");
    EXPECT_EQ(Utils::GetControlFloat(&edit, 0.0), 12.5);
    // The sum is 0.30000000000000004 as a double, so the text must be rounded for display instead
    // of showing all its digits.
    Utils::SetControlFloat(&edit, 0.1 + 0.2);
    EXPECT_EQ(edit.text(), "0.3");
}

TEST_F(ControlValuesTest, NumbersReadAndShowWithPoint)
{
    ExpectGetters();
}

TEST_F(ControlValuesTest, NumbersReadAndShowWithPointUnderCommaLocale)
{
    TestSupport::CommaLocale locale;
    // The skip comes before the Qt default is changed, so leaving here has nothing to restore.
    if (!locale.Active())
        GTEST_SKIP() << "no decimal-comma locale installed";
    // A default-constructed QLocale is a copy of the current default; it is put back below so that
    // later tests in the same process do not run with German numbers.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ExpectGetters();
    QLocale::setDefault(previous);
}

TEST_F(ControlValuesTest, TextsOfEveryKindOfControlAreTrimmed)
{
    QLineEdit edit(" north \t");
    QLabel label("  Range ");
    QPushButton button(" OK ");
    QComboBox combo;
    // The first item added to an empty combo box becomes the current one, so its text can be read
    // without selecting it.
    combo.addItems({" first ", "second"});
    QPlainTextEdit plain(" notes \n");
    EXPECT_EQ(Utils::GetControlText(&edit), "north");
    EXPECT_EQ(Utils::GetControlText(&label), "Range");
    EXPECT_EQ(Utils::GetControlText(&button), "OK");
    EXPECT_EQ(Utils::GetControlText(&combo), "first");
    EXPECT_EQ(Utils::GetControlText(&plain), "notes");
    // Setting the text selects the matching item, here index 1.
    Utils::SetControlText(&combo, "second");
    EXPECT_EQ(combo.currentIndex(), 1);
    // Characters with a meaning in rich text or as a mnemonic must come back unchanged.
    Utils::SetControlText(&label, "a < b & c");
    EXPECT_EQ(Utils::GetControlText(&label), "a < b & c");
}

TEST_F(ControlValuesTest, CharactersComeFromTheUntrimmedText)
{
    QLineEdit edit;
    // The first character is taken before trimming, so " N" gives a space and not 'N'. Empty text
    // gives a space too, and a character that does not fit into one char gives '?'.
    const std::vector<std::pair<QString, char>> cases = {
        {"", ' '}, {"N", 'N'}, {" N", ' '}, {QString::fromUtf8("\xC5\x81"), '?'}};
    for (const auto& [text, expected] : cases) {
        edit.setText(text);
        EXPECT_EQ(Utils::GetControlChar(&edit), expected) << text.toStdString();
    }
}

TEST_F(ControlValuesTest, StatesAreSetAndRead)
{
    QCheckBox check;
    Utils::SetChecked(&check, true);
    EXPECT_TRUE(Utils::IsChecked(&check));
    QRadioButton radio;
    Utils::SetButtonChecked(&radio, true);
    EXPECT_TRUE(radio.isChecked());

    QWidget window;
    auto* first = new QLineEdit(&window);
    auto* second = new QLabel(&window);
    // A child widget counts as visible only while its window is shown; without this the checks for
    // true below would fail.
    window.show();
    Utils::SetControlsVisible(first, second, false);
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    Utils::SetControlPairVisible(first, second, true);
    EXPECT_TRUE(first->isVisible() && second->isVisible());
    Utils::SetControlVisible(second, false);
    EXPECT_FALSE(second->isVisible());
    Utils::SetControlEnabled(first, false);
    EXPECT_FALSE(first->isEnabled());
    Utils::SetEditReadOnly(first, true);
    EXPECT_TRUE(first->isReadOnly());
}

// Forms may lack a control: setters given null return without effect, and getters answer with an
// empty text, the caller's fallback (7.0 here) or false.
TEST_F(ControlValuesTest, SettersWithoutAControlDoNothing)
{
    Utils::SetControlText(nullptr, "x");
    Utils::SetControlFloat(nullptr, 1.5);
    Utils::SetChecked(nullptr, true);
    Utils::SetButtonChecked(nullptr, true);
    Utils::SetControlVisible(nullptr, true);
    Utils::SetControlsVisible(nullptr, nullptr, true);
    Utils::SetControlPairVisible(nullptr, nullptr, false);
    Utils::SetControlEnabled(nullptr, false);
    Utils::SetEditReadOnly(nullptr, true);
    EXPECT_EQ(Utils::GetControlText(nullptr), "");
    EXPECT_EQ(Utils::GetControlFloat(nullptr, 7.0), 7.0);
    EXPECT_FALSE(Utils::IsChecked(nullptr));
}

}  // namespace
