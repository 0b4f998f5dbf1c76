#include "pages/small/smallpage.h"

#include "app/mainform.h"
#include "app/pagerequest.h"
#include "pages/m5/m5page.h"
#include "pages/measure/measurepage.h"
#include "pages/mn5/mn5page.h"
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

constexpr const char* kVT21Faults[] = {
    "первое КЗ",  "второе КЗ",  "третье КЗ",  "четвертое КЗ", "пятое КЗ",
    "шестое КЗ", "седьмое КЗ", "восьмое КЗ", "последнее КЗ", "текущая дата",
};

}  // namespace

TSmallPage::TSmallPage(TForm1& main) : TMainPage(main) {
  M57ListBox = new TListBox(&main);
  M57ListBox->SetName("M57ListBox");
  M57ListBox->SetParent(main.TabSheet21);
  M57ListBox->SetBounds(8, 8, 180, 440);
}

void TSmallPage::RequestJ7Config() { RequestPageRead(Main, J7ConfigRead); }
void TSmallPage::RequestJ7Group1() { RequestPageRead(Main, J7Group1Read); }
void TSmallPage::RequestJ7Group2() { RequestPageRead(Main, J7Group2Read); }
void TSmallPage::RequestKPDNConfig() { RequestPageRead(Main, KpdnConfigRead); }
void TSmallPage::RequestKPDNSettings() { RequestPageRead(Main, KpdnSettingsRead); }
void TSmallPage::RequestUXConfig() { RequestPageRead(Main, UXPageRead); }
void TSmallPage::RequestVT21Settings() { RequestPageRead(Main, VT21SettingsRead); }

// The fillers and lists come with the pages' own controls.
void TSmallPage::ShowJ7Config() {}
void TSmallPage::ShowJ7Group1() {}
void TSmallPage::ShowJ7Group2() {}
void TSmallPage::ShowKPDNConfig() {}
void TSmallPage::ShowKPDNSettings() {}
void TSmallPage::ShowM57Config() {}
void TSmallPage::ShowUXConfig() {}
void TSmallPage::ShowVT21Settings() {}
void TSmallPage::FillJ7ConfigLists() {}
void TSmallPage::FillUXConfigLists() {}

void TSmallPage::FillM57Lists() {
  Main.Reestr->SetColCount(5);
  if (auto* m5 = Main.Page<TM5Page>()) m5->SetupConfigPages(0);
  if (auto* measure = Main.Page<TMeasurePage>()) measure->Setting_LED_K_DI(0);
  ShowM57Config();
  if (auto* mn5 = Main.Page<TMN5Page>()) mn5->M57ListBoxMacke(M57ListBox->ItemIndex());
}

void TSmallPage::FillVT21SettingLists(uint16_t) {
  if (auto* group = Main.Find<TComboBox>("SettingGroup")) {
    group->Items()->Clear();
    for (const char* text : kVT21Faults) group->Items()->Add(text);
    Main.SettingGroupIndex = 9;
    group->SetItemIndex(9);
  }
}
