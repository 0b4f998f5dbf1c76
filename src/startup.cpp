#include "startup.h"

#include "app/mainform.h"
#include "vcl/forms.h"
#include "wiring.h"

TForm1* StartMainWindow() {
  RegisterAllPages();
  // The pages come after the first frame.
  return Application->CreateForm<TForm1>(TForm1::PageBuild::AfterFirstFrame);
}
