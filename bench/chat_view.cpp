// Adding one line to the main window's chat view (a rich edit of 440 x 392 that wraps its
// lines and keeps the newest 49), as every received chat line does, at each fill of the view:
// from empty to full, where each new line also drops the oldest. Short lines (40 characters)
// and the longest a peer may send (65,535), of words ("words": 1) or of one word the width of
// the view cuts ("words": 0). A line should cost the same whatever the view holds;
// "per_kchar_us" is the time per thousand characters of the line.

#include "StepTime.h"
#include "net/NetChat.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/TestDriver.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kVisibleLines = 30;

// Length characters: words and blanks, as typed, or one word.
std::string ChatText(size_t Length, char Letter, bool Words) {
    if (!Words) return std::string(Length, Letter);
    std::string text;
    while (text.size() < Length)
        text += std::string(1 + text.size() % 7, Letter) + ' ';
    text.resize(Length);
    return text;
}

void ChatViewAddLine(benchmark::State& state) {
    const size_t length = size_t(state.range(0));
    const int held = int(state.range(1));
    const bool words = state.range(2) != 0;
    TTestDriver driver;
    auto* form = new TForm(Application);
    form->SetBounds(0, 0, 640, 480);
    auto* view = new TRichEdit(form);
    view->SetParent(form);
    view->SetBounds(4, 4, 440, 392);
    view->SetReadOnly(true);
    form->Show();
    const std::string line = "<Player> " + ChatText(length, 'a', words);
    const std::string other = "<Player> " + ChatText(length, 'b', words);
    double seconds = 0;
    for (auto _ : state) {
        // The view holds `held` lines (49 already drops one with each line added).
        view->Clear();
        for (int i = 0; i < held; ++i)
            AddRichEditLine(*view, other, 0, i % 2 == 0, kVisibleLines);
        TimeIteration(state, seconds,
                      [&] { AddRichEditLine(*view, line, 0xFF, true, kVisibleLines); });
    }
    state.counters["per_kchar_us"] =
        seconds / double(state.iterations()) * 1e6 * 1000.0 / double(line.size());
    delete form;
}
BENCHMARK(ChatViewAddLine)
    ->ArgNames({"chars", "held", "words"})
    ->ArgsProduct({{40, 65535}, {0, 12, 24, 36, 48, 49}, {1, 0}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
