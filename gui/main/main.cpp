// The program's entry: the main window ("korvatel [PROJECT.kvprj]"), or the
// batch command "korvatel --run PROJECT.kvprj [--version N]", which needs no display.

#include "domain/preplot/output/report/qt/QtReportWriterFactory.h"
#include "app/ProjectChangeHold.h"
#include "gui/main/BatchRunController.h"
#include "gui/main/CommandLine.h"
#include "gui/main/PreplotOutputInstall.h"
#include "gui/plot/preplot/PreplotPlotReport.h"
#include "gui/common/DateFormat.h"
#include "gui/common/Prompter.h"
#include "gui/common/qt/ApplicationIcon.h"
#include "gui/common/qt/QtDateFormatter.h"
#include "gui/common/qt/FormUtils.h"
#include "gui/common/qt/QtDesktopOpener.h"
#include "gui/common/qt/QtGuiDispatcher.h"
#include "gui/common/qt/QtPrompter.h"
#include "gui/main/controller/MainFormController.h"
#include "gui/main/window/TMainForm.h"
#include "gui/plot/qt/QtPlotSurfaceProvider.h"

#include <QApplication>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::atomic<Gui::BatchRunController*> activeRun{nullptr};
// A signal that came before the run's controller was made: the run is aborted
// as soon as it is.
volatile std::sig_atomic_t abortPending = 0;
// Released before main returns: a QGuiApplication destroyed among the exit
// handlers, after Qt's own statics, crashed the program at exit.
std::unique_ptr<QGuiApplication> offscreenApplication;

// The signals that end a batch run: Ctrl+C, a kill's SIGTERM and the
// terminal's SIGHUP. Each asks the run to stop at its next abort test, so that
// it ends as an aborted run ("Processing aborted.", the previous output files
// kept). A later one ends the program, but only while the run holds nothing of
// the project changed (App::ProjectChangeHold): from the run's first write until
// the project is put back, every signal waits for the run, which then ends
// with exit status 3 and the project as it was. Signals that come within a
// second of the first are one ask (timeout(1) sends its signal to the program
// and to its process group, two signals at once). They are caught from the
// first thing the program does.
constexpr int InterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};
static_assert(std::atomic<Gui::BatchRunController*>::is_always_lock_free);
// When the first signal came (monotonic seconds); 0: none yet.
volatile std::sig_atomic_t firstSignalSecond = 0;
// The batch run returned: its exit status stands, whatever signal comes.
volatile std::sig_atomic_t runEnded = 0;

extern "C" void HandleInterrupt(int signalNumber)
{
    if (runEnded)
        return;
    timespec now {};
    (void)::clock_gettime(CLOCK_MONOTONIC, &now);
    // Counted from 1, so that 0 stays "no signal yet".
    const long second = static_cast<long>(now.tv_sec) + 1;
    const bool later = abortPending && firstSignalSecond != 0 && second - firstSignalSecond > 1;
    if (!abortPending)
        firstSignalSecond = static_cast<std::sig_atomic_t>(second);
    abortPending = 1;
    if (Gui::BatchRunController* run = activeRun.load())
        run->RequestAbort();
    if (later && !App::IsProjectChangeHeld()) {
        // Delivered once the handler returns: the program ends by the signal.
        std::signal(signalNumber, SIG_DFL);
        std::raise(signalNumber);
    }
}

// The PDF writers paint with Qt, which needs an application object; a batch
// run has no display, so it gets the offscreen platform.
void CreateOffscreenApplication()
{
    static int argumentCount = 3;
    static char name[] = "korvatel";
    static char platformOption[] = "-platform";
    static char platform[] = "offscreen";
    static char* arguments[] = {name, platformOption, platform, nullptr};
    if (!offscreenApplication && !QGuiApplication::instance())
        offscreenApplication = std::make_unique<QGuiApplication>(argumentCount, arguments);
}

// SIGTERM and SIGHUP (the session ending, a kill) end the window's event loop, so
// that the window still writes its settings and releases the project's file lock.
// The handler only writes to a pipe; the GUI thread reads it.
int terminationPipe[2] = {-1, -1};

extern "C" void HandleTermination(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(terminationPipe[1], &byte, 1);
}

// The main window on the project named (else the last one), until it closes. The
// dispatcher comes before any logger or worker; the prompter, the opener and the
// date formatter are the desktop's from here on.
int RunWindow(int argc, char** argv, const std::string& project)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName("korvatel");
    QApplication::setDesktopFileName("korvatel");
    // Every window of the program carries its icon, also where no desktop entry gives it.
    QApplication::setWindowIcon(Gui::ApplicationIcon());
    Gui::QtGuiDispatcher dispatcher;
    Gui::QtDesktopOpener opener;
    Gui::QtPrompter prompter;
    const Gui::ScopedPrompter prompterScope(prompter);
    const Gui::QtDateFormatter dateFormatter;
    Gui::SetDateFormatter(&dateFormatter);
    // No window of the program opens off the screen, wherever it was placed.
    Gui::KeepWindowsOnScreen();
    int code = Gui::ExitCode::Success;
    {
        Gui::TMainForm window;
        std::unique_ptr<QSocketNotifier> termination;
        if (::pipe(terminationPipe) == 0) {
            termination = std::make_unique<QSocketNotifier>(terminationPipe[0], QSocketNotifier::Read);
            QObject::connect(termination.get(), &QSocketNotifier::activated, &application, [&window] {
                char byte = 0;
                [[maybe_unused]] const ssize_t read = ::read(terminationPipe[0], &byte, 1);
                // A run's worker must not outlive the controller: during a run the
                // signal ends the program as it would without the handler.
                if (window.Controller().IsProcessRunning()) {
                    // Not the multi-user lock row, though: it would hold the project from everyone.
                    window.Controller().ReleaseEditLockBeforeExit();
                    std::signal(SIGTERM, SIG_DFL);
                    std::raise(SIGTERM);
                }
                // exit, not quit: quit would ask the windows to close, and the
                // close rules may refuse or ask.
                QCoreApplication::exit(0);
            });
            std::signal(SIGTERM, HandleTermination);
            std::signal(SIGHUP, HandleTermination);
        }
        if (!project.empty())
            window.SetStartUpArguments({project});
        window.show();
        code = application.exec();
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGHUP, SIG_DFL);
    }
    Gui::SetDateFormatter(nullptr);
    return code;
}

int RunProgram(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    Gui::CommandLineOptions options;
    std::string errorText;
    if (!Gui::ParseCommandLine(arguments, options, errorText)) {
        std::cerr << "korvatel: " << errorText << "\nTry 'korvatel --help'.\n";
        return Gui::ExitCode::BadArguments;
    }
    if (options.help) {
        std::cout << Gui::GetUsageText();
        return Gui::ExitCode::Success;
    }
    Gui::InstallPreplotOutput();
    App::ReportWriterFactory::InstallQtReportBackEnds();
    static Gui::QtPlotSurfaceProvider plotSurfaces;
    Domain::InstallPreplotPlotReport(&plotSurfaces);
    if (!options.run)
        return RunWindow(argc, argv, options.windowProject);
    Gui::BatchRunController controller(std::cout, std::cerr, ::isatty(STDOUT_FILENO) != 0);
    controller.prepareForPdfOutput = CreateOffscreenApplication;
    activeRun = &controller;
    if (abortPending)
        controller.RequestAbort();
    // A closed output pipe ("korvatel --run … | head") is a failed write the
    // run sees and ends as an abort, not a signal that kills it mid-way.
    std::signal(SIGPIPE, SIG_IGN);
    const int code = controller.Run(options);
    // The run's outcome is settled: a signal from here on (a second one of a
    // pair that came while the run put the project back) changes nothing, and
    // the program ends with the run's exit status.
    runEnded = 1;
    activeRun = nullptr;
    return code;
}

}  // namespace

int main(int argc, char** argv)
{
    // A batch run ("--run" among the arguments) catches its interrupts before
    // anything else: one that comes while the program sets up aborts the run
    // as soon as it begins.
    if (std::find(argv + 1, argv + argc, std::string_view("--run")) != argv + argc)
        for (const int signalNumber : InterruptSignals)
            std::signal(signalNumber, HandleInterrupt);
    // A file that outgrows the user's file size limit is a failed write that
    // the run reports ("File too large"), not a signal that ends the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // Whatever still escapes the run ends it with a message and exit status 1.
    const int code = Gui::RunGuarded([argc, argv] { return RunProgram(argc, argv); }, std::cerr);
    runEnded = 1;
    activeRun = nullptr;
    offscreenApplication.reset();
    return code;
}
