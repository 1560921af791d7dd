/*
 * Works on Markdown source as plain text, without a full parser. One function fills in named
 * placeholders; the others collect field table captions and picture references in source order.
 * The caption reader splits the text into lines and cells with the small helpers at the top, while
 * placeholders and pictures are found by searching the whole string. No state is kept between
 * calls, and malformed caption tables are returned as messages beside the captions that could be
 * read.
 */
#include "gui/docs/ManualMarkdown.h"

#include <sstream>

namespace Gui {

namespace {

constexpr const char* ScopeOpening = "<!-- captions:";
constexpr const char* ScopeClosing = "-->";

// Removes the carriage return too, so files with Windows line ends read the same. A blank text
// returns early, because substr would throw on a start of npos.
std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool IsTableRow(const std::string& line)
{
    const std::string trimmed = Trim(line);
    return !trimmed.empty() && trimmed.front() == '|';
}

// The cells of "| a | b \| c |": "a" and "b | c".
std::vector<std::string> Cells(const std::string& line)
{
    std::string trimmed = Trim(line);
    std::vector<std::string> cells;
    std::string cell;
    // Starts after the opening bar, so the line must have passed IsTableRow first.
    for (std::size_t i = 1; i < trimmed.size(); ++i) {
        if (trimmed[i] == '\\' && i + 1 < trimmed.size() && trimmed[i + 1] == '|') {
            cell += '|';
            ++i;
        } else if (trimmed[i] == '|') {
            // Empty cells are kept, so a row with an empty first column can be reported as one
            // without a caption.
            cells.push_back(Trim(cell));
            cell.clear();
        } else {
            cell += trimmed[i];
        }
    }
    // A last cell without a closing bar still counts; blanks after the closing bar do not make
    // another.
    if (!Trim(cell).empty())
        cells.push_back(Trim(cell));
    return cells;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Turns an index from 0 into a line number from 1.
std::string Located(std::size_t index, const std::string& what) { return "line " + std::to_string(index + 1) + ": " + what; }

}  // namespace

std::string ExpandManualText(const std::string& markdown, const std::map<std::string, std::string>& values)
{
    std::string result;
    std::size_t at = 0;
    while (at < markdown.size()) {
        const std::size_t open = markdown.find("{{", at);
        const std::size_t close = open == std::string::npos ? std::string::npos : markdown.find("}}", open + 2);
        if (close == std::string::npos) {
            result += markdown.substr(at);
            break;
        }
        const auto value = values.find(markdown.substr(open + 2, close - open - 2));
        if (value == values.end()) {
            // For an unknown name only the opening braces are passed over, so a placeholder inside
            // is still found: "{{a {{x}}" with x = 1 gives "{{a 1".
            result += markdown.substr(at, open + 2 - at);
            at = open + 2;
            continue;
        }
        // The search goes on after the placeholder in the source, so braces within an inserted
        // value are not expanded again.
        result += markdown.substr(at, open - at) + value->second;
        at = close + 2;
    }
    return result;
}

ManualCaptionTables ReadManualCaptions(const std::string& markdown)
{
    ManualCaptionTables tables;
    const std::vector<std::string> lines = Lines(markdown);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string line = Trim(lines[i]);
        if (line.rfind(ScopeOpening, 0) != 0)
            continue;
        const std::size_t closing = line.find(ScopeClosing);
        // The opening holds no "-->", so the subtraction cannot go below zero. In "<!-- captions:
        // Main -->" the closing is at 20 and the opening is 14 long, which leaves " Main ",
        // trimmed to "Main".
        const std::string scope =
            Trim(line.substr(std::string(ScopeOpening).size(),
                             closing == std::string::npos ? std::string::npos : closing - std::string(ScopeOpening).size()));
        if (closing == std::string::npos || scope.empty()) {
            tables.errors.push_back(Located(i, "a captions comment needs a scope and \"-->\""));
            continue;
        }
        std::size_t row = i + 1;
        while (row < lines.size() && Trim(lines[row]).empty())
            ++row;
        // The size is tested first, so neither index runs past the end. Two rows are needed, the
        // header and the delimiter.
        if (row + 1 >= lines.size() || !IsTableRow(lines[row]) || !IsTableRow(lines[row + 1])) {
            tables.errors.push_back(Located(i, "no table follows the captions comment"));
            continue;
        }
        // The header row and the delimiter row, then the captions.
        for (row += 2; row < lines.size() && IsTableRow(lines[row]); ++row) {
            const std::vector<std::string> cells = Cells(lines[row]);
            if (cells.empty() || cells.front().empty())
                tables.errors.push_back(Located(row, "a field table row without a caption"));
            else
                tables.captions.push_back({scope, cells.front(), static_cast<int>(row + 1)});
        }
        // The loop's own step then lands on the first line after the table, which may be another
        // captions comment.
        i = row - 1;
    }
    return tables;
}

std::vector<ManualPicture> ReadManualPictures(const std::string& markdown)
{
    std::vector<ManualPicture> images;
    std::size_t at = 0;
    while ((at = markdown.find("![", at)) != std::string::npos) {
        const std::size_t textEnd = markdown.find("](", at + 2);
        const std::size_t lineEnd = markdown.find('\n', at);
        // The text must end on the line it starts on; otherwise a stray "![" would pair with a
        // link further down.
        if (textEnd == std::string::npos || (lineEnd != std::string::npos && textEnd > lineEnd)) {
            at += 2;
            continue;
        }
        const std::size_t targetEnd = markdown.find(')', textEnd + 2);
        if (targetEnd == std::string::npos || (lineEnd != std::string::npos && targetEnd > lineEnd)) {
            at = textEnd + 2;
            continue;
        }
        // In "![Map](a.png)" textEnd is 5 and targetEnd 12, so the text is the 3 characters from 2
        // and the target the 5 from 7. The target ends at the first closing parenthesis.
        images.push_back({Trim(markdown.substr(at + 2, textEnd - at - 2)),
                          Trim(markdown.substr(textEnd + 2, targetEnd - textEnd - 2))});
        at = targetEnd + 1;
    }
    return images;
}

std::vector<std::string> ReadManualImages(const std::string& markdown)
{
    std::vector<std::string> targets;
    for (const ManualPicture& picture : ReadManualPictures(markdown))
        targets.push_back(picture.target);
    return targets;
}

}  // namespace Gui
