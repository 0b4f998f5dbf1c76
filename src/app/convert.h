#pragma once
// Text <-> register conversions shared by every page: decimal edit texts,
// spin-button steps, channel codes of combo items and the terminal's display
// character set. Plain functions, no controls.
#include <cstdint>

#include "platform/text.h"

// Decimal text with ',' times scale (10^k), decimals beyond k cut toward zero;
// 0 when the text is no signed decimal number ("12,56" at 10 gives 125).
int TextToScaledInt(const String& text, int scale);

// Strict readers of the edit texts a save converts: an optional '-', decimal
// digits and, for decimals, one ',' followed by digits. Blanks, '+', '.',
// exponents and anything after the number are refused. A range is inclusive.
// Whole number in [min, max].
bool ReadWholeNumber(const String& text, int min, int max, int& out);
// Decimal number in [min, max].
bool ReadDecimalNumber(const String& text, double min, double max, double& out);
// Decimal number in [min, max], then as TextToScaledInt: times scale (10^k),
// further decimals cut ("12,345" at 100 gives 1234).
bool ReadScaledNumber(const String& text, int scale, double min, double max, int& out);

// One spin-button step on an edit text. A result outside [min, max] or an
// unreadable text gives min (down) or max (up).
double StepValueDown(const String& text, double max, double min, double step);
double StepValueUp(const String& text, double max, double min, double step);

// Code of a combo item: "DI1".."DI18" and "KL1".."KL18" give the number,
// "1-я" 1, "2-я" 2, anything else 0.
uint16_t ParseChannelCode(const String& text);

// The terminal's display character set: Cyrillic letters have codes of their
// own, the ones that look Latin are stored as the Latin letter.
uint8_t AnsiToLcdChar(uint8_t c);
uint8_t LcdCharToAnsi(uint8_t c);

// Texts held two characters per register, high byte first. Image is any
// indexable register image (RegImage of a TMODBUS, a vector in tests); the
// caller keeps first..first+count-1 inside it.
template <class Image>
String RegsToText(const Image& image, uint16_t first, uint16_t count) {
  String s;
  s.reserve(2u * count);
  for (unsigned i = 0; i < count; ++i) {
    const uint16_t w = image[first + i];
    s += static_cast<char>(LcdCharToAnsi(static_cast<uint8_t>(w >> 8)));
    s += static_cast<char>(LcdCharToAnsi(static_cast<uint8_t>(w & 0xFF)));
  }
  return s;
}

// Blanks the registers, then stores the text (cut at 2 * count characters).
template <class Image>
void TextToRegs(Image& image, uint16_t first, uint16_t count, const String& text) {
  for (unsigned i = 0; i < count; ++i) image[first + i] = static_cast<uint16_t>(0x2020);
  const size_t len = text.size() < 2u * count ? text.size() : 2u * count;
  for (size_t j = 0; j < len; j += 2) {
    const uint8_t hi = AnsiToLcdChar(static_cast<uint8_t>(text[j]));
    const uint8_t lo = AnsiToLcdChar(j + 1 < text.size() ? static_cast<uint8_t>(text[j + 1]) : ' ');
    image[first + j / 2] = static_cast<uint16_t>(hi << 8 | lo);
  }
}
