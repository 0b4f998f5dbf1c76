// The measurement page's part of opening and refreshing a terminal.
#include "pages/measure/measurepage.h"

void TMeasurePage::RunStep(PageStep step, int arg) {
  switch (step) {
    case PageStep::ForgetTerminal:
      RestoreDesignState();
      break;
    case PageStep::ShowActiveGroup:
      SettingGroupChange(nullptr);
      break;
    case PageStep::SynchroniseClock:
      Button2Click(nullptr);
      break;
    case PageStep::MeasureLayout:
      Setting_LED_K_DI(arg);
      break;
    case PageStep::M5MeasureLayout:
      Setting_M5();
      break;
    case PageStep::VoltageBlock:
      ShowVoltageBlock(arg);
      break;
    default:
      break;
  }
}
