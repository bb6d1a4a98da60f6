/*
 * Holds the league's shared globals and the HTTP path every league request goes through. QueryHttp
 * encodes a command with EncodeQuery, wraps it as msg=…msgend in a form POST, and sends it through
 * HttpPost, which parses the URL with CrackLeagueUrl and turns every failure into false;
 * LeagueReplyText then cuts the reply text back out, and SplitLeagueReply breaks that into rows
 * and fields. Failures reach callers as an empty string, not an exception. The remaining helpers
 * convert GUIDs, send a request on a self-freeing thread, and check league names.
 */
#include "net/InternetUtil.h"

#include "platform/http/HttpRequest.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Text1251.h"
#include "support/aLanguage.h"

#include <cstdint>
#include <exception>
#include <utility>

namespace {

int ParsePort(std::string_view digits) {
    // At most five digits before the range check keeps the sum within int: "8080" gives 8080, "0"
    // and "65536" fail the range, and "123456" fails on length.
    if (digits.empty() || digits.size() > 5) throw EAbort("InternetCrackUrl");
    int port = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') throw EAbort("InternetCrackUrl");
        port = port * 10 + (c - '0');
    }
    if (port < 1 || port > 65535) throw EAbort("InternetCrackUrl");
    return port;
}

} // namespace

std::string LeagueUrl;
std::string LeagueIP;
TGUID LeagueGameGuid{};
std::string LeagueServerIP;
std::string LeagueGameName;
std::string LeaguePlayer;
std::string LeaguePassword;

void CrackLeagueUrl(const std::string& url, THttpPost& request) {
    // The scheme is matched case-insensitively and sets the default port; only http and https
    // pass.
    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) throw EAbort("InternetCrackUrl");
    const std::string_view scheme = std::string_view(url).substr(0, schemeEnd);
    if (SameText(scheme, "http")) {
        request.Scheme = "http";
        request.Port = 80;
    } else if (SameText(scheme, "https")) {
        request.Scheme = "https";
        request.Port = 443;
    } else {
        throw EAbort("InternetCrackUrl");
    }

    const std::string_view rest = std::string_view(url).substr(schemeEnd + 3);
    const std::size_t separator = rest.find_first_of("/\\");
    if (separator == std::string_view::npos || separator == 0) throw EAbort("url");
    const std::string_view authority = rest.substr(0, separator);

    std::size_t hostEnd = authority.size();
    // authority is not empty here because separator is not 0, so front() is valid.
    const bool bracketed = authority.front() == '[';
    if (bracketed) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) throw EAbort("InternetCrackUrl");
        // The brackets stay in Host and only a colon may follow them: "[::1]:8080" gives host
        // "[::1]" and port 8080.
        hostEnd = close + 1;
        if (hostEnd < authority.size() && authority[hostEnd] != ':')
            throw EAbort("InternetCrackUrl");
    } else {
        // The last colon separates the port: "host:81" gives host "host" and port 81.
        const std::size_t colon = authority.rfind(':');
        if (colon != std::string_view::npos) hostEnd = colon;
    }
    if (hostEnd == 0) throw EAbort("url");
    // A colon with no digits after it, as in "host:", fails in ParsePort.
    if (hostEnd < authority.size()) request.Port = ParsePort(authority.substr(hostEnd + 1));
    request.Host = std::string(authority.substr(0, hostEnd));
    // Only a plain name or address: user names, blanks and the like have no place here.
    const std::string_view hostChars =
        bracketed ? "[]:.0123456789abcdefABCDEF"
                  : ".-_0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (request.Host.find_first_not_of(hostChars) != std::string::npos)
        throw EAbort("InternetCrackUrl");

    // Backslashes in the path are read as slashes, as web addresses usually are.
    request.Path = std::string(rest.substr(separator));
    for (char& c : request.Path)
        if (c == '\\') c = '/';
}

std::string EncodeQuery(std::string_view command) {
    std::string text;
    // Two output characters per input byte.
    text.reserve(command.size() * 2);
    uint8_t state = 0x4E;
    for (char c : command) {
        // The key byte advances before each character by a fixed multiply-add kept to its low 8
        // bits, so the same command always encodes to the same text, and reading it back needs the
        // same sequence from the same start.
        state = static_cast<uint8_t>((uint32_t{state} * 0x1C2F5u + 0x6C3Bu) & 0xFFu);
        const uint8_t e = static_cast<uint8_t>(c) ^ state;
        // High nibble first; each nibble indexes entries 0 to 15 of QueryAlphabet.
        text += QueryAlphabet[e >> 4];
        text += QueryAlphabet[e & 0xF];
    }
    return text;
}

bool HttpPost(const std::string& url, const std::string& body, std::string& reply,
              const std::atomic<bool>* cancel) {
    try {
        THttpPost request;
        CrackLeagueUrl(url, request);
        request.Agent = "Tavrion";
        request.Headers = {"Content-Type: application/x-www-form-urlencoded"};
        request.Body = body;
        request.TimeoutMs = LeagueTimeoutMs;
        request.TotalTimeoutMs = LeagueRequestCapMs;
        request.Cancel = cancel;
        request.MaxReplySize = LeagueReplyLimit;
        THttpReply answer = HttpPostRequest(request);
        // A 401 is raised so it takes the same false path as transport errors; other status codes
        // pass their body on.
        if (answer.StatusCode == 401) throw EAbort("HttpQueryInfo");
        reply = std::move(answer.Body);
        return true;
    } catch (const std::exception& e) {
        // Errors are logged and reported only as false; reply is left unchanged.
        DebugLog(e.what());
    } catch (...) {
        DebugLog("HttpPost");
    }
    return false;
}

std::string QueryHttp(const std::string& url, const std::string& command,
                      const std::atomic<bool>* cancel) {
    try {
        std::string text;
        // A failed post gives "", as does a reply without both markers through LeagueReplyText.
        if (!HttpPost(url, "msg=" + EncodeQuery(command) + "msgend", text, cancel)) return "";
        return LeagueReplyText(text);
    } catch (...) {
        return "";
    }
}

TQueryHttpThread::TQueryHttpThread(std::string url, std::string command)
    : Url(std::move(url)), Command(std::move(command)) {
    // The thread frees itself when Execute returns, so QueryHttpAsync keeps no pointer to it.
    FreeOnTerminate = true;
}

TQueryHttpThread::~TQueryHttpThread() {
    Terminate();
    WaitFor(-1);
}

void TQueryHttpThread::Execute() {
    // The reply is discarded; only the request reaching the league counts.
    QueryHttp(Url, Command);
}

void QueryHttpAsync(const std::string& url, const std::string& command) {
    auto* thread = new TQueryHttpThread(url, command);
    try {
        thread->Start();
    } catch (const std::exception& e) {
        // No thread to be had: the command is lost, as any failed league request is.
        DebugLog(e.what());
        // Start failed, so the thread will not free itself and is deleted here.
        delete thread;
    }
}

TGUID NewGUID() {
    try {
        return CreateGUID();
    } catch (const std::exception&) {
        throw Exception("NewGUID");
    }
}

std::string GUIDToStr(const TGUID& guid) {
    return GUIDToPlainString(guid);
}

TGUID StrToGUID(const std::string& text) {
    try {
        // The league's GUID text comes without braces, as GUIDToStr writes it; a bad text is
        // rethrown with the text in the message.
        return StringToGUID("{" + text + "}");
    } catch (const std::exception&) {
        throw Exception("StrToGUID(" + text + ")");
    }
}

std::string LeagueReplyText(std::string_view body) {
    const std::size_t p = body.find("msg=");
    const std::size_t q = body.find("msgend");
    // Both markers are needed with at least one character between them: "msg=ab~msgend" gives
    // "ab~", while "msg=msgend" gives "".
    if (p == std::string_view::npos || q == std::string_view::npos || q < p + 4 + 1) return "";
    return std::string(body.substr(p + 4, q - p - 4));
}

std::vector<std::vector<std::string>> SplitLeagueReply(std::string_view text) {
    std::vector<std::vector<std::string>> rows;
    std::size_t start = 0;
    // Each row must end in '~' and text after the last '~' is dropped, so "a;b~c" gives one row
    // {a, b} and "" gives none.
    for (std::size_t end; (end = text.find('~', start)) != std::string_view::npos;
         start = end + 1) {
        const std::string_view row = text.substr(start, end - start);
        std::vector<std::string>& fields = rows.emplace_back();
        std::size_t from = 0;
        for (std::size_t to; (to = row.find(';', from)) != std::string_view::npos; from = to + 1)
            fields.emplace_back(row.substr(from, to - from));
        // The last field is whatever follows the final ';', so "a;" gives {a, ""} and an empty row
        // gives one empty field.
        fields.emplace_back(row.substr(from));
    }
    return rows;
}

std::string LeagueLanguage() {
    // Sent with gamecreate; without a Language object the default text is sent.
    return Language ? Language->ReadText(3179, "Russian") : "Russian";
}

bool IsValidLeagueName(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    // Empty or all-blank text is not a name.
    if (first == std::string_view::npos) return false;
    // Outer blanks are ignored, while inner ones pass because the extra set holds a space.
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    constexpr std::string_view extra = "=+- _[]";
    for (char c : text) {
        const bool latin = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        // Only ASCII letters, digits and =+- _[] pass, so bytes of other scripts fail.
        if (!latin && !digit && extra.find(c) == std::string_view::npos) return false;
    }
    return true;
}
