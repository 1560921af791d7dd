#pragma once
// The one printer every print command and Printer Setup share, so that a printer
// chosen once stays chosen for the session.

class QPrinter;

namespace Gui {

QPrinter& GetPrinter();
bool HasPrinter();
// False after showing "No printer is installed." as an error when there is none;
// callers then print nothing.
bool CheckPrinterInstalled();

}  // namespace Gui
