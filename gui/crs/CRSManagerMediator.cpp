/*
 * Owns the CRS manager and shows one form for it, made by the installed creator. ShowCRSManager
 * makes the form when there is none and shows the same one again until FormClosed; without a
 * creator it does nothing. A store-use provider set before the form exists is kept and handed over
 * when it is made.
 */
#include "gui/crs/CRSManagerMediator.h"

#include <utility>

#include "domain/epsg/crs/CRSManager.h"

namespace Gui {

namespace {

CRSManagerFormCreator& InstalledCreator()
{
    // A function-local static exists from its first use, so a creator can be installed even during
    // static initialisation.
    static CRSManagerFormCreator creator;
    return creator;
}

}  // namespace

void SetCRSManagerFormCreator(CRSManagerFormCreator creator)
{
    InstalledCreator() = std::move(creator);
}

bool HasCRSManagerFormCreator()
{
    return static_cast<bool>(InstalledCreator());
}

ScopedCRSManagerFormCreator::ScopedCRSManagerFormCreator(CRSManagerFormCreator creator)
    : previous(std::exchange(InstalledCreator(), std::move(creator)))
{
}

ScopedCRSManagerFormCreator::~ScopedCRSManagerFormCreator()
{
    // Nested scopes must end in reverse order, or an older creator comes back.
    InstalledCreator() = std::move(previous);
}

CRSManagerMediator::CRSManagerMediator() : manager(std::make_unique<Domain::EPSG::CRSManager>()) {}

CRSManagerMediator::~CRSManagerMediator()
{
    // The form borrows the manager: it goes first, and tells nobody.
    if (CRSManagerForm* open = std::exchange(form, nullptr)) {
        open->SetObserver(nullptr);
        delete open;
    }
}

void CRSManagerMediator::ShowCRSManager(Domain::EPSG::EPSG_DB* referenceStore, Domain::EPSG::EPSG_DB* userStore,
                                        Domain::EPSG::EPSG_DB* workingStore)
{
    // The stores count only here: a form already open is not given new ones.
    if (!form) {
        const CRSManagerFormCreator& creator = InstalledCreator();
        if (!creator)
            return;
        form = creator(manager.get(), referenceStore, userStore, workingStore);
        if (!form)
            return;
        form->SetObserver(this);
        form->SetProjectStoreUse(projectStoreUse);
    }
    form->ShowForm();
}

void CRSManagerMediator::ShowPage(int index)
{
    if (form)
        form->ShowPage(index);
}

void CRSManagerMediator::SetProjectStoreUse(ProjectStoreUseProvider provider)
{
    projectStoreUse = std::move(provider);
    if (form)
        form->SetProjectStoreUse(projectStoreUse);
}

void CRSManagerMediator::FormClosed()
{
    // Forgets the form without deleting it, so the destructor leaves it alone and the next show
    // makes a new one.
    form = nullptr;
}

}  // namespace Gui
