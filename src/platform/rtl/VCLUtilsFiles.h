#pragma once
// The kit utilities that need no window: the INI file's name, splitting a command line, and
// the file-name tests of the file-name edit. The support library and the rules use them
// without the window layer, so they live here beside the runtime's file helpers; the drawing
// utilities of the kit (widgets/VCLUtils.h) include them.

#include <string>

// The executable's file name, without its folder, with its extension (if any) replaced by
// ".INI": "/opt/game/tavrion" gives "tavrion.INI". Callers put the executable's folder in
// front.
std::string DefaultIniFileName();

// Cuts a command line into the program and its parameters. Blanks and control characters
// between items, and pairs of adjacent double quotes there, are skipped; a double quote opens
// a stretch taken up to the next one, blanks included and the quotes dropped; the items end
// at the first empty one. Program is the first item; Params joins the others with single
// blanks, each put in double quotes when it holds a blank.
void SplitProgramAndParams(const std::string& Text, std::string& Program, std::string& Params);

// True when the path names an existing folder.
bool IsDirectory(const std::string& Path);

// A name Linux can take and the file-name edit reads back whole: not empty, no NUL character
// and no double quote, at most 4095 bytes, and no part between slashes longer than 255 bytes
// (counted in UTF-8, as the system gets the name).
bool IsValidFileName(const std::string& Name);

// The name (without folder) of the first entry, in name order, of the path's folder that
// matches the path's last part ("*" and "?" allowed, case ignored); empty when none does.
// This file system has no separate short names, so both give the same name.
std::string GetLongFileName(const std::string& Path);
std::string GetShortFileName(const std::string& Path);
