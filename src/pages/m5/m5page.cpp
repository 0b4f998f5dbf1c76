/*
 * Builds the page in a fixed order: the configuration controls are created and then wired, and the
 * two setting-group panels are built on tabs 4 and 5 and then wired. The host then gets one
 * handler per page operation and the two stage lists, and the measurement page, when present,
 * receives the input-action lists and Label5.
 */
#include "pages/m5/m5page.h"

#include "app/pagehost.h"
#include "pages/measure/measurepage.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"

TM5Page::TM5Page(TPageHost& host) : TMainPage(host) {
  CreateConfigPage();
  WireConfigPage();
  CreateStagePanel(host.Window(), host.TabSheet(4), 0, Group1);
  CreateStagePanel(host.Window(), host.TabSheet(5), 1, Group2);
  ListBox1 = Group1.list;
  ListBox2 = Group2.list;
  WireStagePanel(Group1);
  WireStagePanel(Group2);

  host.SetPageHandler(PageOp::RequestConfRead, [this](int, int) { RequestConfRead(); });
  host.SetPageHandler(PageOp::ShowConf, [this](int, int) { ShowConf(); });
  host.SetPageHandler(PageOp::ListBox1Click, [this](int, int) { ListBox1Click(ListBox1); });
  host.SetPageHandler(PageOp::ListBox2Click, [this](int, int) { ListBox2Click(ListBox2); });
  host.SetPageHandler(PageOp::ShowGroup1Stage, [this](int row, int) { ShowGroup1Stage(row); });
  host.SetPageHandler(PageOp::ShowGroup2Stage, [this](int row, int) { ShowGroup2Stage(row); });
  host.SetPageHandler(PageOp::ShowJ3Group, [this](int row, int group) { ShowJ3Group(row, group); });
  host.SetPageList(PageList::Group1, ListBox1);
  host.SetPageList(PageList::Group2, ListBox2);
  // The measurement page names its inputs after these lists and shows the
  // footnote with its compact layout.
  if (auto* measure = host.Page<TMeasurePage>()) {
    // The measurement page's slots are indexed 7..13 by input number; this page's array starts at
    // 0 for input 7.
    for (int n = 7; n <= 13; ++n) measure->Later.VD_In_B[n] = VD_In_B[n - 7];
    measure->Later.Label5 = Label5;
  }
}
