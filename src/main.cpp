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
  // The pages come after the first frame, still in the heap made for them.
  TForm1* main = Application->CreateForm<TForm1>(TForm1::PageBuild::AfterFirstFrame);
  main->OnPagesBuilt = [](TObject*) { platform::EndStartHeap(); };
  return Application->Run();
}
