/*
 * Collects the messages of a mapping run in three separate lists: errors tied to a record, general
 * errors and creation notes. Messages are appended in the order they arise, nothing here removes
 * or merges them, and the getters return copies of the lists.
 */
#include "domain/px11/epsg/Px11ToEPSGMapper.h"

#include <string>

#include "domain/px11/header/Px11Entity.h"

namespace Domain {

void Px11ToEPSGMapper::AddRecordError(const Record& record, const std::string& text)
{
    PxRecordErrors errors(record);
    errors.errors.emplace_back(text);
    recordErrors.push_back(std::move(errors));
}

void Px11ToEPSGMapper::AddGeneralError(const std::string& text)
{
    generalErrors.push_back(text);
}

void Px11ToEPSGMapper::AddCreationNote(const std::string& text)
{
    creationNotes.push_back(text);
}

void Px11ToEPSGMapper::AddNotFoundError(const Record& record, const char* kind, std::int32_t code)
{
    AddRecordError(record, std::string(kind) + " with EPSG code " + std::to_string(code) +
                               " not found in reference database");
}

// Only words the message; leaving the record out is up to the caller, which has to skip it right
// after this call, as the text promises.
void Px11ToEPSGMapper::AddStoreRefusal(const Record& record, const char* kind)
{
    AddRecordError(record, std::string(kind) + " could not be stored in the working database; record skipped");
}

bool Px11ToEPSGMapper::HasGeneralErrors() const
{
    return !generalErrors.empty();
}

std::vector<std::string> Px11ToEPSGMapper::GetGeneralErrors() const
{
    return generalErrors;
}

bool Px11ToEPSGMapper::HasRecordErrors() const
{
    return !recordErrors.empty();
}

std::vector<PxRecordErrors> Px11ToEPSGMapper::GetRecordErrors() const
{
    return recordErrors;
}

std::vector<std::string> Px11ToEPSGMapper::GetCreationNotes() const
{
    return creationNotes;
}

}  // namespace Domain
