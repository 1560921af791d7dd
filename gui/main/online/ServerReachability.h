#pragma once
// Whether the update server can be reached: one HTTP HEAD request to the check
// address, the redirect it may answer with not followed.

#include "gui/main/online/HttpTransfer.h"

#include <string>

namespace App {

// True when the address answered the HEAD request with status 200 or 302; any
// other status, no answer, a refused connection or a time-out gives false. The
// progress callback may cancel the request (false).
bool IsServerReachable(const std::string& address, const HttpLimits& limits = QueryLimits(),
                       const HttpProgress& progress = {});
// The same check; empty when the server answered so, else why not: libcurl's
// text ("SSL certificate problem: self-signed certificate", a time-out) or
// "HTTP status 404".
std::string ServerUnreachableCause(const std::string& address, const HttpLimits& limits = QueryLimits(),
                                   const HttpProgress& progress = {});

}  // namespace App
