#pragma once
// Pages of the smaller variants: J7 (TabSheet13, TabSheet8, TabSheet9), KPDN
// (TabSheet15, TabSheet16), M7 (TabSheet20, TabSheet21), UX (TabSheet22) and
// the VT21 settings (TabSheet12). Only what opening a terminal, the refresh
// and the page requests call is here so far.
#include <cstdint>

#include "app/page.h"

class TListBox;

class TSmallPage : public TMainPage {
 public:
  explicit TSmallPage(TForm1& main);

  TListBox* M57ListBox;

  void RequestJ7Config();
  void RequestJ7Group1();
  void RequestJ7Group2();
  void RequestKPDNConfig();
  void RequestKPDNSettings();
  void RequestUXConfig();
  void RequestVT21Settings();

  void ShowJ7Config();
  void ShowJ7Group1();
  void ShowJ7Group2();
  void ShowKPDNConfig();
  void ShowKPDNSettings();
  void ShowM57Config();
  void ShowUXConfig();
  void ShowVT21Settings();

  void FillJ7ConfigLists();
  void FillUXConfigLists();
  // Also gives the fault journal five columns and lays out the M7 pages and
  // the measurement page for the variant.
  void FillM57Lists();
  // version: register 5 of the VT21.
  void FillVT21SettingLists(uint16_t version);
};
