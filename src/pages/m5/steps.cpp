// The M5 page's part of opening and refreshing a terminal.
#include "app/mainform.h"
#include "app/modeltable.h"
#include "pages/m5/m5page.h"
#include "vcl/stdctrls.h"

namespace {
int RowOf(const TListBox* list) { return list ? list->ItemIndex() : -1; }
}  // namespace

void TM5Page::RunStep(PageStep step, int /*arg*/) {
  switch (step) {
    case PageStep::ConfigPages:
      SetupConfigPages(0);
      InitConfLists();
      break;
    case PageStep::ShowSettings:
      switch (Main.DeviceType) {
        case DevM5:
        case DevMN8:
        case DevM5Alias:
          ShowConf();
          ShowGroup1Stage(RowOf(ListBox1));
          ShowGroup2Stage(RowOf(ListBox2));
          break;
        case DevJ3:
          ShowConf();
          ShowJ3Group(RowOf(ListBox2), 1);
          break;
        case DevJ7:
          ShowConf();
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}
