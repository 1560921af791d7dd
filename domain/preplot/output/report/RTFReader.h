#pragma once
// Reads a rich-text (RTF) file into a RichTextDocument: groups, control words,
// "\'hh" bytes of the file's ANSI code page (Windows-1252), "\uN" characters,
// the font and colour tables and the character formatting (\f, \fs, \b, \i, \cf,
// \plain). Destination groups ("\*" and the known non-text destinations: pictures,
// objects, headers, style sheets, document information) are skipped. The files are
// untrusted: the group depth is bounded and embedded objects are never read.

#include <string>
#include <string_view>

namespace App {

class RichTextDocument;

// Deepest group nesting a file may use; deeper files are refused.
constexpr int MaxRTFGroupDepth = 200;

// False, with the document untouched and the reason in error, when the text is not
// RTF, its groups are unbalanced or nested too deeply.
bool ReadRTF(std::string_view bytes, RichTextDocument& document, std::string* error = nullptr);
// False also when the file cannot be read.
bool ReadRTFFile(const std::string& path, RichTextDocument& document, std::string* error = nullptr);

}  // namespace App
