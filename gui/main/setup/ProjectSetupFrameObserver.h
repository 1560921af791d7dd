#pragma once
// What the project setup frames tell their owner, the main window: the geometry
// page's line-direction and segment-direction modes, and every edit of a project
// parameter with the kind of change.

#include "gui/main/controller/ProjectChangeKind.h"

namespace Gui {

class ProjectSetupFrameObserver {
public:
    // "Set from polygon" pressed down, and released (or a picked direction shown).
    virtual void LineDirectionPickStarted() = 0;
    virtual void LineDirectionPickEnded() = 0;
    // "Define segment directions" pressed down, and released.
    virtual void SegmentDirectionDefinitionStarted() = 0;
    virtual void SegmentDirectionDefinitionEnded() = 0;
    virtual void ProjectParmsChanged(ProjectChangeKind kind) = 0;

protected:
    ~ProjectSetupFrameObserver() = default;
};

}  // namespace Gui
