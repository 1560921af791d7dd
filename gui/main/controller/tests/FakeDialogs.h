/*
 * Stands in for the dialogs so that controller tests run without a user. Calls append a line to
 * opened, which gives one ordered history across all dialogs, and several also keep a copy of
 * their arguments. Answers come from callbacks or result fields that the test sets before the
 * controller acts. Without a callback, the settings and P6 dialogs behave as cancelled.
 */
#pragma once
// A dialog host that records what the controller opens and answers as told.

#include "app/AboutInfo.h"
#include "domain/project/data/KorvatelSettings.h"
#include "gui/main/admin/SettingsFormValues.h"
#include "gui/main/controller/MainFormDialogs.h"
#include "gui/main/online/ImportP6Options.h"

#include <functional>
#include <string>
#include <vector>

namespace ControllerTest {

class FakeDialogs : public Gui::MainFormDialogs {
public:
    // The work runs at once, on the caller's thread.
    void RunWithProgress(const std::string& caption, const std::string& text,
                         const std::function<void()>& work) override
    {
        // Recorded before the work runs, so dialogs that the work opens come later in the history.
        opened.push_back("progress " + caption + ": " + text);
        work();
    }
    void ShowUserManager(const std::string& multiuserFolder) override
    {
        opened.push_back("users " + multiuserFolder);
        if (manageUsers)
            manageUsers(multiuserFolder);
    }
    bool ShowSettings(const KorvatelSettings& settings, bool multiuserModeMayBeSwitchedOff,
                      Gui::SettingsFormValues& values) override
    {
        // The suffix shows the flag: "settings" when multi-user mode may be switched off,
        // "settings (multiuser kept)" when it may not.
        opened.push_back(std::string("settings") + (multiuserModeMayBeSwitchedOff ? "" : " (multiuser kept)"));
        settingsShown = settings;
        if (!editSettings)
            return false;
        // The form starts from the current settings, so a callback changes only the fields it
        // cares about. With no callback, values is left as the caller passed it.
        values = Gui::SettingsFormValues::From(settings);
        return editSettings(values);
    }
    void ShowTextFile(const std::string& path, const std::string& caption) override
    {
        opened.push_back("text " + path);
        captions.push_back(caption);
    }
    void ShowChangeLog(const Gui::ChangeLogFormParms& parms) override
    {
        opened.push_back("change log");
        changeLog = parms;
    }
    void ShowTemplateManager(Domain::KorvatelProject&, const std::string& templatesFolder,
                             Domain::TemplateManagerObserver& observer) override
    {
        opened.push_back("templates " + templatesFolder);
        // Keeps only the address, so a test may call the observer after the dialog returns, but
        // only while that object still exists.
        templateObserver = &observer;
    }
    Gui::OnlineServicesDialogResult ShowOnlineServices(const Gui::OnlineServicesDialogParms& parms) override
    {
        opened.push_back("online services");
        onlineServices = parms;
        return onlineServicesResult;
    }
    void ShowAbout(const std::string& caption, const App::AboutInfo& info) override
    {
        opened.push_back("about " + caption);
        about = info;
    }
    void CheckForUpdatesPeriodically(const std::string& productName, int& frequency, App::TDateTime& last) override
    {
        opened.push_back("periodic update check " + productName);
        // Taken before the callback, which may change both the frequency and the last check time
        // in the caller's variables.
        checkedFrequency = frequency;
        if (periodicCheck)
            periodicCheck(frequency, last);
    }
    void CheckForUpdatesNow(const std::string& productName) override
    {
        opened.push_back("update check " + productName);
    }
    bool RunImportP6Dialog(Gui::ImportP6Options& options, const std::string& fileName) override
    {
        opened.push_back("P6 " + fileName);
        // A copy of the options as they came in, unaffected by what importP6 then changes.
        importOptionsIn = options;
        if (importP6)
            return importP6(options);
        return false;
    }
    bool CreateCoordinateConversions(const Gui::CoordinateConversionsParms& parms) override
    {
        opened.push_back("coordinate conversions");
        coordinateConversions = parms;
        return coordinateConversionsReady;
    }
    void ShowCoordinateConversions() override { opened.push_back("show coordinate conversions"); }
    void CloseCoordinateConversions() override { opened.push_back("close coordinate conversions"); }

    // One entry per call, oldest first, such as "text " followed by the path. Comparing the whole
    // vector checks the order as well as the calls.
    std::vector<std::string> opened;
    // What "Manage Users" does while open; none: nothing.
    std::function<void(const std::string&)> manageUsers;
    // Edits the form's values and answers whether OK closed it; none: Cancel.
    std::function<bool(Gui::SettingsFormValues&)> editSettings;
    KorvatelSettings settingsShown;
    // Filled only by ShowTextFile, so the first caption belongs to the first "text" entry, not to
    // the first entry in opened.
    std::vector<std::string> captions;
    Gui::ChangeLogFormParms changeLog;
    Domain::TemplateManagerObserver* templateObserver = nullptr;
    Gui::OnlineServicesDialogParms onlineServices;
    Gui::OnlineServicesDialogResult onlineServicesResult;
    App::AboutInfo about;
    // Stays -1 until the periodic check is called, which tells "not called" from a frequency of 0.
    int checkedFrequency = -1;
    std::function<void(int&, App::TDateTime&)> periodicCheck;
    Gui::ImportP6Options importOptionsIn;
    std::function<bool(Gui::ImportP6Options&)> importP6;
    Gui::CoordinateConversionsParms coordinateConversions;
    // True by default, unlike the callbacks that cancel when unset; a test sets it to false to
    // make CreateCoordinateConversions fail.
    bool coordinateConversionsReady = true;
};

}  // namespace ControllerTest
