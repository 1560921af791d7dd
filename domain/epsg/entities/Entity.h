#pragma once
// Base of the seventeen EPSG record classes: one row of one EPSG table in
// memory. Records point to the records they reference without owning them;
// the data-access caches of the EPSG stores own every record they read or
// save, and they resolve the references.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "domain/epsg/entities/EntityRecords.h"
#include "domain/epsg/entities/Vocabulary.h"

namespace Domain::EPSG {

class Entity;

// Can reload a record from the reference store (the integrity checker).
class EntityObserver {
public:
    virtual void ReloadEntity(Entity& entity) = 0;

protected:
    ~EntityObserver() = default;
};

// Description lines: "<level>,<type title>,<label>,<value>".
using DescriptionLines = std::vector<std::string>;

class Entity {
public:
    virtual ~Entity() = default;

    std::int32_t GetCode() const { return DoGetCode(); }
    void SetCode(std::int32_t code) { DoSetCode(code); }
    std::string GetName() const { return DoGetName(); }
    void SetName(const std::string& name) { DoSetName(name); }

    std::string GetCodeText() const;
    std::string GetCodeAndName(const std::string& separator) const;
    // "4326 - WGS 84" for an EPSG code; the name alone for a user code.
    std::string GetDisplayName(const std::string& separator) const;
    // "WGS 84 (4326)" for an EPSG code; the name alone for a user code.
    std::string GetNameWithCode(const std::string& separator) const;

    EntityType GetEntityType() const { return entityType; }
    std::string GetEntityTypeName() const;

    // Appends the record's description lines, then those of the references it describes at level + 1.
    void Describe(DescriptionLines& lines, int level) const { DoDescribe(lines, level); }

    void SetIntegrityStatus(std::int32_t status) { metadata.integrityStatus = status; }
    std::int32_t GetIntegrityStatus() const { return metadata.integrityStatus; }
    void AddIntegrityMessage(const std::string& text);
    StringList GetIntegrityMessages() const { return metadata.integrityMessages; }
    bool HasIntegrityMessages() const { return !metadata.integrityMessages.empty(); }
    void ResetIntegrity();
    // Adds a message per required reference that is missing; never removes any.
    void CheckIntegrity() { DoCheckIntegrity(); }
    // Appends this record's report at depth, then those of its references at depth + 1, ...
    void CollectIntegrityErrors(IntegrityErrorList& errors, int depth) const;

    void SetObserver(EntityObserver* entityObserver) { observer = entityObserver; }
    EntityObserver* GetObserver() const { return observer; }
    void NotifyObserver();

    EntityMetaData metadata;

protected:
    explicit Entity(EntityType type) : entityType(type) {}
    Entity(const Entity&) = default;
    Entity& operator=(const Entity&) = default;

    // For the concrete classes: the child's report at depth + 1; nothing for an empty reference.
    static void CollectChildIntegrityErrors(const Entity* child, IntegrityErrorList& errors,
                                            int depth);
    // The same for each reference in turn, in the order given.
    static void CollectChildIntegrityErrors(std::initializer_list<const Entity*> children,
                                            IntegrityErrorList& errors, int depth);
    // "<level>,<title>,<label><value>"; the label carries its trailing comma.
    static std::string DescriptionLine(int level, const char* title, const std::string& label,
                                       const std::string& value);
    // Describes the reference at level + 1 when it is resolved.
    static void DescribeChild(const Entity* child, DescriptionLines& lines, int level);
    // The same for each reference in turn, in the order given.
    static void DescribeChildren(std::initializer_list<const Entity*> children,
                                 DescriptionLines& lines, int level);
    // The "code," and "name," lines that open the description of a named record.
    void DescribeCodeAndName(DescriptionLines& lines, int level, const char* title) const;

private:
    virtual std::int32_t DoGetCode() const = 0;
    virtual void DoSetCode(std::int32_t code) = 0;
    virtual std::string DoGetName() const = 0;
    virtual void DoSetName(const std::string& name) = 0;
    virtual void DoDescribe(DescriptionLines& lines, int level) const = 0;
    virtual void DoCollectChildIntegrityErrors(IntegrityErrorList& errors, int depth) const {}
    virtual void DoCheckIntegrity() {}

    EntityType entityType;
    EntityObserver* observer = nullptr;  // not owned
};

}  // namespace Domain::EPSG
