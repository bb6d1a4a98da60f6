/*
 * Tests the league client helpers in three layers: pure text helpers, the HTTP exchange with a
 * loopback LeagueServer, and the time limits and cancellation of that exchange. The text helpers
 * are EncodeQuery's keystream hex, league name checks, GUID text, URL splitting into a THttpPost
 * and the msg=…msgend frame. The server records every request, decoded command and game result,
 * and its modes (Unauthorized, NoFrame, Raw, Stall, Drip) give failing or slow replies. Every
 * failing path through QueryHttp is expected to give an empty reply, not an exception. Timed tests
 * bound the elapsed seconds to check the step time-out, the overall cap and cancellation.
 */
#include "net/InternetUtil.h"

#include "common/TestPorts.h"
#include "net/LeagueServer.h"
#include "platform/http/HttpRequest.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Text1251.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

using testing_support::LeagueServer;
using Clock = std::chrono::steady_clock;

namespace {

// The steady clock keeps the bounds below safe from changes to the wall clock.
double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Each test gets a new loopback league server, whose Requests, Commands and Results record what
// arrived.
class LeagueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The loopback server must be reached directly, whatever proxy the machine has.
        for (const char* name :
             {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(name);
    }
    LeagueServer server;
};

} // namespace

// Each byte is XORed with the next keystream byte and written as two upper-case hex digits, and
// the keystream starts the same on every call, whatever the input; for example 'g' is 0x67, and
// 0x67 ^ 0xE1 = 0x86.
TEST(EncodeQueryTest, KeystreamAndCommandMatchHandComputedValues) {
    // Zero bytes show the keystream itself: 0x4E -> E1 -> 90 -> 0B -> C2 -> E5.
    EXPECT_EQ(EncodeQuery(std::string(5, '\0')), "E1900BC2E5");
    // 'g'^E1, 'a'^90, 'm'^0B, 'e'^C2
    EXPECT_EQ(EncodeQuery("game"), "86F166A7");
    EXPECT_EQ(EncodeQuery(""), "");
    // Bytes above 0x7F are taken as unsigned: 0xFF ^ 0xE1 gives the two digits 1E, not a
    // sign-extended value.
    const std::string high = "\xFF\x80\x7F";
    EXPECT_EQ(EncodeQuery(high), "1E1074"); // FF^E1, 80^90, 7F^0B
    // The output is twice the input's length: the 13 bytes of "gamelist;4.5h" give 26 characters.
    EXPECT_EQ(EncodeQuery("gamelist;4.5h").size(), 26u);
}

// A valid name has at least one character other than a space and holds only Latin letters, digits,
// spaces and = + - _ [ ]. Tabs, dots, ";", "~", Cyrillic letters and an embedded NUL are refused;
// the NUL case is built with an explicit length so that the byte reaches the check.
TEST(IsValidLeagueNameTest, Table) {
    const struct {
        std::string text;
        bool valid;
    } cases[] = {
        {"Player_1", true},
        {"  Ivan Petrov  ", true},
        {"=+-_[]", true},
        {"abcdefghijkl", true},
        {"", false},
        {"   ", false},
        {"semi;colon", false},
        {"til~de", false},
        {"tab\tname", false},
        {"Иван"_cp, false},
        {std::string("nul\0x", 5), false},
        {"dot.name", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidLeagueName(c.text), c.valid) << c.text;
}

// Two new GUIDs differ, and each is written as 36 characters of upper-case hex and hyphens that
// parse back to the same GUID. Lower-case digits parse too but are written back in upper case; D1
// holds the first group as a number, and D4[7] the last byte.
TEST(LeagueGuidTest, TextFormRoundTrips) {
    const TGUID a = NewGUID();
    const TGUID b = NewGUID();
    EXPECT_NE(a, b);
    const std::string text = GUIDToStr(a);
    ASSERT_EQ(text.size(), 36u);
    EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF-"), std::string::npos) << text;
    EXPECT_EQ(StrToGUID(text), a);

    const TGUID known = StrToGUID("01234567-89ab-CDEF-0011-223344556677");
    EXPECT_EQ(known.D1, 0x01234567u);
    EXPECT_EQ(known.D4[7], 0x77);
    EXPECT_EQ(GUIDToStr(known), "01234567-89AB-CDEF-0011-223344556677");
}

// Empty text, braces, a short last group, wrong grouping and a non-hex digit are all refused, with
// a message that names the rejected text.
TEST(LeagueGuidTest, MalformedTextRaisesNamingIt) {
    for (const std::string text :
         {"", "{01234567-89AB-CDEF-0011-223344556677}", "01234567-89AB-CDEF-0011-22334455667",
          "0123456789AB-CDEF-0011-2233-44556677", "01234567-89AB-CDEF-0011-22334455667G"}) {
        try {
            StrToGUID(text);
            ADD_FAILURE() << text << " was accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, "StrToGUID(" + text + ")");
        }
    }
}

// The scheme is lower-cased, the port defaults to 80 for http and 443 for https, the path keeps
// its query, backslashes become slashes, and an IPv6 host keeps its brackets.
TEST(CrackLeagueUrlTest, SplitsAddress) {
    const struct {
        std::string url, scheme, host;
        int port;
        std::string path;
    } cases[] = {
        {"http://league.example.org/tavrion.php", "http", "league.example.org", 80, "/tavrion.php"},
        {"HTTP://127.0.0.1:8080/a/b?x=1", "http", "127.0.0.1", 8080, "/a/b?x=1"},
        {"https://host/", "https", "host", 443, "/"},
        {"http://host:81\\dir\\tavrion.php", "http", "host", 81, "/dir/tavrion.php"},
        {"http://[::1]:9000/x", "http", "[::1]", 9000, "/x"},
    };
    for (const auto& c : cases) {
        THttpPost request;
        CrackLeagueUrl(c.url, request);
        EXPECT_EQ(request.Scheme, c.scheme) << c.url;
        EXPECT_EQ(request.Host, c.host) << c.url;
        EXPECT_EQ(request.Port, c.port) << c.url;
        EXPECT_EQ(request.Path, c.path) << c.url;
    }
}

// Refusals come from two stages: "url" when the host is empty or no path follows it, and
// "InternetCrackUrl" for a missing or unknown scheme; a port that is 0, above 65535, empty or not
// a number; user information; a space in the host; or a bracket left open or followed by other
// characters.
TEST(CrackLeagueUrlTest, RefusesMalformedAddresses) {
    const struct {
        std::string url, step;
    } cases[] = {
        {"http://league.example.org", "url"},
        {"http:///tavrion.php", "url"},
        {"http://:80/x", "url"},
        {"league.example.org/tavrion.php", "InternetCrackUrl"},
        {"ftp://host/x", "InternetCrackUrl"},
        {"http://host:0/x", "InternetCrackUrl"},
        {"http://host:65536/x", "InternetCrackUrl"},
        {"http://host:/x", "InternetCrackUrl"},
        {"http://host:8o/x", "InternetCrackUrl"},
        {"http://user@host/x", "InternetCrackUrl"},
        {"http://a b/x", "InternetCrackUrl"},
        {"http://[::1/x", "InternetCrackUrl"},
        {"http://[::1]x/y", "InternetCrackUrl"},
    };
    for (const auto& c : cases) {
        THttpPost request;
        try {
            CrackLeagueUrl(c.url, request);
            ADD_FAILURE() << c.url << " was accepted";
        } catch (const EAbort& e) {
            EXPECT_EQ(e.Message, c.step) << c.url;
        }
    }
}

// The text runs from the first "msg=" to the first "msgend" after it, and a missing start or end
// gives "". So "msgend msg=late" is empty, and a second "msg=" inside the frame is kept as text.
TEST(LeagueReplyTextTest, TakesTheTextInsideTheFrame) {
    const struct {
        std::string body, text;
    } cases[] = {
        {"<html>msg=okmsgend</html>", "ok"},
        {"msg=a;b~c;d~msgend", "a;b~c;d~"},
        {"msg=x", ""},
        {"msgend", ""},
        {"msg=msgend", ""},
        {"msg=1msgend", "1"},
        {"msgend msg=late", ""},
        {"msg=first msgend msg=second msgend", "first "},
        {"msg=msg=nested msgend", "msg=nested "},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeagueReplyText(c.body), c.text) << c.body;
}

// A command with Cyrillic bytes and an empty command are both sent; the server answers "error" to
// each and decodes each back to the exact command. The body is framed even when the command is
// empty.
TEST_F(LeagueTest, RequestCarriesTheEncodedCommand) {
    const std::string command = "gameupdate;ABC;127.0.0.1;3;" + "Русский"_cp;
    EXPECT_EQ(QueryHttp(server.Url(), command), "error");
    EXPECT_EQ(QueryHttp(server.Url(), ""), "error");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Method, "POST");
    EXPECT_EQ(requests[0].Path, "/league/tavrion.php");
    EXPECT_EQ(requests[0].ContentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].UserAgent, "Tavrion");
    EXPECT_EQ(requests[0].Body, "msg=" + EncodeQuery(command) + "msgend");
    EXPECT_EQ(requests[1].Body, "msg=msgend");
    EXPECT_EQ(server.Commands(), (std::vector<std::string>{command, ""}));
}

// The steps share one server state in order, so each reply depends on those before it. Player and
// game names clash whatever their case, "none" means no games, and canbreakplayer gives 1 while
// Olga is in the game and 0 after her removal. gameend both records a result and removes the game.
TEST_F(LeagueTest, EveryCommandRoundTrips) {
    const std::string url = server.Url();
    const std::string guid = "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9";
    const std::string lang = "Русский"_cp;
    struct Step {
        std::string command, reply;
    };
    const Step steps[] = {
        {"gamelist;4.5h", "none"},
        {"gamelist;4.4", "error version"},
        {"playernew;Ivan;secret", "ok"},
        {"playernew;ivan;other", "error"},
        {"playernew;Olga;pw", "ok"},
        {"playercheck;Ivan;secret", "ok"},
        {"playercheck;Nobody;x", "error_player"},
        {"playercheck;Ivan;wrong", "error_password"},
        {"gamecreate;Battle;" + guid + ";10.0.0.7;Nobody;x;" + lang, "error_player"},
        {"gamecreate;Battle;" + guid + ";10.0.0.7;Ivan;wrong;" + lang, "error_password"},
        {"gamecreate;Battle;" + guid + ";10.0.0.7;Ivan;secret;" + lang, "ok"},
        {"gamecreate;battle;" + guid + ";10.0.0.7;Olga;pw;" + lang, "error_game"},
        {"gameuserupdate;" + guid + ";Olga;0", "ok"},
        {"gameupdate;" + guid + ";10.0.0.8;12;" + lang, "ok"},
        {"gamelist;4.5h", "Battle;" + guid + ";10.0.0.8;12;" + lang + ";2~"},
        {"gameuserlist;" + guid, "1;Ivan;0~2;Olga;0~"},
        {"canbreakplayer;" + guid + ";olga", "1"},
        {"gameuserdelete;" + guid + ";Olga", "ok"},
        {"canbreakplayer;" + guid + ";olga", "0"},
        {"gameend;" + guid + ";Ivan;2;1;Olga;Olga;1;0;", "ok"},
        {"gamelist;4.5h", "none"},
        {"gamecreate;Again;" + guid + ";10.0.0.7;Ivan;secret;" + lang, "ok"},
        {"gamedestroy;" + guid, "ok"},
        {"gamelist;4.5h", "none"},
        {"nonsense;1", "error"},
    };
    std::vector<std::string> sent;
    for (const Step& s : steps) {
        EXPECT_EQ(QueryHttp(url, s.command), s.reply) << s.command;
        sent.push_back(s.command);
    }
    EXPECT_EQ(server.Commands(), sent);
    const auto results = server.Results();
    ASSERT_EQ(results.size(), 1u);
    // The recorded result is the gameend command split at ";", including the empty field after the
    // trailing ";".
    EXPECT_EQ(results[0], (std::vector<std::string>{"gameend", guid, "Ivan", "2", "1", "Olga",
                                                    "Olga", "1", "0", ""}));
}

// The server takes any text as a game's GUID, and a real-number rating comes back in the user list
// as written, 1512.5.
TEST_F(LeagueTest, RatingsAreRealNumbers) {
    server.AddPlayer("Ivan", "pw", 1512.5);
    ASSERT_EQ(QueryHttp(server.Url(), "gamecreate;G;GUID1;1.2.3.4;Ivan;pw;Russian"), "ok");
    EXPECT_EQ(QueryHttp(server.Url(), "gameuserlist;GUID1"), "1;Ivan;1512.5~");
}

// Each kind of failure gives an empty reply rather than an exception, and text around the frame is
// ignored. The five commands are the first check and the four sent in the failing modes.
TEST_F(LeagueTest, FailuresGiveAnEmptyReply) {
    server.AddPlayer("Ivan", "pw", 0);
    const std::string command = "playercheck;Ivan;pw";
    ASSERT_EQ(QueryHttp(server.Url(), command), "ok");

    server.SetMode(LeagueServer::Mode::Unauthorized);
    EXPECT_EQ(QueryHttp(server.Url(), command), "");
    server.SetMode(LeagueServer::Mode::NoFrame);
    EXPECT_EQ(QueryHttp(server.Url(), command), "");
    server.SetMode(LeagueServer::Mode::Raw);
    server.SetRawReply("<p>Welcome</p>msg=okmsgend<p>bye</p>");
    EXPECT_EQ(QueryHttp(server.Url(), command), "ok");
    server.SetRawReply("msg=msgend");
    EXPECT_EQ(QueryHttp(server.Url(), command), "");
    EXPECT_EQ(server.Commands().size(), 5u);

    // No separator after the host: nothing is sent at all.
    EXPECT_EQ(QueryHttp("http://127.0.0.1:" + std::to_string(server.Port()), command), "");
    EXPECT_EQ(server.Commands().size(), 5u);

    // A port where nobody listens is refused at once, long before the five-second time-out.
    const std::string closed = std::to_string(testing_support::FreePort());
    const auto start = Clock::now();
    EXPECT_EQ(QueryHttp("http://127.0.0.1:" + closed + "/x", command), "");
    EXPECT_LT(SecondsSince(start), 2.5);
}

// LeagueReplyLimit bounds the whole body, frame included. LeagueReplyLimit - 10 characters plus
// the ten of "msg=" and "msgend" fill it exactly and pass, while one more character empties the
// reply; a body sixteen times the limit is also refused.
TEST_F(LeagueTest, ReplySizeIsCapped) {
    server.SetMode(LeagueServer::Mode::Raw);
    const std::string largest(LeagueReplyLimit - 10, 'x');
    server.SetRawReply("msg=" + largest + "msgend");
    EXPECT_EQ(QueryHttp(server.Url(), "gamelist;4.5h"), largest);
    server.SetRawReply("msg=" + largest + "!msgend");
    EXPECT_EQ(QueryHttp(server.Url(), "gamelist;4.5h"), "");
    server.SetRawReply("msg=" + std::string(16 * LeagueReplyLimit, 'y') + "msgend");
    EXPECT_EQ(QueryHttp(server.Url(), "gamelist;4.5h"), "");
}

// The server records the command before it stalls, so the request was sent; the bounds of 4 to 8
// seconds put the time-out at about five seconds.
TEST_F(LeagueTest, StalledServerTimesOutInAboutFiveSeconds) {
    server.SetMode(LeagueServer::Mode::Stall);
    const auto start = Clock::now();
    EXPECT_EQ(QueryHttp(server.Url(), "gamelist;4.5h"), "");
    const double elapsed = SecondsSince(start);
    EXPECT_GT(elapsed, 4.0);
    EXPECT_LT(elapsed, 8.0);
    EXPECT_EQ(server.Commands(), (std::vector<std::string>{"gamelist;4.5h"}));
}

// QueryHttpAsync returns within half a second even though the server stalls, and the command still
// arrives from the request the call leaves running.
TEST_F(LeagueTest, AsyncQueryReturnsAtOnceAndStillSends) {
    server.SetMode(LeagueServer::Mode::Stall);
    const std::string command = "gameupdate;GUID1;10.0.0.7;5;Russian";
    const auto start = Clock::now();
    QueryHttpAsync(server.Url(), command);
    EXPECT_LT(SecondsSince(start), 0.5);
    ASSERT_TRUE(server.WaitForCommands(1, std::chrono::seconds(5)));
    EXPECT_EQ(server.Commands(), (std::vector<std::string>{command}));
    // Let the stalled request finish, so that its thread has ended before the test does.
    server.SetMode(LeagueServer::Mode::Normal);
    EXPECT_TRUE(server.WaitForFinished(1, std::chrono::seconds(5)));
}

// Building the request by hand allows setting TotalTimeoutMs, the cap on the whole exchange; going
// over it throws EAbort after about one second, between 0.9 and 1.8.
TEST_F(LeagueTest, DrippingServerIsCutOffByTheOverallCap) {
    // A byte every 200 ms never leaves the step time-out idle long enough to end it; the
    // eleven bytes of the answer take 2.2 seconds.
    server.SetMode(LeagueServer::Mode::Drip);
    server.SetDripInterval(std::chrono::milliseconds(200));
    THttpPost request;
    CrackLeagueUrl(server.Url(), request);
    request.Body = "msg=" + EncodeQuery("canbreakplayer;G;ivan") + "msgend";
    request.TotalTimeoutMs = 1000;
    const auto start = Clock::now();
    EXPECT_THROW(HttpPostRequest(request), EAbort);
    const double elapsed = SecondsSince(start);
    EXPECT_GT(elapsed, 0.9);
    EXPECT_LT(elapsed, 1.8);

    // Without the cap the same answer, an empty list, arrives whole.
    request.TotalTimeoutMs = 0;
    // The league has no game "G", so canbreakplayer answers "0".
    EXPECT_EQ(HttpPostRequest(request).Body, "msg=0msgend");
}

// Half of LeagueTimeoutMs between bytes keeps every wait under the step time-out, so only
// LeagueRequestCapMs can end QueryHttp's request. It does so within half a second before or two
// seconds after the cap, and the failure gives "".
TEST_F(LeagueTest, LeagueRequestEndsAtItsCapHoweverSlowTheServer) {
    server.SetMode(LeagueServer::Mode::Drip);
    server.SetDripInterval(std::chrono::milliseconds(LeagueTimeoutMs / 2));
    const auto start = Clock::now();
    EXPECT_EQ(QueryHttp(server.Url(), "playercheck;Ivan;pw"), "");
    const double elapsed = SecondsSince(start);
    EXPECT_GT(elapsed, LeagueRequestCapMs / 1000.0 - 0.5);
    EXPECT_LT(elapsed, LeagueRequestCapMs / 1000.0 + 2.0);
}

// A second thread raises the flag once the server has the command; QueryHttp then gives up within
// a second and returns "". The flag stays raised for the rest of the test.
TEST_F(LeagueTest, CancelEndsARequestInFlight) {
    server.SetMode(LeagueServer::Mode::Stall);
    std::atomic<bool> cancel{false};
    std::thread canceller([&] {
        server.WaitForCommands(1, std::chrono::seconds(5));
        cancel = true;
    });
    const auto start = Clock::now();
    EXPECT_EQ(QueryHttp(server.Url(), "gamelist;4.5h", &cancel), "");
    EXPECT_LT(SecondsSince(start), 1.0);
    canceller.join();

    // Cancelled before it starts, nothing is sent.
    server.SetMode(LeagueServer::Mode::Normal);
    // With the flag already raised nothing goes out, so the server still holds only the earlier
    // request, and HttpPostRequest itself throws EAbort with "cancelled".
    EXPECT_EQ(QueryHttp(server.Url(), "gamelist;4.5h", &cancel), "");
    EXPECT_EQ(server.Requests().size(), 1u);
    THttpPost request;
    CrackLeagueUrl(server.Url(), request);
    request.Cancel = &cancel;
    try {
        HttpPostRequest(request);
        ADD_FAILURE() << "a cancelled request went through";
    } catch (const EAbort& e) {
        EXPECT_EQ(e.Message, "cancelled");
    }
}
