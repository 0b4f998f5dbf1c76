// Operator commands of the measurement page: direct frames (relays,
// acknowledge, permissions, breaker, oscillograph start) and the commands
// that go through the write queue (setting group, clock).
#include <array>
#include <memory>

#include "app/convert.h"
#include "app/pagehost.h"
#include "link/launchers.h"
#include "link/modbus.h"
#include "link/password.h"
#include "link/thread.h"
#include "pages/measure/measurepage.h"
#include "platform/systime.h"
#include "platform/text.h"
#include "vcl/dialogs.h"

namespace {

constexpr uint16_t RelayCoil = 0x3000;  // + k for relay KL(k + 1)
constexpr uint16_t AcknowledgeCoilVT21 = 0x3004;
constexpr uint16_t AcknowledgeCoilVT22 = 0x3006;
constexpr uint16_t AcknowledgeCoil = 0x3010;
constexpr uint16_t OscillographCoil = 0x3011;
constexpr uint16_t BreakerCoil = 0x3030;  // ON closes, OFF opens
constexpr uint16_t GroupCommandRegister = 0x4000;
constexpr uint16_t ClockBlockRegister = 0x0800;

// Types 5 and 6 are the two relay terminals; the acknowledge choice below maps 6 to VT21 and 5 to
// VT22.
bool IsRelayTerminal(int type) { return type == 5 || type == 6; }

// Registers beyond RegCount read as 0, so a check on a register outside the image behaves as if it
// were zero. The terminal pointer is used unchecked, and every caller tests Host.Terminal() first.
uint16_t Reg(const TPageHost& host, uint16_t reg) {
  const TMODBUS* d = host.Terminal();
  return reg < d->RegCount ? d->RegImage[reg].load() : 0;
}

// Value of the group command register for entry index of SettingGroup.
uint16_t GroupCommand(int type, uint16_t version, int index) {
  // VT21 from version 9 maps entry i to 0x4100 + 0x100 * i, so entry 3 gives 0x4400. Entry 9 and
  // any index outside 0..9, such as -1, give 0x4A00.
  if (type == 6 && version >= 9) {
    if (index >= 0 && index <= 9) return static_cast<uint16_t>(0x4100 + 0x100 * index);
    return 0x4A00;
  }
  // VT22, and VT21 before version 9: entry 3 is 0x4900, not 0x4400.
  constexpr uint16_t kEntries[] = {0x4100, 0x4200, 0x4300, 0x4900, 0x4A00};
  // Entry 3 gives 0x4900. Index 5 or -1 falls back to 0x4A00.
  return index >= 0 && index <= 4 ? kEntries[index] : 0x4A00;
}

struct ClockTime {
  int year, month, day, hour, minute, second;
};

// The six clock edits as integers; false when any is not one.
bool ReadClockEdits(const TMeasurePage& p, ClockTime& t) {
  const std::pair<TEdit*, int*> fields[] = {
      {p.M5_Year, &t.year}, {p.M5_Month, &t.month},   {p.M5_Day, &t.day},
      {p.M5_Hour, &t.hour}, {p.M5_Minute, &t.minute}, {p.M5_Second, &t.second},
  };
  for (const auto& [edit, value] : fields)
    if (!platform::TryStrToInt(edit->Text(), *value)) return false;
  return true;
}

uint16_t Word16(int v) { return static_cast<uint16_t>(v & 0xFFFF); }

// Registers 40 to 42: year - 2000 and month, day and hour, minute and second.
std::array<uint16_t, 3> ClockRegs(const ClockTime& t) {
  // Each word packs two fields with the first in the high byte, so minute 45 and second 30 give 45
  // * 256 + 30 = 0x2D1E. Word16 keeps only the low 16 bits of any out-of-range result.
  return {Word16((t.year - 2000) * 256 + t.month), Word16(t.day * 256 + t.hour),
          Word16(t.minute * 256 + t.second)};
}

// The VT21/VT22 clock block at 0x0800.
std::array<uint16_t, 4> ClockBlockWords(const ClockTime& t) {
  // Unlike ClockRegs, the year takes a word to itself and the second sits in the high byte with a
  // zero low byte, so second 30 gives 0x1E00.
  return {Word16(t.year - 2000), Word16(t.month * 256 + t.day), Word16(t.hour * 256 + t.minute),
          Word16(t.second * 256)};
}

}  // namespace

// On success the caller owns restoring the saved state. Every command below restores it directly
// or through DirectFrameDone. On failure the state is already restored and false is returned.
bool TMeasurePage::SuspendAutoUpdate(uint8_t& saved) {
  // Cleared first, so that no poll starts while a dialog runs its own loop.
  saved = Host.AutoUpdateState();
  Host.SetAutoUpdateState(0);
  if (Host.WaitForIdleWorker()) return true;
  Host.SetAutoUpdateState(saved);
  return false;
}

// A negative result is a failure: the saved state is not restored, and auto-update is switched off
// after the message.
bool TMeasurePage::DirectFrameDone(int result, uint8_t saved) {
  if (result >= 0) {
    Host.SetAutoUpdateState(saved);
    return true;
  }
  Application->MessageBox("Терминал не отвечает", "", MB_OK);
  Host.AutoUpdateOff();
  return false;
}

// The dialog is destroyed when its scope ends, before the password result is read.
bool TMeasurePage::AskPassword() {
  {
    std::unique_ptr<TForm6> dialog(new TForm6(&Host.Window(), Host.Link()));
    dialog->ShowModal();
  }
  // The dialog's own read has finished when it closes; wait all the same,
  // so that no direct frame can overlap a command.
  return Host.PasswordEntered() && Host.WaitForIdleWorker();
}

void TMeasurePage::SetOutput(int k) {
  // k runs from 0 to 15; button n calls this with n - 1, so KL1 writes coil 0x3000.
  if (!Host.Terminal() || k < 0 || k > 15) return;
  uint8_t saved;
  if (!SuspendAutoUpdate(saved)) return;
  const int type = Host.TerminalType();
  const uint16_t coil = static_cast<uint16_t>(RelayCoil + k);
  bool permitted = false;
  if (IsRelayTerminal(type)) {
    // No permission and no password on the relay terminals.
    if (Host.Emulating()) {
      Host.SetAutoUpdateState(saved);
      return;
    }
    DirectFrameDone(Host.Terminal()->WriteCoil(coil, true), saved);
    return;
  }
  // Type 4 needs register 112 at zero, types 8 to 12 need register 89 nonzero and types 0 to 3
  // need register 130 nonzero. Any other type stays not permitted and writes nothing.
  if (type == 4)
    permitted = Reg(Host, 112) == 0;
  else if (type >= 8 && type <= 12)
    permitted = Reg(Host, 89) != 0;
  else if (type >= 0 && type <= 3)
    permitted = Reg(Host, 130) != 0;
  if (!permitted || Host.Emulating() || !AskPassword()) {
    Host.SetAutoUpdateState(saved);
    return;
  }
  DirectFrameDone(Host.Terminal()->WriteCoil(coil, true), saved);
}

void TMeasurePage::SpeedButton10Click(TObject*) {
  if (Host.Emulating() || !Host.Terminal()) return;
  uint8_t saved;
  if (!SuspendAutoUpdate(saved)) return;
  const int type = Host.TerminalType();
  const uint16_t coil = type == 6 ? AcknowledgeCoilVT21
                        : type == 5 ? AcknowledgeCoilVT22
                                    : AcknowledgeCoil;
  DirectFrameDone(Host.Terminal()->WriteCoil(coil, true), saved);
  // Refreshed after a failure too.
  Host.RefreshNow();
}

void TMeasurePage::VV_EnClick(TObject*) {
  if (!Host.Terminal()) return;
  uint8_t saved;
  if (!SuspendAutoUpdate(saved)) return;
  // When register 18 is nonzero, or in emulation, the page is only refreshed and nothing is
  // written.
  if (Reg(Host, 18) != 0 || Host.Emulating()) {
    Host.SetAutoUpdateState(saved);
    Host.RefreshNow();
    return;
  }
  if (!AskPassword()) {
    Host.SetAutoUpdateState(saved);
    return;
  }
  // Toggles register 129: zero becomes 1 and any nonzero value becomes 0.
  const uint16_t value = Reg(Host, 129) == 0 ? 1 : 0;
  if (DirectFrameDone(Host.Terminal()->WriteSingleReg(129, value), saved))
    Host.RefreshNow();
}

void TMeasurePage::AllowClick(TObject*) {
  if (!Host.Terminal()) return;
  uint8_t saved;
  if (!SuspendAutoUpdate(saved)) return;
  const int type = Host.TerminalType();
  if (Reg(Host, 18) != 0 || Host.Emulating()) {
    Host.SetAutoUpdateState(saved);
    Host.RefreshNow();
    return;
  }
  // Type 4 never asks for a password and never writes.
  if (type == 4 || !AskPassword()) {
    Host.SetAutoUpdateState(saved);
    return;
  }
  int result;
  if (type >= 0 && type <= 3) {
    result = Host.Terminal()->WriteSingleReg(130, Reg(Host, 130) == 0 ? 1 : 0);
  } else if (type >= 8 && type <= 12) {
    // 255, not 1, allows telecontrol here.
    result = Host.Terminal()->WriteSingleReg(89, Reg(Host, 89) == 0 ? 255 : 0);
  } else {
    Host.SetAutoUpdateState(saved);
    Host.RefreshNow();
    return;
  }
  if (DirectFrameDone(result, saved)) Host.RefreshNow();
}

void TMeasurePage::BreakerCommand(bool close) {
  if (!Host.Terminal()) return;
  uint8_t saved;
  if (!SuspendAutoUpdate(saved)) return;
  // The breaker command needs register 129 nonzero, the value VV_EnClick toggles.
  if (Reg(Host, 129) == 0 || Host.Emulating() || !AskPassword()) {
    Host.SetAutoUpdateState(saved);
    return;
  }
  DirectFrameDone(Host.Terminal()->WriteCoil(BreakerCoil, close), saved);
}

void TMeasurePage::VV_Rele_CloseClick(TObject*) { BreakerCommand(true); }

void TMeasurePage::VV_Rele_OpenClick(TObject*) { BreakerCommand(false); }

void TMeasurePage::Osscillog_StartClick(TObject*) {
  if (Host.Emulating() || !Host.Terminal()) return;
  uint8_t saved;
  if (!SuspendAutoUpdate(saved)) return;
  DirectFrameDone(Host.Terminal()->WriteCoil(OscillographCoil, true), saved);
}

void TMeasurePage::SettingGroupChange(TObject*) {
  if (!Host.Terminal()) return;
  uint8_t saved;
  if (!SuspendAutoUpdate(saved)) return;
  const int type = Host.TerminalType();
  // The new index is stored before the password check, so it stays even when the password is
  // refused.
  SettingGroupIndex = SettingGroup->ItemIndex();
  const int index = SettingGroupIndex;
  const auto queue = [&](uint16_t reg, uint16_t value) {
    Host.QueueWrite(reg, value);
  };
  // Register of the active group code (MN5 family), or 0.
  const uint16_t codeReg = type == 8 || type == 11 ? 83 : type == 10 ? 84 : 0;

  // Emulation writes the image directly and asks for no password. A type that matches none of the
  // branches queues nothing, yet still reaches StartQueuedWrite below.
  if (Host.Emulating()) {
    if (codeReg)
      Host.Terminal()->RegImage[codeReg] = ParseChannelCode(SettingGroup->Text());
    else
      Host.Terminal()->RegImage[82] = static_cast<uint16_t>(index);
  } else if (type <= 4 || codeReg) {
    if (!AskPassword()) {
      Host.SetSyncedSettingGroup(1);
      Host.SetAutoUpdateState(saved);
      return;
    }
    if (codeReg) {
      // An index outside the item list is parsed from an empty string.
      const String entry = index >= 0 && index < SettingGroup->Items()->Count()
                               ? SettingGroup->Items()->Strings(index)
                               : String();
      queue(codeReg, ParseChannelCode(entry));
    } else {
      queue(82, static_cast<uint16_t>(index));
    }
  } else if (IsRelayTerminal(type)) {
    // Outside the image: queued whatever the device copy holds.
    queue(GroupCommandRegister, GroupCommand(type, Reg(Host, 5), index));
  }
  Host.StartQueuedWrite(Later.Writte_VT21, PollAllCommand);
  Host.SetSyncedSettingGroup(1);
  Host.SetAutoUpdateState(saved);
}

void TMeasurePage::Button2Click(TObject*) {
  if (!Host.Terminal()) return;
  uint8_t saved;
  if (!SuspendAutoUpdate(saved)) return;
  const int type = Host.TerminalType();
  ClockTime t{};
  if (HandleSynchr->Checked()) {
    // All six are read before anything is written.
    if (!ReadClockEdits(*this, t)) {
      Application->MessageBox(IsRelayTerminal(type) ? "Ошибка данных!" : "Data Error", "", MB_OK);
      Host.SetAutoUpdateState(saved);
      return;
    }
  } else {
    const platform::SystemTime now = platform::GetLocalTime();
    t = {now.Year, now.Month, now.Day, now.Hour, now.Minute, now.Second};
  }

  if (IsRelayTerminal(type)) {
    ClockBlock = ClockBlockWords(t);
    // The four words are passed by pointer from the member ClockBlock, which stays alive after
    // this method returns. The clock registers 40 to 42 are not touched for relay terminals.
    Host.StartBlockWrite(ClockBlockRegister, ClockBlock.data(), 4, Later.Writte_VT21, PollConfigCommand);
    Host.SetAutoUpdateState(saved);
    return;
  }

  const std::array<uint16_t, 3> words = ClockRegs(t);
  // The image is updated even in emulation; only a real device also has the three registers queued
  // and written.
  for (int i = 0; i < 3; ++i) Host.Terminal()->RegImage[40 + i] = words[i];
  if (!Host.Emulating()) {
    for (int i = 0; i < 3; ++i)
      Host.QueueWrite(static_cast<uint16_t>(40 + i), words[i]);
    Host.StartQueuedWrite(Host.StatusLabel(), PollAllCommand);
  }
  Host.SetAutoUpdateState(saved);
}
