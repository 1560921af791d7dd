/*
 * Checks the project's header texts against a table of fields the P1/11 and P6/11 files must
 * carry, and returns one warning for each that is blank. The path serves only to name the file in
 * the text; nothing is opened.
 */
#include "domain/preplot/formats/PxMandatoryFields.h"

#include "app/FileUtils.h"
#include "app/StringUtils.h"
#include "domain/project/model/ProjectParmsShotPointsToMap.h"

namespace Domain {

namespace {

struct MandatoryField {
    const char* record;
    int number;
    const char* name;  // as the file's reader names it
    // A pointer to member, so that one loop can read a different header text for each row.
    std::string InfoHeader::*value;
    const char* item;  // of the Px Header page
    const char* key;   // of the project file
    bool p611;         // P6/11 has it too
};

// Warnings come out in this order. Two rows apply to P6/11, all nine to P1/11.
const MandatoryField Fields[] = {
    {"HC,0,1,0", 6, "Project identifier", &InfoHeader::project_id, "Project Identifier", "project_id", true},
    {"HC,0,2,0", 6, "Survey General Type", &InfoHeader::survey_details, "General Survey Details", "survey_details",
     false},
    {"HC,0,2,0", 7, "Survey Layout Description", &InfoHeader::survey_layout_description, "Survey Layout Description",
     "survey_layout_description", false},
    {"HC,0,2,0", 8, "Survey Location", &InfoHeader::survey_area, "Survey Area", "survey_area", false},
    {"HC,0,2,0", 10, "Text Country Codes", &InfoHeader::country_code_text, "Text Country Code", "country_code_text",
     false},
    {"HC,0,4,0", 6, "Client Company Name", &InfoHeader::client, "Client", "client", true},
    {"HC,0,5,0", 6, "Geophysical Contractor Company Name", &InfoHeader::geophysical_contractor,
     "Geophysical Contractor", "geophysical_contractor", false},
    {"HC,0,6,0", 6, "Positioning Contractor Company Name", &InfoHeader::positioning_contractor,
     "Positioning Contractor", "positioning_contractor", false},
    {"HC,0,7,0", 6, "Position Processing Contractor Company Name", &InfoHeader::position_processing_contractor,
     "Position Processing", "position_processing_contractor", false},
};

}  // namespace

std::vector<std::string> BlankMandatoryFieldWarnings(PxMandatoryFile file, const std::string& path,
                                                     const InfoHeader& info)
{
    std::vector<std::string> warnings;
    const bool p611 = file == PxMandatoryFile::P611;
    const std::string label = (p611 ? "P6/11 " : "P1/11 ") + Utils::GetFileName(path) + ": ";
    for (const MandatoryField& field : Fields) {
        // A text of nothing but blanks counts as empty.
        if ((p611 && !field.p611) || !Utils::Trim(info.*field.value).empty())
            continue;
        // An empty client gives, after the file label: HC,0,4,0 field 6 "Client Company Name" will
        // be blank: fill Client on the Px Header page (client).
        warnings.push_back(label + field.record + " field " + std::to_string(field.number) + " \"" + field.name +
                         "\" will be blank: fill " + field.item + " on the Px Header page (" + field.key + ")");
    }
    return warnings;
}

}  // namespace Domain
