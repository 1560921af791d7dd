/*
 * Checks how the mediator creates, reuses, forgets and deletes the CRS manager form, using a fake
 * form in place of a window. A scoped creator hands the fake to the mediator, and the fake writes
 * what happens to it into a FormLog that the test reads afterwards. The log is declared before the
 * creator and the mediator in each test that uses one, because the mediator's destructor may still
 * delete a form that writes to it.
 */
#include "gui/crs/CRSManagerMediator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/epsg/crs/CRSManager.h"

namespace {

using Gui::CRSManagerForm;
using Gui::CRSManagerFormObserver;
using Gui::CRSManagerMediator;

// What happened to the fake forms, kept beyond their lifetime.
struct FormLog {
    int created = 0;
    int deleted = 0;
    int shown = 0;
    std::vector<int> pages;
    Domain::EPSG::CRSManager* manager = nullptr;
    std::vector<Domain::EPSG::EPSG_DB*> stores;
};

class FakeForm : public CRSManagerForm {
public:
    explicit FakeForm(FormLog& log) : log(log) { ++log.created; }
    ~FakeForm() override { ++log.deleted; }
    void SetObserver(CRSManagerFormObserver* value) override { observer = value; }
    void ShowForm() override { ++log.shown; }
    void ShowPage(int index) override { log.pages.push_back(index); }

    // The form closing: it tells its observer, then releases itself.
    void Close()
    {
        // The notice must come before the delete, so that the mediator can drop its pointer while
        // the form still exists.
        if (observer)
            observer->FormClosed();
        // Needs a form made with new, as Creator does, and no member may be touched after this.
        delete this;
    }

    FormLog& log;
    CRSManagerFormObserver* observer = nullptr;
};

Gui::CRSManagerFormCreator Creator(FormLog& log)
{
    return [&log](Domain::EPSG::CRSManager* manager, Domain::EPSG::EPSG_DB* reference, Domain::EPSG::EPSG_DB* user,
                  Domain::EPSG::EPSG_DB* working) -> CRSManagerForm* {
        log.manager = manager;
        log.stores = {reference, user, working};
        return new FakeForm(log);
    };
}

Domain::EPSG::EPSG_DB* StoreAt(std::uintptr_t address)
{
    // The result serves as an identity to compare; no store lives at that address, so it must not
    // be dereferenced.
    return reinterpret_cast<Domain::EPSG::EPSG_DB*>(address);
}

TEST(CRSManagerMediatorTest, NewTransformationCreatesTheFormOnItsPageOrSwitchesAnOpenOne)
{
    FormLog log;
    Gui::ScopedCRSManagerFormCreator creator(Creator(log));
    CRSManagerMediator mediator;

    mediator.ShowPage(Gui::CreateTransformationPage);  // no form: nothing
    EXPECT_EQ(log.created, 0);

    // "New Transformation ..." with no form open.
    mediator.ShowCRSManager(StoreAt(0x10), StoreAt(0x20), StoreAt(0x30));
    mediator.ShowPage(Gui::CreateTransformationPage);
    ASSERT_NE(mediator.GetForm(), nullptr);
    EXPECT_EQ(log.created, 1);
    EXPECT_EQ(log.shown, 1);
    // The earlier call without a form left no trace: the page was not remembered and opened later.
    EXPECT_EQ(log.pages, std::vector<int>{4});
    EXPECT_EQ(log.manager, mediator.GetCRSManager());
    EXPECT_EQ(log.stores, (std::vector<Domain::EPSG::EPSG_DB*>{StoreAt(0x10), StoreAt(0x20), StoreAt(0x30)}));
    // The cast holds because Creator makes no other kind of form.
    EXPECT_EQ(static_cast<FakeForm*>(mediator.GetForm())->observer, &mediator);

    // The form open on another page: the same form is shown and switched; later stores are ignored.
    mediator.GetForm()->ShowPage(0);
    mediator.ShowCRSManager(StoreAt(0x40), nullptr, nullptr);
    mediator.ShowPage(Gui::CreateTransformationPage);
    EXPECT_EQ(log.created, 1);
    EXPECT_EQ(log.shown, 2);
    EXPECT_EQ(log.pages, (std::vector<int>{4, 0, 4}));
    EXPECT_EQ(log.stores.front(), StoreAt(0x10));
}

TEST(CRSManagerMediatorTest, AfterTheFormClosedAFreshFormIsBuiltOverTheSameManager)
{
    FormLog log;
    Gui::ScopedCRSManagerFormCreator creator(Creator(log));
    CRSManagerMediator mediator;
    Domain::EPSG::CRSManager* manager = mediator.GetCRSManager();

    mediator.ShowCRSManager(nullptr, nullptr, nullptr);
    static_cast<FakeForm*>(mediator.GetForm())->Close();
    EXPECT_EQ(mediator.GetForm(), nullptr);
    EXPECT_EQ(log.deleted, 1);

    mediator.ShowCRSManager(nullptr, nullptr, nullptr);
    EXPECT_EQ(log.created, 2);
    EXPECT_NE(mediator.GetForm(), nullptr);
    // The manager belongs to the mediator and not to the form, so the second form receives the
    // pointer read before the first was opened.
    EXPECT_EQ(log.manager, manager);
    EXPECT_EQ(mediator.GetCRSManager(), manager);
}

TEST(CRSManagerMediatorTest, DestroyingTheMediatorDeletesAnOpenFormWithoutANotice)
{
    FormLog log;
    Gui::ScopedCRSManagerFormCreator creator(Creator(log));
    {
        // The inner scope ends the mediator's life while the log can still be read.
        CRSManagerMediator mediator;
        mediator.ShowCRSManager(nullptr, nullptr, nullptr);
    }
    EXPECT_EQ(log.created, 1);
    EXPECT_EQ(log.deleted, 1);
}

TEST(CRSManagerMediatorTest, WithoutACreatorNothingOpens)
{
    // An empty function counts as no creator, so the mediator gets nothing to build a form with,
    // yet still has its manager.
    Gui::ScopedCRSManagerFormCreator none({});
    EXPECT_FALSE(Gui::HasCRSManagerFormCreator());
    CRSManagerMediator mediator;
    mediator.ShowCRSManager(nullptr, nullptr, nullptr);
    mediator.ShowPage(Gui::CreateTransformationPage);
    EXPECT_EQ(mediator.GetForm(), nullptr);
    EXPECT_NE(mediator.GetCRSManager(), nullptr);
}

}  // namespace
