/*
 * Decides whether the update site may be asked, starts the check on the form and turns its answer
 * into message boxes. The scheduled and the requested check share OfferUpdate and differ in how
 * much they say. The manager may go while a check runs: its destructor then releases the form,
 * which alone carries the answer to the user.
 */
#include "gui/main/online/qt/WebUpdateManager.h"

#include "app/StringUtils.h"
#include "app/VersionInfo.h"
#include "domain/project/data/Settings.h"
#include "gui/common/Prompter.h"
#include "gui/common/qt/FormUtils.h"
#include "gui/main/online/UpdateAddress.h"
#include "gui/main/online/qt/WebUpdateForm.h"

namespace App {

namespace {

UpdateSiteConfig ConfigFromSettings(const std::string& productName)
{
    Settings settings;
    UpdateSiteConfig config;
    config.ProductName = productName;
    config.UpdateSite = Utils::Trim(settings.settings.UpdateSite);
    config.CheckAddress = Utils::Trim(settings.settings.UpdateCheckAddress);
    config.RunningVersion = Utils::GetVersionText();
    config.SettingsPath = settings.GetPath();
    return config;
}

}  // namespace

WebUpdateManager::WebUpdateManager(const std::string& productName)
    : WebUpdateManager(ConfigFromSettings(productName), Gui::GetMainForm())
{
}

WebUpdateManager::WebUpdateManager(const UpdateSiteConfig& config, QWidget* owner)
    : m_Config(config), m_Form(new Gui::TWebUpdateForm(owner, config))
{
}

WebUpdateManager::~WebUpdateManager()
{
    // The pointer is null when the owner has already deleted the form as its child.
    if (!m_Form)
        return;
    // A visible form is released too, as it may be inside its modal loop.
    if (m_Form->IsChecking() || m_Form->IsBusy() || m_Form->isVisible())
        m_Form->ReleaseWhenIdle();
    else
        delete m_Form;
}

void WebUpdateManager::CheckPeriodically(UpdateCheckState& state)
{
    // CheckUpdateSite returns the reason for a refusal, or an empty text for an accepted address;
    // here a refusal is silent and leaves LastUpdateCheck as it was.
    if (m_Config.UpdateSite.empty() || !CheckUpdateSite(m_Config.UpdateSite).empty())
        return;
    // Read once, so that the due test and the stamp use the same moment.
    const TDateTime now = Now();
    if (!IsUpdateCheckDue(state.UpdateCheckFrequency, state.LastUpdateCheck, now))
        return;
    // Stamped only for a check that starts, so that daily start-ups still reach "Every Day".
    state.LastUpdateCheck = now;
    OfferUpdate(false);
}

void WebUpdateManager::CheckNow()
{
    if (m_Config.UpdateSite.empty()) {
        Gui::ShowWarning("The update site is not configured.\n\nSet UpdateSite in section ONLINE of:\n\n" +
                         m_Config.SettingsPath);
        return;
    }
    const std::string refused = CheckUpdateSite(m_Config.UpdateSite);
    if (!refused.empty()) {
        Gui::ShowWarning(refused);
        return;
    }
    OfferUpdate(true);
}

void WebUpdateManager::OfferUpdate(bool onRequest)
{
    QPointer<Gui::TWebUpdateForm> form = m_Form;
    if (!form)
        return;
    // The answer may come after this manager has gone: it keeps only the form.
    form->CheckForUpdate([form, onRequest](const UpdateQuery& query) {
        if (query.NewVersion) {
            // The question waits for the user and the form may be deleted meanwhile, so form is
            // tested again after it.
            if (Gui::ShowInformation("There is a new version available, would you like to see what's new?",
                                     Gui::ButtonsYesNo) == Gui::ResultYes &&
                form)
                form->exec();
        } else if (onRequest && !query.ErrorText.empty()) {
            // A check the user asked for that failed is no answer that there is nothing new.
            Gui::ShowError(query.ErrorText);
        } else if (onRequest) {
            Gui::ShowInformation("There are no updates available at the moment.");
        }
    });
}

}  // namespace App

namespace Gui {

void ShowPeriodicUpdateCheck(const std::string& productName, int& updateCheckFrequency,
                             App::TDateTime& lastUpdateCheck)
{
    App::UpdateCheckState state{updateCheckFrequency, lastUpdateCheck};
    App::WebUpdateManager manager(productName);
    manager.CheckPeriodically(state);
    // CheckPeriodically works on the copies in state, so both values are written back, unchanged
    // when nothing was due.
    updateCheckFrequency = state.UpdateCheckFrequency;
    lastUpdateCheck = state.LastUpdateCheck;
}

void ShowUpdateCheckNow(const std::string& productName)
{
    // The manager is destroyed on return, usually with the check still running; the released form
    // finishes it.
    App::WebUpdateManager manager(productName);
    manager.CheckNow();
}

}  // namespace Gui
