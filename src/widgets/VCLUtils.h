#pragma once
// Utilities shared by the kit's controls and the game.

#include <string>

// The executable's file name, without its folder, with its extension (if any) replaced by
// ".INI": "/opt/game/tavrion" gives "tavrion.INI". Callers put the executable's folder in
// front.
std::string DefaultIniFileName();
