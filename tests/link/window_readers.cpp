// The link tests run the journal and oscillogram-list reads the window runs:
// installed as the pages install them, before any worker starts.
#include "journals/readers.h"
#include "link/thread.h"
#include "oscillograph/listreader.h"

namespace {

const bool installed = [] {
  InstallJournalCommands();
  Tread_Modbus::SetCommandHandler(ReadOscListCommand, ReadOscillogramList);
  return true;
}();

}  // namespace
