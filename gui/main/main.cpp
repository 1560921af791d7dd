// The program's entry. Until the main window is built in, the program is the
// batch command "korvatel --run PROJECT.kvprj [--version N]".

#include "gui/main/BatchRunController.h"
#include "gui/main/CommandLine.h"

#include <unistd.h>

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

namespace {

Gui::BatchRunController* activeRun = nullptr;

// Ctrl+C asks the run to stop at its next abort test; a second one ends the program.
extern "C" void HandleInterrupt(int)
{
    if (activeRun)
        activeRun->RequestAbort();
    std::signal(SIGINT, SIG_DFL);
}

}  // namespace

int main(int argc, char** argv)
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
    // The seam for the PDF writers: once they are built in, set
    // controller.prepareForPdfOutput to create an offscreen QGuiApplication here.
    activeRun = &controller;
    std::signal(SIGINT, HandleInterrupt);
    const int code = controller.Run(options);
    std::signal(SIGINT, SIG_DFL);
    activeRun = nullptr;
    return code;
}
