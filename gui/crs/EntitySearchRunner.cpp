/*
 * Keeps one shared, unowned pointer to the runner in use; scoped installers save and restore it,
 * so nested ones must end in reverse order of creation.
 */
#include "gui/crs/EntitySearchRunner.h"

namespace Gui {

namespace {
EntitySearchRunner* installedRunner = nullptr;
}

void SetEntitySearchRunner(EntitySearchRunner* runner)
{
    installedRunner = runner;
}

EntitySearchRunner* GetEntitySearchRunner()
{
    return installedRunner;
}

ScopedEntitySearchRunner::ScopedEntitySearchRunner(EntitySearchRunner& runner) : previous(installedRunner)
{
    installedRunner = &runner;
}

ScopedEntitySearchRunner::~ScopedEntitySearchRunner()
{
    installedRunner = previous;
}

}  // namespace Gui
