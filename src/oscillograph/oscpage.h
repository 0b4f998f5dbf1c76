#pragma once
// The oscillograph page (TabSheet7): the group "Параметры осциллографа" with
// registers 1280 to 1286, the oscillogram list (thread command 21) and the
// download of one oscillogram into a COMTRADE file set (thread command 22).
#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "app/page.h"
#include "oscillograph/listreader.h"
#include "oscillograph/oscstart.h"
#include "platform/text.h"
#include "vcl/types.h"

class TButton;
class TCheckBox;
class TComboBox;
class TCSpinButton;
class TEdit;
class TGroupBox;
class TLabel;
class TObject;
class TProgressBar;
class TSaveDialog;
class Tread_Modbus;

class TOscPage : public TMainPage {
 public:
  explicit TOscPage(TPageHost& host);
  void OnTerminalOpened(const TerminalOpened& t) override;
  void OnRefreshDone(const RefreshDone& r) override;

  TButton* OscButton;  // loads the oscillogram list
  TGroupBox* GroupBox6;
  TLabel* Oscillog_all_L;
  TEdit* Oscillog_all_T;
  TCSpinButton* Oscillog_all_G;
  TLabel* Oscillog_Befor_L;
  TEdit* Oscillog_Befor_T;
  TCSpinButton* Oscillog_Befor_G;
  TLabel* OScPovtStart_L;
  TComboBox* OScPovtStart_B;
  TGroupBox* OscEv_GROUP;
  TGroupBox* In_Oscillog_G;
  TGroupBox* MN5OscEv_GROUP;
  TGroupBox* MN5In_Oscillog_G;
  TButton* SaveOsc;
  TLabel* Osc_Wr;
  TProgressBar* OscillogBar;
  TSaveDialog* SaveDialog3;

  // Oscillograph start bit -> its check box (ConfigPagesPart).
  OscStartTable OscStartBoxes;
  // The file set the last download was saved as, without extension.
  String OscBasePath;

  // The page's part of the configuration pages' set-up: the start boxes of
  // the variant and the table of start bits behind them.
  void ConfigPagesPart(int code);

  void RequestOscSettings();
  // Fills the settings controls from registers 1280 to 1286.
  void ShowOscSettings();
  void Oscillog_all_GDownClick(TObject* Sender);
  void Oscillog_all_GUpClick(TObject* Sender);
  void Oscillog_Befor_GDownClick(TObject* Sender);
  void Oscillog_Befor_GUpClick(TObject* Sender);
  void SaveOscClick(TObject* Sender);
  // Enter in any control of the group, the list grid or the list button saves.
  void MTZ_1_S_CKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void OscButtonClick(TObject* Sender);
  void OscillogDblClick(TObject* Sender);

  // The start boxes the settings protocol copies, in its order: of the M5
  // family (mn5 false) or of the MN5 family, the stage triggers and the inputs.
  std::vector<const TCheckBox*> ProtocolTriggerBoxes(bool mn5) const;
  struct ProtocolInputBox {
    int input;  // DI number
    const TCheckBox* box;
  };
  std::vector<ProtocolInputBox> ProtocolInputBoxes(bool mn5) const;

  static constexpr int SettingsRead = 12;
  static constexpr int ListRead = 21;
  static constexpr int Download = 22;

 private:
  void EnableOscButton(bool on);
  TCheckBox* FindStartBox(const String& name) const;
  void ShowStartBoxes(std::initializer_list<const char*> names, bool on) const;
  // OscEv_GROUP and In_Oscillog_G of the M5 family, MN5OscEv_GROUP and
  // MN5In_Oscillog_G of the MN5 family.
  void TriggerGroups(bool m5, bool mn5);
  // The stage boxes MN5ZMN_1/2 of the MN5 family ("ЗМН1") or of FR5 ("ДО").
  void StageCaptions(const char* first, const char* second);
  void CreateSettingsGroup();
  void CreateStartBoxes();
  // Reads an edit as a length or pre-trigger time in 0.1 s within [lo, hi];
  // false after "Ошибка данных!". A text that is no number throws the
  // conversion error.
  bool ReadTenths(TEdit* edit, double lo, double hi, uint16_t& tenths);
};

// The rules of the page that need no window.
namespace osc {

// "Т зап. до старта. от 0,1 до3c ш. 0,1" and its like.
String BeforeCaption(int deviceType);
String LengthCaption();
// Maximum of the pre-trigger spin (1 s for the MN5 family, 3 s otherwise).
double BeforeSpinMax(int deviceType);
// Maximum the save accepts for the pre-trigger time.
double BeforeSaveMax(int deviceType);
// The file set's base path: a trailing ".cfg" (any case) cut off.
String BasePath(const String& fileName);

}  // namespace osc

// The file step of thread command 22: the COMTRADE set of the downloaded
// oscillogram at t.OscBasePath; "File not save!" when it cannot be written.
void WriteOscComtrade(Tread_Modbus& t);
