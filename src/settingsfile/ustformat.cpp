/*
 * Turns a register image into settings-file text and reads such text back into an image.
 * ReadUstFile is the way in: it refuses oversized or cut bytes, parses them as an ini file,
 * decides the form from LegacyFormKey alone, then hands a copy of the image to ReadCurrent or
 * ReadLegacy. The copy replaces the caller's image only when the whole read succeeds. Both readers
 * convert values through UstValueToWord, and ReadCurrent also picks up the model words through
 * ReadModel. UstFileText writes the current form, SetModelRegisters packs a model name into the
 * first words, and UstSavePath settles the file name.
 */
#include "settingsfile/ustformat.h"

#include "platform/ini.h"

namespace ustfile {

// The section check in ReadUstFile passes if either of these two sections is present. Which form
// is read depends only on LegacyFormKey, so a file with both sections and a legacy-style ratio
// value is read as legacy.
const char* const UstSection = "Адресс модбас";
const char* const LegacySection = "Параметры";
// This key is the form test and also the first entry of both legacy tables, so a legacy file's
// ratio value also loads into register 80.
const char* const LegacyFormKey = "Коэффициент трансформации Ктт";

namespace {

// Group 2 of a stage is mostly group 1 + 512, but the ЗМН keys of group 2
// fill 960-964 and 976-980, as the terminal's own map has them.
constexpr LegacyUstKey TableA[] = {
    {"Коэффициент трансформации Ктт", 80},
    {"Коэффициент трансформации Ктто", 81},
    {"KL3", 83},
    {"THIME_RECOVERY_M", 45},
    {"THIME_SYNCHR_M", 46},
    {"INVERS_DIGITINPUT_M", 84},
    {"Группа уставок", 82},
    {"DI4", 131},
    {"DI7", 134},
    {"DI8", 135},
    {"DI9", 136},
    {"DI10", 137},
    {"DI11", 138},
    {"DI12", 139},
    {"DI13", 140},
    {"OUT_DI7", 150},
    {"OUT_DI8", 151},
    {"OUT_DI9", 152},
    {"OUT_DI10", 153},
    {"OUT_DI11", 154},
    {"OUT_DI12", 155},
    {"OUT_DI13", 156},
    {"Т DI7", 102},
    {"Т DI8", 103},
    {"Т DI9", 104},
    {"Т DI10", 105},
    {"Т DI11", 106},
    {"Т DI12", 107},
    {"Т DI13", 108},
    {"Т SIM", 85},
    {"Т Dempf", 96},
    {"Т KL1", 112},
    {"Т KL2", 113},
    {"Т KL3", 114},
    {"Т KL4", 115},
    {"Т KL5", 116},
    {"Т KL6", 117},
    {"Т KL7", 118},
    {"Т KL8", 119},
    {"Т KL9", 120},
    {"Т KL10", 121},
    {"Т KL11", 122},
    {"Т KL12", 123},
    {"KL_ALL", 130},
    {"Т записи осциллограммы", 1280},
    {"Т до авар записи осциллограммы", 1281},
    {"События для осциллографа", 1282},
    {"Входы для осциллографа", 1283},
    {"МТЗ 1-1 Работа", 256},
    {"МТЗ 1-1 Блок. по DI3", 257},
    {"МТЗ 1-1 I сраб", 258},
    {"МТЗ 1-1 T сраб", 259},
    {"МТЗ 1-1 Характеристика", 260},
    {"МТЗ 1-1 Ускорение", 261},
    {"МТЗ 1-1 Т ускор. ", 262},
    {"МТЗ 1-1 ПУСК АПВ", 264},
    {"МТЗ 1-1 УРОВ", 265},
    {"МТЗ 1-1 Срабатывание KL3", 266},
    {"МТЗ 1-1 Назначение выходных реле", 267},
    {"МТЗ 1-1 Назначение доп выходных реле", 268},
    {"МТЗ 1-1 Блок по 2-й гарм.", 263},
    {"МТЗ 2-1 Работа", 272},
    {"МТЗ 2-1 Блок. по DI3", 273},
    {"МТЗ 2-1 I сраб", 274},
    {"МТЗ 2-1 T сраб", 275},
    {"МТЗ 2-1 Характеристика", 276},
    {"МТЗ 2-1 Ускорение", 277},
    {"МТЗ 2-1 Т ускор. ", 278},
    {"МТЗ 2-1 ПУСК АПВ", 280},
    {"МТЗ 2-1 УРОВ", 281},
    {"МТЗ 2-1 Срабатывание KL3", 282},
    {"МТЗ 2-1 Назначение выходных реле", 283},
    {"МТЗ 2-1 Назначение доп выходных реле", 284},
    {"МТЗ 2-1 Блок по 2-й гарм.", 279},
    {"МТЗ 3-1 Работа", 288},
    {"МТЗ 3-1 Блок. по DI3", 289},
    {"МТЗ 3-1 I сраб", 290},
    {"МТЗ 3-1 T сраб", 291},
    {"МТЗ 3-1 Характеристика", 292},
    {"МТЗ 3-1 Ускорение", 293},
    {"МТЗ 3-1 Т ускор. ", 294},
    {"МТЗ 3-1 ПУСК АПВ", 296},
    {"МТЗ 3-1 УРОВ", 297},
    {"МТЗ 3-1 Срабатывание KL3", 298},
    {"МТЗ 3-1 Назначение выходных реле", 299},
    {"МТЗ 3-1 Назначение доп выходных реле", 300},
    {"МТЗ 3-1 Блок по 2-й гарм.", 295},
    {"МТЗ 4-1 Работа", 304},
    {"МТЗ 4-1 Блок. по DI3", 305},
    {"МТЗ 4-1 I сраб", 306},
    {"МТЗ 4-1 T сраб", 307},
    {"МТЗ 4-1 Характеристика", 308},
    {"МТЗ 4-1 Ускорение", 309},
    {"МТЗ 4-1 Т ускор. ", 310},
    {"МТЗ 4-1 ПУСК АПВ", 312},
    {"МТЗ 4-1 УРОВ", 313},
    {"МТЗ 4-1 Срабатывание KL3", 314},
    {"МТЗ 4-1 Назначение выходных реле", 315},
    {"МТЗ 4-1 Назначение доп выходных реле", 316},
    {"МТЗ 4-1 Блок по 2-й гарм.", 311},
    {"ЗНЗ 1-1 Работа", 320},
    {"ЗНЗ 1-1 Блок. по DI3", 321},
    {"ЗНЗ 1-1 I сраб.", 322},
    {"ЗНЗ 1-1 Тсраб. ", 323},
    {"ЗНЗ 1-1 ПУСК АПВ", 324},
    {"ЗНЗ 1-1 УРОВ", 325},
    {"ЗНЗ 1-1 Срабатывание KL3", 326},
    {"ЗНЗ 1-1 Назначение выходных реле", 327},
    {"ЗНЗ 1-1 Начало зоны работы", 329},
    {"ЗНЗ 1-1 Конец зоны работы", 330},
    {"ЗНЗ 1-1 Назначение доп выходных реле", 328},
    {"ЗНЗ 2-1 Работа", 336},
    {"ЗНЗ 2-1 Блок. по DI3", 337},
    {"ЗНЗ 2-1 I сраб.", 338},
    {"ЗНЗ 2-1 Тсраб. ", 339},
    {"ЗНЗ 2-1 ПУСК АПВ", 340},
    {"ЗНЗ 2-1 УРОВ", 341},
    {"ЗНЗ 2-1 Срабатывание KL3", 342},
    {"ЗНЗ 2-1 Назначение выходных реле", 343},
    {"ЗНЗ 2-1 Начало зоны работы", 345},
    {"ЗНЗ 2-1 Конец зоны работы", 346},
    {"ЗНЗ 2-1 Назначение доп выходных реле", 344},
    {"ОБР 1-1 Работа", 352},
    {"ОБР 1-1 Блок. по DI3", 353},
    {"ОБР 1-1 I сраб.", 354},
    {"ОБР 1-1 Тсраб.", 355},
    {"ОБР 1-1 ПУСК АПВ", 357},
    {"ОБР 1-1 УРОВ", 358},
    {"ОБР 1-1 Срабатывание KL3", 359},
    {"ОБР 1-1 Характеристика", 356},
    {"ОБР 1-1 Назначение выходных реле", 360},
    {"ОБР 1-1 Назначение доп выходных реле", 361},
    {"ОБР 2-1 Работа", 368},
    {"ОБР 2-1 Блок. по DI3", 369},
    {"ОБР 2-1 I сраб.", 370},
    {"ОБР 2-1 Тсраб.", 371},
    {"ОБР 2-1 ПУСК АПВ", 373},
    {"ОБР 2-1 УРОВ", 374},
    {"ОБР 2-1 Срабатывание KL3", 375},
    {"ОБР 2-1 Характеристика", 372},
    {"ОБР 2-1 Назначение выходных реле", 376},
    {"ОБР 2-1 Назначение доп выходных реле", 377},
    {"АПВ 1-1 Работа", 384},
    {"АПВ 1-1 Т готовности", 386},
    {"АПВ 1-1 Т сраб. ", 387},
    {"ЧАПВ 1-1 ", 388},
    {"АПВ 1-1 Блок. по DI3", 385},
    {"АПВ 2-1 Работа", 400},
    {"АПВ 2-1 Т сраб.", 401},
    {"УРОВ 1-1 Т сраб.x 0.01", 416},
    {"УРОВ 1-1 Назначение выходных реле", 417},
    {"УРОВ 1-1 Назначение доп выходных реле", 418},
    {"ЗМН 1-1 Работа", 432},
    {"ЗМН 1-1 Блок. по DI3", 433},
    {"ЗМН 1-1 U сраб.", 434},
    {"ЗМН 1-1 Тсраб. ", 435},
    {"ЗМН 1-1 Назначение выходных реле", 436},
    {"ЗМН 2-1 Работа", 448},
    {"ЗМН 2-1 Блок. по DI3", 449},
    {"ЗМН 2-1 U сраб.", 450},
    {"ЗМН 2-1 Тсраб. ", 451},
    {"ЗМН 2-1 Назначение выходных реле", 452},
    {"МТЗ 1-2 Работа", 768},
    {"МТЗ 1-2 Блок. по DI3", 769},
    {"МТЗ 1-2 I сраб", 770},
    {"МТЗ 1-2 T сраб", 771},
    {"МТЗ 1-2 Характеристика", 772},
    {"МТЗ 1-2 Ускорение", 773},
    {"МТЗ 1-2 Т ускор. ", 774},
    {"МТЗ 1-2 ПУСК АПВ", 776},
    {"МТЗ 1-2 УРОВ", 777},
    {"МТЗ 1-2 Срабатывание KL3", 778},
    {"МТЗ 1-2 Назначение выходных реле", 779},
    {"МТЗ 1-2 Назначение доп выходных реле", 780},
    {"МТЗ 1-2 Блок по 2-й гарм.", 775},
    {"МТЗ 2-2 Работа", 784},
    {"МТЗ 2-2 Блок. по DI3", 785},
    {"МТЗ 2-2 I сраб", 786},
    {"МТЗ 2-2 T сраб", 787},
    {"МТЗ 2-2 Характеристика", 788},
    {"МТЗ 2-2 Ускорение", 789},
    {"МТЗ 2-2 Т ускор. ", 790},
    {"МТЗ 2-2 ПУСК АПВ", 792},
    {"МТЗ 2-2 УРОВ", 793},
    {"МТЗ 2-2 Срабатывание KL3", 794},
    {"МТЗ 2-2 Назначение выходных реле", 795},
    {"МТЗ 2-2 Назначение доп выходных реле", 796},
    {"МТЗ 2-2 Блок по 2-й гарм.", 791},
    {"МТЗ 3-2 Работа", 800},
    {"МТЗ 3-2 Блок. по DI3", 801},
    {"МТЗ 3-2 I сраб", 802},
    {"МТЗ 3-2 T сраб", 803},
    {"МТЗ 3-2 Характеристика", 804},
    {"МТЗ 3-2 Ускорение", 805},
    {"МТЗ 3-2 Т ускор. ", 806},
    {"МТЗ 3-2 ПУСК АПВ", 808},
    {"МТЗ 3-2 УРОВ", 809},
    {"МТЗ 3-2 Срабатывание KL3", 810},
    {"МТЗ 3-2 Назначение выходных реле", 811},
    {"МТЗ 3-2 Назначение доп выходных реле", 812},
    {"МТЗ 3-2 Блок по 2-й гарм.", 807},
    {"МТЗ 4-2 Работа", 816},
    {"МТЗ 4-2 Блок. по DI3", 817},
    {"МТЗ 4-2 I сраб", 818},
    {"МТЗ 4-2 T сраб", 819},
    {"МТЗ 4-2 Характеристика", 820},
    {"МТЗ 4-2 Ускорение", 821},
    {"МТЗ 4-2 Т ускор. ", 822},
    {"МТЗ 4-2 ПУСК АПВ", 824},
    {"МТЗ 4-2 УРОВ", 825},
    {"МТЗ 4-2 Срабатывание KL3", 826},
    {"МТЗ 4-2 Назначение выходных реле", 827},
    {"МТЗ 4-2 Назначение доп выходных реле", 828},
    {"МТЗ 4-2 Блок по 2-й гарм.", 823},
    {"ЗНЗ 1-2 Работа", 832},
    {"ЗНЗ 1-2 Блок. по DI3", 833},
    {"ЗНЗ 1-2 I сраб.", 834},
    {"ЗНЗ 1-2 Тсраб. ", 835},
    {"ЗНЗ 1-2 ПУСК АПВ", 836},
    {"ЗНЗ 1-2 УРОВ", 837},
    {"ЗНЗ 1-2 Срабатывание KL3", 838},
    {"ЗНЗ 1-2 Назначение выходных реле", 839},
    {"ЗНЗ 1-2 Начало зоны работы", 841},
    {"ЗНЗ 1-2 Конец зоны работы", 842},
    {"ЗНЗ 1-2 Назначение доп выходных реле", 840},
    {"ЗНЗ 2-2 Работа", 848},
    {"ЗНЗ 2-2 Блок. по DI3", 849},
    {"ЗНЗ 2-2 I сраб.", 850},
    {"ЗНЗ 2-2 Тсраб. ", 851},
    {"ЗНЗ 2-2 ПУСК АПВ", 852},
    {"ЗНЗ 2-2 УРОВ", 853},
    {"ЗНЗ 2-2 Срабатывание KL3", 854},
    {"ЗНЗ 2-2 Назначение выходных реле", 855},
    {"ЗНЗ 2-2 Начало зоны работы", 857},
    {"ЗНЗ 2-2 Конец зоны работы", 858},
    {"ЗНЗ 2-2 Назначение доп выходных реле", 856},
    {"ОБР 1-2 Работа", 864},
    {"ОБР 1-2 Блок. по DI3", 865},
    {"ОБР 1-2 I сраб.", 866},
    {"ОБР 1-2 Тсраб.", 867},
    {"ОБР 1-2 ПУСК АПВ", 869},
    {"ОБР 1-2 УРОВ", 870},
    {"ОБР 1-2 Срабатывание KL3", 871},
    {"ОБР 1-2 Характеристика", 868},
    {"ОБР 1-2 Назначение выходных реле", 872},
    {"ОБР 1-2 Назначение доп выходных реле", 873},
    {"ОБР 2-2 Работа", 880},
    {"ОБР 2-2 Блок. по DI3", 881},
    {"ОБР 2-2 I сраб.", 882},
    {"ОБР 2-2 Тсраб.", 883},
    {"ОБР 2-2 ПУСК АПВ", 885},
    {"ОБР 2-2 УРОВ", 886},
    {"ОБР 2-2 Срабатывание KL3", 887},
    {"ОБР 2-2 Характеристика", 884},
    {"ОБР 2-2 Назначение выходных реле", 888},
    {"ОБР 2-2 Назначение доп выходных реле", 889},
    {"АПВ 1-2 Работа", 896},
    {"АПВ 1-2 Т готовности", 898},
    {"АПВ 1-2 Т сраб. ", 899},
    {"ЧАПВ 1-2 ", 900},
    {"АПВ 1-2 Блок. по DI3", 897},
    {"АПВ 2-2 Работа", 912},
    {"АПВ 2-2 Т сраб.", 913},
    {"УРОВ 1-2 Т сраб.x 0.01", 928},
    {"УРОВ 1-2 Назначение выходных реле", 929},
    {"УРОВ 1-2 Назначение доп выходных реле", 930},
    {"ЗМН 1-2 Работа", 960},
    {"ЗМН 1-2 Блок. по DI3", 961},
    {"ЗМН 1-2 U сраб.", 962},
    {"ЗМН 1-2 Тсраб. ", 963},
    {"ЗМН 1-2 Назначение выходных реле", 964},
    {"ЗМН 2-2 Работа", 976},
    {"ЗМН 2-2 Блок. по DI3", 977},
    {"ЗМН 2-2 U сраб.", 978},
    {"ЗМН 2-2 Тсраб. ", 979},
    {"ЗМН 2-2 Назначение выходных реле", 980},
};

// J3 (group 1 only). "Коэффициент трансформации Ктт" fills 80 as stored
// files have it, although the J3 page now keeps the ratio at 81. The first
// ОБР key says group 2 but fills 352.
constexpr LegacyUstKey TableB[] = {
    {"Коэффициент трансформации Ктт", 80},
    {"Т Dempf", 96},
    {"Т KL1", 112},
    {"Т KL2", 113},
    {"Т KL3", 114},
    {"Т KL4", 115},
    {"Т KL5", 116},
    {"Т KL6", 117},
    {"Т KL7", 118},
    {"Т KL8", 119},
    {"KL_ALL", 130},
    {"J3 ЗМН 1-1 Работа", 256},
    {"J3 ЗМН 1-1 Логика", 258},
    {"J3 ЗМН 1-1 U сраб.", 259},
    {"J3 ЗМН 1-1 Тсраб. ", 260},
    {"J3 ЗМН 2-1 Работа", 272},
    {"J3 ЗМН 2-1 Логика", 274},
    {"J3 ЗМН 2-1 U сраб.", 275},
    {"J3 ЗМН 2-1 Тсраб. ", 276},
    {"J3 ЗПН 1-1 Работа", 288},
    {"J3 ЗПН 1-1 Логика", 290},
    {"J3 ЗПН 1-1 U сраб.", 291},
    {"J3 ЗПН 1-1 Тсраб. ", 292},
    {"J3 ЗПН 2-1 Работа", 304},
    {"J3 ЗПН 2-1 Логика", 306},
    {"J3 ЗПН 2-1 U сраб.", 307},
    {"J3 ЗПН 2-1 Тсраб. ", 308},
    {"J3 ЗНЗ 1-1 Работа", 320},
    {"J3 ЗНЗ 1-1 U сраб.", 321},
    {"J3 ЗНЗ 1-1 Тсраб. ", 322},
    {"J3 ЗНЗ 2-1 Работа", 336},
    {"J3 ЗНЗ 2-1 U сраб.", 337},
    {"J3 ЗНЗ 2-1 Тсраб. ", 338},
    {"J3 ОБР 2-1 Работа", 352},
    {"J3 ОБР 1-1 U сраб.", 353},
    {"J3 ОБР 1-1 Тсраб. ", 354},
};

// Gives both the keys "0" to "1615" and the values, so values are always written unsigned. A word
// 0xFFFF is written as "65535", and UstValueToWord reads that back to the same word.
String Decimal(unsigned v) { return std::to_string(v); }

// Walks the variant's table in its order, skipping keys the file lacks. The first value that does
// not convert stops the read with BadValue and that key. Words already written are then lost with
// the copy ReadUstFile passed in. A variant outside codes 0 to 3 has no table and fails with
// NoLegacyTable.
bool ReadLegacy(const platform::TIniContent& ini, int deviceType, UstImage& image,
                UstReadResult& result) {
  const std::span<const LegacyUstKey> keys = LegacyUstKeys(deviceType);
  if (keys.empty()) {
    result.Error = UstReadError::NoLegacyTable;
    return false;
  }
  for (const LegacyUstKey& k : keys) {
    const String* text = ini.Find(LegacySection, k.Key);
    if (!text) continue;
    uint16_t word = 0;
    if (!UstValueToWord(*text, word)) {
      result.Error = UstReadError::BadValue;
      result.BadKey = k.Key;
      return false;
    }
    // Every register in both tables lies between 45 and 1283, inside the image and above
    // FirstLoadedRegister, so no bounds check is made here.
    image[k.Register] = word;
  }
  return true;
}

// Keys 0 to 5, when every one of them is there and converts.
void ReadModel(const platform::TIniContent& ini, UstReadResult& result) {
  // Stops at the first missing or unconvertible key and leaves HasModel false. Earlier words may
  // already sit in Model, so callers must test HasModel first. A bad model value is not a file
  // error, unlike a bad value from register 16 on.
  for (int r = 0; r < ModelRegisterCount; ++r) {
    const String* text = ini.Find(UstSection, Decimal(static_cast<unsigned>(r)));
    if (!text || !UstValueToWord(*text, result.Model[static_cast<size_t>(r)])) return;
  }
  result.HasModel = true;
}

// Reads the model words first; they are only reported and never put into the image. Then it loads
// keys 16 to 1615, so keys 6 to 15 are ignored. A missing key leaves its register: a file holding
// only key "20" changes only register 20.
bool ReadCurrent(const platform::TIniContent& ini, UstImage& image, UstReadResult& result) {
  ReadModel(ini, result);
  for (int r = FirstLoadedRegister; r < UstRegisterCount; ++r) {
    // Register 18 keeps the image's value even when the file has key "18", since it carries the
    // terminal's own report of its link.
    if (r == LinkReportRegister) continue;
    const String key = Decimal(static_cast<unsigned>(r));
    const String* text = ini.Find(UstSection, key);
    if (!text) continue;
    uint16_t word = 0;
    if (!UstValueToWord(*text, word)) {
      result.Error = UstReadError::BadValue;
      result.BadKey = key;
      return false;
    }
    image[static_cast<size_t>(r)] = word;
  }
  return true;
}

}  // namespace

std::span<const LegacyUstKey> LegacyKeysA() { return TableA; }
std::span<const LegacyUstKey> LegacyKeysB() { return TableB; }

// Codes 0, 1 and 3 share Table A, matching how the page groups them into one family; code 2 reads
// Table B. Any other code gets an empty span, which ReadLegacy turns into NoLegacyTable.
std::span<const LegacyUstKey> LegacyUstKeys(int deviceType) {
  switch (deviceType) {
    case 0: case 1: case 3: return TableA;
    case 2: return TableB;
    default: return {};
  }
}

// Accepts -32768 to 65535 and keeps the low 16 bits. So "-1" gives 65535, "-32768" gives 32768,
// and "70000" or "-40000" give false. On false, word is left untouched.
bool UstValueToWord(std::string_view text, uint16_t& word) {
  int v = 0;
  if (!platform::TryStrToInt(text, v) || v < -32768 || v > 65535) return false;
  word = static_cast<uint16_t>(v);
  return true;
}

// Writes all 1616 registers, including 0 to 15 and 18, which a read never loads. Keys 0 to 5 are
// what ReadModel later picks up as the model name.
std::string UstFileText(const UstImage& image) {
  platform::TIniSectionText section;
  section.Name = UstSection;
  section.Keys.reserve(UstRegisterCount);
  for (int r = 0; r < UstRegisterCount; ++r)
    section.Keys.emplace_back(Decimal(static_cast<unsigned>(r)), Decimal(image[static_cast<size_t>(r)]));
  return platform::IniFileText({section});
}

// Packs two characters per register. For "M5", register 0 becomes ('M' << 8) | '5' and registers 1
// to 5 become 0. Characters past the twelfth are dropped. The cast to uint8_t before the shift
// keeps a byte with its high bit set from sign-extending into the other byte.
void SetModelRegisters(UstImage& image, std::string_view name) {
  for (size_t r = 0; r < ModelRegisterCount; ++r) {
    const auto at = [&name](size_t i) { return i < name.size() ? static_cast<uint8_t>(name[i]) : uint8_t{0}; };
    image[r] = static_cast<uint16_t>(at(2 * r) << 8 | at(2 * r + 1));
  }
}

// The checks run in a fixed order: size, then line end, then section, then the form key, then the
// values. Each failure returns at once with image untouched.
UstReadResult ReadUstFile(std::string_view bytes, int deviceType, UstImage& image) {
  UstReadResult result;
  // Repeats the caller's read limit, so the function holds for any bytes it is given.
  if (bytes.size() > MaxUstFileSize) {
    result.Error = UstReadError::TooLarge;
    return result;
  }
  // A cut file may end inside a key or a value that still converts.
  if (!bytes.empty() && bytes.back() != '\n') {
    result.Error = UstReadError::Cut;
    return result;
  }
  const platform::TIniContent ini = platform::TIniContent::Parse(bytes);
  // A file that parses but has neither section fails here, before the form key is read.
  if (!ini.HasSection(UstSection) && !ini.HasSection(LegacySection)) {
    result.Error = UstReadError::NoSection;
    return result;
  }
  // The form test reads the key with the default "0xFFFF" (65535) and
  // compares the 32-bit value, so "-1" there means a legacy file.
  int formValue = 0;
  // A form key whose value does not convert fails the whole file with BadValue, even when the file
  // also holds the current section.
  if (!platform::TryStrToInt(ini.ReadString(LegacySection, LegacyFormKey, "0xFFFF"), formValue)) {
    result.Error = UstReadError::BadValue;
    result.BadKey = LegacyFormKey;
    return result;
  }
  // Only exactly 65535 means the current form. Any other number, for example 400, selects the
  // legacy reader.
  result.Form = formValue == 65535 ? UstForm::Current : UstForm::Legacy;
  // The readers write into this copy, so a failure partway through leaves the caller's image as it
  // was.
  UstImage copy = image;
  const bool ok = result.Form == UstForm::Current ? ReadCurrent(ini, copy, result)
                                                  : ReadLegacy(ini, deviceType, copy, result);
  // Error and BadKey are set by the readers themselves; on success Error is still Ok.
  if (ok) image = copy;
  return result;
}

// The ending is compared without regard to case: "data.UST" is kept, "data" becomes "data.ust",
// and "data.txt" becomes "data.txt.ust".
String UstSavePath(const String& chosen) {
  constexpr std::string_view ext = ".ust";
  if (chosen.size() >= ext.size() &&
      platform::SameText1251(std::string_view(chosen).substr(chosen.size() - ext.size()), ext))
    return chosen;
  // A name shorter than four characters cannot carry the ending and always gets it appended.
  return chosen + String(ext);
}

}  // namespace ustfile
