#include "link/thread.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "link/activity.h"
#include "link/modbus.h"
#include "link/osc_records.h"
#include "vcl/comctrls.h"
#include "vcl/extctrls.h"
#include "vcl/grids.h"
#include "vcl/stdctrls.h"

namespace {

std::array<Tread_Modbus::CommandHandler, 30>& Handlers() {
  static std::array<Tread_Modbus::CommandHandler, 30> handlers;
  return handlers;
}

Tread_Modbus::CommandHandler& ComtradeWriter() {
  static Tread_Modbus::CommandHandler writer;
  return writer;
}

bool IsWriteCommand(int command) {
  return command == WriteRegListCommand || command == WriteRegListProgressCommand ||
         command == WriteRegBlockCommand;
}

// Commands whose several exchanges make one result: they end with the line
// quiet for the port's read interval before the result stands.
bool IsPageRead(int command) {
  return (command >= PollAllCommand && command <= PollVT21SettingsCommand) || command == PollUXPageCommand;
}
bool IsRecordList(int command) { return command >= ReadFaultJournalCommand && command <= ReadOscListCommand; }

// The rows of a grid below its header, as a transfer found them.
struct GridRows {
  int rows = 0;
  std::vector<std::vector<String>> cells;

  static GridRows Of(const TStringGrid& g) {
    GridRows s;
    s.rows = g.RowCount();
    const int cols = g.ColCount();
    for (int r = 1; r < s.rows; ++r) {
      std::vector<String>& row = s.cells.emplace_back();
      for (int c = 0; c < cols; ++c) row.push_back(g.Cells(c, r));
    }
    return s;
  }
  void Restore(TStringGrid& g) const {
    g.SetRowCount(rows);
    for (int r = 1; r < rows; ++r) {
      const std::vector<String>& row = cells[static_cast<size_t>(r - 1)];
      for (size_t c = 0; c < row.size(); ++c)
        if (g.Cells(static_cast<int>(c), r) != row[c]) g.SetCells(static_cast<int>(c), r, row[c]);
    }
  }
};

}  // namespace

Tread_Modbus::Tread_Modbus(bool CreateSuspended) : TThread(CreateSuspended) {}

Tread_Modbus::~Tread_Modbus() = default;

void Tread_Modbus::SetCommandHandler(int command, CommandHandler handler) {
  if (command >= 0 && command < static_cast<int>(Handlers().size()))
    Handlers()[static_cast<size_t>(command)] = std::move(handler);
}

void Tread_Modbus::SetComtradeWriter(CommandHandler writer) { ComtradeWriter() = std::move(writer); }
const Tread_Modbus::CommandHandler& Tread_Modbus::ComtradeWriterInternal() { return ComtradeWriter(); }

void Tread_Modbus::LinkFault() {
  faulted_ = true;
  if (AutoUpdateFlag) *AutoUpdateFlag = 0;
  if (ErrorCode) *ErrorCode = portClosed_ ? PortNotOpenError : TerminalSilentError;
}

void Tread_Modbus::TakeWriteList(const uint16_t* addrs, const uint16_t* values, uint32_t count) {
  ownAddrs_.assign(addrs, addrs + (addrs ? count : 0));
  ownValues_.assign(values, values + (values ? count : 0));
  WriteAddrs = ownAddrs_.data();
  WriteValues = ownValues_.data();
  WriteCount = addrs && values ? count : 0;
}

void Tread_Modbus::TakeWriteBlock(uint16_t reg, const uint16_t* block, uint32_t count) {
  ownAddrs_.assign(1, reg);
  ownValues_.assign(block, block + (block ? count : 0));
  WriteAddrs = ownAddrs_.data();
  BlockData = block ? ownValues_.data() : nullptr;
  WriteCount = block ? count : 0;
}

void Tread_Modbus::Execute() {
  // Every resume runs its command, and the error word tells its completion
  // of that command alone: what an earlier one left was its own
  // completion's to report (or drop), never a reason to skip this one. The
  // launchers run that completion before they hand a command over
  // (WaitForIdleThread), so the clearing below never wipes a report.
  while (!Terminated()) {
    if (BusyFlag) *BusyFlag = 1;
    NoteLinkActivity();
    if (ErrorCode) *ErrorCode = 0;
    portClosed_ = PortOpenFlag && *PortOpenFlag == 0;
    const int command = Command;
    try {
      RunCommand();
    } catch (...) {
      Finish();
      continue;
    }
    // A write that succeeded has set Command to its follow-up read.
    if (!IsWriteCommand(command) || faulted_) Finish();
  }
}

void Tread_Modbus::Finish() {
  if (DoneTimer) DoneTimer->SetEnabled(true);
  if (BusyTimer) BusyTimer->SetEnabled(false);
  if (BusyPaintBox) BusyPaintBox->SetVisible(false);
  if (BusyFlag) *BusyFlag = 0;
  Suspend();
}

void Tread_Modbus::RunCommand() {
  const int command = Command;
  if (command < 0 || command > PollUXPageCommand) return;  // runs nothing, a success
  using Method = void (Tread_Modbus::*)();
  static constexpr Method Methods[30] = {
      &Tread_Modbus::PollAll,          &Tread_Modbus::PollConfig,
      &Tread_Modbus::PollGroup1,       &Tread_Modbus::PollGroup2,
      &Tread_Modbus::PollJ7Config,     &Tread_Modbus::PollJ7Group1,
      &Tread_Modbus::PollJ7Group2,     &Tread_Modbus::PollKpdnConfig,
      &Tread_Modbus::PollKpdnSettings, &Tread_Modbus::PollMN5Config,
      &Tread_Modbus::PollMN5Group1,    &Tread_Modbus::PollMN5Group2,
      &Tread_Modbus::PollOscSettings,  &Tread_Modbus::PollTechnical,
      &Tread_Modbus::PollVT21Settings, &Tread_Modbus::WriteRegList,
      &Tread_Modbus::WriteRegListProgress, &Tread_Modbus::WriteRegBlock,
      nullptr,                         nullptr,  // journals: as installed
      nullptr,                         nullptr,  // and the oscillogram list
      &Tread_Modbus::SaveOscComtrade,  &Tread_Modbus::ScanDevices,
      &Tread_Modbus::ReadDevPassword,  &Tread_Modbus::PollMeasurements,
      &Tread_Modbus::ChangeDevPassword, &Tread_Modbus::ModemDial,
      &Tread_Modbus::ModemHangUp,      &Tread_Modbus::PollUXPage,
  };
  const auto after = [&] {
    if (command == SaveOscComtradeCommand) {
      if (ProgressBar) ProgressBar->SetPosition(0);
      delete OscHeaderPtr;
      OscHeaderPtr = nullptr;
      delete OscData;
      OscData = nullptr;
    }
  };
  // What a transfer replaces (a page read's blocks as it reads them), kept
  // until the line has been quiet after it.
  const bool pageRead = IsPageRead(command) && Device;
  const bool recordList = IsRecordList(command) && Device;
  filled_.clear();
  GridRows rows;
  if (recordList && Grid) rows = GridRows::Of(*Grid);
  faulted_ = false;
  RowsRead = 0;
  ReadWhole = false;
  if (pageRead || recordList) Device->BeginTransfer(pageRead ? TransferKind::Blocks : TransferKind::Records);
  try {
    if (const CommandHandler& h = Handlers()[static_cast<size_t>(command)])
      h(*this);
    else if (Methods[command])
      (this->*Methods[command])();
    else
      LinkFault();  // nothing installed to run it: a failure, not an empty success
    // A transfer whose replies may have moved one place keeps none of its
    // result; the grid shows what a read that failed at its first record
    // shows.
    bool shifted = false;
    if (pageRead || recordList) {
      shifted = Device->TransferShifted(faulted_);
      if (shifted && !faulted_) LinkFault();
    }
    // A record that failed after rows were read: the row before it may be a
    // copy taken in its place while the real reply was held past the next
    // request's window. It goes; a list keeps the failed record's place.
    if (!shifted && faulted_ && recordList && Grid && RowsRead > 0) {
      if (RowsRead == 1) {
        shifted = true;
      } else if (command == ReadOscListCommand) {
        Grid->SetRowCount(RowsRead + 1);
        for (int c = 0; c < Grid->ColCount(); ++c) Grid->SetCells(c, RowsRead, String());
      } else {
        Grid->SetRowCount(RowsRead);
      }
    }
    // A page read that fails, for whatever reason, keeps none of its blocks:
    // one read before the failure may be a copy taken while the real reply
    // was held past the next request's window, and the pages and a settings
    // file saved from the image would show it.
    if (pageRead && (shifted || faulted_)) PutBackFilledBlocks();
    if (command == PollAllCommand && pageRead && !faulted_ && WholeImageFlag) *WholeImageFlag = 1;
    if (shifted && recordList && Grid) {
      rows.Restore(*Grid);
      if (command == ReadOscListCommand && Grid->RowCount() > 2) Grid->SetRowCount(2);
    }
    ReadWhole = IsRecordList(command) && !faulted_;
  } catch (...) {
    if (pageRead) PutBackFilledBlocks();
    after();
    throw;
  }
  after();
}

void Tread_Modbus::SetStatus(const String& text, bool visible) {
  if (!StatusLabel) return;
  StatusLabel->SetCaption(text);
  StatusLabel->SetVisible(visible);
}

// ---- reads -----------------------------------------------------------------

int Tread_Modbus::ReadBlock(Range range, bool retry) {
  const uint32_t end = std::min<uint32_t>(Device->RegCount, static_cast<uint32_t>(range.start) + range.count);
  FilledBlock before{range.start, {}, {}};
  for (uint32_t i = range.start; i < end; ++i) {
    before.reg.push_back(Device->RegImage[i]);
    before.dev.push_back(Device->DevImage[i]);
  }
  const int result = retry ? Device->RetryHoldingRegs(range.start, range.count)
                           : Device->ReadHoldingRegs(range.start, range.count);
  // A read that failed wrote nothing.
  if (result == ModbusOk) filled_.push_back(std::move(before));
  return result;
}

void Tread_Modbus::PutBackFilledBlocks() {
  // Latest first: blocks may overlap (240-359 and 256-375).
  for (auto b = filled_.rbegin(); b != filled_.rend(); ++b) {
    for (size_t i = 0; i < b->reg.size(); ++i) {
      Device->RegImage[b->start + i] = b->reg[i];
      Device->DevImage[b->start + i] = b->dev[i];
    }
  }
  filled_.clear();
}

bool Tread_Modbus::ReadRanges(std::initializer_list<Range> ranges) {
  if (!Device) {
    LinkFault();
    return false;
  }
  for (const Range& r : ranges) {
    if (ReadBlock(r) != ModbusOk) {
      LinkFault();
      return false;
    }
  }
  return true;
}

namespace {
constexpr int MaxRetries = 3;  // four tries in a row may fail
}  // namespace

bool Tread_Modbus::RetryingRead(Range range) {
  if (!Device) {
    LinkFault();
    return false;
  }
  RetryCount = 0;
  do {
    // A retry's own reply decides (TMODBUS::RetryHoldingRegs).
    if (ReadBlock(range, RetryCount > 0) == ModbusOk) {
      RetryCount = 0;
    } else if (++RetryCount > MaxRetries) {
      LinkFault();
      return false;
    }
  } while (RetryCount != 0);
  return true;
}

void Tread_Modbus::PollAll() {
  switch (DeviceType) {
    case 0: case 1: case 2: case 3: case 4: case 8: case 10: case 11:
      ReadRanges({{0, 120}, {120, 120}, {240, 120}, {256, 120}, {356, 120}, {768, 120}, {868, 120},
                  {1280, 10}});
      break;
    case 5:
    case 6:
      // VT21 from version 9 on has its settings page.
      if (RetryingRead({0, 32}) && DeviceType == 6 && Device->RegImage[5] >= 9)
        RetryingRead({257, 17});
      break;
    case 7:
      ReadRanges({{16, 50}, {256, 13}, {32, 50}, {256, 13}});
      break;
    case 9:
      ReadRanges({{0, 120}, {120, 120}, {256, 120}, {356, 70}});
      break;
    case 12:
      if (ReadRanges({{0, 120}})) PollUXPage();
      break;
    default:
      break;
  }
}

void Tread_Modbus::PollConfig() { ReadRanges({{0, 120}, {80, 120}}); }
void Tread_Modbus::PollGroup1() { ReadRanges({{256, 100}, {356, 100}}); }
void Tread_Modbus::PollGroup2() { ReadRanges({{768, 100}, {868, 100}}); }
void Tread_Modbus::PollJ7Config() { ReadRanges({{80, 120}, {16, 120}}); }
void Tread_Modbus::PollJ7Group1() { ReadRanges({{256, 120}}); }
void Tread_Modbus::PollJ7Group2() { ReadRanges({{768, 120}}); }
void Tread_Modbus::PollKpdnConfig() { ReadRanges({{16, 50}, {256, 13}}); }
void Tread_Modbus::PollKpdnSettings() { ReadRanges({{32, 50}, {256, 13}}); }
void Tread_Modbus::PollMN5Config() { ReadRanges({{0, 120}, {80, 120}, {200, 120}}); }

void Tread_Modbus::PollMN5Group1() {
  if (DeviceType == 9)
    ReadRanges({{256, 120}, {356, 70}});
  else
    ReadRanges({{256, 120}, {352, 120}});
}

void Tread_Modbus::PollMN5Group2() { ReadRanges({{768, 120}, {864, 120}}); }
void Tread_Modbus::PollOscSettings() { ReadRanges({{1280, 10}}); }
void Tread_Modbus::PollTechnical() { ReadRanges({{0, 120}}); }
void Tread_Modbus::PollVT21Settings() { RetryingRead({257, 17}); }
void Tread_Modbus::PollUXPage() { ReadRanges({{46, 120}, {166, 96}}); }

void Tread_Modbus::PollMeasurements() {
  switch (DeviceType) {
    case 5: case 6: PollAll(); break;
    case 8: case 11: ReadRanges({{32, 120}, {1536, 18}}); break;
    case 10: ReadRanges({{32, 120}, {1536, 24}}); break;
    default: ReadRanges({{32, 120}}); break;
  }
  // As a page read: a poll that fails keeps none of its blocks (80-151 go
  // into settings files), so the image is as whole as it was before it.
  if (faulted_) PutBackFilledBlocks();
}

// ---- writes ----------------------------------------------------------------

bool Tread_Modbus::WriteOne(uint16_t reg, uint16_t value) {
  if (!Device || Device->WriteSingleReg(reg, value) != ModbusOk) return false;
  // The terminal holds the value now: keep the image true to it, so that a
  // failure later in the list leaves no pair that looks unsent.
  if (reg < Device->RegCount) {
    Device->RegImage[reg] = value;
    Device->DevImage[reg] = value;
  }
  return true;
}

void Tread_Modbus::WriteRegList() {
  if (StatusLabel) StatusLabel->SetVisible(true);
  for (uint32_t i = 0; i < WriteCount; ++i) {
    if (!WriteOne(WriteAddrs[i], WriteValues[i])) {
      LinkFault();
      if (StatusLabel) StatusLabel->SetVisible(false);
      return;
    }
  }
  if (StatusLabel) StatusLabel->SetVisible(false);
  Command = NextCommand;
}

void Tread_Modbus::WriteRegListProgress() {
  for (uint32_t i = 0; i < WriteCount; ++i) {
    if (!WriteOne(WriteAddrs[i], WriteValues[i])) {
      LinkFault();
      return;
    }
    if (ProgressBar) ProgressBar->SetPosition(static_cast<int>(i * 100 / WriteCount));
  }
  Command = NextCommand;
}

void Tread_Modbus::WriteRegBlock() {
  if (StatusLabel) StatusLabel->SetVisible(true);
  const uint16_t count = static_cast<uint16_t>(WriteCount & 0xFFFF);
  const bool ok = Device && WriteAddrs && BlockData &&
                  Device->WriteMultipleRegs(WriteAddrs[0], count, BlockData) == ModbusOk;
  if (StatusLabel) StatusLabel->SetVisible(false);
  if (!ok) {
    LinkFault();
    return;
  }
  const uint16_t start = WriteAddrs[0];
  for (uint16_t i = 0; i < count && start + i < static_cast<int>(Device->RegCount); ++i) {
    Device->RegImage[start + i] = BlockData[i];
    Device->DevImage[start + i] = BlockData[i];
  }
  Command = NextCommand;
}

// ---- password --------------------------------------------------------------

void Tread_Modbus::ReadDevPassword() {
  const int r = Device ? Device->GetDevPassword(0, 0) : ModbusNoAnswer;
  if (PasswordResult) *PasswordResult = r < 0 ? UnreadablePassword : r;
}

void Tread_Modbus::ChangeDevPassword() {
  if (!PasswordResult) return;
  const int r = Device ? Device->GetDevPassword(1, 0) : ModbusNoAnswer;
  if (r < 0) {
    *PasswordResult = 0;
    LinkFault();
    return;
  }
  if (r != OldPassword || !NewPassword) {
    *PasswordResult = 0;
    return;
  }
  const uint16_t w1 = static_cast<uint16_t>(NewPassword[0] * 256 + NewPassword[1]);
  const uint16_t w2 = static_cast<uint16_t>(NewPassword[2] * 256 + NewPassword[3]);
  const int s = Device->SetDevPassword(w1, w2);
  if (s < 0) {
    *PasswordResult = 0;
    LinkFault();
    return;
  }
  *PasswordResult = s;
}
