#pragma once
// For the mapper's own sources: taking entities from the stores and handing
// new ones to the working store.

#include <memory>

#include "domain/epsg/entities/EPSGUtils.h"
#include "domain/px11/epsg/Px11ToEPSGMapper.h"
#include "domain/epsg/store/EPSG_DB.h"

namespace Domain {

// The entity a map holds under a header number, or null.
template <class Map>
auto FindMapped(const Map& map, std::int32_t key) -> typename Map::mapped_type
{
    const auto found = map.find(key);
    return found != map.end() ? found->second : nullptr;
}

template <class T, class DAO>
T* Px11ToEPSGMapper::CreateInStore(DAO* dao, std::unique_ptr<T> entity)
{
    if (!dao || !entity)
        return nullptr;
    // Create destroys an entity it refuses; the mapper never touches it again.
    T* stored = dao->Create(entity.release());
    return Adopt(stored);
}

template <class T, class DAO, class Build>
T* Px11ToEPSGMapper::TakeOrCreate(DAO* dao, std::int32_t code, Build build)
{
    if (dao->Exists(code))
        return Adopt(dao->Get(code));
    auto created = std::make_unique<T>();
    created->SetCode(code);
    build(*created);
    return CreateInStore(dao, std::move(created));
}

template <class T, class DAO>
T* Px11ToEPSGMapper::CompareTarget(DAO* (EPSG::EPSG_DB::*daoOf)() const, T* workingEntity, const Record& record,
                                   std::int32_t code, const char* kind)
{
    if (!reference || !EPSG::IsEPSGCode(code))
        return workingEntity;
    DAO* referenceDAO = (reference->*daoOf)();
    if (referenceDAO->Exists(code))
        return referenceDAO->Get(code);
    if (kind)
        AddNotFoundError(record, kind, code);
    return workingEntity;
}

}  // namespace Domain
