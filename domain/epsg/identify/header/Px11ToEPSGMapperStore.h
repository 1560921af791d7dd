#pragma once
// For the mapper's own sources: handing new entities to the working store.

#include <memory>

#include "domain/epsg/identify/header/Px11ToEPSGMapper.h"

namespace Domain {

template <class T, class DAO>
T* Px11ToEPSGMapper::CreateInStore(DAO* dao, std::unique_ptr<T> entity)
{
    if (!dao || !entity)
        return nullptr;
    // Create destroys an entity it refuses; the mapper never touches it again.
    T* stored = dao->Create(entity.release());
    return Adopt(stored);
}

}  // namespace Domain
