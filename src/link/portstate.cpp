// The program's port state, kept apart from the dialogs so that the Modbus
// core builds without the control layer.
#include "link/comport.h"

#include <mutex>

TComPortSettings PortSettings;
std::atomic<platform::SerialHandle> ComHandle{platform::InvalidSerialHandle};
std::atomic<uint8_t> ComPortOpen{0};
std::atomic<uint8_t> SerialTrafficOff{0};

namespace {
std::mutex FailureMutex;
String& Failure() {
  static String text;
  return text;
}

std::mutex ListenerMutex;
std::function<void()>& Listener() {
  static std::function<void()> listener;
  return listener;
}
}  // namespace

String PortOpenFailure() {
  std::lock_guard<std::mutex> lock(FailureMutex);
  return Failure();
}

void SetPortOpenFailure(const String& text) {
  std::lock_guard<std::mutex> lock(FailureMutex);
  Failure() = text;
}

void SetPortLossListener(std::function<void()> listener) {
  std::lock_guard<std::mutex> lock(ListenerMutex);
  Listener() = std::move(listener);
}

bool ClosePortAfterLoss(platform::SerialHandle h) {
  if (h == platform::InvalidSerialHandle) return false;
  platform::SerialHandle expected = h;
  // Only the port the exchange used: the user may have closed or reopened it.
  if (!ComHandle.compare_exchange_strong(expected, platform::InvalidSerialHandle)) return false;
  ComPortOpen = 0;
  platform::SerialClose(h);
  std::lock_guard<std::mutex> lock(ListenerMutex);
  if (Listener()) Listener()();
  return true;
}

platform::SerialTimeouts PortTimeouts() {
  platform::SerialTimeouts t;
  t.ReadInterval = 50;
  t.ReadTotalMultiplier = 1;
  t.ReadTotalConstant = 50;
  t.WriteTotalMultiplier = 1;
  t.WriteTotalConstant = 1;
  return t;
}
