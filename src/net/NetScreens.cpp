/*
 * Routes the network windows' calls to the installed game screens; a do-nothing default object
 * serves until SetNetScreens installs another, and NetScreens returns whichever is current.
 */
#include "net/NetScreens.h"

namespace {
TNetScreens Plain;
// Starts at the static default, so NetScreens can dereference it without a check.
TNetScreens* Current = &Plain;
} // namespace

void TNetScreens::PaintMapOverview(TCanvas&, const TRect&) {}

void TNetScreens::PaintMap(TCanvas&, const TRect&) {}

void TNetScreens::ShowGameLog(TRichEdit&, const std::string&) {}

void TNetScreens::ShowSending(bool) {}

void TNetScreens::StopAutoPass() {}

void TNetScreens::PlayersChanged(uint32_t) {}

TNetScreens& NetScreens() {
    return *Current;
}

void SetNetScreens(TNetScreens* Screens) {
    Current = Screens ? Screens : &Plain;
}
