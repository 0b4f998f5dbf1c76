#pragma once
// Pages of the smaller variants: J7 (TabSheet13, TabSheet8, TabSheet9), KPDN
// (TabSheet15, TabSheet16), M7 (TabSheet20, TabSheet21), UX (TabSheet22) and
// the VT21 settings (TabSheet12). One source file per variant.
#include <array>
#include <cstdint>

#include "app/page.h"
#include "app/protocolrows.h"
#include "pages/small/fields.h"

class TListBox;
class TButton;
class TGroupBox;
class TSpeedButton;

class TSmallPage : public TMainPage {
 public:
  explicit TSmallPage(TPageHost& host);
  void OnTerminalOpened(const TerminalOpened& t) override;
  void OnRefreshDone(const RefreshDone& r) override;
  void OnConfigListsFilled() override;
  // The variant's configuration and settings from the register image.
  void ShowSettings(const OpenTerminal& r);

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

  // Saves (also run by Enter in the pages' fields).
  void J7_Conf_saveClick(TObject* Sender);
  void J7_Save_1Click(TObject* Sender);
  void J7_Save_2Click(TObject* Sender);
  void Save_Conf_KPDNClick(TObject* Sender);
  void Save_Ust_KPDNClick(TObject* Sender);
  void Save_VT21Click(TObject* Sender);
  void VT21_Diap_MTZ_BChange(TObject* Sender);
  void SSave_ConfClick(TObject* Sender);
  void M57_Conf_WritteClick(TObject* Sender);
  void WriteM57Config();
  // Words of the M7 configuration page from their check boxes, and back.
  uint16_t M57ConfOutputReleMask() const;
  uint16_t M57NCVOOutputReleMask() const;
  uint16_t M57ConfInputDIMask() const;
  void SetM57ConfOutputRele();
  void SetM57NCVOOutputRele();
  // M7 settings page.
  void M57ListBoxDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
  void M57ListBoxClick(TObject* Sender);
  // The function editor beside the list: the panel and its builder for a
  // row of the list.
  TGroupBox* M57_Setting_Group = nullptr;
  void M57ListBoxMacke(int row);
  void M57HideEmptySettingRows();
  void M57SaveSetClick(TObject* Sender);
  uint16_t M57OutputReleMask() const;
  uint16_t M57LSHReleMask() const;
  // UX reset options: bits 0 to 2 of the register in three boxes; the image
  // keeps only those bits, and never 0.
  void SSetOption3(int reg, TCheckBox* first, TCheckBox* second, TCheckBox* third);
  static uint16_t SGetOption3(const TCheckBox* first, const TCheckBox* second, const TCheckBox* third);
  // Enables field and label when the box is checked; otherwise disables the
  // label only.
  static void EnableByCheck(TLabel* label, TWinControl* field, TCheckBox* box);

  // J7 configuration page.
  struct J7ConfigControls {
    TGroupBox* J7_Connection;
    TButton* J7_Conf_save;
    TSpeedButton* SpeedButton2;
    TLabel* J7_save_Visibl;
  } J7Conf{};
  // J7 setting group pages; index 0 is group 1U, 1 is group 2U.
  struct J7GroupControls {
    TButton* Save;
    TLabel* Visibl;
  };
  std::array<J7GroupControls, 2> J7Group{};

  // KPDN pages.
  struct KpdnControls {
    TGroupBox* GroupBox7;
    TButton* Save_Conf_KPDN;
    TButton* Save_Ust_KPDN;
    TLabel* KPDN_Conf_Writte;
    TLabel* KPDN_Ust_Writte;
    TSpeedButton* SpeedButton3;
  } Kpdn{};

  // VT21 page.
  struct VT21Controls {
    TButton* Save_VT21;
    TLabel* Writte_VT21;
  } VT21{};

  // M7 configuration page.
  struct M7Controls {
    TButton* M57_Conf_Writte;
    TLabel* M57_Conf_Writte_L;
    TButton* M57SaveSet;
    TLabel* M57Writte;
  } M7{};

  // UX page.
  struct UXControls {
    TButton* SSave_Conf;
    TLabel* SSave_Conf_L;
  } UX{};

  // The numbers of their sheets (TabSheet<n>).
  static constexpr int M5Group1Sheet = 4;
  static constexpr int J7ConfigSheet = 13;
  static constexpr int J7Group1Sheet = 8;
  static constexpr int J7Group2Sheet = 9;
  static constexpr int KpdnConfigSheet = 15;
  static constexpr int KpdnSettingsSheet = 16;
  static constexpr int M7ConfigSheet = 20;
  static constexpr int M7SettingsSheet = 21;
  static constexpr int UXSheet = 22;
  static constexpr int VT21Sheet = 12;

  // Rows of the settings protocol from these pages' controls.
  enum class ProtocolPart {
    J7Configuration, J7Group1, J7Group2, KPDNConfiguration, KPDNThresholds,
    UXInversions, UXAlgorithms, UXNetwork, UXSettings, M7General
  };
  ProtocolItems ProtocolRows(ProtocolPart part) const;
  // The M7 configuration's check boxes: the blocks of inputs DI3 to DI11,
  // then the signal relays, the closed-contact relays and the start inputs.
  std::vector<ProtocolBoxes> M7ProtocolBoxes() const;
  // The M7 function editor: its title, the relay row's group box, the fields
  // (label, value) and the relay boxes, in protocol order.
  struct M7ProtocolEditor {
    const TControl* title;
    const TControl* relayGroup;
    ProtocolItems fields;
    std::vector<const TCheckBox*> relays;
  };
  M7ProtocolEditor M7ProtocolEditorRows() const;

 private:
  uint16_t Reg(int r) const;
  void CreateJ7Pages();
  void CreateKpdnPages();
  void CreateVT21Page();
  void CreateUXPage();
  void CreateM7ConfigPage();
  void CreateM7SettingsPage();
  void CreateM7Editor();
  void ShowJ7Group(int group);
  void SaveJ7Group(int group);
  void RegisterPageHandlers();

  // Rows by their base name, reached by name on the form (the controls are
  // created once and owned by the main window).
  small_pages::EditRow Edit(const String& base) const;
  small_pages::ListRow List(const String& base) const;
};
