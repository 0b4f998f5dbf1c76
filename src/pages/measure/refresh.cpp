// InputOutput: the measurement page redrawn from the register image.
#include <cstdint>

#include "app/helpers.h"
#include "app/pagehost.h"
#include "app/pictures.h"
#include "link/modbus.h"
#include "pages/measure/measurepage.h"
#include "platform/text.h"

namespace {

bool Bit(uint16_t word, int bit) { return (word >> bit) & 1u; }

String Decimal(double v) { return platform::FloatToStr(v); }
String Integer(long long v) { return platform::IntToStr(v); }

// The shared pictures, looked up once.
struct Pictures {
  TBitmap *ledOn, *ledOff, *inputOn, *inputOff, *releOn, *releOff, *teleTrue, *teleFalse;
  TBitmap *blokEn, *blokDis, *norma, *avar, *preavar;
  // The function-local static is built once, at the first call. Every later call hands out the
  // same bitmap pointers, which Draw compares by identity.
  static const Pictures& Get() {
    static const Pictures p{
        ResourceBitmap("LEDON"),         ResourceBitmap("LEDOFF"),
        ResourceBitmap("INPUTON"),       ResourceBitmap("INPUTOFF"),
        ResourceBitmap("RELEON"),        ResourceBitmap("RELEOFF"),
        ResourceBitmap("TELE_OK_TRUE"),  ResourceBitmap("TELE_OK_FALSE"),
        ResourceBitmap("Blok_En"),       ResourceBitmap("Blok_Dis"),
        ResourceBitmap("NORMA"),         ResourceBitmap("AVAR"),
        ResourceBitmap("PREAVAR"),
    };
    return p;
  }
};

// A lamp is read as on or off by the picture it shows.
void Draw(TPaintBox* box, const TBitmap* picture) {
  if (!box || !picture) return;
  box->Canvas()->Draw(0, 0, picture);
  const Pictures& p = Pictures::Get();
  // Only the four lamp bitmaps of Pictures::Get() set the description. Any other picture, such as
  // releOn or norma, leaves the previous description in place.
  if (picture == p.ledOff || picture == p.inputOff) box->SetAccessibleDescription("откл");
  else if (picture == p.ledOn || picture == p.inputOn) box->SetAccessibleDescription("вкл");
}
void DrawIfVisible(TPaintBox* box, const TBitmap* picture) {
  if (box && box->Visible()) Draw(box, picture);
}

// Last fault names: codes first..last show prefix, code - base, suffix.
struct FaultName {
  uint16_t first, last;
  const char* prefix;
  uint16_t base;
  const char* suffix;
  const char* unit;
  bool earthFault;  // in 0.001 units on an M57 with the sensitive 3I0
};
// The ranges do not overlap, so at most one row matches a code. Code 66 falls in 65..68 with base
// 64 and builds "МТЗ  2-2".
constexpr FaultName kFaultNames[] = {
    {1, 4, "МТЗ  ", 0, "-1", "A", false},    {5, 6, "ЗНЗ  ", 4, "-1", "A", true},
    {7, 8, "ОБР  ", 6, "-1", "A", false},    {9, 10, "ЗМН  ", 8, "-1", "кВ", false},
    {65, 68, "МТЗ  ", 64, "-2", "A", false}, {69, 70, "ЗНЗ  ", 68, "-2", "A", true},
    {71, 72, "ОБР  ", 70, "-2", "A", false}, {73, 74, "ЗМН  ", 72, "-2", "кВ", false},
};

// KPDN7L analogue states, drawn in this order: a later one over an earlier.
struct KpdnState {
  int bit;
  TPaintBox* TMeasurePage::*box;
  bool alarm;  // AVAR, else PREAVAR
};
// Rows that share a box are painted in table order, so the last set bit wins. On UBolUmax_S, bit 0
// (AVAR) covers bit 1. On UmenUmin_S, bit 2 (PREAVAR) covers bit 3.
constexpr KpdnState kKpdnStates[] = {
    {1, &TMeasurePage::UBolUmax_S, false},     {0, &TMeasurePage::UBolUmax_S, true},
    {3, &TMeasurePage::UmenUmin_S, true},      {2, &TMeasurePage::UmenUmin_S, false},
    {4, &TMeasurePage::IBolImax_S, true},      {5, &TMeasurePage::ImenImin_S, true},
    {7, &TMeasurePage::RizmenRizmin_S, false}, {6, &TMeasurePage::RizmenRizmin_S, true},
};

// FR5 phasor labels: the two signed registers, the multiplier register (0
// for none) and the factor.
struct Fr5Phasor {
  TLabel* TMeasurePage::*label;
  uint16_t reg;
  uint16_t multiplierReg;
  double factor;
  const char* unit;
};
// Rows with a multiplier register are scaled by its value. Rows with 0 use 1. Each row reads reg
// and reg + 1 as the two signed components of the phasor.
constexpr Fr5Phasor kFr5Phasors[] = {
    {&TMeasurePage::DT_Iavn_data, 1536, 94, 0.0001, "A"},
    {&TMeasurePage::DT_Iann_data, 1542, 95, 0.0001, "A"},
    {&TMeasurePage::DT_Iad_data, 1554, 0, 0.01, "A"},
    {&TMeasurePage::DT_Ibvn_data, 1538, 94, 0.0001, "A"},
    {&TMeasurePage::DT_Ibnn_data, 1544, 95, 0.0001, "A"},
    {&TMeasurePage::DT_Ibd_data, 1556, 0, 0.01, "A"},
    {&TMeasurePage::DT_Icvn_data, 1540, 94, 0.0001, "A"},
    {&TMeasurePage::DT_Icnn_data, 1546, 95, 0.0001, "A"},
    {&TMeasurePage::DT_Icd_data, 1558, 0, 0.01, "A"},
    {&TMeasurePage::DT_I0r_data, 1552, 0, 0.01, "A"},
    {&TMeasurePage::DT_I0i_data, 1548, 0, 0.001, "A"},
    {&TMeasurePage::DT_U0_data, 1550, 0, 0.01, "B"},
};

// The image as the refresh reads it: whole 16-bit words.
class Image {
 public:
  // Holds a pointer into the device's image, so an Image must not outlive the device. Refresh
  // objects live only for one InputOutput call.
  explicit Image(const TMODBUS& device) : regs_(device.RegImage), count_(device.RegCount) {}
  // Registers at or past RegCount read as 0, so a short image shows zeros. Each word is taken with
  // load().
  uint16_t operator[](unsigned reg) const { return reg < count_ ? regs_[reg].load() : 0; }
  int16_t Signed(unsigned reg) const { return static_cast<int16_t>((*this)[reg]); }

 private:
  const RegWord* regs_;
  uint32_t count_;
};

// word × scale × ratio, shown as 0 when word × ratio is at most limit. The
// product is taken in 64 bits: a word times a ratio overflows 32 signed bits.
String ScaledOrZero(uint16_t word, double scale, uint16_t ratio, int64_t limit) {
  // Word 3 with ratio 2 gives 6 > 5 and shows 0.06. Word 2 with ratio 2 gives 4 and shows "0".
  if (int64_t{word} * ratio <= limit) return "0";
  return Decimal(word * scale * ratio);
}

// (word × ratio div 1000) / 100: kilo-units in whole hundredths, cut.
int64_t KiloHundredths(uint16_t word, uint16_t ratio) { return int64_t{word} * ratio / 1000; }

String Angle(uint16_t word) {
  // 7200 is shown as "-". Any other word is read signed in tenths, so 0xFFF6 gives -1.
  if (word == 7200) return "-";
  return Decimal(static_cast<int16_t>(word) * 0.1);
}

// KPDN7L values: cut to 0.1 ((word div 10) × 10 × 0.01) or plain (× 0.01);
// 0 when the magnitude of the word is at most 14.
String KpdnValue(int word, bool cut) {
  // Word 1234 cut gives (123 × 10) × 0.01 = 12.3. Integer division truncates toward zero, so -25
  // gives -0.2.
  if (word >= -14 && word <= 14) return "0";
  if (cut) return Decimal((word / 10) * 10 * 0.01);
  return Decimal(word * 0.01);
}

class Refresh {
 public:
  // The terminal type is taken once per refresh, and every path branches on that copy.
  Refresh(TMeasurePage& page, TPageHost& host, const TMODBUS& device)
      : p_(page), m_(host), r_(device), pic_(Pictures::Get()), type_(host.TerminalType()) {}

  void VtPath();
  void Fr5Path();
  void M5Values();
  void J7Values();
  void KpdnValues();
  void UxValues();
  void CommonPart();

 private:
  void InputLegend();
  void InputPictures();
  void DirectionDiagrams();
  void SingleWordLeds(uint16_t word, bool fifteen, const TBitmap* const* litPictures);
  void ThreeWordLeds(bool fourteen);
  void StageStarts(bool withGroups);
  void Telecontrol(uint16_t word);
  void Relays();
  void GroupByValue();
  void GroupByCode(uint16_t reg, uint16_t& last);
  void ShowGroup(uint16_t value, bool error, uint16_t& last);
  void Clock();
  void J7Indicators();
  void KpdnIndicators();
  void LastFault();

  TMeasurePage& p_;
  TPageHost& m_;
  Image r_;
  const Pictures& pic_;
  int type_;
};

void Refresh::InputLegend() {
  Draw(p_.PaintBox2, type_ == 7 ? pic_.ledOn : pic_.inputOn);
  Draw(p_.PaintBox1, pic_.inputOff);
}

void Refresh::M5Values() {
  // The configuration page's input choices name inputs 7 to 13.
  if (type_ <= 3)
    for (int n = 7; n <= 13; ++n)
      if (TComboBox* combo = p_.ConfigInputCombo(n)) p_.DI_N[n]->SetCaption(combo->Text());

  for (TLabel* unit : {p_.IA_IN, p_.IB_IN, p_.IC_IN, p_.I0_IN, p_.I2_IN}) unit->SetCaption("А");

  const uint16_t ct = r_[80], ct0 = r_[81];
  p_.M5IA->SetCaption(ScaledOrZero(r_[48], 0.01, ct, 5));
  p_.M5IB->SetCaption(ScaledOrZero(r_[49], 0.01, ct, 5));
  p_.M5IC->SetCaption(ScaledOrZero(r_[50], 0.01, ct, 5));
  // M57: the sensitive 3I0 only with specification text beginning with '2'.
  const bool sensitiveI0 = (r_[6] >> 8) == '2';
  if (type_ == 11 && !sensitiveI0)
    p_.M5I0->SetCaption(ScaledOrZero(r_[52], 0.01, ct, 5));
  else
    p_.M5I0->SetCaption(ScaledOrZero(r_[51], 0.001, ct0, 50));
  if (type_ == 8) p_.M5I0_R->SetCaption(ScaledOrZero(r_[52], 0.01, ct, 5));
  // I2 sits one register later on types 8 and 11, where register 52 carries the residual I0 or the
  // M57 3I0.
  const uint16_t i2 = type_ == 8 || type_ == 11 ? r_[53] : r_[52];
  p_.M5I2->SetCaption(ScaledOrZero(i2, 0.01, ct, 5));

  for (TLabel* unit : {p_.UAB_IN, p_.UBC_IN, p_.UCA_IN, p_.U0_IN, p_.U2_IN, p_.UA_IN, p_.UB_IN,
                       p_.UC_IN})
    unit->SetCaption(" кB");

  if (type_ == 2) {
    // GroupBox1 then takes the Voltage width, and GroupBox3 starts one pixel inside its right
    // edge, so the frames overlap by one pixel.
    p_.Voltage->SetWidth(r_[80] == 0 ? 354 : 185);
    p_.GroupBox1->SetWidth(p_.Voltage->Width());
    p_.GroupBox3->SetLeft(p_.GroupBox1->Left() + p_.GroupBox1->Width() - 1);
  } else if (type_ == 8) {
    p_.Voltage->SetWidth(r_[84] != 0 ? 354 : 185);
    p_.Ugol->SetLeft(p_.Voltage->Left() + p_.Voltage->Width());
    p_.GroupBox1->SetWidth(p_.Current->Width() + p_.Voltage->Width() + p_.Ugol->Width());
    p_.GroupBox3->SetLeft(p_.GroupBox1->Left() + p_.GroupBox1->Width() - 1);
  }

  // J3's register 80 is its measurement type and 82 its setting group: its
  // voltage-transformer ratio is register 81.
  const uint16_t vt = type_ == 2 ? r_[81] : r_[82];
  TLabel* const voltages[] = {p_.UAB, p_.UBC, p_.UCA, p_.U0, p_.U2, p_.UA, p_.UB, p_.UC};
  for (int i = 0; i < 8; ++i) {
    // Registers 64 to 71 map in order to the eight voltage labels. Word 500 with ratio 10 gives 5
    // hundredths, shown as 0.05. One hundredth or less shows "0".
    const int64_t hundredths = KiloHundredths(r_[64 + i], vt);
    voltages[i]->SetCaption(hundredths <= 1 ? String("0") : Decimal(hundredths / 100.0));
  }

  TLabel* const angles[] = {p_.Ia_Ubc_D, p_.Ib_Uca_D, p_.Ic_Uab_D, p_.I0_U0_D, p_.I0_U0_R_D};
  // Registers 72 to 76 feed the five angle labels in order.
  for (int i = 0; i < 5; ++i) angles[i]->SetCaption(Angle(r_[72 + i]));

  LastFault();
}

void Refresh::LastFault() {
  const uint16_t code = r_[24];
  for (const FaultName& f : kFaultNames) {
    if (code < f.first || code > f.last) continue;
    p_.LastAvarija->SetVisible(true);
    p_.Name_Av->SetCaption(f.prefix + Integer(code - f.base) + f.suffix);
    // The value is in thousandths only for an earth-fault row on type 11 with the sensitive 3I0.
    // Otherwise it is in hundredths.
    const bool fine = f.earthFault && type_ == 11 && (r_[6] >> 8) == '2';
    p_.Value_Av->SetCaption(Decimal(r_[25] * (fine ? 0.001 : 0.01)));
    p_.Ed_Izm->SetCaption(f.unit);
    return;
  }
  // Reached when no row matches, including code 0.
  p_.LastAvarija->SetVisible(false);
}

void Refresh::J7Values() {
  for (TLabel* unit : {p_.IA_IN, p_.IB_IN, p_.IC_IN, p_.I0_IN, p_.I2_IN}) unit->SetCaption("кА");
  for (TLabel* unit : {p_.UAB_IN, p_.UBC_IN, p_.UCA_IN, p_.U0_IN, p_.U2_IN, p_.UA_IN, p_.UB_IN,
                       p_.UC_IN})
    unit->SetCaption(" кB");
  struct Value {
    TLabel* label;
    uint16_t word, multiplier;
  };
  // Each value pairs with its own multiplier register; the registers alternate and are not
  // contiguous.
  const Value values[] = {
      {p_.M5IA, r_[49], r_[81]}, {p_.M5IB, r_[51], r_[84]},
      {p_.UAB, r_[48], r_[80]},  {p_.UBC, r_[50], r_[83]},
  };
  // Word 14 or less shows "0". Word 500 with multiplier 100 gives 50 hundredths, shown as 0.5.
  for (const Value& v : values)
    v.label->SetCaption(v.word <= 14 ? String("0")
                                     : Decimal(KiloHundredths(v.word, v.multiplier) / 100.0));
}

void Refresh::KpdnValues() {
  p_.UAB->SetCaption(KpdnValue(r_[48], true));
  // Only registers 49 and 52 are read signed. The others go through KpdnValue as unsigned words,
  // so their magnitude test only catches 0 to 14.
  p_.UBC->SetCaption(KpdnValue(r_.Signed(49), false));
  p_.UCA->SetCaption(KpdnValue(r_[50], true));
  p_.U0->SetCaption(KpdnValue(r_[51], true));
  p_.U2->SetCaption(KpdnValue(r_.Signed(52), true));
  p_.UAB_IN->SetCaption(" B");
  p_.UBC_IN->SetCaption(" A");
  p_.UCA_IN->SetCaption(" кОм");
  p_.U0_IN->SetCaption(" B");
  p_.U2_IN->SetCaption(" B");
}

void Refresh::UxValues() {
  // Only IA and IC are set on this path, in thousandths. A word of 5 or less shows "0".
  p_.M5IA->SetCaption(r_[49] <= 5 ? String("0") : Decimal(r_[49] * 0.001));
  p_.M5IC->SetCaption(r_[50] <= 5 ? String("0") : Decimal(r_[50] * 0.001));
}

void Refresh::CommonPart() {
  InputLegend();
  Draw(p_.SVarVkl, pic_.inputOn);
  Draw(p_.SVarOtkl, pic_.inputOff);
  InputPictures();
  DirectionDiagrams();

  // Index 0 stays null. LEDs 8 and 15 light with the input picture and the rest with the LED
  // picture.
  const TBitmap* m5Lit[17] = {};
  for (int n = 1; n <= 16; ++n) m5Lit[n] = n == 8 || n == 15 ? pic_.inputOn : pic_.ledOn;
  // Types 5, 6 and 10 never reach this point, because InputOutput returns before it. Types 4 and 7
  // draw no telecontrol through Telecontrol.
  switch (type_) {
    case 0:
    case 1:
    case 2:
    case 3:
      SingleWordLeds(r_[32], true, m5Lit);
      Telecontrol(r_[130]);
      break;
    case 4:
      J7Indicators();
      break;
    case 7:
      KpdnIndicators();
      break;
    case 8:
    case 11:
      p_.DrawVectorDiagrams();
      StageStarts(true);
      Draw(p_.MN5_VK_Z_V, pic_.ledOn);
      Draw(p_.MN5_OTK_Z_V, pic_.ledOff);
      // Type 11 switches to the fourteen-LED layout when the low byte of register 15 is zero.
      ThreeWordLeds(type_ == 11 && (r_[15] & 0xFF) == 0);
      Telecontrol(r_[89]);
      break;
    case 9:
    case 12:
      SingleWordLeds(r_[35], false, m5Lit);
      Telecontrol(r_[89]);
      break;
  }
  Relays();
  // Type 9 hides the group choice on every refresh; types 8 and 11 look the code of register 83 up
  // in the choice.
  if (type_ == 9) {
    p_.M5_GroupLabel->SetVisible(false);
    p_.SettingGroup->SetVisible(false);
  } else if (type_ == 8 || type_ == 11) {
    GroupByCode(83, p_.ShownGroupMN5);
  } else {
    GroupByValue();
  }
  Clock();
}

void Refresh::InputPictures() {
  const uint16_t w = r_[33];
  const auto input = [&](TPaintBox* box, bool on, bool led) {
    // An active input shows the LED or the input picture as asked. An inactive one always shows
    // inputOff.
    DrawIfVisible(box, on ? (led ? pic_.ledOn : pic_.inputOn) : pic_.inputOff);
  };
  if (type_ == 9) {
    // Bits 6 and 7 are not shown.
    for (int n = 1; n <= 6; ++n) input(p_.SDI[n], Bit(w, n - 1), false);
    // For n = 7 the bit is 8, so inputs 7 to 14 take bits 8 to 15.
    for (int n = 7; n <= 14; ++n) input(p_.SDI[n], Bit(w, n + 1), false);
  } else if (type_ == 12) {
    for (int n = 1; n <= 14; ++n) input(p_.SDI[n], Bit(w, n - 1), false);
  } else {
    // On type 7 inputs 1 to 8 use the LED picture. Inputs 17 and 18 come from bits 8 and 9 of
    // register 32.
    for (int n = 1; n <= 16; ++n) input(p_.M5DI[n], Bit(w, n - 1), type_ == 7 && n <= 8);
    input(p_.M5DI[17], Bit(r_[32], 8), false);
    input(p_.M5DI[18], Bit(r_[32], 9), false);
  }
}

void Refresh::DirectionDiagrams() {
  // A direction picture is redrawn only while the tab at index 11 or 12 is active and it is
  // visible. It is null until its page is built.
  const int active = m_.Tabs()->ActivePageIndex();
  TPaintBox* group1 = p_.DirectionPicture(1);
  TPaintBox* group2 = p_.DirectionPicture(2);
  if (group1 && group1->Visible() && active == 11) Draw(group1, m_.VectorPicture(1));
  if (group2 && group2->Visible() && active == 12) Draw(group2, m_.VectorPicture(2));
}

// 15-LED map: LEDs 1 to 13 are bits 0 to 12, 14 and 15 bits 14 and 15.
void Refresh::SingleWordLeds(uint16_t word, bool fifteen, const TBitmap* const* litPictures) {
  for (int n = 1; n <= (fifteen ? 15 : 16); ++n) {
    // With fifteen, LED 14 takes bit 14 and LED 15 bit 15, so bit 13 is skipped. Otherwise LED n
    // takes bit n - 1 for all sixteen.
    const int bit = fifteen && n >= 14 ? n : n - 1;
    DrawIfVisible(p_.M5LED[n], Bit(word, bit) ? litPictures[n] : pic_.ledOff);
  }
}

// Register 35 lit, 38 colour (LEDON, else INPUTON), 39 blinking.
void Refresh::ThreeWordLeds(bool fourteen) {
  const uint16_t lit = r_[35], colour = r_[38], blink = r_[39];
  const auto led = [&](TPaintBox* box, int b) {
    if (!box->Visible()) return;
    const TBitmap* picture = Bit(colour, b) ? pic_.ledOn : pic_.inputOn;
    // BlinkPhase flips between 0 and 0xFFFF on each InputOutput. A lit, blinking LED therefore
    // shows only while the phase is 0xFFFF, that is, every other refresh.
    if (!Bit(lit, b) || (Bit(blink, b) && p_.BlinkPhase != 0xFFFF)) picture = pic_.ledOff;
    Draw(box, picture);
  };
  if (fourteen) {
    // Bit 14 is not shown; bit 15 is the breaker-state LED.
    for (int n = 1; n <= 14; ++n) led(p_.M5LED[n], n - 1);
    led(p_.M5LED17_2, 15);
    return;
  }
  for (int n = 1; n <= 16; ++n) led(p_.M5LED[n], n - 1);
  // LEDs 17 and 18 come from bits 0 and 1 of register 32, drawn as plain on or off.
  DrawIfVisible(p_.M5LED[17], Bit(r_[32], 0) ? pic_.inputOn : pic_.ledOff);
  DrawIfVisible(p_.M5LED[18], Bit(r_[32], 1) ? pic_.ledOn : pic_.ledOff);
}

void Refresh::StageStarts(bool withGroups) {
  const uint16_t starts = r_[77], groups = r_[79];
  for (int i = 0; i < 10; ++i) {
    DrawIfVisible(p_.StageStart[i], Bit(starts, i) ? pic_.ledOn : pic_.ledOff);
    // The group captions are written only when asked; Fr5Path passes false.
    if (withGroups) p_.StageGroup[i]->SetCaption(Bit(groups, i) ? "2-я группа" : "1-я группа");
  }
}

void Refresh::Telecontrol(uint16_t word) {
  // The last word is kept on the host, so the glyph is set only when the word differs from the one
  // last drawn.
  if (word == m_.LastTelecontrol()) return;
  m_.LastTelecontrol() = word;
  p_.Allow->SetGlyph(word != 0 ? pic_.teleTrue : pic_.teleFalse);
}

// Only the relays whose bit changed since the last drawing are repainted.
void Refresh::Relays() {
  const uint16_t w = r_[34];
  const int last = m_.LastRelays();
  // LastRelays is an int holding the last drawn word. An equal word skips all work.
  if (w == last) return;
  for (int n = 1; n <= 12; ++n) {
    const bool on = Bit(w, n - 1);
    if (on == (((last >> (n - 1)) & 1) != 0)) continue;
    // Relays 1 to 8 that are hidden are skipped, yet LastRelays still takes the new word below.
    // Such a relay is repainted only at its next change.
    if (n <= 8 && !p_.M5K[n]->Visible()) continue;
    // The cabinet monitor's relays 1 and 2 drop out when active.
    const bool inverted = type_ == 7 && n <= 2;
    // On type 7 relays 1 and 2 invert: a set bit shows releOff and "откл".
    p_.M5K[n]->SetGlyph(on != inverted ? pic_.releOn : pic_.releOff);
    p_.M5K[n]->SetAccessibleDescription(on != inverted ? "вкл" : "откл");
  }
  m_.LastRelays() = w;
}

void Refresh::ShowGroup(uint16_t value, bool error, uint16_t& last) {
  // An unchanged value leaves the label and the choice untouched.
  if (value == last) return;
  if (error) {
    p_.M5_GroupLabel->SetCaption("Активная группа уставок ошибка");
    p_.M5_GroupLabel->Font()->SetColor(0x0000FF);
  } else {
    p_.M5_GroupLabel->SetCaption("Активная группа уставок");
    p_.M5_GroupLabel->Font()->SetColor(0);
    // The choice follows the terminal only while the host's flag is set. Clearing it means later
    // refreshes leave the operator's own selection alone.
    if (m_.SyncedSettingGroup() != 0) {
      p_.SettingGroup->SetItemIndex(value);
      m_.SetSyncedSettingGroup(0);
    }
  }
  last = value;
}

void Refresh::GroupByValue() {
  const uint16_t v = r_[82];
  // Values above 8 are shown as an error.
  ShowGroup(v, v > 8, p_.ShownGroupValue);
}

void Refresh::GroupByCode(uint16_t reg, uint16_t& last) {
  const uint16_t idx = FindComboIndexByCode(p_.SettingGroup, r_[reg]);
  // An index of 0xFFFF, a code not in the choice, counts as an error.
  ShowGroup(idx, idx == 0xFFFF, last);
}

void Refresh::Clock() {
  // A checked box keeps the operator's own time in the edits.
  if (p_.HandleSynchr->Checked()) return;
  // Register 40 packs the year since 2000 in its high byte and the month in its low byte: 0x1803
  // gives 2024 and 3. Registers 41 and 42 follow the same pattern.
  p_.M5_Year->SetText(Integer((r_[40] >> 8) + 2000));
  p_.M5_Month->SetText(Integer(r_[40] & 0xFF));
  p_.M5_Day->SetText(Integer(r_[41] >> 8));
  p_.M5_Hour->SetText(Integer(r_[41] & 0xFF));
  p_.M5_Minute->SetText(Integer(r_[42] >> 8));
  p_.M5_Second->SetText(Integer(r_[42] & 0xFF));
}

void Refresh::J7Indicators() {
  const TBitmap* lit[17] = {};
  for (int n = 1; n <= 16; ++n)
    lit[n] = n <= 3 || n == 8 || n == 15 ? pic_.inputOn : pic_.ledOn;
  SingleWordLeds(r_[35], true, lit);
  p_.Kol_Perkl_T->SetCaption(Integer(r_[38]));
  p_.Kol_Perkl_7_T->SetCaption(Integer(r_[39]));
  const uint16_t blocks = r_[32];
  // A zero word hides both the error label and the blocking group. Otherwise each of the sixteen
  // bits picks an enabled or disabled picture.
  if (blocks == 0) {
    p_.ErrorDevice_L->SetVisible(false);
    p_.G_Block->SetVisible(false);
  } else {
    p_.ErrorDevice_L->SetVisible(true);
    p_.G_Block->SetVisible(true);
    p_.ErrorDevice_L->SetCaption("Блок. устройства");
    for (int bit = 0; bit < 16; ++bit)
      Draw(p_.BlockPictures[bit], Bit(blocks, bit) ? pic_.blokEn : pic_.blokDis);
  }
  // Drawn at every refresh; 0 means allowed.
  p_.Allow->SetGlyph(r_[112] == 0 ? pic_.teleTrue : pic_.teleFalse);
}

void Refresh::KpdnIndicators() {
  const uint16_t leds = r_[32];
  // LED 1 lights with the input picture, and LEDs 2 to 4 with the LED picture.
  for (int n = 1; n <= 4; ++n)
    DrawIfVisible(p_.M5LED[n], Bit(leds, n - 1) ? (n == 1 ? pic_.inputOn : pic_.ledOn) : pic_.ledOff);
  const uint16_t states = r_[35];
  // With no state bit set the group is hidden and nothing in it is redrawn.
  if (states == 0) {
    p_.KPDN_state->SetVisible(false);
    return;
  }
  p_.KPDN_state->SetVisible(true);
  // All boxes are reset to NORMA first, so a state cleared since the last refresh does not stay
  // lit.
  for (TPaintBox* box : {p_.UBolUmax_S, p_.UmenUmin_S, p_.IBolImax_S, p_.ImenImin_S,
                         p_.RizmenRizmin_S, p_.Norma_Kpdn})
    Draw(box, pic_.norma);
  Draw(p_.Avar_Kpdn, pic_.avar);
  Draw(p_.PAvar_Kpdn, pic_.preavar);
  for (const KpdnState& s : kKpdnStates)
    if (Bit(states, s.bit)) Draw(p_.*s.box, s.alarm ? pic_.avar : pic_.preavar);
}

void Refresh::VtPath() {
  for (TLabel* unit : {p_.UAB_IN, p_.UBC_IN, p_.UCA_IN, p_.U0_IN, p_.U2_IN}) unit->SetCaption(" B");
  // Types 5 and 6 use their own register layout and their own clock packing, and never run
  // CommonPart.
  p_.UAB->SetCaption(Integer(r_[26]));
  p_.UBC->SetCaption(Integer(r_[27]));
  p_.UCA->SetCaption(Integer(r_[28]));
  p_.U0->SetCaption(Integer(r_[29]));
  p_.U2->SetCaption(Decimal(r_[23] * 0.01));
  p_.M5IA->SetCaption(Decimal(r_[26] * 0.01));
  p_.M5IB->SetCaption(Decimal(r_[27] * 0.01));
  p_.M5IC->SetCaption(Decimal(r_[28] * 0.01));
  p_.M5I2->SetVisible(false);
  p_.M5I0->SetCaption(Decimal(r_[29] * 0.001));

  if (!p_.HandleSynchr->Checked()) {
    // This clock keeps the year in the low byte of register 19 and steps through registers 20 to
    // 22 shifted by one byte.
    p_.M5_Year->SetText(Integer((r_[19] & 0xFF) + 2000));
    p_.M5_Month->SetText(Integer(r_[20] >> 8));
    p_.M5_Day->SetText(Integer(r_[20] & 0xFF));
    p_.M5_Hour->SetText(Integer(r_[21] >> 8));
    p_.M5_Minute->SetText(Integer(r_[21] & 0xFF));
    p_.M5_Second->SetText(Integer(r_[22] >> 8));
  }

  const uint16_t leds = r_[16];
  const auto led = [&](int n, int bit, const TBitmap* lit) {
    DrawIfVisible(p_.M5LED[n], Bit(leds, bit) ? lit : pic_.ledOff);
  };
  for (int n = 1; n <= 6; ++n) led(n, n - 1, pic_.ledOn);
  // Type 6 maps LEDs 7 and 8 to bits 6 and 7. Other types show only LED 7, from bit 7.
  if (type_ == 6) {
    led(7, 6, pic_.ledOn);
    led(8, 7, pic_.inputOn);
  } else {
    led(7, 7, pic_.inputOn);
  }
  for (int n = 1; n <= 4; ++n)
    DrawIfVisible(p_.M5DI[n], Bit(r_[17], n - 1) ? pic_.inputOn : pic_.inputOff);

  // Last short circuit, for the entries of SettingGroup below the limit.
  const int limit = type_ == 6 && r_[5] > 8 ? 9 : 4;
  const bool shown = p_.SettingGroupIndex < limit;
  for (TLabel* l : {p_.VT21kz_L, p_.VT21kz_T, p_.VT21kz_I, p_.VT21kzN_L, p_.VT21kzN_T})
    l->SetVisible(shown);
  p_.Type_T->SetVisible(shown && limit == 9);
  p_.Type_L->SetVisible(shown && limit == 9);
  if (!shown) return;
  p_.VT21kzN_T->SetCaption(Integer(r_[31]));
  p_.VT21kz_T->SetCaption(Decimal(r_[30] * 0.01));
  const uint16_t kind = r_[15];
  // Kinds other than 0, 16 and 32 leave the Type text empty.
  p_.Type_T->SetCaption(kind == 0 ? "MTЗ" : kind == 16 ? "T0" : kind == 32 ? "T02" : "");
}

void Refresh::Fr5Path() {
  GroupByCode(84, p_.ShownGroupFR5);
  Clock();
  StageStarts(false);
  // The diagrams are drawn before the labels because FormatVectorText measures angles against the
  // VectorRefAngle that the drawing has just set.
  p_.DrawVectorDiagrams();
  for (const Fr5Phasor& f : kFr5Phasors) {
    const int multiplier = f.multiplierReg ? r_[f.multiplierReg] : 1;
    (p_.*f.label)->SetCaption(p_.FormatVectorText(r_.Signed(f.reg), r_.Signed(f.reg + 1), f.unit,
                                                  f.factor, multiplier));
  }

  const uint16_t k1 = r_[80], k2 = r_[81];
  p_.M5IA->SetCaption(ScaledOrZero(r_[48], 0.01, k1, 5));
  p_.M5IB->SetCaption(ScaledOrZero(r_[49], 0.01, k1, 5));
  p_.M5IC->SetCaption(ScaledOrZero(r_[50], 0.01, k1, 5));
  p_.M5IAn->SetCaption(ScaledOrZero(r_[51], 0.01, k2, 5));
  p_.M5IBn->SetCaption(ScaledOrZero(r_[52], 0.01, k2, 5));
  p_.M5ICn->SetCaption(ScaledOrZero(r_[53], 0.01, k2, 5));
  // I0 is in thousandths with ratio register 82. It shows "0" until word × ratio exceeds 50.
  p_.M5I0->SetCaption(ScaledOrZero(r_[54], 0.001, r_[82], 50));
  p_.M5I0_R->SetCaption(ScaledOrZero(r_[55], 0.01, k1, 5));
  p_.M5I2->SetCaption(ScaledOrZero(r_[56], 0.01, k1, 5));
  p_.M5I2n->SetCaption(ScaledOrZero(r_[57], 0.01, k2, 5));

  p_.UAB->SetCaption(Decimal(r_[58] * 0.01));
  p_.UBC->SetCaption(Decimal(r_[59] * 0.01));
  p_.UCA->SetCaption(Decimal(r_[60] * 0.01));
  // U0 alone among the voltages is scaled by a ratio, register 83, with a zero threshold of 14.
  p_.U0->SetCaption(ScaledOrZero(r_[61], 0.01, r_[83], 14));
  p_.I0_U0_D->SetCaption(Angle(r_[62]));
  p_.I0_U0_R_D->SetCaption(Angle(r_[63]));

  InputPictures();
  Draw(p_.MN5_VK_Z_V, pic_.ledOn);
  Draw(p_.MN5_OTK_Z_V, pic_.ledOff);
  ThreeWordLeds(false);
  Telecontrol(r_[89]);
  Relays();
}

}  // namespace

void TMeasurePage::InputOutput() {
  // The phase flips on every call, including calls that return early, and drives the blinking in
  // ThreeWordLeds.
  BlinkPhase ^= 0xFFFF;
  const int type = Host.TerminalType();
  const Pictures& pic = Pictures::Get();
  // The input legends are drawn before the checks, so they appear even when nothing else can be
  // shown.
  Draw(PaintBox2, type == 7 ? pic.ledOn : pic.inputOn);
  Draw(PaintBox1, pic.inputOff);
  // Types outside 0 to 12 get only the legends.
  if (type < 0 || type > 12) return;
  // Nothing to show before a terminal was opened.
  if (!Host.Terminal()) return;

  // A fresh Refresh per call reads the terminal's image directly and keeps nothing between calls.
  // Persistent state lives on the page and the host.
  Refresh refresh(*this, Host, *Host.Terminal());
  // The VT and FR5 paths draw everything themselves and return. All other types set their values
  // first and then share CommonPart.
  switch (type) {
    case 5:
    case 6:
      refresh.VtPath();
      return;
    case 10:
      refresh.Fr5Path();
      return;
    case 4:
      refresh.J7Values();
      break;
    case 7:
      refresh.KpdnValues();
      break;
    case 12:
      refresh.UxValues();
      break;
    default:
      refresh.M5Values();
      break;
  }
  refresh.CommonPart();
}
