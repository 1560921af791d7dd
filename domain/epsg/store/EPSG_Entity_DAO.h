#pragma once
// Typed access to one EPSG table: reads records through the table's row
// mapper, keeps every record it hands out in a cache keyed by code, writes
// records back, gives new records the next user code, removes rows and loads
// filtered lists.
//
// Ownership. While the cache switch is on, every record Get, the loads and an
// inserting Save or Create hand out belongs to this object; the caller never
// deletes it. While it is off, records made by Get and the loads, and records
// inserted by Save or Create, belong to the caller. A cached record that a
// later load, insert or Remove pushes out of its cache slot is not deleted
// but kept ("retired") until the cache is cleared or this object is
// destroyed, so records that still point to it stay valid.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "domain/epsg/store/DBMapper.h"
#include "domain/epsg/store/EPSG_DAO.h"
#include "domain/epsg/store/Filter.h"

namespace Domain::EPSG {

template <class T>
class EPSG_Entity_DAO : public EPSG_DAO {
public:
    // Takes the mapper over.
    EPSG_Entity_DAO(DB::SQLite* connection, std::string tableName, std::string codeColumn, std::string nameColumn,
                    std::string descriptionColumn, bool hasDeprecated, std::int32_t firstUserCode,
                    std::unique_ptr<EntityDBMapper<T>> mapper)
        : EPSG_DAO(connection, std::move(tableName), std::move(codeColumn), std::move(nameColumn),
                   std::move(descriptionColumn), hasDeprecated, firstUserCode),
          mapper(std::move(mapper))
    {
    }

    ~EPSG_Entity_DAO() override
    {
        cache.clear();
        retired.clear();
    }

    // The record of the code, or null; code 0 is never looked up.
    T* Get(std::int32_t code)
    {
        if (code == 0)
            return nullptr;
        if (T* cached = FindCached(code))
            return cached;
        // Codes come from project files: they reach the engine bound.
        std::unique_ptr<DB::SQLiteQuery> query;
        const std::unique_ptr<DB::SQLiteResult> result = SelectBound(
            "select * from " + GetTableName() + " where " + GetCodeColumn() + " = ?", {std::int64_t{code}}, query);
        if (!result)
            return nullptr;
        return ReadRecord(*result);
    }

    // Get for a record that another record will point to: with the cache
    // switch off, a record read here is kept by this object instead of being
    // left to a caller that never learns of it.
    T* GetReferenced(std::int32_t code)
    {
        if (code == 0)
            return nullptr;
        if (T* cached = FindCached(code))
            return cached;
        T* record = Get(code);
        if (record && !IsCacheEnabled())
            Retain(record);
        return record;
    }

    // Lets a record into its code's cache slot while the cache switch is on; a
    // different record in that slot is retired, not deleted.
    void AddToCache(T* record)
    {
        if (!record || !IsCacheEnabled())
            return;
        std::unique_ptr<T>& slot = cache[record->GetCode()];
        if (slot.get() != record) {
            std::unique_ptr<T> owned = TakeRetired(record);
            if (slot) {
                T* displaced = slot.get();
                retired.emplace(displaced, std::move(slot));
            }
            slot = owned ? std::move(owned) : std::unique_ptr<T>(record);
        }
        OnCached(record);
    }

    // Updates the row of an existing code, else inserts one. Saving another
    // object under a cached code refreshes the cached record with its values,
    // so the records that point to the cached one see what was saved.
    bool Save(T* record)
    {
        if (!record)
            return false;
        const std::int32_t code = record->GetCode();
        bool saved = false;
        if (Exists(code)) {
            saved = Update(record);
            if (saved)
                RefreshCached(record);
        } else {
            saved = Insert(record);
            if (saved) {
                ForgetOtherSlot(record);
                AddToCache(record);
            }
        }
        if (!saved)
            return false;
        if (IsCacheEnabled())
            ResolveReferences(record);
        NotifyObservers(record->GetEntityType());
        return true;
    }

    // Saves a record under the next user code when it has none (a new record
    // when none is given). Null when the save fails or the user range is used
    // up; the record is then destroyed unless this object owns it.
    T* Create(T* record = nullptr)
    {
        if (!record)
            record = new T();
        if (record->GetCode() == 0) {
            const std::int32_t next = GetNextUserCode();
            if (next == 0) {
                DeleteUnlessOwned(record);
                return nullptr;
            }
            record->SetCode(next);
        }
        if (record->GetCode() == 0)
            return record;  // a record kind without a code of its own is saved by its own table class
        if (Save(record))
            return record;
        DeleteUnlessOwned(record);
        return nullptr;
    }

    // Deletes the row; the cached record is retired so that references to it stay valid.
    bool Remove(std::int32_t code)
    {
        if (!Exists(code))
            return false;
        // The dependent rows CanDelete clears and the row itself go together or not at all.
        DB::TransactionGuard transaction(*GetConnection());
        if (!CanDelete(code)) {
            // A refusal changed nothing: close our level without dooming a caller's transaction.
            transaction.Commit();
            return false;
        }
        GetConnection()->Execute("delete from " + GetTableName() + " where " + GetCodeColumn() + " = " +
                                 std::to_string(code));
        transaction.Commit();
        const auto found = cache.find(code);
        if (found != cache.end()) {
            if (found->second) {
                T* removed = found->second.get();
                retired.emplace(removed, std::move(found->second));
            }
            cache.erase(found);
        }
        NotifyObservers(EntityTypeOfTable());
        return true;
    }

    void LoadAll(std::vector<T*>& list) { LoadFiltered(list, NoFilter()); }

    // Every load makes new records, which take the cache slots over. The list borrows them.
    void LoadFiltered(std::vector<T*>& list, Filter filter)
    {
        list.clear();
        std::unique_ptr<DB::SQLiteQuery> query;
        const std::unique_ptr<DB::SQLiteResult> result = SelectBound(
            "select * from " + GetTableName() + " " + filter.GetClause() + " " + "order by " + GetOrderColumn(),
            filter.GetValues(), query);
        if (!result)
            return;
        do {
            list.push_back(ReadRecord(*result));
        } while (result->Next());
    }

    // Tries every record; false when any save failed.
    bool SaveAll(const std::vector<T*>& list)
    {
        bool allSaved = true;
        for (T* record : list)
            allSaved = Save(record) && allSaved;
        return allSaved;
    }

    void ClearCache() override
    {
        cache.clear();
        retired.clear();
        OnCacheCleared();
    }

    // The record under the code in the cache, without reading the store.
    T* FindCached(std::int32_t code) const
    {
        const auto found = cache.find(code);
        return found != cache.end() ? found->second.get() : nullptr;
    }
    bool OwnsRecord(const T* record) const
    {
        return record && (retired.count(record) > 0 || FindCached(record->GetCode()) == record);
    }

    virtual void ResolveReferences(T* record) = 0;
    // Writes through the table's row mapper; a table written otherwise, or not at all, overrides them.
    virtual bool Update(T* record) { return record && mapper->Update(*record); }
    virtual bool Insert(T* record) { return record && mapper->Insert(*record); }
    virtual bool CanDelete(std::int32_t) { return true; }

protected:
    virtual void OnCacheCleared() {}
    virtual void OnCached(T*) {}

    EntityDBMapper<T>& GetMapper() const { return *mapper; }

    // A new record from the current row: read, resolved, offered to the cache.
    T* ReadRecord(const DB::SQLiteResult& row)
    {
        auto record = std::make_unique<T>();
        mapper->ReadRow(row, *record);
        ResolveReferences(record.get());
        T* raw = record.release();
        AddToCache(raw);
        return raw;
    }

    // Keeps a record this object handed out although the cache switch is off.
    void Retain(T* record)
    {
        if (record && !OwnsRecord(record))
            retired.emplace(record, std::unique_ptr<T>(record));
    }

    // A record made here that stays this object's: cached while the cache
    // switch is on, else retained.
    void Keep(T* record)
    {
        if (IsCacheEnabled())
            AddToCache(record);
        else
            Retain(record);
    }

    // A record read from the current row that stays this object's whatever the cache switch.
    T* ReadKept(const DB::SQLiteResult& row)
    {
        T* record = ReadRecord(row);
        if (!IsCacheEnabled())
            Retain(record);
        return record;
    }

    // The first row of a bound select as a record this object keeps; null when there is none.
    T* SelectKept(const std::string& sql, const std::vector<DB::SQLValue>& values)
    {
        std::unique_ptr<DB::SQLiteQuery> query;
        const std::unique_ptr<DB::SQLiteResult> result = SelectBound(sql, values, query);
        return result ? ReadKept(*result) : nullptr;
    }

    static EntityType EntityTypeOfTable()
    {
        static const EntityType type = T().GetEntityType();
        return type;
    }

private:
    std::unique_ptr<T> TakeRetired(const T* record)
    {
        const auto found = retired.find(record);
        if (found == retired.end())
            return nullptr;
        std::unique_ptr<T> owned = std::move(found->second);
        retired.erase(found);
        return owned;
    }

    // A record cached under code 0 and then given a code must not stay in two slots.
    void ForgetOtherSlot(T* record)
    {
        for (auto it = cache.begin(); it != cache.end(); ++it) {
            if (it->second.get() == record && it->first != record->GetCode()) {
                retired.emplace(record, std::move(it->second));
                cache.erase(it);
                return;
            }
        }
    }

    void RefreshCached(const T* record)
    {
        T* cached = FindCached(record->GetCode());
        if (!cached || cached == record)
            return;
        if constexpr (std::is_copy_assignable_v<T>) {
            *cached = *record;
            ResolveReferences(cached);
        } else {
            // The next Get reads the saved row; pointers to the old record stay valid.
            const auto found = cache.find(record->GetCode());
            retired.emplace(cached, std::move(found->second));
            cache.erase(found);
        }
    }

    void DeleteUnlessOwned(T* record)
    {
        if (!OwnsRecord(record))
            delete record;
    }

    std::unique_ptr<EntityDBMapper<T>> mapper;
    std::map<std::int32_t, std::unique_ptr<T>> cache;
    std::unordered_map<const T*, std::unique_ptr<T>> retired;
};

}  // namespace Domain::EPSG
