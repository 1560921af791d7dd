/*
 * Checks that repeated calls hand out the same printer object and that a missing printer gives one
 * error message.
 */
#include "gui/common/qt/Printer.h"

#include "gui/common/tests/FakePrompter.h"
#include "gui/common/qt/tests/QtTestSupport.h"

#include <gtest/gtest.h>

#include <QPrinter>

namespace {

TEST(PrinterTest, OnePrinterIsShared)
{
    QtTestSupport::Application();
    EXPECT_EQ(&Gui::GetPrinter(), &Gui::GetPrinter());
}

TEST(PrinterTest, WithoutAPrinterTheErrorIsShown)
{
    QtTestSupport::Application();
    // The answer depends on the machine, so the error path can be tried only where no printer
    // exists.
    if (Gui::HasPrinter())
        GTEST_SKIP() << "a printer is installed";
    Gui::FakePrompterScope prompter;
    EXPECT_FALSE(Gui::CheckPrinterInstalled());
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "No printer is installed.");
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageError);
}

}  // namespace
