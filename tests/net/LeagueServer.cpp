/*
 * Runs a loopback HTTP league server for tests. The acceptor thread starts a thread per
 * connection, and each connection reads one request. It unwraps a "msg=" … "msgend" body into a
 * command, logs it, and answers it from in-memory players and games in the current mode. Then it
 * waits for the client to hang up. All shared state sits behind mutex_, and changed_ wakes every
 * waiter when commands, finished answers, the mode or stopping_ change.
 */
#include "net/LeagueServer.h"

#include "net/InternetUtil.h"
#include "platform/rtl/Text1251.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace testing_support {

namespace {

// Serve gives up once this much has arrived without a blank line ending the head; it also caps the
// bytes drained after the answer.
constexpr std::size_t HeaderLimit = 64 * 1024;
constexpr std::size_t BodyLimit = 4 * 1024 * 1024;
// Every poll wakes this often, so stopping_ is seen within about 50 ms.
constexpr int PollMs = 50;
// Counted from the start of each ReadMore call, so only a silence this long ends a read.
constexpr auto ReadTimeout = std::chrono::seconds(10);
// The answer to "gamelist;" while no game is open: any text without a row.
constexpr char NoGames[] = "none";

// Every semicolon splits, and empty fields are kept: "a;;b" gives {"a","","b"} and "" gives {""}.
// So the result always has at least one element, and Answer can read f[0] unchecked.
std::vector<std::string> SplitFields(const std::string& text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(';', start);
        fields.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return fields;
        start = end + 1;
    }
}

// The command is xored with the client's keystream, which is what encoding zero bytes
// gives; each pair of alphabet characters is one byte.
bool DecodeQuery(const std::string& text, std::string& command) {
    // Two characters per byte, so an odd length cannot be a whole command.
    if (text.size() % 2 != 0) return false;
    // The keystream is as long as the command, and its characters are read at the same positions
    // as the text's.
    const std::string keys = EncodeQuery(std::string(text.size() / 2, '\0'));
    auto value = [](char c) -> int {
        const char* at = std::strchr(QueryAlphabet, c);
        return c != '\0' && at ? static_cast<int>(at - QueryAlphabet) : -1;
    };
    command.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = value(text[i]), lo = value(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        // For example, a pair with positions 3 and 10 gives byte 3*16+10 = 58, which is xored with
        // the key built the same way from the keystream pair.
        const int key = value(keys[i]) * 16 + value(keys[i + 1]);
        command += static_cast<char>((hi * 16 + lo) ^ key);
    }
    return true;
}

// Starts after the request line and returns the first header whose name matches by SameText.
// Leading spaces of the value are dropped, but trailing ones are kept. A missing header gives "".
std::string HeaderValue(const std::string& head, const std::string& name) {
    std::size_t start = head.find("\r\n");
    // The head ends without "\r\n", so the last line's find gives npos. Setting start to npos then
    // ends the loop.
    while (start != std::string::npos && start + 2 < head.size()) {
        start += 2;
        const std::size_t end = head.find("\r\n", start);
        const std::string line = head.substr(start, end - start);
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos && SameText(line.substr(0, colon), name)) {
            const std::size_t value = line.find_first_not_of(' ', colon + 1);
            return value == std::string::npos ? "" : line.substr(value);
        }
        start = end;
    }
    return "";
}

// Reads at least one more byte into buffer; false on close, error, stop or time-out.
bool ReadMore(int socket, std::string& buffer, const std::atomic<bool>& stopping) {
    const auto deadline = std::chrono::steady_clock::now() + ReadTimeout;
    while (!stopping && std::chrono::steady_clock::now() < deadline) {
        pollfd p{socket, POLLIN, 0};
        // A failing poll gives up at once, and a quiet one loops to check the deadline and
        // stopping_.
        const int ready = poll(&p, 1, PollMs);
        if (ready < 0) return false;
        if (ready == 0) continue;
        char chunk[16384];
        const ssize_t got = recv(socket, chunk, sizeof chunk, 0);
        // Zero means the peer closed its side.
        if (got <= 0) return false;
        buffer.append(chunk, static_cast<std::size_t>(got));
        return true;
    }
    return false;
}

void SendAll(int socket, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL makes a closed peer fail the send instead of raising SIGPIPE in the test
        // process. A failure just stops sending.
        const ssize_t n = send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

std::string HttpResponse(int status, const std::string& body) {
    // Any status other than 200 or 401 is labelled "Bad Request".
    const char* reason = status == 200 ? "OK" : status == 401 ? "Unauthorized" : "Bad Request";
    return "HTTP/1.1 " + std::to_string(status) + " " + reason +
           "\r\nContent-Type: text/html; charset=windows-1251\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

} // namespace

LeagueServer::LeagueServer(uint16_t port) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    if (listener_ < 0) throw std::runtime_error("LeagueServer: socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    // Binding port 0 lets the system pick one, and getsockname reads back the one actually bound.
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(listener_);
        throw std::runtime_error("LeagueServer: bind");
    }
    port_ = ntohs(address.sin_port);
    // Started last, so AcceptLoop only sees a listener that is bound and listening.
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

LeagueServer::~LeagueServer() {
    // The notify wakes Serve threads held in Stall and Drip waits so they can return.
    stopping_ = true;
    changed_.notify_all();
    // The acceptor is joined first because it alone adds to connections_. After the join, the
    // vector no longer changes while it is iterated.
    acceptor_.join();
    for (std::thread& t : connections_)
        t.join();
    close(listener_);
}

std::string LeagueServer::Url() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/league/tavrion.php";
}

void LeagueServer::SetMode(Mode mode) {
    {
        std::lock_guard lock(mutex_);
        mode_ = mode;
    }
    changed_.notify_all();
}

void LeagueServer::SetRawReply(std::string body) {
    std::lock_guard lock(mutex_);
    rawReply_ = std::move(body);
}

void LeagueServer::SetDripInterval(std::chrono::milliseconds interval) {
    std::lock_guard lock(mutex_);
    dripInterval_ = interval;
}

bool LeagueServer::Drip(int socket, const std::string& response) {
    const std::size_t bodyStart = response.find("\r\n\r\n") + 4;
    SendAll(socket, response.substr(0, bodyStart));
    for (std::size_t i = bodyStart; i < response.size(); ++i) {
        {
            // The interval is read under the lock before each byte, so SetDripInterval takes
            // effect during a drip. The wait returns true only when stopping_ is set.
            std::unique_lock lock(mutex_);
            if (changed_.wait_for(lock, dripInterval_, [&] { return stopping_.load(); }))
                return false;
        }
        // Sent outside the lock so other threads can log and wait between bytes.
        if (send(socket, response.data() + i, 1, MSG_NOSIGNAL) != 1) return false;
    }
    return true;
}

std::vector<std::string> LeagueServer::Commands() const {
    std::lock_guard lock(mutex_);
    return commands_;
}

bool LeagueServer::WaitForCommands(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return commands_.size() >= count; });
}

bool LeagueServer::WaitForFinished(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return finished_ >= count; });
}

std::vector<LeagueServer::Request> LeagueServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void LeagueServer::AddPlayer(const std::string& name, const std::string& password, double rating) {
    std::lock_guard lock(mutex_);
    players_.push_back({name, password, rating});
}

std::vector<LeagueServer::Game> LeagueServer::Games() const {
    std::lock_guard lock(mutex_);
    return games_;
}

std::vector<std::vector<std::string>> LeagueServer::Results() const {
    std::lock_guard lock(mutex_);
    return results_;
}

void LeagueServer::AcceptLoop() {
    while (!stopping_) {
        pollfd p{listener_, POLLIN, 0};
        // A timeout or an error just loops, so a stop request is seen between polls.
        if (poll(&p, 1, PollMs) <= 0) continue;
        const int socket = accept(listener_, nullptr, nullptr);
        if (socket < 0) continue;
        // Each connection thread stays in connections_ until the destructor joins it.
        connections_.emplace_back([this, socket] {
            Serve(socket);
            close(socket);
        });
    }
}

void LeagueServer::Serve(int socket) {
    std::string data;
    std::size_t headEnd;
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
        if (data.size() > HeaderLimit || !ReadMore(socket, data, stopping_)) return;
    }
    const std::string head = data.substr(0, headEnd);
    std::size_t bodyLength = 0;
    // A missing or non-numeric Content-Length makes stoul throw, and the body is then taken as
    // empty.
    try {
        bodyLength = std::stoul(HeaderValue(head, "Content-Length"));
    } catch (const std::exception&) {
        bodyLength = 0;
    }
    if (bodyLength > BodyLimit) {
        SendAll(socket, HttpResponse(400, ""));
        return;
    }
    // The left side counts body bytes received so far. Bytes past bodyLength are read but dropped
    // by the substr below.
    while (data.size() - headEnd - 4 < bodyLength)
        if (!ReadMore(socket, data, stopping_)) return;

    Request request;
    const std::string requestLine = head.substr(0, head.find("\r\n"));
    std::istringstream(requestLine) >> request.Method >> request.Path;
    request.ContentType = HeaderValue(head, "Content-Type");
    request.UserAgent = HeaderValue(head, "User-Agent");
    request.Body = data.substr(headEnd + 4, bodyLength);

    std::string command;
    const std::string& body = request.Body;
    // Ten is the size of the two markers alone: "msg=ABmsgend" leaves "AB" to decode.
    const bool framed = body.size() >= 10 && body.compare(0, 4, "msg=") == 0 &&
                        body.compare(body.size() - 6, 6, "msgend") == 0;
    const bool decoded = framed && DecodeQuery(body.substr(4, body.size() - 10), command);
    Mode mode;
    std::string raw;
    {
        // Every request is logged, even one that will not decode, but only decoded ones go into
        // commands_. The notify wakes WaitForCommands.
        std::unique_lock lock(mutex_);
        requests_.push_back(request);
        if (decoded) commands_.push_back(command);
        changed_.notify_all();
        // In Stall the request stays here until SetMode picks another mode or the server stops. A
        // stop returns without any answer.
        changed_.wait(lock, [&] { return stopping_ || mode_ != Mode::Stall; });
        if (stopping_) return;
        // Mode and raw body are copied under the lock, so later changes do not alter this reply.
        mode = mode_;
        raw = rawReply_;
    }
    // An undecodable body gets 400 whatever the mode.
    if (!decoded) {
        SendAll(socket, HttpResponse(400, ""));
        return;
    }
    // Called after the lock is released, because Answer locks mutex_ itself and std::mutex is not
    // recursive.
    const std::string answer = Answer(command);
    switch (mode) {
    case Mode::Unauthorized:
        SendAll(socket, HttpResponse(401, "msg=" + answer + "msgend"));
        break;
    case Mode::NoFrame:
        SendAll(socket, HttpResponse(200, answer));
        break;
    case Mode::Raw:
        SendAll(socket, HttpResponse(200, raw));
        break;
    case Mode::Drip:
        // A drip cut short by a stop or a failed send is not counted in finished_.
        if (!Drip(socket, HttpResponse(200, "msg=" + answer + "msgend"))) return;
        break;
    case Mode::Normal:
    case Mode::Stall:
        SendAll(socket, HttpResponse(200, "msg=" + answer + "msgend"));
        break;
    }
    // Let the client read everything before the socket closes.
    shutdown(socket, SHUT_WR);
    std::string rest;
    // Drains until the client closes, 10 s pass in silence, the server stops, or HeaderLimit bytes
    // have come.
    while (ReadMore(socket, rest, stopping_) && rest.size() < HeaderLimit) {
    }
    {
        std::lock_guard lock(mutex_);
        // Counted only after the drain, so WaitForFinished means the client has also hung up.
        ++finished_;
    }
    changed_.notify_all();
}

// The returned pointer is into games_, so it is valid only while mutex_ is held and nothing is
// added or erased. The same holds for FindPlayer with players_.
LeagueServer::Game* LeagueServer::FindGame(const std::string& guid) {
    for (Game& g : games_)
        if (SameText(g.Guid, guid)) return &g;
    return nullptr;
}

LeagueServer::Player* LeagueServer::FindPlayer(const std::string& name) {
    for (Player& p : players_)
        if (SameText(p.Name, name)) return &p;
    return nullptr;
}

std::string LeagueServer::Answer(const std::string& command) {
    const std::vector<std::string> f = SplitFields(command);
    const std::string& word = f[0];
    // has(n) means at least n fields after the command word.
    auto has = [&](std::size_t count) { return f.size() >= count + 1; };
    // Unparsable text gives 0 instead of throwing.
    auto number = [](const std::string& text) {
        try {
            return std::stoi(text);
        } catch (const std::exception&) {
            return 0;
        }
    };
    std::lock_guard lock(mutex_);

    if (word == "gamelist") {
        // Each row is name;guid;address;year;language;player count, ended by "~".
        if (!has(1) || f[1] != LeagueClientVersion) return "error version";
        std::string rows;
        for (const Game& g : games_)
            rows += g.Name + ";" + g.Guid + ";" + g.Address + ";" + std::to_string(g.Year) + ";" +
                    g.Language + ";" + std::to_string(g.Players.size()) + "~";
        // An empty reply means no connection to the client: a list of no games says so.
        return rows.empty() ? NoGames : rows;
    }
    if (word == "playernew" && has(2)) {
        if (FindPlayer(f[1])) return "error";
        players_.push_back({f[1], f[2], 0});
        return "ok";
    }
    if (word == "playercheck" && has(2)) {
        const Player* p = FindPlayer(f[1]);
        if (!p) return "error_player";
        return p->Password == f[2] ? "ok" : "error_password";
    }
    // The fields are 1 name, 2 guid, 3 address, 4 player, 5 password and 6 language. Names must be
    // unique by SameText, but guids are not checked.
    if (word == "gamecreate" && has(6)) {
        const Player* p = FindPlayer(f[4]);
        if (!p) return "error_player";
        if (p->Password != f[5]) return "error_password";
        for (const Game& g : games_)
            if (SameText(g.Name, f[1])) return "error_game";
        // The creator becomes the first player, and the year starts at 0 until a gameupdate.
        games_.push_back({f[1], f[2], f[3], f[6], 0, {f[4]}});
        return "ok";
    }
    if (word == "gameuserlist" && has(1)) {
        const Game* g = FindGame(f[1]);
        // An unknown game gives an empty reply rather than an error word.
        if (!g) return "";
        std::string rows;
        int n = 0;
        for (const std::string& name : g->Players) {
            const Player* p = FindPlayer(name);
            std::ostringstream rating;
            rating << (p ? p->Rating : 0.0);
            // Rows are numbered from 1, and an unregistered player shows rating 0. For example,
            // Vera at 1500 first gives "1;Vera;1500~".
            rows += std::to_string(++n) + ";" + name + ";" + rating.str() + "~";
        }
        return rows;
    }
    if (word == "gameupdate" && has(4)) {
        Game* g = FindGame(f[1]);
        if (!g) return "error";
        g->Address = f[2];
        // A non-numeric year is stored as 0.
        g->Year = number(f[3]);
        g->Language = f[4];
        return "ok";
    }
    if (word == "gameuserupdate" && has(2)) {
        Game* g = FindGame(f[1]);
        if (!g) return "error";
        const bool listed = std::any_of(g->Players.begin(), g->Players.end(),
                                        [&](const std::string& n) { return SameText(n, f[2]); });
        // A player already listed is not added twice, and the answer is still "ok".
        if (!listed) g->Players.push_back(f[2]);
        return "ok";
    }
    if (word == "gameuserdelete" && has(2)) {
        Game* g = FindGame(f[1]);
        if (!g) return "error";
        std::erase_if(g->Players, [&](const std::string& n) { return SameText(n, f[2]); });
        return "ok";
    }
    if (word == "gamedestroy" && has(1)) {
        // Answers "ok" even when no game has that guid.
        std::erase_if(games_, [&](const Game& g) { return SameText(g.Guid, f[1]); });
        return "ok";
    }
    if (word == "canbreakplayer" && has(2)) {
        const Game* g = FindGame(f[1]);
        if (!g) return "0";
        const bool listed = std::any_of(g->Players.begin(), g->Players.end(),
                                        [&](const std::string& n) { return SameText(n, f[2]); });
        return listed ? "1" : "0";
    }
    // has(1) is checked first, so f.size() - 2 cannot underflow. Fields past the guid must come in
    // fours: "gameend;G;a;b;c;d" has 6 fields and passes, while 5 fields fall through to "error".
    // The whole field list, command word included, goes into results_.
    if (word == "gameend" && has(1) && (f.size() - 2) % 4 == 0) {
        results_.push_back(f);
        std::erase_if(games_, [&](const Game& g) { return SameText(g.Guid, f[1]); });
        return "ok";
    }
    // Unknown words, and known ones with too few fields, end here.
    return "error";
}

} // namespace testing_support
