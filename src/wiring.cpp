#include "wiring.h"

#include "app/modeltable.h"
#include "app/page.h"
#include "export/protocol.h"
#include "journals/excel_export.h"
#include "journals/journalpage.h"
#include "journals/readers.h"
#include "link/thread.h"
#include "oscillograph/oscpage.h"
#include "pages/m5/m5page.h"
#include "pages/measure/measurepage.h"
#include "pages/mn5/mn5page.h"
#include "pages/small/smallpage.h"
#include "settingsfile/settingsfilepage.h"

void RegisterAllPages() {
  static bool done = false;
  if (done) return;
  done = true;
  // What the worker runs for the pages: the journals, the oscillogram list
  // and the writer of a downloaded oscillogram.
  InstallJournalCommands();
  Tread_Modbus::SetCommandHandler(ReadOscListCommand, ReadOscillogramList);
  Tread_Modbus::SetComtradeWriter(WriteOscComtrade);
  // One line per page object, in the order the pages build their controls,
  // with the variants whose first opening builds it (none: every terminal).
  RegisterMainPage([](TPageHost& h) { return std::make_unique<TMeasurePage>(h); });
  RegisterMainPage([](TPageHost& h) { return std::make_unique<TM5Page>(h); });
  RegisterMainPage([](TPageHost& h) { return std::make_unique<TMN5Page>(h); }, {DevMN5, DevFR5, DevM57});
  RegisterMainPage([](TPageHost& h) { return std::make_unique<TSmallPage>(h); },
                   {DevJ7, DevM7, DevUX, DevKPDN7L, DevVT21});
  RegisterMainPage([](TPageHost& h) { return std::make_unique<TOscPage>(h); });
  RegisterMainPage([](TPageHost& h) { return std::make_unique<TSettingsFilePage>(h); });
  RegisterMainPage([](TPageHost& h) { return std::make_unique<TJournalPage>(h); });
  RegisterMainPage([](TPageHost& h) { return std::make_unique<TJournalExports>(h); });
  RegisterMainPage([](TPageHost& h) { return std::make_unique<TProtocolExport>(h); });
}
