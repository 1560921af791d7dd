/*
 * Keeps a most-recent-first list of codes in one section of a settings file. AddCode and
 * RemoveCode edit a local copy between Load and Save, and the record kind given at construction
 * picks the section for reading and writing alike.
 */
#include "domain/epsg/crs/RecentCodes.h"

#include <algorithm>

#include "app/IniSettings.h"

namespace Domain::EPSG {

namespace {
const char* const CodesKey = "Codes";
}

RecentCodes::RecentCodes(const std::string& path, EntityType entityType)
    : settings(std::make_unique<App::IniSettings>(path, false, MaxCodes)), entityType(entityType)
{
}

RecentCodes::~RecentCodes() = default;

std::string RecentCodes::GetSectionName() const
{
    return "RECENT_" + GetEntityTypeShortName(static_cast<int>(entityType));
}

void RecentCodes::Load(std::vector<std::int32_t>& codes)
{
    const std::vector<int> stored = settings->ReadIntegerList(GetSectionName(), CodesKey);
    codes.assign(stored.begin(), stored.end());
}

void RecentCodes::Save(const std::vector<std::int32_t>& codes)
{
    settings->WriteIntegerList(GetSectionName(), CodesKey, std::vector<int>(codes.begin(), codes.end()));
    settings->UpdateFile();
}

std::vector<std::int32_t> RecentCodes::GetCodes()
{
    std::vector<std::int32_t> codes;
    Load(codes);
    return codes;
}

void RecentCodes::AddCode(std::int32_t code)
{
    std::vector<std::int32_t> codes;
    Load(codes);
    // The old entry goes before the insert, so a repeated choice moves up instead of appearing
    // twice: adding 7 to 5, 7, 9 gives 7, 5, 9.
    const auto found = std::find(codes.begin(), codes.end(), code);
    if (found != codes.end())
        codes.erase(found);
    codes.insert(codes.begin(), code);
    // The oldest codes stand at the end, so cutting the tail drops those.
    if (codes.size() > static_cast<std::size_t>(MaxCodes))
        codes.resize(static_cast<std::size_t>(MaxCodes));
    Save(codes);
}

void RecentCodes::RemoveCode(std::int32_t code)
{
    std::vector<std::int32_t> codes;
    Load(codes);
    const auto found = std::find(codes.begin(), codes.end(), code);
    if (found != codes.end())
        codes.erase(found);
    Save(codes);
}

}  // namespace Domain::EPSG
