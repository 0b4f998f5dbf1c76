// KPDN7L cabinet monitor: configuration page (TabSheet15) and settings page
// (TabSheet16). Every value is a plain integer in one register.
#include "app/pagehost.h"
#include "link/modbus.h"
#include "vcl/comctrls.h"
#include "vcl/forms.h"
#include "app/placement.h"
#include "link/thread.h"
#include "pages/small/smallpage.h"
#include "vcl/extctrls.h"

using namespace small_pages;

namespace {

// Edit, spin and label names are given one by one because they share no base; the first spin is
// "CSpinButton2".
struct KpdnSetting {
  const char* edit;
  const char* spin;
  const char* label;
  const char* caption;
  int min, max;
  // stepText is the caption text between the maximum and the step, carrying the unit.
  const char* stepText;
  const char* unit;
  int reg;
};
// Filler order, which is also the check and queue order.
constexpr KpdnSetting KpdnSettings[] = {
    {"KPDN_avar_Umin_T", "CSpinButton2", "KPDN_avar_Umin_L", "Uмин. авар.  от  ", 160, 230, " В ш. ", " В", 258},
    {"KPDN_preavar_Umin_T", "KPDN_preavar_Umin_G", "KPDN_preavar_Umin_L", "Uмин. предавар. от ", 160, 230,
     " В ш. ", " В", 259},
    {"KPDN_avar_Umax_T", "KPDN_avar_Umax_G", "KPDN_avar_Umax_L", "Uмакс. авар.от ", 200, 260, " В ш. ", " В", 256},
    {"KPDN_avar_PUmax_T", "KPDN_avar_PUmax_G", "KPDN_avar_PUmax_L", "Uмакс. предавар. от ", 200, 260, " В ш. ",
     " В", 257},
    {"KPDN_timr_UTime_T", "KPDN_timr_UTime_G", "KPDN_timr_UTime_L", "Задержка t по U от ", 1, 20, " сек. ш. ",
     " сек.", 260},
    {"KPDN_avar_Imin_T", "KPDN_avar_Imin_G", "KPDN_avar_Imin_L", "Iмин. предавар. от ", -100, 100, " мА ш. ",
     " мА", 262},
    {"KPDN_avar_Imax_T", "KPDN_avar_Imax_G", "KPDN_avar_Imax_L", "Iмакс. авар. от ", 1, 50, " А ш. ", " А", 261},
    {"KPDN_timr_ITime_T", "KPDN_timr_ITime_G", "KPDN_timr_ITime_L", "Задержка t по I от ", 1, 20, " сек. ш. ",
     " сек.", 263},
    {"KPDN_rez_Rmin_T", "KPDN_rez_Rmin_G", "KPDN_rez_Rmin_L", "Rмин. aвар. от ", 1, 100, " кОм ш. ", " кОм", 264},
    {"KPDN_rez_PRmin_T", "KPDN_rez_PRmin_G", "KPDN_rez_PRmin_L", "Rмин. предавар. от ", 1, 100, " кОм ш. ",
     " кОм", 265},
    {"KPDN_timr_RTime_T", "KPDN_timr_RTime_G", "KPDN_timr_RTime_L", "Задержка t по Rиз.  от ", 1, 20,
     " сек. ш. ", " сек.", 266},
    {"KPDN_timr_DTime_T", "KPDN_timr_DTime_G", "KPDN_timr_DTime_L", "Задержка t по DI от ", 1, 20, " сек. ш. ",
     " сек.", 267},
};
// Register 262 holds a signed value: word 0xFF9C shows as -100. Saving -100 through CutToScale
// gives 0xFF9C back.
constexpr int SignedReg = 262;

}  // namespace

void TSmallPage::CreateKpdnPages() {
  TForm& f = Host.Window();
  // Configuration page; address and speed in the hidden "Cвязь" group.
  TTabSheet* conf = Host.TabSheet(KpdnConfigSheet);
  auto saveConf = [this] { Save_Conf_KPDNClick(nullptr); };
  const ListRow timeTrans = PlaceListRow(f, conf, "Time_trans_KPDN", 16, 12);
  const ListRow sensor = PlaceListRow(f, conf, "Currreent_sensor_KPDN", 16, 12 + RowHeight);
  Kpdn.GroupBox7 = PlaceCaptioned<TGroupBox>(&f, conf, "GroupBox7", "Cвязь", 260, 8, 240, 110);
  // The box is hidden, and Save_Conf_KPDNClick writes neither field in it.
  Kpdn.GroupBox7->SetVisible(false);
  const EditRow address = PlaceEditRow(f, Kpdn.GroupBox7, "Adress_KPDN", 10, 20);
  const ListRow speed = PlaceListRow(f, Kpdn.GroupBox7, "Speed_KPDN", 10, 20 + RowHeight);
  WireSteps(address, [] { return StepLimits{1, 247, 1}; });
  // Enter in any of the four configuration controls runs the configuration save.
  for (TWinControl* c : {static_cast<TWinControl*>(address.T), static_cast<TWinControl*>(speed.B),
                         static_cast<TWinControl*>(timeTrans.B), static_cast<TWinControl*>(sensor.B)})
    WireEnter(c, saveConf);
  Kpdn.Save_Conf_KPDN = PlaceCaptioned<TButton>(&f, conf, "Save_Conf_KPDN", "Сохранить", 16, 130, 120, 25);
  Kpdn.Save_Conf_KPDN->SetSavesSection(true);
  Kpdn.Save_Conf_KPDN->OnClick = [saveConf](TObject*) { saveConf(); };
  Kpdn.KPDN_Conf_Writte = PlaceWriteLabel(f, conf, "KPDN_Conf_Writte", 146, 134);
  Kpdn.SpeedButton3 = PlaceCaptioned<TSpeedButton>(&f, conf, "SpeedButton3", "Изменение пароля", 16, 170, 160, 25);
  Kpdn.SpeedButton3->OnClick = [this](TObject*) { Host.NewPassword(); };

  // Settings page.
  TTabSheet* sheet = Host.TabSheet(KpdnSettingsSheet);
  auto saveSettings = [this] { Save_Ust_KPDNClick(nullptr); };
  int n = 0;
  // Columns of 6 rows, 260 pixels apart, so the 12 settings fill two columns.
  for (const KpdnSetting& s : KpdnSettings) {
    const EditRow r =
        PlaceEditRow(f, sheet, s.label, s.edit, s.spin, 16 + 260 * (n / 6), 12 + RowHeight * (n % 6));
    ++n;
    // s refers into the static table, so the handler's bounds stay valid after this loop.
    WireSteps(r, [&s] { return StepLimits{double(s.min), double(s.max), 1}; });
    WireEnter(r.T, saveSettings);
  }
  Kpdn.Save_Ust_KPDN = PlaceCaptioned<TButton>(&f, sheet, "Save_Ust_KPDN", "Сохранить", 16, 290, 120, 25);
  Kpdn.Save_Ust_KPDN->SetSavesSection(true);
  Kpdn.Save_Ust_KPDN->OnClick = [saveSettings](TObject*) { saveSettings(); };
  Kpdn.KPDN_Ust_Writte = PlaceWriteLabel(f, sheet, "KPDN_Ust_Writte", 146, 294);
}

void TSmallPage::OnConfigListsFilled() {
  // The 11 speeds match the count 11 that ShowKPDNConfig passes for register 17.
  FillList(List("Speed_KPDN").B,
           {"1200", "2400", "4800", "9600", "14400", "19200", "28800", "38400", "57600", "76800", "115200"});
  FillList(List("Currreent_sensor_KPDN").B, {"0-50A", "1-100A"});
  FillList(List("Time_trans_KPDN").B, {"ОТКЛ", "ВКЛ"});
}

void TSmallPage::ShowKPDNConfig() {
  const EditRow address = Edit("Adress_KPDN");
  // The caption is built from fixed numbers because address bounds are not in a table.
  address.L->SetCaption("Адрес устройства по RS-485 от " + NumberText(1) + " до " + NumberText(247) + " ш. " +
                        NumberText(1));
  address.T->SetText(platform::IntToStr(Reg(16)));
  const ListRow timeTrans = List("Time_trans_KPDN");
  // Each list's count matches its items: 2 for time transfer, 2 for the sensor, 11 for speed.
  ShowListValue(timeTrans.L, "Перевод времени ", timeTrans.B, Reg(45), 2);
  const ListRow sensor = List("Currreent_sensor_KPDN");
  ShowListValue(sensor.L, "Тип датчика тока", sensor.B, Reg(268), 2);
  const ListRow speed = List("Speed_KPDN");
  ShowListValue(speed.L, "Скорость по RS-485", speed.B, Reg(17), 11);
}

void TSmallPage::ShowKPDNSettings() {
  for (const KpdnSetting& s : KpdnSettings) {
    // Example: "Uмин. авар.  от  160 до 230 В ш. 1 В".
    Host.Window().Find<TLabel>(s.label)->SetCaption(String(s.caption) + NumberText(s.min) + " до " + NumberText(s.max) +
                                           s.stepText + NumberText(1) + s.unit);
    const uint16_t v = Reg(s.reg);
    Host.Window().Find<TEdit>(s.edit)->SetText(
        platform::IntToStr(s.reg == SignedReg ? static_cast<int16_t>(v) : static_cast<long long>(v)));
  }
}

void TSmallPage::Save_Conf_KPDNClick(TObject*) {
  // Address and speed are never written from this page, so they are not
  // checked either: a terminal reporting address 0 can still save.
  const int timeTrans = List("Time_trans_KPDN").B->ItemIndex();
  const int sensor = List("Currreent_sensor_KPDN").B->ItemIndex();
  // Only registers 45 and 268 are written. Each index must be 0 or 1, which also rejects -1.
  if (timeTrans < 0 || timeTrans > 1 || sensor < 0 || sensor > 1) return DataError();
  if (!Host.AcceptPassword()) return;
  QueueAndWrite(Host, {{45, static_cast<uint16_t>(timeTrans)}, {268, static_cast<uint16_t>(sensor)}},
                Kpdn.KPDN_Conf_Writte, PollKpdnConfigCommand);
}

void TSmallPage::Save_Ust_KPDNClick(TObject*) {
  WritePairs pairs;
  // Check and pair-building share one loop. A failing field returns before QueueAndWrite, so
  // nothing is queued.
  for (const KpdnSetting& s : KpdnSettings) {
    const TEdit* edit = Host.Window().Find<TEdit>(s.edit);
    const double v = ReadNumber(edit);
    if (!CheckRange(v, s.min, s.max)) return;
    // At scale 1 the word is the integer part of the value cut toward zero.
    pairs.push_back({static_cast<uint16_t>(s.reg), CutToScale(edit->Text(), v, 1)});
  }
  if (!Host.AcceptPassword()) return;
  QueueAndWrite(Host, pairs, Kpdn.KPDN_Ust_Writte, PollKpdnSettingsCommand);
}
