#pragma once
// Test hooks of the automation layer and its spreadsheet application: the
// machine it runs on (not installed, a failing member, a full disk) and what
// it holds. Tests and benchmarks link them (relaytool_automation_testhooks);
// the program does not.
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
};
using Corner = std::vector<std::vector<String>>;
// The texts of the top left corner (rows, then columns) of the running
// instance's active sheet, and of the workbook that
// StartRunningInstanceWithWorkbook() made.
Corner ActiveSheetCorner();
Corner StartedWorkbookCorner();
// Whether an instance is running, and its open workbooks.
bool InstanceRunning();
std::vector<WorkbookInfo> RunningWorkbooks();
// Final file names of the successful saves, in order.
std::vector<String> SavedPaths();

// Back to the installed application without failures; ends a running
// instance (its workbooks are closed) and forgets the saved paths. Call it
// first: the saves are recorded from then on.
void Reset();

}  // namespace automation::testing
