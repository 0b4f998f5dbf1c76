#pragma once
// Private to src/automation: where tests stand in for the machine the
// spreadsheet application runs on (not installed, a member that fails, a full
// disk). The layer only asks the installed seam; the program installs none.
// The test hooks (tests/support) install one.
#include "automation/variant.h"

namespace automation::hooks {

class Seam {
 public:
  virtual ~Seam() = default;
  // False: the spreadsheet application is not installed.
  virtual bool Installed() = 0;
  // Before a member of an object runs; may raise EOleException.
  virtual void Calling(const char* member) = 0;
  // A save wrote its temporary file; false (and why) fails the save there.
  virtual bool Written(String& why) = 0;
  // A save completed under this file name.
  virtual void Saved(const String& path) = 0;
};

// The installed seam, or null (always in the program).
Seam* Installed();
void Install(Seam* s);

}  // namespace automation::hooks
