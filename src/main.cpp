// The program: the main window, then the dialogs used as made at start-up,
// then the message loop until the main window closes.
#include "app/dialogs.h"
#include "app/mainform.h"
#include "vcl/forms.h"
#include "wiring.h"

int main(int argc, char** argv) {
  vcl::InitApplication(argc, argv);
  RegisterAllPages();
  Application->CreateForm<TForm1>();
  CreateStartupDialogs(Application);
  return Application->Run();
}
