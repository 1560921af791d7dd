#pragma once
// Lists of texts between the program's vectors, the GUI's line lists and text files
// read or written line by line (Windows-1252 on disk, lines ending with CR LF).

#include <string>
#include <vector>

namespace Utils {

// A GUI line list (list box, memo, combo box), implemented by the GUI.
class StringListAccess {
public:
    virtual int Count() const = 0;
    virtual std::string Get(int index) const = 0;
    virtual void Clear() = 0;
    virtual void Add(const std::string& text) = 0;

protected:
    ~StringListAccess() = default;
};

// The vector emptied and filled with the list's lines in order.
void StringsToVector(const StringListAccess& strings, std::vector<std::string>& texts);
// The list cleared and filled with the texts in order; returns their number.
int VectorToStrings(const std::vector<std::string>& texts, StringListAccess& strings);

// Every text as one line; with append at the end of the file (created when missing),
// else the file emptied first. False when the file cannot be opened or a write or
// the close fails. Characters without a Windows-1252 byte are written as "?".
bool WriteLinesToFile(const std::string& path, const std::vector<std::string>& texts, bool append);
// Appends every line of the file to the list (the list is not emptied first): LF or
// CR LF ends a line, a last line without one is read too, lines have no length limit.
// False, with the list untouched, when the file cannot be opened.
bool ReadLinesFromFile(const std::string& path, std::vector<std::string>& texts);

}  // namespace Utils
