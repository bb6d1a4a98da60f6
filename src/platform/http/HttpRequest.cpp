#include "platform/http/HttpRequest.h"

#include "platform/rtl/Exceptions.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <mutex>

namespace {

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

struct ReplySink {
    std::string Data;
    std::size_t Limit = 0;
    bool Overflow = false;
};

size_t WriteReply(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<ReplySink*>(user);
    const size_t length = size * count;
    if (length > sink->Limit - sink->Data.size()) {
        sink->Overflow = true;
        return 0; // anything but length stops the transfer
    }
    sink->Data.append(data, length);
    return length;
}

// Stops the transfer once no byte has moved either way for the time-out, however long
// the whole exchange takes.
struct StallWatch {
    std::chrono::milliseconds Timeout{0};
    std::chrono::steady_clock::time_point LastMove = std::chrono::steady_clock::now();
    curl_off_t Moved = 0;
};

int WatchProgress(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
    auto* watch = static_cast<StallWatch*>(user);
    const auto now = std::chrono::steady_clock::now();
    if (downloaded + uploaded != watch->Moved) {
        watch->Moved = downloaded + uploaded;
        watch->LastMove = now;
        return 0;
    }
    return now - watch->LastMove > watch->Timeout ? 1 : 0;
}

void InitCurl() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw EAbort("curl_global_init");
    });
}

void AppendHeader(std::unique_ptr<curl_slist, CurlDeleter>& list, const char* line) {
    curl_slist* grown = curl_slist_append(list.get(), line);
    if (!grown) throw EAbort("curl_slist_append");
    (void)list.release(); // grown now owns the old items
    list.reset(grown);
}

template <typename T>
void SetOption(CURL* handle, CURLoption option, T value) {
    if (curl_easy_setopt(handle, option, value) != CURLE_OK) throw EAbort("curl_easy_setopt");
}

} // namespace

THttpReply HttpPostRequest(const THttpPost& request) {
    InitCurl();
    std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    if (!handle) throw EAbort("curl_easy_init");
    CURL* h = handle.get();

    const std::string url =
        request.Scheme + "://" + request.Host + ":" + std::to_string(request.Port) + request.Path;

    std::unique_ptr<curl_slist, CurlDeleter> headers;
    for (const std::string& line : request.Headers)
        AppendHeader(headers, line.c_str());
    // The body goes out at once: no "100 Continue" handshake.
    AppendHeader(headers, "Expect:");

    ReplySink sink;
    sink.Limit = request.MaxReplySize;
    const long timeoutMs = request.TimeoutMs > 0 ? request.TimeoutMs : 1;

    SetOption(h, CURLOPT_URL, url.c_str());
    SetOption(h, CURLOPT_PROTOCOLS_STR, "http,https");
    SetOption(h, CURLOPT_NOSIGNAL, 1L);
    SetOption(h, CURLOPT_USERAGENT, request.Agent.c_str());
    SetOption(h, CURLOPT_POST, 1L);
    SetOption(h, CURLOPT_POSTFIELDS, request.Body.data());
    SetOption(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.Body.size()));
    SetOption(h, CURLOPT_HTTPHEADER, headers.get());
    SetOption(h, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    StallWatch watch;
    watch.Timeout = std::chrono::milliseconds(timeoutMs);
    SetOption(h, CURLOPT_NOPROGRESS, 0L);
    SetOption(h, CURLOPT_XFERINFOFUNCTION, WatchProgress);
    SetOption(h, CURLOPT_XFERINFODATA, &watch);
    SetOption(h, CURLOPT_WRITEFUNCTION, WriteReply);
    SetOption(h, CURLOPT_WRITEDATA, &sink);

    const CURLcode result = curl_easy_perform(h);
    if (sink.Overflow) throw EAbort("reply too large");
    if (result != CURLE_OK) throw EAbort(curl_easy_strerror(result));

    THttpReply reply;
    long status = 0;
    if (curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status > 0 &&
        status < 1000)
        reply.StatusCode = static_cast<int>(status);
    reply.Body = std::move(sink.Data);
    return reply;
}
