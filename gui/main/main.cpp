// The program's entry. Until the main window is built in, the program is the
// batch command "korvatel --run PROJECT.kvprj [--version N]".

#include "domain/preplot/output/report/qt/QtReportWriterFactory.h"
#include "gui/main/BatchRunController.h"
#include "gui/main/CommandLine.h"
#include "gui/main/PreplotOutputInstall.h"
#include "gui/plot/preplot/PreplotPlotReport.h"
#include "gui/plot/qt/QtPlotSurfaceProvider.h"

#include <QGuiApplication>

#include <unistd.h>

#include <csignal>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

Gui::BatchRunController* activeRun = nullptr;
// Released before main returns: a QGuiApplication destroyed among the exit
// handlers, after Qt's own statics, crashed the program at exit.
std::unique_ptr<QGuiApplication> offscreenApplication;

// Ctrl+C asks the run to stop at its next abort test; a second one ends the program.
extern "C" void HandleInterrupt(int)
{
    if (activeRun)
        activeRun->RequestAbort();
    std::signal(SIGINT, SIG_DFL);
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
    Gui::BatchRunController controller(std::cout, std::cerr, ::isatty(STDOUT_FILENO) != 0);
    Gui::InstallPreplotOutput();
    App::ReportWriterFactory::InstallQtReportBackEnds();
    static Gui::QtPlotSurfaceProvider plotSurfaces;
    Domain::InstallPreplotPlotReport(&plotSurfaces);
    controller.prepareForPdfOutput = CreateOffscreenApplication;
    activeRun = &controller;
    std::signal(SIGINT, HandleInterrupt);
    const int code = controller.Run(options);
    std::signal(SIGINT, SIG_DFL);
    activeRun = nullptr;
    return code;
}

}  // namespace

int main(int argc, char** argv)
{
    // Whatever still escapes the run ends it with a message and exit status 1.
    const int code = Gui::RunGuarded([argc, argv] { return RunProgram(argc, argv); }, std::cerr);
    std::signal(SIGINT, SIG_DFL);
    activeRun = nullptr;
    offscreenApplication.reset();
    return code;
}
