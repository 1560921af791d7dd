#pragma once
// The text rules the log viewer and the log pane share, without a widget: replacing
// a progress line, finding up and down, Replace All within its scope, filtering
// lines and the save dialog's extensions. Texts are UTF-16, so positions are those
// of the text control.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Gui {

// UpdateLastLine: true when the text replaces the last line, false when it is
// appended. A count below 1 always replaces; otherwise the count characters of the
// text from start (fewer when the text is shorter) must equal those of the last line.
// A viewer without a line appends.
bool ReplacesLastLine(const std::u16string& lastLine, const std::u16string& text, int count, int start);

struct FindOptions {
    bool matchCase = false;
    bool wholeWord = false;
};

// The first hit at or after from; none for an empty find text.
std::optional<int> FindDown(const std::u16string& text, const std::u16string& find, int from,
                            const FindOptions& options);
// Searching up from the selection's start: the windows of the find text's length
// starting at selectionStart - length, then one character further back each time.
std::optional<int> FindUp(const std::u16string& text, const std::u16string& find, int selectionStart,
                          const FindOptions& options);

struct ReplaceAllResult {
    int count = 0;
    bool inSelection = false;
    // The text after the replacements.
    std::u16string text;
};

// Replaces every hit in the selection (when one exists) or the whole text; no hit
// reaches past the scope's end, which moves with each replacement. An empty find
// text replaces nothing.
ReplaceAllResult ReplaceAll(const std::u16string& text, const std::u16string& find,
                            const std::u16string& replacement, int selectionStart, int selectionLength,
                            const FindOptions& options);
// "2 replacements made throughout selection", "1 replacement made throughout document".
std::string ReplaceAllMessage(const ReplaceAllResult& result);

// A filter phrase prepared once for testing many lines: exactly when case sensitive,
// else both sides lower case.
class LinePhrase {
public:
    LinePhrase(const std::u16string& phrase, bool caseSensitive);
    bool HeldBy(std::u16string_view line) const;

private:
    std::u16string m_Phrase;
    bool m_CaseSensitive;
};

// The lines holding the phrase: exactly when case sensitive, else both lower case.
std::vector<std::u16string> FilterLines(const std::vector<std::u16string>& lines, const std::u16string& phrase,
                                        bool caseSensitive);
// Lower case of ASCII, Latin-1 and Latin Extended-A letters (the languages of the logs).
std::u16string LowerCase16(const std::u16string& text);

// One extension per entry of a filter "Text Files (*.txt)|*.txt|...|All Files (*.*)|*.*":
// the text after "*." of each pattern; empty for "*.*".
std::vector<std::string> ExtensionsFromFilter(const std::string& filter);
// The entry whose extension equals the file's, letter case ignored; -1 for none.
int FilterEntryForFile(const std::vector<std::string>& extensions, const std::string& fileName);
// The name saved on an entry: a trailing "*" removed, the extension made the entry's
// unless it already is (letter case ignored: "x.log" stays "x.log" on "LOG").
std::string SavedFileName(const std::string& chosen, const std::string& entryExtension);

}  // namespace Gui
