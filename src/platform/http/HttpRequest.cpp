/*
 * Sends one HTTP or HTTPS POST with libcurl and returns the body and status code. The transfer
 * runs through a multi handle in slices, so that a cancel flag can be polled between them. The
 * reply is collected up to a size limit, and a progress callback stops the transfer once nothing
 * has moved for the time-out. Any failure raises EAbort.
 */
#include "platform/http/HttpRequest.h"

#include "platform/rtl/Exceptions.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <mutex>

namespace {

// How often a running request looks whether it was cancelled.
constexpr int CancelPollMs = 50;

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// CURLM and CURL may be the same type, so the multi handle has a deleter of its own.
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

// The easy handle's stay in a multi handle; it must leave before either is cleaned up.
class Attachment {
  public:
    Attachment(CURLM* multi, CURL* easy) : multi_(multi), easy_(easy) {
        if (curl_multi_add_handle(multi, easy) != CURLM_OK) throw EAbort("curl_multi_add_handle");
    }
    ~Attachment() { curl_multi_remove_handle(multi_, easy_); }
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

  private:
    CURLM* multi_;
    CURL* easy_;
};

// Runs the transfer in slices, so that a cancel is seen between them; the transfer's result.
CURLcode Perform(CURL* easy, const std::atomic<bool>* cancel) {
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!multi) throw EAbort("curl_multi_init");
    // Declared after multi, so it is destroyed first and the easy handle leaves before
    // curl_multi_cleanup runs.
    const Attachment attachment(multi.get(), easy);
    for (;;) {
        if (cancel && cancel->load()) throw EAbort("cancelled");
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK)
            throw EAbort("curl_multi_perform");
        if (running == 0) break;
        // Waits at most CancelPollMs, which bounds how late a cancel is seen.
        if (curl_multi_poll(multi.get(), nullptr, 0, CancelPollMs, nullptr) != CURLM_OK)
            throw EAbort("curl_multi_poll");
    }
    int queued = 0;
    // The result comes from this handle's done message; when there is none, the call throws.
    while (const CURLMsg* message = curl_multi_info_read(multi.get(), &queued))
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
            return message->data.result;
    throw EAbort("curl_multi_info_read");
}

struct ReplySink {
    std::string Data;
    std::size_t Limit = 0;
    bool Overflow = false;
};

size_t WriteReply(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<ReplySink*>(user);
    const size_t length = size * count;
    // The chunk is compared with the room left rather than with Data.size() + length, so the sum
    // cannot overflow. Example: with Limit 10 and 8 held, a 3-byte chunk overflows; with Limit 0,
    // any bytes overflow.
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

// Any change in the bytes moved restarts the clock. A non-zero return aborts the transfer once
// nothing has moved for longer than Timeout, counted from the StallWatch's creation.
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

// If curl_global_init throws, the flag stays unset and the next request tries again.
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
    // At least 1 ms; it serves both as the connect time-out and as the stall time.
    const long timeoutMs = request.TimeoutMs > 0 ? request.TimeoutMs : 1;

    SetOption(h, CURLOPT_URL, url.c_str());
    SetOption(h, CURLOPT_PROTOCOLS_STR, "http,https");
    SetOption(h, CURLOPT_NOSIGNAL, 1L);
    SetOption(h, CURLOPT_USERAGENT, request.Agent.c_str());
    SetOption(h, CURLOPT_POST, 1L);
    // libcurl reads the body from request.Body without copying it, and the explicit size lets the
    // body hold zero bytes.
    SetOption(h, CURLOPT_POSTFIELDS, request.Body.data());
    SetOption(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.Body.size()));
    SetOption(h, CURLOPT_HTTPHEADER, headers.get());
    SetOption(h, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    if (request.TotalTimeoutMs > 0)
        SetOption(h, CURLOPT_TIMEOUT_MS, static_cast<long>(request.TotalTimeoutMs));
    StallWatch watch;
    watch.Timeout = std::chrono::milliseconds(timeoutMs);
    // Without it, libcurl does not call WatchProgress.
    SetOption(h, CURLOPT_NOPROGRESS, 0L);
    SetOption(h, CURLOPT_XFERINFOFUNCTION, WatchProgress);
    SetOption(h, CURLOPT_XFERINFODATA, &watch);
    SetOption(h, CURLOPT_WRITEFUNCTION, WriteReply);
    SetOption(h, CURLOPT_WRITEDATA, &sink);

    const CURLcode result = Perform(h, request.Cancel);
    // Checked first, because a refused chunk also makes libcurl report a write error.
    if (sink.Overflow) throw EAbort("reply too large");
    if (result != CURLE_OK) throw EAbort(curl_easy_strerror(result));

    THttpReply reply;
    long status = 0;
    // Only codes from 1 to 999 are kept; otherwise StatusCode stays at its default.
    if (curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status > 0 &&
        status < 1000)
        reply.StatusCode = static_cast<int>(status);
    reply.Body = std::move(sink.Data);
    return reply;
}
