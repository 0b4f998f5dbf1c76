#include "pages/small/smallpage.h"

#include "app/mainform.h"
#include "link/modbus.h"
#include "app/pagerequest.h"
#include "pages/m5/m5page.h"
#include "pages/measure/measurepage.h"
#include "vcl/stdctrls.h"

namespace {

// Thread commands of the pages.
enum : int {
  J7ConfigRead = 4,
  J7Group1Read = 5,
  J7Group2Read = 6,
  KpdnConfigRead = 7,
  KpdnSettingsRead = 8,
  VT21SettingsRead = 14,
  UXPageRead = 29,
};

}  // namespace

TSmallPage::TSmallPage(TForm1& main) : TMainPage(main) {
  CreateM7Editor();
  M57ListBox = new TListBox(&main);
  M57ListBox->SetName("M57ListBox");
  M57ListBox->SetAccessibleName("Функции");
  M57ListBox->SetParent(main.TabSheet21);
  M57ListBox->SetBounds(8, 8, 180, 440);
  CreateJ7Pages();
  CreateKpdnPages();
  CreateVT21Page();
  CreateUXPage();
  CreateM7ConfigPage();
  CreateM7SettingsPage();
  RegisterPageHandlers();
  // The measurement page's J7 layout fills these lists; its VT21 commands
  // report on the settings page's status label.
  if (auto* measure = main.Page<TMeasurePage>()) {
    measure->Later.J7_Ikomp_B = {List("J7_Ikomp_1").B, List("J7_Ikomp_2").B};
    measure->Later.Writte_VT21 = VT21.Writte_VT21;
  }
}

void TSmallPage::RegisterPageHandlers() {
  using Op = void (TSmallPage::*)();
  static constexpr std::pair<PageOp, Op> ops[] = {
      {PageOp::RequestJ7Config, &TSmallPage::RequestJ7Config},
      {PageOp::RequestJ7Group1, &TSmallPage::RequestJ7Group1},
      {PageOp::RequestJ7Group2, &TSmallPage::RequestJ7Group2},
      {PageOp::RequestKPDNConfig, &TSmallPage::RequestKPDNConfig},
      {PageOp::RequestKPDNSettings, &TSmallPage::RequestKPDNSettings},
      {PageOp::RequestVT21Settings, &TSmallPage::RequestVT21Settings},
      {PageOp::RequestUXConfig, &TSmallPage::RequestUXConfig},
      {PageOp::ShowUXConfig, &TSmallPage::ShowUXConfig},
      {PageOp::ShowM57Config, &TSmallPage::ShowM57Config},
      {PageOp::ShowJ7Config, &TSmallPage::ShowJ7Config},
      {PageOp::ShowJ7Group1, &TSmallPage::ShowJ7Group1},
      {PageOp::ShowJ7Group2, &TSmallPage::ShowJ7Group2},
      {PageOp::ShowKPDNConfig, &TSmallPage::ShowKPDNConfig},
      {PageOp::ShowKPDNSettings, &TSmallPage::ShowKPDNSettings},
      {PageOp::ShowVT21Settings, &TSmallPage::ShowVT21Settings},
  };
  for (const auto& [name, op] : ops) Main.SetPageHandler(name, [this, op](int, int) { (this->*op)(); });
  Main.SetPageHandler(PageOp::M57ListBoxMacke, [this](int row, int) { M57ListBoxMacke(row); });
  Main.SetPageList(PageList::M57Group, M57ListBox);
}

uint16_t TSmallPage::Reg(int r) const {
  return Main.Device && r >= 0 && static_cast<uint32_t>(r) < Main.Device->RegCount
             ? static_cast<uint16_t>(Main.Device->RegImage[r])
             : 0;
}

small_pages::EditRow TSmallPage::Edit(const String& base) const {
  return {Main.Find<TLabel>((base + "_L").c_str()), Main.Find<TEdit>((base + "_T").c_str()),
          Main.Find<TCSpinButton>((base + "_G").c_str())};
}

small_pages::ListRow TSmallPage::List(const String& base) const {
  return {Main.Find<TLabel>((base + "_L").c_str()), Main.Find<TComboBox>((base + "_B").c_str())};
}

void TSmallPage::RequestJ7Config() { RequestPageRead(Main, J7ConfigRead); }
void TSmallPage::RequestJ7Group1() { RequestPageRead(Main, J7Group1Read); }
void TSmallPage::RequestJ7Group2() { RequestPageRead(Main, J7Group2Read); }
void TSmallPage::RequestKPDNConfig() { RequestPageRead(Main, KpdnConfigRead); }
void TSmallPage::RequestKPDNSettings() { RequestPageRead(Main, KpdnSettingsRead); }
void TSmallPage::RequestUXConfig() { RequestPageRead(Main, UXPageRead); }
void TSmallPage::RequestVT21Settings() { RequestPageRead(Main, VT21SettingsRead); }



