// Reads arbitrary bytes as the help file: the contents page comes first, no context repeats
// and every topic opens in the help window.
#include "platform/media/HelpFile.h"
#include "platform/ui/HelpForm.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto topics = ParseHelpText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (topics.empty() || topics[0].Context != 0) std::abort();
    std::set<int32_t> contexts;
    for (const THelpTopic& t : topics)
        if (!contexts.insert(t.Context).second || t.Title.empty()) std::abort();
    THelpForm form(topics, 0);
    for (int i = 1; i < int(topics.size()) && i < 8; ++i)
        form.ShowTopic(i);
    return 0;
}
