#pragma once
// Window title, program folder and opening files, folders and links with the
// desktop's default application. The opening goes through an opener the GUI installs
// (an argument list, never a shell command string), so the core needs no toolkit.

#include <string>
#include <vector>

namespace Utils {

// Opens a document, folder or web link with the desktop's default application.
// Returns a shell-style code: above 32 is success, 32 or less an error.
class DesktopOpener {
public:
    virtual int Open(const std::vector<std::string>& arguments) = 0;

protected:
    ~DesktopOpener() = default;
};

// Shell-style codes of the failures the core itself answers.
constexpr int ShellFileNotFound = 2;
constexpr int ShellNoAssociation = 31;
// A result at or below it is a failure; above it the desktop opened the file.
constexpr int ShellLastError = 32;

// Installs the process's opener (null removes it); the GUI keeps it alive.
void SetDesktopOpener(DesktopOpener* opener);

// "Vorn - Korvatel - 1.15"; with a suffix "Vorn - Korvatel Beta - 1.15".
std::string GetApplicationTitle(const std::string& suffix = {});
// Windows kept a copy of the program under a versioned name at start-up; a Linux
// installation is managed by its package, so this does nothing.
void EnsureProgramCopy(const std::string& base, const std::string& version);
std::string GetApplicationFolder();
// The opener gets the file as the first argument and, when not empty, the parameters
// as the second (one argument, never split or interpreted by a shell). Without an
// opener the result is ShellNoAssociation; an empty file gives ShellFileNotFound.
int ShellOpen(const std::string& file, const std::string& parameters);
void ShellOpenFile(const std::string& file);
void ShellOpenDocument(const std::string& file);
// $XDG_DESKTOP_DIR, else the desktop entry of the XDG user-dirs file, else
// ~/Desktop when it exists; empty when none is known.
std::string GetDesktopFolder();

}  // namespace Utils
