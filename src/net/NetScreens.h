#pragma once
// What the network windows take from the game's screens. The network unit includes no game
// screen (the screens include it), so the screens install these when the program starts;
// until they do, or in a program without the screens, nothing is painted or shown.

#include "platform/gfx/Canvas.h"
#include "platform/ui/RichEdit.h"

#include <cstdint>
#include <string>

class TNetScreens {
  public:
    virtual ~TNetScreens() = default;
    // The political map of the whole world (the lobby's preview).
    virtual void PaintMapOverview(TCanvas& Canvas, const TRect& Rect);
    // The map as the borders page shows it (the waiting window's map).
    virtual void PaintMap(TCanvas& Canvas, const TRect& Rect);
    // The game log in a rich edit, as the main window shows it.
    virtual void ShowGameLog(TRichEdit& View, const std::string& Text);
    // The sending notice.
    virtual void ShowSending(bool Visible);
    // The main window's automatic passing stops.
    virtual void StopAutoPass();
    // The session's players have changed; Leaving, still listed, is leaving it. The main
    // window's chat page lists them at once.
    virtual void PlayersChanged(uint32_t Leaving = 0);
};

// The one in use; never null.
TNetScreens& NetScreens();
// Installs screens (not owned); nullptr brings back the plain one.
void SetNetScreens(TNetScreens* Screens);
