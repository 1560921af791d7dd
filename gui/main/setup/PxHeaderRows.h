#pragma once
// The rows of the Px Header page's two grids (P1 and SPS header items) with the
// header field each row edits, and the General Information grid's entries.

#include "app/AppTypes.h"
#include "app/DateTime.h"

#include <span>
#include <string>
#include <utility>
#include <vector>

namespace Domain {
struct InfoHeader;
}

namespace Gui {

enum class HeaderValueKind { Text, Integer, Date };

struct HeaderRow {
    const char* item;
    HeaderValueKind kind;
    std::string Domain::InfoHeader::*text = nullptr;
    int Domain::InfoHeader::*integer = nullptr;
    App::TDateTime Domain::InfoHeader::*date = nullptr;
};

// The 15 P1 header rows and the 12 SPS header rows, in grid order (grid row 1 first).
std::span<const HeaderRow> P1HeaderRows();
std::span<const HeaderRow> SPSHeaderRows();

// The entry rows the General Information grid has for a list of entries: ten, or
// more to hold them all with one empty row for a new entry.
int GeneralInformationRowCount(std::size_t entries);
// The entries of the grid's rows (title, text) in order; a row with both cells
// empty is skipped.
std::vector<App::TextPair> GeneralInformationEntries(const std::vector<std::pair<std::string, std::string>>& rows);

// The comment list of the memo's text: one entry a line; an empty memo none.
std::vector<std::string> CommentLines(const std::string& text);

}  // namespace Gui
