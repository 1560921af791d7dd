#pragma once
// A copy of an example project that a test runs the program on as a child
// process (ChildRun), with settings and scratch folders of the test's own.

#include "gui/main/tests/ChildRun.h"
#include "gui/main/tests/ExampleRun.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace RunTestSupport {

class ChildRunExample : public ExampleRunSupport::ExampleRun {
protected:
    // The example copied, beside the folders of its settings and scratch files.
    void SetUp() override
    {
        ExampleRun::SetUp();
        if (IsSkipped())
            return;
        Copy(Example());
        std::filesystem::create_directories(folder / "config");
        std::filesystem::create_directories(folder / "tmp");
    }
    virtual std::string Example() const { return "survey3d"; }
    // The child's settings and scratch folders the test's own, held at the
    // step when one is named, with the environment's other names added.
    ChildRun::Options ChildOptions(const std::string& pauseAt = {},
                                   const std::vector<std::pair<std::string, std::string>>& more = {}) const
    {
        ChildRun::Options options;
        options.environment = {{"XDG_CONFIG_HOME", PathOf("config")}, {"TMPDIR", PathOf("tmp")}};
        if (!pauseAt.empty())
            options.environment.emplace_back("KORVATEL_PAUSE_AT", pauseAt);
        options.environment.insert(options.environment.end(), more.begin(), more.end());
        return options;
    }
    std::filesystem::path VersionFolder() const { return folder / "Output" / "Version_1"; }
};

}  // namespace RunTestSupport
