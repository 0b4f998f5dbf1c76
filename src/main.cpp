// The program: the main window (which makes the dialogs it keeps), then the
// message loop until the main window closes.
#include "startup.h"
#include "vcl/forms.h"

int main(int argc, char** argv) {
  vcl::InitApplication(argc, argv);
  StartMainWindow();
  return Application->Run();
}
