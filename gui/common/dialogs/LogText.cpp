/*
 * Searches, replaces and filters text and works out file names for saving, all without state
 * between calls. FindDown and ReplaceAll go forward through FindWithin while FindUp steps
 * backwards itself, and both directions test a position with HitAt. LowerChar is the one case
 * folding behind searches and line filters, and FilterLines prepares a LinePhrase once and asks it
 * about each line. SavedFileName leans on FilterEntryForFile, which takes the extension list that
 * ExtensionsFromFilter makes.
 */
#include "gui/common/dialogs/LogText.h"

#include "app/StringUtils.h"

#include <algorithm>

namespace Gui {

namespace {

// Maps one UTF-16 unit to one unit, so lowered text keeps its length and positions. Characters
// outside the ranges below come back unchanged.
char16_t LowerChar(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return static_cast<char16_t>(c + 32);
    // Latin-1: À..Þ without the multiplication sign.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<char16_t>(c + 32);
    // Latin Extended-A pairs capital/small, except the dotless i and the odd-paired runs.
    if (c >= 0x100 && c <= 0x137 && c % 2 == 0 && c != 0x130)
        return static_cast<char16_t>(c + 1);
    // In this run the capitals have the odd codes: 0x139 becomes 0x13A.
    if (c >= 0x139 && c <= 0x148 && c % 2 == 1)
        return static_cast<char16_t>(c + 1);
    // Here the capitals are even again: 0x14A becomes 0x14B.
    if (c >= 0x14A && c <= 0x177 && c % 2 == 0)
        return static_cast<char16_t>(c + 1);
    if (c == 0x179 || c == 0x17B || c == 0x17D)
        return static_cast<char16_t>(c + 1);
    return c;
}

bool IsWordChar(char16_t c)
{
    // A character that LowerChar changes is a capital letter; the last range adds the small
    // letters from 0xDF on, leaving out the division sign 0xF7.
    return (c >= u'0' && c <= u'9') || c == u'_' || LowerChar(c) != c || (c >= u'a' && c <= u'z') ||
           (c >= 0xDF && c <= 0x17F && c != 0xF7);
}

// Indexes the text unchecked, so at and the find text's length must fit inside it; HitAt tests
// this first.
bool SameChars(const std::u16string& text, int at, const std::u16string& find, bool matchCase)
{
    for (std::size_t i = 0; i < find.size(); ++i) {
        const char16_t a = text[at + i];
        const char16_t b = find[i];
        if (a != b && (matchCase || LowerChar(a) != LowerChar(b)))
            return false;
    }
    return true;
}

// A hit of the find text at the position, within the text.
bool HitAt(const std::u16string& text, int at, const std::u16string& find, const FindOptions& options)
{
    const int length = static_cast<int>(find.size());
    if (at < 0 || at + length > static_cast<int>(text.size()) || !SameChars(text, at, find, options.matchCase))
        return false;
    if (!options.wholeWord)
        return true;
    // The text's edges count as word boundaries. "log" is a whole word in "log 1" but not in
    // "logs", where an "s" follows the hit.
    const bool startsWord = at == 0 || !IsWordChar(text[at - 1]);
    const bool endsWord = at + length == static_cast<int>(text.size()) || !IsWordChar(text[at + length]);
    return startsWord && endsWord;
}

// The first hit starting at or after from whose last character is at or before last.
std::optional<int> FindWithin(const std::u16string& text, const std::u16string& find, int from, int last,
                              const FindOptions& options)
{
    // An empty find text would hit everywhere, and the loop in ReplaceAll would not end.
    if (find.empty())
        return std::nullopt;
    const int length = static_cast<int>(find.size());
    // The bound is on the hit's last character: with length 3 and last 9, the final start tried is
    // 7.
    for (int at = std::max(from, 0); at + length - 1 <= last; ++at) {
        if (HitAt(text, at, find, options))
            return at;
    }
    return std::nullopt;
}

}  // namespace

// Lets a progress line overwrite itself: with count 5 and start 0, "Read 20%" replaces "Read 10%"
// because both begin with "Read ".
bool ReplacesLastLine(const std::u16string& lastLine, const std::u16string& text, int count, int start)
{
    if (count < 1)
        return true;
    const std::size_t from = static_cast<std::size_t>(std::max(start, 0));
    // A start at or past the text's end leaves an empty part, which matches any last line of at
    // least start characters.
    const std::u16string part = from < text.size() ? text.substr(from, static_cast<std::size_t>(count)) : u"";
    // Must come before compare, which throws when from lies beyond the end of the line.
    if (from + part.size() > lastLine.size())
        return false;
    return lastLine.compare(from, part.size(), part) == 0;
}

std::optional<int> FindDown(const std::u16string& text, const std::u16string& find, int from,
                            const FindOptions& options)
{
    // The last position is that of a character, hence size minus 1.
    return FindWithin(text, find, from, static_cast<int>(text.size()) - 1, options);
}

// The first window ends just before the selection, so repeating the search moves from a selected
// hit to an earlier one that does not overlap it. With the selection at 10 and a length of 3, the
// starts tried are 7, 6 and so on down to 0.
std::optional<int> FindUp(const std::u16string& text, const std::u16string& find, int selectionStart,
                          const FindOptions& options)
{
    if (find.empty())
        return std::nullopt;
    const int length = static_cast<int>(find.size());
    // Each window is the find text's length, so a hit in it starts at its first character.
    for (int at = selectionStart - length; at >= 0; --at) {
        if (HitAt(text, at, find, options))
            return at;
    }
    return std::nullopt;
}

ReplaceAllResult ReplaceAll(const std::u16string& text, const std::u16string& find,
                            const std::u16string& replacement, int selectionStart, int selectionLength,
                            const FindOptions& options)
{
    ReplaceAllResult result;
    result.text = text;
    result.inSelection = selectionLength > 0;
    int caret = result.inSelection ? selectionStart : 0;
    // In a selection this is its last character: start 4 and length 6 give 9. For the whole
    // document it is one past the end, and the bounds test in HitAt stops the search there.
    int last = result.inSelection ? selectionStart + selectionLength - 1 : static_cast<int>(text.size());
    const int growth = static_cast<int>(replacement.size()) - static_cast<int>(find.size());
    while (const std::optional<int> hit = FindWithin(result.text, find, caret, last, options)) {
        result.text.replace(static_cast<std::size_t>(*hit), find.size(), replacement);
        // Replacing 3 characters by 5 moves the scope's end 2 further, so the same original
        // characters stay in scope.
        last += growth;
        // Going on behind the inserted text keeps it from being searched again; otherwise
        // replacing "a" with "aa" would not end.
        caret = *hit + static_cast<int>(replacement.size());
        ++result.count;
    }
    return result;
}

std::string ReplaceAllMessage(const ReplaceAllResult& result)
{
    // Only a count of 1 takes the singular, so no hit reads "0 replacements made".
    return std::to_string(result.count) + (result.count == 1 ? " replacement" : " replacements") + " made " +
           (result.inSelection ? "throughout selection" : "throughout document");
}

std::u16string LowerCase16(const std::u16string& text)
{
    std::u16string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), LowerChar);
    return lower;
}

// The phrase is lowered once here, so HeldBy has only the line's characters left to lower.
LinePhrase::LinePhrase(const std::u16string& phrase, bool caseSensitive)
    : m_Phrase(caseSensitive ? phrase : LowerCase16(phrase)), m_CaseSensitive(caseSensitive)
{
}

// An empty phrase is held by every line, in both modes.
bool LinePhrase::HeldBy(std::u16string_view line) const
{
    if (m_CaseSensitive)
        return line.find(m_Phrase) != std::u16string_view::npos;
    if (m_Phrase.size() > line.size())
        return false;
    // Lower case compared character by character, without a lowered copy of the line.
    for (std::size_t at = 0; at + m_Phrase.size() <= line.size(); ++at) {
        std::size_t i = 0;
        while (i < m_Phrase.size() && LowerChar(line[at + i]) == m_Phrase[i])
            ++i;
        if (i == m_Phrase.size())
            return true;
    }
    return false;
}

std::vector<std::u16string> FilterLines(const std::vector<std::u16string>& lines, const std::u16string& phrase,
                                        bool caseSensitive)
{
    std::vector<std::u16string> kept;
    const LinePhrase test(phrase, caseSensitive);
    for (const std::u16string& line : lines) {
        if (test.HeldBy(line))
            kept.push_back(line);
    }
    return kept;
}

// Turns "Text (*.txt)|*.txt|All (*.*)|*.*" into "txt" and an empty string. A pattern without an
// extension still adds an empty one, so index i in the result stays the filter's entry i.
std::vector<std::string> ExtensionsFromFilter(const std::string& filter)
{
    std::vector<std::string> extensions;
    const std::vector<std::string> parts = Utils::Split(filter, '|', true);
    // Entries alternate: description, pattern.
    for (std::size_t i = 1; i < parts.size(); i += 2) {
        const std::string& pattern = parts[i];
        const std::size_t dot = pattern.find("*.");
        std::string extension = dot == std::string::npos ? std::string() : pattern.substr(dot + 2);
        if (extension.starts_with("*"))
            extension.clear();
        extensions.push_back(extension);
    }
    return extensions;
}

int FilterEntryForFile(const std::vector<std::string>& extensions, const std::string& fileName)
{
    const std::size_t dot = fileName.rfind('.');
    const std::size_t slash = fileName.rfind('/');
    // A dot before the last slash belongs to a folder: "/logs.d/run" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return -1;
    const std::string extension = fileName.substr(dot + 1);
    for (std::size_t i = 0; i < extensions.size(); ++i) {
        // Empty extensions are passed over, so an all-files entry does not claim a file.
        if (!extensions[i].empty() && Utils::SameText(extensions[i], extension))
            return static_cast<int>(i);
    }
    return -1;
}

std::string SavedFileName(const std::string& chosen, const std::string& entryExtension)
{
    std::string name = chosen;
    if (!name.empty() && name.back() == '*')
        name.pop_back();
    if (entryExtension.empty())
        return name;
    // With a list of one extension, 0 means that the name already has it.
    if (FilterEntryForFile({entryExtension}, name) == 0)
        return name;
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.rfind('/');
    // On "log", "run.txt" becomes "run.log", and "run.*", cut to "run." above, does too.
    // "/logs.d/run" keeps its folder's dot and becomes "/logs.d/run.log".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        name.erase(dot);
    return name + "." + entryExtension;
}

}  // namespace Gui
