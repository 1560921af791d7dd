#pragma once
// Web and mail addresses shown to the user. They come from configuration, so only
// https, http and mailto addresses are ever opened, never a file or a program.

#include <string>
#include <string_view>

namespace Gui {

// The scheme of "scheme:rest" (letters, digits, "+", "-", a letter first); empty
// when there is none. A host with a port ("www.example.com:8080") has none.
std::string_view UrlScheme(std::string_view text);
// A URL rather than a file path: "scheme://..." or "mailto:...".
bool IsUrl(std::string_view text);
// The address's full form: itself when it names a scheme, else with "https://".
std::string FullWebAddress(const std::string& address);
bool IsOpenableLink(std::string_view link);

}  // namespace Gui
