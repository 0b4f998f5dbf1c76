// The program's port state, kept apart from the dialogs so that the Modbus
// core builds without the control layer.
#include "link/comport.h"

TComPortSettings PortSettings;
std::atomic<platform::SerialHandle> ComHandle{platform::InvalidSerialHandle};
std::atomic<uint8_t> ComPortOpen{0};

bool ClosePortAfterLoss(platform::SerialHandle h) {
  if (h == platform::InvalidSerialHandle) return false;
  platform::SerialHandle expected = h;
  // Only the port the exchange used: the user may have closed or reopened it.
  if (!ComHandle.compare_exchange_strong(expected, platform::InvalidSerialHandle)) return false;
  ComPortOpen = 0;
  platform::SerialClose(h);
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
