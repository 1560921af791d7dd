/*
 * Tells web and mail addresses from other text, completes them and decides which may be opened.
 * The other functions all build on UrlScheme, whose result is a view into the caller's text and
 * must not outlive it. FullWebAddress keeps whatever scheme it finds, so its result still has to
 * pass IsOpenableLink.
 */
#include "gui/common/Links.h"

#include "app/StringUtils.h"

#include <cctype>

namespace Gui {

std::string_view UrlScheme(std::string_view text)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return {};
    const std::string_view scheme = text.substr(0, colon);
    // The cast matters: a negative char passed to isalpha or isalnum is undefined behaviour.
    if (!std::isalpha(static_cast<unsigned char>(scheme.front())))
        return {};
    for (char c : scheme) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-')
            return {};
    }
    return scheme;
}

bool IsUrl(std::string_view text)
{
    const std::string_view scheme = UrlScheme(text);
    if (scheme.empty())
        return false;
    // "C:\Data" yields the scheme "C", but no "//" follows it, so it counts as a path.
    return Utils::LowerCase(scheme) == "mailto" || text.substr(scheme.size() + 1).starts_with("//");
}

std::string FullWebAddress(const std::string& address)
{
    const std::string trimmed = Utils::Trim(address);
    if (trimmed.empty() || !UrlScheme(trimmed).empty())
        return trimmed;
    return "https://" + trimmed;
}

bool IsOpenableLink(std::string_view link)
{
    const std::string scheme = Utils::LowerCase(UrlScheme(link));
    const std::string_view rest = link.substr(scheme.empty() ? 0 : scheme.size() + 1);
    if (scheme == "mailto")
        return !rest.empty();
    // A web address names a host after "//".
    return (scheme == "https" || scheme == "http") && rest.starts_with("//") && rest.size() > 2;
}

}  // namespace Gui
