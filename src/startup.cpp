#include "startup.h"

#include "app/mainform.h"
#include "platform/startheap.h"
#include "vcl/forms.h"
#include "wiring.h"

TForm1* StartMainWindow() {
  RegisterAllPages();
  // The pages come after the first frame, still in the heap made for them.
  TForm1* main = Application->CreateForm<TForm1>(TForm1::PageBuild::AfterFirstFrame);
  main->OnPagesBuilt = [](TObject*) { platform::EndStartHeap(); };
  return main;
}
