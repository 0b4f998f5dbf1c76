// The program: the main window (which makes the dialogs it keeps), then the
// message loop until the main window closes.
#include "app/mainform.h"
#include "platform/startheap.h"
#include "vcl/forms.h"
#include "wiring.h"

int main(int argc, char** argv) {
  platform::PrepareStartHeap();
  vcl::InitApplication(argc, argv);
  RegisterAllPages();
  Application->CreateForm<TForm1>();
  platform::EndStartHeap();
  return Application->Run();
}
