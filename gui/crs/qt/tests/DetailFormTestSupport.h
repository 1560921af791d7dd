#pragma once
// What the detail form tests share: the forms open at the moment, a search
// runner that answers at once, and a user store holding imports from the
// reference store built by the test run (23031 with 4230 and 16031, and 1133).

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "domain/epsg/crs/CRSManager.h"
#include "domain/epsg/static/EPSG_DB_Populator.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/tests/StoreTestSupport.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/common/tests/FakePrompter.h"
#include "gui/crs/EntitySearchRunner.h"
#include "gui/crs/qt/DBForm.h"
#include "gui/crs/qt/DetailForms.h"
#include "gui/crs/tests/BuiltReferenceStore.h"

namespace DetailFormTest {

// The three store images of a legend stand each centred over the round part of
// its store's radio button in the column (ids 0, 1, 2), above it.
inline void ExpectLegendOverColumn(const QWidget* legend, const QButtonGroup* column)
{
    ASSERT_NE(legend, nullptr);
    ASSERT_NE(column, nullptr);
    const QList<QLabel*> images = legend->findChildren<QLabel*>();
    ASSERT_EQ(images.size(), 3);
    for (int id = 0; id < 3; ++id) {
        const QAbstractButton* button = column->button(id);
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect round = button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
        const QRect indicator(button->mapTo(button->window(), round.topLeft()), round.size());
        const QRect image(images[id]->mapTo(images[id]->window(), QPoint()), images[id]->size());
        EXPECT_TRUE(images[id]->isVisible()) << id;
        EXPECT_LE(std::abs(image.center().x() - indicator.center().x()), 1) << id;
        EXPECT_LE(image.bottom(), indicator.top()) << id;
    }
}

inline void DeleteReleasedForms()
{
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The forms of the type that are open and not released.
template <typename Form>
std::vector<Form*> OpenForms()
{
    DeleteReleasedForms();
    std::vector<Form*> forms;
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* form = dynamic_cast<Form*>(widget);
        if (form && !form->IsReleased())
            forms.push_back(form);
    }
    return forms;
}

inline void CloseAllForms()
{
    DeleteReleasedForms();
    // Deleting a form deletes the forms it owns: hold them all by guarded pointers first.
    std::vector<QPointer<QWidget>> forms;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (dynamic_cast<Gui::DBForm*>(widget))
            forms.emplace_back(widget);
    for (const QPointer<QWidget>& form : forms)
        delete form.data();
    DeleteReleasedForms();
}

// Answers each search with the next queued code (0, as Cancel, when none is queued).
class AnsweringRunner : public Gui::EntitySearchRunner {
public:
    std::int32_t Run(const Gui::EntitySearchRequest& request) override
    {
        requests.push_back(request);
        if (answers.empty())
            return 0;
        const std::int32_t code = answers.front();
        answers.pop_front();
        return code;
    }

    std::vector<Gui::EntitySearchRequest> requests;
    std::deque<std::int32_t> answers;
};

// The reference store the test run built, the forms registered, a fake
// prompter; skipped without the store. The forms left open are closed.
class ReferenceStoreTest : public QtTestSupport::ApplicationTest {
protected:
    void SetUp() override
    {
        if (!BuiltReferenceStore::Exists())
            GTEST_SKIP() << "no reference store at " << BuiltReferenceStore::Path();
        Gui::RegisterDetailForms();
        reference = BuiltReferenceStore::Open(referenceFolder.Path());
        ASSERT_FALSE(reference->HasError()) << reference->GetErrorText();
    }

    void TearDown() override
    {
        CloseAllForms();
        reference.reset();
        DeleteReleasedForms();
    }

    StoreTest::TempFolder referenceFolder;
    std::unique_ptr<Domain::EPSG::EPSG_DB> reference;
    Gui::FakePrompterScope prompter;
};

// A populated user store with the imports, the forms registered, a fake
// prompter; skipped without the built reference store.
class ImportedStoreTest : public ReferenceStoreTest {
protected:
    void SetUp() override
    {
        ReferenceStoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        store = Domain::EPSG::EPSG_DB::OpenUser(folder.File("epsg_user_v10.db"), folder.Path(), false);
        ASSERT_FALSE(store->HasError()) << store->GetErrorText();
        Domain::EPSG::EPSG_DB_Populator(*store).Run();
        Domain::EPSG::CRSManager manager;
        crsCode = manager.ImportEntity(*reference, *store, Domain::EPSG::EntityType::CoordRefSys, 23031);
        ASSERT_NE(crsCode, 0) << manager.GetLastError();
        operationCode = manager.ImportEntity(*reference, *store, Domain::EPSG::EntityType::CoordOp, 1133);
        ASSERT_NE(operationCode, 0) << manager.GetLastError();
    }

    void TearDown() override
    {
        CloseAllForms();
        store.reset();
        ReferenceStoreTest::TearDown();
    }

    int Count(const std::string& sql) const { return store->GetConnection()->ExecuteScalar(sql); }

    // The row count of every table of the store by its name: what a refused change leaves as it was.
    std::map<std::string, int> TableCounts() const
    {
        std::vector<std::string> tables;
        if (auto row = store->GetConnection()->Select(
                "select name from sqlite_master where type = 'table' and name not like 'sqlite%'")) {
            do
                tables.push_back(row->GetText(0));
            while (row->Next());
        }
        std::map<std::string, int> counts;
        for (const std::string& table : tables)
            counts[table] = Count("select count(*) from \"" + table + "\"");
        return counts;
    }

    StoreTest::TempFolder folder;
    std::unique_ptr<Domain::EPSG::EPSG_DB> store;
    std::int32_t crsCode = 0;
    std::int32_t operationCode = 0;
    AnsweringRunner runner;
    Gui::ScopedEntitySearchRunner runnerScope{runner};
};

}  // namespace DetailFormTest
