// The protection-function editor of setting group 1 (TabSheet18): the
// owner-drawn function list, the editor panel MN5_Setting_Group with the
// differential box FR5_Box, and the builder MN5ListBoxMacke with one body
// per function kind.
#include <algorithm>
#include <string>

#include "app/placement.h"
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

String Num(int n) { return std::to_string(n); }
String Real(double v) { return platform::FloatToStr(v); }

// Item positions matter: RowLimits reads MN5_Worck_B's index 0 and 1 as the first two kEarthModes
// entries when it picks the earth-fault current range.
constexpr Items kCharacteristics = {"Независимая",    "Норм. инверс.", "Сильно инверс.",
                                    "Черезв. инверс", "РТВ 1",         "РТ-80",
                                    "Тепл. без пам.", "Тепл. с част. пам."};
constexpr Items kVoltageStart = {"ОТКЛ", "ЗМН1", "ЗМН2"};
constexpr Items kModesFR5 = {"ОТКЛ", "Вкл. по стор. НН", "Вкл. по стор. ВН"};
constexpr Items kEarthModes = {"ОТКЛ", "ВКЛ по Iи.", "ВКЛ по Iр."};
constexpr Items kLogic = {"И", "ИЛИ"};

// Relays with a box in the relay rows (no KL2, KL5, KL8), in bit order.
constexpr std::array<int, 13> kRowRelays = {1, 3, 4, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16};

// Items that already match the new list are kept and only the selection returns to 0. Refilling
// MN5_Worck_B with kOnOff for each function therefore leaves the list as it is. The list must
// exist.
template <class List>
void Fill(List* list, Items items) {
  TStrings* now = list->Items();
  bool same = now->Count() == static_cast<int>(items.size());
  // The comparison stops at the first differing item, and a count mismatch skips it entirely.
  for (int i = 0; same && i < now->Count(); ++i) same = now->Strings(i) == items.begin()[i];
  if (same) {
    // The editor refills its lists for every function: the same items stay.
    list->SetItemIndex(0);
    return;
  }
  list->Items()->BeginUpdate();
  list->Items()->Clear();
  for (const char* s : items) list->Items()->Add(s);
  list->Items()->EndUpdate();
  list->SetItemIndex(0);
}

// Rows of the panel: caption control and the controls shown with it.
struct PanelRow {
  const char* caption;
  std::initializer_list<const char*> with;
};
// MN5Vect_diagr sits in both the angle and the width row. Since the rows are handled in order, the
// width row's caption decides the diagram box's visibility.
const PanelRow kPanelRows[] = {
    {"MN5_Worck", {"MN5_Worck_B"}},
    {"MN5Blok_DI", {}},
    {"MN5_I", {"MN5_I_T", "MN5_I_G"}},
    {"MN5_T", {"MN5_T_T", "MN5_T_T_G"}},
    {"MN5_Behaviour", {"MN5_Behaviour_B"}},
    {"MN5_Acceler_En", {"MN5_Acceler_En_B"}},
    {"MN5_Acceler", {"MN5_Acceler_T", "MN5_Acceler_T_G"}},
    {"MN5_Start_APV", {"MN5_Start_APV_B"}},
    {"MN5_Blok", {"MN5_Blok_B"}},
    {"MN5_OutputRele", {}},
    {"MN5_LZSOutputRele", {}},
    {"MN5_UROVRele", {}},
    {"MN5_Pusk_UO", {"MN5_Pusk_UO_B"}},
    {"MN5_UGL_max", {"MN5_UGL_max_T", "MN5_UGL_max_T_G", "MN5Vect_diagr"}},
    {"MN5_With_max", {"MN5_With_max_T", "MN5_With_max_T_G", "MN5Vect_diagr"}},
    {"MN5_Dirrect", {"MN5_Dirrect_B"}},
    {"MN5_VD", {}},
    {"FR5_Box", {}},
    {"Fr5_1_Kt_L", {"Fr5_1_Kt_T", "Fr5_1_Kt_G"}},
    {"Fr5_1_Krt_L", {"Fr5_1_Krt_T", "Fr5_1_Krt_G"}},
    {"Fr5_1_Block1_L", {"Fr5_1_Block1_T", "Fr5_1_Block1_G"}},
    {"Fr5_1_Block5_L", {"Fr5_1_Block5_T", "Fr5_1_Block5_G"}},
};

}  // namespace

// Maps a function-list row to its 16-word block, at word 256 + 16 * block. Code 8 uses the row
// itself. Code 10 sends rows 0 and 1 to blocks 8 and 9 and rows 2 to 9 to 0 to 7. Other codes skip
// blocks 3, 8 and 9, so row 3 gives 4 and row 7 gives 10.
int TMN5Page::FunctionBlock(int code, int row) {
  if (code == 8) return row;
  if (code == 10) return row <= 1 ? row + 8 : (row <= 9 ? row - 2 : row);
  return row + (row > 2 ? 1 : 0) + (row > 6 ? 2 : 0);
}

// A group-1 control's name on the given group's panel: "_2" appended, the
// differential rows Fr5_1_* become Fr5_2_*.
String TMN5Page::EditorName(const String& name, int group) {
  if (group == 1) return name;
  // This is a prefix test: "Fr5_1_Kt_T" in group 2 becomes "Fr5_2_Kt_T", and "MN5_I_T" becomes
  // "MN5_I_T_2".
  if (name.rfind("Fr5_1_", 0) == 0) return "Fr5_2_" + name.substr(6);
  return name + "_2";
}

// Builds one group's sheet at run time: the function list, the save button, the editor panel, the
// diagram box and the differential box. Every panel control is named through EditorName, which the
// lookups and builders below rely on.
void TMN5Page::CreateGroupEditor(int group) {
  const auto N = [group](const String& name) { return EditorName(name, group); };
  TTabSheet* sheet = group == 1 ? Host.TabSheet(Group1Sheet) : Host.TabSheet(Group2Sheet);
  TListBox* list = Make<TListBox>(sheet, group == 1 ? "MN5ListBox" : "MN5ListBox_2", 8, 8, 121, 440);
  (group == 1 ? MN5ListBox : MN5ListBox_2) = list;
  list->SetAccessibleName("Функции");
  // The rows are owner-drawn at a fixed 24 px, with text and colour from DrawFunctionRow.
  list->SetStyle(lbOwnerDrawFixed);
  list->SetItemHeight(24);
  list->Font()->SetStyle(TFontStyles{fsBold});
  if (group == 1)
    list->OnClick = [this](TObject* s) { MN5ListBoxClick(s); };
  else
    list->OnClick = [this](TObject* s) { MN5ListBox_2Click(s); };
  // Group 2's register words lie 512 after group 1's, the same offset PanelWriter::Reg uses.
  const int offset = group == 1 ? 0 : 512;
  list->OnDrawItem = [this, list, offset](TWinControl*, int index, TRect r, TOwnerDrawState state) {
    DrawFunctionRow(list, index, r, offset, state);
  };
  auto* save = Make<TButton>(sheet, group == 1 ? "MN5SaveSet1" : "MN5SaveSet2", 8, 456, 121, 25);
  save->SetCaption("Сохранить");
  save->SetSavesSection(true);
  TLabel* writing = MakeLabel(sheet, group == 1 ? "MN5Writte_1" : "MN5Writte_2", "Запись", 8, 486);
  writing->Font()->SetColor(clRed);
  // The red "Запись" label starts hidden.
  writing->SetVisible(false);
  (group == 1 ? MN5Writte_1 : MN5Writte_2) = writing;
  const auto saveGroup = [this, group](TObject* s) {
    if (group == 1)
      MN5SaveSet1Click(s);
    else
      MN5SaveSet2Click(s);
  };
  save->OnClick = saveGroup;
  // Enter in the list, a combo, an edit or a box of the DI, operation and ЛЗШ
  // rows saves the group.
  const TKeyEvent enter = [saveGroup](TObject* s, uint16_t& key, TShiftState) {
    // Key code 13 is Enter.
    if (key == 13) saveGroup(s);
  };
  list->OnKeyDown = enter;

  // As high as the tab sheet leaves it: the last row (the LEDs) stays inside.
  TGroupBox* p = Make<TGroupBox>(sheet, N("MN5_Setting_Group"), 135, 4, 560, 505);
  (group == 1 ? MN5_Setting_Group : MN5_Setting_Group_2) = p;
  // Each combo row has its label at x = 8 and a drop-down list at x = 380. The label's caption
  // starts empty, so the row stays hidden until a builder captions it.
  const auto combo = [&](const char* label, const char* name, int top) {
    MakeLabel(p, N(label), "", 8, top + 4);
    auto* c = Make<TComboBox>(p, N(name), 380, top, 160, 21);
    c->SetStyle(csDropDownList);
  };
  // The spin button sits right against the 70 px edit, at 380 + 70.
  const auto edit = [&](const char* label, const char* name, const char* spin, int top) {
    MakeLabel(p, N(label), "", 8, top + 4);
    Make<TEdit>(p, N(name), 380, top, 70, 21);
    Make<TCSpinButton>(p, N(spin), 450, top, 16, 21);
  };
  // Boxes named stem + k and captioned prefix + k are laid left to right from x = 6, each as wide
  // as NumberedBoxWidth gives.
  const auto boxes = [&](const char* row, const String& stem, int top,
                         const std::vector<int>& numbers, const char* prefix) {
    auto* g = Make<TGroupBox>(p, N(row), 8, top, 540, 38);
    int left = 6;
    for (int k : numbers) {
      const int width = NumberedBoxWidth(prefix, k);
      auto* c = Make<TCheckBox>(g, N(stem + Num(k)), left, 16, width, 17);
      c->SetCaption(prefix + Num(k));
      left += width;
    }
    return g;
  };
  const std::vector<int> relays(kRowRelays.begin(), kRowRelays.end());
  int top = 18;
  // Returns the current top and then advances it by h. The first combo is at 18, the DI row at 42,
  // and MN5_I at 82.
  const auto next = [&top](int h = 24) { return (top += h) - h; };
  combo("MN5_Worck", "MN5_Worck_B", next());
  boxes("MN5Blok_DI", "MN5Blok_DI", next(40), {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
        "DI");
  edit("MN5_I", "MN5_I_T", "MN5_I_G", next());
  edit("MN5_T", "MN5_T_T", "MN5_T_T_G", next());
  combo("MN5_Behaviour", "MN5_Behaviour_B", next());
  combo("MN5_Acceler_En", "MN5_Acceler_En_B", next());
  edit("MN5_Acceler", "MN5_Acceler_T", "MN5_Acceler_T_G", next());
  combo("MN5_Start_APV", "MN5_Start_APV_B", next());
  combo("MN5_Blok", "MN5_Blok_B", next());
  boxes("MN5_OutputRele", "MN5_OutputReleKL", next(40), relays, "KL");
  boxes("MN5_LZSOutputRele", "MN5_LZSOutputReleKL", next(40), relays, "KL");
  boxes("MN5_UROVRele", "MN5_UROVReleKL", next(40), relays, "KL");
  // The ЛЗШ row shows only KL3 and KL6, and the УРОВ row only KL4 and KL7. The output row shows
  // all its boxes here.
  for (int k : kRowRelays) {
    Ctl<TControl>(N("MN5_LZSOutputReleKL" + Num(k)))->SetVisible(k == 3 || k == 6);
    Ctl<TControl>(N("MN5_UROVReleKL" + Num(k)))->SetVisible(k == 4 || k == 7);
  }
  combo("MN5_Pusk_UO", "MN5_Pusk_UO_B", next());
  edit("MN5_UGL_max", "MN5_UGL_max_T", "MN5_UGL_max_T_G", next());
  edit("MN5_With_max", "MN5_With_max_T", "MN5_With_max_T_G", next());
  combo("MN5_Dirrect", "MN5_Dirrect_B", next());
  // This row is created empty and filled by the loop below, because its hidden boxes must exist
  // but take no width.
  auto* vd = boxes("MN5_VD", "MN5_VD", next(40), {}, "VD");
  // The boxes never shown (VD1, VD2, VD8) take no room in the row.
  for (int k = 1, left = 6; k <= 16; ++k) {
    const bool shown = k != 1 && k != 2 && k != 8;
    auto* c = Make<TCheckBox>(vd, N("MN5_VD" + Num(k)), left, 16, NumberedBoxWidth("VD", k), 17);
    // Only shown boxes advance left, so VD3 is at x = 6 and VD9 follows VD7 directly. All sixteen
    // boxes exist, so EditorBoxes finds every number.
    if (shown) left += c->Width();
    c->SetCaption("VD" + Num(k));
    c->SetVisible(shown);
    // The LED row holds one number (see PanelWriter::Led), so a click unchecks the other boxes.
    c->OnMouseDown = [this, group](TObject* s, TMouseButton, TShiftState, int, int) {
      ExclusiveCheckVD(s, EditorLeds(group));
    };
  }
  for (const char* n :
       {"MN5_Worck_B", "MN5_Behaviour_B", "MN5_Blok_B", "MN5_Start_APV_B", "MN5_Acceler_En_B",
        "MN5_Dirrect_B", "MN5_Pusk_UO_B", "MN5_I_T", "MN5_T_T", "MN5_Acceler_T", "MN5_UGL_max_T",
        "MN5_With_max_T"})
    Ctl<TWinControl>(N(n))->OnKeyDown = enter;
  // Enter saves from the DI boxes and from the output and ЛЗШ relay boxes; the УРОВ and VD boxes
  // get no key handler.
  for (int k = 3; k <= 16; ++k) Ctl<TWinControl>(N("MN5Blok_DI" + Num(k)))->OnKeyDown = enter;
  for (int k : kRowRelays) {
    Ctl<TWinControl>(N("MN5_OutputReleKL" + Num(k)))->OnKeyDown = enter;
    Ctl<TWinControl>(N("MN5_LZSOutputReleKL" + Num(k)))->OnKeyDown = enter;
  }
  // The diagram box is placed at x = 700, right of the panel, which ends at 135 + 560.
  auto* diagram = Make<TGroupBox>(sheet, N("MN5Vect_diagr"), 700, 4, 307, 280);
  diagram->SetCaption("Векторная диаграмма");
  // The paint box's name is not run through N; "PaintBox3_2" is the name RedrawDiagram and
  // WireEditorSteps look up for group 2.
  Make<TPaintBox>(diagram, group == 1 ? "PaintBox3" : "PaintBox3_2", 5, 15, 297, 260);

  // Beside the panel, under the diagram: each label above its edit.
  auto* fr5 = Make<TGroupBox>(sheet, N("FR5_Box"), 700, 290, 265, 190);
  // There are four label-and-edit pairs, 42 px apart, each edit 15 px under its label.
  int ftop = 16;
  for (const char* stem : {"Fr5_1_Kt", "Fr5_1_Krt", "Fr5_1_Block1", "Fr5_1_Block5"}) {
    MakeLabel(fr5, N(String(stem) + "_L"), "", 8, ftop);
    Make<TEdit>(fr5, N(String(stem) + "_T"), 8, ftop + 15, 70, 21)->OnKeyDown = enter;
    Make<TCSpinButton>(fr5, N(String(stem) + "_G"), 78, ftop + 15, 16, 21);
    ftop += 42;
  }
}

// Each group has its own cache. The first lookup of a name is kept, a null result included, so it
// must not run before CreateGroupEditor has made that group's controls.
TControl* TMN5Page::EditorControl(const char* name, int group) const {
  auto& controls = editorLookups_[group == 1 ? 0 : 1].controls;
  const auto [it, added] = controls.try_emplace(name, nullptr);
  if (added) it->second = Ctl<TControl>(EditorName(name, group));
  return it->second;
}

// Slot k holds box k of the stem; the loop never fills slot 0. The sixteen boxes are looked up
// once per stem and group.
const std::array<TCheckBox*, 17>& TMN5Page::EditorBoxes(const char* stem, int group) const {
  auto& boxes = editorLookups_[group == 1 ? 0 : 1].boxes;
  const auto [it, added] = boxes.try_emplace(stem);
  if (added)
    for (int k = 1; k <= 16; ++k) it->second[k] = Ctl<TCheckBox>(EditorName(stem + Num(k), group));
  return it->second;
}

CheckBoxes16 TMN5Page::EditorLeds(int group) const {
  const auto& boxes = EditorBoxes("MN5_VD", group);
  CheckBoxes16 leds{};
  // Slots 1 to 16 move down by one, so leds[k - 1] is box VDk, the 0-based form ExclusiveCheckVD
  // takes.
  std::copy(boxes.begin() + 1, boxes.end(), leds.begin());
  return leds;
}

// Red text for a function that is on: its block's word 0 (the last two rows
// aside), or the АПВ 2 row when its word is 1.
bool TMN5Page::FunctionRowOn(int row, int groupOffset) const {
  if (!Host.Terminal() || row < 0) return false;
  const auto& image = Host.Terminal()->RegImage;
  const int count = MN5ListBox->Items()->Count();
  const int b = FunctionBlock(Host.TerminalType(), row);
  if (b >= 0 && b <= 10 && row <= count - 3 && image[256 + groupOffset + 16 * b] != 0) return true;
  // The АПВ 2 row is row 11 on codes 8 and 10 and row 8 otherwise, and it is on only when word 421
  // (+ offset) equals 1.
  const int apv2 = (Host.TerminalType() == 8 || Host.TerminalType() == 10) ? 11 : 8;
  return row == apv2 && image[421 + groupOffset] == 1;
}

void TMN5Page::DrawFunctionRow(TListBox* list, int index, const TRect& r, int groupOffset,
                               TOwnerDrawState state) {
  TCanvas* c = list->Canvas();
  // The colour is set before the fill and the text so that both use it; rows that are off keep the
  // canvas's current font colour.
  if (FunctionRowOn(index, groupOffset)) c->Font()->SetColor(RowTextColor(c, state, clRed));
  c->FillRect(r);
  // The index is checked, since owner-draw can ask for a row outside the items.
  if (index >= 0 && index < list->Items()->Count())
    c->TextOut(r.Left + 2, r.Top, list->Items()->Strings(index));
}

// Runs after every build. The builders empty the captions of the rows a function lacks, and this
// pass hides each such row with its companions. Every row's caption control must exist.
void TMN5Page::HideEmptySettingRows(int group) {
  for (const PanelRow& row : kPanelRows) {
    auto* c = EditorCtl(row.caption, group);
    const bool shown = !c->Caption().empty();
    c->SetVisible(shown);
    for (const char* n : row.with) EditorCtl(n, group)->SetVisible(shown);
  }
  // Once for the angle row and once more for the width row, as shown.
  for (const char* n : {"MN5_UGL_max", "MN5_With_max"})
    if (!EditorCtl(n, group)->Caption().empty()) RedrawDiagram(group);
}

// ---- The builder ----

namespace {

// One build of the panel: the function's name piece ("МТЗ 1") and the
// panel's controls.
class PanelWriter {
 public:
  // One build's view of the register image and of the group's controls. Every caption goes through
  // Text, so the name set by SetName at that moment prefixes it.
  PanelWriter(TMN5Page& page, const RegWord* image, int group)
      : p_(page), image_(image), group_(group) {}
  // A register of the function, in this panel's group.
  uint16_t Reg(int r) const { return image_[r + (group_ == 1 ? 0 : 512)]; }
  // A register outside the setting groups.
  uint16_t Raw(int r) const { return image_[r]; }
  void SetName(String name) { name_ = std::move(name); }
  int Group() const { return group_; }
  // Group 2's literals carry "-2" where group 1's carry "-1".
  String Text(const String& text) const {
    if (text.empty()) return "";
    // For name "МТЗ 1" and "-1 Работа", group 1 gets "МТЗ 1-1 Работа" and group 2 "МТЗ 1-2
    // Работа". A text without a leading "-1" gets only the name prefix. An empty text stays empty,
    // which later hides the row.
    if (group_ != 1 && text.rfind("-1", 0) == 0) return name_ + "-2" + text.substr(2);
    return name_ + text;
  }

  void Caption(const char* control, const String& text) {
    Ctl(control)->SetCaption(Text(text));
  }
  void Empty(const char* control) { Ctl(control)->SetCaption(""); }
  void Show(const char* control, bool on) { Ctl(control)->SetVisible(on); }
  // SetComboFromRegister: an empty text empties the row and reads nothing.
  void Choice(const char* label, const String& text, const char* combo, int reg) {
    // The combo's item count is passed along with the register word, so the list must be filled
    // before Choice runs, as the Refill calls ahead of it do.
    auto* c = Ctl<TComboBox>(combo);
    SetComboFromRegisterValue(Ctl<TLabel>(label), Text(text),
                              static_cast<uint16_t>(c->Items()->Count()), Reg(reg), c);
  }
  // An empty caption with register 0 clears the row, which HideEmptySettingRows then hides.
  void EmptyChoice(const char* label, const char* combo) { Choice(label, "", combo, 0); }
  void Value(const char* edit, const String& text) { Ctl<TEdit>(edit)->SetText(text); }
  // Register word 123 with scale 0.1 shows 12.3.
  void Scaled(const char* edit, int reg, double scale) { Value(edit, Real(Reg(reg) * scale)); }
  void Unsigned(const char* edit, int reg) { Value(edit, Num(Reg(reg))); }
  // Reading the word as int16_t turns 65535 into -1 for the signed angle rows.
  void Signed(const char* edit, int reg) { Value(edit, Num(static_cast<int16_t>(Reg(reg)))); }
  void Refill(const char* combo, Items items) { Fill(Ctl<TComboBox>(combo), items); }
  // The numbered boxes of a row: box k of stem is Boxes(stem)[k].
  const std::array<TCheckBox*, 17>& Boxes(const char* stem) const {
    return p_.EditorBoxes(stem, group_);
  }

  // ChecksFromBits (DI3..DI16) and ChecksFromBits12 (DI3..DI14).
  void Inputs(int reg, bool twelve) {
    const uint16_t v = Reg(reg);
    const auto& boxes = Boxes("MN5Blok_DI");
    // Bit k - 1 is DIk: word 0x0004 checks DI3 only. With twelve, DI15 and DI16 keep their
    // previous check state.
    for (int k = 3; k <= (twelve ? 14 : 16); ++k) boxes[k]->SetChecked((v >> (k - 1)) & 1);
  }
  // ChecksFromBitsGapped13 on one relay row.
  void Relays(const char* stem, int reg) {
    const uint16_t v = Reg(reg);
    const auto& boxes = Boxes(stem);
    // Only the relays of kRowRelays are read, so bits 1, 4 and 7 (KL2, KL5, KL8) are ignored.
    for (int k : kRowRelays) boxes[k]->SetChecked((v >> (k - 1)) & 1);
  }
  // ChecksFromValue on the LED row.
  void Led(int reg) {
    const uint16_t v = Reg(reg);
    const auto& boxes = Boxes("MN5_VD");
    // Only the box equal to the word is checked, so 0 or a value above 16 leaves every LED box
    // unchecked.
    for (int k = 1; k <= 16; ++k) boxes[k]->SetChecked(v == k);
  }
  template <class T = TControl>
  T* Ctl(const char* control) const {
    return p_.EditorCtl<T>(control, group_);
  }

 private:
  TMN5Page& p_;
  const RegWord* image_;
  int group_;
  // The function name that prefixes every caption; it is empty until the first SetName.
  String name_;
};

String Range(const String& from, double min, double max, const char* unit, double step,
             const char* tail) {
  // Range("-1 I сраб. от ", 1, 120, " A ш. ", 0.1, " A") reads "-1 I сраб. от 1 до 120 A ш. 0.1
  // A", with numbers as FloatToStr writes them.
  return from + Real(min) + " до " + Real(max) + unit + Real(step) + tail;
}

const char* const kRelayRowCaptions[] = {"-1 Назначение выходных реле на пуск (ЛЗШ)",
                                         "-1 Назначение выходных реле на пуск (УРОВ)",
                                         "-1 Назначение выходных реле на работу"};

// The group caption, the operation word at b and the DI blocking mask at
// b + 1 (DI3 to DI14 only when twelve).
void OperationRows(PanelWriter& w, int b, bool twelve) {
  w.Caption("MN5_Setting_Group", "-1");
  w.Choice("MN5_Worck", "-1 Работа", "MN5_Worck_B", b);
  w.Caption("MN5Blok_DI", "-1 Блок. по DI");
  w.Inputs(b + 1, twelve);
}

void RelayRowCaptions(PanelWriter& w, bool lzs, bool urov) {
  if (lzs) w.Caption("MN5_LZSOutputRele", kRelayRowCaptions[0]);
  if (urov) w.Caption("MN5_UROVRele", kRelayRowCaptions[1]);
}

// A stage's АПВ start word at apv is followed by its УРОВ, ЛЗШ and output
// relay masks. First the start and the ЛЗШ row:
void StartAndLzshRows(PanelWriter& w, int apv) {
  // Relative to the start word at apv: apv + 1 is the УРОВ mask, apv + 2 the ЛЗШ mask, and apv + 3
  // the output mask.
  w.Choice("MN5_Start_APV", "-1 ПУСК АПВ", "MN5_Start_APV_B", apv);
  RelayRowCaptions(w, true, true);
  w.Relays("MN5_LZSOutputReleKL", apv + 2);
}
// ... then the output and УРОВ rows.
void OutputAndUrovRows(PanelWriter& w, int apv) {
  w.Caption("MN5_OutputRele", kRelayRowCaptions[2]);
  w.Relays("MN5_OutputReleKL", apv + 3);
  w.Relays("MN5_UROVReleKL", apv + 1);
}

// The block layout from base b: current at b + 2 (0.1 A), time at + 3 (0.01 s), characteristic at
// + 4, acceleration at + 5 and + 6, 2nd-harmonic blocking at + 7, relay words at + 8 to + 11, LED
// at + 12, angle at + 13, width at + 14, voltage start at + 15. Code 8's МТЗ 2 has b = 272.
void Overcurrent(PanelWriter& w, int code, int b, int n) {
  w.SetName("МТЗ " + Num(n));
  if (code == 8) {
    w.Refill("MN5_Worck_B", kOnOff);
    w.Refill("MN5_Pusk_UO_B", kVoltageStart);
    w.Choice("MN5_Pusk_UO", "-1 Пуск по U", "MN5_Pusk_UO_B", b + 15);
    w.Choice("MN5_Dirrect", "-1 Направленность", "MN5_Dirrect_B", b + 12);
    w.Caption("MN5_UGL_max", Range("-1 Угл. макс. чувств", -180, 180, " град. ш. ", 1, " град."));
    w.Signed("MN5_UGL_max_T", b + 13);
    w.Caption("MN5_With_max", Range("-1 Ширина зоны работы", 10, 180, " град. ш. ", 1, " град."));
    w.Signed("MN5_With_max_T", b + 14);
  } else if (code == 10) {
    w.EmptyChoice("MN5_Pusk_UO", "MN5_Pusk_UO_B");
    w.EmptyChoice("MN5_Dirrect", "MN5_Dirrect_B");
    w.Empty("MN5_UGL_max");
    w.Caption("MN5_VD", "-1 Назначение светодиодов");
    w.Empty("MN5_With_max");
    w.Refill("MN5_Worck_B", kModesFR5);
  }
  // Only types other than 8 and 10 read the twelve-input DI mask.
  OperationRows(w, b, code != 8 && code != 10);
  w.Caption("MN5_I", Range("-1 I сраб. от ", 1, 120, " A ш. ", 0.1, " A"));
  w.Scaled("MN5_I_T", b + 2, 0.1);
  w.Caption("MN5_T", Range("-1 Тсраб. от", 0, 300, " сек ш. ", 0.01, " сек"));
  w.Scaled("MN5_T_T", b + 3, 0.01);
  w.Choice("MN5_Behaviour", "-1 Характеристика", "MN5_Behaviour_B", b + 4);
  w.Choice("MN5_Acceler_En", "-1 Ускорение", "MN5_Acceler_En_B", b + 5);
  w.Caption("MN5_Acceler", Range("-1 Т ускор. ", 0, 1, " сек ш. ", 0.01, " сек"));
  w.Scaled("MN5_Acceler_T", b + 6, 0.01);
  StartAndLzshRows(w, b + 8);
  // Types other than 8 and 10 have no direction, voltage start, angle or width rows; emptying them
  // here lets the hide pass remove them.
  if (code != 8 && code != 10) w.EmptyChoice("MN5_Dirrect", "MN5_Dirrect_B");
  w.Choice("MN5_Blok", "-1 Блок. по 2-гарм.", "MN5_Blok_B", b + 7);
  if (code != 8 && code != 10) {
    w.EmptyChoice("MN5_Pusk_UO", "MN5_Pusk_UO_B");
    w.Empty("MN5_UGL_max");
    w.Empty("MN5_With_max");
  }
  OutputAndUrovRows(w, b + 8);
  w.Led(b + 12);
  if (code != 8 && code != 10) w.Empty("MN5_VD");
}

// Pick-up current range of an earth-fault stage.
void EarthCurrentRange(const PanelWriter& w, int code, int b, double& min, double& max) {
  if (code == 8 || code == 10) {
    const uint16_t mode = w.Reg(b);
    min = mode <= 1 ? 0.02 : 0.1;
    max = mode == 1 ? 5 : 120;
  } else {
    const bool fiveAmp = (w.Raw(6) >> 8) == '2';
    min = fiveAmp ? 0.02 : 0.1;
    max = fiveAmp ? 5 : 120;
  }
}

// The earth-fault layout: current at b + 2 (0.01 A), time at + 3, relay words at + 4 to + 7,
// direction at + 8, signed angle at + 9, unsigned width at + 10, 3U0 start at + 11, LED at + 12.
void EarthFault(PanelWriter& w, int code, int b, int n) {
  w.SetName("ЗНЗ " + Num(n));
  const bool family = code == 8 || code == 10;
  if (family) {
    w.Refill("MN5_Pusk_UO_B", kOnOff);
    w.Refill("MN5_Worck_B", kEarthModes);
    w.Choice("MN5_Pusk_UO", "-1 Пуск по 3U0", "MN5_Pusk_UO_B", b + 11);
    w.Caption("MN5_UGL_max", Range("-1 Угл. макс. чувств", -180, 180, " град. ш. ", 1, " град."));
    w.Signed("MN5_UGL_max_T", b + 9);
    w.Caption("MN5_With_max", Range("-1 Ширина зоны работы", 10, 180, " град. ш. ", 1, " град."));
    w.Unsigned("MN5_With_max_T", b + 10);
  }
  OperationRows(w, b, !family);
  double min = 0, max = 0;
  EarthCurrentRange(w, code, b, min, max);
  w.Caption("MN5_I", Range("-1 I сраб. от ", min, max, " A ш. ", 0.01, " A"));
  w.Scaled("MN5_I_T", b + 2, 0.01);
  w.Caption("MN5_T", Range("-1 Тсраб. от", 0, 300, " сек ш. ", 0.01, " сек"));
  w.Scaled("MN5_T_T", b + 3, 0.01);
  w.EmptyChoice("MN5_Behaviour", "MN5_Behaviour_B");
  w.EmptyChoice("MN5_Acceler_En", "MN5_Acceler_En_B");
  w.Empty("MN5_Acceler");
  StartAndLzshRows(w, b + 4);
  if (family) {
    w.Choice("MN5_Dirrect", "-1 Направленность", "MN5_Dirrect_B", b + 8);
    w.EmptyChoice("MN5_Blok", "MN5_Blok_B");
  } else {
    w.EmptyChoice("MN5_Dirrect", "MN5_Dirrect_B");
    w.EmptyChoice("MN5_Blok", "MN5_Blok_B");
    w.EmptyChoice("MN5_Pusk_UO", "MN5_Pusk_UO_B");
    w.Empty("MN5_UGL_max");
    w.Empty("MN5_With_max");
  }
  OutputAndUrovRows(w, b + 4);
  // Code 10 captions the LED row, but Led at the end fills the boxes for every type.
  if (code == 10) w.Caption("MN5_VD", "-1 Назначение светодиодов");
  if (!family) w.Empty("MN5_VD");
  w.Led(b + 12);
}

// The phase-break layout: current at b + 2 (0.1 A), time at + 3, characteristic at + 4, relay
// words at + 5 to + 8, and on codes 8 and 10 the LED at + 9.
void PhaseBreak(PanelWriter& w, int code, int b, int n) {
  w.SetName("ОБР " + Num(n));
  const bool family = code == 8 || code == 10;
  if (code == 8) w.Refill("MN5_Worck_B", kOnOff);
  if (code == 10) {
    w.Refill("MN5_Worck_B", kModesFR5);
    w.Caption("MN5_VD", "-1 Назначение светодиодов");
  }
  OperationRows(w, b, !family);
  w.Caption("MN5_I", Range("-1 I сраб. от ", 0.5, 20, " A ш. ", 0.1, " A"));
  w.Scaled("MN5_I_T", b + 2, 0.1);
  w.Scaled("MN5_T_T", b + 3, 0.01);
  w.Caption("MN5_T", Range("-1 Тсраб. от", 0, 300, " сек ш. ", 0.01, " сек"));
  w.Choice("MN5_Behaviour", "-1 Характеристика", "MN5_Behaviour_B", b + 4);
  w.EmptyChoice("MN5_Acceler_En", "MN5_Acceler_En_B");
  w.Empty("MN5_Acceler");
  StartAndLzshRows(w, b + 5);
  w.EmptyChoice("MN5_Dirrect", "MN5_Dirrect_B");
  w.EmptyChoice("MN5_Blok", "MN5_Blok_B");
  w.EmptyChoice("MN5_Pusk_UO", "MN5_Pusk_UO_B");
  w.Empty("MN5_UGL_max");
  w.Empty("MN5_With_max");
  OutputAndUrovRows(w, b + 5);
  if (family)
    w.Led(b + 9);
  else
    w.Empty("MN5_VD");
}

// The undervoltage layout uses other rows' controls: logic at b + 2 in the characteristic row,
// voltage at + 3 in the current row, time at + 4, the output mask at + 5, АВР blocking at + 6 in
// the АПВ row, and ЗОЦН blocking at + 7 in the direction row.
void Undervoltage(PanelWriter& w, int b, int n) {
  w.SetName("ЗМН " + Num(n));
  w.Refill("MN5_Worck_B", kOnOff);
  OperationRows(w, b, false);
  // This text has no leading "-1", so both groups show it as the name followed by the text.
  w.Caption("MN5_I", Range("U сраб. от ", 20, 100, " В ш. ", 0.1, " В"));
  w.Scaled("MN5_I_T", b + 3, 0.1);
  w.Caption("MN5_T", Range("-1 Тсраб. от", 0, 300, " сек ш. ", 0.01, " сек"));
  w.Scaled("MN5_T_T", b + 4, 0.01);
  w.Refill("MN5_Behaviour_B", kLogic);
  w.Choice("MN5_Behaviour", "-1 Логика работы", "MN5_Behaviour_B", b + 2);
  w.EmptyChoice("MN5_Acceler_En", "MN5_Acceler_En_B");
  w.Empty("MN5_Acceler");
  w.Choice("MN5_Start_APV", "-1 блок. по АВР", "MN5_Start_APV_B", b + 6);
  w.Empty("MN5_LZSOutputRele");
  w.Empty("MN5_UROVRele");
  w.Choice("MN5_Dirrect", "-1 блок. по ЗОЦН", "MN5_Dirrect_B", b + 7);
  w.EmptyChoice("MN5_Blok", "MN5_Blok_B");
  w.EmptyChoice("MN5_Pusk_UO", "MN5_Pusk_UO_B");
  w.Empty("MN5_UGL_max");
  w.Empty("MN5_With_max");
  w.Caption("MN5_OutputRele", kRelayRowCaptions[2]);
  w.Relays("MN5_OutputReleKL", b + 5);
}

// FR5 rows 0 (ДО) and 1 (ДТ). The name pieces differ from caption to caption
// (look-alike letters and blanks), so every caption is given whole.
void Differential(PanelWriter& w, int row) {
  w.Refill("MN5_Worck_B", kOnOff);
  const auto named = [&w](const char* name, const char* control, const String& text) {
    w.SetName(name);
    w.Caption(control, text);
  };
  const auto emptyCommon = [&w] {
    w.EmptyChoice("MN5_Behaviour", "MN5_Behaviour_B");
    w.EmptyChoice("MN5_Acceler_En", "MN5_Acceler_En_B");
  };
  // The relay rows of the АПВ start word apv and the harmonic blockings at
  // harmonic2 and harmonic2 + 2.
  const auto relayAndBlockingRows = [&w](int apv, int harmonic2) {
    // Relay words start at apv. The 2nd-harmonic blocking is at harmonic2 and the 5th at harmonic2
    // + 2, the words between holding the percentages.
    StartAndLzshRows(w, apv);
    w.EmptyChoice("MN5_Dirrect", "MN5_Dirrect_B");
    w.Choice("MN5_Blok", "-1 Блок. по 2-гарм.", "MN5_Blok_B", harmonic2);
    w.Choice("MN5_Pusk_UO", "-1 Блок. по 5-гарм.", "MN5_Pusk_UO_B", harmonic2 + 2);
    w.Empty("MN5_UGL_max");
    w.Empty("MN5_With_max");
    w.Empty("MN5_VD");
    OutputAndUrovRows(w, apv);
  };
  if (row != 0) {
    // ДТ uses words 400 to 414: operation, DI mask, I ДТ0 at 402, current limit at 403, time at
    // 404, kт at 405, k at 406, blockings at 407 and 409 with percentages at 408 and 410, and
    // relays from 411.
    named("ДT1", "FR5_Box", "-1");
    named("ДТ  1", "Fr5_1_Kt_L", Range("-1 kт . от ", 0, 0.9, "  ш. ", 0.01, ""));
    w.Scaled("Fr5_1_Kt_T", 405, 0.01);
    // This caption keeps the name "ДТ  1" set just above; each caption takes whatever name was set
    // last.
    w.Caption("Fr5_1_Krt_L", Range("-1 k от ", 0, 1, "  ш. ", 0.1, ""));
    w.Scaled("Fr5_1_Krt_T", 406, 0.1);
    // Group 2 words the harmonic rows its own way.
    const bool two = w.Group() == 2;
    w.Caption("Fr5_1_Block1_L",
              two ? "-1 I 2-гарм. от10до 100 ш1 %" : "-1 I-2 гарм. от 10до 100 ш.1 %");
    w.Unsigned("Fr5_1_Block1_T", 408);
    w.Caption("Fr5_1_Block5_L",
              two ? "-1 I 5-гарм. от10до 100 ш1 %" : "-1 I-5 гарм. от 10до 100 ш. 1 %");
    w.Unsigned("Fr5_1_Block5_T", 410);
    OperationRows(w, 400, false);
    w.Caption("MN5_I", Range("-1 I ДТ0 от ", 0.5, 5, " A ш. ", 0.01, " A"));
    w.Scaled("MN5_I_T", 402, 0.01);
    // The name changes here, so this caption and all later ones carry "ДТ 1".
    named("ДТ 1", "MN5_T", Range("-1 І т огр. от", 10, 80, " А ш. ", 1, " А"));
    w.Scaled("MN5_T_T", 403, 0.1);
    emptyCommon();
    w.Caption("MN5_Acceler", Range("-1 Тсраб. ", 0, 1, " сек ш. ", 0.01, " сек"));
    w.Scaled("MN5_Acceler_T", 404, 0.01);
    relayAndBlockingRows(411, 407);
    return;
  }
  // ДО uses words 384 to 395: operation, DI mask at 385, current at 386, time at 387, blockings at
  // 388 and 390 with percentages at 389 and 391, and relays from 392.
  named("Д01", "FR5_Box", "-1");
  w.Empty("Fr5_1_Kt_L");
  w.Empty("Fr5_1_Krt_L");
  const bool two = w.Group() == 2;
  if (two) {
    named("Д0 1", "Fr5_1_Block1_L", "-1 I 2 гар. от 10до 100 ш1 %");
    w.Unsigned("Fr5_1_Block1_T", 389);
    w.Caption("Fr5_1_Block5_L", "-1 I 5 гар. от 10до 100 ш1 %");
  } else {
    named("Д0  1", "Fr5_1_Block1_L", "-1 I Блок. по 2-гарм. от 10 до 100%  ш. 1 %");
    w.Unsigned("Fr5_1_Block1_T", 389);
    w.Caption("Fr5_1_Block5_L", "-1 I Блок. по 5-гарм. от 10 до 100%  ш. 1 %");
  }
  w.Unsigned("Fr5_1_Block5_T", 391);
  named(two ? "ДО 1" : "ДО  1", "MN5_Setting_Group", "-1");
  // This overrides the name just used for the panel caption, so the operation row reads "ДО  1" in
  // both groups.
  w.SetName("ДО  1");
  w.Choice("MN5_Worck", "-1 Работа", "MN5_Worck_B", 384);
  named("ДO  1", "MN5Blok_DI", "-1 Блок. по DI");
  w.Inputs(385, false);
  w.Caption("MN5_I", Range("-1 I сраб. от ", 5, 60, " A ш. ", 0.01, " A"));
  w.Scaled("MN5_I_T", 386, 0.01);
  named("ДO 1", "MN5_T", Range("-1Тсраб. от", 0, 1, " сек ш. ", 0.01, " сек"));
  w.Scaled("MN5_T_T", 387, 0.01);
  emptyCommon();
  w.Empty("MN5_Acceler");
  // This name prefixes the blocking and relay rows that follow.
  w.SetName("ДO 1");
  relayAndBlockingRows(392, 388);
}

// АПВ 1 (which 0), АПВ 2 (1) and УРОВ (2) on the group tail 416 to 425.
void Tail(PanelWriter& w, int code, int which) {
  const bool family = code == 8 || code == 10;
  // The stage rows these functions lack. Their emptied captions hide them in the hide pass.
  const auto emptyStageRows = [&w] {
    w.EmptyChoice("MN5_Acceler_En", "MN5_Acceler_En_B");
    w.Empty("MN5_Acceler");
    w.EmptyChoice("MN5_Start_APV", "MN5_Start_APV_B");
    w.Empty("MN5_LZSOutputRele");
    w.Empty("MN5_UROVRele");
    w.EmptyChoice("MN5_Dirrect", "MN5_Dirrect_B");
    w.EmptyChoice("MN5_Blok", "MN5_Blok_B");
    w.EmptyChoice("MN5_Pusk_UO", "MN5_Pusk_UO_B");
    w.Empty("MN5_UGL_max");
    w.Empty("MN5_With_max");
    w.Empty("MN5_OutputRele");
  };
  if (which == 0) {
    w.SetName("АПВ 1");
    if (code == 10) {
      w.Caption("MN5_VD", "-1 Назначение светодиодов");
      w.Led(423);
    } else {
      w.Empty("MN5_VD");
    }
    if (family) w.Refill("MN5_Worck_B", kOnOff);
    OperationRows(w, 416, !family);
    // Group 1 of the FR5 has no group digit in this caption.
    const char* readiness = code == 10 && w.Group() == 1 ? "-Тготовн. от " : "-1 Тготовн. от ";
    w.Caption("MN5_I", Range(readiness, 1, 120, " сек ш. ", 1, " сек"));
    // The readiness time is a whole number of seconds, shown unscaled.
    w.Unsigned("MN5_I_T", 418);
    w.Caption("MN5_T", Range("-1 Тсраб. от", 1, 25, " сек ш. ", 0.1, " сек"));
    w.Scaled("MN5_T_T", 419, 0.1);
    w.Refill("MN5_Behaviour_B", kOnOff);
    w.Choice("MN5_Behaviour", "-1 ЧАПВ", "MN5_Behaviour_B", 420);
    emptyStageRows();
  } else if (which == 1) {
    w.SetName("АПВ 2");
    w.Empty("MN5_VD");
    if (family) w.Refill("MN5_Worck_B", kOnOff);
    w.Caption("MN5_Setting_Group", "-1");
    w.Choice("MN5_Worck", "-1 Работа", "MN5_Worck_B", 421);
    // АПВ 2 has no DI row and no current row.
    w.Empty("MN5Blok_DI");
    w.Empty("MN5_I");
    w.Caption("MN5_T", Range("-1 Тсраб. от", 1, 60, " сек ш. ", 0.1, " сек"));
    w.Scaled("MN5_T_T", 422, 0.1);
    w.Refill("MN5_Behaviour_B", kOnOff);
    w.EmptyChoice("MN5_Behaviour", "MN5_Behaviour_B");
    emptyStageRows();
  } else {
    w.SetName("УРОВ 1");
    if (code == 10) {
      w.Caption("MN5_VD", "-1 Назначение светодиодов");
      w.Led(425);
    } else {
      w.Empty("MN5_VD");
    }
    if (family) w.Refill("MN5_Worck_B", kOnOff);
    w.Show("MN5_OutputReleKL1", false);
    w.Show("MN5_OutputReleKL3", true);
    w.Show("MN5_OutputReleKL6", true);
    w.Caption("MN5_Setting_Group", "-1");
    w.EmptyChoice("MN5_Worck", "MN5_Worck_B");
    w.Empty("MN5Blok_DI");
    w.Empty("MN5_I");
    w.Caption("MN5_T", Range("-1 Тсраб. от", 0.25, 1, " сек ш. ", 0.01, " сек"));
    w.Scaled("MN5_T_T", 424, 0.01);
    emptyStageRows();
    w.EmptyChoice("MN5_Behaviour", "MN5_Behaviour_B");
  }
  // Types other than 8 and 10 never keep the LED row.
  if (!family) w.Empty("MN5_VD");
}

}  // namespace

void TMN5Page::MN5ListBoxMacke(int row) { BuildEditor(1, row); }
void TMN5Page::MN5ListBox_2Macke(int row) { BuildEditor(2, row); }

// Needs the terminal and the group-1 panel. It resets the rows shared by all functions, picks the
// kind and number from the row tables, and passes base 256 + 16 * FunctionBlock to the builder.
// Code 10's row 4 gives kind 0, n = 3 and base 288, so the builder shows "МТЗ 3".
void TMN5Page::BuildEditor(int group, int row) {
  if (!Host.Terminal() || !MN5_Setting_Group) return;
  const int code = Host.TerminalType();
  PanelWriter w(*this, Host.Terminal()->RegImage, group);
  const auto show = [&w](std::initializer_list<const char*> names, bool on) {
    for (const char* n : names) w.Show(n, on);
  };

  // Rows outside the tables, such as -1 with nothing selected, leave kind at -1. No builder runs,
  // but the hide pass and refresh still act on the captions left from the previous build.
  int kind = -1;  // 0 МТЗ, 1 ЗНЗ, 2 ОБР, 3 ЗМН, 4 ДО/ДТ, 5 АПВ 1, 6 АПВ 2, 7 УРОВ
  int n = 0;
  if (code == 8 || code == 10) {
    // FR5_Box is emptied on every build; only Differential captions it again.
    w.Empty("FR5_Box");
    w.Refill("MN5_Behaviour_B", kCharacteristics);
    // The DI7 to DI12 captions are reset every time.
    for (int k = 7; k <= 12; ++k)
      w.Boxes("MN5Blok_DI")[k]->SetCaption("DI" + Num(k));
    show({"MN5_OutputReleKL1", "MN5_OutputReleKL3", "MN5_OutputReleKL4", "MN5_OutputReleKL6",
          "MN5_OutputReleKL7", "MN5_OutputReleKL9", "MN5_OutputReleKL10", "MN5_OutputReleKL13",
          "MN5_OutputReleKL14", "MN5_OutputReleKL15", "MN5_OutputReleKL16"},
         true);
    // DI12 too: an M57 opened before hid it.
    show({"MN5Blok_DI7", "MN5Blok_DI8", "MN5Blok_DI12", "MN5Blok_DI13", "MN5Blok_DI14",
          "MN5Blok_DI15", "MN5Blok_DI16"},
         true);
    w.Empty("MN5_VD");
    if (code == 8 && row >= 0 && row <= 12) {
      static constexpr int kKinds[] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 5, 6, 7};
      static constexpr int kNumbers[] = {1, 2, 3, 4, 1, 2, 1, 2, 1, 2, 1, 2, 1};
      kind = kKinds[row];
      n = kNumbers[row];
    } else if (code == 10 && row >= 0 && row <= 12) {
      static constexpr int kKinds[] = {4, 4, 0, 0, 0, 0, 1, 1, 2, 2, 5, 6, 7};
      static constexpr int kNumbers[] = {1, 1, 1, 2, 3, 4, 1, 2, 1, 2, 1, 2, 1};
      kind = kKinds[row];
      n = kNumbers[row];
    }
  } else {
    show({"MN5_OutputReleKL1", "MN5_OutputReleKL3", "MN5_OutputReleKL4", "MN5_OutputReleKL6",
          "MN5_OutputReleKL7", "MN5_OutputReleKL9", "MN5_OutputReleKL10"},
         true);
    w.Refill("MN5_Behaviour_B", kCharacteristics);
    for (int k = 7; k <= 13; ++k)
      w.Boxes("MN5Blok_DI")[k]->SetCaption("DI" + Num(k));
    show({"MN5Blok_DI7", "MN5Blok_DI8"}, true);
    // Types other than 8 and 10 hide DI12 to DI16 and KL13 to KL16. Codes 8 and 10 show them again
    // above.
    show({"MN5Blok_DI12", "MN5Blok_DI13", "MN5Blok_DI14", "MN5Blok_DI15", "MN5Blok_DI16",
          "MN5_OutputReleKL13", "MN5_OutputReleKL14", "MN5_OutputReleKL15", "MN5_OutputReleKL16"},
         false);
    w.Empty("FR5_Box");
    if (row >= 0 && row <= 9) {
      static constexpr int kKinds[] = {0, 0, 0, 1, 1, 2, 2, 5, 6, 7};
      static constexpr int kNumbers[] = {1, 2, 3, 1, 2, 1, 2, 1, 2, 1};
      kind = kKinds[row];
      n = kNumbers[row];
    }
  }
  if (kind >= 0) {
    // FunctionBlock uses the same code and row as the tables, so base and kind belong to the same
    // function.
    const int base = 256 + 16 * FunctionBlock(code, row);
    switch (kind) {
      case 0: Overcurrent(w, code, base, n); break;
      case 1: EarthFault(w, code, base, n); break;
      case 2: PhaseBreak(w, code, base, n); break;
      case 3: Undervoltage(w, base, n); break;
      case 4: Differential(w, row); break;
      default: Tail(w, code, kind - 5); break;
    }
  }
  HideEmptySettingRows(group);
  (group == 1 ? MN5ListBox : MN5ListBox_2)->Refresh();
}

// The option lists of both editor panels; the group-2 panel's twins carry
// "_2" (absent twins are skipped).
void TMN5Page::FillEditorLists(bool fr5) {
  const int code = Host.TerminalType();
  for (const char* suffix : {"", "_2"}) {
    const auto fill = [&](const char* name, Items items) {
      if (auto* c = Ctl<TComboBox>(String(name) + suffix)) Fill(c, items);
    };
    fill("MN5_Worck_B", kOnOff);
    fill("MN5_Acceler_En_B", kOnOff);
    fill("MN5_Start_APV_B", kOnOff);
    fill("MN5_Dirrect_B", kOnOff);
    if (fr5)
      fill("MN5_Pusk_UO_B", kOnOff);
    else if (code == 8)
      fill("MN5_Pusk_UO_B", kVoltageStart);
    fill("MN5_Behaviour_B", kCharacteristics);
    fill("MN5_Blok_B", kOnOff);
  }
}

void TMN5Page::FillMN5EditorLists() { FillEditorLists(false); }
void TMN5Page::FillFR5EditorLists() { FillEditorLists(true); }
