#pragma once
// The worker thread's journal commands: 18 (fault journal), 19 (event
// journal) and 20 (tap-changer switching journal). Installed with
// Tread_Modbus::SetCommandHandler.
class Tread_Modbus;

void ReadFaultJournal(Tread_Modbus& t);
void ReadEventJournal(Tread_Modbus& t);
void ReadOltcJournal(Tread_Modbus& t);

// Installs the journal commands in place of the link's plain ones.
void InstallJournalCommands();
