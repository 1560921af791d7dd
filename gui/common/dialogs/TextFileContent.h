#pragma once
// A text file as the viewer and the pane show it and write it back: UTF-8 text with
// "\n" line ends in memory, and the file's own encoding and line ends kept for
// saving. Files are untrusted: bytes that are not valid UTF-8 read as Windows-1252.

#include <string>
#include <string_view>

namespace Gui {

enum class TextEncoding { Utf8, Cp1252 };

struct TextFileContent {
    // UTF-8, lines ended by "\n".
    std::string text;
    TextEncoding encoding = TextEncoding::Utf8;
    // "\r\n" when the file's first line end was one, else "\n".
    std::string lineEnd = "\n";
};

TextFileContent DecodeTextFile(std::string_view bytes);
// The text in the encoding with the line ends; characters Windows-1252 lacks become "?".
std::string EncodeTextFile(const std::string& text, TextEncoding encoding, const std::string& lineEnd);

}  // namespace Gui
