#include "oscillograph/oscpage.h"

#include "app/mainform.h"
#include "app/pagerequest.h"
#include "vcl/stdctrls.h"

TOscPage::TOscPage(TForm1& main) : TMainPage(main) {
  OscButton = new TButton(&main);
  OscButton->SetName("OscButton");
  OscButton->SetParent(main.TabSheet7);
  OscButton->SetBounds(8, 8, 150, 25);
  OscButton->SetCaption("Загрузка журнала");
  // No list read yet: the refresh enables the button only once it has OnClick.
  OscButton->SetEnabled(false);
}

void TOscPage::RequestOscSettings() { RequestPageRead(Main, SettingsRead); }

// Comes with the page's settings controls.
void TOscPage::ShowOscSettings() {}
