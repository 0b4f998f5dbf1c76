/*
 * Gives a page host the save gate of its terminal, runs the password dialog outside emulation, and
 * switches the three settings-file menu items from the form's stored switch and its whole-read
 * flag.
 */
#include "app/savegate.h"

#include <memory>

#include "app/mainform.h"
#include "app/modeltable.h"
#include "link/modbus.h"
#include "link/password.h"
#include "vcl/menus.h"

bool SaveGateOpen(const TPageHost& host) {
  const TMODBUS* device = host.Terminal();
  return SaveGateOpen(host.TerminalType(), device ? device->RegImage : nullptr);
}

bool PasswordAccepted(TForm1& form) {
  if (form.EmulationMode) return true;
  {
    std::unique_ptr<TForm6> dialog(new TForm6(&form, form.LinkHost));
    dialog->ShowModal();
  }
  return form.PasswordOk != 0;
}

void ShowSettingsFileMenus(TForm1& form) {
  // The stored switch alone is not enough: a real terminal also needs ImageReadWhole set, while
  // emulation does not look at it.
  const bool on = form.SettingsFileMenusOn && (form.EmulationMode || form.ImageReadWhole);
  for (TMenuItem* item : {form.N5, form.N6, form.Excel1})
    if (item) item->SetEnabled(on);
}

void SwitchSettingsFileMenus(TForm1& form, bool on) {
  form.SettingsFileMenusOn = on;
  ShowSettingsFileMenus(form);
}

void ForgetImageRead(TForm1& form) {
  form.ImageReadWhole = 0;
  SwitchSettingsFileMenus(form, false);
}
