#pragma once
// What a session needs from the network beneath it: a listening endpoint, outgoing links,
// and the search for sessions. Links are stream sockets in non-blocking mode, so the
// session runs the same code over every provider: TCP/IP between machines, or socket pairs
// handed over inside one process.

#include "platform/rtl/Exceptions.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Every failure of the session transport; Message tells what failed.
TAV_EXCEPTION_CLASS(ESessionError, Exception);

struct TSessionEndpoint {
    uint32_t Ip = 0; // IPv4 in host order
    uint16_t Port = 0;
};

class TSessionListener {
  public:
    virtual ~TSessionListener() = default;
    // Readable while a link waits to be accepted.
    virtual int Handle() const = 0;
    // A waiting link, non-blocking, or -1; peerIp gets the far end's address.
    virtual int Accept(uint32_t& peerIp) = 0;
    virtual uint16_t Port() const = 0;
};

// Answers searches until destroyed.
class TSearchAnswerer {
  public:
    virtual ~TSearchAnswerer() = default;
};

// Turns a search datagram into the reply datagram, or an empty one for no reply.
using TSearchAnswer = std::function<std::vector<uint8_t>(const uint8_t* query, size_t size)>;
// Takes one reply; returns true when the search may stop.
using TSearchReplyHandler = std::function<bool(uint32_t fromIp, const uint8_t* reply, size_t)>;

class TSessionNetwork {
  public:
    virtual ~TSessionNetwork() = default;
    // A listener on the port (0: any free one); null when the port is taken.
    virtual std::unique_ptr<TSessionListener> Listen(uint16_t port) = 0;
    // Starts a link to the endpoint; -1 when it cannot even start. The link is writable once
    // connected; SO_ERROR then tells whether it failed.
    virtual int Connect(const TSessionEndpoint& to) = 0;
    // The address by which the far end of the link reached this machine.
    virtual uint32_t LocalIp(int fd) = 0;
    // Every IPv4 address of this machine; none where the provider has no addresses.
    virtual std::vector<uint32_t> LocalAddresses() = 0;
    // Answers searches sent to the port; null when the port is taken.
    virtual std::unique_ptr<TSearchAnswerer> AnswerSearches(uint16_t port,
                                                            TSearchAnswer answer) = 0;
    // Sends the query to the host (blank: broadcast) and hands every reply to onReply
    // until the time is up or onReply asks to stop.
    virtual void Search(const std::string& hostName, uint16_t port,
                        const std::vector<uint8_t>& query, int timeoutMs,
                        const TSearchReplyHandler& onReply) = 0;
};

// TCP links, UDP searches. A blank host name broadcasts to the given addresses, or when
// none are given to 255.255.255.255, every interface's broadcast address and the loopback's.
std::shared_ptr<TSessionNetwork> TcpSessionNetwork(std::vector<std::string> broadcastAddresses);
// Links and searches that never leave the process; a port names a listener.
std::shared_ptr<TSessionNetwork> InProcessSessionNetwork();

// Closes a link's descriptor; -1 is ignored.
void CloseLink(int fd);
