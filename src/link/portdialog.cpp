/*
 * Builds the serial port settings dialog in code and fills its lists from the ports found and the
 * stored settings. Either button opens the port again; Ok first writes the choices to settings.ini
 * and reloads PortSettings from it. A non-startup instance registers itself as the current dialog
 * and fills its lists on create. The startup instance does neither, so its lists stay empty,
 * portsListed_ stays false, and Ok keeps the stored settings. Current() returns the registered
 * instance, and the destructor clears it only while it still points to this dialog.
 */
#include "link/portdialog.h"

#include <atomic>

#include "link/comui.h"
#include "platform/ini.h"

namespace {

// Each non-startup constructor overwrites it, so the newest such dialog is the one reported.
std::atomic<TForm2*> CurrentDialog{nullptr};

// A stored rate not in this list selects index 0, which is 9600.
constexpr const char* BaudRates[] = {"9600", "19200", "38400", "57600", "115200"};
// The index equals ParityCode; a code above 2 is shown as "No".
constexpr const char* ParityTexts[] = {"No", "ODD", "EVEN"};

// The owner frees the control, while the parent only displays it.
template <class T>
T* Make(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width, int height) {
  T* c = new T(owner);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(left, top, width, height);
  return c;
}

// Placed 4 pixels lower than the combo box with the same top, so the two line up.
TLabel* MakeLabel(TForm* form, TWinControl* parent, const char* name, const char* caption, int top) {
  TLabel* l = Make<TLabel>(form, parent, name, 16, top + 4, 80, 13);
  l->SetCaption(caption);
  return l;
}

// Only listed items can be chosen, so Text is a list entry or empty.
TComboBox* MakeList(TForm* form, TWinControl* parent, const char* name, int top) {
  TComboBox* c = Make<TComboBox>(form, parent, name, 96, top, 113, 21);
  c->SetStyle(csDropDownList);
  return c;
}

void Fill(TComboBox* box, std::initializer_list<const char*> items) {
  for (const char* s : items) box->Items()->Add(s);
}

}  // namespace

TForm2::TForm2(TComponent* Owner, TSpeedButton* comButton, bool startupInstance)
    : TForm(Owner), comButton_(comButton) {
  SetName("Form2");
  SetCaption("Comm");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(233);
  SetClientHeight(209);

  GroupBox1 = Make<TGroupBox>(this, this, "GroupBox1", 8, 8, 217, 161);
  GroupBox1->SetCaption("Setting");
  Label1 = MakeLabel(this, GroupBox1, "Label1", "Port COM", 20);
  Label2 = MakeLabel(this, GroupBox1, "Label2", "Baud rate", 48);
  Label3 = MakeLabel(this, GroupBox1, "Label3", "Data bits", 76);
  Label4 = MakeLabel(this, GroupBox1, "Label4", "Stop bit", 104);
  Label5 = MakeLabel(this, GroupBox1, "Label5", "Parity", 132);
  COMM = MakeList(this, GroupBox1, "COMM", 20);
  BautRate = MakeList(this, GroupBox1, "BautRate", 48);
  DataBits = MakeList(this, GroupBox1, "DataBits", 76);
  StopBit = MakeList(this, GroupBox1, "StopBit", 104);
  Parity = MakeList(this, GroupBox1, "Parity", 132);

  Ok = Make<TButton>(this, this, "Ok", 32, 177, 75, 25);
  Ok->SetCaption("Ok");
  Ok->SetDefault(true);
  Ok->OnClick = [this](TObject* s) { OkClick(s); };
  Cansel = Make<TButton>(this, this, "Cansel", 126, 177, 75, 25);
  Cansel->SetCaption("Cansel");
  Cansel->SetCancel(true);
  Cansel->OnClick = [this](TObject* s) { CanselClick(s); };

  if (!startupInstance) {
    CurrentDialog = this;
    OnCreate = [this](TObject* s) { FormCreate(s); };
  }
  DoCreate();
}

TForm2::~TForm2() {
  // The variable is needed because compare_exchange_strong takes the expected value by reference.
  // The entry is cleared only if it is still this dialog.
  TForm2* self = this;
  CurrentDialog.compare_exchange_strong(self, nullptr);
}

TForm2* TForm2::Current() { return CurrentDialog.load(); }

std::function<std::vector<platform::SerialPortEntry>()> TForm2::ListPorts = platform::ListSerialPorts;

void TForm2::FormCreate(TObject*) {
  TComPortSettings loaded{};
  LoadPortSettings(loaded);
  // The port is closed while the dialog is open; both buttons open it again through ReopenPort.
  CloseComPort(comButton_);

  // Ports in list order; remember the last one equal to the stored number.
  std::vector<int> ports;
  int selected = 0;  // 1-based, 0 none
  for (const platform::SerialPortEntry& e : ListPorts()) {
    // Only entries such as "COM3" count, giving 3.
    if (e.Text.compare(0, 3, "COM") != 0) continue;
    int n = 0;
    if (!platform::TryStrToInt(e.Text.substr(3), n)) continue;  // "COM" without a number
    ports.push_back(n);
    // The last match wins, and the index is 1-based, so it is 0 when nothing matches.
    if (n == loaded.PortNumber) selected = static_cast<int>(ports.size());
  }
  if (ports.empty()) {
    ShowPortMessage("Com port not define");
    // The lists stay empty and portsListed_ stays false, so Ok writes nothing.
    return;
  }
  portsListed_ = true;

  for (int n : ports) COMM->Items()->Add(platform::IntToStr(n));
  // When selected is 0 this sets -1, which leaves no port selected.
  COMM->SetItemIndex(selected - 1);

  for (const char* rate : BaudRates) BautRate->Items()->Add(rate);
  const int rateIndex = BautRate->Items()->IndexOf(platform::IntToStr(loaded.BaudRate));
  BautRate->SetItemIndex(rateIndex < 0 ? 0 : rateIndex);

  Fill(DataBits, {"8", "7"});
  DataBits->SetItemIndex(loaded.DataBits == 7 ? 1 : 0);

  Fill(StopBit, {"1", "2"});
  StopBit->SetItemIndex(loaded.StopBits == 2 ? 1 : 0);

  for (const char* p : ParityTexts) Parity->Items()->Add(p);
  Parity->SetItemIndex(loaded.ParityCode <= 2 ? loaded.ParityCode : 0);
}

void TForm2::ReopenPort() {
  // Cleared before the speed button's click or OpenComPort opens the port again.
  ComPortOpen = 0;
  if (comButton_)
    comButton_->Click();
  else
    OpenComPort(nullptr, PortSettings);
}

void TForm2::OkClick(TObject*) {
  // With no port listed the lists are empty: keep the stored settings rather
  // than write empty texts over them.
  if (portsListed_) {
    platform::TIniFile ini("settings.ini");
    ini.WriteString("p", "Port", COMM->Text());
    ini.WriteString("p", "BaudRate", BautRate->Text());
    ini.WriteString("p", "StopBits", StopBit->Text());
    ini.WriteString("p", "DataBits", DataBits->Text());
    ini.WriteString("p", "Parity", Parity->Text());
    // Reads the texts just written back into PortSettings, so the reopen uses them.
    LoadPortSettings(PortSettings);
  }
  ReopenPort();
  SetModalResult(mrOk);
}

void TForm2::CanselClick(TObject*) {
  // The port closed in FormCreate is opened again with unchanged PortSettings.
  ReopenPort();
  SetModalResult(mrCancel);
}
