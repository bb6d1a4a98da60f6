#pragma once
// The looks that the game's windows share: a row of a window's layout table names one of
// these as its style.

class TControl;
class TImage;
class TKitLabel;
class TKitSpeedButton;
class TLabel;

// A control that stays hidden until the window shows it.
void Hidden(TControl& Control);
// A button whose caption stands right of its glyph.
void GlyphLeft(TKitSpeedButton& Button);
// A picture stretched over its control.
void Backdrop(TImage& Image);
// A label of a fixed size on a picture: dark text, no background.
void FieldLabel(TLabel& Label);
// The same, centred.
void Centred(TLabel& Label);
// A centred title over a picture, with its shadow.
void Title(TKitLabel& Label);
// A larger one.
void Headline(TKitLabel& Label);
// The two for a name a player typed: an "&" in it shows, it marks no accelerator.
void NameTitle(TKitLabel& Label);
void NameHeadline(TKitLabel& Label);
// A button of a dialog: a bold caption that may take two lines, the glyph on its left.
void DialogButton(TKitSpeedButton& Button);
// The same, hidden until the window shows it.
void HiddenDialogButton(TKitSpeedButton& Button);
// A button of the title menu: flat and transparent, white bold letters, the glyph on its
// right.
void MenuButton(TKitSpeedButton& Button);
