// Fillers of the configuration page: ShowMN5Config (MN5, M57) and
// ShowFR5Config (FR5). They only set controls from the register image.
#include <string>

#include "app/helpers.h"
#include "app/pagehost.h"
#include "link/modbus.h"
#include "vcl/comctrls.h"
#include "vcl/forms.h"
#include "vcl/graphics.h"
#include "link/modbus.h"
#include "pages/mn5/confdesign.h"
#include "pages/mn5/mn5page.h"
#include "vcl/extctrls.h"
#include "vcl/stdctrls.h"

namespace {

// Shared by the captions and edits below to turn register values and indices into text.
String Num(int n) { return std::to_string(n); }
String Real(double v) { return platform::FloatToStr(v); }

// A range caption: name piece, minimum, " до ", maximum, unit piece, step,
// and an optional tail (only the fault-locator rows have one).
struct RangeCaption {
  const char* label;
  const char* name;
  double min;
  double max;
  const char* unit;
  double step;
};
// Pieces are joined with no spacing added: kDamping gives "Т. демпф. DI от" + Real(3) + " до " +
// Real(25) + " (*10 мс) ш. " + Real(1), so any spaces must come from the pieces themselves.
String Caption(const RangeCaption& c, const char* tail = "") {
  return String(c.name) + Real(c.min) + " до " + Real(c.max) + c.unit + Real(c.step) + tail;
}

// Numeric rows of the general settings: caption, edit and register, in fill
// order. The FR5 shows other quantities in the same controls.
struct NumberField {
  // label names the caption control and name holds its text; the two are separate strings.
  RangeCaption caption;
  const char* edit;
  // Index into the register image that feeds the edit; the save side writes the same register for
  // the same edit.
  int reg;
  // When set, the register holds the value times 100: register 86 holding 25 shows Real(0.25).
  bool hundredths;
};
constexpr NumberField kRatiosMN5[] = {
    {{"MN5_KoefTT", "Ктт  от", 1, 4000, " ш. ", 1}, "MN5_KoefTT_T", 80, false},
    {{"MN5_KoefTTO", "Ктт0  от", 1, 1000, " ш. ", 1}, "MN5_KoefTTO_T", 81, false},
    {{"MN5_KoefTN", "Ктн  от", 1, 4000, " ш. ", 1}, "MN5_KoefTN_T", 82, false},
};
// Same three controls as kRatiosMN5 but registers 83, 82 and 80 and other captions; the FR5 branch
// of MN5SaveConfClick writes MN5_KoefTT_T to 83, MN5_KoefTTO_T to 82 and MN5_KoefTN_T to 80 in the
// same way.
constexpr NumberField kRatiosFR5[] = {
    {{"MN5_KoefTT", "Ктн от", 1, 4000, " ш. ", 1}, "MN5_KoefTT_T", 83, false},
    {{"MN5_KoefTTO", "Ктт0  от", 1, 1000, " ш. ", 1}, "MN5_KoefTTO_T", 82, false},
    {{"MN5_KoefTN", "Ктт вн  от", 1, 4000, " ш. ", 1}, "MN5_KoefTN_T", 80, false},
};
constexpr NumberField kSymmetric = {
    {"MN5Sim_Time_L", "Т. вкл.cимм. от  от", 0, 0.25, " (*10 мс) ш. ", 0.01}, "MN5Sim_Time_T", 86,
    true};
// Register 96 sits just below the inversion combos, which ShowMN5Config reads from 96 + d, so DI1
// to DI3 use 97 to 99.
constexpr NumberField kDamping = {
    {"MN5Dempf_TIme_L", "Т. демпф. DI от", 3, 25, " (*10 мс) ш. ", 1}, "MN5Dempf_TIme_T", 96,
    false};
constexpr NumberField kMatchingFR5[] = {
    {{"K_Vir_VN_L", "Koэф. выр.ВН от", 0.25, 4, "  ш. ", 0.01}, "K_Vir_VN_T", 94, true},
    {{"K_Vir_NN_L", "Koэф. выр.НН от", 0.25, 4, "  ш. ", 0.01}, "K_Vir_NN_T", 95, true},
    {{"FR5_KoefTN", "Ктт нн  от", 1, 4000, "ш. ", 1}, "FR5_KoefTN_T", 81, false},
};
constexpr NumberField kHysteresis = {
    {"MNGist_L", "Гистерезис от", 0, 10, " град. ш. ", 1}, "MNGist_T", 90, false};
constexpr NumberField kBacklight = {
    {"MNPcvetT_L", "T вкл. подсв. ЖКИ от", 10, 120, " град. ш. ", 1}, "MNPcvetT_T", 224, false};
// Caption only; DisplayRelayAndLinkRows fills the address edit from register 16 itself.
constexpr RangeCaption kAddress = {"MN5Adress_Rele_L", "Адрес устройства по RS-485 от ", 1, 247,
                                   " ш. ", 1};

// ShowMN5Config hides all twelve; ShowFR5Config shows the first nine and hides the three
// FR5_GROUP_SOED controls.
const char* const kFR5OnlyControls[] = {
    "K_Vir_VN_L", "K_Vir_VN_T",   "K_Vir_VN_G",   "K_Vir_NN_L",       "K_Vir_NN_T",
    "K_Vir_NN_G", "FR5_KoefTN",   "FR5_KoefTN_T", "FR5_KoefTN_G",     "FR5_GROUP_SOED_L",
    "FR5_GROUP_SOED_T", "FR5_GROUP_SOED_G"};
// Shown or hidden together by DisplayRelayAndLinkRows.
const char* const kLinkControls[] = {
    "MN5NetControlRS854_L", "MN5NetControlRS854_B", "MN5Speed_RS485_L", "MN5Speed_RS485_B",
    "MN5Adress_Rele_L",     "MN5Adress_Rele_T",     "MN5Adress_Rele_G", "MN5SaveConfNew_parol"};

// Heights passed to ShowSection for MN5Conf_OutputRele: 41 fits the relay row alone, 70 also fits
// the ZOCNEn input row.
constexpr int kRelayRowOnly = 41;
constexpr int kWithInputRow = 70;

// Sets controls of the configuration page from the register image.
class ConfFiller {
 public:
  // Keeps a reference to the page and a pointer to the image without owning either; each Show
  // function builds its filler locally, and both must outlive it.
  ConfFiller(const TMN5Page& page, const RegWord* image) : page_(page), image_(image) {}

  // r must be a valid index into the image; the value is cut to 16 bits.
  uint16_t Reg(int r) const { return static_cast<uint16_t>(image_[r]); }
  void Number(const NumberField& f) const {
    page_.Ctl<TLabel>(f.caption.label)->SetCaption(Caption(f.caption));
    page_.Ctl<TEdit>(f.edit)->SetText(f.hundredths ? Real(Reg(f.reg) * 0.01) : Num(Reg(f.reg)));
  }
  // The combo's current item count is passed with the register number, so its items must be loaded
  // before this call.
  void Option(const char* label, const char* caption, const char* combo, int r) const {
    auto* c = page_.Ctl<TComboBox>(combo);
    SetComboFromRegister(image_, page_.Ctl<TLabel>(label), caption,
                         static_cast<uint16_t>(c->Items()->Count()), static_cast<uint16_t>(r), c);
  }
  // For control names built at run time with Num.
  void Option(const String& label, const String& caption, const String& combo, int r) const {
    Option(label.c_str(), caption.c_str(), combo.c_str(), r);
  }

  // Summer-time switch and time synchronisation.
  void ClockRows() const {
    Option("MN5_Time_trans_L", "Перевод времени с летнего на зимний", "MN5_Time_trans_B", 45);
    // The sync combo is chosen by the code stored in register 46, not by position; the save writes
    // it back with Channel(46, ...) from the combo text.
    auto* sync = page_.Ctl<TComboBox>("MN5Synchr_Time_B");
    SetComboFromCode(page_.Ctl<TLabel>("MN5Synchr_Time_L"), "Синхронизация времени",
                     FindComboIndexByCode(sync, Reg(46)), sync);
  }

  // From the hysteresis to the link and breaker-control rows: alike on the
  // MN5, M57 and FR5.
  void DisplayRelayAndLinkRows(bool linkShown) const {
    Number(kHysteresis);
    Number(kBacklight);
    Option("MNPcvet_L", "Разр. Вкл. подсветки", "MNPcvet_B", 225);
    // All 16 relay rows are filled on every terminal, though the M57 save writes only KL1 to KL12.
    // On-times of KL1 to KL16 use registers 160 to 175.
    for (int k = 1; k <= 16; ++k) {
      page_.Ctl<TLabel>("MN5T_KL_" + Num(k) + "_L")
          ->SetCaption("Т. вкл. KL" + Num(k) + " от 5 до 50(*10 мс) ш. 1");
      page_.Ctl<TEdit>("MN5T_KL_" + Num(k) + "_T")->SetText(Num(Reg(159 + k)));
    }
    // Off-times use registers 192 to 207.
    for (int k = 1; k <= 16; ++k) {
      page_.Ctl<TLabel>("MN5T_P_KL_" + Num(k) + "_L")
          ->SetCaption("Т. откл. KL" + Num(k) + " от 0 до 50(*10 мс) ш. 1");
      page_.Ctl<TEdit>("MN5T_P_KL_" + Num(k) + "_T")->SetText(Num(Reg(191 + k)));
    }
    // Mode registers are 175 + k, so KL1 maps to 176 and KL16 to 191, filling the gap between the
    // on-times and the off-times.
    for (int k : kModeRelays)
      Option("MN5KL" + Num(k) + "_R_L", "Режим работы KL" + Num(k), "MN5KL" + Num(k) + "_R_B",
             175 + k);
    page_.Ctl<TLabel>(kAddress.label)->SetCaption(Caption(kAddress));
    page_.Ctl<TEdit>("MN5Adress_Rele_T")->SetText(Num(Reg(16)));
    Option("MN5NetControlRS854_L", "Cохранение уст. по RS-485", "MN5NetControlRS854_B", 88);
    Option("MN5Speed_RS485_L", "Скорость по RS-485", "MN5Speed_RS485_B", 17);
    Option("MN5VV_En_L_P_L", "Разр упр. BB с лиц. панели", "MN5VV_En_L_P_B", 87);
    // Callers pass !Host.Emulating() && reg(18) == 0; the save's link step also does nothing when
    // register 18 is not zero.
    for (const char* n : kLinkControls) page_.Ctl<TControl>(n)->SetVisible(linkShown);
  }

 private:
  const TMN5Page& page_;
  const RegWord* image_;
};

}  // namespace

// Every other section box is hidden and the chosen one is moved to MN5OutputDI's position, read
// even while MN5OutputDI itself is hidden, so all sections share one spot. A height of 0 keeps the
// box's current height; FitSectionArea runs last, after the new size is set.
void TMN5Page::ShowSection(TGroupBox* box, int height) {
  for (TGroupBox* b : {MN5AllSetConf, MN5OutputDI, MN5OutputKL, MN5Net_Contr, MN5Time,
                       MN5Conf_OutputRele, MN5_OMP, MN5_NameStat_Podstat})
    if (b != box) b->SetVisible(false);
  box->SetVisible(true);
  box->SetLeft(MN5OutputDI->Left());
  box->SetTop(MN5OutputDI->Top());
  if (height > 0) box->SetHeight(height);
  FitSectionArea();
}

// ChecksFromBitsGapped on the relay row: KLk from bit k - 1; bits 0, 1, 4, 7
// have no box.
void TMN5Page::FillRelayRowMasks(uint16_t reg) {
  // With v = 0x0004 only KL3 is checked. Every box in kConfRelayBoxes is set, visible or not, and
  // MN5ConfOutputReleMask reads them all back the same way, so bits 0, 1, 4 and 7 are saved as
  // zero.
  const uint16_t v = Host.Terminal()->RegImage[reg];
  for (int k : kConfRelayBoxes) ConfRelay[static_cast<size_t>(k)]->SetChecked((v >> (k - 1)) & 1);
}

void TMN5Page::LoadConfInputChoice(const char* caption, int reg, bool refill) {
  auto* z = Ctl<TComboBox>("ZOCNEn_B");
  // With refill the combo gets "Нет" and DI3 to DI16; without it the combo keeps whatever items it
  // already has, and the code is looked up among those.
  if (refill) {
    z->Items()->BeginUpdate();
    z->Items()->Clear();
    for (const char* s : kNoneAndInputs3To16) z->Items()->Add(s);
    z->Items()->EndUpdate();
  }
  SetComboFromCode(Ctl<TLabel>("ZOCNEn_L"), caption,
                   FindComboIndexByCode(z, static_cast<uint16_t>(Host.Terminal()->RegImage[reg])), z);
}

// All values are hundredths. The compensation factor is at 208, and section m has R at 207 + 2m
// and L at 208 + 2m: m = 1 uses 209 and 210, m = 5 uses 217 and 218.
void TMN5Page::LoadFaultLocator() {
  const auto& image = Host.Terminal()->RegImage;
  const auto omp = [&](const String& label, const String& edit, const String& caption, int r) {
    Ctl<TLabel>(label)->SetCaption(caption);
    Ctl<TEdit>(edit)->SetText(Real(static_cast<uint16_t>(image[r]) * 0.01));
  };
  omp("MN5_KKOM_F_CUR1_L", "MN5_KKOM_F_CUR_T", "К комп фазн тока от 2 до 5 ш. 0,01", 208);
  for (int m = 1; m <= 5; ++m) {
    omp("MN5_UREZ_" + Num(m) + "_UCH_L", "MN5_UREZ_" + Num(m) + "_UCH_T",
        "R " + Num(m) + "-го участка от 0,1 до 3 ш. 0,01 Ом/км.", 207 + 2 * m);
    omp("MN5_LENGCH_" + Num(m) + "_UCH_L", "MN5_LENGCH_" + Num(m) + "_UCH_T",
        "L " + Num(m) + "-го участка от 0 до 50 ш. 0,01 км.", 208 + 2 * m);
  }
}

// Each group takes four registers from 104 on, so the group after FirstInputGroup starts at 108.
// The save writes the same four in InputBlockPairs: flags, time, LED and relay mask.
void TMN5Page::LoadInputGroups(int lastGroup) {
  const auto& image = Host.Terminal()->RegImage;
  for (int g = FirstInputGroup; g <= lastGroup; ++g) {
    InputGroup& in = Input(g);
    InputBlockControls c;
    c.TimeLabel = in.TimeL;
    c.TimeEdit = in.TimeT;
    c.Leds = in.VD;
    c.Relays = in.KL;
    c.Inversion = in.Invers;
    c.Apv = in.APV;
    c.UrovKL4 = in.UROV;
    c.UrovKL7 = in.UROVKL7;
    c.LzshKL3 = in.LSHKL3;
    c.LzshKL6 = in.LSHKL6;
    c.ExternalProtection = in.Razr;
    c.StartStage = in.MTZ;
    const auto first = static_cast<uint16_t>(104 + 4 * (g - FirstInputGroup));
    // Only groups 8 to 10 have the RezRab assignment combo; the save adds bit 4 for the same
    // groups.
    if (g >= 8 && g <= 10) {
      c.Assignment = in.RezRab;
      LoadInputConfigBlockEx(image, first, c);
    } else {
      LoadInputConfigBlock(image, first, c);
    }
  }
}

void TMN5Page::ShowMN5Config() {
  if (!Host.Terminal()) return;
  const auto& image = Host.Terminal()->RegImage;
  // Any type other than 8 gets the M57 layout here.
  const bool mn5 = Host.TerminalType() == 8;
  const ConfFiller fill(*this, image);
  const auto reg = [&fill](int r) { return fill.Reg(r); };

  // The Ack section renames this box, so each fill restores the caption first.
  MN5Conf_OutputRele->SetCaption("Назначение выходных реле на работу");
  for (const NumberField& f : kRatiosMN5) fill.Number(f);
  if (mn5) {
    // On the M57 these four controls keep whatever visibility they already had.
    for (const char* n : {"MN5Type_dim_L", "MN5Type_dim_B"}) Ctl<TControl>(n)->SetVisible(true);
    for (const char* n : {"MN5inputD4_B", "MN5inputD4_L"}) Ctl<TControl>(n)->SetVisible(false);
    fill.Option("MN5Type_dim_L", "Тип измерения напряжения", "MN5Type_dim_B", 84);
  }
  fill.ClockRows();
  for (int d = 1; d <= 3; ++d)
    fill.Option("MN5Invers_inputD" + Num(d) + "_L", "Инверсия дискретных входов DI" + Num(d),
                "MN5Invers_inputD" + Num(d) + "_B", 96 + d);
  fill.Number(kSymmetric);
  fill.Number(kDamping);
  for (const char* n : kFR5OnlyControls) Ctl<TControl>(n)->SetVisible(false);
  fill.DisplayRelayAndLinkRows(!Host.Emulating() && reg(18) == 0);

  // The MN5 has 20 input groups and the M57 has 15.
  LoadInputGroups(mn5 ? 20 : 15);

  // The selected section; no selection (-1) counts as the highest row.
  const auto row = static_cast<unsigned>(MN5_ConfBox->ItemIndex());
  // All relay boxes are hidden first, so only the listed ones stay visible.
  const auto relayBoxes = [this](std::initializer_list<int> shown) {
    for (int k : kConfRelayBoxes) ConfRelay[static_cast<size_t>(k)]->SetVisible(false);
    for (int k : shown) ConfRelay[static_cast<size_t>(k)]->SetVisible(true);
  };
  // MN5 rows 6 (ЗОЦН) and 9 (ОМП) have no M57 counterpart.
  enum Section { General, Inputs_, Outputs, Link, Clock, Ncevo, Zocn, Ack, Signal, Omp, Names };
  // Row order follows kSectionsMN5 and kSections9; M57 row 6 is Ack, not Zocn.
  static constexpr Section kMN5Rows[] = {General, Inputs_, Outputs, Link,   Clock, Ncevo,
                                         Zocn,    Ack,     Signal,  Omp,    Names};
  static constexpr Section kM57Rows[] = {General, Inputs_, Outputs, Link,  Clock,
                                         Ncevo,   Ack,     Signal,  Names};
  // A row of -1 becomes UINT_MAX, fails both bounds and shows Names, as does M57 row 8.
  const Section s = mn5 ? (row < 11 ? kMN5Rows[row] : Names) : (row < 9 ? kM57Rows[row] : Names);
  switch (s) {
    case General: ShowSection(MN5AllSetConf, 0); break;
    case Inputs_: ShowSection(MN5OutputDI, 0); break;
    case Outputs: ShowSection(MN5OutputKL, 0); break;
    case Link: ShowSection(MN5Net_Contr, 0); break;
    case Clock: ShowSection(MN5Time, 0); break;
    case Ncevo:
      // The MN5 shows all twelve boxes and the M57 shows KL3 to KL12; both read their mask from
      // 91.
      ShowSection(MN5Conf_OutputRele, kRelayRowOnly);
      if (mn5)
        relayBoxes({3, 4, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16});
      else
        relayBoxes({3, 4, 6, 7, 9, 10, 11, 12});
      FillRelayRowMasks(91);
      break;
    case Zocn:
      ShowSection(MN5Conf_OutputRele, kWithInputRow);
      relayBoxes({3, 4, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16});
      // The input choice comes from 94 and the relay mask from 92; the save writes the same pair
      // for section 6.
      LoadConfInputChoice("Разрешение работы ЗОЦН по DI ", 94, true);
      FillRelayRowMasks(92);
      break;
    case Ack:
      ShowSection(MN5Conf_OutputRele, kWithInputRow);
      relayBoxes({});
      MN5Conf_OutputRele->SetCaption("Квитирование");
      // The combo is refilled only on the MN5; on the M57 the code in 95 is looked up among the
      // combo's existing items.
      LoadConfInputChoice("Назначение квитирования ", 95, mn5);
      break;
    case Signal:
      ShowSection(MN5Conf_OutputRele, kRelayRowOnly);
      if (mn5)
        relayBoxes({11, 12, 15, 16});
      else
        relayBoxes({11, 12});
      FillRelayRowMasks(93);
      break;
    case Omp:
      ShowSection(MN5_OMP, 0);
      LoadFaultLocator();
      break;
    case Names:
      ShowSection(MN5_NameStat_Podstat, 0);
      // Each name takes 8 registers, 240 to 247 and 248 to 255, and the names step of the save
      // writes back the same ranges.
      Ctl<TEdit>("MN5_NameStation_T")->SetText(RegsToText(image, 240, 8));
      Ctl<TEdit>("MN5_NameSoed_T")->SetText(RegsToText(image, 248, 8));
      break;
  }
}

void TMN5Page::ShowFR5Config() {
  if (!Host.Terminal()) return;
  const auto& image = Host.Terminal()->RegImage;
  const ConfFiller fill(*this, image);
  const auto reg = [&fill](int r) { return fill.Reg(r); };

  MN5Conf_OutputRele->SetCaption("Назначение выходных реле на работу");
  // Every start-stage combo gets Откл and МТЗ1 to МТЗ4 and index 0 before LoadInputGroups, further
  // down, sets the stored stage.
  for (InputGroup& in : Inputs) {
    in.MTZ->Items()->BeginUpdate();
    in.MTZ->Items()->Clear();
    for (const char* s : kStartStages) in.MTZ->Items()->Add(s);
    in.MTZ->Items()->EndUpdate();
    in.MTZ->SetItemIndex(0);
  }
  for (const char* n : {"MN5Type_dim_L", "MN5Type_dim_B"}) Ctl<TControl>(n)->SetVisible(false);
  for (const NumberField& f : kRatiosFR5) fill.Number(f);
  fill.ClockRows();
  fill.Option("MN5Invers_inputD1_L", "Инверсия дискретных входов DI1", "MN5Invers_inputD1_B", 97);
  fill.Option("MN5Invers_inputD2_L", "Инверсия дискретных входов DI2", "MN5Invers_inputD2_B", 98);
  // Only the caption is cleared; visibility is left as it was.
  Ctl<TLabel>("MN5inputD4_L")->SetCaption("");
  fill.Number(kSymmetric);
  fill.Number(kDamping);
  for (const char* n : {"K_Vir_VN_L", "K_Vir_VN_T", "K_Vir_VN_G", "K_Vir_NN_L", "K_Vir_NN_T",
                        "K_Vir_NN_G", "FR5_KoefTN", "FR5_KoefTN_T", "FR5_KoefTN_G"})
    Ctl<TControl>(n)->SetVisible(true);
  for (const char* n : {"FR5_GROUP_SOED_L", "FR5_GROUP_SOED_T", "FR5_GROUP_SOED_G"})
    Ctl<TControl>(n)->SetVisible(false);
  for (const NumberField& f : kMatchingFR5) fill.Number(f);
  fill.DisplayRelayAndLinkRows(!Host.Emulating() && reg(18) == 0);
  // Hidden here so that only rows 5 and 7 bring boxes back.
  for (int k : kConfRelayBoxes) ConfRelay[static_cast<size_t>(k)]->SetVisible(false);
  LoadInputGroups(20);

  const auto row = static_cast<unsigned>(MN5_ConfBox->ItemIndex());
  // Rows map straight to kSectionsMN5 positions with no ЗОЦН or ОМП; row 8, -1 and any other value
  // fall to the names section.
  switch (row) {
    case 0: ShowSection(MN5AllSetConf, 0); break;
    case 1: ShowSection(MN5OutputDI, 0); break;
    case 2: ShowSection(MN5OutputKL, 0); break;
    case 3: ShowSection(MN5Net_Contr, 0); break;
    case 4: ShowSection(MN5Time, 0); break;
    case 5:
      ShowSection(MN5Conf_OutputRele, kRelayRowOnly);
      for (int k : kConfRelayBoxes) ConfRelay[static_cast<size_t>(k)]->SetVisible(true);
      FillRelayRowMasks(91);
      break;
    case 6: {
      ShowSection(MN5Conf_OutputRele, kWithInputRow);
      for (int k : kConfRelayBoxes) ConfRelay[static_cast<size_t>(k)]->SetVisible(false);
      MN5Conf_OutputRele->SetCaption("Квитирование");
      // The FR5 keeps its acknowledgement input in 85, where the MN5 and M57 use 95.
      LoadConfInputChoice("Назначение квитирования ", 85, true);
      break;
    }
    case 7:
      ShowSection(MN5Conf_OutputRele, kRelayRowOnly);
      // The FR5 signalling mask is in 92, where the MN5 and M57 use 93.
      for (int k : kConfRelayBoxes)
        ConfRelay[static_cast<size_t>(k)]->SetVisible(k == 11 || k == 12 || k == 15 || k == 16);
      FillRelayRowMasks(92);
      break;
    default:
      ShowSection(MN5_NameStat_Podstat, 0);
      Ctl<TEdit>("MN5_NameStation_T")->SetText(RegsToText(image, 240, 8));
      Ctl<TEdit>("MN5_NameSoed_T")->SetText(RegsToText(image, 248, 8));
      break;
  }
}
