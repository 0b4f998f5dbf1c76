#pragma once
// TForm1, the main window: the top panel, the page control with its 22 tab
// sheets, the menu, the timers and the state of the open terminal. Pages of
// the other subsystems build their controls on the tab sheets (app/page.h)
// and reach this state through the window.
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/page.h"
#include "app/pagehost.h"
#include "automation/variant.h"
#include "link/launchers.h"
#include "vcl/comctrls.h"
#include "vcl/dialogs.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/grids.h"
#include "vcl/menus.h"
#include "vcl/stdctrls.h"

class TMODBUS;
class Tread_Modbus;

// Number of tab sheets; a page index is a sheet's position, hidden or not.
constexpr int MainPageCount = 22;

class TForm1 : public TForm, public TPageHost {
 public:
  // The top panel, the menus, the connection page and what every terminal
  // shares; the terminals' pages come with their first opening (BuildFamily).
  explicit TForm1(TComponent* Owner);
  ~TForm1() override;

  // Builds the pages of that variant's family not built yet, in registration
  // order, each as start-up and a forgotten terminal leave it. An opening
  // calls it before its steps.
  void BuildFamily(int type);

  // Top panel.
  TPanel* Panel1;
  TSpeedButton* SearchDev;
  TSpeedButton* SpeedButton1;  // COM port
  TSpeedButton* Emul_Worck;
  TSpeedButton* SpeedButton11;  // "Обновить"
  TSpeedButton* Auto;
  TSpeedButton* Zattr;  // delay mode
  TPaintBox* PaintBox4;
  TLabel* Data_Input;

  TPageControl* PageControl1;
  TTabSheet *TabSheet1, *TabSheet2, *TabSheet3, *TabSheet4, *TabSheet5, *TabSheet6, *TabSheet7,
      *TabSheet8, *TabSheet9, *TabSheet10, *TabSheet11, *TabSheet12, *TabSheet13, *TabSheet14,
      *TabSheet15, *TabSheet16, *TabSheet17, *TabSheet18, *TabSheet19, *TabSheet20, *TabSheet21,
      *TabSheet22;
  // The sheets by page index.
  TTabSheet* Sheet(int pageIndex) const;

  // Connection page.
  TTreeView* TreeView1;
  TMemo* Memo2;
  TGroupBox* GroupBox5;
  TLabel* ScanRangeLabel1;
  TLabel* ScanRangeLabel2;
  TEdit* NumAdrT;
  TGroupBox* CSDConnect_B;
  TLabel* PhoneCaption_L;
  TLabel* CSDConnect_L;
  TLabel* NameCaption_L;
  TLabel* CSDName_L;
  TButton* CSDConnectSave;
  TButton* CSDConnectset;
  TLabel* CSDConnectL;
  TButton* TelefonEdit;
  TStringGrid* TTelefonsNumber;

  // Journal and oscillogram grids (headers written at start-up).
  TStringGrid* Reestr;
  TStringGrid* ReestrSb;
  TStringGrid* Oscillog;
  TStringGrid* Reestr_RPN;  // tap-changer switching journal (J7)

  // Technical page (TabSheet10).
  TLabel *Specific_L, *SN_L, *Writte_3;
  TEdit *Specific_T, *SN_T;
  TButton *SaveSet3, *Evens_Erase, *Alam_Erase, *Osc_Erase;

  // Spreadsheet exports: their shared save dialog, and while an export runs
  // the application, the workbook it added and that workbook's sheet 1.
  // Declared in this order, so the sheet is released first.
  TSaveDialog* SaveDialog2;
  automation::Variant ExcelApp;
  automation::Variant ExcelBook;
  automation::Variant ExcelSheet;

  TMainMenu* MainMenu1;
  TMenuItem *N1, *N5, *N6, *Excel1, *N4, *N2, *N3, *N7, *N8;

  TTimer* Timer1;  // auto-update tick, 1000 ms
  TTimer* Timer2;  // busy animation, 100 ms
  TTimer* Timer3;  // completion of the modem commands, 10 ms
  TTimer* Timer4;  // watchdog; interval set by each launcher
  TTimer* Timer7;  // completion of the full read, 10 ms
  TTimer* Timer8;  // completion of page commands, 10 ms

  // Shared state of the open terminal.
  // Written by the worker thread too (through pointers), hence atomic.
  std::atomic<uint8_t> AutoUpdate{0};
  uint8_t EmulationMode = 0;
  TMODBUS* Device = nullptr;
  int ScanCount = 0;
  uint8_t PasswordOk = 0;
  int DeviceType = 0;
  std::array<double, 6> J3VoltageLimits{};
  uint16_t LastTelecontrolState = 0;
  int SyncSettingGroup = 1;
  TBitmap* VectDiagrBitmap = nullptr;
  TBitmap* VectDiagrBitmap_2 = nullptr;
  int LastRelayState = 0;
  Tread_Modbus* ModbusThread = nullptr;
  std::array<uint16_t, 500> WriteAddrList{};
  std::array<uint16_t, 500> WriteValueList{};
  int WriteCount = 0;
  std::atomic<uint8_t> ThreadBusy{0};
  std::atomic<int> ThreadError{0};
  int DelayMode = 0;
  // A full read has filled the open real terminal's image whole (set by the
  // worker thread, cleared by the opening), and the state the variant's
  // rules last gave N5, N6 and Excel1 (app/savegate.h).
  std::atomic<uint8_t> ImageReadWhole{0};
  bool SettingsFileMenusOn = false;
  // Busy animation frame now shown.
  TBitmap* BusyFrame = nullptr;

  // Handlers.
  void FormCreate(TObject* Sender);
  void SpeedButton1Click(TObject* Sender);
  void SpeedButton1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void SpeedButton11Click(TObject* Sender);
  void AutoClick(TObject* Sender);
  void N3Click(TObject* Sender);
  void N4Click(TObject* Sender);
  void N8Click(TObject* Sender);
  void Timer1Timer(TObject* Sender);
  void Timer2Timer(TObject* Sender);
  // The closed port as the user sees it: the closed plug, auto-update off.
  void ShowPortClosed();

  // Delay mode and phone book.
  void ZattrClick(TObject* Sender);
  void TelefonEditClick(TObject* Sender);
  void TTelefonsNumberDblClick(TObject* Sender);
  void CSDConnectSaveClick(TObject* Sender);
  void CSDConnectsetClick(TObject* Sender);
  void StartModemJob(TTimer* timer, TLabel* label, int command);
  void Timer3Timer(TObject* Sender);

  // Opening a terminal, emulation, technical page, variant refresh.
  void TreeView1DblClick(TObject* Sender);
  void Emul_WorckClick(TObject* Sender);
  void FillEmulatedRegisters();
  void RefreshVariant();  // the body of RefreshDevice
  void RequestTechnical();
  void ShowTechnical();
  void SaveSet3Click(TObject* Sender);

  // Seams filled by the subsystems that own the work.
  // Full refresh of the pages from the register image (emulation).
  std::function<void()> RefreshDevice;
  // Redraw of the measurement page from the register image.
  std::function<void()> InputOutput;
  // Starts a thread command with its completion timer.
  std::function<void(TTimer* done, int command)> StartRequest;
  // Waits for the worker thread with the wait dialog, closing after maxLooks.
  std::function<void(int maxLooks)> WaitForThread;
  // Hands a modem command to the worker thread and resumes it.
  std::function<void(TTimer* done, TLabel* status, int command, const String& phone)>
      RunModemCommand;

  // Worker thread, launchers, scan and page completion (app/launch.cpp,
  // app/scan.cpp, app/requests.cpp).
  TLinkHost LinkHost;
  void SearchDevClick(TObject* Sender);
  void Timer4Timer(TObject* Sender);
  void Timer7Timer(TObject* Sender);
  void Timer8Timer(TObject* Sender);
  // The message of the error the command that has just ended left
  // (ShowCommandError), once.
  void ReportPendingError();
  void PageControl1Change(TObject* Sender);
  void New_parolClick(TObject* Sender);
  // A journal or list read; done gets its outcome at the completion (false:
  // nothing started). link/launchers.h.
  bool StartJournalJob(int command, TStringGrid* grid,
                       std::function<void(bool whole, int rows)> done) override;
  void StartWriteJob(TTimer* done, TLabel* status, int& count, const uint16_t* values,
                     const uint16_t* addresses, int nextCommand);
  void StartLoadJob(TTimer* done, TProgressBar* progress, int& count, const uint16_t* values,
                    const uint16_t* addresses);
  // false when the queue is full; the next write launch then refuses the save.
  bool QueueRegisterWrite(uint16_t* addresses, uint16_t* values, uint16_t value, uint16_t reg,
                          int& count);
  // Empties WriteQueue (a save that stops after queueing).
  void DiscardWriteQueue() override { WriteCount = 0; }
  // Page requests and fillers of the page tables, registered by the pages
  // that own them: row is the item index of the page's list box (the filler
  // is not called for -1), flag the group of ShowJ3Group.
  void SetPageHandler(PageOp op, PageHandler handler) override;
  const PageHandler* FindPageHandler(PageOp op) const override;
  void SetPageList(PageList list, TListBox* box) override;
  TListBox* FindPageList(PageList list) const override;

  // The page objects, in registration order.
  const std::vector<std::unique_ptr<TMainPage>>& Pages() const override { return pages_; }

  // The pages' host (app/pagehost.cpp).
  TForm& Window() override { return *this; }
  TPageControl* Tabs() const override { return PageControl1; }
  TStringGrid* Grid(HostGrid grid) const override;
  automation::Variant& ExportApp() override { return ExcelApp; }
  automation::Variant& ExportBook() override { return ExcelBook; }
  automation::Variant& ExportSheet() override { return ExcelSheet; }
  TSaveDialog* ExportDialog() const override { return SaveDialog2; }
  TTabSheet* TabSheet(int number) const override;
  void SetAction(HostAction item, std::function<void(TObject*)> action) override;
  TMODBUS* Terminal() const override { return Device; }
  int TerminalType() const override { return DeviceType; }
  bool Emulating() const override { return EmulationMode != 0; }
  uint8_t AutoUpdateState() const override { return AutoUpdate; }
  void SetAutoUpdateState(uint8_t on) override { AutoUpdate = on; }
  void AutoUpdateOff() override;
  bool AcceptPassword() override;
  bool PasswordEntered() const override { return PasswordOk != 0; }
  void NewPassword() override { New_parolClick(nullptr); }
  TLinkHost& Link() override { return LinkHost; }
  bool WaitForIdleWorker() override;
  bool WorkerBusy() const override { return ThreadBusy != 0; }
  void WaitForWorker(int maxLooks) override;
  void ReadPage(int command, bool stopBusyTimer) override;
  using TPageHost::ReadPage;
  void StartPageRequest(int command) override;
  bool QueueWrite(uint16_t reg, uint16_t value) override;
  int QueuedWrites() const override { return WriteCount; }
  void KeepQueuedWrites(int count) override;
  void StartQueuedWrite(TLabel* status, int nextCommand) override;
  void StartQueuedLoad(TTimer* done, TProgressBar* progress) override;
  void StartBlockWrite(uint16_t reg, const uint16_t* block, int count, TLabel* status,
                       int nextCommand) override;
  int TakeWorkerError() override { return ThreadError.exchange(0); }
  void CompleteFullRead() override;
  TLabel* StatusLabel() const override { return Data_Input; }
  void RefreshNow() override { SpeedButton11Click(nullptr); }
  void SetInputOutput(std::function<void()> redraw) override { InputOutput = std::move(redraw); }
  int SyncedSettingGroup() const override { return SyncSettingGroup; }
  void SetSyncedSettingGroup(int group) override { SyncSettingGroup = group; }
  TBitmap* VectorPicture(int n) const override { return n == 2 ? VectDiagrBitmap_2 : VectDiagrBitmap; }
  double J3VoltageLimit(int i) const override { return J3VoltageLimits.at(static_cast<size_t>(i)); }
  uint16_t& LastTelecontrol() override { return LastTelecontrolState; }
  int& LastRelays() override { return LastRelayState; }

  // Modem commands of the worker thread.
  static constexpr int ModemDialCommand = 27;
  static constexpr int ModemHangUpCommand = 28;

 private:
  // The splash, shown modally; closed by its timer or a double click.
  void ShowSplash();
  void CreateControls();
  void CreateConnectionPage();
  void CreateJournalGrids();
  void CreateTechnicalPage();
  void WireOpening();
  void CreateMenu();
  void CreateTimers();
  void LoadPictures();
  void WriteGridHeaders();
  void ReadSettingsF1();
  void HideVariantTabs();
  void HideAtStart();
  // Writes the phone book (and "Regim_delay" when withDelayMode) to section
  // "f1"; "File Error" and scan range "60" when it fails.
  void SavePhoneBook(bool withDelayMode);
  void SetPhoneBookEditing(bool on);
  template <class T>
  T* FindControl(const char* name) const {
    return Find<T>(name);
  }

  void WireWorkerThread();
  void CreateWorkerThread();
  void StopWorkerThread();
  // The plug SpeedButton1 shows (none before the first): it is drawn again
  // only when the port's state changes.
  void ShowComGlyph(bool open);
  std::optional<bool> comGlyphOpen_;
  std::array<PageHandler, static_cast<size_t>(PageOp::Count)> pageHandlers_{};
  std::array<TListBox*, static_cast<size_t>(PageList::Count)> pageLists_{};
  std::array<TTabSheet*, MainPageCount> sheets_{};
  std::vector<std::unique_ptr<TMainPage>> pages_;
  std::vector<bool> built_;         // by registration index
  std::vector<size_t> pageOrder_;   // registration index of each of pages_
};

extern TForm1* Form1;

// settings.ini in the current directory.
extern const char* const SettingsIniName;
