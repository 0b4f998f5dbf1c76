// The function editor of the M7 list (TabSheet21): the panel
// M57_Setting_Group and its builder M57ListBoxMacke.
#include <string>

#include "app/helpers.h"
#include "app/pagehost.h"
#include "link/modbus.h"
#include "vcl/comctrls.h"
#include "vcl/forms.h"
#include "link/modbus.h"
#include "app/placement.h"
#include "pages/small/smallpage.h"
#include "vcl/extctrls.h"
#include "vcl/stdctrls.h"

namespace {

String Num(int n) { return std::to_string(n); }
String Real(double v) { return platform::FloatToStr(v); }

// Relays with a box in both relay rows, in bit order.
constexpr std::array<int, 9> kM7Relays = {1, 3, 4, 6, 7, 9, 10, 11, 12};

struct M7Row {
  const char* caption;
  // with lists the controls that are shown and hidden together with the row's label.
  std::initializer_list<const char*> with;
};
// M57HideEmptySettingRows walks these rows; every name must exist on the window.
const M7Row kM7Rows[] = {
    {"M57_Worck", {"M57_Worck_B"}},
    {"M57Blok_DI", {"M57Blok_DI_B"}},
    {"M57_I", {"M57_I_T", "M57_I_G"}},
    {"M57_T", {"M57_T_T", "M57_T_T_G"}},
    {"M57_Behaviour", {"M57_Behaviour_B"}},
    {"M57_Acceler_En", {"M57_Acceler_En_B"}},
    {"M57_Acceler", {"M57_Acceler_T", "M57_Acceler_T_G"}},
    {"M57_Start_APV", {"M57_Start_APV_B"}},
    {"M57_Pusk_UROV", {"M57_Pusk_UROV_B"}},
    {"M57_OutputRele", {}},
    {"M57_LSHRele", {}},
};

}  // namespace

void TSmallPage::CreateM7Editor() {
  TTabSheet* sheet = Host.TabSheet(M7SettingsSheet);
  M57_Setting_Group = PlaceControl<TGroupBox>(&Host.Window(), sheet, "M57_Setting_Group", 195, 4, 560, 400);
  TGroupBox* p = M57_Setting_Group;
  int top = 18;
  // next returns the current top and then advances it: the first call returns 18 and leaves top at
  // 42.
  const auto next = [&top](int h = 24) { return (top += h) - h; };
  const auto combo = [&](const char* label, const char* name) {
    const int t = next();
    PlaceLabel(&Host.Window(), p, label, "", 8, t + 4);
    PlaceControl<TComboBox>(&Host.Window(), p, name, 380, t, 120, 21)->SetStyle(csDropDownList);
  };
  const auto edit = [&](const char* label, const char* name, const char* spin) {
    const int t = next();
    PlaceLabel(&Host.Window(), p, label, "", 8, t + 4);
    PlaceControl<TEdit>(&Host.Window(), p, name, 380, t, 70, 21);
    PlaceControl<TCSpinButton>(&Host.Window(), p, spin, 450, t, 16, 21);
  };
  combo("M57_Worck", "M57_Worck_B");
  combo("M57Blok_DI", "M57Blok_DI_B");
  edit("M57_I", "M57_I_T", "M57_I_G");
  edit("M57_T", "M57_T_T", "M57_T_T_G");
  combo("M57_Behaviour", "M57_Behaviour_B");
  combo("M57_Acceler_En", "M57_Acceler_En_B");
  edit("M57_Acceler", "M57_Acceler_T", "M57_Acceler_T_G");
  combo("M57_Start_APV", "M57_Start_APV_B");
  combo("M57_Pusk_UROV", "M57_Pusk_UROV_B");
  for (const char* group : {"M57_OutputRele", "M57_LSHRele"}) {
    // A relay row takes 44 pixels instead of 24.
    auto* g = PlaceControl<TGroupBox>(&Host.Window(), p, group, 8, next(44), 540, 40);
    int j = 0;
    for (int k : kM7Relays) {
      // Boxes are 50 pixels apart, so the ninth (KL12) sits at x 406.
      auto* c = PlaceControl<TCheckBox>(&Host.Window(), g, String(group) + "KL" + Num(k), 6 + 50 * j++, 16, 48, 17);
      c->SetCaption("KL" + Num(k));
      // The ЛЗШ row shows only KL3, and the output row hides KL3 and KL6. M57ListBoxMacke changes
      // the output row's visibility again for each function.
      if (String(group) == "M57_LSHRele")
        c->SetVisible(k == 3);
      else
        c->SetVisible(k != 3 && k != 6);
    }
  }
}

void TSmallPage::M57HideEmptySettingRows() {
  for (const M7Row& row : kM7Rows) {
    auto* c = Host.Window().Find<TControl>(row.caption);
    // A row whose label caption is empty is hidden together with its controls. Emptying a caption
    // is how M57ListBoxMacke removes a field.
    const bool shown = !c->Caption().empty();
    c->SetVisible(shown);
    for (const char* n : row.with) Host.Window().Find<TControl>(n)->SetVisible(shown);
  }
}

void TSmallPage::M57ListBoxMacke(int row) {
  // Nothing happens before the editor is built or without a terminal, since values come straight
  // from the terminal's register image.
  if (!Host.Terminal() || !M57_Setting_Group) return;
  const RegWord* image = Host.Terminal()->RegImage;
  const auto reg = [image](int r) { return static_cast<uint16_t>(image[r]); };
  const auto caption = [this](const char* control, const String& text) {
    Host.Window().Find<TControl>(control)->SetCaption(text);
  };
  // The combo's current item count is passed as the number of valid values.
  const auto choice = [&](const char* label, const String& text, const char* combo, int r) {
    auto* c = Host.Window().Find<TComboBox>(combo);
    SetComboFromRegister(image, Host.Window().Find<TLabel>(label), text,
                         static_cast<uint16_t>(c->Items()->Count()), static_cast<uint16_t>(r), c);
  };
  const auto show = [this](const char* box, bool on) { Host.Window().Find<TControl>(box)->SetVisible(on); };
  // One box may stand for several bits: it ends with its last bit's state.
  const auto bits = [&](const char* group, std::initializer_list<std::pair<int, int>> boxBits,
                        int r) {
    // One word is read, and each listed box is set from its bit. Boxes listed more than once end
    // with the state of the last listed bit.
    const uint16_t v = reg(r);
    for (const auto& [box, bit] : boxBits)
      Host.Window().Find<TCheckBox>(String(group) + "KL" + Num(box))->SetChecked((v >> bit) & 1);
  };
  // ChecksFromBitsGapped13 on the output row: KL6 (hidden) takes bits 2, 5, 12-15.
  const auto outputs = [&](int r) {
    // Bit 0 sets KL1, bit 3 KL4, bits 6 and 8-11 KL7 and KL9-KL12. KL6 ends with bit 15.
    bits("M57_OutputRele",
         {{1, 0}, {6, 2}, {4, 3}, {6, 5}, {7, 6}, {9, 8}, {10, 9}, {11, 10}, {12, 11},
          {6, 12}, {6, 13}, {6, 14}, {6, 15}},
         r);
  };
  // ChecksFromBitsGapped on the ЛЗШ row: only KL3 shows.
  const auto lzsh = [&](int r) {
    // KL3 takes bit 2; KL1 takes bits 12-15 and ends with bit 15.
    bits("M57_LSHRele",
         {{3, 2}, {4, 3}, {6, 5}, {7, 6}, {9, 8}, {10, 9}, {11, 10}, {12, 11}, {1, 12}, {1, 13},
          {1, 14}, {1, 15}},
         r);
  };
  const auto range = [](const String& from, double min, double max, const char* unit,
                        double step, const char* tail) {
    // Example: range("X от ", 0, 50, " сек ш. ", 0.1, " сек") gives "X от 0 до 50 сек ш. 0,1 сек".
    return from + Real(min) + " до " + Real(max) + unit + Real(step) + tail;
  };

  // Visibility is reset at every call because УРОВ hides KL1 and KL4; otherwise they would stay
  // hidden after leaving it.
  show("M57_OutputReleKL1", true);
  show("M57_OutputReleKL4", true);
  show("M57_OutputReleKL3", false);
  show("M57_OutputReleKL6", false);
  // The УРОВ list is restored to ОТКЛ/ВКЛ at every call because the УРОВ row replaces its items
  // with times.
  auto* urov = Host.Window().Find<TComboBox>("M57_Pusk_UROV_B");
  urov->Items()->Clear();
  urov->Items()->Add("ОТКЛ");
  urov->Items()->Add("ВКЛ");
  urov->SetItemIndex(0);

  // An МТЗ stage (rows 0-2) or an ЗНЗ stage (rows 3-4): the same fields, the
  // ЗНЗ stages without characteristic and acceleration, so their later words
  // sit four lower.
  const auto stage = [&](const String& f, int b, double iMin, double iMax, double iStep, bool full) {
    // Example for ЗНЗ 1 (b = 320): ПУСК АПВ is read from 324, УРОВ from 325, ЛЗШ relays from 326
    // and output relays from 327. The МТЗ stages use b+8 to b+11.
    const int late = full ? 0 : -4;
    caption("M57_Setting_Group", f + "-1");
    choice("M57_Worck", f + "-1 Работа", "M57_Worck_B", b);
    choice("M57Blok_DI", f + "-1 1 Блок. по DI3", "M57Blok_DI_B", b + 1);
    caption("M57_I", range(f + "-1 I сраб. от ", iMin, iMax, " A ш. ", iStep, " A"));
    // The current word counts steps: word 150 at step 0,1 shows "15".
    Host.Window().Find<TEdit>("M57_I_T")->SetText(Real(reg(b + 2) * iStep));
    caption("M57_T", range(f + "-1 Тсраб. от", 0, 50, " сек ш. ", 0.1, " сек"));
    // The time word counts tenths of a second: 35 shows "3,5".
    Host.Window().Find<TEdit>("M57_T_T")->SetText(Real(reg(b + 3) * 0.1));
    if (full) {
      choice("M57_Behaviour", f + "-1 Характеристика", "M57_Behaviour_B", b + 4);
      choice("M57_Acceler_En", f + "-1 Ускорение", "M57_Acceler_En_B", b + 5);
      caption("M57_Acceler", range(f + "-1 Т ускор. ", 0, 1, " сек ш. ", 0.1, " сек"));
      Host.Window().Find<TEdit>("M57_Acceler_T")->SetText(Real(reg(b + 6) * 0.1));
    } else {
      // An empty text with register 0 clears the row, so M57HideEmptySettingRows hides it.
      choice("M57_Behaviour", "", "M57_Behaviour_B", 0);
      choice("M57_Acceler_En", "", "M57_Acceler_En_B", 0);
      caption("M57_Acceler", "");
    }
    choice("M57_Start_APV", f + "-1 ПУСК АПВ", "M57_Start_APV_B", b + 8 + late);
    choice("M57_Pusk_UROV", f + "-1 УРОВ", "M57_Pusk_UROV_B", b + 9 + late);
    caption("M57_OutputRele", f + "-1 Назначение выходных реле на работу");
    outputs(b + 11 + late);
    caption("M57_LSHRele", f + "-1 Назначение выходных реле на ЛЗШ");
    // An ЗНЗ stage's own word 6, as the other variants' earth-fault blocks
    // hold their ЛЗШ relays (266 and 282 are the МТЗ stages' words).
    lzsh(b + 10 + late);
  };

  if (row >= 0 && row <= 2) {
    // МТЗ 1-3 start at 256, 272 and 288, 16 words each.
    stage("МТЗ " + Num(row + 1), 256 + 16 * row, 1, 120, 0.1, true);
  } else if (row == 3 || row == 4) {
    // ЗНЗ 1 and 2 start at 320 and 336.
    stage("ЗНЗ " + Num(row - 2), 320 + 16 * (row - 3), 0.02, 5, 0.01, false);
  } else if (row == 5) {
    caption("M57_Setting_Group", "АПВ 1-1");
    choice("M57_Worck", "АПВ 1-1 Работа", "M57_Worck_B", 416);
    // The current field holds the readiness time here, in whole seconds, read from 418.
    caption("M57_I", "АПВ 1-1 Т готовности. 1 до 120 сек ш. 1 сек");
    Host.Window().Find<TEdit>("M57_I_T")->SetText(Num(reg(418)));
    caption("M57_T", range("АПВ 1-1 Тсраб. от", 1, 25, " сек ш. ", 0.1, " сек"));
    Host.Window().Find<TEdit>("M57_T_T")->SetText(Real(reg(419) * 0.1));
    caption("M57_Acceler", "");
    choice("M57_Behaviour", "", "M57_Behaviour_B", 0);
    // The acceleration-enable list is used for ЧАПВ, read from 420.
    choice("M57_Acceler_En", "ЧАПВ", "M57_Acceler_En_B", 420);
    choice("M57_Start_APV", "", "M57_Start_APV_B", 0);
    choice("M57_Pusk_UROV", "", "M57_Pusk_UROV_B", 0);
    choice("M57Blok_DI", "АПВ 1-1Блок. по DI3", "M57Blok_DI_B", 417);
    caption("M57_OutputRele", "");
    caption("M57_LSHRele", "");
  } else if (row == 6) {
    caption("M57_LSHRele", "");
    caption("M57_Setting_Group", "АПВ 2-1");
    choice("M57_Worck", "АПВ 2-1 Работа", "M57_Worck_B", 421);
    choice("M57Blok_DI", "", "M57Blok_DI_B", 0);
    caption("M57_I", "");
    caption("M57_T", range("АПВ 2-1 Тсраб. от", 1, 60, " сек ш. ", 0.1, " сек"));
    Host.Window().Find<TEdit>("M57_T_T")->SetText(Real(reg(422) * 0.1));
    for (const char* n : {"M57_Behaviour", "M57_Acceler_En", "M57_Start_APV", "M57_Pusk_UROV"})
      choice(n, "", (String(n) + "_B").c_str(), 0);
    caption("M57_Acceler", "");
    caption("M57_OutputRele", "");
  } else if (row == 7) {
    // Here the УРОВ list holds the two times instead of ОТКЛ/ВКЛ.
    urov->Items()->Clear();
    urov->Items()->Add("0,25");
    urov->Items()->Add("0,5");
    urov->SetItemIndex(0);
    for (const char* n : {"M57_OutputReleKL1", "M57_OutputReleKL3", "M57_OutputReleKL6"})
      show(n, false);
    caption("M57_Setting_Group", "УРОВ 1-1");
    for (const char* n : {"M57_Worck", "M57Blok_DI", "M57_Behaviour", "M57_Acceler_En",
                          "M57_Start_APV"})
      choice(n, "", (String(n) + "_B").c_str(), 0);
    for (const char* n : {"M57_I", "M57_T", "M57_Acceler"}) caption(n, "");
    // 25 is 0,25 s and 50 is 0,5 s; any other value is marked, not turned
    // into 0,5 by the next save.
    const uint16_t t = reg(424);
    SetComboFromCode(Host.Window().Find<TLabel>("M57_Pusk_UROV"), "Время Уров сек.",
                     t == 25 ? 0 : (t == 50 ? 1 : 0xFFFF), urov);
    caption("M57_LSHRele", "");
    // KL4 is hidden here as well, so all four of KL1, KL3, KL4 and KL6 are hidden on this row.
    for (const char* n :
         {"M57_OutputReleKL1", "M57_OutputReleKL3", "M57_OutputReleKL4", "M57_OutputReleKL6"})
      show(n, false);
    caption("M57_OutputRele", "УРОВ 1-1 Назначение выходных реле на работу");
    // Word 425 uses the ЛЗШ-style map, except that KL3 takes bits 2 and 12-15; KL3 is hidden, so
    // only KL4, KL6 and KL7-KL12 show.
    bits("M57_OutputRele",
         {{3, 2}, {4, 3}, {6, 5}, {7, 6}, {9, 8}, {10, 9}, {11, 10}, {12, 11}, {3, 12}, {3, 13},
          {3, 14}, {3, 15}},
         425);
  }
  // Rows whose captions were emptied above are hidden now, after every branch has set its texts.
  M57HideEmptySettingRows();
}
