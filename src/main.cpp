// The program: the main window (which makes the dialogs it keeps), then the
// message loop until the main window closes.
#include "platform/startheap.h"
#include "startup.h"
#include "vcl/forms.h"

int main(int argc, char** argv) {
  platform::PrepareStartHeap();
  vcl::InitApplication(argc, argv);
  StartMainWindow();
  return Application->Run();
}
