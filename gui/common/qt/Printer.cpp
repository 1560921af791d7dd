/*
 * Holds the program's shared QPrinter and asks the system anew for its printers at each check.
 */
#include "gui/common/qt/Printer.h"

#include "gui/common/Prompter.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace Gui {

QPrinter& GetPrinter()
{
    // Made at the first call, which must come after the application object exists.
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

bool HasPrinter() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

bool CheckPrinterInstalled()
{
    if (HasPrinter())
        return true;
    ShowError("No printer is installed.");
    return false;
}

}  // namespace Gui
