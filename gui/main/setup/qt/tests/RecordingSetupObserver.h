#pragma once
// Observers for the setup widget tests: every notice recorded in order.

#include "gui/main/setup/GraphicsFilesList.h"
#include "gui/main/setup/ProjectSetupFrameObserver.h"

#include <functional>
#include <string>
#include <vector>

namespace SetupTest {

class RecordingSetupObserver : public Gui::ProjectSetupFrameObserver {
public:
    void LineDirectionPickStarted() override { notices.push_back("LineDirectionPickStarted"); }
    void LineDirectionPickEnded() override { notices.push_back("LineDirectionPickEnded"); }
    void SegmentDirectionDefinitionStarted() override { notices.push_back("SegmentDirectionDefinitionStarted"); }
    void SegmentDirectionDefinitionEnded() override { notices.push_back("SegmentDirectionDefinitionEnded"); }
    void ProjectParmsChanged(Gui::ProjectChangeKind kind) override
    {
        notices.push_back("ProjectParmsChanged");
        kinds.push_back(kind);
        // Calling an empty std::function throws, so the callback stays optional. The notice is
        // already recorded when it runs.
        if (onChange)
            onChange(kind);
    }
    bool SurveyInputsReplacing(Gui::InputsReplaced what) override
    {
        replacings.push_back(what);
        return replacingAnswer;
    }

    void LogLines(const std::vector<std::string>& lines) override
    {
        logged.insert(logged.end(), lines.begin(), lines.end());
    }

    std::vector<std::string> notices;
    std::vector<Gui::ProjectChangeKind> kinds;
    std::vector<std::string> logged;
    // SurveyInputsReplacing's notices, and what it answers.
    std::vector<Gui::InputsReplaced> replacings;
    bool replacingAnswer = true;
    // Called with each change notice, while the frame sends it.
    std::function<void(Gui::ProjectChangeKind)> onChange;
};

class RecordingGraphicsObserver : public Gui::GraphicsFilesListFrameObserver {
public:
    void GraphicsFilesChanged() override { notices.push_back("GraphicsFilesChanged"); }
    void GraphicsFileAttributesChanged() override { notices.push_back("GraphicsFileAttributesChanged"); }

    std::vector<std::string> notices;
};

}  // namespace SetupTest
