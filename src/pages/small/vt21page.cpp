// VT21 relay settings page (TabSheet12): seventeen byte codes at 257 to 273,
// 128 meaning "off" where the field has a check box. Codes are computed in
// whole hundredths of the typed value, never through floating point.
#include <map>
#include <tuple>

#include "app/pagehost.h"
#include "link/modbus.h"
#include "vcl/comctrls.h"
#include "vcl/forms.h"
#include "app/pagerequest.h"
#include "app/placement.h"
#include "link/comport.h"
#include "link/launchers.h"
#include "link/modbus.h"
#include "link/thread.h"
#include "pages/measure/measurepage.h"
#include "pages/small/smallpage.h"
#include "vcl/dialogs.h"
#include "vcl/extctrls.h"

using namespace small_pages;

namespace {

// Register value for "off" on a field with a check box. It lies above every valid code in
// CheckedFields, whose largest is 63, so a read can never take it for a setting. Saving writes it
// whenever the field's box is clear, whatever was typed.
constexpr uint16_t Off = 128;
// Holds the current base as the Diap_MTZ item index plus one, 1 to 4. The limits, captions and
// codes of I_MTZ and I2 are all scaled by this value.
constexpr int RangeReg = 262;

// FillVT21SettingLists puts these into the measure page's SettingGroup and then selects the tenth
// and last entry, index 9.
constexpr const char* VT21Faults[] = {
    "первое КЗ", "второе КЗ", "третье КЗ", "четвертое КЗ", "пятое КЗ",
    "шестое КЗ", "седьмое КЗ", "восьмое КЗ", "последнее КЗ", "текущая дата",
};

// Edits with their step limits; b is the base current (register 262).
enum class Base { None, Times };
// One numeric edit, with its accepted range and step in the units the user types. With
// Base::Times, all three are multiplied by the value of register 262 at the moment they are used.
struct VT21Edit {
  const char* name;  // "VT21_<name>_L/_T/_G"
  double min, max, step;
  Base base;
};
constexpr VT21Edit VT21Edits[] = {
    {"I_MTZ", 1, 2.27, 0.01, Base::Times}, {"T_MTZ", 0.1, 25.6, 0.1, Base::None},
    {"I0", 2, 17.75, 0.25, Base::None},    {"I_ZNZ", 0.05, 2.6, 0.01, Base::None},
    {"T_ZNZ", 0.1, 6.4, 0.1, Base::None},  {"T_APV1", 0.5, 7.5, 0.5, Base::None},
    {"T_APV2", 5, 75, 5, Base::None},      {"I2", 1, 7.3, 0.1, Base::Times},
    {"T_I2", 0.1, 25.6, 0.1, Base::None},
};

// Linear search by name. A name not in VT21Edits yields the first entry, I_MTZ, instead of
// failing.
const VT21Edit& EditOf(const String& name) {
  for (const VT21Edit& e : VT21Edits)
    if (name == e.name) return e;
  return VT21Edits[0];
}

// Lists, with the labels' fixed captions.
struct VT21List {
  const char* name;
  const char* caption;
};
constexpr VT21List VT21Lists[] = {
    {"Bech_MTZ", "Зависимость МТЗ"}, {"Work_Behevr_MTZ", "Ускорение МТЗ"},
    {"Ktt", "Tрансформатор тока (Ктт)"}, {"Diap_MTZ", "Диапазон Ia, Ic"},
    {"T0", "Время TO"},                {"Work_I2", "Работа ТО2"},
    {"Work_ZNZ", "Работа ЗНЗ"},
};
// Returns the caption for a list name, or an empty string for a name not in VT21Lists.
String ListCaption(const String& name) {
  for (const VT21List& l : VT21Lists)
    if (name == l.name) return l.caption;
  return "";
}

// Fields with a check box, in the filler's order: register, valid codes,
// what an error resets the field to (edits; lists go to item 0).
struct CheckedField {
  const char* name;
  bool list;
  int reg;
  // Inclusive range of codes that are shown as a value. Bech_MTZ (register 261) codes 1 to 3 map
  // to list items 0 to 2; every other list's code is its item index.
  int firstValid, lastValid;
  const char* resetText;
};
constexpr CheckedField CheckedFields[] = {
    {"Bech_MTZ", true, 261, 1, 3, nullptr},  {"Work_Behevr_MTZ", true, 273, 0, 1, nullptr},
    {"I0", false, 259, 0, 63, "2"},          {"I2", false, 269, 0, 63, "1"},
    {"T_APV1", false, 265, 0, 14, "0"},      {"T_APV2", false, 266, 0, 14, "0"},
    {"Ktt", true, 268, 0, 12, nullptr},
};

// Builds "VT21_" + field + suffix. The page uses "_L" for labels, "_T" for edits, "_B" for combo
// boxes and "_C" for check boxes, so every lookup by name depends on this pattern.
String Name(const char* field, const char* suffix) { return String("VT21_") + field + suffix; }

}  // namespace

void TSmallPage::CreateVT21Page() {
  TForm& f = Host.Window();
  TTabSheet* sheet = Host.TabSheet(VT21Sheet);
  auto save = [this] { Save_VT21Click(nullptr); };
  int n = 0;
  // Hands out the next grid cell, in columns of seven rows placed 330 pixels apart. The nine edits
  // take cells 0 to 8 and the seven lists take 9 to 15, so cell 7 is at (346, 12) and cell 15 at
  // (676, 12 + RowHeight).
  auto at = [&n] {
    const int i = n++;
    return std::pair{16 + 330 * (i / 7), 12 + RowHeight * (i % 7)};
  };
  for (const VT21Edit& e : VT21Edits) {
    const auto [x, y] = at();
    const EditRow r = PlaceEditRow(f, sheet, Name(e.name, ""), x + 20, y);
    // The limits are computed on each use and read register 262 at that moment, so a changed base
    // shows in the steps without rebuilding the page. With base 2, I_MTZ runs from 2 to 4.54 in
    // steps of 0.02.
    WireSteps(r, [this, &e] {
      const double b = e.base == Base::Times ? Reg(RangeReg) : 1;
      return StepLimits{e.min * b, e.max * b, e.step * b};
    });
    WireEnter(r.T, save);
  }
  for (const VT21List& l : VT21Lists) {
    const auto [x, y] = at();
    const ListRow r = PlaceListRow(f, sheet, Name(l.name, ""), x + 20, y);
    WireEnter(r.B, save);
  }
  // The check boxes sit left of their fields' labels.
  for (const CheckedField& c : CheckedFields) {
    // This loop must run after the rows are placed, because each box takes its position from its
    // field's label.
    TControl* label = f.Find<TControl>(Name(c.name, "_L"));
    PlaceControl<TCheckBox>(&f, sheet, Name(c.name, "_C"), label->Left() - 20, label->Top() + 16, 17, 17);
  }
  // A change of range is written to the terminal at once, not on save.
  Host.Window().Find<TComboBox>("VT21_Diap_MTZ_B")->OnChange = [this](TObject* s) { VT21_Diap_MTZ_BChange(s); };
  VT21.Save_VT21 = PlaceCaptioned<TButton>(&f, sheet, "Save_VT21", "Сохранить", 36, 330, 120, 25);
  VT21.Save_VT21->SetSavesSection(true);
  VT21.Save_VT21->OnClick = [save](TObject*) { save(); };
  // VT21_Diap_MTZ_BChange hides this label when a range write fails.
  VT21.Writte_VT21 = PlaceWriteLabel(f, sheet, "Writte_VT21", 166, 334);
}

// The item order is the coding: for each list the code is the item index, except Bech_MTZ and
// Diap_MTZ, whose codes are the index plus one. Ktt's thirteen items take codes 0 to 12. The
// argument is not used.
void TSmallPage::FillVT21SettingLists(uint16_t) {
  const auto fill = [this](const char* name, std::initializer_list<const char*> items) {
    FillList(Host.Window().Find<TComboBox>(Name(name, "_B")), items);
  };
  fill("Bech_MTZ", {"1", "2", "3"});
  fill("Diap_MTZ", {"1-2 А", "2-4 А", "4-8 А", "8-16 А"});
  fill("Ktt", {"4", "6", "8", "10", "15", "20", "30", "40", "60", "80", "120", "160", "180"});
  fill("Work_I2", {"Отключение", "Сигнализацию"});
  fill("Work_ZNZ", {"Отключение", "Сигнализацию"});
  fill("T0", {"70-100 мс", "150-200 мс"});
  fill("Work_Behevr_MTZ", {"0,3 с", "0,5 с"});
  if (TMeasurePage* measure = Host.Page<TMeasurePage>()) {
    TComboBox* group = measure->SettingGroup;
    group->Items()->Clear();
    for (const char* text : VT21Faults) group->Items()->Add(text);
    measure->SetShownGroupEntry(9);
    group->SetItemIndex(9);
  }
}

// With the box clear, only the label is disabled; the field keeps whatever enabled state it had.
void TSmallPage::EnableByCheck(TLabel* label, TWinControl* field, TCheckBox* box) {
  if (box->Checked()) {
    field->SetEnabled(true);
    label->SetEnabled(true);
  } else {
    label->SetEnabled(false);
  }
}

void TSmallPage::ShowVT21Settings() {
  // The base as read. The captions below scale the I_MTZ and I2 limits by it, so base 4 gives
  // I_MTZ from 4 to 9.08 A.
  const double b = Reg(RangeReg);
  const auto label = [this](const char* name) { return Host.Window().Find<TLabel>(Name(name, "_L")); };
  const auto edit = [this](const char* name) { return Host.Window().Find<TEdit>(Name(name, "_T")); };
  const auto list = [this](const char* name) { return Host.Window().Find<TComboBox>(Name(name, "_B")); };
  const auto n = [](double v) { return NumberText(v); };

  label("I_MTZ")->SetCaption("Ток МТЗ   от " + n(b) + " A до " + n(b * 2.27) + " A шаг" + n(b * 0.01));
  label("T_MTZ")->SetCaption("Время МТЗ  от " + n(0.1) + " до " + n(25.6) + " сек. шаг" + n(0.1));
  label("I_ZNZ")->SetCaption("Ток ЗНЗ  от " + n(0.05) + " до " + n(2.6) + " A шаг" + n(0.01));
  label("T_ZNZ")->SetCaption("Время ЗНЗ  от " + n(0.1) + " до " + n(6.4) + " сек. шаг" + n(0.1));
  label("T_APV1")->SetCaption("Время АПВ 1-й крат  от " + n(0.5) + " до " + n(7.5) + " сек. шаг" + n(0.5));
  label("T_APV2")->SetCaption("Время АПВ 2-й крат  от " + n(5) + " до " + n(75) + " сек. шаг" + n(5));
  label("I2")->SetCaption("Ток ТО2  от " + n(b) + " до " + n(b * 7.3) + " A шаг" + n(b * 0.1));
  label("T_I2")->SetCaption("Время ТО2  от " + n(0.1) + " до " + n(25.6) + " сек. шаг" + n(0.1));
  label("I0")->SetCaption("Ток T0   от " + n(2) + " крат до " + n(17.75) + " крат шаг" + n(0.25));

  // Shown values of each code.
  const auto shown = [b](const char* name, unsigned code) -> String {
    const String f = name;
    // Each branch inverts a code formula in Save_VT21Click. I_MTZ code 27 with base 2 shows 2 *
    // 127 / 100 = 2.54, and the last line turns T_MTZ code 255 into 25.6 s.
    if (f == "I_MTZ") return NumberText(b * (100 + code) / 100);
    if (f == "I_ZNZ") return NumberText((5 + code) / 100.0);
    if (f == "I0") return NumberText(2 + 0.25 * code);
    if (f == "T_APV1") return NumberText(0.5 + 0.5 * code);
    if (f == "T_APV2") return platform::IntToStr(5 + 5 * code);
    if (f == "I2") return NumberText(b * (10 + code) / 10);
    return NumberText((1 + code) / 10.0);  // the times of 0,1 s steps
  };
  // These five fields have no check box and no valid range here, so any code is shown through its
  // formula.
  for (const auto& [name, reg] : {std::pair{"I_MTZ", 257}, {"T_MTZ", 258}, {"I_ZNZ", 263}, {"T_ZNZ", 264},
                                  {"T_I2", 270}})
    edit(name)->SetText(shown(name, Reg(reg)));

  const auto markError = [](TLabel* l) {
    l->Font()->SetColor(clRed);
    l->SetCaption(l->Caption() + " ошибка даных");
  };
  // The box is set and the label turned black before decoding, so an off or error state from an
  // earlier read does not carry over. A code in range is shown, Off clears the box, and anything
  // else marks the label red and puts in the reset value.
  for (const CheckedField& c : CheckedFields) {
    TLabel* l = label(c.name);
    TCheckBox* box = Host.Window().Find<TCheckBox>(Name(c.name, "_C"));
    TWinControl* field = c.list ? static_cast<TWinControl*>(list(c.name)) : edit(c.name);
    if (c.list) l->SetCaption(ListCaption(c.name));
    box->SetChecked(true);
    l->Font()->SetColor(clBlack);
    const uint16_t code = Reg(c.reg);
    // For example, Ktt code 12 selects item 12 ("180"), and Bech_MTZ code 2 selects item 1.
    if (code >= c.firstValid && code <= c.lastValid) {
      if (c.list)
        list(c.name)->SetItemIndex(code - (c.reg == 261 ? 1 : 0));
      else
        edit(c.name)->SetText(shown(c.name, code));
    } else if (code == Off) {
      box->SetChecked(false);
    } else {
      markError(l);
      if (c.list)
        list(c.name)->SetItemIndex(0);
      else
        edit(c.name)->SetText(c.resetText);
    }
    EnableByCheck(l, field, box);
  }
  // Lists without a box: each tuple gives the register and the inclusive code range, and the item
  // index is the code minus first. Diap_MTZ code 4 therefore selects "8-16 А".
  for (const auto& [name, reg, first, last] :
       {std::tuple{"Diap_MTZ", 262, 1, 4}, {"T0", 260, 0, 1}, {"Work_I2", 271, 0, 1}, {"Work_ZNZ", 272, 0, 1}}) {
    TLabel* l = label(name);
    l->Font()->SetColor(clBlack);
    l->SetCaption(ListCaption(name));
    const uint16_t code = Reg(reg);
    if (code >= first && code <= last) {
      list(name)->SetItemIndex(code - first);
    } else {
      markError(l);
      list(name)->SetItemIndex(0);
    }
  }
}

void TSmallPage::Save_VT21Click(TObject*) {
  // The currents are coded against the base (register 262): no base, no code.
  const uint16_t b = Reg(RangeReg);
  // The I_MTZ and I2 codes divide by the base, so nothing is written unless register 262 holds 1
  // to 4.
  if (b < 1 || b > 4) return DataError();
  const auto edit = [this](const char* name) { return Host.Window().Find<TEdit>(Name(name, "_T")); };
  const auto checkedBox = [this](const char* name) { return Host.Window().Find<TCheckBox>(Name(name, "_C"))->Checked(); };
  // Read every edit (a text that is no number ends the save here), check it
  // and keep its value in whole hundredths.
  std::map<String, long long> hundredths;
  for (const auto& [name, needsBox] :
       {std::pair{"I_MTZ", ""}, {"T_MTZ", ""}, {"T_ZNZ", ""}, {"I_ZNZ", ""}, {"T_APV1", "T_APV1"},
        {"T_APV2", "T_APV2"}, {"I2", "I2"}, {"T_I2", ""}, {"I0", "I0"}}) {
    const VT21Edit& e = EditOf(name);
    const double v = ReadNumber(edit(name));
    // An empty box name means the field has no check box and is always range-checked. A field
    // whose box is clear skips the check, because its register gets Off.
    const bool checked = *needsBox == 0 || checkedBox(needsBox);
    if (checked) {
      const double scale = e.base == Base::Times ? b : 1;
      if (!CheckRange(v, e.min * scale, e.max * scale)) return;
    }
    // Kept for every field, checked or not. The code formulas below work only on these integers.
    hundredths[name] = CutToScaleWide(edit(name)->Text(), v, 100);
  }
  const auto index = [this](const char* name) { return Host.Window().Find<TComboBox>(Name(name, "_B"))->ItemIndex(); };
  // Every list must have a selection; otherwise an index of -1 would be coded.
  for (const char* name : {"Work_I2", "T0", "Work_ZNZ", "Work_Behevr_MTZ", "Diap_MTZ", "Bech_MTZ", "Ktt"})
    if (index(name) < 0) return DataError();

  const auto h = [&hundredths](const char* name) { return hundredths[name]; };
  const auto code = [](long long c) { return static_cast<uint16_t>(c); };
  const auto unlessOff = [&](const char* box, long long c) {
    return checkedBox(box) ? code(c) : Off;
  };
  std::map<int, uint16_t> codes;
  // Integer division by the step in hundredths. With base 2, a typed 2.54 gives h = 254, and (254
  // - 200) / 2 = 27. A value between steps drops to the lower step.
  codes[257] = code((h("I_MTZ") - 100LL * b) / b);
  codes[258] = code(h("T_MTZ") / 10 - 1);
  codes[263] = code(h("I_ZNZ") - 5);
  codes[264] = code(h("T_ZNZ") / 10 - 1);
  // T_APV1 at 7.5 s gives (750 - 50) / 50 = 14, and T_APV2 at 75 s gives (7500 - 500) / 500 = 14,
  // the top of their valid ranges in CheckedFields.
  codes[265] = unlessOff("T_APV1", (h("T_APV1") - 50) / 50);
  codes[266] = unlessOff("T_APV2", (h("T_APV2") - 500) / 500);
  // The step is 0.1 times the base, so base 1 with 7.3 gives (730 - 100) / 10 = 63.
  codes[269] = unlessOff("I2", (h("I2") - 100LL * b) / (10LL * b));
  codes[270] = code(h("T_I2") / 10 - 1);
  codes[271] = static_cast<uint16_t>(index("Work_I2"));
  // I0 at 17.75 gives (1775 - 200) / 25 = 63.
  codes[259] = unlessOff("I0", (h("I0") - 200) / 25);
  codes[260] = static_cast<uint16_t>(index("T0"));
  codes[272] = static_cast<uint16_t>(index("Work_ZNZ"));
  codes[273] = unlessOff("Work_Behevr_MTZ", index("Work_Behevr_MTZ"));
  codes[262] = static_cast<uint16_t>(index("Diap_MTZ") + 1);
  codes[261] = unlessOff("Bech_MTZ", index("Bech_MTZ") + 1);
  codes[268] = unlessOff("Ktt", index("Ktt"));

  // Stored into the image in the order above, then queued in ascending order.
  if (Host.Terminal())
    for (int reg : {257, 258, 263, 264, 265, 266, 269, 270, 271, 259, 260, 272, 273, 262, 261, 268})
      Host.Terminal()->RegImage[reg] = codes[reg];
  WritePairs pairs;
  // Sixteen registers are written; 267 has no entry.
  for (const auto& [reg, value] : codes) pairs.push_back({static_cast<uint16_t>(reg), value});
  QueueAndWrite(Host, pairs, VT21.Writte_VT21, PollVT21SettingsCommand);
}

void TSmallPage::VT21_Diap_MTZ_BChange(TObject*) {
  // When emulating or without a terminal, the choice stays only on screen, and the next save codes
  // it.
  if (Host.Emulating() || !Host.Terminal()) return;
  if (!ComPortOpen) {
    ShowPortNotOpen();
    return;
  }
  TComboBox* range = Host.Window().Find<TComboBox>("VT21_Diap_MTZ_B");
  // The write shares the terminal with the worker: wait until it is idle.
  if (!Host.WaitForIdleWorker()) return;
  // Same coding as the save: the item index plus one.
  const uint16_t value = static_cast<uint16_t>(range->ItemIndex() + 1);
  if (Host.Terminal()->WriteSingleReg(RangeReg, value) < 0) {
    // On failure, automatic updating is stopped around the message box and the write label is
    // hidden before the list is restored.
    Host.SetAutoUpdateState(0);
    Application->MessageBox("Терминал не отвечает", "", MB_OK);
    Host.AutoUpdateOff();
    VT21.Writte_VT21->SetVisible(false);
    // Back to the stored range, so that the next save codes the currents
    // against the base the terminal holds.
    range->SetItemIndex(Reg(RangeReg) - 1);
    return;
  }
  // Reached only after the write succeeded.
  RequestVT21Settings();
}
