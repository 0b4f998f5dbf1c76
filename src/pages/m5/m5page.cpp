#include "pages/m5/m5page.h"

#include "app/mainform.h"
#include "app/named.h"
#include "app/pagerequest.h"
#include "vcl/stdctrls.h"

namespace {

template <class T>
T* Make(TForm1& f, TWinControl* parent, const char* name, int left, int top, int width) {
  T* c = new T(&f);
  c->SetName(name);
  c->SetParent(parent);
  c->SetLeft(left);
  c->SetTop(top);
  c->SetWidth(width);
  return c;
}

}  // namespace

TM5Page::TM5Page(TForm1& main) : TMainPage(main) {
  New_parol = Make<TButton>(main, main.TabSheet3, "New_parol", 8, 470, 150);
  New_parol->SetCaption("Изменение пароля");
  New_parol->SetVisible(false);
  New_parol->OnClick = [&main](TObject* s) { main.New_parolClick(s); };
  Rele_setting = Make<TButton>(main, main.TabSheet3, "Rele_setting", 166, 470, 150);
  Rele_setting->SetVisible(false);
  Writte_Conf = Make<TLabel>(main, main.TabSheet3, "Writte_Conf", 330, 474, 80);
  Writte_Conf->SetVisible(false);
  for (int i = 0; i < 7; ++i) {
    const String name = "VD_In_" + std::to_string(7 + i) + "_B";
    VD_In_B[i] = Make<TComboBox>(main, main.TabSheet3, name.c_str(), 8, 8 + 26 * i, 160);
  }
  ListBox1 = Make<TListBox>(main, main.TabSheet4, "ListBox1", 8, 8, 160);
  ListBox1->SetHeight(440);
  ListBox2 = Make<TListBox>(main, main.TabSheet5, "ListBox2", 8, 8, 160);
  ListBox2->SetHeight(440);
  ListBox1->OnClick = [this](TObject* s) { ListBox1Click(s); };
  ListBox2->OnClick = [this](TObject* s) { ListBox2Click(s); };
}

void TM5Page::InitConfLists() { Writte_Conf->SetVisible(false); }

void TM5Page::RequestConfRead() {
  if (Main.EmulationMode)
    ShowConf();
  else if (Main.StartRequest)
    Main.StartRequest(Main.Timer8, ConfigRead);
}

void TM5Page::ListBox1Click(TObject*) { RequestPageRead(Main, Group1Read); }

void TM5Page::ListBox2Click(TObject*) { RequestPageRead(Main, Group2Read); }

// The fillers come with the pages' own controls.
void TM5Page::ShowConf() {}
void TM5Page::ShowGroup1Stage(int) {}
void TM5Page::ShowGroup2Stage(int) {}
void TM5Page::ShowJ3Group(int, int) {}
