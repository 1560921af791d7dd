#pragma once
// Windows-1252 <-> UTF-8 at the boundary of the exchange files (P1/11, P2/11,
// P6/11, P1/90, P6/98, SPS), which are 8-bit Windows-1252 on disk while text in
// memory is UTF-8. Neither direction ever fails or throws.

#include <string>
#include <string_view>

namespace Utils {

// Every byte decodes: the five bytes Windows-1252 leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) become the C1 control characters of the same value, so a
// decode followed by an encode gives back the original bytes.
std::string Cp1252ToUtf8(std::string_view bytes);
// The same appended to out; runs of ASCII bytes are copied whole, so a reader that
// reuses one text per line pays for decoding only where a byte is above 127.
void AppendCp1252AsUtf8(std::string& out, std::string_view bytes);

// Characters without a Windows-1252 byte, and bytes that are not valid UTF-8,
// become the replacement byte ('?' unless given). unmappedCount, when given,
// receives how many were replaced, so a writer can warn about them.
std::string Utf8ToCp1252(std::string_view text, char replacement = '?', std::size_t* unmappedCount = nullptr);

// True when every byte is below 0x80: such a text is its own Windows-1252.
bool IsAscii(std::string_view text);

// True when every character of the text has a Windows-1252 byte.
bool IsCp1252Encodable(std::string_view text);

// True when the text is well-formed UTF-8 (no invalid or overlong sequences, no surrogates).
bool IsValidUtf8(std::string_view text);

}  // namespace Utils
