#include "pages/m5/m5page.h"

#include "app/mainform.h"
#include "app/pagerequest.h"
#include "vcl/extctrls.h"
#include "vcl/stdctrls.h"

TM5Page::TM5Page(TForm1& main) : TMainPage(main) {
  CreateConfigPage();
  WireConfigPage();
  ListBox1 = new TListBox(&main);
  ListBox1->SetName("ListBox1");
  ListBox1->SetParent(main.TabSheet4);
  ListBox1->SetBounds(8, 8, 160, 440);
  ListBox2 = new TListBox(&main);
  ListBox2->SetName("ListBox2");
  ListBox2->SetParent(main.TabSheet5);
  ListBox2->SetBounds(8, 8, 160, 440);
  ListBox1->OnClick = [this](TObject* s) { ListBox1Click(s); };
  ListBox2->OnClick = [this](TObject* s) { ListBox2Click(s); };

  main.SetPageHandler("RequestConfRead", [this](int, int) { RequestConfRead(); });
  main.SetPageHandler("ShowConf", [this](int, int) { ShowConf(); });
}

void TM5Page::ListBox1Click(TObject*) { RequestPageRead(Main, Group1Read); }

void TM5Page::ListBox2Click(TObject*) { RequestPageRead(Main, Group2Read); }

// The stage fillers come with the stage pages' own controls.
void TM5Page::ShowGroup1Stage(int) {}
void TM5Page::ShowGroup2Stage(int) {}
void TM5Page::ShowJ3Group(int, int) {}
