#pragma once
// The run of "korvatel --run": checks the project file and the version, imports
// the project's CRSs into its working store after a check on a scratch copy,
// then runs the preplot through the main window's controller, as the Run button
// does, with the terminal for its view and its boxes: the log on standard
// output, the boxes' texts on standard error.

#include "gui/main/TerminalOutput.h"

#include <atomic>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

class Logger;

namespace App {
class FileLock;
}

namespace Domain {
class KorvatelProject;
class PreplotRunJournal;
}

namespace Gui {

struct CommandLineOptions;

class BatchRunController final {
public:
    // Log and progress go to out, the one-line outcome of a failed run to err.
    BatchRunController(std::ostream& out, std::ostream& err, bool isTerminal);

    // One of the ExitCode values.
    int Run(const CommandLineOptions& givenOptions);

    // From any thread, also a signal handler: the run is aborted as the user
    // aborts it in the window, answering Yes to the question.
    void RequestAbort() { abortRequested = true; }

    // The databases folder (EPSG stores); empty takes the settings' one, else the default.
    std::string databasesFolder;
    // The settings file; empty: the application's.
    std::string settingsPath;
    // Called before a run that writes a PDF file: the Qt PDF writers need an
    // application object (an offscreen QGuiApplication), which only the
    // program's entry creates. Unset while no PDF writer is built in.
    std::function<void()> prepareForPdfOutput;

private:
    bool ReadProject(const CommandLineOptions& options, Domain::KorvatelProject& project);
    std::string GetDatabasesFolder() const;
    // The database check, the CRS import and the project check; an exit code
    // when the run cannot go on, else -1. Before its first write to the project
    // it begins the run's journal: from there the command changes the project
    // all or nothing (the journal rolls back unless the run commits it).
    int PrepareProject(Domain::KorvatelProject& project, const std::string& folder, Logger& logger,
                       std::shared_ptr<Domain::PreplotRunJournal>& journal);
    // The project's lock for the run; an exit code when it is in use or
    // cannot be taken, else -1 (also, without a lock, for a multi-user project
    // that another user holds, which runs read only).
    int LockProject(const Domain::KorvatelProject& project, std::shared_ptr<App::FileLock>& lock);
    int Fail(int code, const std::string& text);
    // The output closed (the reader of a pipe gone): the run is aborted, as by an interrupt.
    void AbortWhenOutputClosed();
    int FailAborted();

    TerminalOutput output;
    std::ostream& err;
    std::atomic<bool> abortRequested{false};
    // The run was aborted because its standard output was closed.
    bool outputClosed = false;
    // A multi-user project that another user holds: nothing shared is written.
    bool sharedReadOnly = false;
};

// True when the project's selected outputs include a PDF file.
bool RunWritesPDF(const Domain::KorvatelProject& project);

}  // namespace Gui
