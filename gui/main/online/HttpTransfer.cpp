/*
 * Each request runs to its end on the calling thread, on a libcurl easy handle of its own.
 * HttpHead and HttpGet put pointers to the caller's callbacks into a Transfer and hand it to
 * Perform, which sets the options, runs the transfer and turns the outcome into status, code and
 * text. Meanwhile libcurl reaches the same Transfer through WriteBody and ReportProgress, which
 * stop the request by their return value.
 */
#include "gui/main/online/HttpTransfer.h"

#include "app/VersionInfo.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace App {

namespace {

// The once flag makes threads that start their first requests together wait until the one global
// set-up is done.
void InitialiseCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

// Borrows the caller's callbacks, so it must not outlive the request. A HEAD leaves the sink null
// and the cap 0.
struct Transfer {
    CURL* curl = nullptr;
    const HttpBodySink* sink = nullptr;
    const HttpProgress* progress = nullptr;
    std::uint64_t maxBytes = 0;
    std::uint64_t received = 0;
    bool tooLarge = false;
};

// libcurl passes 1 as the second argument, so size is the byte count. Returning any other number
// than size ends the transfer with a write error.
std::size_t WriteBody(char* data, std::size_t, std::size_t size, void* user)
{
    Transfer& transfer = *static_cast<Transfer*>(user);
    long status = 0;
    curl_easy_getinfo(transfer.curl, CURLINFO_RESPONSE_CODE, &status);
    // An error page is not the file asked for.
    if (status != 200)
        return 0;
    // Chunked answers announce no size, so the cap is kept here too.
    if (transfer.maxBytes != 0 && transfer.received + size > transfer.maxBytes) {
        // With a cap of 1000 and 900 received, a piece of 200 stops here and never reaches the
        // sink. The flag lets Perform tell this stop from other write errors.
        transfer.tooLarge = true;
        return 0;
    }
    transfer.received += size;
    if (transfer.sink != nullptr && *transfer.sink && !(*transfer.sink)(data, size))
        return 0;
    return size;
}

// libcurl gives the total before the current count, the callback takes them the other way round. A
// return of 1 ends the transfer with the code HttpCancelledCode gives.
int ReportProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    const Transfer& transfer = *static_cast<const Transfer*>(user);
    if (transfer.progress == nullptr || !*transfer.progress)
        return 0;
    return (*transfer.progress)(static_cast<std::uint64_t>(now), static_cast<std::uint64_t>(total)) ? 0 : 1;
}

HttpResult Perform(const std::string& address, const HttpLimits& limits, bool head, Transfer& transfer)
{
    InitialiseCurl();
    HttpResult result;
    CurlHandle handle(curl_easy_init());
    if (!handle) {
        result.CurlCode = CURLE_FAILED_INIT;
        result.ErrorText = curl_easy_strerror(CURLE_FAILED_INIT);
        return result;
    }
    CURL* curl = handle.get();
    transfer.curl = curl;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const std::string agent = Utils::GetProductName() + "/" + Utils::GetVersionText();

    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its time-outs, which would be unsound with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.ConnectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.TotalTimeoutMs);
    if (limits.StallTimeoutSeconds > 0) {
        // Less than 1 byte per second over the whole period counts as a stall.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.StallTimeoutSeconds);
    }
    if (head) {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else {
        if (limits.MaxBytes != 0)
            curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.MaxBytes));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    }
    // Also called while nothing arrives, so that a cancel is heard during a stall.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &ReportProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);

    CURLcode code = curl_easy_perform(curl);
    // Read after a failure too: a 404 whose body WriteBody refused still reports its status.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.Status);
    if (transfer.tooLarge)
        code = CURLE_FILESIZE_EXCEEDED;
    result.CurlCode = code;
    // A GET answered with 404 gets "HTTP status 404" rather than the write error that ended it. A
    // HEAD leaves such a status to the caller without a text.
    if (result.Status != 0 && result.Status != 200 && !head)
        result.ErrorText = "HTTP status " + std::to_string(result.Status);
    else if (code != CURLE_OK)
        result.ErrorText = errorBuffer[0] != '\0' && code != CURLE_FILESIZE_EXCEEDED ? errorBuffer
                                                                                       : curl_easy_strerror(code);
    return result;
}

}  // namespace

HttpLimits QueryLimits(std::uint64_t maxBytes)
{
    HttpLimits limits;
    limits.MaxBytes = maxBytes;
    return limits;
}

int HttpTooLargeCode()
{
    return CURLE_FILESIZE_EXCEEDED;
}

int HttpCancelledCode()
{
    return CURLE_ABORTED_BY_CALLBACK;
}

HttpResult HttpHead(const std::string& address, const HttpLimits& limits, const HttpProgress& progress)
{
    Transfer transfer;
    // An omitted callback arrives as an empty function, not as null, which is why ReportProgress
    // tests both.
    transfer.progress = &progress;
    return Perform(address, limits, true, transfer);
}

HttpResult HttpGet(const std::string& address, const HttpLimits& limits, const HttpBodySink& sink,
                   const HttpProgress& progress)
{
    Transfer transfer;
    transfer.sink = &sink;
    transfer.progress = &progress;
    transfer.maxBytes = limits.MaxBytes;
    return Perform(address, limits, false, transfer);
}

}  // namespace App
