#pragma once
// HTTP requests of the update check through libcurl: HEAD and GET, redirects never
// followed, every request with a connect time-out and a total or a stall time-out,
// answers capped in size, a transfer cancelled from its progress callback. Callable
// from any thread; nothing here touches the GUI.

#include <cstdint>
#include <functional>
#include <string>

namespace App {

struct HttpLimits {
    long ConnectTimeoutMs = 10000;
    // The whole request, answer included; 0 for none.
    long TotalTimeoutMs = 30000;
    // Ends a transfer that moved no byte for this long; 0 for none.
    long StallTimeoutSeconds = 0;
    // The largest answer accepted; 0 for any size.
    std::uint64_t MaxBytes = 0;
};

// The HEAD request, the control file and the what's-new text: 10 s to connect, 30 s in all.
HttpLimits QueryLimits(std::uint64_t maxBytes = 0);

struct HttpResult {
    // libcurl's code (0 when the transfer went through).
    int CurlCode = 0;
    // The answer's status; 0 when no answer arrived.
    long Status = 0;
    // libcurl's text of its code, or "HTTP status 404".
    std::string ErrorText;

    // A GET succeeds with status 200 only.
    bool Succeeded() const { return CurlCode == 0 && Status == 200; }
    // The status for an answer other than 200, else libcurl's code.
    long ErrorCode() const { return Status != 0 && Status != 200 ? Status : CurlCode; }
};

// libcurl's code when the answer passed its size cap, or when a callback stopped it.
int HttpTooLargeCode();
int HttpCancelledCode();

// The answer arrives in pieces; false stops the transfer.
using HttpBodySink = std::function<bool(const char* data, std::size_t size)>;
// Bytes received and the announced size (0 while unknown); false cancels.
using HttpProgress = std::function<bool(std::uint64_t position, std::uint64_t size)>;

// http and https only; a redirect is answered as it came (302 stays 302).
HttpResult HttpHead(const std::string& address, const HttpLimits& limits, const HttpProgress& progress = {});
// Only a 200 answer reaches the sink; any other status ends the transfer.
HttpResult HttpGet(const std::string& address, const HttpLimits& limits, const HttpBodySink& sink,
                   const HttpProgress& progress = {});

}  // namespace App
