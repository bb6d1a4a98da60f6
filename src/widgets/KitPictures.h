#pragma once
// The kit's own pictures, looked up by name: the check pictures ("CHECK_IMAGES"), the spin
// button's arrows ("KITSPINUP", "KITSPINDOWN"), the slider's thumbs and rulers ("W95_HTB",
// "W95_HRL", "W95_VTB", "W95_VRL"), the switch ("SWITCH_OFF", "SWITCH_ON"), the file-name
// edit's glyph ("FEDITBMP") and the hand and drag cursors ("KIT_HANDCUR", "KIT_DRAGCUR").
//
// They are written in KitPictures.cpp as rows of characters, one character a pixel, so the
// program carries them without a file beside it. Every picture's transparent colour is
// clFuchsia (fixed, so that it does not depend on the bottom-left pixel).

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Exceptions.h"

#include <memory>
#include <string>
#include <vector>

struct TCursorImage;

TAV_EXCEPTION_CLASS(EResNotFound, Exception);

// The picture of that name (case ignored), made on first use and shared for the rest of the
// run; an unknown name raises EResNotFound "Resource %s not found".
const TBitmap& KitPicture(const std::string& Name);
// Copies the picture of that name into the bitmap (raises like KitPicture).
void LoadKitPicture(TBitmap& Bitmap, const std::string& Name);
// The cursor of that name with its hot spot; a name that is no cursor raises EResNotFound.
std::shared_ptr<const TCursorImage> LoadKitCursor(const std::string& Name);
// The names of all the pictures, cursors included.
std::vector<std::string> KitPictureNames();
