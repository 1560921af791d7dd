/*
 * Turns RTF bytes into paragraphs of formatted runs. The reader walks the input once with a stack
 * of group states: an opening brace copies the current state, a closing one drops it, and
 * formatting words change the top one. Characters pass through one gate that sends them to the
 * text, the font names, the colour table or nowhere. Text gathers in a pending piece, then in
 * runs, then in paragraphs. The document is filled only after the whole input has parsed, so a
 * failed read adds nothing to it.
 */
#include "domain/preplot/output/report/RTFReader.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <vector>

#include "app/Cp1252.h"
#include "app/StringUtils.h"
#include "domain/preplot/output/report/RichTextDocument.h"

namespace App {

namespace {

// Destinations whose content is not document text. "\*" marks any other one.
const std::set<std::string, std::less<>> SkippedDestinations = {
    "author",   "buptim",     "colorschememapping", "comment",   "creatim",    "datastore",  "doccomm",
    "docvar",   "falt",       "fldinst",            "footer",    "footerf",    "footerl",    "footerr",
    "footnote", "ftncn",      "ftnsep",             "ftnsepc",   "generator",  "header",     "headerf",
    "headerl",  "headerr",    "info",               "keywords",  "latentstyles", "listoverridetable",
    "listtable", "nonshppict", "object",            "objdata",   "operator",   "pict",       "printim",
    "private",  "revtbl",     "revtim",             "rsidtbl",   "shp",        "shpinst",    "stylesheet",
    "subject",  "themedata",  "title",              "xmlnstbl",  "pntext",     "pntxta",     "pntxtb",
    "bkmkstart", "bkmkend",   "mmathPr",            "userprops", "wgrffmtfilter", "pgdsctbl",
};

// Longest control word and parameter the format allows; longer runs are cut.
constexpr std::size_t MaxWordLength = 32;
// Ten digits reach 9999999999, which a long long holds, so adding up the parameter cannot
// overflow.
constexpr std::size_t MaxParameterDigits = 10;
constexpr int DefaultFontSize = 12;  // points: "\fs24", the format's default

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

enum class Destination { Text, Skip, FontTable, ColourTable };

// What a brace saves and restores. An inner group starts as a copy of the outer one, so
// formatting, skipping and the open font entry are inherited, and changes end with the group.
struct GroupState {
    Destination destination = Destination::Text;
    RichTextFormat format;
    int unicodeSkip = 1;
    int fontNumber = -1;  // font table: the entry being read
};

// Serves one input: position, tables and stack are not reset. It keeps only a view, so the bytes
// must outlive it.
class Reader {
public:
    explicit Reader(std::string_view bytes) : input(bytes) {}

    bool Read(RichTextDocument& document, std::string& error);

private:
    bool ReadControl(std::string& error);
    void ControlWord(const std::string& word, bool hasParameter, long long parameter);
    void AddCharacter(char32_t character);
    void AddByte(unsigned char byte);
    void FlushText();
    void EndParagraph();
    void SkipCharacters(int count);

    // Needs an open group. Read keeps to this by refusing text and control words while the stack
    // is empty.
    GroupState& State() { return stack.back(); }

    std::string_view input;
    std::size_t pos = 0;
    std::vector<GroupState> stack;
    bool destinationPending = false;  // "\*" seen: the group's next word opens a skipped destination
    std::map<int, std::string> fonts;
    std::string fontName;  // font table: the name being read
    std::vector<int> colours;  // Windows colour values by index of the colour table
    int red = 0, green = 0, blue = 0;
    bool colourHasValue = false;
    int defaultFont = 0;
    // First half of a surrogate pair waiting for its second half; 0 when none waits.
    char16_t highSurrogate = 0;

    // Characters of one format that are not yet in a run; pendingFormat is the format they were
    // added with.
    std::string pendingText;
    RichTextFormat pendingFormat;
    RichTextParagraph paragraph;
    std::vector<RichTextParagraph> paragraphs;
};

bool Reader::Read(RichTextDocument& document, std::string& error)
{
    // Leading blanks and line ends are tolerated before the first group.
    while (pos < input.size() && (input[pos] == ' ' || input[pos] == '\r' || input[pos] == '\n' || input[pos] == '\t'))
        ++pos;
    if (input.substr(pos, 5) != "{\\rtf") {
        error = "Not a rich-text file";
        return false;
    }
    RichTextFormat initial;
    initial.size = DefaultFontSize;
    bool closed = false;
    while (pos < input.size() && !closed) {
        const char c = input[pos];
        if (c == '{') {
            ++pos;
            // Bounds the stack, since the nesting depth comes from the input.
            if (static_cast<int>(stack.size()) >= MaxRTFGroupDepth) {
                error = "Groups nested too deeply";
                return false;
            }
            FlushText();
            GroupState inner = stack.empty() ? GroupState{Destination::Text, initial, 1, -1} : stack.back();
            stack.push_back(inner);
        } else if (c == '}') {
            ++pos;
            if (stack.empty()) {
                error = "Unbalanced groups";
                return false;
            }
            FlushText();
            // Must come before the pop, because the entry's number is in the state being dropped.
            // An entry ended by ";" has already cleared fontName, so nothing is stored twice.
            if (State().destination == Destination::FontTable && State().fontNumber >= 0) {
                // An entry closed by its group without the ";".
                if (!fontName.empty())
                    fonts[State().fontNumber] = Utils::Trim(fontName);
                fontName.clear();
            }
            stack.pop_back();
            // A "\*" with no word after it must not reach past its own group and hide the next
            // one.
            destinationPending = false;
            closed = stack.empty();
        } else if (stack.empty()) {
            error = "Text outside the document group";
            return false;
        } else if (c == '\\') {
            if (!ReadControl(error))
                return false;
        } else if (c == '\r' || c == '\n') {
            // Bare line ends only lay out the file; paragraphs come from control words.
            ++pos;
        } else {
            ++pos;
            AddByte(static_cast<unsigned char>(c));
        }
    }
    // Blanks or padding may follow the document, another group may not.
    if (!closed || input.find_first_of("{}", pos) != std::string_view::npos) {
        error = "Unbalanced groups";
        return false;
    }
    FlushText();
    // Keeps a last paragraph that has no "\par". "{\rtf1 a\par b}" gives two paragraphs, while
    // "{\rtf1 a\par}" gives one, with no empty paragraph at the end.
    if (!paragraph.runs.empty())
        paragraphs.push_back(std::move(paragraph));
    for (RichTextParagraph& finished : paragraphs)
        document.AddParagraph(std::move(finished));
    return true;
}

// Consumes one control, starting at its backslash, and acts on it. It fails only when the input
// ends right after the backslash; odd or unknown controls are passed over.
bool Reader::ReadControl(std::string& error)
{
    ++pos;  // the backslash
    if (pos >= input.size()) {
        error = "Unbalanced groups";
        return false;
    }
    const char c = input[pos];
    if (!IsLetter(c)) {
        ++pos;
        switch (c) {
        case '\\':
        case '{':
        case '}':
            AddByte(static_cast<unsigned char>(c));
            break;
        case '~':
            AddCharacter(0x00A0);
            break;
        case '_':
            AddCharacter(0x2011);
            break;
        case '\'': {
            const std::string_view hex = input.substr(pos, 2);
            pos += hex.size();
            char* end = nullptr;
            const std::string digits(hex);
            const long value = std::strtol(digits.c_str(), &end, 16);
            // "\'e9" adds the byte 0xE9. Digits that do not convert as a whole pair add nothing,
            // but they are consumed all the same.
            if (digits.size() == 2 && end == digits.c_str() + 2)
                AddByte(static_cast<unsigned char>(value));
            break;
        }
        case '*':
            destinationPending = true;
            break;
        case '\r':
        case '\n':
            EndParagraph();  // a backslash before a line end is a paragraph mark
            break;
        default:
            break;  // "\-" optional hyphen, "\:" index entries and others carry no text
        }
        return true;
    }
    std::string word;
    while (pos < input.size() && IsLetter(input[pos])) {
        // Letters past the limit are not stored but still consumed; otherwise the tail of the word
        // would show up as text.
        if (word.size() < MaxWordLength)
            word += input[pos];
        ++pos;
    }
    bool negative = false;
    if (pos < input.size() && input[pos] == '-') {
        negative = true;
        ++pos;
    }
    bool hasParameter = false;
    long long parameter = 0;
    std::size_t digits = 0;
    while (pos < input.size() && input[pos] >= '0' && input[pos] <= '9') {
        if (digits < MaxParameterDigits)
            parameter = parameter * 10 + (input[pos] - '0');
        ++digits;
        hasParameter = true;
        ++pos;
    }
    if (negative)
        parameter = -parameter;
    // One blank belongs to the control word as its end mark. A second blank is text: "\b  x"
    // yields " x".
    if (pos < input.size() && input[pos] == ' ')
        ++pos;

    // Handled before any destination check, because the bytes may hold braces or backslashes.
    // Reading them as RTF, even inside a skipped picture, would upset the group stack.
    if (word == "bin") {
        // Binary data of the given length follows; it is never read.
        const std::size_t length = parameter > 0 ? static_cast<std::size_t>(parameter) : 0;
        // The length comes from the input, so the jump is held to what is left.
        pos += std::min(length, input.size() - pos);
        return true;
    }
    // After "\*" the group is skipped whatever its word is, even one handled elsewhere. Inner
    // groups inherit the skipping, and it ends with the group.
    if (destinationPending) {
        destinationPending = false;
        FlushText();
        State().destination = Destination::Skip;
        return true;
    }
    ControlWord(word, hasParameter, parameter);
    return true;
}

// Works from the outside in: a skipped group ignores every word, then words that open a
// destination are tried, then the table being read takes its own words, and only document text
// reaches the formatting words.
void Reader::ControlWord(const std::string& word, bool hasParameter, long long parameter)
{
    // The reference stays valid because nothing called from here adds or removes a group.
    GroupState& state = State();
    if (state.destination == Destination::Skip)
        return;
    if (word == "fonttbl" || word == "colortbl" || SkippedDestinations.count(word) != 0) {
        FlushText();
        state.destination = word == "fonttbl"    ? Destination::FontTable
                            : word == "colortbl" ? Destination::ColourTable
                                                 : Destination::Skip;
        return;
    }
    const int value = static_cast<int>(parameter);
    if (state.destination == Destination::FontTable) {
        // "\fN" opens entry N here and drops any unfinished name; in document text the same word
        // selects a font.
        if (word == "f" && hasParameter) {
            state.fontNumber = value;
            fontName.clear();
        }
        return;
    }
    if (state.destination == Destination::ColourTable) {
        // Held to one byte so that the shifts that pack the colour cannot spill into the next
        // component.
        const int component = std::clamp(value, 0, 255);
        if (word == "red")
            red = component;
        else if (word == "green")
            green = component;
        else if (word == "blue")
            blue = component;
        else
            return;
        colourHasValue = true;
        return;
    }
    // The document knows only paragraphs, so line, section and page breaks end one too.
    if (word == "par" || word == "line" || word == "sect" || word == "page") {
        EndParagraph();
    } else if (word == "tab") {
        AddCharacter(U'\t');
    } else if (word == "u" && hasParameter) {
        // The parameter is a signed 16-bit number, so codes above 32767 arrive negative: -3913 +
        // 65536 = 61623, which is U+F0B7.
        long long code = parameter < 0 ? parameter + 65536 : parameter;
        if (code >= 0xD800 && code <= 0xDBFF) {
            highSurrogate = static_cast<char16_t>(code);
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
            if (highSurrogate != 0)
                AddCharacter(0x10000 + ((char32_t{highSurrogate} - 0xD800) << 10) +
                             (static_cast<char32_t>(code) - 0xDC00));
            highSurrogate = 0;
        } else if (code >= 0 && code <= 0xFFFF) {
            AddCharacter(static_cast<char32_t>(code));
        }
        SkipCharacters(state.unicodeSkip);
    } else if (word == "uc" && hasParameter) {
        state.unicodeSkip = std::clamp(value, 0, 16);
    } else if (word == "deff" && hasParameter) {
        defaultFont = value;
    } else if (word == "plain") {
        state.format = RichTextFormat{};
        // The default font is looked up now, so "\deff" and the font table must already have been
        // read; otherwise the name stays as RichTextFormat sets it.
        state.format.size = DefaultFontSize;
        auto font = fonts.find(defaultFont);
        if (font != fonts.end())
            state.format.fontName = font->second;
    } else if (word == "f" && hasParameter) {
        // An unknown number leaves the current font in place.
        auto font = fonts.find(value);
        if (font != fonts.end())
            state.format.fontName = font->second;
    } else if (word == "fs" && hasParameter) {
        // The size is in half points and the half is dropped: both 24 and 25 give 12.
        if (value > 0)
            state.format.size = value / 2;
    } else if (word == "b") {
        // "\b" and "\b1" switch on, "\b0" switches off; italic and underline work alike.
        state.format.bold = !hasParameter || value != 0;
    } else if (word == "i") {
        state.format.italic = !hasParameter || value != 0;
    } else if (word == "ul") {
        state.format.underline = !hasParameter || value != 0;
    } else if (word == "ulnone") {
        state.format.underline = false;
    } else if (word == "cf" && hasParameter) {
        // An index outside the table gives 0, the value also stored for an empty entry.
        state.format.colour = value >= 0 && value < static_cast<int>(colours.size()) ? colours[value] : 0;
    } else if (word == "emdash") {
        AddCharacter(0x2014);
    } else if (word == "endash") {
        AddCharacter(0x2013);
    } else if (word == "bullet") {
        AddCharacter(0x2022);
    } else if (word == "lquote") {
        AddCharacter(0x2018);
    } else if (word == "rquote") {
        AddCharacter(0x2019);
    } else if (word == "ldblquote") {
        AddCharacter(0x201C);
    } else if (word == "rdblquote") {
        AddCharacter(0x201D);
    }
}

// After "\uN" the next characters (the ANSI stand-ins) are dropped; a "\'hh" or a
// control word counts as one, a group ends the skipping.
void Reader::SkipCharacters(int count)
{
    while (count > 0 && pos < input.size()) {
        const char c = input[pos];
        // The brace is left unread, because Read must see it to keep the stack balanced.
        if (c == '{' || c == '}')
            return;
        // Line ends carry no text, so they are passed without using up the count.
        if (c == '\r' || c == '\n') {
            ++pos;
            continue;
        }
        if (c == '\\' && pos + 1 < input.size()) {
            if (input[pos + 1] == '\'') {
                pos = std::min(pos + 4, input.size());
            } else if (IsLetter(input[pos + 1])) {
                return;  // a control word ends the stand-ins
            } else {
                pos += 2;
            }
        } else {
            ++pos;
        }
        --count;
    }
}

void Reader::AddByte(unsigned char byte)
{
    const std::string decoded = Utils::Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(&byte), 1));
    std::size_t offset = 0;
    AddCharacter(Utils::Utf8Next(decoded, offset));
}

void Reader::AddCharacter(char32_t character)
{
    // Control characters carry no text (the tab arrives as "\tab").
    if (character < 0x20 && character != U'\t')
        return;
    GroupState& state = State();
    switch (state.destination) {
    case Destination::Skip:
        return;
    case Destination::FontTable:
        if (character == U';') {
            if (state.fontNumber >= 0)
                fonts[state.fontNumber] = Utils::Trim(fontName);
            fontName.clear();
        } else {
            Utils::AppendUtf8(fontName, character);
        }
        return;
    case Destination::ColourTable:
        // Packs red into the low byte and blue into the third: red 255, green 128, blue 0 gives
        // 0x0080FF.
        if (character == U';') {
            // The first entry is usually empty: the automatic colour, index 0.
            colours.push_back(colourHasValue ? (blue << 16) | (green << 8) | red : 0);
            // Cleared for the next entry, where a component not given then counts as 0.
            red = green = blue = 0;
            colourHasValue = false;
        }
        return;
    case Destination::Text:
        break;
    }
    // The earlier text must go out under its own format before pendingFormat is overwritten below.
    if (!(pendingFormat == state.format) && !pendingText.empty())
        FlushText();
    pendingFormat = state.format;
    Utils::AppendUtf8(pendingText, character);
}

// Joins the piece to the last run when the formats match, so braces and words that change nothing
// do not split a run. Empty pieces make no run.
void Reader::FlushText()
{
    if (pendingText.empty())
        return;
    std::vector<RichTextRun>& runs = paragraph.runs;
    if (!runs.empty() && runs.back().format == pendingFormat)
        runs.back().text += pendingText;
    else
        runs.push_back(RichTextRun{pendingText, pendingFormat});
    pendingText.clear();
}

void Reader::EndParagraph()
{
    // Needed for the backslash before a line end, which arrives here whatever the destination; in
    // a table or skipped group it must not break the text.
    if (State().destination != Destination::Text)
        return;
    FlushText();
    paragraphs.push_back(std::move(paragraph));
    // A moved-from paragraph has no promised content, so the next one starts from a new value.
    paragraph = RichTextParagraph{};
}

}  // namespace

// The error text is optional and is written only on failure.
bool ReadRTF(std::string_view bytes, RichTextDocument& document, std::string* error)
{
    std::string reason;
    Reader reader(bytes);
    const bool read = reader.Read(document, reason);
    if (!read && error)
        *error = reason;
    return read;
}

bool ReadRTFFile(const std::string& path, RichTextDocument& document, std::string* error)
{
    // Binary mode keeps the bytes as stored. Translated line ends would throw off the byte counts
    // given by "\bin".
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) {
        if (error)
            *error = "Cannot open file: " + path;
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        if (error)
            *error = "Cannot read file: " + path;
        return false;
    }
    return ReadRTF(bytes, document, error);
}

}  // namespace App
