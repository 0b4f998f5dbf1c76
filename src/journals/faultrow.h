#pragma once
// Fault and tap-changer row formatters: one decoded record to the texts of
// one grid row. Qt-free: the readers write the texts into the grid.
#include <vector>

#include "link/journal_records.h"
#include "platform/text.h"

// The cells 0 to columns - 1 of fault grid row `row` for variant deviceType:
// number, time, the cause text in column 2, the variant's columns. Every cell
// is given (a column the variant does not fill is empty), so a shorter record
// never shows what an older one left in the grid.
std::vector<String> FormatFaultRow(int deviceType, bool values, int row, const JournalRecord& record,
                                   const String& causeText, int columns);

// Tap-changer switching row: columns 0 to 14 (column 2 kind and source text).
// A column the record does not fill (1 when Month is 0, 10 for a channel
// nibble of 4 or more) is empty.
std::vector<String> FormatOltcRow(int row, const JournalRecord& record, int columns);

// Value shown in kilo-units, cut (not rounded) to two decimals.
String KiloUnitText(double value);
