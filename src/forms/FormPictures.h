#pragma once
// Pictures that the language names in the INI file ("Image", "Image2", ...), loaded into the
// windows. A picture that the INI file does not name, or whose file is missing or cannot be
// read, is skipped: the window shows what it showed before, and the player is told once
// (NoticePictureKey, NoticePictureFault, aFileFaults.h).

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Picture.h"

class TImage;

// Picture K of the current language into Picture; false (Picture unchanged) without a
// language, without such a picture or file, or for a file that cannot be read.
bool LoadLanguagePicture(TPicture& Picture, int K);
// The same into the image control.
bool LoadLanguagePicture(TImage& Image, int K);
// Draws picture K at (X, Y) of the canvas at its own size; Transparent leaves out its
// transparent colour (a bitmap's bottom-left pixel). False when it could not be loaded.
bool DrawLanguagePicture(TCanvas& Canvas, int K, int X, int Y, bool Transparent);
