#include "gui/common/qt/NumberFields.h"

#include "app/tests/TestSupport.h"
#include "gui/common/NumberText.h"
#include "gui/common/qt/tests/QtTestSupport.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QValidator>

namespace {

class NumberFieldsTest : public QtTestSupport::ApplicationTest {};

TEST_F(NumberFieldsTest, MarkGoesWhenTheTextChanges)
{
    QLineEdit edit("12,5");
    edit.setStyleSheet("color: blue;");
    Gui::SetFieldMarked(&edit, true);
    EXPECT_TRUE(Gui::IsFieldMarked(&edit));
    EXPECT_NE(edit.styleSheet(), "color: blue;");
    EXPECT_EQ(edit.text(), "12,5");
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_FALSE(Gui::IsFieldMarked(&edit));
    EXPECT_EQ(edit.styleSheet(), "color: blue;");
    Gui::SetFieldMarked(&edit, true);
    Gui::SetFieldMarked(&edit, false);
    EXPECT_EQ(edit.styleSheet(), "color: blue;");
    Gui::SetFieldMarked(nullptr, true);
    EXPECT_FALSE(Gui::IsFieldMarked(nullptr));
}

void ExpectValidatorStates()
{
    QLineEdit edit;
    Gui::SetNumberValidator(&edit, false);
    const QValidator* validator = edit.validator();
    ASSERT_NE(validator, nullptr);
    const auto state = [validator](QString text) {
        int position = 0;
        return validator->validate(text, position);
    };
    EXPECT_EQ(state("12.5"), QValidator::Acceptable);
    EXPECT_EQ(state("-1.5e3"), QValidator::Acceptable);
    EXPECT_EQ(state("12,5"), QValidator::Invalid);
    EXPECT_EQ(state("1,000.5"), QValidator::Invalid);
    EXPECT_NE(state("-"), QValidator::Acceptable);
    EXPECT_NE(state("1e"), QValidator::Acceptable);
    // What the validator lets through reads as the number rule says.
    EXPECT_TRUE(Gui::ReadNumber("-1.5e3").IsNumber());
    EXPECT_TRUE(Gui::ReadNumber("-").IsNotANumber());

    QLineEdit integer;
    Gui::SetNumberValidator(&integer, true);
    QString text = "4.2";
    int position = 0;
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
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ExpectValidatorStates();
    QLocale::setDefault(previous);
}

}  // namespace
