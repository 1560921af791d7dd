/*
 * Turns one HEAD request into a cause text that is empty exactly when the server is reachable, so
 * the yes-or-no check just tests that text.
 */
#include "gui/main/online/ServerReachability.h"

namespace App {

std::string ServerUnreachableCause(const std::string& address, const HttpLimits& limits, const HttpProgress& progress)
{
    const HttpResult result = HttpHead(address, limits, progress);
    if (result.Status == 200 || result.Status == 302)
        return {};
    if (result.Status != 0)
        return "HTTP status " + std::to_string(result.Status);
    // Must not be empty, since an empty cause reads as reachable.
    return result.ErrorText.empty() ? "No answer" : result.ErrorText;
}

bool IsServerReachable(const std::string& address, const HttpLimits& limits, const HttpProgress& progress)
{
    return ServerUnreachableCause(address, limits, progress).empty();
}

}  // namespace App
