#pragma once
// The settings file (.ust) as bytes, without any window: its text in the
// current form, reading the current and the legacy form into a register
// image, the save name, and the registers each variant uploads. Only the
// platform layer is used, so the reader can run in the fuzz harness.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace ustfile {

constexpr int UstRegisterCount = 1616;
using UstImage = std::array<uint16_t, UstRegisterCount>;

// A real file is about 13 KB; larger files are refused before they are read.
constexpr size_t MaxUstFileSize = size_t{1} << 20;

// Current form: one key per register, "0" to "1615".
extern const char* const UstSection;  // "Адресс модбас"
// Legacy form: named keys, read only.
extern const char* const LegacySection;  // "Параметры"
// A legacy file has this key with a value other than 65535.
extern const char* const LegacyFormKey;  // "Коэффициент трансформации Ктт"

// Registers a file never sets: the identity block, and register 18, the
// terminal's report of its own link (the save gate reads it).
constexpr int FirstLoadedRegister = 16;
constexpr int LinkReportRegister = 18;

struct LegacyUstKey {
  const char* Key;  // exact text, trailing blanks included
  uint16_t Register;
};
// Table A (variant codes 0, 1, 3; 276 keys) and Table B (code 2; 36 keys),
// in reading order.
std::span<const LegacyUstKey> LegacyKeysA();
std::span<const LegacyUstKey> LegacyKeysB();
// The table a variant reads; empty for a variant without one.
std::span<const LegacyUstKey> LegacyUstKeys(int deviceType);

// A value text as a register word: the platform's integer conversion
// (leading blanks, sign, decimal, or hex after "0x", "x", "$"), then 0 to
// 65535, or -32768 to -1 as its 16-bit pattern. Anything else is false.
bool UstValueToWord(std::string_view text, uint16_t& word);

// The whole current-form file of an image: section line, keys 0 to 1615 in
// ascending order, unsigned decimal values, CRLF.
std::string UstFileText(const UstImage& image);

enum class UstForm { Current, Legacy };

// Why a file cannot be used; Ok when it was read.
enum class UstReadError {
  Ok,
  Cut,            // the last line has no line end: the file was cut short
  NoSection,      // neither form's section is in the file
  BadValue,       // a value that does not convert, or out of range
  NoLegacyTable,  // a legacy file while a variant without a table is open
  TooLarge,       // over MaxUstFileSize
};

// Registers 0-5: the model name of the terminal a file was saved from.
constexpr int ModelRegisterCount = 6;

// The model name into registers 0-5 as a terminal reports it: two characters
// per register, high byte first, zeros after a shorter name.
void SetModelRegisters(UstImage& image, std::string_view name);

struct UstReadResult {
  UstReadError Error = UstReadError::Ok;
  UstForm Form = UstForm::Current;
  String BadKey;  // the key whose value failed
  // A current-form file's keys 0 to 5 when all of them are there and convert
  // (they are never loaded).
  bool HasModel = false;
  std::array<uint16_t, ModelRegisterCount> Model{};
};

// Reads the file's bytes into image for the variant. All or nothing: on any
// error image is left as it was. A file over MaxUstFileSize, or whose last
// line has no line end, is refused. Current form: keys 16 to 1615 but 18; a missing key leaves its
// register, and a section without keys loads nothing. Legacy form: the
// variant's table; a missing key leaves its register.
UstReadResult ReadUstFile(std::string_view bytes, int deviceType, UstImage& image);

// The path a save writes: the chosen name, with ".ust" appended unless it
// already ends in ".ust" (any case).
String UstSavePath(const String& chosen);

}  // namespace ustfile
