// M7 terminal: settings page (TabSheet21). M57ListBox names the eight
// protection functions; the editor group M57_Setting_Group (built with the
// function editors) shows the selected one. This file draws the list, steps
// the editor's fields and saves the selected function.
#include "app/convert.h"
#include "app/pagehost.h"
#include "link/modbus.h"
#include "vcl/comctrls.h"
#include "vcl/forms.h"
#include "app/placement.h"
#include "app/savegate.h"
#include "link/modbus.h"
#include "link/thread.h"
#include "pages/small/smallpage.h"
#include "vcl/graphics.h"

using namespace small_pages;

namespace {

// Kinds match the rows of M57ListBox as filled by FillM57Lists.
enum class RowKind { Overcurrent, EarthFault, Reclosing1, Reclosing2, BreakerFailure, None };

// A row of -1 (nothing selected) or above 7 gives None, and None writes nothing and steps nothing.
RowKind KindOf(int row) {
  if (row >= 0 && row <= 2) return RowKind::Overcurrent;
  if (row == 3 || row == 4) return RowKind::EarthFault;
  if (row == 5) return RowKind::Reclosing1;
  if (row == 6) return RowKind::Reclosing2;
  if (row == 7) return RowKind::BreakerFailure;
  return RowKind::None;
}
// Overcurrent rows take 16-register blocks from 256: row 0 at 256, row 1 at 272, row 2 at 288.
int OvercurrentBlock(int row) { return 256 + 16 * row; }
// Earth-fault rows 3 and 4 take 16-register blocks from 320, so row 3 is at 320 and row 4 at 336.
int EarthFaultBlock(int row) { return 320 + 16 * (row - 3); }

// Output relay boxes and their bits.
constexpr std::pair<int, int> OutputRelays[] = {{1, 0}, {4, 3}, {7, 6}, {9, 8}, {10, 9}, {11, 10}, {12, 11}};

// Step limits of the current and time fields by row kind.
struct FieldLimits {
  // When false, the current field's step buttons do nothing for this kind.
  bool current;  // else nothing to step
  StepLimits i;
  StepLimits t;
};
// These limits serve both the step buttons and the range checks in M57SaveSetClick.
FieldLimits LimitsOf(RowKind k) {
  switch (k) {
    case RowKind::Overcurrent: return {true, {1, 120, 0.1}, {0, 50, 0.1}};
    case RowKind::EarthFault: return {true, {0.02, 5, 0.01}, {0, 50, 0.1}};
    case RowKind::Reclosing1: return {true, {1, 120, 1}, {1, 25, 0.1}};
    // Reclosing2 has only a time field; None has step 0, which the step handler ignores.
    case RowKind::Reclosing2: return {false, {}, {1, 60, 0.1}};
    default: return {false, {}, {0, 0, 0}};
  }
}

}  // namespace

// Relay KLk sets its paired bit, and a missing box counts as unchecked. For example, KL1 and KL12
// checked give bits 0 and 11, which is 2049.
uint16_t TSmallPage::M57OutputReleMask() const {
  uint16_t v = 0;
  for (const auto& [kl, bit] : OutputRelays)
    if (auto* box = Host.Window().Find<TCheckBox>("M57_OutputReleKL" + platform::IntToStr(kl)); box && box->Checked())
      v = static_cast<uint16_t>(v | 1u << bit);
  return v;
}

uint16_t TSmallPage::M57LSHReleMask() const {
  auto* box = Host.Window().Find<TCheckBox>("M57_LSHReleKL3");
  // Only KL3 is read, as bit 2, so the word is 4 or 0.
  return box && box->Checked() ? 4 : 0;
}

void TSmallPage::CreateM7SettingsPage() {
  TForm& f = Host.Window();
  // Owner drawing lets M57ListBoxDrawItem colour the functions that are switched on.
  M57ListBox->SetStyle(lbOwnerDrawFixed);
  M57ListBox->SetItemHeight(24);
  M57ListBox->OnDrawItem = [this](TWinControl* c, int i, TRect r, TOwnerDrawState s) {
    M57ListBoxDrawItem(c, i, r, s);
  };
  M57ListBox->OnClick = [this](TObject* s) { M57ListBoxClick(s); };
  M7.M57SaveSet = PlaceCaptioned<TButton>(&f, Host.TabSheet(M7SettingsSheet), "M57SaveSet", "Сохранить", 8, 456, 120, 25);
  M7.M57SaveSet->SetSavesSection(true);
  M7.M57SaveSet->OnClick = [this](TObject* s) { M57SaveSetClick(s); };
  M7.M57Writte = PlaceWriteLabel(f, Host.TabSheet(M7SettingsSheet), "M57Writte", 138, 460);
  // The editor's step buttons; their limits follow the selected row.
  const auto wire = [this](const char* spin, const char* edit, bool current) {
    auto* g = Host.Window().Find<TCSpinButton>(spin);
    auto* e = Host.Window().Find<TEdit>(edit);
    if (!g || !e) return;
    const auto step = [this, e, current](bool up) {
      const FieldLimits l = LimitsOf(KindOf(M57ListBox->ItemIndex()));
      const StepLimits s = current ? l.i : l.t;
      // A current step is ignored for kinds without a current field, and any step of size 0 is
      // ignored.
      if ((current && !l.current) || s.step == 0) return;
      const double v = up ? StepValueUp(e->Text(), s.max, s.min, s.step) : StepValueDown(e->Text(), s.max, s.min, s.step);
      e->SetText(NumberText(v));
    };
    g->OnDownClick = [step](TObject*) { step(false); };
    g->OnUpClick = [step](TObject*) { step(true); };
  };
  wire("M57_I_G", "M57_I_T", true);
  wire("M57_T_T_G", "M57_T_T", false);
  if (auto* g = Host.Window().Find<TCSpinButton>("M57_Acceler_T_G"); g && Host.Window().Find<TEdit>("M57_Acceler_T")) {
    // The acceleration time has fixed limits of 0 to 1 in steps of 0.1, whatever row is selected.
    WireSteps({nullptr, Host.Window().Find<TEdit>("M57_Acceler_T"), g}, [] { return StepLimits{0, 1, 0.1}; });
  }
}

void TSmallPage::M57ListBoxDrawItem(TWinControl*, int index, TRect rect, TOwnerDrawState state) {
  TCanvas* canvas = M57ListBox->Canvas();
  canvas->Font()->SetColor(clBlack);
  bool on = false;
  // A row is coloured when its function's first register is non-zero; the reclosing rows need
  // exactly 1. BreakerFailure and None rows are never coloured.
  const RowKind k = KindOf(index);
  if (k == RowKind::Overcurrent) on = Reg(OvercurrentBlock(index)) != 0;
  if (k == RowKind::EarthFault) on = Reg(EarthFaultBlock(index)) != 0;
  if (k == RowKind::Reclosing1) on = Reg(416) == 1;
  if (k == RowKind::Reclosing2) on = Reg(421) == 1;
  if (on) {
    canvas->Font()->SetColor(RowTextColor(canvas, state, clRed));
    canvas->FillRect(rect);
  }
  canvas->TextRect(rect, rect.Left + 2, rect.Top, M57ListBox->Items()->Strings(index));
}

void TSmallPage::M57ListBoxClick(TObject*) {
  // Reloads the editor from the newly selected row.
  M57ListBoxMacke(M57ListBox->ItemIndex());
}

// Only the function in the selected row is saved, into that function's own register block.
void TSmallPage::M57SaveSetClick(TObject*) {
  if (!SaveGateOpen(Host)) return;
  const int row = M57ListBox->ItemIndex();
  const RowKind kind = KindOf(row);
  const auto edit = [this](const char* name) { return Host.Window().Find<TEdit>(name); };
  const auto index = [this](const char* name) { return Host.Window().Find<TComboBox>(name)->ItemIndex(); };
  // Checked fields are read first: a text that is no number ends the save
  // with the conversion error, a value out of range with "Ошибка данных!".
  const FieldLimits l = LimitsOf(kind);
  WritePairs pairs;
  // Returns false at the first list with no selection; the caller then ends the save with
  // DataError.
  const auto lists = [&](std::initializer_list<std::pair<int, const char*>> regs) {
    for (const auto& [reg, name] : regs) {
      const int i = index(name);
      if (i < 0) return false;
      pairs.push_back({static_cast<uint16_t>(reg), static_cast<uint16_t>(i)});
    }
    return true;
  };
  switch (kind) {
    case RowKind::Overcurrent: {
      const int b = OvercurrentBlock(row);
      const double t = ReadNumber(edit("M57_T_T"));
      if (!CheckRange(t, l.t.min, l.t.max)) return;
      const double i = ReadNumber(edit("M57_I_T"));
      if (!CheckRange(i, l.i.min, l.i.max)) return;
      const double a = ReadNumber(edit("M57_Acceler_T"));
      if (!CheckRange(a, 0, 1)) return;
      if (!lists({{b, "M57_Worck_B"}, {b + 1, "M57Blok_DI_B"}})) return DataError();
      // Current is scaled by 10 here, while earth-fault current is scaled by 100; offset 7 of the
      // block is not written.
      pairs.push_back({static_cast<uint16_t>(b + 2), CutToScale(edit("M57_I_T")->Text(), i, 10)});
      pairs.push_back({static_cast<uint16_t>(b + 3), CutToScale(edit("M57_T_T")->Text(), t, 10)});
      if (!lists({{b + 4, "M57_Behaviour_B"}, {b + 5, "M57_Acceler_En_B"}})) return DataError();
      pairs.push_back({static_cast<uint16_t>(b + 6), CutToScale(edit("M57_Acceler_T")->Text(), a, 10)});
      if (!lists({{b + 8, "M57_Start_APV_B"}, {b + 9, "M57_Pusk_UROV_B"}})) return DataError();
      pairs.push_back({static_cast<uint16_t>(b + 10), M57LSHReleMask()});
      pairs.push_back({static_cast<uint16_t>(b + 11), M57OutputReleMask()});
      break;
    }
    case RowKind::EarthFault: {
      const int c = EarthFaultBlock(row);
      const double t = ReadNumber(edit("M57_T_T"));
      if (!CheckRange(t, l.t.min, l.t.max)) return;
      const double i = ReadNumber(edit("M57_I_T"));
      if (!CheckRange(i, l.i.min, l.i.max)) return;
      if (!lists({{c, "M57_Worck_B"}, {c + 1, "M57Blok_DI_B"}})) return DataError();
      pairs.push_back({static_cast<uint16_t>(c + 2), CutToScale(edit("M57_I_T")->Text(), i, 100)});
      pairs.push_back({static_cast<uint16_t>(c + 3), CutToScale(edit("M57_T_T")->Text(), t, 10)});
      if (!lists({{c + 4, "M57_Start_APV_B"}, {c + 5, "M57_Pusk_UROV_B"}})) return DataError();
      // The block's own ЛЗШ word.
      pairs.push_back({static_cast<uint16_t>(c + 6), M57LSHReleMask()});
      pairs.push_back({static_cast<uint16_t>(c + 7), M57OutputReleMask()});
      break;
    }
    case RowKind::Reclosing1: {
      const double t = ReadNumber(edit("M57_T_T"));
      if (!CheckRange(t, l.t.min, l.t.max)) return;
      const double ready = ReadNumber(edit("M57_I_T"));
      if (!CheckRange(ready, l.i.min, l.i.max)) return;
      if (!lists({{416, "M57_Worck_B"}, {417, "M57Blok_DI_B"}})) return DataError();
      // The reclosing ready value is scaled by 1, so it is sent as a whole number.
      pairs.push_back({418, CutToScale(edit("M57_I_T")->Text(), ready, 1)});
      pairs.push_back({419, CutToScale(edit("M57_T_T")->Text(), t, 10)});
      if (!lists({{420, "M57_Acceler_En_B"}})) return DataError();
      break;
    }
    case RowKind::Reclosing2: {
      const double t = ReadNumber(edit("M57_T_T"));
      if (!CheckRange(t, l.t.min, l.t.max)) return;
      if (!lists({{421, "M57_Worck_B"}})) return DataError();
      pairs.push_back({422, CutToScale(edit("M57_T_T")->Text(), t, 10)});
      break;
    }
    case RowKind::BreakerFailure: {
      TComboBox* time = Host.Window().Find<TComboBox>("M57_Pusk_UROV_B");
      if (time->ItemIndex() < 0) return DataError();
      // The breaker-failure time comes from the text of the M57_Pusk_UROV_B list, scaled by 100.
      pairs.push_back({424, static_cast<uint16_t>(TextToScaledInt(time->Text(), 100))});
      break;
    }
    case RowKind::None:
      break;
  }
  // The password is asked only for a known function, after all checks have passed.
  if (kind != RowKind::None && !Host.AcceptPassword()) return;
  if (kind == RowKind::BreakerFailure) {
    // KL1, KL3, KL4 and KL6 take no part in the breaker-failure relays; their
    // boxes are cleared only once the save goes ahead.
    for (const char* name : {"M57_OutputReleKL1", "M57_OutputReleKL3", "M57_OutputReleKL4", "M57_OutputReleKL6"})
      if (auto* box = Host.Window().Find<TCheckBox>(name)) box->SetChecked(false);
    // The mask is taken after the boxes are cleared, so bits 0 and 3 (KL1 and KL4) are always 0 in
    // register 425.
    pairs.push_back({425, M57OutputReleMask()});
  }
  // The label M57Writte shows how the queued writes went.
  QueueAndWrite(Host, pairs, M7.M57Writte, PollMN5Group1Command);
}
