#pragma once
// The forms the main window's controller opens, as it sees them: one operation
// per form. The main window implements it; each form is owned by the main window
// and, unless modal and centred, placed right of it.

#include "app/DateTime.h"

#include <functional>
#include <string>
#include <vector>

struct KorvatelSettings;

namespace App {
struct AboutInfo;
}
namespace Domain {
class KorvatelProject;
class TemplateManagerObserver;
}  // namespace Domain

namespace Gui {

struct ImportP6Options;
struct SettingsFormValues;

// What becomes of the project's unsaved edits before Compress Current Project packs it.
enum class CompressPreparation {
    Pack,            // nothing unsaved, or saved now (Yes): the files hold the project as it is
    PackSavedFiles,  // left unsaved (No): the files hold the project as last saved
    Cancel,          // nothing packed
};

// What the online services dialog is given.
struct OnlineServicesDialogParms {
    std::string ProjectName;                   // the project file name without extension
    std::vector<std::string> ProjectFileList;  // the project file and its geodetic file
    std::vector<std::string> InputFileList;    // the input files the survey type uses
    std::vector<std::string> OutputFileList;   // not used by the dialog
    std::string DatabasePath;                  // the preplot database
    std::string CompanyName;                   // initial company name
    std::string UploadFolder;                  // the project's Upload folder
    std::string ProjectsFolder;                // the folder for projects
    std::vector<std::string> OutputFolders;    // the output folder of every version
    // Asked before the project is packed, as closing asks of its unsaved edits; it gives
    // the lists again (a save can name other files). Unset: nothing to ask.
    std::function<CompressPreparation(OnlineServicesDialogParms&)> PrepareProject;
};

// What the online services dialog answers when it closes.
struct OnlineServicesDialogResult {
    std::string CompanyName;    // as typed in the dialog
    std::string ProjectToOpen;  // the unpacked project file to open; empty: none
};

// What the change log form is given.
struct ChangeLogFormParms {
    std::vector<int> Versions;  // highest first
    std::string ReportsFolder;
    std::string DatabasePath;  // the project's preplot database
    std::string ProjectName;
};

// What the coordinate conversion form is given.
struct CoordinateConversionsParms {
    std::string DatabasesFolder;
    std::string GeodeticFilePath;  // the project's geodetic file
    std::string ReportsFolder;
    std::string ProjectName;
};

// The text of the progress window while the reference EPSG store is built.
inline constexpr const char* ReferenceStoreProgressText =
    "Building the reference EPSG database from PROJ's EPSG dataset.\n\nThis is done once, at the first start.";

class MainFormDialogs {
public:
    // Runs the work on a thread of its own while a progress window with the
    // caption and the text shows that the program is busy; returns when the work
    // is done. The work cannot be cancelled halfway: the window has no Cancel.
    virtual void RunWithProgress(const std::string& caption, const std::string& text,
                                 const std::function<void()>& work) = 0;
    // The user manager form ("Manage Users") on the multi-user database in the
    // folder, placed right of the main window, modal.
    virtual void ShowUserManager(const std::string& multiuserFolder) = 0;
    // The settings form ("Options") filled from the settings, modal; the multi-user
    // option may be cleared only when multiuserModeMayBeSwitchedOff. True when it
    // was closed with OK, with its values.
    virtual bool ShowSettings(const KorvatelSettings& settings, bool multiuserModeMayBeSwitchedOff,
                              SettingsFormValues& values) = 0;
    // A text viewer of the file: no owner, the path as caption, 1000 x 600 pixels,
    // loaded as plain text, asking to save on closing when edited; not waited for.
    virtual void ShowTextFile(const std::string& path, const std::string& caption) = 0;
    // The change log form, not waited for.
    virtual void ShowChangeLog(const ChangeLogFormParms& parms) = 0;
    // The template manager form with a template manager for the project, the
    // templates folder and the observer (told when a template was applied); not
    // waited for.
    virtual void ShowTemplateManager(Domain::KorvatelProject& project, const std::string& templatesFolder,
                                     Domain::TemplateManagerObserver& observer) = 0;
    // The online services dialog, modal.
    virtual OnlineServicesDialogResult ShowOnlineServices(const OnlineServicesDialogParms& parms) = 0;
    // The about box, modal.
    virtual void ShowAbout(const std::string& caption, const App::AboutInfo& info) = 0;
    // The start-up update check for the product: checks when the interval since
    // the last check has passed (frequency 0 "Always" ... 4 "Never") and updates
    // both values.
    virtual void CheckForUpdatesPeriodically(const std::string& productName, int& updateCheckFrequency,
                                             App::TDateTime& lastUpdateCheck) = 0;
    // The update check on request for the product.
    virtual void CheckForUpdatesNow(const std::string& productName) = 0;
    // The P6 import form over the file, modal; true when closed with OK. The
    // options carry the project's bin grid in and the file's items and the
    // user's choices out.
    virtual bool RunImportP6Dialog(ImportP6Options& options, const std::string& fileName) = 0;
    // Creates the coordinate conversion form; false when it could not read the
    // EPSG database (its InitFailed), in which case the controller closes it.
    virtual bool CreateCoordinateConversions(const CoordinateConversionsParms& parms) = 0;
    // The form just created: shown without waiting, or closed at once.
    virtual void ShowCoordinateConversions() = 0;
    virtual void CloseCoordinateConversions() = 0;

protected:
    ~MainFormDialogs() = default;
};

}  // namespace Gui
