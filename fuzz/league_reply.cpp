// League replies and league addresses from the preferences: neither may crash the client.
#include "net/FormInternetGameInfo.h"
#include "net/FormInternetGames.h"
#include "net/InternetUtil.h"
#include "platform/http/HttpRequest.h"
#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);

    const std::string text = LeagueReplyText(input);
    if (!text.empty() && input.find("msg=" + text + "msgend") == std::string::npos) std::abort();

    THttpPost request;
    try {
        CrackLeagueUrl(input, request);
        if (request.Port < 1 || request.Port > 65535 || request.Host.empty() ||
            request.Path.empty() || request.Path[0] != '/')
            std::abort();
    } catch (const EAbort&) {
    }

    // The rows of the game list and of a game's players, read from the reply as the windows
    // read it: no row more than the reply has.
    const size_t rows = SplitLeagueReply(input).size();
    if (rows != size_t(std::count(input.begin(), input.end(), '~'))) std::abort();
    if (ParseGameList(input).size() > rows || ParseGameUsers(input).size() > rows) std::abort();

    IsValidLeagueName(input);
    if (EncodeQuery(input).size() != 2 * size) std::abort();
    return 0;
}
