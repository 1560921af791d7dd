#pragma once
// What the project setup frames tell their owner, the main window: the geometry
// page's line-direction and segment-direction modes, every edit of a project
// parameter with the kind of change, the survey inputs about to be read anew,
// and lines for the log.

#include "gui/main/controller/ProjectChangeKind.h"

#include <string>
#include <vector>

namespace Gui {

// What a page is about to read anew, for the edits on the plot it would take
// the place of.
enum class InputsReplaced {
    // The survey's own input file (polygon, line or node file, source polygon):
    // every edit on the plot goes.
    SurveyFile,
    // The exclusion polygons' files: edited polygons go, a 2D survey's lines
    // (read again from their unchanged file) stay.
    ExclusionFiles,
    // A polygon put back as its file gives it, after the page's own question.
    Reverted,
    // A value typed, ticked or picked that has the inputs, or the whole project, read
    // again (a file's name, the survey offset, the line direction): every edit
    // on the plot goes.
    TypedValue,
};

class ProjectSetupFrameObserver {
public:
    // "Set from polygon" pressed down, and released (or a picked direction shown).
    virtual void LineDirectionPickStarted() = 0;
    virtual void LineDirectionPickEnded() = 0;
    // "Define segment directions" pressed down, and released.
    virtual void SegmentDirectionDefinitionStarted() = 0;
    virtual void SegmentDirectionDefinitionEnded() = 0;
    virtual void ProjectParmsChanged(ProjectChangeKind kind) = 0;
    // Before a page reads survey inputs from a file the user chose (or from their
    // file again) in place of what the plot shows: true when it may go on. Edits
    // on the plot not yet saved that the change would lose are asked about first
    // (not for Reverted); the plot's edit history then goes with what it was made on.
    virtual bool SurveyInputsReplacing(InputsReplaced what) = 0;
    // Lines for the log: what a saved CRS selection brought into the project's
    // geodetic file, and the transformation to WGS 84 each set uses.
    virtual void LogLines(const std::vector<std::string>& lines) = 0;

protected:
    ~ProjectSetupFrameObserver() = default;
};

}  // namespace Gui
