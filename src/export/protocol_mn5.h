#pragma once
// The MN5-family bodies (MN5 code 8, FR5 code 10, M57 code 11): one writer
// driven by per-variant tables. The configuration part lives in
// protocol_mn5.cpp, the group pages and the oscillograph section in their
// own files; each writes from the row where the run's counters stand.
#include "export/protocol.h"

// Group pages 1 and 2 of MN5 and FR5: each function of the settings list
// shown in the editor in turn, rows guarded by what the editor shows.
void WriteMN5GroupPages(ProtocolRun& run);
// After a list click has started a group read: waits until the worker thread
// is idle, so that no register is read while it is being stored (in
// emulation at once). When the wait gives up, the export ends.
void WaitForGroupRead(ProtocolRun& run);
// Group pages 1 and 2 of M57: fixed rows per function kind.
void WriteM57GroupPages(ProtocolRun& run);
// The oscillograph section: the full form (MN5, FR5: 40 rows) or the short
// one (M57: no ЗМН triggers, no repeat-start row).
void WriteMN5OscSection(ProtocolRun& run, bool fullForm);

void WriteProtocolMN5(ProtocolRun& run);
void WriteProtocolFR5(ProtocolRun& run);
void WriteProtocolM57(ProtocolRun& run);
