#include "net/NetScreens.h"

#include "game/Uproc.h"
#include "game/Ustart.h"
#include "platform/rtl/Text1251.h"

namespace {
TNetScreens Plain;
TNetScreens* Current = &Plain;
} // namespace

void TNetScreens::PaintMapOverview(TCanvas&, const TRect&) {}

void TNetScreens::PaintMap(TCanvas&, const TRect&) {}

void TNetScreens::ShowSending(bool) {}

void TNetScreens::StopAutoPass() {}

TNetScreens& NetScreens() {
    return *Current;
}

void SetNetScreens(TNetScreens* Screens) {
    Current = Screens ? Screens : &Plain;
}

bool IsMarkedLogLine(const std::string& Line, const std::string& A, const std::string& B) {
    if (A.empty() && B.empty()) return false;
    return (A.empty() || Line.find(A) != std::string::npos) &&
           (B.empty() || Line.find(B) != std::string::npos);
}

void ShowGameLog(TRichEdit& View, const std::string& Text) {
    const std::string marker = Trim(LangText(3319, ""));
    std::string a, b;
    if (const size_t at = marker.find("%s"); at != std::string::npos) {
        a = Trim(marker.substr(0, at));
        b = Trim(marker.substr(std::min(marker.size(), at + 3)));
    }
    const std::string own =
        CurrentGos >= 1 && CurrentGos <= MaxGos ? mGos[CurrentGos].Name : std::string();
    View.Lines().Clear();
    const TColor plain = View.Font().Color();
    size_t start = 0;
    for (size_t end = Text.find('\n'); end != std::string::npos;
         start = end + 1, end = Text.find('\n', start)) {
        std::string line = Text.substr(start, end - start);
        std::erase(line, '\r');
        View.SetSelStart(int(View.Text().size()));
        const bool bold = !own.empty() && line.find(own) != std::string::npos;
        View.SelAttributes().SetStyle(bold ? TFontStyles(fsBold) : TFontStyles(0));
        View.SelAttributes().SetColor(IsMarkedLogLine(line, a, b) ? TColor(0x0000FF) : plain);
        View.Lines().Add(line);
    }
}
