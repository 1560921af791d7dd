/*
 * Checks a collector that keeps errors and warnings in two separate lists. Clearing or moving one
 * list must leave the other alone, while the message text joins both. Each test builds its own
 * collectors, so no state passes between tests.
 */
#include "app/ModuleErrorHandler.h"

#include <gtest/gtest.h>

using App::ModuleErrorHandler;
using App::StringList;

TEST(ModuleErrorHandler, NewCollectorIsEmptyAndItsMessageTextIsOneLineFeed)
{
    ModuleErrorHandler h;
    EXPECT_FALSE(h.HasErrors());
    EXPECT_FALSE(h.HasWarnings());
    EXPECT_FALSE(h.HasMessages());
    EXPECT_EQ(h.GetErrorText(), "");
    EXPECT_EQ(h.GetWarningText(), "");
    EXPECT_EQ(h.GetMessageText(), "\n");
}

TEST(ModuleErrorHandler, JoinsErrorsAndWarningsWithLineFeeds)
{
    ModuleErrorHandler h;
    h.AddError("a");
    h.AddError("b");
    EXPECT_EQ(h.GetErrorText(), "a\nb\n");
    // The errors come first, then a line feed, then the warnings: "a\nb\n" + "\n" + "" here, "" +
    // "\n" + "w\n" below.
    EXPECT_EQ(h.GetMessageText(), "a\nb\n\n");

    ModuleErrorHandler w;
    w.AddWarning("w");
    EXPECT_EQ(w.GetMessageText(), "\nw\n");
}

TEST(ModuleErrorHandler, KeepsDuplicatesAndCopiesFromItself)
{
    ModuleErrorHandler h;
    h.AddError("x");
    h.AddError("x");
    h.AddWarning("w");
    // Source and target are one object: two errors become four and one warning two, without the
    // copy running on over entries it has just added.
    h.AddMessagesFrom(h);
    EXPECT_EQ(h.GetErrors().size(), 4u);
    EXPECT_EQ(h.GetWarnings().size(), 2u);
    h.AddErrors({});
    EXPECT_EQ(h.GetErrors().size(), 4u);
}

TEST(ModuleErrorHandler, ClearsOneListWithoutTheOther)
{
    ModuleErrorHandler h;
    h.AddError("e");
    h.AddWarning("w");
    h.ClearErrors();
    EXPECT_TRUE(h.HasWarnings());
    h.AddError("e");
    h.ClearWarnings();
    EXPECT_TRUE(h.HasErrors());
    h.Clear();
    EXPECT_FALSE(h.HasMessages());
}

TEST(ModuleErrorHandler, MovesErrorsBehindWhatTheTargetHolds)
{
    ModuleErrorHandler h;
    h.AddError("e1");
    h.AddError("e2");
    h.AddWarning("w");
    StringList target{"earlier"};
    h.MoveErrorsTo(target);
    EXPECT_EQ(target, (StringList{"earlier", "e1", "e2"}));
    EXPECT_FALSE(h.HasErrors());
    EXPECT_TRUE(h.HasWarnings());
    // The error list is empty by now, so a second move leaves the target at three.
    h.MoveErrorsTo(target);
    EXPECT_EQ(target.size(), 3u);
}
