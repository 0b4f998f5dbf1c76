#pragma once
// The in-process spreadsheet application registered as "Excel.Application":
// workbooks live in memory (per cell a text and a style, per column a width)
// and SaveAs writes them as .xlsx, every value a text cell.
#include "automation/variant.h"

namespace automation {

// A new application object, known to GetActiveObject while it lives.
DispatchPtr NewSpreadsheetApplication();
// The running instance, or null.
DispatchPtr RunningSpreadsheetApplication();

}  // namespace automation
