#pragma once
// Tread_Modbus: the one communication worker. Each resume runs one numbered
// command (ThreadCommand) through TMODBUS, then enables the completion timer
// its starter named, clears the busy word and suspends itself.
//
// Hand-over: a starter (link/launchers.h) sets *BusyFlag, fills the request
// fields and resumes the thread; the fields are not touched by the GUI thread
// again until *BusyFlag reads 0. Words shared with the GUI thread are atomics;
// controls are changed through the vcl's thread-safe setters, the tree
// through Synchronize.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/serial.h"
#include "platform/text.h"
#include "vcl/thread.h"

class TMODBUS;
class TTimer;
class TControl;
class TLabel;
class TProgressBar;
class TStringGrid;
class TTreeView;
struct OscHeader;
class TComtrade_dat_MODBUS;

enum ThreadCommand : int {
  PollAllCommand = 0,
  PollConfigCommand = 1,
  PollGroup1Command = 2,
  PollGroup2Command = 3,
  PollJ7ConfigCommand = 4,
  PollJ7Group1Command = 5,
  PollJ7Group2Command = 6,
  PollKpdnConfigCommand = 7,
  PollKpdnSettingsCommand = 8,
  PollMN5ConfigCommand = 9,
  PollMN5Group1Command = 10,
  PollMN5Group2Command = 11,
  PollOscSettingsCommand = 12,
  PollTechnicalCommand = 13,
  PollVT21SettingsCommand = 14,
  WriteRegListCommand = 15,
  WriteRegListProgressCommand = 16,
  WriteRegBlockCommand = 17,
  ReadFaultJournalCommand = 18,
  ReadEventJournalCommand = 19,
  ReadOltcJournalCommand = 20,
  ReadOscListCommand = 21,
  SaveOscComtradeCommand = 22,
  ScanDevicesCommand = 23,
  ReadDevPasswordCommand = 24,
  PollMeasurementsCommand = 25,
  ChangeDevPasswordCommand = 26,
  ModemDialCommand = 27,
  ModemHangUpCommand = 28,
  PollUXPageCommand = 29,
};

// What GetDevPassword gives when the password cannot be read: no
// four-digit entry matches it.
constexpr int UnreadablePassword = 0x0FFFFFFF;

// Values of the error word (ErrorCode). Each command starts with it at 0
// and leaves what it ends with for its own completion.
constexpr int TerminalSilentError = 1;  // an exchange failed
constexpr int ScanPortClosedError = 2;  // the port closed during the scan
constexpr int PortNotOpenError = 3;     // an exchange failed on a port closed when the command began

class Tread_Modbus : public TThread {
 public:
  explicit Tread_Modbus(bool CreateSuspended);
  ~Tread_Modbus() override;

  // Request fields (a field a starter does not set keeps its last value).
  int DeviceType = 0;
  int RetryCount = 0;
  int Command = 0;
  int NextCommand = 0;
  TTimer* DoneTimer = nullptr;
  TTimer* BusyTimer = nullptr;
  TControl* BusyPaintBox = nullptr;
  std::atomic<uint8_t>* AutoUpdateFlag = nullptr;
  // Set to 1 when a full read (command 0) has filled the image without a
  // failure; the thread never clears it (a full read that fails puts its
  // blocks back, leaving the image as whole as it was).
  std::atomic<uint8_t>* WholeImageFlag = nullptr;
  const uint16_t* WriteAddrs = nullptr;
  const uint16_t* WriteValues = nullptr;
  uint32_t WriteCount = 0;
  std::atomic<uint8_t>* BusyFlag = nullptr;
  // ComPortOpen, as the starters set it; null: the port is taken as open.
  const std::atomic<uint8_t>* PortOpenFlag = nullptr;
  // Commands 24 and 26 write their outcome here; nothing reads it as input.
  std::atomic<int>* PasswordResult = nullptr;
  int OldPassword = 0;  // command 26: what the terminal must hold for the change
  platform::SerialHandle ModemHandle = platform::InvalidSerialHandle;
  String PhoneNumber;
  TLabel* StatusLabel = nullptr;
  TProgressBar* ProgressBar = nullptr;
  TStringGrid* Grid = nullptr;
  std::atomic<int>* ErrorCode = nullptr;
  TMODBUS* Device = nullptr;
  TTreeView* TreeView = nullptr;
  const uint8_t* NewPassword = nullptr;  // four digit values 0-9
  int OscCol = 0;
  int OscRow = 0;
  uint16_t OscNumber = 0;
  const uint16_t* BlockData = nullptr;
  OscHeader* OscHeaderPtr = nullptr;
  TComtrade_dat_MODBUS* OscData = nullptr;
  uint16_t OscCount = 0;
  // Journals and the oscillogram list: the records the running read has put
  // into Grid (rows 1 to RowsRead), and whether the read ended without a
  // failure, the line quiet after it. Read by the GUI thread at the
  // command's completion.
  std::atomic<int> RowsRead{0};
  std::atomic<bool> ReadWhole{false};
  String OscBasePath;  // command 22: the file set's path without extension

  // The failure of an exchange: auto-update off, ThreadError 1, or
  // PortNotOpenError when the port was closed as the command began.
  void LinkFault();

  // Hand-over of a write list (commands 15, 16): the thread keeps its own
  // copy of the pairs, so a save that queues while it writes cannot change
  // what goes out. Points WriteAddrs and WriteValues at the copy.
  void TakeWriteList(const uint16_t* addrs, const uint16_t* values, uint32_t count);
  // Hand-over of a block write (command 17), likewise: its register and
  // words are the thread's own. Points WriteAddrs and BlockData at them.
  void TakeWriteBlock(uint16_t reg, const uint16_t* block, uint32_t count);

  // Commands whose work belongs to other subsystems: the journals and the
  // oscillogram list (18 to 21) run only as installed (without a handler
  // they fail), and others may be replaced; the thread calls the handler
  // with itself. Install before the thread first runs.
  using CommandHandler = std::function<void(Tread_Modbus&)>;
  static void SetCommandHandler(int command, CommandHandler handler);
  // Writes the COMTRADE files of a finished download (command 22); without
  // one the samples are read and dropped.
  static void SetComtradeWriter(CommandHandler writer);
  static const CommandHandler& ComtradeWriterInternal();

  // One method per command.
  void PollAll();
  void PollConfig();
  void PollGroup1();
  void PollGroup2();
  void PollJ7Config();
  void PollJ7Group1();
  void PollJ7Group2();
  void PollKpdnConfig();
  void PollKpdnSettings();
  void PollMN5Config();
  void PollMN5Group1();
  void PollMN5Group2();
  void PollOscSettings();
  void PollTechnical();
  void PollVT21Settings();
  void WriteRegList();
  void WriteRegListProgress();
  void WriteRegBlock();
  void SaveOscComtrade();
  void ScanDevices();
  void ReadDevPassword();
  void PollMeasurements();
  void ChangeDevPassword();
  void ModemDial();
  void ModemHangUp();
  void PollUXPage();

  // One AT command on ModemHandle: 1 with the answer in reply (zero
  // terminated), 0 when the port failed.
  int ModemCommand(const char* text, char* reply, int maxSilentReads, int length);

 protected:
  void Execute() override;

 private:
  struct Range {
    uint16_t start;
    uint16_t count;
  };
  // A block a page read has filled, with what both images held there before.
  struct FilledBlock {
    uint16_t start;
    std::vector<uint16_t> reg, dev;
  };
  // The one register read of the page commands: keeps what it replaces.
  int ReadBlock(Range range, bool retry = false);
  // Every block the running command has filled gets its old words back.
  void PutBackFilledBlocks();
  // Reads the ranges in order; the first failure raises LinkFault. false then.
  bool ReadRanges(std::initializer_list<Range> ranges);
  // VT21/VT22: up to four attempts in a row before LinkFault.
  bool RetryingRead(Range range);
  void RunCommand();
  void Finish();
  // Writes one pair; an acknowledged write updates both images.
  bool WriteOne(uint16_t reg, uint16_t value);
  void SetStatus(const String& text, bool visible);

  std::vector<uint16_t> ownAddrs_, ownValues_;
  bool faulted_ = false;     // LinkFault was raised in the command running
  bool portClosed_ = false;  // the port was closed when the command running began
  std::vector<FilledBlock> filled_;  // by the command running, in order
};
