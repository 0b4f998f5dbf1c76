// The small pages' part of opening and refreshing a terminal.
#include "app/mainform.h"
#include "app/modeltable.h"
#include "link/modbus.h"
#include "pages/small/smallpage.h"

void TSmallPage::RunStep(PageStep step, int /*arg*/) {
  switch (step) {
    case PageStep::J7Lists:
      FillJ7ConfigLists();
      break;
    case PageStep::M57Config:
      ShowM57Config();
      break;
    case PageStep::ShowSettings:
      switch (Main.DeviceType) {
        case DevJ7:
          ShowJ7Config();
          ShowJ7Group1();
          ShowJ7Group2();
          break;
        case DevVT21:
          FillVT21SettingLists(Main.Device && Main.Device->RegCount > 5 ? Main.Device->RegImage[5].load() : 0);
          ShowVT21Settings();
          break;
        case DevKPDN7L:
          ShowKPDNConfig();
          ShowKPDNSettings();
          break;
        case DevM7:
          FillM57Lists();
          ShowM57Config();
          break;
        case DevUX:
          FillM57Lists();
          ShowM57Config();
          FillUXConfigLists();
          ShowUXConfig();
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}
