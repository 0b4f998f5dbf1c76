/*
 * Builds the smaller variants' pages when the page object is created and routes the host's page
 * operations to its members. The constructor creates every page and the M57 function list,
 * registers the handlers, and then passes two J7 combo boxes and the VT21 status label to the
 * measurement page, if the host has one. Each Request method hands one thread command number to
 * the host. Reg, Edit and List are the shared ways into the register image and the form's named
 * controls.
 */
#include "pages/small/smallpage.h"

#include "app/pagehost.h"
#include "link/modbus.h"
#include "vcl/comctrls.h"
#include "vcl/forms.h"
#include "link/modbus.h"
#include "app/pagerequest.h"
#include "pages/m5/m5page.h"
#include "pages/measure/measurepage.h"
#include "vcl/stdctrls.h"

namespace {

// Thread commands of the pages.
enum : int {
  // These values are passed unchanged to Host.ReadPage, so they must equal the thread's command
  // numbers and are not indexes into anything here.
  J7ConfigRead = 4,
  J7Group1Read = 5,
  J7Group2Read = 6,
  KpdnConfigRead = 7,
  KpdnSettingsRead = 8,
  VT21SettingsRead = 14,
  UXPageRead = 29,
};

}  // namespace

TSmallPage::TSmallPage(TPageHost& host) : TMainPage(host) {
  CreateM7Editor();
  // Owned by the host window and parented to TabSheet21. It must exist before
  // RegisterPageHandlers, which hands this pointer to SetPageList.
  M57ListBox = new TListBox(&host.Window());
  M57ListBox->SetName("M57ListBox");
  M57ListBox->SetAccessibleName("Функции");
  M57ListBox->SetParent(Host.TabSheet(M7SettingsSheet));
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
  if (auto* measure = host.Page<TMeasurePage>()) {
    // Copies the pointers as they stand after the Create calls above, so this must stay after
    // them.
    measure->Later.J7_Ikomp_B = {List("J7_Ikomp_1").B, List("J7_Ikomp_2").B};
    measure->Later.Writte_VT21 = VT21.Writte_VT21;
  }
}

void TSmallPage::RegisterPageHandlers() {
  using Op = void (TSmallPage::*)();
  // Every operation here maps to a member with no arguments, and the installed lambda drops both
  // int arguments.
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
  // The handlers capture this, so they are valid only while this page object lives.
  for (const auto& [name, op] : ops) Host.SetPageHandler(name, [this, op](int, int) { (this->*op)(); });
  // The only handler that uses its first argument, the list row.
  Host.SetPageHandler(PageOp::M57ListBoxMacke, [this](int row, int) { M57ListBoxMacke(row); });
  Host.SetPageList(PageList::M57Group, M57ListBox);
}

// Yields 0 when there is no terminal or r lies outside 0 to RegCount - 1. For example, with
// RegCount 300, Reg(300) and Reg(-1) both return 0. The unsigned cast comes only after r >= 0 has
// been checked, and the value is cut to 16 bits.
uint16_t TSmallPage::Reg(int r) const {
  return Host.Terminal() && r >= 0 && static_cast<uint32_t>(r) < Host.Terminal()->RegCount
             ? static_cast<uint16_t>(Host.Terminal()->RegImage[r])
             : 0;
}

// For base "J7_K1tn" this looks up "J7_K1tn_L", "J7_K1tn_T" and "J7_K1tn_G" on the main window.
small_pages::EditRow TSmallPage::Edit(const String& base) const {
  return {Host.Window().Find<TLabel>((base + "_L").c_str()), Host.Window().Find<TEdit>((base + "_T").c_str()),
          Host.Window().Find<TCSpinButton>((base + "_G").c_str())};
}

small_pages::ListRow TSmallPage::List(const String& base) const {
  return {Host.Window().Find<TLabel>((base + "_L").c_str()), Host.Window().Find<TComboBox>((base + "_B").c_str())};
}

// Each Request method only passes its command number to Host.ReadPage. Showing the result is a
// separate Show handler.
void TSmallPage::RequestJ7Config() { Host.ReadPage(J7ConfigRead); }
void TSmallPage::RequestJ7Group1() { Host.ReadPage(J7Group1Read); }
void TSmallPage::RequestJ7Group2() { Host.ReadPage(J7Group2Read); }
void TSmallPage::RequestKPDNConfig() { Host.ReadPage(KpdnConfigRead); }
void TSmallPage::RequestKPDNSettings() { Host.ReadPage(KpdnSettingsRead); }
void TSmallPage::RequestUXConfig() { Host.ReadPage(UXPageRead); }
void TSmallPage::RequestVT21Settings() { Host.ReadPage(VT21SettingsRead); }



