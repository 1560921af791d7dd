#pragma once
// The older program's user store (see domain/epsg/store/tests/OlderModelStore.h
// for its records) in a scratch folder of its own, open read-only as this
// program opens such a store: a writable open would migrate it. For the detail
// form tests that check the older model's labels, lists and columns.

#include <memory>
#include <string>

#include "app/tests/TestSupport.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/tests/OlderModelStore.h"

namespace OlderModelStore {

class Fixture {
public:
    Fixture()
    {
        StoreTest::WriteOldModelStore(Path());
        store = Domain::EPSG::EPSG_DB::OpenUser(Path(), folder.Path().string(), true);
    }

    // The open store; check HasError() before use.
    Domain::EPSG::EPSG_DB* Store() const { return store.get(); }
    std::string Path() const { return folder.File("epsg_user.db"); }
    std::string Folder() const { return folder.Path().string(); }

private:
    TestSupport::TempFolder folder{"korvatel-older-store"};
    std::unique_ptr<Domain::EPSG::EPSG_DB> store;
};

}  // namespace OlderModelStore
