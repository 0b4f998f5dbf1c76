// Operator commands of the measurement page: direct frames (relays,
// acknowledge, permissions, breaker, oscillograph start) and the commands
// that go through the write queue (setting group, clock).
#include <array>
#include <memory>

#include "app/convert.h"
#include "app/mainform.h"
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

bool IsRelayTerminal(int type) { return type == 5 || type == 6; }

uint16_t Reg(const TForm1& main, uint16_t reg) {
  return reg < main.Device->RegCount ? main.Device->RegImage[reg].load() : 0;
}

// Value of the group command register for entry index of SettingGroup.
uint16_t GroupCommand(int type, uint16_t version, int index) {
  if (type == 6 && version >= 9) {
    if (index >= 0 && index <= 9) return static_cast<uint16_t>(0x4100 + 0x100 * index);
    return 0x4A00;
  }
  // VT22, and VT21 before version 9: entry 3 is 0x4900, not 0x4400.
  constexpr uint16_t kEntries[] = {0x4100, 0x4200, 0x4300, 0x4900, 0x4A00};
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
  return {Word16((t.year - 2000) * 256 + t.month), Word16(t.day * 256 + t.hour),
          Word16(t.minute * 256 + t.second)};
}

// The VT21/VT22 clock block at 0x0800.
std::array<uint16_t, 4> ClockBlockWords(const ClockTime& t) {
  return {Word16(t.year - 2000), Word16(t.month * 256 + t.day), Word16(t.hour * 256 + t.minute),
          Word16(t.second * 256)};
}

}  // namespace

bool TMeasurePage::SuspendAutoUpdate(uint8_t& saved) {
  // Cleared first, so that no poll starts while a dialog runs its own loop.
  saved = Main.AutoUpdate;
  Main.AutoUpdate = 0;
  if (WaitForIdleThread(Main.LinkHost, &Main)) return true;
  Main.AutoUpdate = saved;
  return false;
}

bool TMeasurePage::DirectFrameDone(int result, uint8_t saved) {
  if (result >= 0) {
    Main.AutoUpdate = saved;
    return true;
  }
  Application->MessageBox("Терминал не отвечает", "", MB_OK);
  Main.AutoUpdate = 0;
  Main.Auto->SetCaption("Автообновление");
  return false;
}

bool TMeasurePage::AskPassword() {
  {
    std::unique_ptr<TForm6> dialog(new TForm6(&Main, Main.LinkHost));
    dialog->ShowModal();
  }
  // The dialog's own read has finished when it closes; wait all the same,
  // so that no direct frame can overlap a command.
  return Main.PasswordOk != 0 && WaitForIdleThread(Main.LinkHost, &Main);
}

void TMeasurePage::SetOutput(int k) {
  if (!Main.Device || k < 0 || k > 15) return;
  uint8_t saved;
  if (!SuspendAutoUpdate(saved)) return;
  const int type = Main.DeviceType;
  const uint16_t coil = static_cast<uint16_t>(RelayCoil + k);
  bool permitted = false;
  if (IsRelayTerminal(type)) {
    // No permission and no password on the relay terminals.
    if (Main.EmulationMode) {
      Main.AutoUpdate = saved;
      return;
    }
    DirectFrameDone(Main.Device->WriteCoil(coil, true), saved);
    return;
  }
  if (type == 4)
    permitted = Reg(Main, 112) == 0;
  else if (type >= 8 && type <= 12)
    permitted = Reg(Main, 89) != 0;
  else if (type >= 0 && type <= 3)
    permitted = Reg(Main, 130) != 0;
  if (!permitted || Main.EmulationMode || !AskPassword()) {
    Main.AutoUpdate = saved;
    return;
  }
  DirectFrameDone(Main.Device->WriteCoil(coil, true), saved);
}

void TMeasurePage::SpeedButton10Click(TObject*) {
  if (Main.EmulationMode || !Main.Device) return;
  uint8_t saved;
  if (!SuspendAutoUpdate(saved)) return;
  const int type = Main.DeviceType;
  const uint16_t coil = type == 6 ? AcknowledgeCoilVT21
                        : type == 5 ? AcknowledgeCoilVT22
                                    : AcknowledgeCoil;
  DirectFrameDone(Main.Device->WriteCoil(coil, true), saved);
  // Refreshed after a failure too.
  Main.SpeedButton11Click(nullptr);
}

void TMeasurePage::VV_EnClick(TObject*) {
  if (!Main.Device) return;
  uint8_t saved;
  if (!SuspendAutoUpdate(saved)) return;
  if (Reg(Main, 18) != 0 || Main.EmulationMode) {
    Main.AutoUpdate = saved;
    Main.SpeedButton11Click(nullptr);
    return;
  }
  if (!AskPassword()) {
    Main.AutoUpdate = saved;
    return;
  }
  const uint16_t value = Reg(Main, 129) == 0 ? 1 : 0;
  if (DirectFrameDone(Main.Device->WriteSingleReg(129, value), saved))
    Main.SpeedButton11Click(nullptr);
}

void TMeasurePage::AllowClick(TObject*) {
  if (!Main.Device) return;
  uint8_t saved;
  if (!SuspendAutoUpdate(saved)) return;
  const int type = Main.DeviceType;
  if (Reg(Main, 18) != 0 || Main.EmulationMode) {
    Main.AutoUpdate = saved;
    Main.SpeedButton11Click(nullptr);
    return;
  }
  if (type == 4 || !AskPassword()) {
    Main.AutoUpdate = saved;
    return;
  }
  int result;
  if (type >= 0 && type <= 3) {
    result = Main.Device->WriteSingleReg(130, Reg(Main, 130) == 0 ? 1 : 0);
  } else if (type >= 8 && type <= 12) {
    // 255, not 1, allows telecontrol here.
    result = Main.Device->WriteSingleReg(89, Reg(Main, 89) == 0 ? 255 : 0);
  } else {
    Main.AutoUpdate = saved;
    Main.SpeedButton11Click(nullptr);
    return;
  }
  if (DirectFrameDone(result, saved)) Main.SpeedButton11Click(nullptr);
}

void TMeasurePage::BreakerCommand(bool close) {
  if (!Main.Device) return;
  uint8_t saved;
  if (!SuspendAutoUpdate(saved)) return;
  if (Reg(Main, 129) == 0 || Main.EmulationMode || !AskPassword()) {
    Main.AutoUpdate = saved;
    return;
  }
  DirectFrameDone(Main.Device->WriteCoil(BreakerCoil, close), saved);
}

void TMeasurePage::VV_Rele_CloseClick(TObject*) { BreakerCommand(true); }

void TMeasurePage::VV_Rele_OpenClick(TObject*) { BreakerCommand(false); }

void TMeasurePage::Osscillog_StartClick(TObject*) {
  if (Main.EmulationMode || !Main.Device) return;
  uint8_t saved;
  if (!SuspendAutoUpdate(saved)) return;
  DirectFrameDone(Main.Device->WriteCoil(OscillographCoil, true), saved);
}

void TMeasurePage::SettingGroupChange(TObject*) {
  if (!Main.Device) return;
  uint8_t saved;
  if (!SuspendAutoUpdate(saved)) return;
  const int type = Main.DeviceType;
  Main.SettingGroupIndex = SettingGroup->ItemIndex();
  const int index = Main.SettingGroupIndex;
  const auto queue = [&](uint16_t reg, uint16_t value) {
    Main.QueueRegisterWrite(Main.WriteAddrList.data(), Main.WriteValueList.data(), value, reg,
                            Main.WriteCount);
  };
  // Register of the active group code (MN5 family), or 0.
  const uint16_t codeReg = type == 8 || type == 11 ? 83 : type == 10 ? 84 : 0;

  if (Main.EmulationMode) {
    if (codeReg)
      Main.Device->RegImage[codeReg] = ParseChannelCode(SettingGroup->Text());
    else
      Main.Device->RegImage[82] = static_cast<uint16_t>(index);
  } else if (type <= 4 || codeReg) {
    if (!AskPassword()) {
      Main.SyncSettingGroup = 1;
      Main.AutoUpdate = saved;
      return;
    }
    if (codeReg) {
      const String entry = index >= 0 && index < SettingGroup->Items()->Count()
                               ? SettingGroup->Items()->Strings(index)
                               : String();
      queue(codeReg, ParseChannelCode(entry));
    } else {
      queue(82, static_cast<uint16_t>(index));
    }
  } else if (IsRelayTerminal(type)) {
    // Outside the image: queued whatever the device copy holds.
    queue(GroupCommandRegister, GroupCommand(type, Reg(Main, 5), index));
  }
  Main.StartWriteJob(Main.Timer8, Later.Writte_VT21, Main.WriteCount, Main.WriteValueList.data(),
                     Main.WriteAddrList.data(), PollAllCommand);
  Main.SyncSettingGroup = 1;
  Main.AutoUpdate = saved;
}

void TMeasurePage::Button2Click(TObject*) {
  if (!Main.Device) return;
  uint8_t saved;
  if (!SuspendAutoUpdate(saved)) return;
  const int type = Main.DeviceType;
  ClockTime t{};
  if (HandleSynchr->Checked()) {
    // All six are read before anything is written.
    if (!ReadClockEdits(*this, t)) {
      Application->MessageBox(IsRelayTerminal(type) ? "Ошибка данных!" : "Data Error", "", MB_OK);
      Main.AutoUpdate = saved;
      return;
    }
  } else {
    const platform::SystemTime now = platform::GetLocalTime();
    t = {now.Year, now.Month, now.Day, now.Hour, now.Minute, now.Second};
  }

  if (IsRelayTerminal(type)) {
    Main.ClockBlock = ClockBlockWords(t);
    Main.WriteAddrList[0] = ClockBlockRegister;
    TLinkHost& host = Main.LinkHost;
    if (WaitForIdleThread(host, &Main)) {
      ShowBusy(host, true);
      ResumeWorker(host, [&](Tread_Modbus& w) {
        FillBusyRequest(host, w, WriteRegBlockCommand, Main.Timer7);
        w.NextCommand = PollConfigCommand;
        w.StatusLabel = Later.Writte_VT21;
        w.BlockData = Main.ClockBlock.data();
        w.WriteAddrs = Main.WriteAddrList.data();
        w.WriteCount = 4;
      });
      Main.WriteCount = 0;
      ArmWatchdog(host, WatchdogMs);
    }
    Main.AutoUpdate = saved;
    return;
  }

  const std::array<uint16_t, 3> words = ClockRegs(t);
  for (int i = 0; i < 3; ++i) Main.Device->RegImage[40 + i] = words[i];
  if (!Main.EmulationMode) {
    for (int i = 0; i < 3; ++i)
      Main.QueueRegisterWrite(Main.WriteAddrList.data(), Main.WriteValueList.data(), words[i],
                              static_cast<uint16_t>(40 + i), Main.WriteCount);
    Main.StartWriteJob(Main.Timer8, Main.Data_Input, Main.WriteCount, Main.WriteValueList.data(),
                       Main.WriteAddrList.data(), PollAllCommand);
  }
  Main.AutoUpdate = saved;
}
