/*
 * Turns a file's bytes into UTF-8 with plain newlines and back again, the encoding and line end
 * found on reading being passed in on writing. One line end is kept per file, so mixed ends are
 * all written as the first.
 */
#include "gui/common/dialogs/TextFileContent.h"

#include "app/Cp1252.h"

namespace Gui {

TextFileContent DecodeTextFile(std::string_view bytes)
{
    TextFileContent content;
    const std::size_t firstEnd = bytes.find('\n');
    if (firstEnd != std::string_view::npos && firstEnd > 0 && bytes[firstEnd - 1] == '\r')
        content.lineEnd = "\r\n";
    std::string decoded;
    if (Utils::IsValidUtf8(bytes)) {
        decoded.assign(bytes);
    } else {
        // Set only for bytes that fail the UTF-8 test; pure ASCII therefore counts as UTF-8.
        content.encoding = TextEncoding::Cp1252;
        decoded = Utils::Cp1252ToUtf8(bytes);
    }
    content.text.reserve(decoded.size());
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        // Only a "\r" directly before "\n" is dropped; a lone one stays in the text.
        if (decoded[i] == '\r' && i + 1 < decoded.size() && decoded[i + 1] == '\n')
            continue;
        content.text += decoded[i];
    }
    return content;
}

std::string EncodeTextFile(const std::string& text, TextEncoding encoding, const std::string& lineEnd)
{
    std::string lines;
    lines.reserve(text.size() + text.size() / 32);
    for (char c : text) {
        if (c == '\n')
            lines += lineEnd;
        else
            lines += c;
    }
    return encoding == TextEncoding::Cp1252 ? Utils::Utf8ToCp1252(lines) : lines;
}

}  // namespace Gui
