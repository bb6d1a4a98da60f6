/*
 * Connects the network unit's screen callbacks to the game windows. InstallNetScreens registers
 * one file-level TGameNetScreens whose overrides forward to the map painters, the main window or
 * the sending notice. The overrides that use Main or DopInfo do nothing while that pointer is
 * null.
 */
#include "screens/UnetScreens.h"

#include "net/NetScreens.h"
#include "screens/Umain.h"
#include "screens/UmainTurn.h"
#include "screens/UstartMap.h"
#include "screens/uDopInfo.h"

namespace {

class TGameNetScreens final : public TNetScreens {
  public:
    void PaintMapOverview(TCanvas& Canvas, const TRect& Rect) override {
        ::PaintMapOverview(Canvas, Rect);
    }
    void PaintMap(TCanvas& Canvas, const TRect& Rect) override { ::PaintMap(Canvas, Rect); }
    void ShowGameLog(TRichEdit& View, const std::string& Text) override {
        if (Main) Main->ShowGameLog(View, Text);
    }
    void ShowSending(bool Visible) override {
        if (!DopInfo) return;
        if (!Visible) {
            DopInfo->Hide();
            return;
        }
        DopInfo->Show();
        DopInfo->Update();
    }
    void StopAutoPass() override { AutoPass = false; }
    void PlayersChanged(uint32_t Leaving) override {
        if (Main) Main->ShowChatPlayers(Leaving);
    }
};

TGameNetScreens Screens;

} // namespace

void InstallNetScreens() {
    SetNetScreens(&Screens);
}
