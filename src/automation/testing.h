#pragma once
// Test hooks of the automation layer and its spreadsheet application.
#include <vector>

#include "automation/variant.h"

namespace automation::testing {

// false: the spreadsheet application is "not installed", both lookups of
// its program id fail.
void SetInstalled(bool installed);
// Every invocation of a member of this name (any case, any object) raises
// an EOleException with this message.
void FailMember(const String& name, const String& message);
// The next save writes its temporary file completely and then fails, as a
// full disk would.
void FailNextSaveWrite();
// Starts an instance that the lookup of the running instance finds, holding
// a workbook of its own (one cell written, not saved).
void StartRunningInstanceWithWorkbook();

struct WorkbookInfo {
  String Name;
  bool Saved = false;
  int CellCount = 0;
};
// Whether an instance is running, and its open workbooks.
bool InstanceRunning();
std::vector<WorkbookInfo> RunningWorkbooks();
// Final file names of the successful saves, in order.
std::vector<String> SavedPaths();

// Back to the installed application without hooks; ends a running instance
// (its workbooks are dropped) and forgets the saved paths.
void Reset();

}  // namespace automation::testing
