#pragma once
// The measurement and control page (TabSheet2 "Измерения и Контроль"): its
// controls, the layout per variant, the refresh from the register image and
// the operator commands sent from it.
//
// Every control is created with its form name and owned by the main window,
// so Form1->Find<TLabel>("M5IA") reaches it as well as the members below.
// Rows that come in numbered families are arrays indexed by their number
// (index 0 unused): M5LED[16] is `M5LED16`, KL_N[16] is `K17_N`.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/page.h"
#include "platform/text.h"
#include "vcl/extctrls.h"
#include "vcl/stdctrls.h"

class TTimer;

class TMeasurePage : public TMainPage {
 public:
  explicit TMeasurePage(TPageHost& host);
  ~TMeasurePage() override;
  void ForgetTerminal() override;
  void OnEmulationSwitched() override;
  void ShowStartOfStages(bool withGroups);
  void OnTerminalOpened(const TerminalOpened& t) override;
  void OnEmulatedOpeningEnd() override;
  void OnRefreshDone(const RefreshDone& r) override;

  // ---- Operations other parts of the window call ----------------------

  // Redraws the page from the open terminal's register image. Also the
  // host's redraw of the measurement page.
  void InputOutput();
  // Layout per variant (reads DeviceType): 0 full page, 1 compact page of
  // J3, VT22 and VT21; any other mode only the common placement.
  void Setting_LED_K_DI(int mode);
  // Shows the line-voltage block: 1 without the 3U0 row, otherwise with it.
  void ShowVoltageBlock(int mode);
  // M5 family: removes the voltage block; the M5 names of LEDs 13 to 16.
  void Setting_M5();
  // Rows and blocks shown or hidden together per variant.
  void I2Row(bool on);
  void IBRow(bool on);
  void VoltageRows(bool on);
  void GroupChoice(bool available);
  // The page's part of the configuration pages' set-up of the variant.
  void ConfigPagesPart(int code);
  void ConfigPagesPartKeepingGroup(int code);
  void SettingsReduction();
  void CabinetLayoutFirst();
  void CabinetLayoutRest();
  void RegulatorLayout();
  // UX: the sound switch in place of the oscillograph start, no group choice
  // (after the UX pages' set-up, which lays out this page).
  void UXControls();
  // Puts the page back to how it stood at start-up: the caption, visibility
  // and position of every control, and the refresh state. Every opening calls
  // it first, so nothing of the terminal opened before stays on the page.
  void RestoreDesignState();

  // Operator commands (handlers of the page's controls, callable directly).
  void SetOutput(int k);  // relay KL(k + 1), k 0 to 15
  void SpeedButton10Click(TObject* Sender);  // acknowledge
  void VV_EnClick(TObject* Sender);
  void AllowClick(TObject* Sender);
  void VV_Rele_CloseClick(TObject* Sender);
  void VV_Rele_OpenClick(TObject* Sender);
  void Osscillog_StartClick(TObject* Sender);
  void SettingGroupChange(TObject* Sender);
  void Button2Click(TObject* Sender);  // clock synchronisation

  // Phasor diagrams (vectors.cpp): both pictures and the four scale labels
  // from the PhasorBlock of the image, with the page's reference angle.
  void DrawVectorDiagrams();
  // Fills the fifteen colour boxes and selects their start entries.
  void InitVectorColorBoxes();
  // Value label of the phasor (a vertical, b horizontal) against the current
  // VectorRefAngle: "12,34 A -90 гр." or "-".
  String FormatVectorText(int a, int b, const String& unit, double factor, int multiplier);
  // Clears the box and adds the eight phasor colours, selecting index.
  static void FillColorBox(TColorBox* box, int index);
  // The colour dialog of phase A, B or C; scale bar change.
  void FR5_IASettingClick(TObject* Sender);
  void Button1Click(TObject* Sender);
  void Button3Click(TObject* Sender);
  void FR5ScrollBarIChange(TObject* Sender);

  // ---- Controls ---------------------------------------------------------
  TScrollBox* MeasureScroll;

  // Measurement row.
  TGroupBox *GroupBox1, *Current, *Voltage, *Ugol;
  TLabel *IAL, *IBL, *ICL, *I0L, *I2L;
  TLabel *M5IA, *M5IB, *M5IC, *M5I0, *M5I2;
  TLabel *IA_IN, *IB_IN, *IC_IN, *I0_IN, *I2_IN;
  TLabel *IAnL, *IBnL, *ICnL, *I2nL;
  TLabel *M5IAn, *M5IBn, *M5ICn, *M5I2n;
  TLabel *IA_INn, *IB_INn, *IC_INn, *I2_INn;
  TLabel *I0_R_L, *M5I0_R, *I0_R_IN;
  TLabel *UABL, *UBCL, *UCAL, *U0L, *U2L;
  TLabel *UAB, *UBC, *UCA, *U0, *U2;
  TLabel *UAB_IN, *UBC_IN, *UCA_IN, *U0_IN, *U2_IN;
  TLabel *UAL, *UBL, *UCL, *UA, *UB, *UC, *UA_IN, *UB_IN, *UC_IN;
  TLabel *Ia_Ubc_L, *Ib_Uca_L, *Ic_Uab_L;
  TLabel *Ia_Ubc1_L, *Ib_Uca1_L, *Ic_Uab1_L, *Ia_Ubc2_L, *Ib_Uca2_L, *Ic_Uab2_L;
  TLabel *Ia_Ubc3_L, *Ib_Uca3_L, *Ic_Uab3_L;
  TLabel *Ia_Ubc_D, *Ib_Uca_D, *Ic_Uab_D, *Ia_Ubc_I, *Ib_Uca_I, *Ic_Uab_I;
  TLabel *I0_U0_L, *I0_U0_D, *I0_U0_I, *I0_U0_R_L, *I0_U0_R_D, *I0_U0_R_I;

  // Relays, telecontrol and breaker.
  TGroupBox* GroupBox2;
  TSpeedButton* Allow;
  TLabel* Allaw_L;
  TSpeedButton *VV_En, *VV_Rele_Close, *VV_Rele_Open;
  TLabel* VV_En_L;
  std::array<TLabel*, 17> KL_L{};         // K1_L .. K16_L
  std::array<TSpeedButton*, 17> M5K{};    // M5K1 .. M5K16
  std::array<TLabel*, 17> KL_N{};         // K1_N .. K15_N, K17_N

  // Clock, setting group, acknowledge.
  TGroupBox* GroupBox3;
  TEdit *M5_Year, *M5_Month, *M5_Day, *M5_Hour, *M5_Minute, *M5_Second;
  TCheckBox* HandleSynchr;
  TButton* Button2;
  TSpeedButton* SpeedButton10;
  TLabel* Label84;
  TSpeedButton* Osscillog_Start;
  TLabel* Osscillog_Start_L;
  TLabel* M5_GroupLabel;
  TComboBox* SettingGroup;
  // Last short circuit of VT21 and VT22.
  TLabel *VT21kz_L, *VT21kz_T, *VT21kz_I, *VT21kzN_L, *VT21kzN_T, *VT21kzN_I, *Type_L, *Type_T;

  // LEDs 1 to 16; 17 and 18 in WW_State; M5LED17_2 in WW_State_2.
  TGroupBox *GroupBox4, *WW_State, *WW_State_2;
  std::array<TLabel*, 19> LED_L{};      // LED1_L .. LED18_L
  std::array<TPaintBox*, 19> M5LED{};   // M5LED1 .. M5LED18
  std::array<TLabel*, 19> LED_N{};      // LED1_N .. LED18_N
  TPaintBox* M5LED17_2;

  // Discrete inputs: 1 to 8 in GroupBox8, 9 to 13 in Dop_in_out, 14 to 18 in
  // Dop_in_out_2 (with relays 9 to 12 and 13 to 16); SInput holds 1 to 14 of
  // M7 and UX.
  TGroupBox *GroupBox8, *Dop_in_out, *Dop_in_out_2, *SInput;
  std::array<TLabel*, 19> DI_L{};       // DI_1_L .. DI_18_L
  std::array<TPaintBox*, 19> M5DI{};    // M5DI01 .. M5DI18
  std::array<TLabel*, 19> DI_N{};       // DI_1_N .. DI_18_N
  std::array<TLabel*, 15> SDI_L{};      // SDI_1_L .. SDI_14_L
  std::array<TPaintBox*, 15> SDI{};     // SDI01 .. SDI14
  std::array<TLabel*, 15> SDI_N{};      // SDI_1_N .. SDI_14_N
  TPaintBox *PaintBox1, *PaintBox2, *SVarVkl, *SVarOtkl;  // input legends

  // Tap-changer counters and blockings (J7).
  TGroupBox *Kol_Perkl, *G_Block;
  TLabel *Kol_Perkl_T, *Kol_Perkl_7_T, *ErrorDevice_L;
  std::array<TPaintBox*, 16> BlockPictures{};  // by bit: C_PrivNeposh_P .. C_BrockDevice_P

  // Cabinet monitor states (KPDN7L).
  TGroupBox* KPDN_state;
  TPaintBox *UBolUmax_S, *UmenUmin_S, *IBolImax_S, *ImenImin_S, *RizmenRizmin_S;
  TPaintBox *Norma_Kpdn, *Avar_Kpdn, *PAvar_Kpdn;

  // Last fault.
  TGroupBox* LastAvarija;
  TLabel *Name_Av, *Value_Av, *Ed_Izm;

  // Stage starts (MN5 family, FR5): stage i 0..9 is МТЗ1..МТЗ4, ЗНЗ1, ЗНЗ2,
  // ОБР1, ОБР2, ЗМН1, ЗМН2.
  TGroupBox* MN5_Defence;
  std::array<TPaintBox*, 10> StageStart{};   // MN5_MTZ1_Z_V ..
  std::array<TLabel*, 10> StageName{};       // MN5_MTZ1_Z_L ..
  std::array<TLabel*, 10> StageGroup{};      // MN5_MTZ1_Z_Group ..
  TPaintBox *MN5_VK_Z_V, *MN5_OTK_Z_V;

  // Phasor groups.
  TGroupBox *FR5Vector, *MN5Vector, *FR5_DTDiagr, *FR5_DoDiagr;
  TLabel *DT_Iavn_data, *DT_Iann_data, *DT_Iad_data, *DT_Ibvn_data, *DT_Ibnn_data, *DT_Ibd_data;
  TLabel *DT_Icvn_data, *DT_Icnn_data, *DT_Icd_data, *DT_I0r_data, *DT_I0i_data, *DT_U0_data;

  // Phasor pictures, scale bars and their labels (vectors.cpp).
  TPaintBox *FR5_DTDiagrPic, *FR5_DoDiagrPic;
  TScrollBar *FR5ScrollBarI, *FR5ScrollBarB, *FR5ScrollBarI0, *FR5ScrollBarB0;
  TLabel *FR5ScrollBarIDat, *FR5ScrollBarBDat, *FR5ScrollBarI0Dat, *FR5ScrollBarB0Dat;
  TLabel *FR5ScrollBarIDat_L, *FR5ScrollBarI0Dat_L;
  // MN5/M57 phasors, by row of MN5VectorRows (IA IB IC UA UB UC UAB UBC UCA
  // U0 I0и I0р): check box, colour box, caption label, value label.
  static constexpr int MN5VectorCount = 12;
  std::array<TCheckBox*, MN5VectorCount> MN5VectorEn{};
  std::array<TColorBox*, MN5VectorCount> MN5VectorColor{};
  std::array<TLabel*, MN5VectorCount> MN5VectorCaption{};
  std::array<TLabel*, MN5VectorCount> MN5VectorData{};
  TCheckBox* MN5GraffSumm;
  // FR5 phasors.
  TCheckBox *FR5IAEn_c, *FR5IBEn_c, *FR5ICEn_c, *FR5U0En_c, *FR5I0iEn_c, *FR5I0rEn_c;
  TColorBox *FR5U0En_B, *FR5II0iEn_B, *FR5I0rEn_B;
  TButton *FR5_IASetting, *Button1, *Button3;  // "Настройка IA", "... IB", "... IC"
  TCheckBox *FR5VectorEn, *FR5GraffSumm;

  // Controls of pages built after this one that its layout, refresh and
  // commands touch: each of those pages hands its own over when it is built
  // (null while the page is not built).
  struct LaterPageControls {
    std::array<TComboBox*, 14> VD_In_B{};  // VD_In_7_B .. VD_In_13_B of the M5 configuration
    TControl* Label5 = nullptr;             // the M5 configuration's footnote
    TPaintBox* PaintBox3 = nullptr;         // the MN5 direction diagrams of groups 1 and 2
    TPaintBox* PaintBox3_2 = nullptr;
    std::array<TComboBox*, 2> J7_Ikomp_B{};  // J7_Ikomp_1_B, J7_Ikomp_2_B of the J7 group pages
    TLabel* Writte_VT21 = nullptr;          // status of the VT21 settings page
    TLabel* OScPovtStart_L = nullptr;       // repeat start of the oscillograph page
    TComboBox* OScPovtStart_B = nullptr;
  } Later;
  TComboBox* ConfigInputCombo(int n) const { return n >= 7 && n <= 13 ? Later.VD_In_B[n] : nullptr; }
  TPaintBox* DirectionPicture(int group) const {
    return group == 1 ? Later.PaintBox3 : group == 2 ? Later.PaintBox3_2 : nullptr;
  }
  // Hides the setting-group choice (variants without one).
  void HideGroupChoice();
  // The entry of the choice the refresh shows the fault data of (VT21).
  void SetShownGroupEntry(int entry);

  // State of the refresh kept between calls (start at zero).
  uint16_t BlinkPhase = 0;
  uint16_t ShownGroupMN5 = 0;
  uint16_t ShownGroupFR5 = 0;
  uint16_t ShownGroupValue = 0;

  // The entry of SettingGroup the refresh shows (a short circuit or the
  // date), as the last command or set-up chose it.
  int SettingGroupIndex = 0;
  // The phasor diagrams: the reference phasor of the redraw, and per phase
  // (A, B, C) four settings (LV colour, HV colour, Iд colour, Iд shown) that
  // the colour dialog edits.
  double VectorRefAngle = 0;
  uint8_t VectorRefValid = 0;
  std::array<int, 12> PhaseVectorSettings{1, 1, 2, 0, 1, 1, 2, 0, 1, 1, 2, 0};
  std::unique_ptr<TBitmap> VectorDiagramBitmap;
  // The clock block the worker writes (year, month-day, hour-minute, second).
  std::array<uint16_t, 4> ClockBlock{};

 private:
  void CreateControls();
  void StartControls();
  void CreateVectorControls();
  // Picture routines of the phasor diagrams (vectors.cpp).
  // Each reads and sets VectorRefAngle and VectorRefValid at once and adds
  // its arrows, with the values of the moment, to the strokes of a picture
  // drawn later.
  using PhasorStrokes = std::vector<std::function<void(TBitmap*)>>;
  void DrawPhaseVectors(PhasorStrokes& strokes);
  void DrawZeroSeqVectors(PhasorStrokes& strokes);
  void DrawFR5CurrentVectors(PhasorStrokes& strokes);
  void DrawFR5ZeroSeqVectors(PhasorStrokes& strokes);
  // One MN5/M57 phasor: gate, reference, arrow, value label.
  void DrawMN5Row(PhasorStrokes& strokes, int row, int64_t a, int64_t b);
  // One FR5 zero-sequence phasor: gate, reference, arrow.
  void DrawFR5ZeroSeqRow(PhasorStrokes& strokes, TCheckBox* on, TColorBox* colour,
                         TScrollBar* bar, int scaleTop, uint16_t reg);
  // Passes the gate (checked, magnitude above 10) and sets the reference
  // when none is set yet in this redraw.
  bool PhasorGate(TCheckBox* on, int64_t a, int64_t b);
  uint16_t PhasorReg(unsigned reg) const;
  void ShowColorDialog(int phase);
  // The operator commands: auto-update suspended (its state kept in saved)
  // while waiting for the worker to be idle; false, with auto-update
  // restored, when it did not become idle.
  bool SuspendAutoUpdate(uint8_t& saved);
  // The result of one direct frame: true on success; a failure shows
  // "Терминал не отвечает" and leaves auto-update off.
  bool DirectFrameDone(int result, uint8_t saved);
  // The password dialog, shown modally; true when the password was accepted.
  bool AskPassword();
  // The breaker coil, ON to close, OFF to open: permitted (register 129),
  // not in emulation, after the password.
  void BreakerCommand(bool close);

  // Each control of the page as it stood at start-up (taken at the first
  // RestoreDesignState).
  struct DesignState {
    TControl* control;
    String caption;
    TRect bounds;
    bool withCaption;
    bool visible;
  };
  std::vector<DesignState> design_;
  // The setting-group choice, which the set-ups fill per variant.
  std::vector<String> designGroups_;
  int designGroupIndex_ = -1;

};
