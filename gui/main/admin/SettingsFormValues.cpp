/*
 * Copies the form's fields out of a settings record and back into one. The two methods mirror each
 * other, so a field added to the form is needed in both.
 */
#include "gui/main/admin/SettingsFormValues.h"

namespace Gui {

SettingsFormValues SettingsFormValues::From(const KorvatelSettings& settings)
{
    SettingsFormValues values;
    values.Application = settings;
    values.MasterProjectsDir = settings.MasterProjectsDir;
    values.TemplatesDir = settings.TemplatesDir;
    values.MultiuserMode = settings.MultiuserMode;
    values.MultiuserDBDir = settings.MultiuserDBDir;
    return values;
}

void SettingsFormValues::StoreInto(KorvatelSettings& settings) const
{
    // The cast limits the assignment to the base part of the record, so it leaves the fields of
    // the derived class alone.
    static_cast<App::ApplicationSettings&>(settings) = Application;
    settings.MasterProjectsDir = MasterProjectsDir;
    settings.TemplatesDir = TemplatesDir;
    settings.MultiuserMode = MultiuserMode;
    settings.MultiuserDBDir = MultiuserDBDir;
}

}  // namespace Gui
