/*
 * Oscillograph settings page. It builds its controls on tab sheet 7 and shows the record length,
 * pre-trigger time, repeat start and start bits from the terminal's register image. On save it
 * checks them and queues writes to 1280 to 1286. OscStartBoxes maps each mask register and bit to
 * a check box: ConfigPagesPart rebuilds it per terminal type, and ShowOscSettings and SaveOscClick
 * walk it through MasksOf. OnTerminalOpened and OnRefreshDone choose which box groups and buttons
 * are shown.
 */
#include "oscillograph/oscpage.h"

#include <span>
#include <string>

#include "app/convert.h"
#include "app/helpers.h"
#include "app/modeltable.h"
#include "app/pagehost.h"
#include "app/pagerequest.h"
#include "app/placement.h"
#include "app/protocolrows.h"
#include "app/savegate.h"
#include "link/modbus.h"
#include "link/thread.h"
#include "pages/measure/measurepage.h"
#include "vcl/comctrls.h"
#include "vcl/dialogs.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/grids.h"
#include "vcl/stdctrls.h"

namespace {

// Length and pre-trigger are stored in tenths of a second; mask registers 1282 to 1285 sit at
// index reg - FirstMaskReg of the four-word mask built in SaveOscClick.
constexpr uint16_t LengthReg = 1280, BeforeReg = 1281, FirstMaskReg = 1282, RepeatReg = 1286;

// A start box: the register and bit it stands for, its name and the caption
// it is created with.
struct StartBox {
  uint16_t reg;
  uint8_t bit;
  const char* name;
  const char* caption;
};

// M5: protection starts and operations in 1282, inputs in 1283.
constexpr StartBox kM5Boxes[] = {
    {1282, 0, "MTZ_1_S_C", "Пуск   МТЗ 1"},  {1282, 1, "MTZ_1_W_C", "Работа МТЗ 1"},
    {1282, 2, "MTZ_2_S_C", "Пуск   МТЗ 2"},  {1282, 3, "MTZ_2_W_C", "Работа МТЗ 2"},
    {1282, 4, "MTZ_3_S_C", "Пуск   МТЗ 3"},  {1282, 5, "MTZ_3_W_C", "Работа МТЗ 3"},
    {1282, 6, "MTZ_4_S_C", "Пуск   МТЗ 4"},  {1282, 7, "MTZ_4_W_C", "Работа МТЗ 4"},
    {1282, 8, "ZNZ_1_S_C", "Пуск   ЗНЗ 1"},  {1282, 9, "ZNZ_1_W_C", "Работа ЗНЗ 1"},
    {1282, 10, "ZNZ_2_S_C", "Пуск   ЗНЗ 2"}, {1282, 11, "ZNZ_2_W_C", "Работа ЗНЗ 2"},
    {1282, 12, "OBR_1_S_C", "Пуск   ОБР 1"}, {1282, 13, "OBR_1_W_C", "Работа ОБР 1"},
    {1282, 14, "OBR_2_S_C", "Пуск   ОБР 2"}, {1282, 15, "OBR_2_W_C", "Работа ОБР 2"},
    {1283, 2, "DI3_C", "DI3"},   {1283, 6, "DI7_C", "DI7"},   {1283, 7, "DI8_C", "DI8"},
    {1283, 8, "DI9_C", "DI9"},   {1283, 9, "DI10_C", "DI10"}, {1283, 10, "DI11_C", "DI11"},
    {1283, 11, "DI12_C", "DI12"}, {1283, 12, "DI13_C", "DI13"},
};

// MN5 family: row b is start bit b of 1282 and operation bit b of 1283.
struct MN5Row {
  const char* start;
  const char* operation;
  const char* startCaption;
  const char* operationCaption;
};
constexpr MN5Row kMN5Rows[] = {
    {"MN5MTZ_1_S_C", "MN5MTZ_1_W_C", "Пуск МТЗ1", "Работа МТЗ1"},
    {"MN5MTZ_2_S_C", "MN5MTZ_2_W_C", "Пуск МТЗ2", "Работа МТЗ2"},
    {"MN5MTZ_3_S_C", "MN5MTZ_3_W_C", "Пуск МТЗ3", "Работа  МТЗ3"},
    {"MN5MTZ_4_S_C", "MN5MTZ_4_W_C", "Пуск МТЗ4", "Работа  МТЗ4"},
    {"MN5ZNZ_1_S_C", "MN5ZNZ_1_W_C", "Пуск ЗНЗ1", "Работа ЗНЗ1"},
    {"MN5ZNZ_2_S_C", "MN5ZNZ_2_W_C", "Пуск ЗНЗ2", "Работа ЗНЗ2"},
    {"MN5OBR_1_S_C", "MN5OBR_1_W_C", "Пуск ОБР1", "Работа ОБР1"},
    {"MN5OBR_2_S_C", "MN5OBR_2_W_C", "Пуск ОБР2", "Работа ОБР2"},
    {"MN5ZMN_1_S_C", "MN5ZMN_1_W_C", "Пуск ЗМН1", "Работа ЗМН1"},
    {"MN5ZMN_2_S_C", "MN5ZMN_2_W_C", "Пуск ЗМН2", "Работа ЗМН2"},
};
// Inputs DI3 .. DI18 (bit n-1 of 1284 up to DI16, then bits 0 and 1 of 1285).
constexpr int FirstMN5Input = 3, LastMN5Input = 18;
// Input 17 gives "MN5DI17_C".
String MN5InputName(int n) { return "MN5DI" + platform::IntToStr(n) + "_C"; }

// Masks walked per variant: register and the bits that take part.
struct MaskRange {
  uint16_t reg;
  uint16_t bits;
};
constexpr MaskRange kM5Masks[] = {{1282, 0xFFFF}, {1283, 0xFFFF}};
// MN5 family: ten start and ten operation bits, all of 1284, and bits 0 and 1 of 1285. Bits 0 and
// 1 of 1284 get no box in the table and are skipped by the null checks.
constexpr MaskRange kMN5Masks[] = {{1282, 0x03FF}, {1283, 0x03FF}, {1284, 0xFFFF}, {1285, 0x0003}};

// Any other type gets an empty span, so ShowOscSettings shows no bits and SaveOscClick returns
// before reading anything.
std::span<const MaskRange> MasksOf(int deviceType) {
  if (deviceType == 0) return kM5Masks;
  if (osc::MN5Family(deviceType)) return kMN5Masks;
  return {};
}

}  // namespace

namespace osc {

// The spin limit is 1 s for the MN5 family and 3 s otherwise, while BeforeSaveMax accepts 3 s for
// types 0 and 10 and 1 s for the rest.
double BeforeSpinMax(int deviceType) { return MN5Family(deviceType) ? 1 : 3; }

double BeforeSaveMax(int deviceType) { return deviceType == 0 || deviceType == 10 ? 3 : 1; }

String BeforeCaption(int deviceType) {
  return "Т зап. до старта. от " + platform::FloatToStr(0.1) + " до" +
         platform::FloatToStr(BeforeSpinMax(deviceType)) + "c ш. " + platform::FloatToStr(0.1);
}

String LengthCaption() {
  return "Т зап. осcциллог от " + platform::FloatToStr(3) + " до" + platform::FloatToStr(15) +
         "c ш. " + platform::FloatToStr(0.1);
}

// Drops a final ".cfg" matched by SameText1251, so "rec.cfg" gives "rec"; any other name is kept
// whole and the three extensions are appended to it.
String BasePath(const String& fileName) {
  constexpr size_t n = 4;
  if (fileName.size() >= n && platform::SameText1251(fileName.substr(fileName.size() - n), ".cfg"))
    return fileName.substr(0, fileName.size() - n);
  return fileName;
}

}  // namespace osc

TOscPage::TOscPage(TPageHost& host) : TMainPage(host) {
  TForm& main = host.Window();
  OscButton = PlaceCaptioned<TButton>(&main, host.TabSheet(7), "OscButton", "Загрузка журнала", 8, 8,
                                      150, 25);
  OscButton->OnClick = [this](TObject* s) { OscButtonClick(s); };
  // Enter here, in the list and in the settings controls all reach MTZ_1_S_CKeyDown, which runs
  // the save.
  OscButton->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { MTZ_1_S_CKeyDown(s, k, sh); };
  TStringGrid* list = host.Grid(HostGrid::Oscillog);
  list->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { MTZ_1_S_CKeyDown(s, k, sh); };
  list->OnDblClick = [this](TObject* s) { OscillogDblClick(s); };

  OscillogBar = PlaceControl<TProgressBar>(&main, host.TabSheet(7), "OscillogBar", 170, 12, 226, 17);
  SaveDialog3 = new TSaveDialog(&main);
  SaveDialog3->SetName("SaveDialog3");
  // Only .cfg names are offered; BasePath then strips that extension to get the set's base.
  SaveDialog3->SetFilter("COMTRADE|*.cfg");

  CreateSettingsGroup();
  CreateStartBoxes();

  // The host calls these two page operations to read the settings and then to show them.
  host.SetPageHandler(PageOp::RequestOscSettings, [this](int, int) { RequestOscSettings(); });
  host.SetPageHandler(PageOp::ShowOscSettings, [this](int, int) { ShowOscSettings(); });
  // The measurement page's layout of the MN5 family offers the repeat start.
  if (auto* measure = host.Page<TMeasurePage>()) {
    // The measurement page gets the same label and combo pointers, so both pages work on one
    // repeat-start control.
    measure->Later.OScPovtStart_L = OScPovtStart_L;
    measure->Later.OScPovtStart_B = OScPovtStart_B;
  }
}

void TOscPage::CreateSettingsGroup() {
  TForm& m = Host.Window();
  GroupBox6 = PlaceCaptioned<TGroupBox>(&m, Host.TabSheet(7), "GroupBox6", "Параметры осциллографа", 410,
                                        0, 440, 500);
  const auto enter = [this](TWinControl* c) {
    c->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { MTZ_1_S_CKeyDown(s, k, sh); };
  };
  Oscillog_all_L = PlaceLabel(&m, GroupBox6, "Oscillog_all_L", "", 8, 18);
  Oscillog_all_T = PlaceControl<TEdit>(&m, GroupBox6, "Oscillog_all_T", 8, 34, 60, 21);
  Oscillog_all_G = PlaceControl<TCSpinButton>(&m, GroupBox6, "Oscillog_all_G", 69, 34, 16, 21);
  Oscillog_Befor_L = PlaceLabel(&m, GroupBox6, "Oscillog_Befor_L", "", 8, 62);
  Oscillog_Befor_T = PlaceControl<TEdit>(&m, GroupBox6, "Oscillog_Befor_T", 8, 78, 60, 21);
  Oscillog_Befor_G = PlaceControl<TCSpinButton>(&m, GroupBox6, "Oscillog_Befor_G", 69, 78, 16, 21);
  OScPovtStart_L = PlaceLabel(&m, GroupBox6, "OScPovtStart_L", "Разр. повт. пуска", 8, 106);
  OScPovtStart_B = PlaceControl<TComboBox>(&m, GroupBox6, "OScPovtStart_B", 8, 122, 80, 21);
  // A drop-down list holds only its items, so ItemIndex stays -1 until one is chosen, and
  // SaveOscClick rejects that.
  OScPovtStart_B->SetStyle(csDropDownList);
  Oscillog_all_G->SetFocusControl(Oscillog_all_T);
  Oscillog_Befor_G->SetFocusControl(Oscillog_Befor_T);
  Oscillog_all_G->OnDownClick = [this](TObject* s) { Oscillog_all_GDownClick(s); };
  Oscillog_all_G->OnUpClick = [this](TObject* s) { Oscillog_all_GUpClick(s); };
  Oscillog_Befor_G->OnDownClick = [this](TObject* s) { Oscillog_Befor_GDownClick(s); };
  Oscillog_Befor_G->OnUpClick = [this](TObject* s) { Oscillog_Befor_GUpClick(s); };
  enter(Oscillog_all_T);
  enter(Oscillog_Befor_T);

  SaveOsc = PlaceCaptioned<TButton>(&m, GroupBox6, "SaveOsc", "Сохранить", 8, 462, 100, 25);
  SaveOsc->SetSavesSection(true);
  SaveOsc->OnClick = [this](TObject* s) { SaveOscClick(s); };
  Osc_Wr = PlaceLabel(&m, GroupBox6, "Osc_Wr", "Запись", 120, 466);
  Osc_Wr->Font()->SetColor(clRed);
  Osc_Wr->Font()->SetStyle({fsBold});
  Osc_Wr->SetVisible(false);
}

void TOscPage::CreateStartBoxes() {
  TForm& m = Host.Window();
  constexpr const char* kTitle = "Старт осциллографа по:";
  const auto enter = [this](TCheckBox* c) {
    c->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { MTZ_1_S_CKeyDown(s, k, sh); };
  };
  const auto box = [&](TGroupBox* group, const String& name, const String& caption, int left, int top,
                       int width) {
    TCheckBox* c = PlaceCaptioned<TCheckBox>(&m, group, name, caption, left, top, width, 17);
    enter(c);
  };

  OscEv_GROUP = PlaceCaptioned<TGroupBox>(&m, GroupBox6, "OscEv_GROUP", kTitle, 8, 150, 250, 300);
  In_Oscillog_G = PlaceCaptioned<TGroupBox>(&m, GroupBox6, "In_Oscillog_G", kTitle, 264, 150, 160, 160);
  // M5 boxes of 1282 fill the left group and those of 1283 the right one, in rows 17 pixels apart;
  // the sixteenth 1282 box sits at top 273.
  int m5Row = 0, m5Input = 0;
  for (const StartBox& b : kM5Boxes) {
    if (b.reg == 1282)
      box(OscEv_GROUP, b.name, b.caption, 8, 18 + 17 * m5Row++, 230);
    else
      box(In_Oscillog_G, b.name, b.caption, 8, 18 + 17 * m5Input++, 140);
  }

  MN5OscEv_GROUP = PlaceCaptioned<TGroupBox>(&m, GroupBox6, "MN5OscEv_GROUP", kTitle, 8, 150, 250, 200);
  MN5In_Oscillog_G =
      PlaceCaptioned<TGroupBox>(&m, GroupBox6, "MN5In_Oscillog_G", kTitle, 264, 150, 160, 165);
  int row = 0;
  for (const MN5Row& r : kMN5Rows) {
    box(MN5OscEv_GROUP, r.start, r.startCaption, 8, 18 + 17 * row, 110);
    box(MN5OscEv_GROUP, r.operation, r.operationCaption, 122, 18 + 17 * row, 120);
    ++row;
  }
  for (int n = FirstMN5Input; n <= LastMN5Input; ++n) {
    const int i = n - FirstMN5Input;
    // Inputs go in columns of eight: DI3 to DI10 at left 8 and DI11 to DI18 at left 84. DI12 is i
    // 9, giving left 84 and top 35.
    box(MN5In_Oscillog_G, MN5InputName(n), "DI" + platform::IntToStr(n), 8 + 76 * (i / 8),
        18 + 17 * (i % 8), 70);
  }
  // The MN5 groups start hidden; TriggerGroups and the terminal handlers show them.
  MN5OscEv_GROUP->SetVisible(false);
  MN5In_Oscillog_G->SetVisible(false);
}

void TOscPage::RequestOscSettings() { Host.ReadPage(SettingsRead); }

void TOscPage::ShowOscSettings() {
  // Without a terminal there is no register image to show.
  if (!Host.Terminal()) return;
  const RegWord* img = Host.Terminal()->RegImage;
  const int type = Host.TerminalType();
  Oscillog_Befor_L->SetCaption(osc::BeforeCaption(type));
  if (type == 0) {
    // The M5 save does not write 1286: no choice to show.
    OScPovtStart_L->SetVisible(false);
    OScPovtStart_B->SetVisible(false);
  } else {
    SetComboFromRegister(img, OScPovtStart_L, "Разр. повт. пуска",
                         static_cast<uint16_t>(OScPovtStart_B->Items()->Count()), RepeatReg,
                         OScPovtStart_B);
  }
  Oscillog_all_L->SetCaption(osc::LengthCaption());
  // Stored in tenths, so 150 shows as 15 s.
  Oscillog_all_T->SetText(platform::FloatToStr(img[LengthReg] * 0.1));
  Oscillog_Befor_T->SetText(platform::FloatToStr(img[BeforeReg] * 0.1));

  const OscStartTable& boxes = OscStartBoxes;
  // Only bits inside a mask that have a bound box are set from the image; other boxes keep their
  // state.
  for (const MaskRange& m : MasksOf(type)) {
    const uint16_t value = img[m.reg];
    for (int bit = 0; bit < 16; ++bit) {
      TCheckBox* c = boxes.At(m.reg, bit);
      if (c && (m.bits >> bit & 1)) c->SetChecked((value >> bit & 1) != 0);
    }
  }
}

namespace {

void StepEdit(TEdit* edit, double value) { edit->SetText(platform::FloatToStr(value)); }

}  // namespace

void TOscPage::Oscillog_all_GDownClick(TObject*) {
  // Length steps by 0.1 between 3 and 15 s, the same range ReadTenths checks on save.
  StepEdit(Oscillog_all_T, StepValueDown(Oscillog_all_T->Text(), 15, 3, 0.1));
}

void TOscPage::Oscillog_all_GUpClick(TObject*) {
  StepEdit(Oscillog_all_T, StepValueUp(Oscillog_all_T->Text(), 15, 3, 0.1));
}

void TOscPage::Oscillog_Befor_GDownClick(TObject*) {
  const double max = osc::BeforeSpinMax(Host.TerminalType());
  StepEdit(Oscillog_Befor_T, StepValueDown(Oscillog_Befor_T->Text(), max, 0.1, 0.1));
}

void TOscPage::Oscillog_Befor_GUpClick(TObject*) {
  const double max = osc::BeforeSpinMax(Host.TerminalType());
  StepEdit(Oscillog_Befor_T, StepValueUp(Oscillog_Befor_T->Text(), max, 0.1, 0.1));
}

// tenths takes the value ReadScaledNumber returns for scale 10 and the range [lo, hi]. When that
// fails, the data error box shows, false is returned and tenths keeps its old value.
bool TOscPage::ReadTenths(TEdit* edit, double lo, double hi, uint16_t& tenths) {
  const String text = edit->Text();
  platform::StrToFloat(text);  // no number at all: the conversion error
  int value = 0;
  if (!ReadScaledNumber(text, 10, lo, hi, value)) {
    Application->MessageBox("Ошибка данных!", "", MB_OK);
    return false;
  }
  tenths = static_cast<uint16_t>(value);
  return true;
}

void TOscPage::SaveOscClick(TObject*) {
  // Nothing happens while the save gate is closed or no terminal is open.
  if (!SaveGateOpen(Host) || !Host.Terminal()) return;
  const int type = Host.TerminalType();
  const std::span<const MaskRange> masks = MasksOf(type);
  // Types without masks have nothing to save.
  if (masks.empty()) return;

  uint16_t length = 0, before = 0;
  if (!ReadTenths(Oscillog_all_T, 3, 15, length)) return;
  // The pre-trigger range starts at 0.1 s and ends at 3 s for types 0 and 10, 1 s otherwise.
  if (!ReadTenths(Oscillog_Befor_T, 0.1, osc::BeforeSaveMax(type), before)) return;
  const int repeat = OScPovtStart_B->ItemIndex();
  if (type != 0 && repeat < 0) {  // a stored value the list cannot show, not yet replaced
    Application->MessageBox("Ошибка данных!", "", MB_OK);
    return;
  }

  // The new block in local words; the image changes only through the queue
  // (emulation) or the read that follows the write.
  std::array<uint16_t, 4> mask{};
  const OscStartTable& boxes = OscStartBoxes;
  for (const MaskRange& m : masks) {
    for (int bit = 0; bit < 16; ++bit) {
      TCheckBox* c = boxes.At(m.reg, bit);
      // The index is reg - 1282, so 1282 is word 0 and 1285 is word 3; unchecked and unbound bits
      // stay 0.
      if (c && (m.bits >> bit & 1) && c->Checked())
        mask[m.reg - FirstMaskReg] = static_cast<uint16_t>(mask[m.reg - FirstMaskReg] | 1u << bit);
    }
  }

  // The password is asked only once every field has passed, so bad input never prompts for it.
  if (!Host.AcceptPassword()) return;

  const auto queue = [this](uint16_t reg, uint16_t value) {
    Host.QueueWrite(reg, value);
  };
  // Write order: repeat start (not on M5), then length, then pre-trigger, then each mask word in
  // MasksOf order; StartQueuedWrite ends the save.
  if (type != 0) queue(RepeatReg, static_cast<uint16_t>(repeat));
  queue(LengthReg, length);
  queue(BeforeReg, before);
  for (const MaskRange& m : masks) queue(m.reg, mask[m.reg - FirstMaskReg]);
  Host.StartQueuedWrite(Osc_Wr, SettingsRead);
}

void TOscPage::MTZ_1_S_CKeyDown(TObject* Sender, uint16_t& Key, TShiftState) {
  // Enter saves from any control bound to this handler; other keys do nothing.
  if (Key == VK_RETURN) SaveOscClick(Sender);
}

void TOscPage::OscButtonClick(TObject*) {
  // Runs the list read into the oscillogram grid.
  Host.StartJournalJob(ListRead, Host.Grid(HostGrid::Oscillog), nullptr);
}

// OscButton is enabled only when it has a list read to run.
void TOscPage::EnableOscButton(bool on) { OscButton->SetEnabled(on && OscButton->OnClick); }

// Returns null when the main window has no box of that name; such nulls can end up in the table,
// and every At caller checks for them.
TCheckBox* TOscPage::FindStartBox(const String& name) const { return Host.Window().Find<TCheckBox>(name); }

void TOscPage::ShowStartBoxes(std::initializer_list<const char*> names, bool on) const {
  for (const char* n : names)
    if (TCheckBox* c = FindStartBox(n)) c->SetVisible(on);
}

// The page's part of the configuration pages' set-up: the start boxes of the
// variant and the table of start bits behind them.
void TOscPage::ConfigPagesPart(int code) {
  // M5 and MN8 bind the M5 boxes, then return after showing the MN5 inputs and the MTZ 4 boxes;
  // other non-MN5 types get only those visibility changes and an empty table. MN5, FR5 and M57 go
  // on to bind bits 0 to 9 of 1282 and 1283 to the MN5 rows, and the inputs to 1284 and 1285.
  OscStartTable& table = OscStartBoxes;
  // The start boxes of an earlier terminal must not stay in the table.
  table.Clear();
  if (code == DevM5 || code == DevMN8)
    for (const StartBox& b : kM5Boxes) {
      TCheckBox* c = FindStartBox(b.name);
      if (c) c->SetCaption(b.caption);
      table.Set(b.reg, b.bit, c);
    }
  for (int n = FirstMN5Input; n <= LastMN5Input; ++n)
    if (TCheckBox* c = FindStartBox(MN5InputName(n))) c->SetVisible(true);
  ShowStartBoxes({"MN5MTZ_4_S_C", "MN5MTZ_4_W_C"}, true);
  if (code != DevMN5 && code != DevFR5 && code != DevM57) return;
  // MN5 and FR5 restore the M5 input captions; M57 leaves them as they are.
  if (code != DevM57)
    for (const StartBox& b : kM5Boxes)
      if (b.reg == 1283)
        if (TCheckBox* c = FindStartBox(b.name)) c->SetCaption(b.caption);
  for (int bit = 0; bit < 10; ++bit) {
    table.Set(1282, bit, FindStartBox(kMN5Rows[bit].start));
    table.Set(1283, bit, FindStartBox(kMN5Rows[bit].operation));
  }
  // DI3..DI16 are bits 2..15 of 1284, DI17 and DI18 bits 0 and 1 of 1285.
  for (int n = FirstMN5Input; n <= LastMN5Input; ++n)
    table.Set(static_cast<uint16_t>(1284 + (n - 1) / 16), static_cast<uint8_t>((n - 1) % 16),
              FindStartBox(MN5InputName(n)));
  // M57 captions stop at DI11; below, DI12 to DI18 are hidden, DI5 and DI6 are shown, and the
  // stage and MTZ 4 boxes are hidden.
  const int lastCaptioned = code == DevM57 ? 11 : LastMN5Input;
  for (int n = FirstMN5Input; n <= lastCaptioned; ++n)
    if (TCheckBox* c = FindStartBox(MN5InputName(n))) c->SetCaption("DI" + platform::IntToStr(n));
  if (code != DevM57) {
    ShowStartBoxes({"MN5DI17_C", "MN5DI18_C", "MN5ZMN_1_W_C", "MN5ZMN_2_W_C", "MN5ZMN_1_S_C", "MN5ZMN_2_S_C"},
                   true);
  } else {
    for (int n = 12; n <= LastMN5Input; ++n)
      if (TCheckBox* c = FindStartBox(MN5InputName(n))) c->SetVisible(false);
    ShowStartBoxes({"MN5DI5_C", "MN5DI6_C"}, true);
    ShowStartBoxes({"MN5ZMN_1_W_C", "MN5ZMN_2_W_C", "MN5ZMN_1_S_C", "MN5ZMN_2_S_C", "MN5MTZ_4_W_C", "MN5MTZ_4_S_C"},
                   false);
  }
}

void TOscPage::TriggerGroups(bool m5, bool mn5) {
  OscEv_GROUP->SetVisible(m5);
  In_Oscillog_G->SetVisible(m5);
  MN5OscEv_GROUP->SetVisible(mn5);
  MN5In_Oscillog_G->SetVisible(mn5);
}

void TOscPage::StageCaptions(const char* first, const char* second) {
  const String a = first, b = second;
  // MN5 and FR5 share these stage box names, so the captions are set here: MN5 gets "Пуск ЗМН1"
  // and FR5 gets "Пуск ДО".
  const std::pair<const char*, String> captions[] = {
      {"MN5ZMN_1_S_C", "Пуск " + a}, {"MN5ZMN_2_S_C", "Пуск " + b},
      {"MN5ZMN_1_W_C", "Работа " + a}, {"MN5ZMN_2_W_C", "Работа " + b}};
  for (const auto& [name, caption] : captions)
    if (TCheckBox* c = FindStartBox(name)) c->SetCaption(caption);
}

void TOscPage::OnTerminalOpened(const TerminalOpened& t) {
  // A refreshed open changes only an MN5's groups and hides its list button; other refreshed types
  // keep their state.
  if (t.Refreshed) {
    // The emulated MN5 after its first refresh.
    if (t.Type == DevMN5) {
      TriggerGroups(false, true);
      OscButton->SetVisible(false);
    }
    return;
  }
  switch (t.Type) {
    case DevM5:
      ConfigPagesPart(t.Type);
      // An emulated M5 has no list to read; a real one shows the save button according to the
      // gate.
      if (t.Emulated) {
        OscButton->SetVisible(false);
      } else {
        SaveOsc->SetVisible(t.GateOpen);
        OscButton->SetVisible(true);
      }
      TriggerGroups(true, false);
      break;
    case DevMN8:
      ConfigPagesPart(t.Type);
      TriggerGroups(true, false);
      break;
    case DevMN5:
    case DevM57:
      ConfigPagesPart(t.Type);
      // The groups switch to the MN5 layout outside emulation only; the emulated MN5 gets them on
      // its refreshed open.
      if (!t.Emulated) {
        OscButton->SetVisible(true);
        OscEv_GROUP->SetVisible(false);
        MN5OscEv_GROUP->SetVisible(true);
        MN5In_Oscillog_G->SetVisible(true);
        In_Oscillog_G->SetVisible(false);
      }
      break;
    case DevFR5:
    case DevKPDN7L:
    case DevJ3:
    case DevJ7:
      ConfigPagesPart(t.Type);
      break;
    default:
      break;
  }
}

void TOscPage::OnRefreshDone(const RefreshDone& r) {
  const bool journals = !r.Emulated;  // the list read: outside emulation only
  switch (r.Type) {
    case DevM5:
    case DevMN8:
    case DevM5Alias:
      EnableOscButton(journals);
      // M5, MN8 and the alias show the settings, and show and enable save only while the gate is
      // open.
      ShowOscSettings();
      if (r.GateOpen) {
        SaveOsc->SetEnabled(true);
        SaveOsc->SetVisible(true);
      } else {
        SaveOsc->SetVisible(false);
      }
      break;
    case DevJ3:
    case DevJ7:
      EnableOscButton(journals);
      break;
    case DevVT22:
    case DevVT21:
      // VT22 and VT21 clear the start table and get only the visibility changes.
      ConfigPagesPart(r.Type);
      break;
    case DevMN5:
      EnableOscButton(journals);
      SaveOsc->SetVisible(r.GateOpen);
      ShowStartBoxes({"MN5ZMN_1_S_C", "MN5ZMN_2_S_C", "MN5ZMN_1_W_C", "MN5ZMN_2_W_C", "MN5DI17_C", "MN5DI18_C"},
                     true);
      StageCaptions("ЗМН1", "ЗМН2");
      ShowOscSettings();
      break;
    case DevFR5:
      ConfigPagesPart(r.Type);
      TriggerGroups(false, true);
      OscButton->SetVisible(true);
      // Under emulation, FR5's list button stays visible but disabled.
      if (r.Emulated)
        OscButton->SetEnabled(false);
      else
        EnableOscButton(true);
      SaveOsc->SetVisible(r.GateOpen);
      StageCaptions("ДО", "ДТ");
      ShowOscSettings();
      break;
    case DevM57:
      TriggerGroups(false, true);
      ConfigPagesPart(r.Type);
      EnableOscButton(journals);
      // M57 hides the list button under emulation.
      OscButton->SetVisible(journals);
      SaveOsc->SetVisible(r.GateOpen);
      ShowOscSettings();
      break;
    default:
      break;
  }
}

namespace {

// The protocol's order of the start boxes.
constexpr const char* M5Triggers[] = {"MTZ_1_S_C", "MTZ_1_W_C", "MTZ_2_S_C", "MTZ_2_W_C", "MTZ_3_S_C", "MTZ_3_W_C",
                                      "MTZ_4_S_C", "MTZ_4_W_C", "ZNZ_1_S_C", "ZNZ_1_W_C", "ZNZ_2_S_C", "ZNZ_2_W_C",
                                      "OBR_1_S_C", "OBR_1_W_C", "OBR_2_S_C", "OBR_2_W_C"};
// Inputs with a row: the box of DIn is DI<n>_C (M5 family), MN5DI<n>_C
// (MN5 family, never DI5, DI6).
constexpr int M5Inputs[] = {3, 7, 8, 9, 10, 11, 12, 13};
constexpr const char* MN5Triggers[] = {
    "MN5MTZ_1_S_C", "MN5MTZ_1_W_C", "MN5MTZ_2_S_C", "MN5MTZ_2_W_C", "MN5MTZ_3_S_C",
    "MN5MTZ_3_W_C", "MN5MTZ_4_S_C", "MN5MTZ_4_W_C", "MN5ZNZ_1_S_C", "MN5ZNZ_1_W_C",
    "MN5ZNZ_2_S_C", "MN5ZNZ_2_W_C", "MN5OBR_1_S_C", "MN5OBR_1_W_C", "MN5OBR_2_S_C",
    "MN5OBR_2_W_C", "MN5ZMN_1_S_C", "MN5ZMN_1_W_C", "MN5ZMN_2_S_C", "MN5ZMN_2_W_C",
};
constexpr int MN5Inputs[] = {3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};

}  // namespace

// Boxes in protocol order, found by name in the main window.
std::vector<const TCheckBox*> TOscPage::ProtocolTriggerBoxes(bool mn5) const {
  std::vector<const TCheckBox*> out;
  if (mn5)
    for (const char* n : MN5Triggers) out.push_back(&ProtocolBox(Host.Window(), n));
  else
    for (const char* n : M5Triggers) out.push_back(&ProtocolBox(Host.Window(), n));
  return out;
}

std::vector<TOscPage::ProtocolInputBox> TOscPage::ProtocolInputBoxes(bool mn5) const {
  std::vector<ProtocolInputBox> out;
  // Each input number pairs with its box: 3 gives DI3_C, or MN5DI3_C for the MN5 family.
  for (int n : mn5 ? std::span<const int>(MN5Inputs) : std::span<const int>(M5Inputs))
    out.push_back({n, &ProtocolBox(Host.Window(), (mn5 ? "MN5DI" : "DI") + std::to_string(n) + "_C")});
  return out;
}
