#pragma once
// One HTTP POST request over libcurl, in place of the platform's internet library.

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

struct THttpPost {
    std::string Scheme; // "http" or "https"
    std::string Host;   // as written in a URL: a name, an IPv4 address or a bracketed IPv6 one
    int Port = 80;
    std::string Path; // starts with "/"
    std::string Agent;
    std::vector<std::string> Headers; // "Name: value"
    std::string Body;
    // Bounds the connection set-up, and any wait during which no byte moves either way.
    int TimeoutMs = 5000;
    // Bounds the whole exchange, however slowly its bytes come (0: no bound).
    int TotalTimeoutMs = 0;
    // Another thread sets it to end the request: it stops within about 50 ms.
    const std::atomic<bool>* Cancel = nullptr;
    // A reply body longer than this fails the request instead of growing without end.
    std::size_t MaxReplySize = 1 << 20;
};

struct THttpReply {
    int StatusCode = 0; // 0 when the server's status line could not be read
    std::string Body;
};

// Sends the request and reads the whole reply. Every failure (no connection, time-out,
// a reply over MaxReplySize, an unsupported scheme) raises EAbort naming what failed; a
// cancelled request raises EAbort("cancelled").
THttpReply HttpPostRequest(const THttpPost& request);
