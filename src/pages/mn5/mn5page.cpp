/*
 * Creates three list boxes on the main form's TabSheet17, TabSheet18 and TabSheet19, and turns a
 * click on each into a page read with that sheet's read code. ArrangeMatrixRow shows or hides the
 * sixteen boxes of one LED row according to the form's DeviceType.
 */
#include "pages/mn5/mn5page.h"

#include "app/mainform.h"
#include "app/pagerequest.h"
#include "vcl/stdctrls.h"

namespace {

// The form is the owner and the tab sheet the parent, and all three lists get the same 180 by 440
// frame at 8,8 within their sheet.
TListBox* MakeList(TForm1& f, TWinControl* parent, const char* name) {
  TListBox* l = new TListBox(&f);
  l->SetName(name);
  l->SetParent(parent);
  l->SetBounds(8, 8, 180, 440);
  return l;
}

}  // namespace

TMN5Page::TMN5Page(TForm1& main) : TMainPage(main) {
  MN5_ConfBox = MakeList(main, main.TabSheet17, "MN5_ConfBox");
  MN5ListBox = MakeList(main, main.TabSheet18, "MN5ListBox");
  MN5ListBox_2 = MakeList(main, main.TabSheet19, "MN5ListBox_2");
  MN5_ConfBox->OnClick = [this](TObject* s) { MN5_ConfBoxClick(s); };
  MN5ListBox->OnClick = [this](TObject* s) { MN5ListBoxClick(s); };
  MN5ListBox_2->OnClick = [this](TObject* s) { MN5ListBox_2Click(s); };
}

// The set-up and list filling come with the pages' own controls.
void TMN5Page::SetupMN5Pages() {}
void TMN5Page::FillMN5EditorLists() {}
void TMN5Page::SetupFR5Pages() {}
void TMN5Page::FillFR5EditorLists() {}

// Box n sits at boxes[n - 1]. With DeviceType 8, only boxes 11 to 15 show. Otherwise every box
// except 8 shows, fifteen in all.
void TMN5Page::ArrangeMatrixRow(const std::array<TControl*, 16>& boxes) {
  for (int box = 1; box <= 16; ++box) {
    TControl* c = boxes[box - 1];
    if (!c) continue;
    if (Main.DeviceType == 8)
      c->SetVisible(box >= 11 && box <= 15);
    else
      c->SetVisible(box != 8);
  }
}

// The configuration request keeps the busy animation running on a closed port.
void TMN5Page::MN5_ConfBoxClick(TObject*) { RequestPageRead(Main, ConfigRead, false); }
void TMN5Page::MN5ListBoxClick(TObject*) { RequestPageRead(Main, Group1Read); }
void TMN5Page::MN5ListBox_2Click(TObject*) { RequestPageRead(Main, Group2Read); }

void TMN5Page::ShowMN5Config() {}
void TMN5Page::ShowFR5Config() {}
void TMN5Page::MN5ListBoxMacke(int) {}
void TMN5Page::MN5ListBox_2Macke(int) {}
void TMN5Page::M57ListBoxMacke(int) {}
