// Commands 27 and 28: the GSM modem's CSD call and hang-up, by AT commands on
// the program's port.
#include <cstring>

#include "link/activity.h"
#include "link/comport.h"
#include "link/thread.h"
#include "platform/systime.h"
#include "vcl/stdctrls.h"

namespace {
// Replies are compared whole with strcmp, so any extra or missing byte counts as a mismatch.
constexpr const char* ModemOk = "\r\nOK\r\n";
constexpr const char* EchoedOk = "ATE0\r\r\nOK\r\n";
constexpr const char* Connected = "\r\nCONNECT 9600/RLP\r\n";
// One byte of the buffer is kept for the terminating zero.
constexpr size_t ReplySize = 256;
}  // namespace

// Returns 0 without a port, with traffic off, or when a write or read fails. Otherwise it returns
// 1, and reply is zero-terminated, possibly empty.
int Tread_Modbus::ModemCommand(const char* text, char* reply, int maxSilentReads, int length) {
  LinkActivityNote note;
  const platform::SerialHandle h = ModemHandle;
  if (h == platform::InvalidSerialHandle || SerialTrafficOff) return 0;
  platform::SerialPurge(h, true, false);
  platform::SerialPurge(h, false, true);
  size_t written = 0;
  if (!platform::SerialWrite(h, reinterpret_cast<const uint8_t*>(text), static_cast<size_t>(length),
                             written))
    return 0;
  platform::SerialPurge(h, true, false);  // what came during the write
  // Every command except "+++" is followed by a carriage return.
  if (std::strcmp(text, "+++") != 0) {
    const uint8_t cr = '\r';
    if (!platform::SerialWrite(h, &cr, 1, written)) return 0;
  }
  size_t received = 0;
  int silent = 0;
  for (;;) {
    size_t n = 0;
    if (!platform::SerialRead(h, reinterpret_cast<uint8_t*>(reply) + received, ReplySize - 1 - received, n))
      return 0;
    received += n;
    NoteLinkActivity();  // a modem that takes its time is not a hung link
    // Reads while bytes keep arriving and room remains, and stops at the first empty read after
    // some data. If nothing arrives, 20 allowed reads means 20 empty reads with 19 sleeps of 50 ms
    // between them.
    if (n > 0 && received < ReplySize - 1) continue;
    if (n > 0 || received > 0) break;
    if (++silent >= maxSilentReads) break;
    platform::SleepMs(50);
  }
  reply[received] = '\0';
  return 1;
}

namespace {
int Send(Tread_Modbus& t, const char* text, char* reply, int maxSilentReads) {
  return t.ModemCommand(text, reply, maxSilentReads, static_cast<int>(std::strlen(text)));
}
}  // namespace

void Tread_Modbus::ModemHangUp() {
  char reply[ReplySize];
  SetStatus("Сброс соеденения", true);
  // The reply to "+++" is not checked; only the ATH reply decides.
  Send(*this, "+++", reply, 20);
  if (Send(*this, "ATH", reply, 20) && std::strcmp(reply, ModemOk) == 0) {
    if (StatusLabel) StatusLabel->SetVisible(false);
    return;
  }
  LinkFault();
  SetStatus("Ошибка настройки", true);
}

void Tread_Modbus::ModemDial() {
  char reply[ReplySize];
  // A failed hang-up keeps its link fault: the dial goes on, and the next
  // command reports the fault.
  ModemHangUp();
  SetStatus("Настройка модема", true);
  const auto failed = [this] {
    LinkFault();
    SetStatus("Ошибка настройки", true);
  };
  // The echoed form is accepted because echo may still be on when ATE0 is received.
  if (!Send(*this, "ATE0", reply, 30) ||
      (std::strcmp(reply, ModemOk) != 0 && std::strcmp(reply, EchoedOk) != 0))
    return failed();
  if (!Send(*this, "AT+IPR=9600", reply, 30) || std::strcmp(reply, ModemOk) != 0) return failed();
  platform::SerialLine line;
  // The port follows the modem's new rate at 9600, 8 data bits, no parity. If the settings cannot
  // be read, the port is left unchanged and no fault is raised.
  if (platform::SerialGetLine(ModemHandle, line)) {
    line.BaudRate = 9600;
    line.DataBits = 8;
    line.Parity = platform::SerialParity::None;
    platform::SerialSetLine(ModemHandle, line);
  }
  if (!Send(*this, "AT&D0", reply, 30) || std::strcmp(reply, ModemOk) != 0) return failed();
  SetStatus("Набор номера", true);
  const String dial = "atd" + PhoneNumber;
  // Dialling allows 120 silent reads for the CONNECT reply.
  if (Send(*this, dial.c_str(), reply, 120) && std::strcmp(reply, Connected) == 0) {
    SetStatus("Связь с номером " + PhoneNumber, true);
    return;
  }
  LinkFault();
  SetStatus("Нет связи с " + PhoneNumber, true);
}
