/*
 * Ties each header grid row to the field it edits through member pointers, so that one table
 * drives both the captions and the access to the values. The P1 and SPS tables point into the same
 * header record and share several fields, such as the client, so an edit in one grid concerns the
 * other. The remaining functions turn the entry grid and the comment text into lists.
 */
#include "gui/main/setup/PxHeaderRows.h"

#include "domain/project/model/ProjectParmsShotPointsToMap.h"

#include <algorithm>
#include <array>

namespace Gui {

namespace {

using Domain::InfoHeader;

// This builder and the two after it set the kind together with its one matching pointer and leave
// the others null, so code that picks the pointer by kind finds it set.
constexpr HeaderRow Text(const char* item, std::string InfoHeader::*field)
{
    return {item, HeaderValueKind::Text, field, nullptr, nullptr};
}
constexpr HeaderRow Integer(const char* item, int InfoHeader::*field)
{
    return {item, HeaderValueKind::Integer, nullptr, field, nullptr};
}
constexpr HeaderRow Date(const char* item, App::TDateTime InfoHeader::*field)
{
    return {item, HeaderValueKind::Date, nullptr, nullptr, field};
}

// The size must match the number of rows: a row too many does not compile, and one too few leaves
// a last row with a null caption.
const std::array<HeaderRow, 15> P1Rows = {
    Text("Project Identifier", &InfoHeader::project_id),
    Text("Survey Area", &InfoHeader::survey_area),
    Text("General Survey Details", &InfoHeader::survey_details),
    Text("Survey Layout Description", &InfoHeader::survey_layout_description),
    Integer("Numeric Country Code", &InfoHeader::country_code_numeric),
    Text("Text Country Code", &InfoHeader::country_code_text),
    Date("Date of Survey", &InfoHeader::start_date),
    Date("Date of Issue", &InfoHeader::issue_date),
    Text("Tape Version", &InfoHeader::tape_version),
    Text("Client", &InfoHeader::client),
    Text("Geophysical Contractor", &InfoHeader::geophysical_contractor),
    Text("Positioning Contractor", &InfoHeader::positioning_contractor),
    Text("Position Processing", &InfoHeader::position_processing_contractor),
    Integer("Receiver Groups per Shot", &InfoHeader::rx_groups_per_shot),
    Text("Vertical Datum", &InfoHeader::vertical_datum),
};

const std::array<HeaderRow, 12> SPSRows = {
    Text("Description of survey area", &InfoHeader::survey_area),
    Date("Date of survey", &InfoHeader::start_date),
    Date("Post-plot date of issue", &InfoHeader::issue_date),
    Text("Tape/disk identifier", &InfoHeader::tape_version),
    Text("Client", &InfoHeader::client),
    Text("Geophysical Contractor", &InfoHeader::geophysical_contractor),
    Text("Positioning Contractor", &InfoHeader::positioning_contractor),
    Text("Pos. proc. contractor", &InfoHeader::position_processing_contractor),
    Text("Field computer system(s)", &InfoHeader::field_computer),
    Text("Coordinate location", &InfoHeader::coordinate_position),
    Text("Offset from coord. location", &InfoHeader::offset_from_coordinate_position),
    Text("Clock time w.r.t. GMT", &InfoHeader::clock_time),
};

constexpr int GeneralInformationRows = 10;

}  // namespace

// The span views a constant array that lives as long as the program, so callers may keep it.
std::span<const HeaderRow> P1HeaderRows() { return P1Rows; }

std::span<const HeaderRow> SPSHeaderRows() { return SPSRows; }

int GeneralInformationRowCount(std::size_t entries)
{
    // 9 entries give 10 rows, 10 entries give 11.
    return std::max(GeneralInformationRows, static_cast<int>(entries) + 1);
}

std::vector<App::TextPair> GeneralInformationEntries(const std::vector<std::pair<std::string, std::string>>& rows)
{
    std::vector<App::TextPair> entries;
    for (const auto& [title, text] : rows) {
        // A row with just one filled cell is kept. Skipped rows leave no gap, so an entry's
        // position can differ from its grid row.
        if (!title.empty() || !text.empty())
            entries.push_back({title, text});
    }
    return entries;
}

std::vector<std::string> CommentLines(const std::string& text)
{
    std::vector<std::string> lines;
    // Without this return the loop would give one empty line for an empty text.
    if (text.empty())
        return lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        // The last piece has no line end and runs to the end of the text: "a\n\nb" gives "a", ""
        // and "b", and "a\n" gives "a" and "".
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

}  // namespace Gui
