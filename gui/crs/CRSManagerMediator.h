#pragma once
// Stands between the multi-CRS selection frame and the CRS manager form: the
// form is made on first use and reused while it is open, and every form gets
// the one CRS manager the mediator owns, so the manager's log and its owner
// observer (the frame) outlive the forms.
//
// The form is a window of its own with no Qt parent; the mediator is its only
// owner. When it closes it tells FormClosed and then releases itself; the
// mediator's destructor deletes a form still open, before the CRS manager.
// The form's window is made by the creator its library installs; without one
// nothing opens.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "domain/epsg/entities/Vocabulary.h"

namespace Domain::EPSG {
class CRSManager;
class EPSG_DB;
}

namespace Gui {

class CRSManagerFormObserver {
public:
    // The form closes; it releases itself after this call.
    virtual void FormClosed() = 0;

protected:
    ~CRSManagerFormObserver() = default;
};

// Told by the CRS inspector after each saved entity.
class CRSInspectorFrameObserver {
public:
    virtual void EntitySaved() = 0;

protected:
    ~CRSInspectorFrameObserver() = default;
};

// One record of the working store the open project uses, and what for
// ("Primary CRS", "base CRS of the Primary CRS").
struct ProjectStoreUse {
    Domain::EPSG::EntityType type = Domain::EPSG::EntityType::CoordRefSys;
    std::int32_t code = 0;
    std::string use;
};
using ProjectStoreUseList = std::vector<ProjectStoreUse>;
// Asked each time it is needed, so that it answers for the project as it is then.
using ProjectStoreUseProvider = std::function<ProjectStoreUseList()>;

// The CRS manager form as the mediator drives it.
class CRSManagerForm {
public:
    virtual ~CRSManagerForm() = default;
    virtual void SetObserver(CRSManagerFormObserver* observer) = 0;
    // What the open project uses of the form's working store (none without a provider).
    virtual void SetProjectStoreUse(ProjectStoreUseProvider) {}
    // Modeless, in front of the other windows.
    virtual void ShowForm() = 0;
    virtual void ShowPage(int index) = 0;
};

// The page of the form on which a transformation is made.
constexpr int CreateTransformationPage = 4;

// Makes the form over the manager (lent, never deleted by the form) and the three stores (any may be null).
using CRSManagerFormCreator =
    std::function<CRSManagerForm*(Domain::EPSG::CRSManager* manager, Domain::EPSG::EPSG_DB* referenceStore,
                                  Domain::EPSG::EPSG_DB* userStore, Domain::EPSG::EPSG_DB* workingStore)>;

// Installs the creator (an empty one removes it).
void SetCRSManagerFormCreator(CRSManagerFormCreator creator);
bool HasCRSManagerFormCreator();

// Installs a creator for its lifetime, then puts back the one before (tests).
class ScopedCRSManagerFormCreator {
public:
    explicit ScopedCRSManagerFormCreator(CRSManagerFormCreator creator);
    ~ScopedCRSManagerFormCreator();
    ScopedCRSManagerFormCreator(const ScopedCRSManagerFormCreator&) = delete;
    ScopedCRSManagerFormCreator& operator=(const ScopedCRSManagerFormCreator&) = delete;

private:
    CRSManagerFormCreator previous;
};

class CRSManagerMediator : public CRSManagerFormObserver {
public:
    // Makes the CRS manager, without an owner observer; no form yet.
    CRSManagerMediator();
    ~CRSManagerMediator();
    CRSManagerMediator(const CRSManagerMediator&) = delete;
    CRSManagerMediator& operator=(const CRSManagerMediator&) = delete;

    Domain::EPSG::CRSManager* GetCRSManager() const { return manager.get(); }
    // Makes the form when none is open; then shows it in front. The stores
    // of a later call are ignored while the form is open.
    void ShowCRSManager(Domain::EPSG::EPSG_DB* referenceStore, Domain::EPSG::EPSG_DB* userStore,
                        Domain::EPSG::EPSG_DB* workingStore);
    // The page of the open form; nothing without a form.
    void ShowPage(int index);
    // Handed to every form, the open one included.
    void SetProjectStoreUse(ProjectStoreUseProvider provider);
    // The open form, or null.
    CRSManagerForm* GetForm() const { return form; }

    void FormClosed() override;

private:
    std::unique_ptr<Domain::EPSG::CRSManager> manager;
    CRSManagerForm* form = nullptr;
    ProjectStoreUseProvider projectStoreUse;
};

}  // namespace Gui
