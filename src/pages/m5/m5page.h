#pragma once
// Settings pages of the M5 family: configuration (TabSheet3) and the two
// setting groups (TabSheet4, TabSheet5), for variant codes 0, 1 and 3 and the
// J3 terminal (code 2).
#include <array>
#include <cstdint>

#include "app/page.h"
#include "app/protocolrows.h"
#include "pages/m5/stagepanel.h"
#include "vcl/controls.h"

class TObject;
class TListBox;
class TComboBox;
class TButton;
class TEdit;
class TLabel;
class TGroupBox;
class TScrollBox;
class TCSpinButton;
class WriteBatch;

class TM5Page : public TMainPage {
 public:
  explicit TM5Page(TPageHost& host);
  void OnTerminalOpened(const TerminalOpened& t) override;
  void OnEmulatedOpeningEnd() override;
  void OnRefreshDone(const RefreshDone& r) override;

  // Configuration page (TabSheet3), rows in register order.
  TScrollBox* ScrollBox2;
  TGroupBox *Rele_setting, *LEDS_Inputs, *OutPut_INput, *Time_Inputs, *Invers_input;
  TLabel* Adress_Rele_L;  // 16
  TEdit* Adress_Rele_T;
  TCSpinButton* Adress_Rele_G;
  TLabel* Speed_RS485_L;  // 17
  TComboBox* Speed_RS485_B;
  TLabel* Time_trans_L;  // 45
  TComboBox* Time_trans_B;
  TLabel* Synchr_Time_L;  // 46
  TComboBox* Synchr_Time_B;
  TLabel* M5_KoefTT;  // 80 (J3: 81)
  TEdit* M5_KoefTT_T;
  TCSpinButton* M5_KoefTT_G;
  TLabel* Type_dim_L;  // 80, J3
  TComboBox* Type_dim_B;
  TLabel* M5_KoefTTO;  // 81
  TEdit* M5_KoefTTO_T;
  TCSpinButton* M5_KoefTTO_G;
  TLabel* M5_KL3;  // 83
  TComboBox* M5_KL3_B;
  std::array<TLabel*, 13> InversInputL;  // Invers_input1_L .. 13: bits of 84
  std::array<TComboBox*, 13> InversInputB;
  TLabel* Sim_Time_L;  // 85
  TEdit* Sim_Time_T;
  TCSpinButton* Sim_Time_G;
  TLabel* Dempf_TIme_L;  // 96
  TEdit* Dempf_TIme_T;
  TCSpinButton* Dempf_TIme_G;
  std::array<TLabel*, 7> InputTimeL;  // M5_DI7_T .. M5_DI13_T: 102 .. 108
  std::array<TEdit*, 7> InputTimeT;   // M5_T_DI7_T ..
  std::array<TCSpinButton*, 7> InputTimeG;
  std::array<TLabel*, 12> RelayTimeL;  // T_KL_1_L .. T_KL_12_L: 112 .. 123
  std::array<TEdit*, 12> RelayTimeT;
  std::array<TCSpinButton*, 12> RelayTimeG;
  TLabel* VV_En_L_P_L;  // 128
  TComboBox* VV_En_L_P_B;
  TLabel* NetControlRS854_L;  // 129
  TComboBox* NetControlRS854_B;
  TLabel* VD_In_4_L;  // 131
  TComboBox* VD_In_4_B;
  std::array<TLabel*, 8> RelayModeL;  // KL1_R_L .. KL8_R_L: bits of 131 (J3)
  std::array<TComboBox*, 8> RelayModeB;
  std::array<TLabel*, 7> InputActionL;  // VD_In_7_L .. VD_In_13_L: 134 .. 140
  std::array<TComboBox*, 7> VD_In_B;
  std::array<TLabel*, 7> ExtraRelayL;  // OutPut_INput_7_L ..: 150 .. 156
  std::array<TComboBox*, 7> ExtraRelayB;
  TLabel* Invers_input_L;
  TComboBox* Invers_input_B;
  TButton* SaveConf;
  TLabel* Writte_Conf;
  TButton* New_parol;
  TLabel* Label5;

  // Setting-group pages: TabSheet4 (group 1, J3) and TabSheet5 (group 2).
  StagePanel Group1, Group2;
  TListBox* ListBox1;  // Group1.list
  TListBox* ListBox2;  // Group2.list

  // Prepares the configuration and setting controls for DeviceType (the
  // argument is not read).
  void SetupConfigPages(int unused);
  void InitConfLists();
  // Both, as a terminal's opening and some refreshes run them.
  void ConfigPages();
  // Configuration and setting groups from the register image.
  void ShowSettings(int type);
  void ConfigPageReduction();
  void J7DisableConfig();
  void J7HideConfig(bool withSync);
  void SaveSet1Gate(bool open);
  void RequestConfRead();
  void ShowConf();
  void SaveConfClick(TObject* Sender);
  void M5_KoefTT_TKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void ListBox1Click(TObject* Sender);
  void ListBox2Click(TObject* Sender);
  void RequestGroup1Read();
  void RequestGroup2Read();
  // Fill the page for a stage from the image; any stage may be passed.
  void ShowGroup1Stage(int stage);
  void ShowGroup2Stage(int stage);
  void SetupStageFields();
  // kind: 0 ЗНЗ, 1 МТЗ, 2 АПВ 1, 3 ОБР.
  void LoadGroup1StagePage(int kind, int stage);
  void LoadGroup2StagePage(int kind, int stage);
  // The selected stage's pairs into the batch; kind: 0 МТЗ, 1 ЗНЗ, 2 ОБР,
  // 3 АПВ 1, 5 АПВ 2, 6 УРОВ. False when a field does not convert.
  bool QueueGroup1Stage(int kind, WriteBatch& batch);
  bool QueueGroup2Stage(int kind, WriteBatch& batch);
  // group 0: the first group (TabSheet4), any other value the second.
  void ShowJ3Group(int index, int group);
  void ListBox1DrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
  void ListBox2DrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
  // group 0 or 1; field 0 current, 1 time, 2 acceleration time.
  void SetupDiap(int group, int field, bool down);
  void SaveSet1Click(TObject* Sender);
  void SaveSet2Click(TObject* Sender);
  void MTZ_Worck_BKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void MTZ_Worck_B_1KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);

  // A two-entry list and one bit of a word.
  static void ComboFromBit(TComboBox* combo, uint16_t word, int bit);
  // False, word unchanged, when the list shows no item.
  static bool BitFromCombo(const TComboBox* combo, uint16_t& word, int bit);

  // Rows of the settings protocol from these pages' controls: the M5
  // configuration before the oscillograph's rows and after them, and J3's.
  enum class ProtocolPart { M5ConfigurationHead, M5ConfigurationTail, J3Configuration };
  ProtocolItems ProtocolRows(ProtocolPart part) const;
  // The stage editor's fields of group 1 (or 2), in StageRow order from
  // RowWorck to RowDopOutRele.
  ProtocolItems ProtocolStageFields(bool second) const;

  // Thread commands of these pages.
  static constexpr int ConfigRead = 1;
  static constexpr int Group1Read = 2;
  static constexpr int Group2Read = 3;

 private:
  void CreateConfigPage();
  // The rows of the two input-action groups one under the other, a marked
  // caption on two lines taking a taller row; the second group under the first.
  void StackInputActionRows();
  void WireConfigPage();
  bool SaveM5Branch(WriteBatch& batch, bool link);
  bool SaveJ3Branch(WriteBatch& batch, bool link);
  void ShowStage(StagePanel& p, int stage);
  void LoadStage(StagePanel& p, int kind, int stage);
  void DrawStageItem(StagePanel& p, int index, const TRect& rect, TOwnerDrawState state);
  void StepJ3OrDiap(int field, bool down);
  void WireStagePanel(StagePanel& p);
  bool QueueStage(StagePanel& p, int queueKind, WriteBatch& batch);
  void CommitAndWrite(const WriteBatch& batch, StagePanel& p);
  void SaveStage(StagePanel& p);
  void SaveJ3Stage();
};
