#include "app/savegate.h"

#include "app/mainform.h"
#include "app/modeltable.h"
#include "link/modbus.h"

bool SaveGateOpen(const TForm1& form) {
  return SaveGateOpen(form.DeviceType, form.Device ? form.Device->RegImage : nullptr);
}
