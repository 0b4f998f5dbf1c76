#pragma once
// The machine's serial ports, standing in for the registry's SERIALCOMM key.
//
// Fixed numbering: /dev/ttyS0-31 are COM1-32, /dev/ttyUSB0-31 COM33-64,
// /dev/ttyACM0-31 COM65-96. Section "ports" of settings.ini in the current
// directory maps any COM number to any path ("7=/dev/pts/3") and wins over the
// fixed numbering.
#include <vector>

#include "platform/text.h"

namespace platform {

struct SerialPortEntry {
  String ValueName;  // the device path, as the registry's value name
  String Text;       // "COMn"
};

// Ports that exist on this machine plus the mapped ones whose path exists,
// ordered by number. A ttyS node counts only when a UART is behind it; a
// device that is mapped to a number is listed under that number only.
std::vector<SerialPortEntry> ListSerialPorts();
// Device path for COM number n ("" when none is known).
String ComPortPath(int n);

}  // namespace platform
