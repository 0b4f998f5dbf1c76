#pragma once
// Pages of the MN5 family (codes 8 MN5, 10 FR5, 11 M57): the configuration
// page (TabSheet17) with its set-up, fillers, step buttons and section save,
// and the function lists of both setting groups (TabSheet18, TabSheet19).
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <unordered_map>
#include <vector>

#include "app/helpers.h"
#include "app/page.h"
#include "app/protocolrows.h"
#include "vcl/types.h"

class TObject;
class TListBox;
class TControl;
class TGroupBox;
class TScrollBox;
class TCSpinButton;
class TButton;
class TBitmap;
class TSpeedButton;

class TCanvas;

// The texts of the direction diagram and where they stand.
struct DiagramAxisText {
  const char* text;
  TRect box;
  TPoint mark;  // its degree mark
};
struct DiagramAngleText {
  const char* sub;
  int subDy;
  String value;
  int valueDx;
  TPoint at;  // the phi's anchor
  TRect box;  // all the label covers
};
struct DiagramTexts {
  std::vector<DiagramAxisText> axes;
  std::vector<DiagramAngleText> angles;
};
// In c's font: the four axis marks, then the labels of the zone's ends (e, s
// degrees) and of the maximum sensitivity (angleText) at their angles in
// radians, each moved off the texts placed before it.
DiagramTexts PlaceDiagramTexts(TCanvas* c, int e, int s, const String& angleText, double end, double start,
                               double sensitivity);

class TMN5Page : public TMainPage {
 public:
  explicit TMN5Page(TPageHost& host);
  ~TMN5Page() override;
  void OnTerminalOpened(const TerminalOpened& t) override;
  void OnRefreshDone(const RefreshDone& r) override;

  TListBox* MN5_ConfBox;
  TListBox* MN5ListBox;
  TListBox* MN5ListBox_2;

  // Configuration page frame.
  TScrollBox* ScrollBox3;  // fills TabSheet17
  TScrollBox* ScrollBox9;  // section area beside MN5_ConfBox
  TButton* MN5SaveConf;    // "Сохранить"
  TLabel* MN5Writte_Conf;  // "Запись"
  TSpeedButton* MN5SaveConfNew_parol;
  // Section boxes.
  TGroupBox *MN5AllSetConf, *MN5OutputDI, *MN5OutputKL, *MN5Net_Contr, *MN5Time,
      *MN5Conf_OutputRele, *MN5_OMP, *MN5_NameStat_Podstat;

  // One discrete input's group box: input DI(g - 4) in GroupBoxDIg.
  struct InputGroup {
    TGroupBox* Box = nullptr;
    TLabel* TimeL = nullptr;
    TEdit* TimeT = nullptr;
    TCSpinButton* TimeG = nullptr;
    CheckBoxes16 VD{};
    CheckBoxes16 KL{};
    TCheckBox *Invers = nullptr, *APV = nullptr, *UROV = nullptr, *UROVKL7 = nullptr,
              *Razr = nullptr, *LSHKL3 = nullptr, *LSHKL6 = nullptr;
    TComboBox* MTZ = nullptr;
    TComboBox* RezRab = nullptr;  // groups 7 to 11 only
  };
  static constexpr int FirstInputGroup = 7;
  static constexpr int InputGroupCount = 14;
  std::array<InputGroup, InputGroupCount> Inputs;
  InputGroup& Input(int group) { return Inputs[static_cast<size_t>(group - FirstInputGroup)]; }
  // The twelve relay boxes of MN5Conf_OutputRele by relay number (1..16;
  // null for KL1, KL2, KL5, KL8).
  std::array<TCheckBox*, 17> ConfRelay{};

  void SetupMN5Pages();
  void FillMN5EditorLists();
  void SetupFR5Pages();
  void FillFR5EditorLists();
  // Boxes 1 to 16 of one input group's LED row; absent boxes may be null.
  void ArrangeMatrixRow(const std::array<TControl*, 16>& boxes);
  void ArrangeInputGroup(const CheckBoxes16& vd, const CheckBoxes16& kl);
  void LayoutMN5RelayTimes();
  void MN5_ConfBoxClick(TObject* Sender);
  void PageControl1Resize(TObject* Sender);
  void FitSectionArea();
  void MN5ListBoxClick(TObject* Sender);
  void MN5ListBox_2Click(TObject* Sender);
  void RequestMN5Config();
  void ShowMN5Config();
  void ShowFR5Config();
  void MN5SaveConfClick(TObject* Sender);
  uint16_t MN5ConfOutputReleMask() const;
  // Loads of the shared controls, as the fillers run them for the section
  // shown: the relay boxes of MN5Conf_OutputRele from a RelayMask register,
  // the ZOCNEn pair from an input-number register (refill: items "Нет",
  // "DI3".."DI16" first) and the fault locator from registers 208 to 218.
  void FillRelayRowMasks(uint16_t reg);
  void LoadConfInputChoice(const char* caption, int reg, bool refill);
  void LoadFaultLocator();
  void MN5ListBoxMacke(int row);
  void MN5ListBox_2Macke(int row);
  // The input matrix rows of the variant laid out.
  void ArrangeMatrixRows(int type);
  // The configuration and both groups' editors from the register image.
  void ShowSettings(int type);

  // Function editors of group 1 (TabSheet18) and group 2 (TabSheet19).
  TGroupBox* MN5_Setting_Group = nullptr;
  TGroupBox* MN5_Setting_Group_2 = nullptr;
  TLabel* MN5Writte_1 = nullptr;  // "Запись" of the group saves
  TLabel* MN5Writte_2 = nullptr;
  void MN5SaveSet1Click(TObject* Sender);
  // The direction characteristic from the angle and zone-width texts.
  void DrawVect_diagr(TBitmap* bmp, TEdit* angleEdit, TEdit* widthEdit);
  // Draws the group's diagram and copies it onto PaintBox3 / PaintBox3_2 while
  // the group's page is in front.
  void RedrawDiagram(int group);
  void MN5SaveSet2Click(TObject* Sender);
  // A group-1 control's name on the panel of `group` (1 or 2).
  static String EditorName(const String& name, int group);
  // The StageBlock of a function row (10 for the АПВ 1 row, the group tail).
  static int FunctionBlock(int code, int row);
  // The row's function is on: drawn red in the function list.
  bool FunctionRowOn(int row, int groupOffset) const;
  void HideEmptySettingRows(int group);
  CheckBoxes16 EditorLeds(int group) const;

  // Clears each box but the pressed one.
  static void ExclusiveCheckVD(TObject* pressed, const CheckBoxes16& boxes);
  static void ExclusiveCheck(TObject* pressed, TCheckBox* a, TCheckBox* b);

  // A control of these pages by name (null when there is none).
  template <class T>
  T* Ctl(const String& name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : dynamic_cast<T*>(it->second);
  }
  // An editor control of `group` by its group-1 name, a literal: it is looked
  // up once and then found by the literal's address (the editor is rebuilt
  // for every function, and an export rebuilds it for every row).
  template <class T = TControl>
  T* EditorCtl(const char* name, int group) const {
    return dynamic_cast<T*>(EditorControl(name, group));
  }
  // Boxes stem1 .. stem16 of an editor row of `group` (null where absent).
  const std::array<TCheckBox*, 17>& EditorBoxes(const char* stem, int group) const;

  // ---- Rows of the settings protocol from these pages' controls --------
  enum class ProtocolPart { GeneralMN5, GeneralFR5, GeneralM57, Link485, InputGeneral, Clock, Choice, FaultLocator };
  ProtocolItems ProtocolRows(ProtocolPart part) const;
  // One input group's block: its group box and its rows in protocol order.
  // A row without a value is a check box (caption and value both the box);
  // the purpose row has no caption.
  struct ProtocolInputRow {
    const char* prefix;
    const TControl* caption;
    const TControl* value;
  };
  struct ProtocolInputBlock {
    const TControl* title;
    std::vector<ProtocolInputRow> rows;
  };
  ProtocolInputBlock ProtocolInput(int group) const;
  // Closing time, operating mode and drop-out delay of the relays given.
  std::array<ProtocolItems, 3> ProtocolRelayTimes(std::span<const int> relays) const;
  // The assignment boxes of MN5Conf_OutputRele, KL3 to KL16.
  std::vector<const TCheckBox*> ProtocolAssignment() const;
  // The function editor of group 1 or 2 (MN5, FR5): how each row is guarded
  // (a field by its label and value; a check-box row by its group box and
  // each box; a differential row also by FR5_Box), in protocol order.
  enum class ProtocolGuard { Field, Boxes, Fr5Field };
  struct ProtocolEditorRow {
    ProtocolGuard guard;
    const TControl* caption;  // label, or the group box of a check-box row
    const TControl* value;    // null for a check-box row
    std::vector<const TCheckBox*> boxes;
  };
  struct ProtocolEditor {
    const TControl* title;  // the editor's group box
    const TControl* fr5Box;
    std::vector<ProtocolEditorRow> rows;
  };
  ProtocolEditor ProtocolEditorRows(int group) const;
  // The M57 rows of the editor of group 1 or 2 in protocol order: a label
  // and its value, or a check-box row's group box and box.
  ProtocolItems ProtocolM57Rows(int group) const;

  // The numbers of its sheets (TabSheet17, 18, 19).
  static constexpr int ConfigSheet = 17;
  static constexpr int Group1Sheet = 18;
  static constexpr int Group2Sheet = 19;

  static constexpr int ConfigRead = 9;
  static constexpr int Group1Read = 10;
  static constexpr int Group2Read = 11;

 private:
  void CreateConfigPage();
  void CreateGroupEditor(int group);
  void BuildEditor(int group, int row);
  void SaveGroup(int group);
  void WireEditorSteps(int group);
  void DrawFunctionRow(TListBox* list, int index, const TRect& r, int groupOffset, TOwnerDrawState state);
  void FillEditorLists(bool fr5);
  void CreateGeneralSection();
  void CreateInputSection();
  void CreateInputGroup(int group, int top);
  void CreateOutputSection();
  void CreateSmallSections();
  void WireStepButtons();
  void WireEnterKey(TWinControl* root);
  void RegisterHandlers();
  // Puts every row a set-up may hide or move back to the design.
  void RestoreDesign();
  void PlaceRelayRowsAsDesigned();
  void FillCommonConfigLists(bool m57);
  void ShowSection(TGroupBox* box, int height);
  void LoadInputGroups(int lastGroup);
  void CaptionInputGroups(int lastGroup);

  template <class T>
  T* Make(TWinControl* parent, const String& name, int left, int top, int width, int height);
  TLabel* MakeLabel(TWinControl* parent, const String& name, const String& caption, int left,
                    int top);
  // Label, edit and spin button of one numeric row.
  void MakeNumberRow(TWinControl* parent, const String& label, const String& edit,
                     const String& spin, int top, int editLeft = 330);
  void MakeComboRow(TWinControl* parent, const String& label, const String& combo, int top,
                    int comboLeft = 330, int comboWidth = 150);

  std::unordered_map<String, TControl*> byName_;
  TControl* EditorControl(const char* name, int group) const;
  struct EditorLookups {
    std::unordered_map<const char*, TControl*> controls;
    std::unordered_map<const char*, std::array<TCheckBox*, 17>> boxes;
  };
  mutable std::array<EditorLookups, 2> editorLookups_;
};
