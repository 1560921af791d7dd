/*
 * Checks how the project state moves between 0 (none open), 1 (single-user), 2 (multiuser, read
 * only) and 3 (multiuser, read/write), and which control states follow from it. Each test drives a
 * fresh manager through events and compares the control states as one text, so a failed comparison
 * shows all eight at once. The result depends on the project state together with the multiuser,
 * lock and running flags, which are set separately.
 */
#include "domain/project/data/ProjectStateManager.h"

#include <gtest/gtest.h>

using App::ProjectStateManager;

namespace {

// The eight control states as a text of 0 and 1, index 0 first.
std::string Flags(const ProjectStateManager& manager)
{
    const ControlStates states = manager.GetControlStates();
    std::string text;
    for (int i = 0; i < 8; ++i)
        text += states[i] ? '1' : '0';
    return text;
}

}  // namespace

TEST(ProjectStateManagerTest, NoProjectOpenAllowsSettingsAndSaving)
{
    ProjectStateManager manager;
    EXPECT_EQ(manager.GetState(), 0);
    EXPECT_EQ(Flags(manager), "10000010");
    manager.SetMultiuserMode(true);
    manager.SetFileLocked(true);
    manager.SetProcessRunning(true);
    // 3, 5 and 7 follow their flags; 0, 1, 2, 4 and 6 do not move.
    EXPECT_EQ(Flags(manager), "10010111");
    EXPECT_FALSE(ControlStates()[0]);
    // An index past the last control state reads as false.
    EXPECT_FALSE(manager.GetControlStates()[8]);
}

TEST(ProjectStateManagerTest, MultiuserProjectMovesBetweenReadOnlyAndReadWrite)
{
    ProjectStateManager manager;
    manager.SetMultiuserMode(true);
    manager.OnProjectOpened(true);
    EXPECT_EQ(manager.GetState(), 2);
    EXPECT_TRUE(manager.IsMultiuserProjectOpen());
    EXPECT_EQ(Flags(manager), "00111000");  // read only: no saving

    manager.SetEditMode(0);  // already read only
    EXPECT_EQ(manager.GetState(), 2);
    manager.SetEditMode(1);
    manager.SetFileLocked(true);
    EXPECT_EQ(manager.GetState(), 3);
    EXPECT_EQ(Flags(manager), "01110110");
    manager.SetEditMode(1);  // already read/write
    EXPECT_EQ(manager.GetState(), 3);

    manager.SetProcessRunning(true);
    // Starting the process drops index 1 and raises index 7; index 6 stays on.
    EXPECT_EQ(Flags(manager), "00110111");  // editable only while idle
    manager.SetProcessRunning(false);

    manager.SetFileLocked(false);
    manager.SetEditMode(0);
    EXPECT_EQ(manager.GetState(), 2);

    // The open project falls from state 2 to 1 without being closed. Index 3 stays 1 because
    // multiuser mode itself is still on.
    manager.OnMultiuserFlagChanged(false);
    EXPECT_EQ(manager.GetState(), 1);
    EXPECT_EQ(Flags(manager), "10010010");
}

TEST(ProjectStateManagerTest, EditModeLeavesSingleUserProjectAlone)
{
    ProjectStateManager manager;
    manager.OnProjectOpened(false);
    manager.SetEditMode(1);
    EXPECT_EQ(manager.GetState(), 1);
    // A value that is neither 0 nor 1 leaves the state alone as well.
    manager.SetEditMode(5);
    EXPECT_EQ(manager.GetState(), 1);
}

TEST(ProjectStateManagerTest, ClosingKeepsModeAndLockFlag)
{
    ProjectStateManager manager;
    manager.SetMultiuserMode(true);
    manager.OnProjectOpened(true);
    manager.SetEditMode(1);
    manager.SetFileLocked(true);
    manager.SetProcessRunning(true);
    manager.OnProjectClosed();
    EXPECT_EQ(manager.GetState(), 0);
    EXPECT_FALSE(manager.IsMultiuserProjectOpen());
    // The lock flag was not cleared first: control state 5 stays true.
    EXPECT_EQ(Flags(manager), "10010110");
}

TEST(ProjectStateManagerTest, MultiuserProjectOpensOnlyInMultiuserMode)
{
    ProjectStateManager manager;
    EXPECT_TRUE(manager.CanOpenProject(false));
    EXPECT_FALSE(manager.CanOpenProject(true));
    manager.SetMultiuserMode(true);
    EXPECT_TRUE(manager.CanOpenProject(false));
    EXPECT_TRUE(manager.CanOpenProject(true));
}
