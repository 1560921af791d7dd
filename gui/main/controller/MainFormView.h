#pragma once
// The main window as its controller sees it.

#include <string>

namespace App {
class Settings;
}

namespace Gui {

class MainFormView {
public:
    // Everything shown anew from the open project: the setup frame, the recent list
    // (the open project at its top), captions, status panels, buttons, menus and the plot.
    virtual void Refresh() = 0;
    // A run started: Run shows "Stop", the marquee runs, plot editing is locked.
    virtual void ProcessStarted() = 0;
    // The run ended: back to idle, the setup frame and the plot shown from the project.
    virtual void ProcessStopped() = 0;
    // The save chooser preset with the file's name and folder (a path relative to
    // the project's folder taken from there; the project's input folder when it
    // has none); true, with the chosen path, when confirmed.
    virtual bool AskSaveFileName(std::string& fileName) = 0;
    // The current user, the edit-mode switch, the User menu and the setup frame's
    // multi-user controls from the settings just read or changed.
    virtual void UserModeChanged(const App::Settings& settings) = 0;
    // The geodetic page holds edits not yet applied.
    virtual bool HasUnsavedGeodeticChanges() = 0;
    // One plot layer drawn again.
    virtual void RedrawPlotter(const std::string& plotterName) = 0;
    // The log window shown: a box points at what only the log holds.
    virtual void ShowLog() {}
    // The question box open now closed as if declined: the run it asked about
    // has ended.
    virtual void DismissQuestion() {}
    // A run's progress: step of steps and the step's title. The window shows a
    // marquee instead and leaves this empty.
    virtual void ShowProgress(int step, int steps, const std::string& title)
    {
        (void)step;
        (void)steps;
        (void)title;
    }

protected:
    ~MainFormView() = default;
};

}  // namespace Gui
