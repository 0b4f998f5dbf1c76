#include "pages/m5/m5page.h"

#include "app/mainform.h"
#include "vcl/extctrls.h"
#include "vcl/stdctrls.h"

TM5Page::TM5Page(TForm1& main) : TMainPage(main) {
  CreateConfigPage();
  WireConfigPage();
  CreateStagePanel(main, main.TabSheet4, 0, Group1);
  CreateStagePanel(main, main.TabSheet5, 1, Group2);
  ListBox1 = Group1.list;
  ListBox2 = Group2.list;
  WireStagePanel(Group1);
  WireStagePanel(Group2);

  main.SetPageHandler("RequestConfRead", [this](int, int) { RequestConfRead(); });
  main.SetPageHandler("ShowConf", [this](int, int) { ShowConf(); });
  main.SetPageHandler("ListBox1Click", [this](int, int) { ListBox1Click(ListBox1); });
  main.SetPageHandler("ListBox2Click", [this](int, int) { ListBox2Click(ListBox2); });
  main.SetPageHandler("ShowGroup1Stage", [this](int row, int) { ShowGroup1Stage(row); });
  main.SetPageHandler("ShowGroup2Stage", [this](int row, int) { ShowGroup2Stage(row); });
  main.SetPageHandler("ShowJ3Group", [this](int row, int group) { ShowJ3Group(row, group); });
}
