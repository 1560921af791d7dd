#pragma once
// The codes of one EPSG record kind that the user chose most recently, newest
// first and at most 100, kept in "recent_codes.ini" beside the EPSG store
// (EPSG_DB::GetRecentCodesPath) so that the search lists can offer them
// first. One section per kind, "RECENT_" + the kind's short name, holding the
// integer list "Codes" (Codes_Count, Codes_0, ...).
//
// Nothing is cached: every operation reads the section and every change
// writes the whole list back. Write failures stay with the settings file.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "domain/epsg/entities/Vocabulary.h"

namespace App {
class IniSettings;
}

namespace Domain::EPSG {

class RecentCodes {
public:
    static constexpr int MaxCodes = 100;

    RecentCodes(const std::string& path, EntityType entityType);
    // Writes the file back.
    ~RecentCodes();
    RecentCodes(const RecentCodes&) = delete;
    RecentCodes& operator=(const RecentCodes&) = delete;

    std::vector<std::int32_t> GetCodes();
    // Moves or inserts the code at the front and keeps the newest 100.
    void AddCode(std::int32_t code);
    // The file is written even when the code was not listed.
    void RemoveCode(std::int32_t code);
    std::string GetSectionName() const;

    void Load(std::vector<std::int32_t>& codes);
    void Save(const std::vector<std::int32_t>& codes);

private:
    std::unique_ptr<App::IniSettings> settings;
    EntityType entityType;
};

}  // namespace Domain::EPSG
