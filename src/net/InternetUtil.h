#pragma once
// The client of the internet league: one HTTP POST per command, the command scrambled
// into the body "msg=" + EncodeQuery(command) + "msgend", the reply taken from between
// "msg=" and "msgend" of the answer. Every failure gives an empty reply.

#include "platform/rtl/Guid.h"
#include "support/EC_Thread.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct THttpPost;

// The version the client announces in "gamelist;".
inline constexpr char LeagueClientVersion[] = "4.5h";

// The league server's address, this machine's address as the league knows it, and the
// league's number of the league game played here.
extern std::string LeagueUrl;
extern std::string LeagueIP;
extern TGUID LeagueGameGuid;
// The league game chosen in the league hall: the address of the machine that hosts it (this
// one's own when it is created here), its name, and the player's league name and password.
extern std::string LeagueServerIP;
extern std::string LeagueGameName;
extern std::string LeaguePlayer;
extern std::string LeaguePassword;

// A league reply longer than this is a failure: the longest real one, a game list,
// stays far below it.
inline constexpr std::size_t LeagueReplyLimit = 1 << 20;

// Each step of a league request (connecting, and any wait in which no byte moves) ends
// after LeagueTimeoutMs; the whole request, however slowly the server answers, after
// LeagueRequestCapMs.
inline constexpr int LeagueTimeoutMs = 5000;
inline constexpr int LeagueRequestCapMs = 10000;

// The alphabet of the scrambled text; the league server decodes with the same one.
inline constexpr char QueryAlphabet[] = "0123456789ABCDEF";

// Scrambles a command: each byte is xored with the next state of a one-byte generator
// and written as two characters of QueryAlphabet.
std::string EncodeQuery(std::string_view command);

// Splits "scheme://host[:port]/path" (http or https) into the request's address. The
// host part ends at the first "/" or "\"; a URL without one, or with an empty host,
// raises EAbort("url"); any other malformed URL EAbort("InternetCrackUrl").
void CrackLeagueUrl(const std::string& url, THttpPost& request);

// Posts body to url and returns the reply body. False on any failure, status 401
// included, and when cancel (if given) becomes true meanwhile; never throws.
bool HttpPost(const std::string& url, const std::string& body, std::string& reply,
              const std::atomic<bool>* cancel = nullptr);

// Sends a command and returns the text between the first "msg=" and the first "msgend"
// of the reply; "" on any failure or when the reply lacks that frame. Blocks the caller
// for up to LeagueRequestCapMs, or until cancel (if given) becomes true; never throws.
std::string QueryHttp(const std::string& url, const std::string& command,
                      const std::atomic<bool>* cancel = nullptr);

// The text between the first "msg=" and the first "msgend" of a reply body; "" when
// either is missing or nothing lies between them.
std::string LeagueReplyText(std::string_view body);

// The rows of a reply, each split into its fields: a row ends with "~" (what follows the
// last one is no row) and its fields are separated by ";".
std::vector<std::vector<std::string>> SplitLeagueReply(std::string_view text);

// The language field of the league's commands: text 3179 of the language, "Russian"
// without one.
std::string LeagueLanguage();

// Sends a command on a thread of its own and drops the reply; returns at once.
void QueryHttpAsync(const std::string& url, const std::string& command);

// The thread of QueryHttpAsync; it frees itself when the request has ended.
class TQueryHttpThread : public TThreadEC {
  public:
    TQueryHttpThread(std::string url, std::string command);
    ~TQueryHttpThread() override;

  protected:
    void Execute() override;

  private:
    std::string Url;
    std::string Command;
};

// A fresh random GUID; raises Exception("NewGUID") when the system gives none.
TGUID NewGUID();
// The league's text form: 36 upper-case characters, no braces.
std::string GUIDToStr(const TGUID& guid);
// Reads the league's text form; anything else raises Exception("StrToGUID(" + text + ")").
TGUID StrToGUID(const std::string& text);

// A league name, game name or password: after trimming blanks, non-empty and only
// Latin letters, digits, blanks and "=+-_[]".
bool IsValidLeagueName(std::string_view text);

// Diagnostics of the league client; silent in this build.
inline void DebugLog(std::string_view) {}
