#pragma once
// The run of "korvatel --run": opens the project without a window, checks it,
// runs the preplot on the worker thread with progress on the terminal, and
// reports the run's log, errors and warnings. The main window's run takes the
// same steps with its own view.

#include "app/ThreadedProcessThread.h"
#include "gui/main/TerminalOutput.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>

namespace Domain {
class KorvatelProject;
}

namespace Gui {

struct CommandLineOptions;

class BatchRunController final : public App::ThreadedProcessClient {
public:
    // Log and progress go to out, the one-line outcome of a failed run to err.
    BatchRunController(std::ostream& out, std::ostream& err, bool isTerminal);

    // One of the ExitCode values.
    int Run(const CommandLineOptions& options);

    // From any thread, also a signal handler's flag poll: the run stops at its
    // next abort test.
    void RequestAbort() { abortRequested = true; }

    // The databases folder (EPSG stores); empty takes the settings' one, else the default.
    std::string databasesFolder;
    // Called before a run that writes a PDF file: the Qt PDF writers need an
    // application object (an offscreen QGuiApplication), which only the
    // program's entry creates. Unset while no PDF writer is built in.
    std::function<void()> prepareForPdfOutput;

    // ThreadedProcessClient; called on the worker thread when no GUI dispatcher is installed.
    void StateChanged(int state) override;
    void ProgressChanged(int n1, int n2, int n3, int n4, std::string t1, std::string t2, std::string t3,
                         std::string t4, std::string t5, std::string t6) override;

private:
    bool ReadProject(const CommandLineOptions& options, Domain::KorvatelProject& project);
    std::string GetDatabasesFolder() const;
    int Fail(int code, const std::string& text);

    TerminalOutput output;
    std::ostream& err;
    std::atomic<bool> abortRequested{false};
    std::mutex finishLock;
    std::condition_variable finishedEvent;
    bool finished = false;
};

// True when the project's selected outputs include a PDF file.
bool RunWritesPDF(const Domain::KorvatelProject& project);

}  // namespace Gui
