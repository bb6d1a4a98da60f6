#pragma once
// The game screens' part of the network windows: the map painters, the main window's game log,
// the sending notice and the main window's automatic passing, installed for the network unit
// (net/NetScreens.h) when the program starts.

void InstallNetScreens();
