#include "app/savegate.h"

#include <memory>

#include "app/mainform.h"
#include "app/modeltable.h"
#include "link/modbus.h"
#include "link/password.h"

bool SaveGateOpen(const TForm1& form) {
  return SaveGateOpen(form.DeviceType, form.Device ? form.Device->RegImage : nullptr);
}

bool PasswordAccepted(TForm1& form) {
  if (form.EmulationMode) return true;
  {
    std::unique_ptr<TForm6> dialog(new TForm6(&form, form.LinkHost));
    dialog->ShowModal();
  }
  return form.PasswordOk != 0;
}
