// The section save of the configuration page (MN5SaveConfClick): every field
// of the selected section is checked and converted into a local list of
// pairs first; only after the password are they queued and written.
#include <array>
#include <climits>
#include <string>
#include <vector>

#include "app/convert.h"
#include "app/pagehost.h"
#include "link/modbus.h"
#include "vcl/comctrls.h"
#include "vcl/forms.h"
#include "vcl/graphics.h"
#include "app/savegate.h"
#include "app/writebatch.h"
#include "link/modbus.h"
#include "pages/mn5/confdesign.h"
#include "pages/mn5/mn5page.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"

namespace {

String Num(int n) { return std::to_string(n); }

// A field the encoding cannot store: "Ошибка данных!" and nothing written.
struct DataError {};

// The number the check reads; a text that is no number at all raises the
// platform's conversion error, as the check's conversion does. The strict
// readers then refuse what a register cannot take.
double CheckedNumber(const String& text, bool decimals, double min, double max, bool ranged) {
  platform::StrToFloat(text);
  if (decimals) {
    double v = 0;
    if (!ReadDecimalNumber(text, ranged ? min : -1e18, ranged ? max : 1e18, v)) throw DataError{};
    return v;
  }
  int v = 0;
  if (!ReadWholeNumber(text, ranged ? static_cast<int>(min) : INT_MIN,
                       ranged ? static_cast<int>(max) : INT_MAX, v))
    throw DataError{};
  return v;
}

class SectionPairs {
 public:
  explicit SectionPairs(const TMN5Page& page) : page_(page) {}

  void Raw(int reg, int value) {
    batch_.Add(static_cast<uint16_t>(reg), static_cast<uint16_t>(value));
  }
  // Whole-number edit, range checked when ranged.
  void Whole(int reg, const String& edit, double min, double max, bool ranged = true) {
    Raw(reg, static_cast<int>(CheckedNumber(Text(edit), false, min, max, ranged)));
  }
  // Decimal edit stored in hundredths.
  void Hundredths(int reg, const String& edit, double min, double max) {
    const String text = Text(edit);
    CheckedNumber(text, true, min, max, true);
    int v = 0;
    ReadScaledNumber(text, 100, min, max, v);
    Raw(reg, v);
  }
  void Index(int reg, const String& combo, int max = 0xFFFF) {
    const int i = page_.Ctl<TComboBox>(combo)->ItemIndex();
    if (i < 0 || i > max) throw DataError{};
    Raw(reg, i);
  }
  void Channel(int reg, const String& combo) {
    auto* c = page_.Ctl<TComboBox>(combo);
    if (c->ItemIndex() < 0) throw DataError{};
    Raw(reg, ParseChannelCode(c->Text()));
  }
  const WriteBatch& Batch() const { return batch_; }

 private:
  String Text(const String& edit) const { return page_.Ctl<TEdit>(edit)->Text(); }
  const TMN5Page& page_;
  WriteBatch batch_;
};

}  // namespace

uint16_t TMN5Page::MN5ConfOutputReleMask() const {
  uint16_t m = 0;
  for (int k : kConfRelayBoxes)
    if (ConfRelay[static_cast<size_t>(k)]->Checked()) m = static_cast<uint16_t>(m | 1u << (k - 1));
  return m;
}

namespace {

// One InputConfigBlock from its group's controls (QueueInputConfigCheck and,
// with the assignment combo, QueueInputConfigCombo).
void InputBlockPairs(SectionPairs& out, const TMN5Page::InputGroup& in, int base,
                     uint16_t storedFlags, bool withAssignment) {
  uint16_t w0 = 0;
  const auto bit = [&w0](TCheckBox* c, int n) {
    if (c->Checked()) w0 = static_cast<uint16_t>(w0 | 1u << n);
  };
  bit(in.Invers, 0);
  bit(in.APV, 1);
  bit(in.UROV, 2);
  bit(in.UROVKL7, 3);
  if (withAssignment) {
    const int a = in.RezRab->ItemIndex();
    if (a < 0) throw DataError{};
    if (a != 0) w0 = static_cast<uint16_t>(w0 | 1u << 4);
  }
  bit(in.LSHKL3, 5);
  bit(in.LSHKL6, 6);
  bit(in.Razr, 15);
  // The stage number lives in bits 8 to 10; no choice keeps the stored one.
  const int stage = in.MTZ->ItemIndex();
  if (stage >= 0)
    w0 = static_cast<uint16_t>(w0 | (stage & 7) << 8);
  else
    w0 = static_cast<uint16_t>(w0 | (storedFlags & 0x0700));
  const auto time = static_cast<int>(CheckedNumber(in.TimeT->Text(), false, 0, 25000, true));
  uint16_t relays = 0;
  for (int k = 1; k <= 16; ++k)
    if (in.KL[k - 1]->Checked()) relays = static_cast<uint16_t>(relays | 1u << (k - 1));
  int led = 0;
  for (int k = 1; k <= 16; ++k)
    if (in.VD[k - 1]->Checked()) led = k;
  // An inverted input gets its relays first, so that it never acts on KL1
  // with the old mask while inverted.
  if (in.Invers->Checked()) out.Raw(base + 3, relays);
  out.Raw(base, w0);
  out.Raw(base + 1, time);
  out.Raw(base + 2, led);
  if (!in.Invers->Checked()) out.Raw(base + 3, relays);
}

}  // namespace

void TMN5Page::MN5SaveConfClick(TObject*) {
  if (!Host.Terminal() || !SaveGateOpen(Host)) return;
  const auto& image = Host.Terminal()->RegImage;
  const int code = Host.TerminalType();
  const bool mn5 = code == 8, fr5 = code == 10;
  // The section is read once: the save writes what it checked.
  const auto section = static_cast<unsigned>(MN5_ConfBox->ItemIndex());
  const bool linkShown = !Host.Emulating() && image[18] == 0;

  SectionPairs p(*this);
  const auto inputs = [&](int lastGroup) {
    for (int g = FirstInputGroup; g <= lastGroup; ++g) {
      const int base = 104 + 4 * (g - FirstInputGroup);
      InputBlockPairs(p, Input(g), base, image[base], g >= 8 && g <= 10);
    }
  };
  const auto outputs = [&](int lastRelay) {
    for (int k = 1; k <= lastRelay; ++k) p.Whole(159 + k, "MN5T_KL_" + Num(k) + "_T", 5, 50);
    for (int k = 1; k <= lastRelay; ++k) p.Whole(191 + k, "MN5T_P_KL_" + Num(k) + "_T", 0, 50);
    for (int k : kModeRelays)
      if (k <= lastRelay) p.Index(175 + k, "MN5KL" + Num(k) + "_R_B");
  };
  const auto link = [&] {
    if (image[18] != 0) return;
    p.Index(88, "MN5NetControlRS854_B", linkShown ? 1 : 0xFFFF);
    p.Index(17, "MN5Speed_RS485_B", linkShown ? 10 : 0xFFFF);
    p.Whole(16, "MN5Adress_Rele_T", 1, 247, linkShown);
  };
  const auto names = [&] {
    std::array<uint16_t, 8> station{}, feeder{};
    TextToRegs(station, 0, 8, Ctl<TEdit>("MN5_NameStation_T")->Text());
    TextToRegs(feeder, 0, 8, Ctl<TEdit>("MN5_NameSoed_T")->Text());
    for (int i = 0; i < 8; ++i) {
      p.Raw(240 + i, station[static_cast<size_t>(i)]);
      p.Raw(248 + i, feeder[static_cast<size_t>(i)]);
    }
  };
  // Sections 1 to 4 stand alike on all three; the M57 has 15 input groups,
  // twelve relays and a third inversion combo.
  const bool m57 = !mn5 && !fr5;
  const auto sharedSection = [&]() -> bool {
    switch (section) {
      case 1:
        p.Index(97, "MN5Invers_inputD1_B");
        p.Index(98, "MN5Invers_inputD2_B");
        if (m57) p.Index(99, "MN5Invers_inputD3_B");
        p.Whole(96, "MN5Dempf_TIme_T", 3, 25);
        inputs(m57 ? 15 : 20);
        return true;
      case 2: outputs(m57 ? 12 : 16); return true;
      case 3: link(); return true;
      case 4:
        p.Channel(46, "MN5Synchr_Time_B");
        p.Index(45, "MN5_Time_trans_B");
        return true;
      default: return false;
    }
  };
  // Symmetric switch-on time and breaker control, then (MN5, FR5) the
  // hysteresis and the display backlight.
  const auto breakerRows = [&] {
    p.Hundredths(86, "MN5Sim_Time_T", 0, 0.25);
    p.Index(87, "MN5VV_En_L_P_B");
  };
  const auto displayRows = [&] {
    p.Whole(90, "MNGist_T", 0, 10);
    p.Index(225, "MNPcvet_B");
    p.Whole(224, "MNPcvetT_T", 10, 120);
  };

  // Section 0 and the sections from 5 on differ from terminal to terminal.
  const auto ownSection = [&] {
    if (mn5) {
      switch (section) {
        case 0:
          p.Whole(80, "MN5_KoefTT_T", 1, 4000);
          p.Whole(81, "MN5_KoefTTO_T", 1, 1000);
          p.Whole(82, "MN5_KoefTN_T", 1, 4000);
          p.Index(84, "MN5Type_dim_B");
          breakerRows();
          displayRows();
          break;
        case 5: p.Raw(91, MN5ConfOutputReleMask()); break;
        case 6:
          p.Raw(92, MN5ConfOutputReleMask());
          p.Channel(94, "ZOCNEn_B");
          break;
        case 7: p.Channel(95, "ZOCNEn_B"); break;
        case 8: p.Raw(93, MN5ConfOutputReleMask()); break;
        case 9:
          p.Hundredths(208, "MN5_KKOM_F_CUR_T", 2, 5);
          for (int m = 1; m <= 5; ++m) {
            p.Hundredths(207 + 2 * m, "MN5_UREZ_" + Num(m) + "_UCH_T", 0.1, 3);
            p.Hundredths(208 + 2 * m, "MN5_LENGCH_" + Num(m) + "_UCH_T", 0, 50);
          }
          break;
        default: names(); break;
      }
    } else if (fr5) {
      switch (section) {
        case 0:
          p.Whole(83, "MN5_KoefTT_T", 1, 4000);
          p.Whole(82, "MN5_KoefTTO_T", 1, 1000);
          p.Whole(80, "MN5_KoefTN_T", 1, 4000);
          p.Whole(81, "FR5_KoefTN_T", 1, 4000);
          p.Hundredths(94, "K_Vir_VN_T", 0.25, 4);
          p.Hundredths(95, "K_Vir_NN_T", 0.25, 4);
          breakerRows();
          displayRows();
          break;
        case 5: p.Raw(91, MN5ConfOutputReleMask()); break;
        case 6: p.Channel(85, "ZOCNEn_B"); break;
        case 7: p.Raw(92, MN5ConfOutputReleMask()); break;
        default: names(); break;
      }
    } else {
      switch (section) {
        case 0:
          p.Whole(80, "MN5_KoefTT_T", 1, 4000);
          p.Whole(81, "MN5_KoefTTO_T", 1, 1000);
          breakerRows();
          break;
        case 5: p.Raw(91, MN5ConfOutputReleMask()); break;
        case 6: p.Channel(95, "ZOCNEn_B"); break;
        case 7: p.Raw(93, MN5ConfOutputReleMask()); break;
        default: names(); break;
      }
    }
  };

  try {
    if (!sharedSection()) ownSection();
  } catch (const DataError&) {
    Application->MessageBox("Ошибка данных!", "", MB_OK);
    return;
  }

  if (!Host.AcceptPassword()) return;
  p.Batch().Commit(Host);
  Host.StartQueuedWrite(MN5Writte_Conf, ConfigRead);
}
