/*
 * Formats the code and name of a record and gathers descriptions and integrity reports across the
 * records it references. Describe and CollectIntegrityErrors start at one record, and the concrete
 * classes pass their references to the child helpers here, which go one level deeper and skip null
 * pointers. The results are appended to lists owned by the caller, parent before children.
 */
#include "domain/epsg/entities/Entity.h"

#include "domain/epsg/entities/EPSGUtils.h"

namespace Domain::EPSG {

std::string Entity::GetCodeText() const { return std::to_string(GetCode()); }

std::string Entity::GetCodeAndName(const std::string& separator) const {
    return GetCodeText() + separator + GetName();
}

std::string Entity::GetDisplayName(const std::string& separator) const {
    if (IsEPSGCode(GetCode())) return GetCodeAndName(separator);
    return GetName();
}

std::string Entity::GetNameWithCode(const std::string& separator) const {
    if (IsEPSGCode(GetCode())) return GetName() + separator + "(" + GetCodeText() + ")";
    return GetName();
}

std::string Entity::GetEntityTypeName() const {
    // The qualification is required: inside the class the plain name finds this member, which
    // takes no argument.
    return Domain::EPSG::GetEntityTypeName(static_cast<int>(entityType));
}

void Entity::AddIntegrityMessage(const std::string& text) {
    metadata.integrityMessages.push_back(text);
}

// Needed before a repeated check, since checking only appends and old messages would otherwise
// stay beside new ones.
void Entity::ResetIntegrity() {
    metadata.integrityMessages.clear();
    metadata.integrityStatus = IntegrityNotChecked;
}

void Entity::CollectIntegrityErrors(IntegrityErrorList& errors, int depth) const {
    // A record without messages is reported too, so the list shows every record visited and its
    // depth.
    errors.emplace_back(GetCode(), GetName(), metadata.integrityMessages, depth);
    DoCollectChildIntegrityErrors(errors, depth);
}

void Entity::NotifyObserver() {
    // Does nothing without an observer. The observer receives this object by mutable reference, so
    // its fields may differ afterwards.
    if (observer) observer->ReloadEntity(*this);
}

void Entity::CollectChildIntegrityErrors(const Entity* child, IntegrityErrorList& errors,
                                         int depth) {
    if (child) child->CollectIntegrityErrors(errors, depth + 1);
}

std::string Entity::DescriptionLine(int level, const char* title, const std::string& label,
                                    const std::string& value) {
    // Level 0, "Datum", "code," and "6326" give "0,Datum,code,6326". Commas inside the value are
    // not escaped, so only the first three separate fields.
    return std::to_string(level) + "," + title + "," + label + value;
}

void Entity::DescribeChild(const Entity* child, DescriptionLines& lines, int level) {
    if (child) child->Describe(lines, level + 1);
}

void Entity::CollectChildIntegrityErrors(std::initializer_list<const Entity*> children,
                                         IntegrityErrorList& errors, int depth) {
    for (const Entity* child : children) CollectChildIntegrityErrors(child, errors, depth);
}

void Entity::DescribeChildren(std::initializer_list<const Entity*> children,
                              DescriptionLines& lines, int level) {
    for (const Entity* child : children) DescribeChild(child, lines, level);
}

void Entity::DescribeCodeAndName(DescriptionLines& lines, int level, const char* title) const {
    lines.push_back(DescriptionLine(level, title, "code,", GetCodeText()));
    lines.push_back(DescriptionLine(level, title, "name,", GetName()));
}

}  // namespace Domain::EPSG
