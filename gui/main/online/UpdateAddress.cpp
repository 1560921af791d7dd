#include "gui/main/online/UpdateAddress.h"

#include "app/StringUtils.h"

#include <curl/curl.h>

#include <memory>
#include <optional>

namespace App {

namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

std::optional<std::string> Part(CURLU* url, CURLUPart part, unsigned int flags = 0)
{
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK || text == nullptr)
        return std::nullopt;
    std::string value = text;
    curl_free(text);
    return value;
}

struct UrlParts {
    std::string url;
    std::string scheme;
    std::string host;
    // The scheme's default port when the address names none.
    std::string port;
};

std::optional<UrlParts> Parse(CURLU* url)
{
    std::optional<std::string> whole = Part(url, CURLUPART_URL);
    std::optional<std::string> scheme = Part(url, CURLUPART_SCHEME);
    std::optional<std::string> host = Part(url, CURLUPART_HOST);
    std::optional<std::string> port = Part(url, CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!whole || !scheme || !host || !port)
        return std::nullopt;
    return UrlParts{*whole, Utils::LowerCase(*scheme), Utils::LowerCase(*host), *port};
}

std::optional<UrlParts> ParseAbsolute(const std::string& address)
{
    UrlHandle url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    return Parse(url.get());
}

bool IsAllowed(const UrlParts& parts)
{
    return parts.scheme == "https" ||
           (parts.scheme == "http" && parts.host == "127.0.0.1" && AcceptsLocalHttpUpdateSite());
}

}  // namespace

// The program's own definition: plain http is never an update site. Only a test
// program links a definition of its own (for its local server), which replaces
// this one at link time.
[[gnu::weak]] bool AcceptsLocalHttpUpdateSite() { return false; }

std::string CheckUpdateSite(const std::string& site)
{
    const std::optional<UrlParts> parts = ParseAbsolute(Utils::Trim(site));
    if (!parts || !IsAllowed(*parts))
        return "The update site must be an https address:\n\n" + site;
    return {};
}

ResolvedAddress ResolveUpdateAddress(const std::string& reference, const std::string& site)
{
    ResolvedAddress resolved;
    resolved.ErrorText = CheckUpdateSite(site);
    if (!resolved.ErrorText.empty())
        return resolved;
    std::string base = Utils::Trim(site);
    if (base.back() != '/')
        base += '/';
    UrlHandle url(curl_url());
    std::optional<UrlParts> siteParts;
    std::optional<UrlParts> parts;
    if (url && curl_url_set(url.get(), CURLUPART_URL, base.c_str(), 0) == CURLUE_OK) {
        siteParts = Parse(url.get());
        // Set on a handle that holds the site, a relative reference is resolved against it.
        if (!Utils::Trim(reference).empty() &&
            curl_url_set(url.get(), CURLUPART_URL, Utils::Trim(reference).c_str(), 0) == CURLUE_OK)
            parts = Parse(url.get());
    }
    if (!siteParts || !parts) {
        resolved.ErrorText = "Not a valid address: " + reference;
        return resolved;
    }
    // The site's own scheme, host and port: another port of the host may be another server.
    if (!IsAllowed(*parts) || parts->scheme != siteParts->scheme || parts->host != siteParts->host ||
        parts->port != siteParts->port) {
        resolved.ErrorText = "The address is not on the update site:\n\n" + parts->url;
        return resolved;
    }
    resolved.Address = parts->url;
    return resolved;
}

}  // namespace App
