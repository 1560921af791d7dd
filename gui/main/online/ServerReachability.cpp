#include "gui/main/online/ServerReachability.h"

namespace App {

bool IsServerReachable(const std::string& address, const HttpLimits& limits, const HttpProgress& progress)
{
    const HttpResult result = HttpHead(address, limits, progress);
    return result.Status == 200 || result.Status == 302;
}

}  // namespace App
