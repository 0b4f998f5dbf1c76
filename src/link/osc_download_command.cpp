// Thread command 22: the download of one oscillogram, its header and every
// period, into OscData; the oscillograph page's writer (SetComtradeWriter)
// turns it into files.
#include "link/modbus.h"
#include "link/osc_records.h"
#include "link/thread.h"
#include "vcl/comctrls.h"

namespace {

// Header of oscillogram n by variant; 1 with no header for the others.
int ReadHeader(TMODBUS& device, int deviceType, int n, OscHeader* header) {
  OscVariantShape shape{};
  if (!OscShapeFor(deviceType, 0, shape)) return ModbusOk;
  if (deviceType == 10 || deviceType == 11)
    return device.ReadOscHeader_FR5(n, header, shape.HeaderLength);
  return device.ReadOscHeader_M5(n, header, shape.HeaderLength);
}

}  // namespace

void Tread_Modbus::SaveOscComtrade() {
  if (OscRow == 0 || !Device) return;
  OscNumber = static_cast<uint16_t>(OscRow);
  Device->BeginTransfer(TransferKind::Blocks);
  delete OscHeaderPtr;
  OscHeaderPtr = new OscHeader();
  if (ReadHeader(*Device, DeviceType, OscNumber, OscHeaderPtr) < 0) {
    LinkFault();
    return;
  }
  OscVariantShape shape{};
  if (!OscShapeFor(DeviceType, OscHeaderPtr->Options, shape)) return;
  // MN5: 12 analog channels only with bit 2 of Options, as the period reader.
  const uint32_t periods = OscHeaderPtr->PeriodCount;
  OscData = new TComtrade_dat_MODBUS(shape.AnalogCount, shape.DigitalCount, periods);
  if (ProgressBar) ProgressBar->SetPosition(0);
  for (uint32_t p = 1; p <= periods; ++p) {
    const int n = OscNumber;
    const int pi = static_cast<int>(p);
    int r;
    switch (DeviceType) {
      case 8: r = Device->ReadOscPeriod_MN5(n, pi, OscData, shape.PeriodLength, OscHeaderPtr); break;
      case 10: r = Device->ReadOscPeriod_FR5(n, pi, OscData, shape.PeriodLength, OscHeaderPtr); break;
      case 11: r = Device->ReadOscPeriod_M57(n, pi, OscData, shape.PeriodLength); break;
      default: r = Device->ReadOscPeriod_M5(n, pi, OscData, shape.PeriodLength); break;
    }
    if (r < 0) {
      LinkFault();
      return;
    }
    if (ProgressBar) ProgressBar->SetPosition(static_cast<int>(p * 100 / periods));
  }
  // A byte after the last period, or a frame between two periods: any
  // period may be shifted; no file.
  if (Device->TransferShifted(false)) {
    LinkFault();
    return;
  }
  if (const CommandHandler& write = ComtradeWriterInternal()) write(*this);
}
