// The small pages' part of opening and refreshing a terminal.
#include "app/pagehost.h"
#include "link/modbus.h"
#include "vcl/comctrls.h"
#include "vcl/forms.h"
#include "app/modeltable.h"
#include "app/named.h"
#include "pages/measure/measurepage.h"
#include "pages/small/smallpage.h"

// M7 and UX share the M57 fill and show, and UX then fills and shows its own page as well. Each
// Fill runs before its Show so the lists exist before items are selected. Types not listed here do
// nothing.
void TSmallPage::ShowSettings(const OpenTerminal& r) {
  switch (r.Type) {
    case DevJ7:
      ShowJ7Config();
      ShowJ7Group1();
      ShowJ7Group2();
      break;
    case DevVT21:
      // The lists depend on register 5 of the opened terminal, so they are rebuilt before the
      // values are shown.
      FillVT21SettingLists(r.Reg(5));
      ShowVT21Settings();
      break;
    case DevKPDN7L:
      ShowKPDNConfig();
      ShowKPDNSettings();
      break;
    case DevM7:
      FillM57Lists();
      ShowM57Config();
      break;
    case DevUX:
      FillM57Lists();
      ShowM57Config();
      FillUXConfigLists();
      ShowUXConfig();
      break;
    default:
      break;
  }
}

void TSmallPage::OnRefreshDone(const RefreshDone& r) {
  const NamedControls c(Host.Window());
  switch (r.Type) {
    case DevJ7:
      c.SetVisible({"J7_Conf_save", "J7_Save_1", "J7_Save_2"}, r.GateOpen);
      // Over RS-485 (register 18) the connection choice is not offered.
      c.SetVisible({"J7_Connection"}, r.Reg(18) == 0);
      FillJ7ConfigLists();
      c.Hide({"J7_save_Visibl"});
      ShowSettings(r);
      break;
    case DevVT21:
      // The settings are shown only above 8. For example, register 5 = 8 leaves the page
      // untouched.
      if (r.Reg(5) > 8) ShowSettings(r);
      break;
    case DevKPDN7L:
      c.SetVisible({"SpeedButton3"}, !r.Emulated);
      ShowSettings(r);
      break;
    case DevM7:
    case DevUX:
      // An emulated M7 redraws its configuration and the editor for the selected row, passing -1
      // when there is no list box. An emulated UX goes straight to ShowSettings.
      if (r.Emulated) {
        if (r.Type == DevM7) {
          ShowM57Config();
          // The M7 stage editor of the selected row.
          M57ListBoxMacke(M57ListBox ? M57ListBox->ItemIndex() : -1);
          c.Hide({"M57_Modb_group"});
        }
      } else {
        // The save buttons follow the save gate.
        c.SetVisible({"M57_Conf_Writte", "M57SaveSet", "SSave_Conf"}, r.GateOpen);
        c.Hide({"M57_Modb_group"});
      }
      ShowSettings(r);
      if (r.Type == DevUX)
        if (auto* measure = Host.Page<TMeasurePage>()) measure->UXControls();
      break;
    default:
      break;
  }
}

// Acts only for a J7 terminal and only once Refreshed is set. Every other case returns at once.
void TSmallPage::OnTerminalOpened(const TerminalOpened& t) {
  // The emulated J7 after its first refresh.
  if (!t.Refreshed || t.Type != DevJ7) return;
  FillJ7ConfigLists();
  NamedControls(Host.Window()).Hide({"J7_Connection", "J7_save_Visibl"});
}
