// The setting-group stage pages: fillers (M5 family and J3), list colours and
// step buttons, on the register image alone.
#include <gtest/gtest.h>

#include <optional>

#include "app/writebatch.h"
#include "link/modbus.h"
#include "m5_fixture.h"
#include "vcl/extctrls.h"
#include "vcl/graphics.h"

namespace {

using m5_test::M5Window;

// Fixture for the two setting-group stage panels, driven from the register image. Each test picks
// a code, writes registers, calls a filler or a spin handler, and reads rows by StageRow.
class StagePages : public M5Window {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(M5Window::SetUp());
    form_->Device = new TMODBUS(1, FullImageRegs, platform::InvalidSerialHandle, 0);
  }
  void Open(int code, bool class100 = true) {
    form_->DeviceType = code;
    // Two sets of six J3 voltage limits; class100 picks the first set. Captions such as "от 80 до
    // 260" for ЗПН come out of the second set.
    form_->J3VoltageLimits = class100 ? std::array<double, 6>{100, 10, 120, 40, 100, 20}
                                      : std::array<double, 6>{220, 20, 260, 80, 220, 40};
    // Unlike the configuration fixture, Open resets the whole image, so every case starts from
    // default-constructed registers.
    std::fill(form_->Device->RegImage, form_->Device->RegImage + FullImageRegs, RegWord());
    page_->SetupConfigPages(0);
    page_->InitConfLists();
  }
  void Set(std::initializer_list<std::pair<int, int>> regs) {
    for (auto [r, v] : regs) form_->Device->RegImage[r] = static_cast<uint16_t>(v);
  }
  // Group 0 selects Group1; any other value selects Group2.
  StagePanel& Panel(int group) { return group ? page_->Group2 : page_->Group1; }
};

// One expected row after a fill.
struct RowCheck {
  StageRow row;
  bool visible;
  // Expected caption, or nullptr to skip the caption check.
  const char* caption;  // nullptr: not checked
  int red;              // -1: not checked
  // Expected value: an empty string means the combo is expected to have no selected item.
  const char* value;    // edit text or selected item text ("" no item); nullptr: not checked
};

struct FillCase {
  const char* what;
  int code;
  bool class100;
  int group;
  // For codes other than 2 this is the stage list index; for code 2 it is the item passed to
  // ShowJ3Group.
  int stage;  // J3: the item
  std::vector<std::pair<int, int>> regs;
  const char* panel;  // nullptr: not checked
  std::vector<RowCheck> rows;
};

// In these cases a group-2 register sits 512 above its group-1 twin, e.g. 272/784 and 320/832.
// Scaling: 401 = 15 shows "1,5", 416 = 25 shows "0,25", and J3 259 = 1005 shows "100,5". An
// unknown value such as 400 = 2 or 417 = 8 adds the " Ошибка данных" suffix, turns the caption red
// and selects no item. 417 = 5 also selects no item, but gets no mark.
const FillCase kFills[] = {
    {"АПВ 2 with 400 = 2", 0, true, 0, 9, {{400, 2}, {401, 15}}, "АПВ 2",
     {{RowWorck, true, "АПВ 2-1 Работа Ошибка данных", 1, ""},
      {RowT, true, "АПВ 2-1 Тсраб. от 1 до 60 сек ш. 0,1 сек", -1, "1,5"},
      {RowBlock, false, "", -1, nullptr},
      {RowI, false, nullptr, -1, nullptr},
      {RowOutRele, false, nullptr, -1, nullptr}}},
    {"АПВ 2 with 400 = 1", 0, true, 0, 9, {{400, 1}}, "АПВ 2",
     {{RowWorck, true, "АПВ 2-1 Работа", 0, "ВКЛ"}}},
    {"УРОВ with 417 = 2", 0, true, 0, 10, {{416, 25}, {417, 2}}, "УРОВ",
     {{RowOutRele, true, "УРОВ 1-1 Назначение выходных реле", 0, "KL7 и KL6"},
      {RowT, true, "УРОВ 1-1 Т сраб . от 0,25 до 1 сек ш. 0,01 сек", -1, "0,25"},
      {RowDopOutRele, true, "УРОВ 1-1 Назначение доп выходных реле", 0, "ОТКЛ"},
      {RowWorck, false, "", -1, nullptr},
      {RowUROV, false, nullptr, -1, nullptr}}},
    {"УРОВ with 417 = 5", 0, true, 0, 10, {{417, 5}}, nullptr,
     {{RowOutRele, true, "УРОВ 1-1 Назначение выходных реле", 0, ""}}},
    {"УРОВ with 417 = 8", 0, true, 0, 10, {{417, 8}}, nullptr,
     {{RowOutRele, true, "УРОВ 1-1 Назначение выходных реле Ошибка данных", 1, ""}}},
    {"ЗНЗ 1 on code 3", 3, true, 0, 4, {{320, 1}, {322, 5}, {329, 30}, {330, 300}}, "ЗНЗ 1",
     {{RowZoneBeg, true, "ЗНЗ 1-1 нач. зоны раб. от 0 до 360 гр. ш. 1 гр.", -1, "30"},
      {RowZoneEnd, true, "ЗНЗ 1-1 конец зоны раб. от 0 до 360 гр. ш. 1 гр.", -1, "300"},
      {RowI, true, "ЗНЗ 1-1 I сраб. от 0,05 до 20 A ш. 0,01 A", -1, "0,05"},
      {RowDopOutRele, true, "ЗНЗ 1-1 Назначение доп.выходных реле", 0, "ОТКЛ"},
      {RowBehaviour, false, nullptr, -1, nullptr}}},
    {"ЗНЗ 1 on code 0", 0, true, 0, 4, {{329, 30}}, nullptr,
     {{RowZoneBeg, false, nullptr, -1, nullptr}, {RowZoneEnd, false, nullptr, -1, nullptr}}},
    {"ЗНЗ 2 of group 2", 0, true, 1, 5, {{856, 9}, {853, 2}}, "ЗНЗ 2",
     {{RowDopOutRele, true, "ЗНЗ 2-2 Назначение доп. выходных реле Ошибка данных", 1, ""},
      {RowUROV, true, "ЗНЗ 2-2 УРОВ Ошибка данных", 1, ""},
      {RowWorck, true, "ЗНЗ 2-2 Работа", 0, "ОТКЛ"}}},
    {"МТЗ 2 of group 1", 0, true, 0, 1, {{272, 1}, {274, 15}, {283, 6}, {284, 3}}, "МТЗ 2",
     {{RowWorck, true, "МТЗ 2-1 Работа", 0, "ВКЛ"},
      {RowI, true, "МТЗ 2-1 I сраб. от 1 до 120 A ш. 0,1 A", -1, "1,5"},
      {RowOutRele, true, "МТЗ 2-1 Назначение выходных реле", 0, ""},
      {RowDopOutRele, true, "МТЗ 2-1 Назначение доп. выходных реле", 0, "KL11"},
      {RowAcceler, true, "МТЗ 2-1 Т ускор. 0 до 1 сек ш. 0,1 сек", -1, "0"}}},
    {"МТЗ 2 of group 2", 0, true, 1, 1, {{784, 2}, {795, 8}, {796, 1}}, "МТЗ 2",
     {{RowWorck, true, "МТЗ 2-2 Работа Ошибка данных", 1, ""},
      {RowOutRele, true, "МТЗ 2-2 Назначение выходных реле Ошибка данных", 1, ""},
      {RowDopOutRele, true, "МТЗ 2-2 Назначение доп. выходных реле", 0, "KL9"}}},
    {"МТЗ 1 characteristic 7 and 8", 0, true, 0, 0, {{260, 7}, {263, 8}}, nullptr,
     {{RowBehaviour, true, "МТЗ 1-1 Характеристика", 0, "Тепл. с част. пам."},
      {RowBlockGarm2, true, "МТЗ 1-1 Блок. по 2-й гарм. Ошибка данных", 1, ""}}},
    {"АПВ 1", 0, true, 0, 8, {{386, 30}, {387, 15}, {388, 1}}, "АПВ 1",
     {{RowI, true, "АПВ 1-1 Т готовности от 0 до 120 сек ш. 1 сек", -1, "30"},
      {RowT, true, "АПВ 1-1 Т сраб. от 1 до 25 сек ш. 0,1 сек", -1, "1,5"},
      {RowAccelerEn, true, "ЧАПВ 1-1", 0, "ВКЛ"},
      {RowAcceler, false, "АПВ 1-1 Готовность от 0 до 120 сек ш. 0,1 сек", -1, nullptr},
      {RowStartAPV, false, nullptr, -1, nullptr}}},
    {"J3 item 0, 100 V", 2, true, 0, 0, {{256, 1}, {259, 1005}, {260, 0}}, "ЗМН 1",
     {{RowI, true, "ЗМН 1 U сраб. от 20 до 100 B ш. 0,1 B", -1, "100,5"},
      {RowT, true, "ЗМН 1 Тсраб. от 0 до 25 сек ш. 0,1 сек", -1, "0"},
      {RowBlock, true, "ЗМН 1 Блок. по DI2", 0, "ОТКЛ"},
      {RowBehaviour, true, "ЗМН 1 Логика", 0, "И"},
      {RowWorck, true, "ЗМН 1 Работа", 0, "ВКЛ"},
      {RowOutRele, false, nullptr, -1, nullptr}}},
    {"J3 item 0 marked", 2, true, 0, 0, {{256, 2}}, nullptr,
     {{RowWorck, true, "ЗМН 1 Работа Ошибка данных", 1, ""}}},
    {"J3 item 2, 220 V", 2, false, 0, 2, {}, "ЗПН 1",
     {{RowI, true, "ЗПН 1 U сраб. от 80 до 260 B ш. 0,1 B", -1, nullptr}}},
    {"J3 item 4, 100 V", 2, true, 0, 4, {{320, 1}, {321, 250}, {322, 30}}, "ЗНЗ 1",
     {{RowI, true, "ЗНЗ 1 U сраб. от 10 до 100 В ш. 0,1 В", -1, "25"},
      {RowT, true, nullptr, -1, "3"},
      {RowBlock, false, nullptr, -1, nullptr},
      {RowBehaviour, false, nullptr, -1, nullptr}}},
    {"J3 item 4, 220 V", 2, false, 0, 4, {}, nullptr,
     {{RowI, true, "ЗНЗ 1 U сраб. от 20 до 220 В ш. 0,1 В", -1, nullptr}}},
    {"J3 group-2 form not marked", 2, true, 1, 6, {{864, 2}, {865, 100}, {866, 5}}, "ОБР 1",
     {{RowWorck, true, "ОБР 1-2 Работа", -1, ""},
      {RowI, true, "ОБР 1-2 U сраб. от 10 до 100 В ш. 0,1 В", -1, "10"},
      {RowT, true, nullptr, -1, "0,5"}}},
};

// Reads a row either way: the selected item text of a combo row, "" when nothing is selected,
// otherwise the text of the row's edit.
String ValueOf(const StagePanel& p, StageRow r) {
  if (TComboBox* c = p.Choice(r)) return c->ItemIndex() < 0 ? "" : c->Items()->Strings(c->ItemIndex());
  return p.Edit(r)->Text();
}

TEST_F(StagePages, FillersShowCaptionsMarksRowsAndValues) {
  for (const FillCase& c : kFills) {
    SCOPED_TRACE(c.what);
    Open(c.code, c.class100);
    Set({});
    for (auto [r, v] : c.regs) form_->Device->RegImage[r] = static_cast<uint16_t>(v);
    // Code 2 goes through the J3 filler with both item and group; other codes use the group-1 or
    // group-2 stage filler.
    if (c.code == 2)
      page_->ShowJ3Group(c.stage, c.group);
    else if (c.group == 0)
      page_->ShowGroup1Stage(c.stage);
    else
      page_->ShowGroup2Stage(c.stage);
    const StagePanel& p = Panel(c.group);
    if (c.panel) {
      EXPECT_EQ(p.box->Caption(), c.panel);
    }
    for (const RowCheck& r : c.rows) {
      // The trace shows the row number counted from 1.
      SCOPED_TRACE("row " + std::to_string(r.row + 1));
      EXPECT_EQ(p.labels[r.row]->Visible(), r.visible);
      EXPECT_EQ(p.inputs[r.row]->Visible(), r.visible);
      if (r.caption) {
        EXPECT_EQ(p.labels[r.row]->Caption(), r.caption);
      }
      if (r.red >= 0) {
        EXPECT_EQ(p.labels[r.row]->Font()->Color(), r.red ? clRed : clBlack);
      }
      if (r.value) {
        EXPECT_EQ(ValueOf(p, r.row), r.value);
      }
    }
  }
}

// An index outside the list must change only row visibility. With -1, group 1 keeps its box
// caption and the Работа caption, shows the Работа row and hides the zone row. J3 items -1 and 7
// keep "ЗМН 1" and the KL3 row hidden.
TEST_F(StagePages, OutOfRangeIndexesChangeOnlyVisibility) {
  Open(0);
  page_->ShowGroup1Stage(0);
  const String caption = page_->Group1.box->Caption();
  const String worck = page_->Group1.labels[RowWorck]->Caption();
  page_->ShowGroup1Stage(-1);
  EXPECT_EQ(page_->Group1.box->Caption(), caption);
  EXPECT_EQ(page_->Group1.labels[RowWorck]->Caption(), worck);
  EXPECT_TRUE(page_->Group1.labels[RowWorck]->Visible());
  EXPECT_FALSE(page_->Group1.labels[RowZoneBeg]->Visible());

  Open(2);
  page_->ShowJ3Group(0, 0);
  for (int index : {-1, 7}) {
    SCOPED_TRACE(index);
    page_->ShowJ3Group(index, 0);
    EXPECT_EQ(page_->Group1.box->Caption(), "ЗМН 1");
    EXPECT_FALSE(page_->Group1.labels[RowKL3]->Visible());
  }
}

// On code 1, item 11 of the stage list reads "ЗМН 1-1 ", yet the group filler shows an empty
// caption and hides every row.
TEST_F(StagePages, ZmnItemsOfCode1ShowNothing) {
  Open(1);
  page_->ShowGroup1Stage(0);
  page_->ShowGroup1Stage(11);
  EXPECT_EQ(page_->Group1.box->Caption(), "");
  for (int r = 0; r < StageRowCount; ++r) EXPECT_FALSE(page_->Group1.labels[r]->Visible()) << r;
}

// 779 = 3 makes group 2 select relay item 3. Filling group-1 stages 0–8 leaves that selection
// alone; stage 9 or 10 resets it to 0. Refilling group 2 between the two brings 3 back, so stage
// 10 is tested separately.
TEST_F(StagePages, FillingStage9Or10ResetsTheOtherPagesRelayChoice) {
  Open(0);
  Set({{779, 3}});  // group 2, МТЗ 1 output relays "KL7"
  page_->ShowGroup2Stage(0);
  TComboBox* relays2 = page_->Group2.Choice(RowOutRele);
  ASSERT_EQ(relays2->ItemIndex(), 3);
  for (int stage = 0; stage <= 8; ++stage) page_->ShowGroup1Stage(stage);
  EXPECT_EQ(relays2->ItemIndex(), 3);
  page_->ShowGroup1Stage(9);
  EXPECT_EQ(relays2->ItemIndex(), 0);
  page_->ShowGroup2Stage(0);
  page_->ShowGroup1Stage(10);
  EXPECT_EQ(relays2->ItemIndex(), 0);
  // Back on stage 0 the six relay choices return.
  page_->ShowGroup1Stage(0);
  // Returning to stage 0 restores the six relay items in group 1's choice.
  EXPECT_EQ(page_->Group1.Choice(RowOutRele)->Items()->Count(), 6);
}

struct ColourCase {
  const char* what;
  int code;
  int group;
  int index;
  std::vector<std::pair<int, int>> regs;
  bool red;
};

// The draw handlers set the canvas font colour, and red marks an item. 256 = 1 is red and 256 = 2
// is not. For item 10, red follows 358 on code 0 and follows 416 on code 1. On code 1, group 2's
// ЗМН items are read at 960 and 976, 528 above 432 and 448, so 944 has no effect.
TEST_F(StagePages, ListItemColours) {
  const ColourCase cases[] = {
      {"stage on", 0, 0, 0, {{256, 1}}, true},
      {"stage 2", 0, 0, 0, {{256, 2}}, false},
      {"УРОВ used by ОБР 1", 0, 0, 10, {{358, 1}, {416, 0}}, true},
      {"УРОВ on but unused, code 0", 0, 0, 10, {{416, 1}}, false},
      {"УРОВ on, code 1", 1, 0, 10, {{416, 1}}, true},
      {"УРОВ used, code 1", 1, 0, 10, {{358, 1}}, false},
      {"ЗМН 1 of group 1", 1, 0, 11, {{432, 1}}, true},
      {"ЗМН 2 of group 1", 1, 0, 12, {{448, 1}}, true},
      {"ЗМН 1 of group 2", 1, 1, 11, {{960, 1}, {944, 0}}, true},
      {"ЗМН 2 of group 2 at 976", 1, 1, 12, {{976, 1}}, true},
      {"ЗМН 1 of group 2 not at 944", 1, 1, 11, {{944, 1}}, false},
      {"УРОВ of group 2, code 0", 0, 1, 10, {{870, 1}}, true},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.code);
    for (auto [r, v] : c.regs) form_->Device->RegImage[r] = static_cast<uint16_t>(v);
    TListBox* list = c.group ? page_->ListBox2 : page_->ListBox1;
    // The font is reset first, so red left over from the previous case cannot pass for this one.
    list->Canvas()->Font()->SetColor(clWindowText);
    // The item's rectangle in 24-pixel rows, 121 pixels wide.
    const TRect rect{0, 24 * c.index, 121, 24 * c.index + 24};
    if (c.group)
      page_->ListBox2DrawItem(list, c.index, rect, {});
    else
      page_->ListBox1DrawItem(list, c.index, rect, {});
    EXPECT_EQ(list->Canvas()->Font()->Color() == clRed, c.red);
  }
}

struct StepCase {
  const char* what;
  int code;
  int group;
  int stage;
  StageRow row;
  const char* start;
  bool up;
  const char* result;
  bool class100 = true;
};

// Only the stage list selection is set, with no filler call; the spin handler takes its limits
// from the selected stage and, for J3, from the voltage class. For МТЗ current (1 to 120): "150"
// down gives "1", "0,5" or "abc" up gives "120". "1,234" up gives "1,334", so a step of 0,1 keeps
// the extra digits. "24,95" up gives "25", capped at the maximum. J3 "100" stays at class 100 but
// becomes "100,1" at class 220.
TEST_F(StagePages, StepButtonsFollowTheStage) {
  const StepCase cases[] = {
      {"МТЗ current 1 down", 0, 0, 0, RowI, "1", false, "1"},
      {"МТЗ current 120 up", 0, 0, 0, RowI, "120", true, "120"},
      {"МТЗ current 150 down", 0, 0, 0, RowI, "150", false, "1"},
      {"МТЗ current 0,5 up", 0, 0, 0, RowI, "0,5", true, "120"},
      {"МТЗ current empty down", 0, 0, 0, RowI, "", false, "1"},
      {"МТЗ current letters up", 0, 0, 0, RowI, "abc", true, "120"},
      {"1,234 up", 0, 1, 2, RowI, "1,234", true, "1,334"},
      {"ЗНЗ time 0 up", 0, 0, 4, RowT, "0", true, "0,01"},
      {"МТЗ acceleration 1 up", 0, 1, 3, RowAcceler, "1", true, "1"},
      {"УРОВ time", 0, 0, 10, RowT, "0,25", false, "0,25"},
      {"zone", 3, 0, 4, RowZoneEnd, "360", true, "360"},
      {"zone down", 3, 1, 4, RowZoneBeg, "10", false, "9"},
      {"J3 ЗМН 100 V up", 2, 0, 0, RowI, "100", true, "100", true},
      {"J3 ЗМН 220 V up", 2, 0, 0, RowI, "100", true, "100,1", false},
      {"J3 ЗПН 220 V down", 2, 0, 2, RowI, "80", false, "80", false},
      {"J3 time up", 2, 0, 4, RowT, "24,95", true, "25"},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.code, c.class100);
    StagePanel& p = Panel(c.group);
    p.list->SetItemIndex(c.stage);
    p.Edit(c.row)->SetText(c.start);
    if (c.up)
      p.spins[c.row]->UpClick();
    else
      p.spins[c.row]->DownClick();
    EXPECT_EQ(p.Edit(c.row)->Text(), c.result);
  }
}

// On code 3 both panels show the zone rows. Group 1's extra-relay choice has 6 items and group 2's
// has 5.
TEST_F(StagePages, Code3ZoneRowsAndTheirRegisters) {
  Open(3);
  Set({{320, 1}, {322, 500}, {323, 5}, {329, 10}, {330, 200}, {832, 1}, {834, 500}, {835, 5}});
  page_->ShowGroup1Stage(4);
  page_->ShowGroup2Stage(4);
  for (StagePanel* p : {&page_->Group1, &page_->Group2}) {
    EXPECT_TRUE(p->labels[RowZoneBeg]->Visible());
    EXPECT_TRUE(p->inputs[RowZoneEnd]->Enabled());
  }
  EXPECT_EQ(page_->Group1.Choice(RowDopOutRele)->Items()->Count(), 6);
  EXPECT_EQ(page_->Group2.Choice(RowDopOutRele)->Items()->Count(), 5);
  page_->Group1.list->SetItemIndex(4);
  page_->Group2.list->SetItemIndex(4);
  page_->Group1.Edit(RowZoneBeg)->SetText("15");
  page_->Group2.Edit(RowZoneEnd)->SetText("345");
  // After the edits, group 1 queues 329 = 15 from its edit and 330 = 200 from the image. Group 2
  // queues 841 = 0, because its begin edit was filled from the never-set 841, and 842 = 345.
  WriteBatch b1, b2;
  ASSERT_TRUE(page_->QueueGroup1Stage(1, b1));
  ASSERT_TRUE(page_->QueueGroup2Stage(1, b2));
  // Keeps only the writes to the zone registers of both groups, in queue order.
  const auto zones = [](const WriteBatch& b) {
    std::vector<std::pair<int, int>> z;
    for (const auto& pr : b.Pairs())
      if ((pr.reg >= 329 && pr.reg <= 330) || (pr.reg >= 841 && pr.reg <= 842)) z.emplace_back(pr.reg, pr.value);
    return z;
  };
  EXPECT_EQ(zones(b1), (std::vector<std::pair<int, int>>{{329, 15}, {330, 200}}));
  EXPECT_EQ(zones(b2), (std::vector<std::pair<int, int>>{{841, 0}, {842, 345}}));
  // Codes 0 and 1 never touch the zone registers.
  Open(0);
  Set({{322, 500}});
  page_->ShowGroup1Stage(4);
  page_->Group1.list->SetItemIndex(4);
  WriteBatch b0;
  ASSERT_TRUE(page_->QueueGroup1Stage(1, b0));
  EXPECT_TRUE(zones(b0).empty());
  EXPECT_EQ(b0.Pairs().size(), 9u);
}

}  // namespace
