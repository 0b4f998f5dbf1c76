#pragma once
// TForm2, the port dialog "Comm": lists the machine's serial ports and edits
// the settings of section "p" of settings.ini. It closes the port while it is
// shown; Ok (after saving) and Cansel reopen it through the COM button.
#include <functional>
#include <vector>

#include "link/comport.h"
#include "platform/portlist.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"

class TForm2 : public TForm {
 public:
  // comButton: the main window's COM button (SpeedButton1); Ok and Cansel
  // reopen the port by clicking it (ComPortOpen := 0 first). Without one they
  // call OpenComPort with PortSettings themselves. The one instance made at
  // start-up passes startupInstance = true: its creation handler does nothing.
  TForm2(TComponent* Owner, TSpeedButton* comButton = nullptr, bool startupInstance = false);
  ~TForm2() override;

  TGroupBox* GroupBox1;
  TLabel* Label1;  // "Port COM"
  TLabel* Label2;  // "Baud rate"
  TLabel* Label3;  // "Data bits"
  TLabel* Label4;  // "Stop bit"
  TLabel* Label5;  // "Parity"
  TComboBox* COMM;
  TComboBox* BautRate;
  TComboBox* DataBits;
  TComboBox* StopBit;
  TComboBox* Parity;
  TButton* Ok;
  TButton* Cansel;

  void FormCreate(TObject* Sender);
  void OkClick(TObject* Sender);
  void CanselClick(TObject* Sender);

  // The dialog being shown, if any (closed on "COM port ERROR").
  static TForm2* Current();
  // Source of the port list, platform::ListSerialPorts unless a test puts
  // in another.
  static std::function<std::vector<platform::SerialPortEntry>()> ListPorts;

 private:
  void ReopenPort();

  TSpeedButton* comButton_;
  bool portsListed_ = false;
};
