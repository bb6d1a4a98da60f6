#pragma once
// A league server for the tests: HTTP on a loopback port, decodes each posted command,
// keeps players and games in memory and answers the league's commands the way the
// client's callers expect. It logs every decoded command, and can be told to answer
// 401, to answer without the "msg=" frame, to send a body of its own, to stall, or to
// send its answer a byte at a time.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class LeagueServer {
  public:
    enum class Mode {
        Normal,       // 200 with the framed answer
        Unauthorized, // 401 with the framed answer
        NoFrame,      // 200 with the bare answer, no "msg=" ... "msgend"
        Raw,          // 200 with the body given to SetRawReply
        Stall,        // reads the request and answers once the mode changes
        Drip,         // 200 with the framed answer, its body a byte at a time
    };

    struct Request {
        std::string Method, Path, ContentType, UserAgent, Body;
    };

    struct Game {
        std::string Name, Guid, Address, Language;
        int Year = 0;
        std::vector<std::string> Players;
    };

    // Listens on 127.0.0.1 at the port given, or at one the system picks.
    explicit LeagueServer(uint16_t port = 0);
    ~LeagueServer();
    LeagueServer(const LeagueServer&) = delete;
    LeagueServer& operator=(const LeagueServer&) = delete;

    int Port() const { return port_; }
    std::string Url() const;

    void SetMode(Mode mode);
    void SetRawReply(std::string body);
    // The pause before each byte of the body in Drip mode.
    void SetDripInterval(std::chrono::milliseconds interval);

    // The decoded commands in the order they arrived.
    std::vector<std::string> Commands() const;
    bool WaitForCommands(std::size_t count, std::chrono::milliseconds timeout) const;
    std::vector<Request> Requests() const;
    // Waits until count answers have been sent and their clients have hung up.
    bool WaitForFinished(std::size_t count, std::chrono::milliseconds timeout) const;

    // The league's state, for checking and for setting up.
    void AddPlayer(const std::string& name, const std::string& password, double rating);
    std::vector<Game> Games() const;
    // The field lists of the "gameend;" commands received.
    std::vector<std::vector<std::string>> Results() const;

    // The league's answer to one decoded command.
    std::string Answer(const std::string& command);

  private:
    struct Player {
        std::string Name, Password;
        double Rating = 0;
    };

    void AcceptLoop();
    void Serve(int socket);
    // Sends the response's head, then its body a byte each drip interval; false when the
    // client went away or the server stops.
    bool Drip(int socket, const std::string& response);
    Game* FindGame(const std::string& guid);
    Player* FindPlayer(const std::string& name);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::vector<std::thread> connections_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Mode mode_ = Mode::Normal;
    std::string rawReply_;
    std::chrono::milliseconds dripInterval_{1000};
    std::vector<std::string> commands_;
    std::vector<Request> requests_;
    std::size_t finished_ = 0;
    std::vector<Player> players_;
    std::vector<Game> games_;
    std::vector<std::vector<std::string>> results_;
};

} // namespace testing_support
