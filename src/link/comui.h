#pragma once
// What the port code shows on screen (internal to link/).
#include "platform/text.h"

class TSpeedButton;

// The COM button's glyph: the open or the closed plug. button may be null.
void SetComGlyph(TSpeedButton* button, bool open);
// Named bitmaps "COM_OPEN" and "COM_CLOSE" (drawn, registered once).
void RegisterComGlyphs();
// A modal message box with the text (no caption, one Ok button).
void ShowPortMessage(const String& text);
// After "COM port ERROR": closes the port dialog if one is open and the main
// window, which ends the program.
void ComPortUnexpectedError();
