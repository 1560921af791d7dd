#pragma once
// The program update check as the controller's dialog host asks for it: at
// start-up when its interval has passed, and on request (Help > Check For
// Updates). The site is asked on a worker thread, so the start-up never waits for
// the network; the answer comes back on the GUI thread as the question "There is
// a new version available, …" (Yes shows the update form modally) or, on request
// only, the failure of the check with its cause, or "There are no updates available
// at the moment." after a control file was read that names no newer version. The
// start-up check says nothing unless there is a new version.

#include "gui/main/online/UpdateCheck.h"
#include "gui/main/online/UpdateService.h"

#include <QPointer>

#include <string>

class QWidget;

namespace Gui {
class TWebUpdateForm;
}

namespace App {

class WebUpdateManager {
public:
    // The update site and the check address from section ONLINE of the settings
    // file; the form is owned by the main window.
    explicit WebUpdateManager(const std::string& productName);
    WebUpdateManager(const UpdateSiteConfig& config, QWidget* owner);
    // Destroys the form unless a check or a download runs; such a form is left to
    // delete itself once it is done and closed.
    ~WebUpdateManager();
    WebUpdateManager(const WebUpdateManager&) = delete;
    WebUpdateManager& operator=(const WebUpdateManager&) = delete;

    // The start-up check: when due, LastUpdateCheck becomes now and the site is
    // asked quietly (nothing said when there is no new version). Nothing happens
    // when it is not due or the update site is not set.
    void CheckPeriodically(UpdateCheckState& state);
    // The check on request; an update site that is not set or not https is reported.
    void CheckNow();

    Gui::TWebUpdateForm* GetForm() const { return m_Form; }

private:
    void OfferUpdate(bool onRequest);

    UpdateSiteConfig m_Config;
    QPointer<Gui::TWebUpdateForm> m_Form;
};

}  // namespace App

namespace Gui {

// The dialog host's two update checks for the product, with the settings file's
// update site: the start-up check with its interval and last check (both updated),
// and the check on request.
void ShowPeriodicUpdateCheck(const std::string& productName, int& updateCheckFrequency,
                             App::TDateTime& lastUpdateCheck);
void ShowUpdateCheckNow(const std::string& productName);

}  // namespace Gui
