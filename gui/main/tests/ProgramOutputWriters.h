#pragma once
// Runs in a test program that includes this write through the program's own output writers,
// as main installs them at start (a run without writers fails with "No output writers
// installed").

#include "gui/main/PreplotOutputInstall.h"

#include <gtest/gtest.h>

namespace ProgramOutputWriters {

class Environment : public ::testing::Environment {
public:
    void SetUp() override { Gui::InstallPreplotOutput(); }
};

inline ::testing::Environment* const Installed = ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace ProgramOutputWriters
