// Saving one function of a setting group (MN5SaveSet1Click, MN5SaveSet2Click):
// every field of the selected row is tested and converted into a batch of
// pairs; only after the password is the batch queued and written, with the
// group's re-read (command 10 or 11).
#include <climits>
#include <string>

#include "app/convert.h"
#include "app/pagehost.h"
#include "link/modbus.h"
#include "vcl/comctrls.h"
#include "vcl/forms.h"
#include "vcl/graphics.h"
#include "app/savegate.h"
#include "app/writebatch.h"
#include "link/modbus.h"
#include "pages/mn5/mn5page.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"

namespace {

String Num(int n) { return std::to_string(n); }

struct DataError {};

constexpr std::array<int, 13> kRelayBoxes = {1, 3, 4, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16};

// The fields of one row as the group's panel shows them.
class RowPairs {
 public:
  RowPairs(TMN5Page& page, TPageHost& host, int group)
      : p_(page), h_(host), group_(group), offset_(group == 1 ? 0 : 512) {}

  String Text(const char* edit) const { return Edit(edit)->Text(); }
  // The number a test reads; a text that is no number at all raises the
  // platform's conversion error.
  double Number(const char* edit) const { return platform::StrToFloat(Text(edit)); }
  // Range test of a decimal field.
  void Test(const char* edit, double min, double max) const {
    double v = 0;
    Number(edit);
    if (!ReadDecimalNumber(Text(edit), min, max, v)) throw DataError{};
  }
  // Scaled by 10^k with further decimals cut (text ×100, text ×10, value ×10
  // and value alike: the text's own digits, no binary rounding).
  void Scaled(int reg, const char* edit, int scale) {
    int v = 0;
    Number(edit);
    if (!ReadScaledNumber(Text(edit), scale, -1e9, 1e9, v)) throw DataError{};
    Add(reg, v);
  }
  void Whole(int reg, const char* edit) {
    int v = 0;
    Number(edit);
    if (!ReadWholeNumber(Text(edit), INT_MIN, INT_MAX, v)) throw DataError{};
    Add(reg, v);
  }
  void Index(int reg, const char* combo) {
    const int i = Combo(combo)->ItemIndex();
    if (i < 0) throw DataError{};
    Add(reg, i);
  }
  // A mask: the boxes the page has; the other bits as last read.
  void Mask(int reg, const String& stem, std::initializer_list<int> numbers) {
    uint16_t boxes = 0, packed = 0;
    for (int k : numbers) {
      boxes = static_cast<uint16_t>(boxes | 1u << (k - 1));
      if (p_.Ctl<TCheckBox>(N(stem + Num(k)))->Checked())
        packed = static_cast<uint16_t>(packed | 1u << (k - 1));
    }
    const RegWord* read = h_.Emulating() ? h_.Terminal()->RegImage : h_.Terminal()->DevImage;
    Add(reg, (read[reg + offset_] & ~boxes) | packed);
  }
  void Inputs(int reg, bool sixteen) {
    if (sixteen)
      Mask(reg, "MN5Blok_DI", {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    else
      Mask(reg, "MN5Blok_DI", {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
  }
  void Output(int reg) {
    Mask(reg, "MN5_OutputReleKL", {1, 3, 4, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16});
  }
  void Urov(int reg) { Mask(reg, "MN5_UROVReleKL", {1, 4, 7, 9, 10, 11, 12, 13, 14, 15, 16}); }
  void Lzsh(int reg) { Mask(reg, "MN5_LZSOutputReleKL", {3, 6}); }
  // The LED number: the highest ticked box.
  void Led(int reg) {
    int led = 0;
    for (int k = 1; k <= 16; ++k)
      if (p_.Ctl<TCheckBox>(N("MN5_VD" + Num(k)))->Checked()) led = k;
    Add(reg, led);
  }
  int ComboIndex(const char* combo) const { return Combo(combo)->ItemIndex(); }

  const WriteBatch& Batch() const { return batch_; }

 private:
  String N(const String& name) const { return TMN5Page::EditorName(name, group_); }
  TEdit* Edit(const char* name) const { return p_.Ctl<TEdit>(N(name)); }
  TComboBox* Combo(const char* name) const { return p_.Ctl<TComboBox>(N(name)); }
  void Add(int reg, int value) {
    batch_.Add(static_cast<uint16_t>(reg + offset_), static_cast<uint16_t>(value));
  }

  TMN5Page& p_;
  TPageHost& h_;
  int group_;
  int offset_;
  WriteBatch batch_;
};

// The head of a stage at b: operation, DI blocking, pick-up (iScale) and
// time in hundredths.
void StageHead(RowPairs& r, int b, bool family, int iScale) {
  r.Index(b, "MN5_Worck_B");
  r.Inputs(b + 1, family);
  r.Scaled(b + 2, "MN5_I_T", iScale);
  r.Scaled(b + 3, "MN5_T_T", 100);
}

// The АПВ start word at apv, then the УРОВ, ЛЗШ and output relay masks;
// the ЛЗШ and output relays are queued before the УРОВ.
void ApvAndRelays(RowPairs& r, int apv) {
  r.Index(apv, "MN5_Start_APV_B");
  r.Lzsh(apv + 2);
  r.Output(apv + 3);
  r.Urov(apv + 1);
}

// Overcurrent stage at B (rows of MN5 0-3, FR5 2-5, M57 0-2).
void Overcurrent(RowPairs& r, int code, int b) {
  r.Test("MN5_T_T", 0, 300);
  r.Test("MN5_I_T", 1, 120);
  r.Test("MN5_Acceler_T", 0, 1);
  if (code == 8) {
    r.Test("MN5_UGL_max_T", -180, 180);
    r.Test("MN5_With_max_T", 10, 180);
  }
  StageHead(r, b, code == 8 || code == 10, 10);
  r.Index(b + 4, "MN5_Behaviour_B");
  r.Index(b + 5, "MN5_Acceler_En_B");
  r.Scaled(b + 6, "MN5_Acceler_T", 100);
  r.Index(b + 7, "MN5_Blok_B");
  ApvAndRelays(r, b + 8);
  if (code == 8) {
    r.Index(b + 12, "MN5_Dirrect_B");
    r.Whole(b + 13, "MN5_UGL_max_T");
    r.Whole(b + 14, "MN5_With_max_T");
    r.Index(b + 15, "MN5_Pusk_UO_B");
  } else if (code == 10) {
    r.Led(b + 12);
  }
}

void EarthFault(RowPairs& r, int code, int b, uint16_t specHigh) {
  const bool family = code == 8 || code == 10;
  r.Test("MN5_T_T", 0, 300);
  if (family) {
    const int mode = r.ComboIndex("MN5_Worck_B");
    r.Test("MN5_I_T", mode <= 1 ? 0.02 : 0.1, mode == 1 ? 5 : 120);
    r.Test("MN5_UGL_max_T", -180, 180);
    r.Test("MN5_With_max_T", 10, 180);
  } else {
    const bool fiveAmp = specHigh == '2';
    r.Test("MN5_I_T", fiveAmp ? 0.02 : 0.1, fiveAmp ? 5 : 120);
  }
  StageHead(r, b, family, 100);
  ApvAndRelays(r, b + 4);
  if (!family) return;
  r.Index(b + 8, "MN5_Dirrect_B");
  r.Index(b + 11, "MN5_Pusk_UO_B");
  r.Whole(b + 9, "MN5_UGL_max_T");
  r.Whole(b + 10, "MN5_With_max_T");
  if (code == 10) r.Led(b + 12);
}

void PhaseBreak(RowPairs& r, int code, int b) {
  r.Test("MN5_T_T", 0, 300);
  r.Test("MN5_I_T", 0.5, 20);
  StageHead(r, b, code == 8 || code == 10, 10);
  r.Index(b + 4, "MN5_Behaviour_B");
  ApvAndRelays(r, b + 5);
  if (code == 10) r.Led(b + 9);
}

void Undervoltage(RowPairs& r, int b) {
  r.Test("MN5_T_T", 0, 300);
  r.Test("MN5_I_T", 20, 100);
  r.Index(b, "MN5_Worck_B");
  r.Inputs(b + 1, true);
  r.Scaled(b + 3, "MN5_I_T", 10);
  r.Scaled(b + 4, "MN5_T_T", 100);
  r.Index(b + 2, "MN5_Behaviour_B");
  r.Index(b + 6, "MN5_Start_APV_B");
  r.Index(b + 7, "MN5_Dirrect_B");
  r.Output(b + 5);
}

void CutOff(RowPairs& r) {
  r.Test("MN5_T_T", 0, 1);
  r.Test("MN5_I_T", 5, 60);
  r.Test("Fr5_1_Block1_T", 10, 100);
  r.Test("Fr5_1_Block5_T", 10, 100);
  StageHead(r, 384, true, 100);
  r.Index(388, "MN5_Blok_B");
  r.Scaled(389, "Fr5_1_Block1_T", 1);
  r.Index(390, "MN5_Pusk_UO_B");
  r.Scaled(391, "Fr5_1_Block5_T", 1);
  r.Index(392, "MN5_Start_APV_B");
  r.Urov(393);
  r.Lzsh(394);
  r.Output(395);
}

void Differential(RowPairs& r) {
  r.Test("Fr5_1_Kt_T", 0, 0.9);
  r.Test("Fr5_1_Krt_T", 0, 1);
  r.Test("MN5_I_T", 0.5, 5);
  r.Test("MN5_T_T", 10, 80);
  // The operate time, as its caption says.
  r.Test("MN5_Acceler_T", 0, 1);
  r.Test("Fr5_1_Block1_T", 10, 100);
  r.Test("Fr5_1_Block5_T", 10, 100);
  r.Index(400, "MN5_Worck_B");
  r.Inputs(401, true);
  r.Scaled(402, "MN5_I_T", 100);
  r.Scaled(403, "MN5_T_T", 10);
  r.Scaled(404, "MN5_Acceler_T", 100);
  r.Scaled(405, "Fr5_1_Kt_T", 100);
  r.Scaled(406, "Fr5_1_Krt_T", 10);
  r.Index(407, "MN5_Blok_B");
  r.Scaled(408, "Fr5_1_Block1_T", 1);
  r.Index(409, "MN5_Pusk_UO_B");
  r.Scaled(410, "Fr5_1_Block5_T", 1);
  r.Index(411, "MN5_Start_APV_B");
  r.Urov(412);
  r.Lzsh(413);
  r.Output(414);
}

// АПВ 1 (0), АПВ 2 (1), УРОВ (2).
void Tail(RowPairs& r, int code, int which) {
  const bool fr5 = code == 10;
  if (which == 0) {
    r.Test("MN5_T_T", 1, 25);
    r.Test("MN5_I_T", 1, 120);
    r.Index(416, "MN5_Worck_B");
    r.Inputs(417, code == 8 || fr5);
    r.Scaled(418, "MN5_I_T", 1);
    r.Scaled(419, "MN5_T_T", 10);
    r.Index(420, "MN5_Behaviour_B");
    if (fr5) r.Led(423);
  } else if (which == 1) {
    r.Test("MN5_T_T", 1, 60);
    r.Index(421, "MN5_Worck_B");
    r.Scaled(422, "MN5_T_T", 10);
  } else {
    r.Test("MN5_T_T", 0.25, 1);
    r.Scaled(424, "MN5_T_T", 100);
    if (fr5) r.Led(425);
  }
}

}  // namespace

void TMN5Page::MN5SaveSet1Click(TObject*) { SaveGroup(1); }
void TMN5Page::MN5SaveSet2Click(TObject*) { SaveGroup(2); }

void TMN5Page::SaveGroup(int group) {
  if (!Host.Terminal() || !SaveGateOpen(Host)) return;
  const int code = Host.TerminalType();
  const int row = (group == 1 ? MN5ListBox : MN5ListBox_2)->ItemIndex();
  const int rows = code == 8 || code == 10 ? 13 : 10;
  TLabel* status = group == 1 ? MN5Writte_1 : MN5Writte_2;
  const int reread = group == 1 ? Group1Read : Group2Read;

  RowPairs r(*this, Host, group);
  if (row >= 0 && row < rows) {
    // Kinds as the editor dispatches them: 0 МТЗ, 1 ЗНЗ, 2 ОБР, 3 ЗМН, 4 ДО,
    // 5 ДТ, 6 АПВ 1, 7 АПВ 2, 8 УРОВ.
    static constexpr int kMN5[] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 6, 7, 8};
    static constexpr int kFR5[] = {4, 5, 0, 0, 0, 0, 1, 1, 2, 2, 6, 7, 8};
    static constexpr int kM57[] = {0, 0, 0, 1, 1, 2, 2, 6, 7, 8};
    const int kind = code == 8 ? kMN5[row] : (code == 10 ? kFR5[row] : kM57[row]);
    const int b = 256 + 16 * FunctionBlock(code, row);
    try {
      switch (kind) {
        case 0: Overcurrent(r, code, b); break;
        case 1: EarthFault(r, code, b, static_cast<uint16_t>(Host.Terminal()->RegImage[6] >> 8)); break;
        case 2: PhaseBreak(r, code, b); break;
        case 3: Undervoltage(r, b); break;
        case 4: CutOff(r); break;
        case 5: Differential(r); break;
        default: Tail(r, code, kind - 6); break;
      }
    } catch (const DataError&) {
      Application->MessageBox("Ошибка данных!", "", MB_OK);
      return;
    }
    if (!Host.AcceptPassword()) return;
    r.Batch().Commit(Host);
  }
  Host.StartQueuedWrite(status, reread);
}
